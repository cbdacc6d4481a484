#pragma once
// The planet of the current world seen from space: in the menu (with its moon), far away in the
// arrival and near in the departure, where a rescue mission's failure ends in an explosion flash.

#include "game/render/render_state.h"

namespace pelicarto {

class TRandom;
struct TGameContext;

// near: the departure's close view; scale: the planet's size factor (0.3 in the arrival, shrinking
// in the departure, 1 in the menu).
void DrawPlanet(const TGameContext& ctx, TRandom& random, TRenderState& state, bool near, double scale);

}  // namespace pelicarto
