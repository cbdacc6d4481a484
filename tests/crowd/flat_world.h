#pragma once
// A small flat world for crowd and particle tests: an n x n grid at one height, the mothership
// parked far above so that no point near the ground counts as its deck, and a recording sound
// system attached.

#include <cstdint>

#include "game/ports/sound.h"
#include "game/world/context.h"
#include "support/world_builder.h"

namespace pelicarto::fixture {

inline void MakeFlatWorld(TGameContext& ctx, int32_t n, int32_t spacing, double height, double gravity) {
  ctx.CreateTables();
  test::BuildFlatWorld(ctx, n, n, spacing, height, 1.0e6);
  ctx.ground.grawitacja = gravity;
}

struct FlatWorld {
  TGameContext ctx;
  TRecordingSound sound;

  explicit FlatWorld(int32_t n = 10, int32_t spacing = 10, double height = 0, double gravity = 0.01) {
    MakeFlatWorld(ctx, n, spacing, height, gravity);
    ctx.sfx = &sound;
    ctx.random.SetRandomSeed(20240611u);
  }
  FlatWorld(const FlatWorld&) = delete;
  FlatWorld& operator=(const FlatWorld&) = delete;
};

}  // namespace pelicarto::fixture
