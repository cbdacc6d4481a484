#pragma once
// Hand-made grounds for the tests of the game logic: the one place that sizes a grid, gives its
// points their heights and parks the mothership out of the way. The fixtures of each test folder
// (flat worlds, enemy and projectile worlds, flight rigs) build on it.

#include <cstdint>
#include <functional>

#include "game/world/context.h"

namespace pelicarto::test {

// High enough above every test ground that the deck never counts as ground.
inline constexpr double kParkedMothership = 100000;

// A grid of wx x wz points spaced wlk apart, centred on the origin, the height of point (i, j)
// from `height`, and the mothership parked above at `mothershipY`.
inline void BuildWorld(TGameContext& ctx, int32_t wx, int32_t wz, int32_t wlk,
                       const std::function<double(int32_t, int32_t)>& height,
                       double mothershipY = kParkedMothership) {
  ctx.ground.Resize(wx, wz, wlk);
  for (int32_t i = 0; i < wx; ++i) {
    for (int32_t j = 0; j < wz; ++j) ctx.ground.pk[i][j].p = height(i, j);
  }
  ctx.mothership = {0, mothershipY, 0};
}

inline void BuildFlatWorld(TGameContext& ctx, int32_t wx, int32_t wz, int32_t wlk, double height,
                           double mothershipY = kParkedMothership) {
  BuildWorld(ctx, wx, wz, wlk, [height](int32_t, int32_t) { return height; }, mothershipY);
}

}  // namespace pelicarto::test
