// A long flight in a busy generated world, with keys mashed at random: every entity stays finite,
// every table keeps its length and the particle list stays bounded. CI runs it under AddressSanitizer
// and UndefinedBehaviorSanitizer as well.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/menus.h"
#include "game/shell/mission_clock.h"
#include "game/shell/tick.h"
#include "game/world/context.h"
#include "shared/config/config.h"
#include "shared/input/scan_codes.h"
#include "support/game_rig.h"

namespace pelicarto {
namespace {
namespace fs = std::filesystem;

bool Finite(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// The first entity whose position or velocity is not finite, or an empty string.
std::string FirstNonFinite(const TGameContext& ctx) {
  const TPlayer& p = ctx.player;
  if (!Finite(p.x, p.y, p.z) || !Finite(p.dx, p.dy, p.dz) || !std::isfinite(p.kier)) return "player";
  for (const TRocket& r : ctx.rockets)
    if (r.jest && (!Finite(r.x, r.y, r.z) || !Finite(r.dx, r.dy, r.dz))) return "rocket";
  for (const TFighter& f : ctx.fighters)
    if (f.jest && (!Finite(f.x, f.y, f.z) || !std::isfinite(f.kier) || !std::isfinite(f.kierdol))) return "fighter";
  for (const TTrash& t : ctx.trash)
    if (t.jest && (!Finite(t.x, t.y, t.z) || !Finite(t.dx, t.dy, t.dz))) return "debris";
  for (const TSpark& s : ctx.sparks)
    if (s.jest && !Finite(s.x, s.y, s.z)) return "spark";
  for (const TTurretGun& t : ctx.turrets)
    if (t.jest && (!Finite(t.x, t.y, t.z) || !std::isfinite(t.kier) || !std::isfinite(t.kat))) return "turret";
  for (const auto& s : ctx.survivors)
    if (s->jest && (!Finite(s->x, s->y, s->z) || !Finite(s->dx, s->dy, s->dz) || !std::isfinite(
                                                                                      static_cast<double>(s->kier))))
      return "survivor";
  for (const TSmoke& s : ctx.smokes)
    if (s.jest && (!Finite(s.x, s.y, s.z) || !std::isfinite(s.rozmiar))) return "smoke";
  for (int k = 0; k < 9; ++k)
    if (!std::isfinite(ctx.game.jestkamera[static_cast<size_t>(k)])) return "camera";
  return {};
}

TEST(SoakTest, HundredThousandBusyFlightTicksStayFiniteAndBounded) {
  test::TGameRig rig;
  TGameContext& ctx = rig.ctx;
  const fs::path folder = fs::path(::testing::TempDir()) / "soak";
  fs::remove_all(folder);
  fs::create_directories(folder / "ExtraMissions");
  TShellEnvironment env;
  env.gameFolder = folder;
  env.saveGameFile = folder / "saves";

  ctx.SetStartValues();
  ctx.introActive = false;
  ctx.player.elementy.assign(21, TGraczElement{});
  ctx.clockSeed = 20261215u;
  ctx.randomStartMission = 20;  // difficulty 57: many turrets, fighter waves
  TTickClock tickClock;
  TMissionClock clock(tickClock);
  MenuStartNewGame(ctx, env, randomGame);
  for (int i = 0; i < kSequenceSkipAfter - 1; ++i) {
    GameTick(ctx, env);
    tickClock.Tick();
    clock.Poll(ctx);
  }
  rig.Keyboard().SetKeysDown({DIK_SPACE});
  GameTick(ctx, env);
  ASSERT_EQ(ctx.game.etap, missionFlight);

  // Flight keys only: no pause, no quit, no finish.
  const std::vector<int> keys = {DIK_LEFT, DIK_RIGHT, DIK_Z, DIK_X, DIK_Q, DIK_A, DIK_S, DIK_D, DIK_R,
                                 DIK_1,    DIK_2,     DIK_3, DIK_6, DIK_7, DIK_8, DIK_9};
  TRandom script;  // a generator of its own, so the game's draws are not disturbed
  script.SetRandomSeed(7);
  const size_t rockets = ctx.rockets.size(), trash = ctx.trash.size(), sparks = ctx.sparks.size(),
               lights = ctx.lights.size(), turrets = ctx.turrets.size();
  size_t mostSmoke = 0;
  int mostRockets = 0, mostFighters = 0;
  int32_t mostSurvivors = 0;
  const int32_t survivorsAtStart = ctx.survivors.Count();

  for (int tick = 0; tick < 100000; ++tick) {
    if (tick % 30 == 0) {
      rig.Keyboard().ReleaseAllKeys();
      for (int k : keys)
        if (script.RandomInt(4) == 0) rig.Keyboard().SetKeyDown(k, true);
    }
    // Keep the mission going: lives and clock topped up, the lander pulled back into the world's
    // air when it climbs far above the mothership.
    ctx.game.zycia = 9;
    ctx.game.czas = 5000;
    if (ctx.player.y > ctx.mothership.y + 1500) ctx.player.dy = -1;
    GameTick(ctx, env);
    tickClock.Tick();
    clock.Poll(ctx);
    ASSERT_EQ(ctx.game.etap, missionFlight) << "tick " << tick;
    ASSERT_FALSE(ctx.menuActive) << "tick " << tick;

    const std::string bad = FirstNonFinite(ctx);
    ASSERT_TRUE(bad.empty()) << bad << " not finite at tick " << tick;
    ASSERT_EQ(ctx.rockets.size(), rockets);
    ASSERT_EQ(ctx.trash.size(), trash);
    ASSERT_EQ(ctx.sparks.size(), sparks);
    ASSERT_EQ(ctx.lights.size(), lights);
    ASSERT_EQ(ctx.turrets.size(), turrets);
    ASSERT_GE(ctx.player.namierzone, -1);
    if (ctx.player.namierzone >= 0) {
      const size_t limit = ctx.player.conamierzone == 0 ? ctx.turrets.size() : ctx.fighters.size();
      ASSERT_LT(static_cast<size_t>(ctx.player.namierzone), limit) << "tick " << tick;
    }
    int liveRockets = 0, liveFighters = 0;
    for (const TRocket& r : ctx.rockets) liveRockets += r.jest ? 1 : 0;
    for (const TFighter& f : ctx.fighters) liveFighters += f.jest ? 1 : 0;
    mostRockets = std::max(mostRockets, liveRockets);
    mostFighters = std::max(mostFighters, liveFighters);
    mostSmoke = std::max(mostSmoke, static_cast<size_t>(ctx.smokes.Count()));
    mostSurvivors = std::max(mostSurvivors, ctx.survivors.Count());
  }
  // The list evicts beyond 800; whatever one tick adds after its update is all it can exceed by.
  EXPECT_LE(mostSmoke, 1000u);
  EXPECT_GT(mostSmoke, 100u) << "the world was not busy";
  EXPECT_GT(mostRockets, 10) << "nobody fired";
  EXPECT_GT(mostFighters, 0) << "no fighter wave came";
  // Survivors only come from the world and from landers thrown open.
  EXPECT_LE(mostSurvivors, survivorsAtStart + 9 * 100);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace pelicarto
