/*
 * Checks which scenery object a point touches and what is left when one is destroyed. SceneryHit
 * is asked about points just inside and just outside an object's reach, at the edges of the grid
 * and under the mothership's deck. DestroyScenery is compared draw by draw with a copy of the
 * random generator, so the order and number of its draws are part of what is tested. The fixture
 * gives each test a small level grid and a fixed seed.
 */
#include "game/enemies/scenery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/assets/obj_model.h"
#include "game/crowd/smoke.h"
#include "game/ports/sound.h"
#include "game/world/context.h"

namespace pelicarto {
namespace {

// A 10 x 10 grid spaced 20 apart at height 5: grid point (i, j) stands at (-100 + 20 i, -100 + 20 j).
class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.CreateTables();
    ctx.ground.Resize(10, 10, 20);
    for (TZiemiaPunkt& p : ctx.ground.pk.Points()) p.p = 5;
    // Parked far above, so that the deck covers none of the tested points until a test moves the
    // ship.
    ctx.mothership = {0, 1.0e6, 0};
    ctx.sfx = &sound;
    ctx.random.SetRandomSeed(99);
  }
  void Place(int32_t i, int32_t j, float size) {
    ctx.ground.pk[i][j].scen = true;
    ctx.ground.pk[i][j].scen_rozm = size;
  }
  static double X(int32_t i) { return -100.0 + 20.0 * i; }

  TGameContext ctx;
  TRecordingSound sound;
};

// An object of size S is hit closer than 8 S across and lower than 13 S above its ground; the
// limits themselves are misses. On ground at 5, size 1 is hit at 7.9 across and height 17.9 but
// not at 8 or 18. In the last row the object is 25 away with a reach of 40, but x = -15 lies in
// cell 4, whose corners are 4 and 5.
TEST_F(SceneryTest, HitsAnObjectWithinItsReachOnTheCellCorners) {
  struct Case {
    const char* what;
    float size;
    double x, y, z;
    bool hit;
  };
  // The object stands at grid point (3, 4), world (-40, -20).
  const Case cases[] = {
      {"close by", 1, -35, 10, -17, true},
      {"from the cell before, just inside", 1, -47.9, 17.9, -20, true},
      {"below the ground still counts", 1, -35, 0, -17, true},
      {"8 away is out of reach", 1, -48, 10, -20, false},
      {"13 above the ground is over it", 1, -40, 18, -20, false},
      {"larger object, from the cell below", 2, -40, 30.9, -35.9, true},
      {"larger object, too high", 2, -40, 31, -35.9, false},
      {"near enough but not a corner of the cell", 5, -15, 10, -20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(3, 4, c.size);
    const TSceneryHit h = SceneryHit(ctx, c.x, c.y, c.z);
    EXPECT_EQ(h.hit, c.hit);
    EXPECT_EQ(h.ix, c.hit ? 3 : 0);
    EXPECT_EQ(h.iz, c.hit ? 4 : 0);
  }
}

// Size 3 reaches 24. At x = 99 the cell is 199 / 20 = 9.95, so 9, and its object is 19 away. The
// quotient is cut towards zero: -101 gives -0.05 and still cell 0, while -125 gives -1.25 and cell
// -1, outside the grid.
TEST_F(SceneryTest, MissesOutsideTheGridAndOnTheDeck) {
  Place(0, 4, 3);  // at x = -100
  Place(9, 4, 3);  // at x = 80
  struct Case {
    const char* what;
    double x;
    bool hit;
    int32_t ix;
  };
  const Case cases[] = {
      {"last column", 99, true, 9},
      {"past the last column: no wrapping", 100.5, false, 0},
      {"a whole cell before the origin", -125, false, 0},
      {"just before the origin is still cell 0", -101, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TSceneryHit h = SceneryHit(ctx, c.x, 10, -20);
    EXPECT_EQ(h.hit, c.hit);
    EXPECT_EQ(h.ix, c.ix);
    EXPECT_EQ(h.iz, c.hit ? 4 : 0);
  }

  Place(3, 4, 1);
  ASSERT_TRUE(SceneryHit(ctx, -35, 10, -17).hit);
  ctx.mothership = {-40, 50, -20};  // the deck now covers the point
  EXPECT_FALSE(SceneryHit(ctx, -35, 10, -17).hit);
}

// Corners past the last index are left out, not wrapped round to 0. The first three objects stand
// where wrapping would look, so they must stay unseen.
TEST_F(SceneryTest, TheLastCellOnlyLooksAtItsOwnCorner) {
  Place(0, 0, 3);
  Place(0, 9, 3);
  Place(9, 0, 3);
  EXPECT_FALSE(SceneryHit(ctx, 95, 10, 95).hit);
  Place(9, 9, 3);  // 21.2 away, within 24
  const TSceneryHit h = SceneryHit(ctx, 95, 10, 95);
  EXPECT_TRUE(h.hit);
  EXPECT_EQ(h.ix, 9);
  EXPECT_EQ(h.iz, 9);
}

TEST_F(SceneryTest, CornersAreTriedInOrder) {
  // All four corners of cell (2, 3) are within reach of its centre (14.1 away, reach 16).
  for (const auto& [i, j] : {std::pair{2, 3}, std::pair{3, 3}, std::pair{2, 4}, std::pair{3, 4}}) Place(i, j, 2);
  const std::pair<int32_t, int32_t> order[] = {{2, 3}, {3, 3}, {2, 4}, {3, 4}};
  for (const auto& [i, j] : order) {
    const TSceneryHit h = SceneryHit(ctx, -50, 10, -30);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.ix, i);
    EXPECT_EQ(h.iz, j);
    // Taking away the object just found lets the next corner in the order show itself.
    ctx.ground.pk[i][j].scen = false;
  }
  const TSceneryHit none = SceneryHit(ctx, -50, 10, -30);
  EXPECT_FALSE(none.hit);
  EXPECT_EQ(none.ix, 0);
  EXPECT_EQ(none.iz, 0);
}

TEST_F(SceneryTest, DestroySceneryLeavesDustStonesAndAScorchedPoint) {
  struct Case {
    float size;
    int clouds, stones;  // Round(7 S) + 5 and Round(4 S) + 5, halves to even
    int groups;          // of the stones model; -1: no model loaded
  };
  // Size 1.5 gives 7 S = 10.5, which rounds to 10 and makes 15 clouds; rounding halves up would
  // make 16. Size 0.5 gives 3.5, which rounds to 4 and makes 9.
  const Case cases[] = {{0.5f, 9, 7, 3}, {1.5f, 15, 11, 3}, {2.5f, 23, 15, -1}, {0.0f, 5, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size);
    // Run again for each row, so that the generator restarts at seed 99 and the draws do not
    // depend on the rows before.
    SetUp();
    ctx.smokes.Clear();
    if (c.groups >= 0) {
      auto model = std::make_shared<TOBJModel>();
      model->Groups.resize(static_cast<size_t>(c.groups));
      ctx.objects[objStones].o = model;
    } else {
      ctx.objects[objStones].o.reset();
    }
    Place(3, 4, c.size);
    TZiemiaPunkt& pt = ctx.ground.pk[3][4];
    pt.p = 7;
    pt.kr = 0.5;
    pt.kg = 0.6;
    pt.kb = 0.7;
    ctx.ground.pk[4][4].kr = 0.5;
    // Has to be copied right before the call: the probe's draws below repeat, one for one, those
    // made inside it.
    TRandom probe = ctx.random;

    DestroyScenery(ctx, 3, 4);
    EXPECT_FALSE(pt.scen);
    EXPECT_DOUBLE_EQ(pt.kr, 0.05);
    EXPECT_DOUBLE_EQ(pt.kg, 0.06);
    EXPECT_DOUBLE_EQ(pt.kb, 0.07);
    EXPECT_EQ(ctx.ground.pk[4][4].kr, 0.5);

    const double s = c.size;
    ASSERT_EQ(ctx.smokes.Count(), c.clouds);
    for (int32_t n = 0; n < c.clouds; ++n) {
      // Velocity x, y, z, size and fade, then the particle's own start draws.
      const double vx = (probe.RandomReal() - 0.5) / 2, vy = probe.RandomReal() / 3,
                   vz = (probe.RandomReal() - 0.5) / 2;
      const double size = (13 * probe.RandomReal() + 5) * s;
      const double fade = 0.02 - 0.018 * probe.RandomReal();
      // The values of these three draws are not checked, but leaving them out would shift all the
      // draws that follow.
      for (int k = 0; k < 3; ++k) probe.RandomReal();
      const TSmoke& d = ctx.smokes[n];
      EXPECT_EQ(d.rodz, smokeSmoke);
      EXPECT_EQ(d.x, -40);
      EXPECT_EQ(d.y, 7 + s);
      EXPECT_EQ(d.z, -20);
      EXPECT_EQ(d.dx, vx);
      EXPECT_EQ(d.dy, vy);
      EXPECT_EQ(d.dz, vz);
      EXPECT_EQ(d.rozmiar, size);
      EXPECT_EQ(d.szybprzezr, fade);
      EXPECT_EQ(d.szybobr, 1);
    }

    int stones = 0;
    for (const TTrash& t : ctx.trash) {
      if (!t.jest) continue;
      // Height, velocity x, y, z, damage seed, bend, group.
      const double y = 7 + 0.5 + 4 * probe.RandomReal() * s;
      const double vx = 1.4 * (probe.RandomReal() - 0.5), vy = 0.8 * (probe.RandomReal() - 0.2),
                   vz = 1.4 * (probe.RandomReal() - 0.5);
      const int32_t damage = probe.RandomInt(99999);
      const double bend = probe.RandomReal();
      const int32_t group = probe.RandomInt(c.groups < 0 ? 0 : c.groups);
      EXPECT_EQ(t.nobiekt, objStones);
      EXPECT_EQ(t.typ, 1);
      EXPECT_EQ(t.x, -40);
      EXPECT_EQ(t.y, y);
      EXPECT_EQ(t.z, -20);
      EXPECT_EQ(t.dx, vx);
      EXPECT_EQ(t.dy, vy);
      EXPECT_EQ(t.dz, vz);
      EXPECT_EQ(t.randuszkodzenia, damage);
      EXPECT_EQ(t.silaskrzywien, bend);
      EXPECT_EQ(t.element, group);
      ++stones;
    }
    EXPECT_EQ(stones, c.stones);
    EXPECT_EQ(probe.randomSeed, ctx.random.randomSeed) << "no other draws";
  }
}

// Index 10 is the first outside a grid of 10. Both a negative index and one past the end must be
// turned away before a draw is made, so that the random sequence stays as it was.
TEST_F(SceneryTest, DestroySceneryOffTheGridDoesNothing) {
  const uint32_t seed = ctx.random.randomSeed;
  for (const auto& [i, j] : {std::pair{10, 0}, std::pair{-1, 3}, std::pair{2, 10}}) DestroyScenery(ctx, i, j);
  EXPECT_EQ(ctx.smokes.Count(), 0);
  for (const TTrash& t : ctx.trash) EXPECT_FALSE(t.jest);
  EXPECT_EQ(ctx.random.randomSeed, seed);
}

}  // namespace
}  // namespace pelicarto
