#pragma once
// One tick of the flying lander: the nozzles and their exhaust, gravity, wind, drag, engine heat,
// the ceiling, wrapping at the world's edges, touching the ground or the mothership's deck,
// landing and crashing, scenery hits, smoke and fire of a failing shield, destruction, the
// landing-field index, dropping survivors off and the pranks of a hostile survivor on board.

namespace pelicarto {

struct TGameContext;

// Runs once per unpaused flight tick, after the flight control and the light fading and before
// the survivors. A lander that no longer exists only has its engine sound stopped.
void LanderTick(TGameContext& ctx);

// What the mothership's crew does for a lander resting on the deck with its engines off:
// straightens the bent parts, clears the visible damage now and then and, every 5th tick, does
// one job in this order of priority: repair, set down a survivor, refuel, reload rockets, reload
// the gun. Called by the lander tick.
void DeckServices(TGameContext& ctx);

}  // namespace pelicarto
