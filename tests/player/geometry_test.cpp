/*
 * Checks the geometry that flight and combat rest on, from headings and normals through terrain
 * height and bouncing to the spawning of sparks, lights, debris, projectiles and fighters. Small
 * hand-built grids make the expected heights and bounces computable by hand. The spawner tests run
 * a second random generator from the same seed and repeat the expected draws in the same order, so
 * the number and order of draws are part of what is checked. The emitter tests build on that
 * fixture and add a lander transform that carries model offsets and directions into the world.
 */
#include "game/player/emitters.h"
#include "game/world/ground.h"
#include "game/world/vectors.h"
#include "shared/math/numbers.h"
#include "shared/math/vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "game/enemies/debris.h"
#include "game/enemies/fighters.h"
#include "game/enemies/rockets.h"
#include "game/player/lander.h"
#include "game/world/context.h"
#include "support/world_builder.h"

namespace pelicarto {
namespace {

using test::BuildFlatWorld;
using test::BuildWorld;

// ---------------------------------------------------------------------------------------------
// Headings, lengths, text

struct HeadingCase {
  double dx, dz, heading;
};

// Headings run clockwise from -z: -z is 0, +x is 90, +z is 180 and -x is 270. The zero vector
// gives 0. In the last case the ratio 2 / (2 * sqrt 3) is the tangent of 30 degrees.
TEST(HeadingOfTest, QuadrantsAndAxes) {
  const HeadingCase cases[] = {
      {0, 0, 0},     {0, 5, 180},    {0, -5, 0},      {3, 0, 90},       {-3, 0, 270},
      {1, 1, 135},   {1, -1, 45},    {-1, 1, 225},    {-1, -1, 315},    {2, -2 * std::sqrt(3.0), 30},
  };
  for (const HeadingCase& c : cases) {
    EXPECT_NEAR(HeadingOf(c.dx, c.dz), c.heading, 1e-9) << "dx=" << c.dx << " dz=" << c.dz;
  }
}

// Turning the heading back into a vector of the same length must give the input, which catches a
// swapped axis or sign in any quadrant.
TEST(HeadingOfTest, HeadingPointsAlongTheVector) {
  // A heading h points along (sin h, -cos h).
  for (double dx = -3; dx <= 3; dx += 0.75) {
    for (double dz = -3; dz <= 3; dz += 0.75) {
      if (dx == 0 && dz == 0) continue;
      const double h = HeadingOf(dx, dz) * std::numbers::pi / 180;
      const double len = std::hypot(dx, dz);
      EXPECT_NEAR(std::sin(h) * len, dx, 1e-9) << dx << "," << dz;
      EXPECT_NEAR(-std::cos(h) * len, dz, 1e-9) << dx << "," << dz;
    }
  }
}

// The exact heading is about 6e-19 degrees short of 360, far finer than a double can hold near
// 360, so a plain subtraction would give 360 itself.
TEST(HeadingOfTest, StaysBelow360ForAlmostVerticalVectors) {
  // The arctangent of a huge ratio rounds to 90 degrees; the heading must still wrap to 0.
  const double h = HeadingOf(-1e-20, -1);
  EXPECT_GE(h, 0);
  EXPECT_LT(h, 360);
  EXPECT_NEAR(h, 0, 1e-9);
}

TEST(VectorHelpersTest, SafeSqrtAndNormalize) {
  EXPECT_EQ(SafeSqrt(0), 0);
  EXPECT_DOUBLE_EQ(SafeSqrt(6.25), 2.5);

  // The vector is changed in place: (3, 0, -4) has length 5 and becomes (0.6, 0, -0.8).
  float x = 3, y = 0, z = -4;
  NormalizeVector(x, y, z);
  EXPECT_FLOAT_EQ(x, 0.6f);
  EXPECT_FLOAT_EQ(y, 0.0f);
  EXPECT_FLOAT_EQ(z, -0.8f);

  // A zero vector must stay zero instead of being divided by its length into NaN.
  float zx = 0, zy = 0, zz = 0;
  NormalizeVector(zx, zy, zz);
  EXPECT_EQ(zx, 0);
  EXPECT_EQ(zy, 0);
  EXPECT_EQ(zz, 0);
}

TEST(VectorHelpersTest, PlaneNormalIsTheUnitCrossProduct) {
  // (0, 0, 2) x (3, 0, 0) = (0, 6, 0), which scales to straight up. The argument order matters, as
  // swapping the two would point the normal down.
  const TWektor up = PlaneNormal(TVector{0, 0, 2}, TVector{3, 0, 0});
  EXPECT_FLOAT_EQ(up.x, 0);
  EXPECT_FLOAT_EQ(up.y, 1);
  EXPECT_FLOAT_EQ(up.z, 0);
  EXPECT_EQ(up.w, 0);

  // (0, 10, 10) x (10, 0, 0) = (0, 100, -100).
  const TWektor slope = PlaneNormal(TVector{0, 10, 10}, TVector{10, 0, 0});
  EXPECT_FLOAT_EQ(slope.x, 0);
  EXPECT_FLOAT_EQ(slope.y, static_cast<float>(1 / std::sqrt(2.0)));
  EXPECT_FLOAT_EQ(slope.z, static_cast<float>(-1 / std::sqrt(2.0)));

  // Parallel edges span no plane; their cross product is zero and comes back as zeros, not NaN.
  const TWektor parallel = PlaneNormal(TVector{1, 2, 3}, TVector{2, 4, 6});
  EXPECT_EQ(parallel.x, 0);
  EXPECT_EQ(parallel.y, 0);
  EXPECT_EQ(parallel.z, 0);
}

TEST(PadNumberTest, PadsWithLeadingZeros) {
  struct Case {
    uint8_t width;
    int64_t value;
    const char* text;
  };
  // The width is a minimum, so 123 at width 2 keeps all its digits, and width 0 still prints "0".
  // The last value does not fit in 32 bits.
  const Case cases[] = {
      {2, 5, "05"}, {2, 123, "123"}, {0, 7, "7"},   {0, 0, "0"},
      {3, 0, "000"}, {5, 42, "00042"}, {2, 10, "10"}, {1, 9000000000LL, "9000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadNumber(c.width, c.value), c.text) << int{c.width} << " " << c.value;
  }
}

// ---------------------------------------------------------------------------------------------
// Cells, the deck, the ground

TEST(CellOfTest, TruncatesTowardsZeroAndMayLeaveTheGrid) {
  TGameContext ctx;
  BuildFlatWorld(ctx, 4, 3, 10, 0);  // px = -20, pz = -15
  struct Case {
    double x, z;
    int32_t i, j;
  };
  // At x = -20.1 the quotient is -0.01, which truncates to 0; at -30.1 it is -1.01, giving -1.
  // Since 25 gives column 4 of a grid whose last column is 3, a caller has to wrap the result
  // before indexing.
  const Case cases[] = {
      {-20, -15, 0, 0}, {-10.5, 0, 0, 1}, {-20.1, -15.1, 0, 0},  // less than a cell before: 0
      {-30.1, -25.1, -1, -1}, {25, 20, 4, 3}, {19.99, 14.99, 3, 2},
  };
  for (const Case& c : cases) {
    const TCell cell = CellOf(ctx, c.x, c.z);
    EXPECT_EQ(cell.i, c.i) << c.x;
    EXPECT_EQ(cell.j, c.j) << c.z;
  }
}

// Along x the deck runs from 530 behind the mothership's point to 410 ahead of it, and the half
// width at x is (x + 530) / 2.52. The edges count as inside. Vertically there is only a lower
// limit, 60 below the deck.
TEST(InsideMothershipTest, TheDeckIsAWedge) {
  struct Case {
    double x, y, z;
    bool inside;
  };
  const double front = 940 / 2.52;  // 373.0158...: half the width at the front end
  const Case cases[] = {
      {-530, 100, 0, true},          // the back end is a single line
      {-530, 100, 0.001, false},
      {-530.001, 100, 0, false},
      {410, 100, front, true},
      {410, 100, -front, true},
      {410, 100, 373.015, true},
      {410, 100, 373.02, false},
      {410, 100, -373.02, false},
      {410.001, 100, 0, false},
      {-60, 100, 186.5, true},       // half way: (470) / 2.52 = 186.5...
      {-60, 100, 186.6, false},
      {0, 40, 0, true},              // exactly 60 below the deck
      {0, 39.9, 0, false},           // 60.1 below
      {0, 5000, 0, true},            // no ceiling
  };
  TGameContext ctx;
  ctx.mothership = {0, 100, 0};
  for (const Case& c : cases) {
    EXPECT_EQ(InsideMothership(ctx, c.x, c.y, c.z), c.inside) << c.x << " " << c.y << " " << c.z;
  }
  // The wedge moves with the mothership (the exact front corners would not survive the shift
  // in floating point, so they are left out).
  ctx.mothership = {1000, -50, -200};
  for (const Case& c : cases) {
    if (std::fabs(c.z) == front) continue;
    EXPECT_EQ(InsideMothership(ctx, c.x + 1000, c.y - 150, c.z - 200), c.inside) << c.x << " " << c.z;
  }
}

// Heights of a 4 x 3 grid spaced 10 apart: px = -20, pz = -15.
double SmallGridHeight(int32_t i, int32_t j) {
  // The first index is the column along x, the second the row along z. The heights are uneven on
  // purpose, so that swapped indices or a wrong neighbour change the result.
  static const double h[4][3] = {{0, 1, 2}, {10, 14, 20}, {20, 22, 30}, {5, 7, 9}};
  return h[i][j];
}

TEST(GroundHeightAtTest, InterpolatesAndWraps) {
  TGameContext ctx;
  BuildWorld(ctx, 4, 3, 10, SmallGridHeight);
  struct Case {
    const char* what;
    double x, z, height;
  };
  const Case cases[] = {
      // u = 1.25, v = 0.5: A = 10 + 0.5*4 = 12, B = 20 + 0.5*2 = 21, 12 + 0.25*9.
      {"interior", -7.5, -10, 14.25},
      {"grid point", 0, -5, 22},
      // u = 4 wraps to column 0: the same as x = px.
      {"east edge", 20, -10, 0.5},
      {"west edge", -20, -10, 0.5},
      // u = -0.25 keeps column 0 and extrapolates: 0.5 + (-0.25)*(12 - 0.5).
      {"just before the origin", -22.5, -10, -2.375},
      // u = -1.5 lies between columns 2 and 3, like u = 2.5.
      {"a cell and a half before", -35, -10, 13.5},
      {"a cell and a half before, one world on", 5, -10, 13.5},
      // u = -10.75 is u = 1.25 three worlds back.
      {"three worlds back", -127.5, -10, 14.25},
      // v = 2.5: rows 2 and 0: 20 + 0.5*(10 - 20).
      {"across the z seam", -10, 10, 15},
      // u = 3.5: columns 3 and 0: 5 + 0.5*(0 - 5).
      {"across the x seam", 15, -15, 2.5},
      // v = -0.25 keeps row 0: 10 + (-0.25)*(14 - 10).
      {"just before the z origin", -10, -17.5, 9},
      {"one world on in z", -10, 20, 12},
  };
  for (const Case& c : cases) {
    // The expected heights come from blending along z within two neighbouring columns, then along
    // x between the results. Wrapping applies to the column and row numbers, while the fractions
    // come from the truncated cell, so just before the origin they are negative.
    EXPECT_NEAR(GroundHeightAt(ctx, c.x, c.z, 0), c.height, 1e-12) << c.what;
  }
}

TEST(GroundHeightAtTest, OnTheDeckItIsTheDeckHeight) {
  TGameContext ctx;
  BuildWorld(ctx, 4, 3, 10, SmallGridHeight);
  ctx.mothership = {0, 50, 0};
  // The arguments here are x, z and then y, unlike InsideMothership, which takes x, y, z. The y
  // given only decides whether the deck or the terrain answers.
  EXPECT_EQ(GroundHeightAt(ctx, 0, 0, 50), 50);
  EXPECT_EQ(GroundHeightAt(ctx, 0, 0, -10), 50);  // 60 below the deck still counts
  // Below that, or beside the wedge, it is the terrain: u = 2, v = 1.5: 22 + 0.5*(30 - 22).
  EXPECT_NEAR(GroundHeightAt(ctx, 0, 0, -10.1), 26, 1e-12);
  // Beside the narrow back end (half width 10/2.52 there): u = -50 is column 2, v = 2 is row 2.
  EXPECT_NEAR(GroundHeightAt(ctx, -520, 5, 50), 30, 1e-12);
}

TEST(GroundHeightAtTest, AWorldWithoutAGridIsFlat) {
  TGameContext ctx;
  // The deck is put far overhead so that a point at height 0 is well over 60 below it and the
  // missing grid is what answers.
  ctx.mothership = {0, 100000, 0};
  EXPECT_EQ(GroundHeightAt(ctx, 12, -7, 0), 0);
  const TPoint3 r = BounceOffTerrain(ctx, {12, 0, -7}, {1, -2, 3});
  EXPECT_FLOAT_EQ(static_cast<float>(r.y), 2);
}

// ---------------------------------------------------------------------------------------------
// Bouncing

void ExpectVector(const TPoint3& got, double x, double y, double z, const char* what) {
  // The bounce is computed in single precision, so the components are compared with a tolerance
  // rather than exactly.
  EXPECT_NEAR(got.x, x, 1e-6) << what;
  EXPECT_NEAR(got.y, y, 1e-6) << what;
  EXPECT_NEAR(got.z, z, 1e-6) << what;
}

TEST(BounceOffTerrainTest, FlatGroundReversesTheFall) {
  TGameContext ctx;
  BuildFlatWorld(ctx, 4, 4, 10, 7);
  // Level ground has the normal (0, 1, 0), so only the vertical part changes sign. The expected
  // values pass through float because 0.3 as a float is not the double 0.3, and the comparison is
  // exact.
  const TPoint3 r = BounceOffTerrain(ctx, {-5, 7, -5}, {0.3, -0.5, 0.2});
  // Computed in single precision.
  EXPECT_EQ(r.x, static_cast<double>(0.3f));
  EXPECT_EQ(r.y, static_cast<double>(0.5f));
  EXPECT_EQ(r.z, static_cast<double>(0.2f));
}

TEST(BounceOffTerrainTest, SlopesTurnTheVelocity) {
  TGameContext ctx;
  // Rising along x by one unit per unit: n = (0, 0, 10) x (10, 10, 0) normalised = (-1, 1, 0)/sqrt2.
  BuildWorld(ctx, 4, 4, 10, [](int32_t i, int32_t) { return 10.0 * i; });
  // With px = pz = -20, x = z = -5 lies 1.5 cells in, on both axes, which truncates to cell (1,
  // 1).
  const TPoint3 at{-5, 15, -5};  // cell (1, 1)
  // v.n = -3/sqrt2: r = v + 3(-1, 1, 0).
  ExpectVector(BounceOffTerrain(ctx, at, {2, -1, 0.5}), -1, 2, 0.5, "into the slope");
  // v.n = 1/sqrt2: r = v - (-1, 1, 0) = (-1, -2, 0), then the vertical part is made positive.
  ExpectVector(BounceOffTerrain(ctx, at, {-2, -1, 0}), -1, 2, 0, "away from the slope");

  // On the deck the ground is level whatever the terrain below.
  ctx.mothership = {0, 50, 0};
  // A level normal keeps 2 and 0.5 and only turns -1 into 1; the slope underneath would have given
  // (-1, 2, 0.5).
  ExpectVector(BounceOffTerrain(ctx, {0, 50, 0}, {2, -1, 0.5}), 2, 1, 0.5, "deck");
}

// The last row has no stored neighbour, so its slope must use row 0's height at a position one
// cell further on. In the seam case the reflected y of -0.8 is then made positive, hence the
// expected 0.8.
TEST(BounceOffTerrainTest, TheLastRowBouncesOffItsOwnSlope) {
  TGameContext ctx;
  // Rising along z by 10 per cell, then falling 30 across the seam back to row 0.
  BuildWorld(ctx, 4, 4, 10, [](int32_t, int32_t j) { return 10.0 * j; });
  // Interior cell (1, 1): n = (0, 10, 10) x (10, 0, 0) = (0, 100, -100): r = (0, 0, -1).
  ExpectVector(BounceOffTerrain(ctx, {-5, 15, -5}, {0, -1, 0}), 0, 0, -1, "rising");
  // Cell (1, 3): the next row is row 0, one cell further on: n = (0, -30, 10) x (10, 0, 0)
  // = (0, 100, 300): v.n = -1/sqrt10, r = (0, -1, 0) + 0.2(0, 1, 3) = (0, -0.8, 0.6).
  ExpectVector(BounceOffTerrain(ctx, {-5, 35, 15}, {0, -1, 0}), 0, 0.8, 0.6, "falling across the seam");
}

// ---------------------------------------------------------------------------------------------
// Spawners

class SpawnerTest : public ::testing::Test {
 protected:
  // Both generators get the same seed. A test then has to draw from replay in the spawner's order,
  // because a draw that is added, dropped or moved shifts the ones after it.
  void SetUp() override {
    ctx.CreateTables();
    ctx.random.SetRandomSeed(20240611);
    replay.SetRandomSeed(20240611);
  }
  TGameContext ctx;
  TRandom replay;  // draws what the spawner should draw
};

TEST_F(SpawnerTest, SparkTakesTheFirstFreeSlotAndDrawsItsLook) {
  // With slots 0 and 2 taken, the first free one is 1, and slot 3 must stay untouched.
  ctx.sparks[0].jest = true;
  ctx.sparks[2].jest = true;
  AddSpark(ctx, 1, 2, 3, 0.1, 0.2, 0.3);
  const TSpark& s = ctx.sparks[1];
  ASSERT_TRUE(s.jest);
  EXPECT_EQ(s.x, 1);
  EXPECT_EQ(s.y, 2);
  EXPECT_EQ(s.z, 3);
  EXPECT_EQ(s.dx, 0.1);
  EXPECT_EQ(s.dy, 0.2);
  EXPECT_EQ(s.dz, 0.3);
  EXPECT_EQ(s.rozmiar, 2);
  // The four draws are opacity first, then red, green and blue; these lines cannot be reordered.
  EXPECT_DOUBLE_EQ(s.przezr, 0.9 - replay.RandomReal() / 8);
  EXPECT_DOUBLE_EQ(s.kolr, 1 - replay.RandomReal() / 9);
  EXPECT_DOUBLE_EQ(s.kolg, 1 - replay.RandomReal() / 8);
  EXPECT_DOUBLE_EQ(s.kolb, 0.4 * replay.RandomReal() + 0.6);
  // Equal seeds at the end show that exactly four draws were made, so finding a free slot costs
  // none.
  EXPECT_EQ(ctx.random.randomSeed, replay.randomSeed);
  EXPECT_FALSE(ctx.sparks[3].jest);
}

TEST_F(SpawnerTest, FullSparkAndLightTablesOverwriteARandomSlot) {
  // The -1 marks the old entries, so a slot overwritten with x = 7 can be counted below.
  for (TSpark& s : ctx.sparks) {
    s.jest = true;
    s.x = -1;
  }
  for (TLightsource& l : ctx.lights) {
    l.jest = true;
    l.x = -1;
  }
  // This follows the order of the calls: the spark draws its slot, then four values for its look,
  // which are discarded here, and then the light draws its slot.
  const int32_t sparkSlot = replay.RandomInt(kSparkSlots);
  for (int k = 0; k < 4; ++k) replay.RandomReal();
  const int32_t lightSlot = replay.RandomInt(kLightSlots);

  AddSpark(ctx, 7, 8, 9, 0, 0, 0);
  AddLight(ctx, 7, 8, 9, 2, 0.02);

  int sparksMoved = 0;
  // Each comparison adds 1 when true, so the sum is the number of slots that changed.
  for (const TSpark& s : ctx.sparks) sparksMoved += s.x != -1;
  EXPECT_EQ(sparksMoved, 1);
  EXPECT_EQ(ctx.sparks[static_cast<size_t>(sparkSlot)].x, 7);
  int lightsMoved = 0;
  for (const TLightsource& l : ctx.lights) lightsMoved += l.x != -1;
  EXPECT_EQ(lightsMoved, 1);
  EXPECT_EQ(ctx.lights[static_cast<size_t>(lightSlot)].x, 7);
  EXPECT_EQ(ctx.random.randomSeed, replay.randomSeed);
}

TEST_F(SpawnerTest, LightFlashesTwentyUnitsAbove) {
  ctx.lights[0].jest = true;
  AddLight(ctx, 5, 6, 7, 2, 0.004);
  const TLightsource& l = ctx.lights[1];
  ASSERT_TRUE(l.jest);
  EXPECT_EQ(l.x, 5);
  // The light is raised 20 above the given point: 6 + 20 = 26.
  EXPECT_EQ(l.y, 26);
  EXPECT_EQ(l.z, 7);
  EXPECT_EQ(l.jasnosc, 2);
  EXPECT_EQ(l.szybkosc, 0.004);
  EXPECT_EQ(ctx.random.randomSeed, replay.randomSeed) << "a free slot takes no draw";
}

TEST_F(SpawnerTest, TrashFillsItsFieldsAndKeepsTheOldTumble) {
  ctx.trash[0].jest = true;
  ctx.trash[1].obrx = 33;  // left over from an earlier piece
  struct Case {
    uint8_t kind;
    bool burning;
  };
  // Slot 0 is taken, so the burning piece lands in slot 1 and the other in slot 2. Both smoke,
  // whatever the burning flag says.
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    AddTrash(ctx, 4, 6, c.kind, 1, 2, 3, 0.5, 0.6, 0.7, 4242, 0.3);
  }
  for (size_t slot : {size_t{1}, size_t{2}}) {
    const TTrash& t = ctx.trash[slot];
    ASSERT_TRUE(t.jest);
    EXPECT_EQ(t.x, 1);
    EXPECT_EQ(t.y, 2);
    EXPECT_EQ(t.z, 3);
    EXPECT_EQ(t.dx, 0.5);
    EXPECT_EQ(t.dy, 0.6);
    EXPECT_EQ(t.dz, 0.7);
    EXPECT_EQ(t.czas, 1500);
    EXPECT_EQ(t.randuszkodzenia, 4242);
    EXPECT_EQ(t.silaskrzywien, 0.3);
    EXPECT_EQ(t.element, 4);
    EXPECT_EQ(t.nobiekt, 6);
    EXPECT_TRUE(t.dymisie);
  }
  EXPECT_EQ(ctx.trash[1].typ, 0);
  EXPECT_TRUE(ctx.trash[1].palisie);
  EXPECT_EQ(ctx.trash[2].typ, 1);
  EXPECT_FALSE(ctx.trash[2].palisie);
  // The spawner does not write obrx, so the value left in the reused slot survives.
  EXPECT_EQ(ctx.trash[1].obrx, 33);
}

// Unlike sparks and lights, these entities are dropped when their table is full; no existing one
// is replaced.
TEST_F(SpawnerTest, FullTablesDropTrashRocketsAndFighters) {
  for (TTrash& t : ctx.trash) t.jest = true;
  for (TRocket& r : ctx.rockets) r.jest = true;
  for (TFighter& f : ctx.fighters) f.jest = true;
  // These have to be copies; a reference would compare the table with itself and never notice a
  // write.
  const auto trashBefore = ctx.trash;
  const auto rocketsBefore = ctx.rockets;

  AddTrash(ctx, 1, 0, 0, 1, 2, 3, 0, 0, 0, 5, 0.5);
  AddRocket(ctx, 0, projectileRocket, {}, 1, 2, 3, 1, 0, 0, 2);
  AddFighter(ctx, 1, 2, 3);

  for (size_t i = 0; i < ctx.trash.size(); ++i) EXPECT_EQ(ctx.trash[i].x, trashBefore[i].x);
  for (size_t i = 0; i < ctx.rockets.size(); ++i) EXPECT_EQ(ctx.rockets[i].x, rocketsBefore[i].x);
  EXPECT_EQ(ctx.fighters[0].x, 0);
  // A dropped rocket must not leave a muzzle puff behind either.
  EXPECT_EQ(ctx.smokes.Count(), 0);
  EXPECT_EQ(ctx.random.randomSeed, replay.randomSeed) << "nothing is drawn for a dropped entity";
}

TEST_F(SpawnerTest, RocketFuelSpinAndMuzzleSmokeByKind) {
  struct Case {
    uint8_t kind;
    int32_t fuel;
    int smokes;
  };
  // A flare flies like the others but makes no muzzle puff.
  const Case cases[] = {{projectileRocket, 100, 1}, {projectileBullet, 150, 1}, {projectileFlare, 170, 0}};
  for (const Case& c : cases) {
    // Fresh tables and seeds let each case look at slot 0 and at the same first draw.
    ctx.CreateTables();
    ctx.random.SetRandomSeed(99);
    replay.SetRandomSeed(99);
    AddRocket(ctx, 1, c.kind, {0.1, 0.2, 0.3}, 10, 20, 30, 0, 3, 4, 2.5);
    const TRocket& r = ctx.rockets[0];
    ASSERT_TRUE(r.jest);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.z, 30);
    // The rocket gets the given velocity as it is, although the shooter's is (0.1, 0.2, 0.3). That
    // one goes only into the puff, so a caller who wants it in the shot has to add it first, as
    // FireFromBody does.
    EXPECT_EQ(r.dx, 0);
    EXPECT_EQ(r.dy, 3);
    EXPECT_EQ(r.dz, 4);
    EXPECT_EQ(r.rodzaj, c.kind);
    EXPECT_EQ(r.paliwo, c.fuel);
    EXPECT_EQ(r.czyja, 1);
    EXPECT_EQ(r.obrot, replay.RandomInt(360)) << "the spin is the first draw";
    ASSERT_EQ(ctx.smokes.Count(), c.smokes) << int{c.kind};
    // With no puff made there is no first smoke to inspect.
    if (c.smokes == 0) continue;
    const TSmoke& s = ctx.smokes[0];
    EXPECT_EQ(s.rodz, smokeFlame);
    EXPECT_EQ(s.x, 10);
    EXPECT_EQ(s.y, 20);
    EXPECT_EQ(s.z, 30);
    // Shooter velocity plus the unit direction (0, 0.6, 0.8) over 7.
    EXPECT_DOUBLE_EQ(s.dx, 0.1);
    EXPECT_DOUBLE_EQ(s.dy, 0.2 + 0.6 / 7);
    EXPECT_DOUBLE_EQ(s.dz, 0.3 + 0.8 / 7);
    EXPECT_EQ(s.rozmiar, 2.5);
    EXPECT_EQ(s.szybprzezr, 0.01);
    EXPECT_EQ(s.szybobr, 1);
  }
}

TEST_F(SpawnerTest, SmallMuzzlePuffsFadeFasterAndAStillShotPuffsInPlace) {
  // This shot has no velocity and so no direction; dividing by its length would put NaN into the
  // puff, which should just take the shooter's motion.
  AddRocket(ctx, 0, projectileBullet, {0.5, -0.5, 0}, 1, 2, 3, 0, 0, 0, 0.6);
  AddRocket(ctx, 0, projectileBullet, {0, 0, 0}, 1, 2, 3, 1, 0, 0, 1);
  ASSERT_EQ(ctx.smokes.Count(), 2);
  EXPECT_EQ(ctx.smokes[0].szybprzezr, 0.07);
  EXPECT_EQ(ctx.smokes[0].dx, 0.5);  // a zero direction adds nothing
  EXPECT_EQ(ctx.smokes[0].dy, -0.5);
  EXPECT_EQ(ctx.smokes[0].dz, 0);
  EXPECT_EQ(ctx.smokes[1].szybprzezr, 0.01);  // size 1 is not below 1
  EXPECT_TRUE(ctx.rockets[1].jest);
}

TEST_F(SpawnerTest, FighterStartsTowardsTheLander) {
  // A table of three leaves one taken slot, one stale wreck that counts as free, and one slot that
  // must stay empty.
  ctx.fighters.assign(3, TFighter{});
  ctx.fighters[0].jest = true;
  ctx.fighters[1].zniszczony = true;  // a stale wreck's flags are cleared
  ctx.player.x = 100;
  ctx.player.z = 100;
  AddFighter(ctx, 0, 50, 200);
  const TFighter& f = ctx.fighters[1];
  ASSERT_TRUE(f.jest);
  EXPECT_EQ(f.x, 0);
  EXPECT_EQ(f.y, 50);
  EXPECT_EQ(f.z, 200);
  // The second set of coordinates starts equal to the position.
  EXPECT_EQ(f._x, 0);
  EXPECT_EQ(f._y, 50);
  EXPECT_EQ(f._z, 200);
  EXPECT_EQ(f.szybkosc, 0.5);
  // The heading comes from the lander's position minus the fighter's, (100 - 0, 100 - 200).
  EXPECT_NEAR(f.kier, 45, 1e-9);  // (100, -100): towards +x and -z
  EXPECT_EQ(f.kierdol, 0);
  EXPECT_EQ(f.obrot, 0);
  EXPECT_EQ(f.sila, 1);
  EXPECT_FALSE(f.zniszczony);
  EXPECT_TRUE(f.atakuje);
  EXPECT_FALSE(f.dzw_slychac);
  EXPECT_FALSE(ctx.fighters[2].jest);
}

// ---------------------------------------------------------------------------------------------
// Transformed emitters

TEST(TransformByProcTest, TurnsPointsWithTranslationAndDirectionsWithout) {
  // The calls read outermost first: a point is rotated and then moved. So (1, 2, 3) turns into (3,
  // 2, -1) and ends at (8, 2, -1), while the direction (1, 0, 0) only turns, into (0, 0, -1).
  const TTransformProc proc = [](TMatrix4f& m) {
    m.Translate(5, 0, 0);
    m.Rotate(90, 0, 1, 0);  // (x, y, z) -> (z, y, -x)
  };
  const TTurned t = TransformByProc({1, 2, 3}, {1, 0, 0}, proc);
  EXPECT_NEAR(static_cast<double>(t.offset.x), 8, 1e-5);
  EXPECT_NEAR(static_cast<double>(t.offset.y), 2, 1e-5);
  EXPECT_NEAR(static_cast<double>(t.offset.z), -1, 1e-5);
  EXPECT_NEAR(static_cast<double>(t.direction.x), 0, 1e-6);
  EXPECT_NEAR(static_cast<double>(t.direction.y), 0, 1e-6);
  EXPECT_NEAR(static_cast<double>(t.direction.z), -1, 1e-6);
}

class EmitterTest : public SpawnerTest {
 protected:
  void SetUp() override {
    // The base set-up must run first, since it creates the tables and seeds both generators.
    SpawnerTest::SetUp();
    ctx.player.kier = 90;  // looking towards +x
    ctx.player.wykrecsila = 0;
    // The transform reads the player when it is called, not now, so a test may still change the
    // lander before it emits.
    proc = [this](TMatrix4f& m) { LanderTransform(ctx.player, m); };
  }
  TTransformProc proc;
  const TExtVector C{100, 50, 200};
  const TExtVector V{0.5, 0.1, -0.2};
};

TEST_F(EmitterTest, ExhaustOfALanderAtHeading90) {
  // The rear nozzle at model (0, 0.05, -3.2) blowing along model -z (given unnormalised) lies at
  // -x of a lander that looks towards +x.
  AddExhaust(ctx, {0, 0.05, -3.2}, V, C, 0.9, {0, 0, -2}, proc, 0.8, 0.015);
  ASSERT_EQ(ctx.smokes.Count(), 1);
  const TSmoke& s = ctx.smokes[0];
  EXPECT_EQ(s.rodz, smokeFlame);
  // The turned offset is added to the lander's position and one tick of its velocity is taken off:
  // 100 - 3.2 - 0.5 = 96.3.
  EXPECT_NEAR(s.x, 100 - 3.2 - 0.5, 1e-5);
  EXPECT_NEAR(s.y, 50 + 0.05 - 0.1, 1e-5);
  EXPECT_NEAR(s.z, 200 + 0.2, 1e-5);
  const double rx = replay.RandomReal(), ry = replay.RandomReal(), rz = replay.RandomReal();
  // The direction (0, 0, -2) is scaled to length 1 before the speed of 0.9 applies, otherwise this
  // would start from -1.8. The lander's 0.5 is added, and the random part stays within 0.01 either
  // way.
  EXPECT_NEAR(s.dx, -0.9 + 0.5 + (rx - 0.5) * 0.02, 1e-6);
  EXPECT_NEAR(s.dy, 0.1 + (ry - 0.5) * 0.02, 1e-6);
  EXPECT_NEAR(s.dz, -0.2 + (rz - 0.5) * 0.02, 1e-6);
  EXPECT_EQ(s.rozmiar, 0.8);
  EXPECT_EQ(s.szybprzezr, 0.015);
  EXPECT_EQ(s.szybobr, 1);
}

TEST_F(EmitterTest, ShotFromTheRightSideOfALanderAtHeading90) {
  // Model +x (the lander's side) is world -z at heading 90; model +z (forward) is world +x.
  FireFromBody(ctx, {3.6, 0, 1}, V, C, 15, {0, 0, 1}, proc, 0, projectileBullet, 0.6, 0.2);
  const TRocket& r = ctx.rockets[0];
  ASSERT_TRUE(r.jest);
  // Model z of 1 carries the shot along world x, 100 + 1 - 0.5 = 100.5, and model x of 3.6 carries
  // it along -z, 200 - 3.6 + 0.2 = 196.6.
  EXPECT_NEAR(r.x, 100 + 1 - 0.5, 1e-5);
  EXPECT_NEAR(r.y, 50 - 0.1, 1e-5);
  EXPECT_NEAR(r.z, 200 - 3.6 + 0.2, 1e-5);
  const double rx = replay.RandomReal(), ry = replay.RandomReal(), rz = replay.RandomReal();
  // The last argument, 0.2, is the full width of the spread, so each component strays at most 0.1
  // from the speed plus the lander's velocity.
  EXPECT_NEAR(r.dx, 15 + 0.5 + (rx - 0.5) * 0.2, 1e-5);
  EXPECT_NEAR(r.dy, 0.1 + (ry - 0.5) * 0.2, 1e-5);
  EXPECT_NEAR(r.dz, -0.2 + (rz - 0.5) * 0.2, 1e-5);
  EXPECT_EQ(r.obrot, replay.RandomInt(360)) << "the spin comes after the spread";
  EXPECT_EQ(r.czyja, 0);
  EXPECT_EQ(r.rodzaj, projectileBullet);
  // The muzzle puff drifts with the lander.
  ASSERT_EQ(ctx.smokes.Count(), 1);
  // The puff's direction comes from the shot's final velocity, with the lander's motion and the
  // spread already in it, scaled to length 1 and divided by 7.
  EXPECT_NEAR(ctx.smokes[0].dx, 0.5 + r.dx / std::sqrt(r.dx * r.dx + r.dy * r.dy + r.dz * r.dz) / 7, 1e-9);
  EXPECT_EQ(ctx.smokes[0].rozmiar, 0.6);
}

}  // namespace
}  // namespace pelicarto
