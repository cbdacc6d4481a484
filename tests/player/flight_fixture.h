#pragma once
// A small world for scripted flights: a flat 32 x 32 grid at height 0 with points 20 apart
// (640 x 640 units), one landing field of 5 x 5 points round grid point (8, 8), and the
// mothership's deck 400 up over open ground. Gravity and wind are off and there is no drag, so a
// test sets exactly the motion it needs.

#include <gtest/gtest.h>

#include <initializer_list>

#include "game/player/lander.h"
#include "game/player/lander_tick.h"
#include "game/world/context.h"
#include "support/game_rig.h"
#include "support/world_builder.h"

namespace pelicarto::flight {

// A point in the middle of the landing field, and one on open ground.
inline constexpr double kFieldX = -150, kFieldZ = -150;
inline constexpr double kOpenX = 60, kOpenZ = -60;
inline constexpr TPoint3 kMothership{120, 400, 80};

class FlightTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }

  // A fresh world and lander; a test of several cases starts each case with it.
  void Reset() {
    ctx.CreateTables();
    ctx.smokes.Clear();
    ctx.survivors.Clear();
    ctx.objects = {};
    ctx.game = TGame{};
    ctx.cheatCodes.Clear();
    ctx.tickCount = 0;
    ctx.cameraMode = 0;
    rig.ReleaseAll();
    rig.sound.stop_dzwiek(sndEngine);
    rig.sound.Clear();
    test::BuildFlatWorld(ctx, 32, 32, 20, 0);
    for (int32_t i = 6; i <= 10; ++i) {
      for (int32_t j = 6; j <= 10; ++j) ctx.ground.pk[i][j].rodzaj = 1;
    }
    ctx.landfields = {TLandfield{8, 8, 2, 2, true, 0}};
    ctx.mothership = kMothership;
    ctx.ground.grawitacja = 0;
    ctx.ground.gestoscpowietrza = 1;
    ctx.wind = 0;
    ctx.random.SetRandomSeed(2024);
    ctx.player = TPlayer{};
    ctx.player.elementy.assign(20, TGraczElement{});
    ResetLander(ctx);  // on the deck, heading 90 (towards +x), full tank, shield 0.8
    ctx.player.stoi = false;
    ctx.game.zycia = 3;
  }

  // The lander at a point with a velocity, flying (not standing).
  void FlyAt(double x, double y, double z, double dx = 0, double dy = 0, double dz = 0) {
    TPlayer& p = ctx.player;
    p.x = x;
    p.y = y;
    p.z = z;
    p.dx = dx;
    p.dy = dy;
    p.dz = dz;
    p.stoi = false;
  }

  // The lander resting on the ground (or deck) of height `ground` at (x, z).
  void RestAt(double x, double ground, double z) {
    FlyAt(x, ground + 4.99, z);
    ctx.player.stoi = true;
  }

  // One game tick: the controls are read, the lander flies, the tick counter advances.
  void Tick(std::initializer_list<int> controls = {}) {
    rig.HoldControls(controls);
    LanderTick(ctx);
    ++ctx.tickCount;
  }

  test::TGameRig rig;
  TGameContext& ctx = rig.ctx;
};

}  // namespace pelicarto::flight
