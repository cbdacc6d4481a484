#pragma once
// The game tick: once per process event of the frame timer it decides which state the game is in
// (title sequence, menu screens, or a mission's arrival, flight or departure) and runs that
// state's logic for one tick. The flight also carries the mission flow: pause, quitting, the
// respawn countdown after a lost lander, the objective, the end of a mission with its bonuses and
// game over.

#include <cstdint>

#include "game/shell/menus.h"

namespace pelicarto {

struct TGameContext;

// Title sequence slide changes, in ticks since it began; from kIntroEnd on it is over.
inline constexpr int32_t kIntroSlideStarts[] = {200, 500, 800, 1100, 1400};
inline constexpr int32_t kIntroEnd = 1600;
inline constexpr int32_t kIntroSlides = 6;
inline constexpr int32_t kIntroSkipAfter = 5;  // ticks before a key can skip it

// Arrival: the mothership comes in, then the lander is lowered; the flight begins at the end.
inline constexpr int32_t kArrivalLowering = 300;
inline constexpr int32_t kArrivalEnd = 1500;
// Departure: the mothership leaves, jumps, and (in rescue missions) the planet blows up.
inline constexpr int32_t kDepartureJump = 400;
inline constexpr int32_t kDepartureExplosion = 600;
inline constexpr int32_t kDepartureEnd = 1730;
inline constexpr int32_t kExplosionTicks = 580;
// Neither sequence can be skipped in its first ticks.
inline constexpr int32_t kSequenceSkipAfter = 20;

// A lost lander is replaced this many ticks after its loss (or at once on Space).
inline constexpr int32_t kRespawnTicks = 1000;

// The whole tick, in this order: the input update; the title sequence, or else the tick counter
// and then the menu screen or the mission phase; finally the sound system's 3D update.
void GameTick(TGameContext& ctx, const TShellEnvironment& env);

// The states, each one tick (GameTick picks one).
void TitleSequenceTick(TGameContext& ctx);
void ArrivalTick(TGameContext& ctx);
void FlightTick(TGameContext& ctx);
void DepartureTick(TGameContext& ctx);

// The part of an unpaused flight tick before the world moves: camera, alarms, listener and
// camera controls, cheats, atmosphere and fighter waves, the respawn countdown, the deck light,
// the objective, the end of the mission and game over.
void FlightControl(TGameContext& ctx);


}  // namespace pelicarto
