/*
 * Checks the steps that finish a generated or loaded world: setting up turrets, placing survivors,
 * shading the ground, placing scenery and bushes, and closing the texture seams. Most tests build
 * a small grid by hand, seed the context's generator, run one step and inspect the grid points or
 * objects it changed. Several also compare the generator state afterwards, because the steps share
 * one random sequence and an extra or missing draw would shift everything drawn later. The last
 * test runs the steps in sequence on a generated mission, twice, and expects the same world both
 * times.
 */
#include "game/world/finishing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "game/crowd/survivor.h"
#include "game/world/context.h"
#include "game/world/generation.h"
#include "game/world/ground.h"
#include "world/terrain_fixture.h"

namespace pelicarto {
namespace {

using terrain_fixture::AddField;
using terrain_fixture::BuildWorld;
using terrain_fixture::KeptClear;
using terrain_fixture::WorldFingerprint;

// The generator state after `draws` more draws from `seed`.
uint32_t StateAfter(uint32_t seed, int32_t draws) {
  // Comparing this state with the context's generator pins down how many draws a step made without
  // knowing what they were used for. It relies on each draw in the game code advancing the state
  // exactly as one Next() does.
  TRandom r;
  r.SetRandomSeed(seed);
  for (int32_t k = 0; k < draws; ++k) r.Next();
  return r.randomSeed;
}

// The slopes differ between the axes, so swapping x and z gives a different height. The plane does
// not continue across the seam: on a grid 10 wide, a row climbs by 27 up to column 9 and then
// drops back at column 0.
double Plane(int32_t i, int32_t j) {
  return 3.0 * i + 2.0 * j;
}

// ---- Turrets ----

TEST(SetupTurretsTest, GeneratedTurretsStandOnARaisedPlatform) {
  // The turret is put in the middle of the cell that ends at this point, so the platform covers
  // columns cx - 1 and cx and rows cz - 1 and cz. A value equal to the grid size is allowed and
  // stands for index 0 of the next lap.
  struct Case {
    int32_t cx, cz;  // the grid point at the far corner of the turret's cell
  };
  // The last three put the platform across the seams of a 10 x 8 world.
  for (const Case c : {Case{4, 5}, Case{10, 3}, Case{1, 8}, Case{10, 8}}) {
    SCOPED_TRACE(testing::Message() << c.cx << "," << c.cz);
    TGameContext ctx;
    BuildWorld(ctx, 10, 8, 20, Plane);
    const TGround& g = ctx.ground;
    TTurretGun t;
    // Half a cell back from the far corner. For cx = 4 this is 70 past g.px, midway between column
    // 3 at 60 and column 4 at 80; for cx = 10 it is 190, between column 9 and the wrapped column
    // 0.
    t.x = c.cx * 20 + g.px - 10;
    t.z = c.cz * 20 + g.pz - 10;
    // Starting values that differ from the expected ones, so the checks below show that the set-up
    // resets both fields.
    t.rozwalone = true;
    t.sila = -3;
    ctx.turrets.assign(1, t);
    // Taken before the set-up, because the platform is measured from the original ground under the
    // turret and that ground is overwritten.
    const double groundBefore = GroundHeightAt(ctx, t.x, t.z, 0);
    // A copy, whereas g refers to the live ground and shows the changes after the call.
    const std::vector<TZiemiaPunkt> before = g.pk.Points();
    ctx.random.SetRandomSeed(77);

    SetupTurrets(ctx, true);

    EXPECT_EQ(ctx.random.randomSeed, StateAfter(77, 3)) << "heading, elevation and platform height";
    const TTurretGun& done = ctx.turrets[0];
    EXPECT_TRUE(done.jest);
    EXPECT_FALSE(done.rozwalone);
    EXPECT_EQ(done.sila, 1);
    EXPECT_GE(done.kier, 0);
    EXPECT_LT(done.kier, 360);
    EXPECT_GE(done.kat, 10);
    EXPECT_LT(done.kat, 90);

    // Adding size - 1 before the modulo steps one back without going negative. For cx = 10 the
    // columns are 19 % 10 = 9 and 0; for cz = 8 the rows are 15 % 8 = 7 and 0.
    const int32_t xs[2] = {(c.cx + 9) % 10, c.cx % 10};
    const int32_t zs[2] = {(c.cz + 7) % 8, c.cz % 8};
    const double platform = g.pk[xs[0]][zs[0]].p;
    // The lift is at least 5 and below 35. In the 4, 5 case the corners are 17, 19, 20 and 22 and
    // the middle is 19.5, so the platform is at least 24.5 and lies above even the highest corner.
    EXPECT_GE(platform - groundBefore, 5);
    EXPECT_LT(platform - groundBefore, 35);
    for (int32_t x : xs) {
      for (int32_t z : zs) EXPECT_EQ(g.pk[x][z].p, platform) << x << "," << z;
    }
    EXPECT_EQ(done.y, platform + 2);
    int32_t changed = 0;
    for (size_t k = 0; k < before.size(); ++k) changed += g.pk.Points()[k].p != before[k].p ? 1 : 0;
    // Exactly the four platform corners may differ from the copy; a fifth change would mean that
    // the platform spilled into a neighbouring cell.
    EXPECT_EQ(changed, 4);
  }
}

TEST(SetupTurretsTest, LoadedTurretsStandTwoAboveTheGroundWithoutAPlatform) {
  TGameContext ctx;
  BuildWorld(ctx, 10, 8, 20, Plane);
  const TGround& g = ctx.ground;
  // Between grid points the ground follows the plane: 3 * 2.5 + 2 * 1.25 = 10.
  TTurretGun a;
  a.x = g.px + 2.5 * 20;
  a.z = g.pz + 1.25 * 20;
  TTurretGun b;
  b.x = g.px + 7 * 20;
  b.z = g.pz + 6 * 20;
  ctx.turrets = {a, b};
  const std::vector<TZiemiaPunkt> before = g.pk.Points();
  ctx.random.SetRandomSeed(5);

  SetupTurrets(ctx, false);

  // Heading and elevation are still drawn for a loaded turret, but the platform height is not,
  // hence 2 * 2 = 4 draws here against 3 for the single generated turret above.
  EXPECT_EQ(ctx.random.randomSeed, StateAfter(5, 4)) << "two draws a turret";
  EXPECT_DOUBLE_EQ(ctx.turrets[0].y, 12);
  // Point (7, 6) lies on the plane at 3 * 7 + 2 * 6 = 33, and the turret stands 2 higher.
  EXPECT_DOUBLE_EQ(ctx.turrets[1].y, 21 + 12 + 2);
  for (const TTurretGun& t : ctx.turrets) {
    EXPECT_TRUE(t.jest);
    EXPECT_EQ(t.sila, 1);
  }
  for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(g.pk.Points()[k].p, before[k].p);
}

// ---- Survivors ----

struct SurvivorWorld {
  // A flat world at height 40 with a friendly field at index 0 and a hostile one at index 1.
  // Friendly survivors are assigned to the first and hostile ones to the second, the friendly ones
  // being added first.
  TGameContext ctx;
  SurvivorWorld(int32_t difficulty, int32_t friendly, int32_t hostile) {
    BuildWorld(ctx, 30, 30, 25, [](int32_t, int32_t) { return 40.0; });
    AddField(ctx, 6, 8, 2, 1, true);
    AddField(ctx, 20, 15, 3, 4, false);
    ctx.game.difficultyLevel = difficulty;
    // A wrong count to begin with, so that a placement which added to the old value instead of
    // counting afresh would be noticed. The three survivor fields set in the loop serve the same
    // purpose.
    ctx.game.ilepilotow = 999;
    for (int32_t k = 0; k < friendly + hostile; ++k) {
      TSurvivor& s = AddSurvivor(ctx, false, k < friendly ? 0 : 1, 0, 0, 0, 0, 1);
      s.palisie = true;
      s.przewroc = 90;
      s.sila = 0.2;
    }
  }
};

TEST(PlaceSurvivorsTest, SurvivorsStandOnTheirFields) {
  SurvivorWorld w(10, 15, 15);
  TGameContext& ctx = w.ctx;
  const TGround& g = ctx.ground;
  PlaceSurvivors(ctx);
  // Only friendly survivors are counted, so the 15 on the hostile field are left out. Difficulty
  // 10 is below the level at which friendly ones may turn.
  EXPECT_EQ(ctx.game.ilepilotow, 15);
  for (const auto& item : ctx.survivors) {
    const TSurvivor& s = *item;
    const TLandfield& f = ctx.landfields[static_cast<size_t>(s.nalotnisku)];
    // A field reaches rx and rz grid steps to either side of its centre. For the friendly field, x
    // runs from (6 - 2) * 25 = 100 to (6 + 2) * 25 = 200 past g.px.
    EXPECT_GE(s.x, (f.x - f.rx) * g.wlk + g.px);
    EXPECT_LT(s.x, (f.x + f.rx) * g.wlk + g.px);
    EXPECT_GE(s.z, (f.z - f.rz) * g.wlk + g.pz);
    EXPECT_LT(s.z, (f.z + f.rz) * g.wlk + g.pz);
    EXPECT_EQ(s.y, 40);
    EXPECT_EQ(s.fallingHeightStart, 40);
    EXPECT_EQ(s.zly, !f.dobre);
    EXPECT_TRUE(s.jest);
    EXPECT_FALSE(s.palisie);
    EXPECT_EQ(s.przewroc, 0);
    EXPECT_EQ(s.sila, 1);
    EXPECT_GE(s.kier, 0);
    EXPECT_LT(s.kier, 360);
  }
}

TEST(PlaceSurvivorsTest, FriendlySurvivorsTurnHostileOnlyOnHardPlanets) {
  // The odds in the table equal difficulty / 400 from 25 upwards. At 25 about 400 / 16 = 25
  // survivors turn and some 375 stay friendly, and at 100 about 300 stay; the ranges leave room
  // for chance. At 24 nobody turns and no chance is drawn.
  struct Case {
    int32_t difficulty;
    int32_t minFriendly, maxFriendly;  // of 400 friendly survivors
    bool extraDraw;                    // the chance is drawn for friendly survivors
  };
  const Case cases[] = {
      {0, 400, 400, false},  {24, 400, 400, false}, {25, 360, 399, true},  // 1 in 16 turns
      {100, 250, 350, true},                                               // 1 in 4
      {400, 0, 0, true},                                                   // always
      {1000, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SurvivorWorld w(c.difficulty, 400, 50);
    w.ctx.random.SetRandomSeed(4242);
    PlaceSurvivors(w.ctx);
    EXPECT_GE(w.ctx.game.ilepilotow, c.minFriendly);
    EXPECT_LE(w.ctx.game.ilepilotow, c.maxFriendly);
    int32_t friendly = 0;
    for (const auto& s : w.ctx.survivors) friendly += s->zly ? 0 : 1;
    // With 450 survivors this is 1350 draws, or 1750 when the chance is drawn. The extra draw is
    // made even at 400 and above, where the outcome is certain, so the sequence does not depend on
    // the result.
    EXPECT_EQ(friendly, w.ctx.game.ilepilotow);
    // Three draws each (heading and position), one more for every survivor of a friendly field.
    EXPECT_EQ(w.ctx.random.randomSeed, StateAfter(4242, 3 * 450 + (c.extraDraw ? 400 : 0)));
  }
}

TEST(PlaceSurvivorsTest, ASurvivorWithoutAFieldIsLeftAlone) {
  SurvivorWorld w(0, 1, 0);
  // The world has two fields, so index 7 is past the end and -1 is before the start. Both
  // survivors must keep their positions, use no draws and stay out of the count, which leaves the
  // one regular survivor with its three draws.
  TSurvivor& stray = AddSurvivor(w.ctx, true, 7, 0, 1, 2, 3, 1);
  TSurvivor& walker = AddSurvivor(w.ctx, false, -1, 0, 4, 5, 6, 1);
  w.ctx.random.SetRandomSeed(9);
  PlaceSurvivors(w.ctx);
  EXPECT_EQ(stray.x, 1);
  EXPECT_EQ(walker.z, 6);
  EXPECT_EQ(w.ctx.game.ilepilotow, 1);
  EXPECT_EQ(w.ctx.random.randomSeed, StateAfter(9, 3));
}

// ---- Shading ----

TEST(ShadeTerrainTest, SlopesShadeTheColoursAndGiveTheNormals) {
  struct Case {
    // Slopes are height differences per grid step, not per unit of distance: the spacing of 30
    // enters neither the expected shade nor the normal. The colour changes by slopeX / 400, so a
    // slope of 2 gives 0.5 + 0.005 and -40 gives 0.5 - 0.1.
    double slopeX, slopeZ;
    double colour, shaded;  // colour before and after
  };
  const Case cases[] = {
      {2, 3, 0.5, 0.505},  {-40, 1, 0.5, 0.4}, {8, 0, 0.999, 1},  // clamped at 1
      {-400, 0, 0.3, 0},                                          // clamped at 0
      {0, 50, 0.25, 0.25},                                        // only the slope along x shades
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slopeX << "," << c.slopeZ);
    TGameContext ctx;
    BuildWorld(ctx, 6, 5, 30, [&](int32_t i, int32_t j) { return c.slopeX * i + c.slopeZ * j; });
    for (TZiemiaPunkt& pt : ctx.ground.pk.Points()) pt.kr = pt.kg = pt.kb = c.colour;
    const uint32_t seed = ctx.random.randomSeed;
    ShadeTerrain(ctx);
    EXPECT_EQ(ctx.random.randomSeed, seed);

    // The normal before scaling is (-slopeX, 1, -slopeZ), and this is its length.
    const double len = std::sqrt(c.slopeX * c.slopeX + 1 + c.slopeZ * c.slopeZ);
    for (int32_t x = 0; x < 6; ++x) {
      for (int32_t z = 0; z < 5; ++z) {
        const TZiemiaPunkt& pt = ctx.ground.pk[x][z];
        if (x == 5 || z == 4) {
          // The last column and row are left as they were.
          EXPECT_EQ(pt.kr, c.colour);
          EXPECT_EQ(pt.norm.y, 0);
          continue;
        }
        EXPECT_NEAR(pt.kr, c.shaded, 1e-12);
        EXPECT_EQ(pt.kg, pt.kr);
        EXPECT_EQ(pt.kb, pt.kr);
        EXPECT_NEAR(pt.norm.x, -c.slopeX / len, 1e-6);
        EXPECT_NEAR(pt.norm.y, 1 / len, 1e-6);
        EXPECT_NEAR(pt.norm.z, -c.slopeZ / len, 1e-6);
        EXPECT_EQ(pt.norm.w, 0);
      }
    }
  }
}

// ---- Scenery ----

void ExpectSceneryDrawn(const TZiemiaPunkt& pt) {
  // The ranges that hold for the drawn looks of an object in generated and loaded worlds alike.
  // Models are numbered up to 5, as in PickSceneryKinds.
  EXPECT_LE(pt.scen_rodz, 5);
  for (float c : {pt.sckr, pt.sckg, pt.sckb}) {
    EXPECT_GE(c, 0.1f);
    EXPECT_LE(c, 0.7f);
  }
  EXPECT_GE(pt.scen_obry, 0);
  EXPECT_LT(pt.scen_obry, 360);
  EXPECT_GE(pt.scen_obrx, -25);
  EXPECT_LT(pt.scen_obrx, 25);
  EXPECT_GE(pt.scen_obrz, -25);
  EXPECT_LT(pt.scen_obrz, 25);
  EXPECT_GE(pt.scen_rozm, 0.5f);
  EXPECT_LT(pt.scen_rozm, 5.5f);
}

// Texture layers: 0 at scenery and left of and below it; 0.35 on fields and borders; p / 500
// elsewhere.
void ExpectTextureLayers(const TGround& g) {
  for (int32_t x = 0; x < g.wx; ++x) {
    for (int32_t z = 0; z < g.wz; ++z) {
      const TZiemiaPunkt& pt = g.pk[x][z];
      // The order of the cases matters: nearby scenery wins over a field or border, and both win
      // over height. The neighbour tests stop at the last column and row instead of wrapping.
      // Plain ground at height 100 gets 100 / 500 = 0.2.
      const bool besideScenery =
          pt.scen || (x + 1 < g.wx && g.pk[x + 1][z].scen) || (z + 1 < g.wz && g.pk[x][z + 1].scen);
      if (besideScenery) {
        EXPECT_EQ(pt.tex, 0) << x << "," << z;
      } else if (KeptClear(g, x, z)) {
        EXPECT_EQ(pt.tex, 0.35) << x << "," << z;
      } else {
        EXPECT_EQ(pt.tex, pt.p / 500) << x << "," << z;
      }
    }
  }
}

TEST(PlaceSceneryTest, GeneratedSceneryKeepsOffFieldsBordersAndSteepGround) {
  // Spikes on every third point of every third row: each point beside a spike has one steep
  // neighbour, each in another direction, and the spike itself four.
  struct Case {
    double spike;
    bool besideSpikes;  // objects may stand next to a spike
  };
  // The limit is a height difference of 8 to a neighbour, inclusive and in either direction: 8 and
  // -8 still allow objects, 8.5 and -9 do not.
  const Case cases[] = {{0, true}, {8, true}, {-8, true}, {8.5, false}, {-9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spike);
    TGameContext ctx;
    // Both sizes are multiples of 3, so the spike pattern also continues unbroken across the
    // seams.
    BuildWorld(ctx, 45, 39, 20,
               [&](int32_t i, int32_t j) { return i % 3 == 0 && j % 3 == 0 ? 100 + c.spike : 100; });
    AddField(ctx, 10, 10, 2, 3, true);
    for (TZiemiaPunkt& pt : ctx.ground.pk.Points()) pt.kr = pt.kg = pt.kb = 0.4;
    ctx.random.SetRandomSeed(31);
    PlaceScenery(ctx, true);

    const TGround& g = ctx.ground;
    int32_t count = 0, beside = 0;
    for (int32_t x = 0; x < g.wx; ++x) {
      for (int32_t z = 0; z < g.wz; ++z) {
        const TZiemiaPunkt& pt = g.pk[x][z];
        if (!pt.scen) continue;
        ++count;
        EXPECT_FALSE(KeptClear(g, x, z)) << x << "," << z;
        // A spike and its four neighbours each have a neighbour that differs by the spike height.
        const bool nearSpike = x % 3 == 0 || z % 3 == 0;
        if (nearSpike) ++beside;
        ExpectSceneryDrawn(pt);
      }
    }
    // About one interior point in eight.
    EXPECT_GT(count, 40);
    // The grid has 45 * 39 = 1755 points, so one in eight is about 220. With steep spikes only 4
    // in 9 remain, about 100, and the wide bounds cover both situations.
    EXPECT_LT(count, 400);
    if (c.besideSpikes) {
      EXPECT_GT(beside, 0);
    } else {
      EXPECT_EQ(beside, 0);
    }
    ExpectTextureLayers(g);
  }
}

TEST(PlaceSceneryTest, LoadedWorldKeepsItsSceneryPointsAndDrawsTheirLooksAnew) {
  TGameContext ctx;
  // Neighbouring columns differ by 50, far over the limit of 8 for generated scenery, yet marked
  // points must survive: a loaded world is not tested for steepness.
  BuildWorld(ctx, 20, 20, 20, [](int32_t i, int32_t) { return 50.0 * i; });  // far too steep to matter
  AddField(ctx, 10, 10, 1, 1, true);
  struct Mark {
    int32_t x, z;
    bool kept;
  };
  // The rejected marks lie on the field, on the first column and row, and near the far edges.
  // Column 17 is kept while column 18 of 20 is not, so the border at the high end of x is two
  // columns wide.
  const Mark marks[] = {{5, 5, true},  {1, 1, true},  {17, 3, true},  {10, 10, false},
                        {0, 7, false}, {7, 0, false}, {18, 4, false}, {4, 19, false}};
  for (const Mark& m : marks) ctx.ground.pk[m.x][m.z].scen = true;

  std::vector<float> sizes;
  for (uint32_t seed : {1u, 2u}) {
    // Marks cleared by the first pass stay cleared, so the second pass starts from the result of
    // the first and must again find exactly three objects.
    for (const Mark& m : marks) ctx.ground.pk[m.x][m.z].scen = m.kept || ctx.ground.pk[m.x][m.z].scen;
    ctx.random.SetRandomSeed(seed);
    PlaceScenery(ctx, false);
    int32_t count = 0;
    for (const TZiemiaPunkt& pt : ctx.ground.pk.Points()) count += pt.scen ? 1 : 0;
    EXPECT_EQ(count, 3);
    for (const Mark& m : marks) {
      EXPECT_EQ(ctx.ground.pk[m.x][m.z].scen, m.kept) << m.x << "," << m.z;
      if (m.kept) ExpectSceneryDrawn(ctx.ground.pk[m.x][m.z]);
    }
    sizes.push_back(ctx.ground.pk[5][5].scen_rozm);
    ExpectTextureLayers(ctx.ground);
  }
  // The same object gets another size under another seed, which shows that looks are drawn on each
  // load and not carried over from the previous pass.
  EXPECT_NE(sizes[0], sizes[1]);
}

TEST(PaintSceneryRegionsTest, LaterRegionsOverwriteEarlierOnes) {
  // On a 10 x 10 world every region (radius at least 20) covers the whole torus, so the last one
  // decides every object: at most two models remain.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    TGameContext ctx;
    BuildWorld(ctx, 10, 10, 20, [](int32_t, int32_t) { return 0.0; });
    for (int32_t x = 0; x < 10; ++x) {
      for (int32_t z = 0; z < 10; ++z) {
        TZiemiaPunkt& pt = ctx.ground.pk[x][z];
        pt.scen = (x + z) % 3 == 0;
        // A value outside the valid models 0 to 5, so an object that no region reached would fail
        // the check below, and a point without an object shows whether it was written to.
        pt.scen_rodz = 99;
      }
    }
    ctx.random.SetRandomSeed(seed);
    PaintSceneryRegions(ctx);
    std::set<int32_t> models;
    for (const TZiemiaPunkt& pt : ctx.ground.pk.Points()) {
      if (!pt.scen) {
        EXPECT_EQ(pt.scen_rodz, 99) << "points without an object keep their model";
        continue;
      }
      EXPECT_LE(pt.scen_rodz, 5);
      models.insert(pt.scen_rodz);
    }
    EXPECT_GE(models.size(), 1u);
    EXPECT_LE(models.size(), 2u) << seed;
  }
}

TEST(PickSceneryKindsTest, OneOrTwoDifferentModels) {
  TGameContext ctx;
  ctx.random.SetRandomSeed(2024);
  std::set<size_t> sizes;
  std::set<int32_t> firsts;
  for (int32_t k = 0; k < 300; ++k) {
    const std::vector<int32_t> kinds = PickSceneryKinds(ctx);
    ASSERT_GE(kinds.size(), 1u);
    ASSERT_LE(kinds.size(), 2u);
    sizes.insert(kinds.size());
    firsts.insert(kinds[0]);
    for (int32_t m : kinds) {
      EXPECT_GE(m, 0);
      EXPECT_LE(m, 5);
    }
    if (kinds.size() == 2) {
      EXPECT_NE(kinds[0], kinds[1]);
    }
  }
  // Over 300 picks both list lengths must occur, and each of the six models must come first at
  // least once.
  EXPECT_EQ(sizes.size(), 2u);
  EXPECT_EQ(firsts.size(), 6u);
}

// ---- Bushes ----

TEST(PlantBushesTest, WithoutGrassNoBushListIsTouched) {
  TGameContext ctx;
  BuildWorld(ctx, 12, 12, 20, Plane);
  AddField(ctx, 5, 5, 1, 1, true);
  TKrzak marker;
  // Drawn sizes lie from 3 up to 9, so 42 cannot be mistaken for a newly planted bush.
  marker.rozm = 42;
  for (TZiemiaPunkt& pt : ctx.ground.pk.Points()) pt.krzaki = {marker};
  ctx.random.SetRandomSeed(3);
  PlantBushes(ctx, false);
  EXPECT_EQ(ctx.random.randomSeed, 3u);
  for (const TZiemiaPunkt& pt : ctx.ground.pk.Points()) {
    ASSERT_EQ(pt.krzaki.size(), 1u);
    EXPECT_EQ(pt.krzaki[0].rozm, 42);
  }
}

TEST(PlantBushesTest, BushesGrowInTheirCellsOffFieldsAndBorders) {
  TGameContext ctx;
  BuildWorld(ctx, 16, 14, 20, Plane);
  AddField(ctx, 6, 6, 2, 1, true);
  TKrzak marker;
  marker.rozm = 42;
  for (TZiemiaPunkt& pt : ctx.ground.pk.Points()) {
    pt.kr = 0.5;
    pt.kg = 0.2;
    pt.kb = 0.05;
    // Each list starts with an old bush. Planting must replace the lists, not append to them, and
    // must empty those on fields and borders as well.
    pt.krzaki = {marker};
  }
  ctx.random.SetRandomSeed(11);
  PlantBushes(ctx, true);

  const TGround& g = ctx.ground;
  std::set<size_t> counts;
  for (int32_t x = 0; x < g.wx; ++x) {
    for (int32_t z = 0; z < g.wz; ++z) {
      const TZiemiaPunkt& pt = g.pk[x][z];
      if (KeptClear(g, x, z)) {
        EXPECT_TRUE(pt.krzaki.empty()) << x << "," << z;
        continue;
      }
      EXPECT_LE(pt.krzaki.size(), 8u);
      counts.insert(pt.krzaki.size());
      for (const TKrzak& k : pt.krzaki) {
        EXPECT_TRUE(k.jest);
        EXPECT_NE(k.rozm, 42);
        EXPECT_LE(k.rodzaj, 3);
        // Inside the cell whose lower corner is the point, on the ground.
        const double u = (k.x - g.px) / g.wlk;
        const double v = (k.z - g.pz) / g.wlk;
        EXPECT_GE(u, x);
        EXPECT_LT(u, x + 1);
        EXPECT_GE(v, z);
        EXPECT_LT(v, z + 1);
        // Height is checked at the bush's own position, not at the grid point. The formula holds
        // only where all four corners of the cell lie on the plane, which excludes a cell wrapping
        // from the last column to the first.
        EXPECT_NEAR(k.y, 3 * u + 2 * v, 1e-9);
        // Darker than the ground by 0.1 .. 0.3, never below 0.1.
        EXPECT_GT(k.kr, 0.2f - 1e-6f);
        EXPECT_LE(k.kr, 0.4f + 1e-6f);
        // Ground green is 0.2, and taking off at least 0.1 leaves 0.1 or less, so the floor
        // applies to every bush. Blue starts at 0.05 and is raised to the floor, ending brighter
        // than the ground.
        EXPECT_EQ(k.kg, 0.1f);
        EXPECT_EQ(k.kb, 0.1f);
        EXPECT_GE(k.obry, 0);
        EXPECT_LT(k.obry, 360);
        EXPECT_GE(k.obrx, -15);
        EXPECT_LT(k.obrx, 15);
        EXPECT_GE(k.obrz, -15);
        EXPECT_LT(k.obrz, 15);
        EXPECT_GE(k.rozm, 3);
        EXPECT_LT(k.rozm, 9);
      }
    }
  }
  EXPECT_GE(counts.size(), 6u) << "bush counts vary from 0 to 8";
  EXPECT_TRUE(counts.count(0) == 1);
}

// ---- Seams ----

TEST(CloseTextureSeamsTest, LastColumnAndRowRepeatTheFirst) {
  TGameContext ctx;
  BuildWorld(ctx, 5, 4, 20, Plane);
  for (int32_t x = 0; x < 5; ++x) {
    // Each point gets its own number, so the value found after the call tells which point it was
    // copied from. The corner (4, 3) must end up with 0, the value of (0, 0), and (2, 3) with 20.
    for (int32_t z = 0; z < 4; ++z) ctx.ground.pk[x][z].tex = 10.0 * x + z;
  }
  CloseTextureSeams(ctx);
  for (int32_t x = 0; x < 5; ++x) {
    for (int32_t z = 0; z < 4; ++z) {
      const int32_t fromX = x == 4 ? 0 : x;
      const int32_t fromZ = z == 3 ? 0 : z;
      EXPECT_EQ(ctx.ground.pk[x][z].tex, 10.0 * fromX + fromZ) << x << "," << z;
    }
  }
}

// ---- The whole finishing of a generated standard mission ----

// Mission 4 of the standard game built and finished with the seeds of the mission set-up.
void BuildAndFinishMissionFour(TGameContext& ctx) {
  // The order of steps matters. Turrets come first because their platforms change heights that
  // later steps read, and seams are closed last because placing scenery writes the texture layers.
  // Seeding again with 43000 keeps scenery and bushes independent of how many draws turrets and
  // survivors used.
  ctx.game.jakiemisje = standardGame;
  ctx.game.planeta = 3;
  ctx.random.SetRandomSeed(3 + 9000);
  GenerateWorld(ctx);
  ctx.random.SetRandomSeed(3 + 12357);
  ctx.windDirection = ctx.random.RandomInt(360);
  SetupTurrets(ctx, true);
  PlaceSurvivors(ctx);
  ctx.random.SetRandomSeed(43000);
  ShadeTerrain(ctx);
  PlaceScenery(ctx, true);
  PlantBushes(ctx, true);
  CloseTextureSeams(ctx);
}

TEST(FinishingTest, StandardMissionFourIsFinishedTheSameEveryTime) {
  TGameContext first;
  BuildAndFinishMissionFour(first);
  TGameContext second;
  BuildAndFinishMissionFour(second);
  // The second build runs in the same process after the first, so a difference would point to
  // state kept outside the context or to a value that was never set.
  EXPECT_EQ(WorldFingerprint(first), WorldFingerprint(second));

  const TGround& g = first.ground;
  // Turrets stand 2 above their platforms.
  ASSERT_FALSE(first.turrets.empty());
  for (const TTurretGun& t : first.turrets) {
    // Recovers the far corner of the turret's cell: for a turret in the middle of a cell, adding
    // half a step lands exactly on that grid point. No wrap is applied, so the turrets' cells must
    // lie inside the grid.
    const auto ix = static_cast<int32_t>(std::lround((g.wlk / 2.0 + t.x - g.px) / g.wlk));
    const auto iz = static_cast<int32_t>(std::lround((g.wlk / 2.0 + t.z - g.pz) / g.wlk));
    EXPECT_EQ(t.y, g.pk[ix][iz].p + 2);
    EXPECT_EQ(g.pk[ix - 1][iz - 1].p, g.pk[ix][iz].p);
  }
  // Survivors on their fields, friendly ones counted.
  int32_t friendly = 0;
  for (const auto& s : first.survivors) {
    const TLandfield& f = first.landfields[static_cast<size_t>(s->nalotnisku)];
    EXPECT_GE(s->x, (f.x - f.rx) * g.wlk + g.px);
    EXPECT_LE(s->x, (f.x + f.rx) * g.wlk + g.px);
    EXPECT_EQ(s->zly, !f.dobre) << "difficulty 9 turns nobody";
    friendly += s->zly ? 0 : 1;
  }
  // The stored count must agree with the survivors' own flags, counted independently in the loop
  // above.
  EXPECT_EQ(first.game.ilepilotow, friendly);
  EXPECT_GT(friendly, 0) << "the first field is friendly";
  // Scenery and bushes only where they may stand; the seams repeat the first row and column.
  int32_t scenery = 0;
  for (int32_t x = 0; x < g.wx; ++x) {
    for (int32_t z = 0; z < g.wz; ++z) {
      const TZiemiaPunkt& pt = g.pk[x][z];
      if (KeptClear(g, x, z)) {
        EXPECT_FALSE(pt.scen);
        EXPECT_TRUE(pt.krzaki.empty());
      }
      if (pt.scen) {
        ++scenery;
        // The same limit of 8 as in the spike test, sampled here toward two of the four
        // neighbours, one along each axis.
        EXPECT_LE(std::fabs(pt.p - g.pk[x + 1][z].p), 8);
        EXPECT_LE(std::fabs(pt.p - g.pk[x][z - 1].p), 8);
      }
    }
    EXPECT_EQ(g.pk[x][g.wz - 1].tex, g.pk[x][0].tex);
  }
  EXPECT_GT(scenery, 0);
}

}  // namespace
}  // namespace pelicarto
