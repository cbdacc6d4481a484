#pragma once
// One tick of the flying lander: the nozzles and their exhaust, gravity, wind, drag, engine heat,
// the ceiling, wrapping at the world's edges, touching the ground or the mothership's deck,
// landing and crashing, scenery hits, smoke and fire of a failing shield, destruction, the
// landing-field index, dropping survivors off and the pranks of a hostile survivor on board.

#include <cstdint>

namespace pelicarto {

struct TGameContext;

// A touch-down sinking faster than this (units per tick, negative is down) is a crash, on a
// landing field and on the mothership's deck alike.
inline constexpr double kMaxLandingSink = -0.17;
// In the air gravity pulls harder by this much per tick for every survivor on board, counting at
// most kMaxWeighedPassengers of them.
inline constexpr double kPassengerWeight = 0.0004;
inline constexpr int32_t kMaxWeighedPassengers = 30;

// Runs once per unpaused flight tick, after the flight control and the light fading and before
// the survivors. A lander that no longer exists only has its engine sound stopped.
void LanderTick(TGameContext& ctx);

// What the mothership's crew does for a lander resting on the deck with its engines off:
// straightens the bent parts, clears the visible damage now and then and, every 5th tick, does
// one job in this order of priority: repair, set down a survivor, refuel, reload rockets, reload
// the gun. Called by the lander tick.
void DeckServices(TGameContext& ctx);

}  // namespace pelicarto
