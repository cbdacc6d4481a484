#include "game/world/generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/crowd/survivor.h"
#include "game/world/context.h"
#include "shared/config/config.h"
#include "world/terrain_fixture.h"

namespace pelicarto {
namespace {

using terrain_fixture::BuildWorld;
using terrain_fixture::WorldFingerprint;

// Builds mission planeta (0-based) of the standard game the way the mission set-up does: the seed
// of the mission number first, then the generator.
void GenerateStandard(TGameContext& ctx, int32_t planeta) {
  ctx.game.jakiemisje = standardGame;
  ctx.game.sandboxMode = false;
  ctx.game.planeta = planeta;
  ctx.random.SetRandomSeed(static_cast<uint32_t>(planeta) + 9000u);
  GenerateWorld(ctx);
}

// A sandbox world, seeded like the standard game so that every case is repeatable.
void GenerateSandbox(TGameContext& ctx, TConfig& config, int32_t planeta) {
  ctx.config = &config;
  ctx.game.jakiemisje = standardGame;
  ctx.game.sandboxMode = true;
  ctx.game.planeta = planeta;
  ctx.random.SetRandomSeed(static_cast<uint32_t>(planeta) + 9000u);
  GenerateWorld(ctx);
}

// Leftovers of an earlier mission that must not leak into a new world.
void FillWithAnOldMission(TGameContext& ctx) {
  BuildWorld(ctx, 40, 30, 50, [](int32_t i, int32_t j) { return i * 7.0 - j; });
  for (TZiemiaPunkt& pt : ctx.ground.pk.Points()) {
    pt.rodzaj = 1;
    pt.scen = true;
    pt.tex = 3;
    pt.krzaki.resize(2);
  }
  ctx.landfields.assign(9, TLandfield{3, 3, 1, 1, true, 4});
  ctx.turrets.assign(70, TTurretGun{});
  for (TTurretGun& t : ctx.turrets) t.x = t.z = 123;
  for (int32_t k = 0; k < 12; ++k) AddSurvivor(ctx, true, 3, 0, 1, 2, 3, 1);
  ctx.wind = 5;
  ctx.ground.showStars = true;
}

// Landing fields lie inside the grid, are flat, light and marked; turrets stand in the middle of
// a cell, away from the fields and from each other; every survivor belongs to a field.
void ExpectPlacementRules(const TGameContext& ctx) {
  const TGround& g = ctx.ground;
  for (const TLandfield& f : ctx.landfields) {
    ASSERT_GE(f.x - f.rx, 0);
    ASSERT_GE(f.z - f.rz, 0);
    ASSERT_LT(f.x + f.rx, g.wx);
    ASSERT_LT(f.z + f.rz, g.wz);
    EXPECT_GE(f.rx, 1);
    EXPECT_LE(f.rx, 4);
    EXPECT_GE(f.rz, 1);
    EXPECT_LE(f.rz, 4);
    EXPECT_LE(f.pilotow, 3);
    for (int32_t x = f.x - f.rx; x <= f.x + f.rx; ++x) {
      for (int32_t z = f.z - f.rz; z <= f.z + f.rz; ++z) {
        EXPECT_EQ(g.pk[x][z].rodzaj, 1);
        EXPECT_EQ(g.pk[x][z].kr, 0.8);
        EXPECT_EQ(g.pk[x][z].kb, 0.8);
      }
    }
  }
  // A field that a later one did not flatten over is level.
  if (!ctx.landfields.empty()) {
    const TLandfield& last = ctx.landfields.back();
    const double level = g.pk[last.x][last.z].p;
    for (int32_t x = last.x - last.rx; x <= last.x + last.rx; ++x) {
      for (int32_t z = last.z - last.rz; z <= last.z + last.rz; ++z) EXPECT_EQ(g.pk[x][z].p, level);
    }
  }

  for (size_t i = 0; i < ctx.turrets.size(); ++i) {
    const TTurretGun& t = ctx.turrets[i];
    EXPECT_LE(t.rodzaj, 1);
    const double u = (t.x - g.px + g.wlk / 2.0) / g.wlk;
    const double v = (t.z - g.pz + g.wlk / 2.0) / g.wlk;
    ASSERT_EQ(u, std::round(u)) << "turret " << i << " is not in the middle of a cell";
    ASSERT_EQ(v, std::round(v));
    const auto cx = static_cast<int32_t>(u), cz = static_cast<int32_t>(v);
    ASSERT_GE(cx, 2);
    ASSERT_LE(cx, g.wx - 3);
    ASSERT_GE(cz, 2);
    ASSERT_LE(cz, g.wz - 3);
    for (int32_t x = cx - 2; x <= cx + 2; ++x) {
      for (int32_t z = cz - 2; z <= cz + 2; ++z) {
        EXPECT_EQ(g.pk[x][z].rodzaj, 0) << "turret " << i << " next to a landing field";
      }
    }
    for (size_t j = 0; j < i; ++j) {
      const bool overlap =
          std::fabs(ctx.turrets[j].x - t.x) <= g.wlk && std::fabs(ctx.turrets[j].z - t.z) <= g.wlk;
      EXPECT_FALSE(overlap) << "turrets " << j << " and " << i;
    }
  }

  for (const auto& s : ctx.survivors) {
    EXPECT_GE(s->nalotnisku, 0);
    EXPECT_LT(s->nalotnisku, static_cast<int32_t>(ctx.landfields.size()));
    EXPECT_FALSE(s->zly);
    EXPECT_EQ(s->sila, 1);
    EXPECT_TRUE(s->jest);
  }

  if (g.showStars) {
    EXPECT_EQ(g.skyBrightness, 1);
    EXPECT_EQ(g.koltla[0] + g.koltla[1] + g.koltla[2], 0);
  } else {
    EXPECT_GE(g.skyBrightness, 1.5);
    EXPECT_LT(g.skyBrightness, 2);
    for (size_t c = 0; c < 3; ++c) {
      EXPECT_GE(g.koltla[c], 0);
      EXPECT_LE(g.koltla[c], 1);
    }
  }
}

TEST(GenerateWorldTest, StandardMissionFourIsTheSameWorldEveryTime) {
  TGameContext first;
  GenerateStandard(first, 3);

  TGameContext second;
  FillWithAnOldMission(second);
  GenerateStandard(second, 3);

  EXPECT_EQ(WorldFingerprint(first), WorldFingerprint(second));
  EXPECT_EQ(first.random.randomSeed, second.random.randomSeed);
  EXPECT_EQ(first.survivors.Count(), second.survivors.Count());
  EXPECT_EQ(first.turrets.size(), second.turrets.size());

  // Another mission is another world.
  TGameContext other;
  GenerateStandard(other, 4);
  EXPECT_NE(WorldFingerprint(first), WorldFingerprint(other));
}

TEST(GenerateWorldTest, StandardMissionFourFollowsItsSeed) {
  TGameContext ctx;
  GenerateStandard(ctx, 3);
  const TGround& g = ctx.ground;

  // Seed 9003: the first state is 2205866968, RandomInt(4) = 2 -> 119 + 14; the second is
  // 2306976569, RandomInt(5) = 2 -> spacing 32.
  EXPECT_EQ(g.wx, 133);
  EXPECT_EQ(g.wz, 133);
  EXPECT_EQ(g.wlk, 32);
  EXPECT_EQ(g.px, -133 * 32 / 2.0);
  EXPECT_EQ(g.pz, -2128);
  ASSERT_EQ(g.pk.SizeX(), 133);
  ASSERT_EQ(g.pk.SizeZ(), 133);
  EXPECT_EQ(g.TexDiv, 7.0 / 3.0);

  EXPECT_EQ(ctx.game.difficultyLevel, 9);
  EXPECT_EQ(ctx.game.rodzajmisji, rescueMission);
  EXPECT_EQ(ctx.game.czas, 450);  // 7 minutes and 30 seconds for difficulty 5..9
  EXPECT_EQ(ctx.mothership.y, 900);

  // The generator seeds 9003 again, so the physics draws reuse those states:
  // R = 0.513593..: Round((2R - 0.6) * 13 / 4.5 + 20) = Round(21.23) = 21;
  // R = 0.537134..: Round((1.7R - 0.6) * 13 / 4.5 + 20) = Round(20.90) = 21;
  // R = 0.678127..: wind 3R / 1000 + 0.001.
  EXPECT_DOUBLE_EQ(g.grawitacja, 0.0021);
  EXPECT_DOUBLE_EQ(g.gestoscpowietrza, 0.979);
  EXPECT_NEAR(ctx.wind, 0.0030343811721541, 1e-15);

  // Heights lie between the floor (at least 500 - 700 - 1499) and the ceiling 500, and the
  // strokes, noise and craters leave a varied terrain.
  double lowest = 0, highest = 0;
  HeightRange(ctx, lowest, highest);
  EXPECT_LE(highest, 500);
  EXPECT_GE(lowest, -1699);
  EXPECT_GT(highest - lowest, 50);

  // Colours: a palette entry (each channel 0.05..0.7) plus a jitter below 0.015; fields 0.8.
  for (const TZiemiaPunkt& pt : g.pk.Points()) {
    if (pt.rodzaj == 1) continue;
    for (double c : {pt.kr, pt.kg, pt.kb}) {
      EXPECT_GE(c, 0.05 - 0.015);
      EXPECT_LE(c, 0.7 + 0.015);
    }
  }

  // A rescue mission: the first field is always friendly; 8..27 survivors; 4..13 turrets.
  ASSERT_GE(ctx.landfields.size(), 1u);
  EXPECT_LE(ctx.landfields.size(), 5u);
  EXPECT_TRUE(ctx.landfields[0].dobre);
  EXPECT_GE(ctx.survivors.Count(), 8);
  EXPECT_LE(ctx.survivors.Count(), 27);
  EXPECT_GE(ctx.turrets.size(), 4u);
  EXPECT_LE(ctx.turrets.size(), 13u);
  ExpectPlacementRules(ctx);
}

TEST(GenerateWorldTest, MissionAfterTheLastIsALargerTurretWorld) {
  TGameContext ctx;
  GenerateStandard(ctx, 25);
  // Seed 9025: RandomInt(10) = 2 -> 147 + 14; RandomInt(25) = 19 -> spacing 49.
  EXPECT_EQ(ctx.ground.wx, 161);
  EXPECT_EQ(ctx.ground.wlk, 49);
  EXPECT_EQ(ctx.game.difficultyLevel, 75);
  EXPECT_EQ(ctx.game.rodzajmisji, turretMission);
  EXPECT_EQ(ctx.game.czas, 420 + 15 * 30);
  // RandomInt(10) + 3 + 75 div 2 turrets, all of which find a spot.
  EXPECT_GE(ctx.turrets.size(), 40u);
  EXPECT_LE(ctx.turrets.size(), 49u);
  for (const TLandfield& f : ctx.landfields)
    EXPECT_FALSE(f.dobre) << "survivors of a turret mission are hostile";
  ExpectPlacementRules(ctx);
}

TEST(GenerateWorldTest, GeneratedSizesAreMultiplesOfSeven) {
  struct Case {
    int32_t planeta;
    int32_t minSize, maxSize, minSpacing, maxSpacing;
  };
  const Case cases[] = {
      {0, 119, 140, 30, 34},
      {9, 119, 140, 30, 34},
      {10, 147, 210, 30, 54},
      {25, 147, 210, 30, 54},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> seen;
    for (uint32_t seed = 0; seed < 16; ++seed) {
      TGameContext ctx;
      ctx.game.jakiemisje = standardGame;
      ctx.game.planeta = c.planeta;
      ctx.random.SetRandomSeed(seed * 977u);
      GenerateWorld(ctx);
      EXPECT_EQ(ctx.ground.wx % 7, 0) << c.planeta;
      EXPECT_EQ(ctx.ground.wx, ctx.ground.wz);
      EXPECT_GE(ctx.ground.wx, c.minSize);
      EXPECT_LE(ctx.ground.wx, c.maxSize);
      EXPECT_GE(ctx.ground.wlk, c.minSpacing);
      EXPECT_LE(ctx.ground.wlk, c.maxSpacing);
      EXPECT_EQ(ctx.ground.px, -ctx.ground.wx * ctx.ground.wlk / 2.0);
      seen.push_back(ctx.ground.wx);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 2) << "sizes vary with the seed";
  }
}

TEST(GenerateWorldTest, MissionKindsDecideWhichFieldsAreFriendly) {
  // planeta mod 3: rescue, turrets, fighters.
  for (int32_t planeta = 0; planeta < 9; ++planeta) {
    TGameContext ctx;
    GenerateStandard(ctx, planeta);
    ASSERT_EQ(ctx.game.rodzajmisji, planeta % 3);
    EXPECT_EQ(ctx.game.difficultyLevel, 3 * planeta);
    if (planeta % 3 == rescueMission) {
      EXPECT_TRUE(ctx.landfields[0].dobre);
    } else {
      for (const TLandfield& f : ctx.landfields) EXPECT_FALSE(f.dobre) << planeta;
    }
    const int32_t extra = planeta % 3 == turretMission ? 3 : 0;
    EXPECT_GE(static_cast<int32_t>(ctx.turrets.size()), extra + 3 * planeta / 2);
    EXPECT_LE(static_cast<int32_t>(ctx.turrets.size()), extra + 3 * planeta / 2 + 9);
    ExpectPlacementRules(ctx);
  }
}

TEST(GenerateWorldTest, SurvivorsAreCappedAtFifty) {
  TGameContext ctx;
  GenerateStandard(ctx, 40);  // difficulty 120: 4 + 60 + RandomInt(20) before the cap
  EXPECT_EQ(ctx.survivors.Count(), 50);
  ExpectPlacementRules(ctx);
}

struct SandboxCase {
  int32_t mapSize, terrainHeight, windStrength, gravity, airDensity;
  int32_t landfields, survivors, turrets;
};

class SandboxWorldTest : public ::testing::TestWithParam<SandboxCase> {};

TEST_P(SandboxWorldTest, SettingsShapeTheWorld) {
  const SandboxCase c = GetParam();
  TConfig config("");
  TSandboxSettings& s = config.SandboxSettings;
  s.mapSize = c.mapSize;
  s.terrainHeight = c.terrainHeight;
  s.windStrength = c.windStrength;
  s.gravity = c.gravity;
  s.airDensity = c.airDensity;
  s.landfieldsCount = c.landfields;
  s.survivorsCount = c.survivors;
  s.turretsCount = c.turrets;

  for (int32_t planeta : {0, 4, 13}) {
    SCOPED_TRACE(planeta);
    TGameContext ctx;
    GenerateSandbox(ctx, config, planeta);
    const TGround& g = ctx.ground;
    EXPECT_EQ(g.wx, 70 * c.mapSize + 105);
    EXPECT_EQ(g.wz, g.wx);
    EXPECT_EQ(g.wx % 7, 0);
    EXPECT_EQ(g.wlk, c.mapSize + 30);
    EXPECT_EQ(ctx.game.difficultyLevel, 3 * planeta);

    const double gravity = g.grawitacja * 10000;
    EXPECT_GE(gravity, 8 * c.gravity + 6 - 1e-9);
    EXPECT_LE(gravity, 8 * c.gravity + 9 + 1e-9);
    const double air = 1000 - g.gestoscpowietrza * 1000;
    EXPECT_GE(air, 5 * c.airDensity + 12 - 1e-9);
    EXPECT_LE(air, 5 * c.airDensity + 15 + 1e-9);
    if (c.windStrength == 0) {
      EXPECT_EQ(ctx.wind, 0);
    } else {
      EXPECT_GE(ctx.wind, 0.001 * c.windStrength);
      EXPECT_LT(ctx.wind, 0.001 * c.windStrength + 0.001);
    }

    // Ceiling 500 - 80 (4 - height) + RandomInt(200); floor 100 + 600 height below it.
    double lowest = 0, highest = 0;
    HeightRange(ctx, lowest, highest);
    const double ceilingLow = 500 - 80 * (4 - c.terrainHeight);
    EXPECT_LE(highest, ceilingLow + 199);
    EXPECT_GE(lowest, ceilingLow - 100 - 600 * c.terrainHeight);
    EXPECT_LE(highest - lowest, 100 + 600 * c.terrainHeight);

    const auto fields = static_cast<int32_t>(ctx.landfields.size());
    if (c.landfields == 0) {
      EXPECT_EQ(fields, 0);
    } else {
      EXPECT_GE(fields, 5 * c.landfields);
      EXPECT_LE(fields, 5 * c.landfields + 1);
      EXPECT_TRUE(ctx.landfields[0].dobre);
    }
    if (c.survivors == 0 || fields == 0) {
      EXPECT_EQ(ctx.survivors.Count(), 0);
    } else {
      EXPECT_GE(ctx.survivors.Count(), 15 * c.survivors * c.survivors + 5);
      EXPECT_LE(ctx.survivors.Count(), 15 * c.survivors * c.survivors + 14);
    }
    const auto turrets = static_cast<int32_t>(ctx.turrets.size());
    if (c.turrets == 0) {
      EXPECT_EQ(turrets, 0);
    } else {
      EXPECT_GE(turrets, 13 * c.turrets * c.turrets + 4);
      EXPECT_LE(turrets, 13 * c.turrets * c.turrets + 13);
    }
    ExpectPlacementRules(ctx);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SandboxWorldTest,
                         ::testing::Values(SandboxCase{0, 0, 0, 0, 0, 1, 1, 1},    // flat, calm, small
                                           SandboxCase{2, 2, 1, 1, 1, 1, 2, 1},    // the default settings
                                           SandboxCase{3, 4, 3, 3, 3, 3, 3, 3},    // everything at most
                                           SandboxCase{1, 3, 2, 0, 2, 0, 3, 2},    // survivors but no fields
                                           SandboxCase{0, 1, 0, 2, 0, 2, 0, 0}));  // nobody at all

TEST(GenerateWorldTest, SandboxValuesOutsideTheirRangesAreKeptToThem) {
  // The configuration file is not range-checked; a hand-edited value behaves like the nearest
  // one the set-up screen offers.
  struct Case {
    int32_t given, expectedSize;
  };
  for (const Case c : {Case{-4, 105}, Case{-2000000000, 105}, Case{50, 315}, Case{2000000000, 315}}) {
    TConfig config("");
    config.SandboxSettings.SetDefaults();
    config.SandboxSettings.mapSize = c.given;
    config.SandboxSettings.terrainHeight = c.given;
    config.SandboxSettings.landfieldsCount = c.given;
    config.SandboxSettings.survivorsCount = c.given;
    config.SandboxSettings.turretsCount = c.given;
    TGameContext ctx;
    GenerateSandbox(ctx, config, 2);
    EXPECT_EQ(ctx.ground.wx, c.expectedSize) << c.given;
    EXPECT_EQ(ctx.ground.pk.SizeX(), c.expectedSize);
    if (c.given < 0) {
      EXPECT_TRUE(ctx.landfields.empty());
      EXPECT_TRUE(ctx.turrets.empty());
      EXPECT_EQ(ctx.survivors.Count(), 0);
    } else {
      EXPECT_LE(ctx.landfields.size(), 16u);
      EXPECT_LE(ctx.turrets.size(), 130u);
      EXPECT_LE(ctx.survivors.Count(), 149);
    }
    ExpectPlacementRules(ctx);
  }
}

TEST(GenerateWorldTest, SandboxWithoutConfigurationUsesTheDefaultSettings) {
  TGameContext ctx;
  ctx.game.jakiemisje = standardGame;
  ctx.game.sandboxMode = true;
  ctx.game.planeta = 1;
  GenerateWorld(ctx);
  EXPECT_EQ(ctx.ground.wx, 70 * 2 + 105);
  EXPECT_EQ(ctx.ground.wlk, 32);
}

TEST(HeightRangeTest, FindsTheLowestAndHighestPoint) {
  struct Case {
    int32_t wx, wz;
    double lowest, highest;
  };
  // Heights i - 2j + 0.5, lowest at (0, wz-1), highest at (wx-1, 0).
  for (const Case c :
       {Case{1, 1, 0.5, 0.5}, Case{5, 1, 0.5, 4.5}, Case{1, 4, -5.5, 0.5}, Case{6, 7, -11.5, 5.5}}) {
    TGameContext ctx;
    BuildWorld(ctx, c.wx, c.wz, 10, [](int32_t i, int32_t j) { return i - 2.0 * j + 0.5; });
    double lowest = 99, highest = -99;
    HeightRange(ctx, lowest, highest);
    EXPECT_EQ(lowest, c.lowest) << c.wx << "x" << c.wz;
    EXPECT_EQ(highest, c.highest);
  }
  TGameContext flat;
  BuildWorld(flat, 8, 8, 10, [](int32_t, int32_t) { return -42.0; });
  double lowest = 0, highest = 0;
  HeightRange(flat, lowest, highest);
  EXPECT_EQ(lowest, -42);
  EXPECT_EQ(highest, -42);

  TGameContext empty;
  lowest = highest = 5;
  HeightRange(empty, lowest, highest);
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 0);
}

TEST(RaiseConeTest, WeightFallsOffWithDistanceFromTheCentre) {
  TGameContext ctx;
  BuildWorld(ctx, 9, 9, 10, [](int32_t, int32_t) { return 100.0; });
  RaiseCone(ctx, 4, 4, 2, 10);
  struct Case {
    int32_t dx, dz;
    double rise;
  };
  // h * max(0, (r + 1 - d) / r) with r = 2; the centre counts as distance 1.
  const Case cases[] = {
      {0, 0, 10},
      {1, 0, 10},
      {0, -1, 10},
      {1, 1, 10 * (3 - std::sqrt(2.0)) / 2},
      {2, 0, 5},
      {2, 1, 10 * (3 - std::sqrt(5.0)) / 2},
      {-2, -2, 10 * (3 - std::sqrt(8.0)) / 2},
      {3, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ctx.ground.pk[4 + c.dx][4 + c.dz].p - 100, c.rise, 1e-12) << c.dx << "," << c.dz;
  }
}

TEST(RaiseConeTest, WrapsAroundTheTorus) {
  struct Case {
    int32_t cx, cz;
  };
  // Every centre names point (1, 6) of a 7 x 7 world.
  for (const Case c : {Case{1, 6}, Case{8, -1}, Case{-6, 13}}) {
    TGameContext ctx;
    BuildWorld(ctx, 7, 7, 10, [](int32_t, int32_t) { return 0.0; });
    RaiseCone(ctx, c.cx, c.cz, 2, -20);
    const auto& pk = ctx.ground.pk;
    EXPECT_EQ(pk[1][6].p, -20) << c.cx << "," << c.cz;
    EXPECT_EQ(pk[1][0].p, -20) << "one step past the last row is the first";
    EXPECT_EQ(pk[0][5].p, -20 * (3 - std::sqrt(2.0)) / 2);
    EXPECT_EQ(pk[6][1].p, -20 * (3 - std::sqrt(8.0)) / 2) << "two steps back across the first column";
    EXPECT_EQ(pk[4][3].p, 0);
  }
}

TEST(RaiseConeTest, NoRadiusLeavesTheGroundAlone) {
  for (int32_t r : {0, -1, -9}) {
    TGameContext ctx;
    BuildWorld(ctx, 7, 5, 10, [](int32_t i, int32_t j) { return i * 3.0 + j; });
    const std::vector<TZiemiaPunkt> before = ctx.ground.pk.Points();
    RaiseCone(ctx, 3, 2, r, 500);
    RaiseCone(ctx, 0, 0, r, -500);
    for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(ctx.ground.pk.Points()[k].p, before[k].p) << r;
  }
}

// A seed whose first smoothing draws on a 3 x 1 world ask for one rectangle x0..x0+nx.
uint32_t SeedForOneRectangle(int32_t x0, int32_t nx) {
  for (uint32_t seed = 1; seed < 1000000; ++seed) {
    TRandom r;
    r.SetRandomSeed(seed);
    if (r.RandomInt(30) != 1) continue;
    r.RandomInt(0);  // z0
    r.RandomInt(1);  // nz
    if (r.RandomInt(2) == x0 && r.RandomInt(3 - x0) == nx) return seed;
  }
  ADD_FAILURE() << "no seed";
  return 0;
}

TEST(SmoothTerrainTest, AveragesInPlaceWithNeighboursAcrossTheSeam) {
  // One row of heights 0, 0, 30: with a single row the z neighbours are the point itself, so a
  // smoothed point becomes (3p + left + right) / 5, left of the first point being the last.
  struct Case {
    int32_t x0, nx;
    double expected[3];
  };
  const Case cases[] = {
      {0, 0, {6, 0, 30}},       // the seam: (0 + 0 + 30) / 5
      {1, 1, {0, 6, 19.2}},     // (0 + 30) / 5, then (90 + 0 + 6) / 5 with the new left
      {0, 2, {6, 7.2, 20.64}},  // each point sees its already smoothed left neighbour
  };
  for (const Case& c : cases) {
    TGameContext ctx;
    BuildWorld(ctx, 3, 1, 10, [](int32_t i, int32_t) { return i == 2 ? 30.0 : 0.0; });
    ctx.random.SetRandomSeed(SeedForOneRectangle(c.x0, c.nx));
    SmoothTerrain(ctx);
    for (int32_t x = 0; x < 3; ++x) {
      EXPECT_NEAR(ctx.ground.pk[x][0].p, c.expected[x], 1e-12)
          << "rectangle " << c.x0 << "+" << c.nx << " x=" << x;
    }
  }
}

TEST(SmoothTerrainTest, FlatGroundStaysFlat) {
  TGameContext ctx;
  BuildWorld(ctx, 20, 13, 10, [](int32_t, int32_t) { return 77.0; });
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    ctx.random.SetRandomSeed(seed);
    SmoothTerrain(ctx);
  }
  for (const TZiemiaPunkt& pt : ctx.ground.pk.Points()) EXPECT_EQ(pt.p, 77);
}

TEST(AddCratersTest, CratersOnAGridThatIsNotSquareStayOnIt) {
  // Crater centres are drawn for square worlds; on a grid with fewer rows than columns the row
  // draw is taken around the world instead of running off it.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    TGameContext ctx;
    BuildWorld(ctx, 40, 9, 10, [](int32_t, int32_t) { return 0.0; });
    ctx.random.SetRandomSeed(seed);
    AddCraters(ctx);
    double lowest = 0, highest = 0;
    HeightRange(ctx, lowest, highest);
    EXPECT_GT(highest, 0) << "every crater has a raised rim";
    for (const TZiemiaPunkt& pt : ctx.ground.pk.Points()) EXPECT_TRUE(std::isfinite(pt.p));
  }
}

}  // namespace
}  // namespace pelicarto
