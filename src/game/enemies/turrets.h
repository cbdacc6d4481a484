#pragma once
// Ground turrets: rocket launchers and twin-barrelled guns that idle, lock on to the lander when
// it comes within range, aim ahead of its motion and fire; when their strength is gone they blow
// up into a smoking wreck that disappears after a while.

namespace pelicarto {

struct TGameContext;

// One flight tick of every turret, in table order. Also counts the standing turrets
// (`game.iledzialek`, `game.dzialekzniszczonych`) and starts the lander's target choice: it
// clears the lander's lock and lets every turret straight ahead of the lander compete for it
// (the fighters' update, later in the tick, may take it over).
void TurretsUpdate(TGameContext& ctx);

}  // namespace pelicarto
