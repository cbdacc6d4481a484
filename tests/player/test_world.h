#pragma once
// Small hand-made worlds for the player tests.

#include <cstdint>
#include <functional>

#include "game/world/context.h"

namespace pelicarto::test_world {

// A grid of wx x wz points spaced wlk apart, centred on the origin, with the height of point
// (i, j) from `height`, and the mothership parked far above it so the deck is out of the way.
inline void BuildWorld(TGameContext& ctx, int32_t wx, int32_t wz, int32_t wlk,
                       const std::function<double(int32_t, int32_t)>& height) {
  ctx.ground.Resize(wx, wz, wlk);
  for (int32_t i = 0; i < wx; ++i) {
    for (int32_t j = 0; j < wz; ++j) ctx.ground.pk[i][j].p = height(i, j);
  }
  ctx.mothership = {0, 100000, 0};
}

inline void BuildFlatWorld(TGameContext& ctx, int32_t wx, int32_t wz, int32_t wlk, double height) {
  BuildWorld(ctx, wx, wz, wlk, [height](int32_t, int32_t) { return height; });
}

}  // namespace pelicarto::test_world
