/*
 * Checks the upgrade and part tables, the reset to a fresh lander, how hits bend the model's
 * parts, and the matrix that places the lander in the world. The LanderTest fixture supplies a
 * game context and a second generator, replay, seeded like the context's own. A test lets the code
 * draw from ctx.random, then repeats the expected draws on replay, so that equal values and equal
 * final seeds confirm which numbers were drawn and in what order. The table and transform tests
 * use no context.
 */
#include "game/player/lander.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/world/context.h"
#include "shared/math/matrix.h"

namespace pelicarto {
namespace {

// ---------------------------------------------------------------------------------------------
// Tables

TEST(LanderTablesTest, EveryUpgradeLevelCostsAndGivesMore) {
  for (size_t kind = 0; kind < upgradeTable.size(); ++kind) {
    EXPECT_EQ(upgradeTable[kind][0].price, 0) << kind;
    for (size_t level = 1; level < 10; ++level) {
      EXPECT_GT(upgradeTable[kind][level].value, upgradeTable[kind][level - 1].value) << kind << "/" << level;
      EXPECT_GT(upgradeTable[kind][level].price, upgradeTable[kind][level - 1].price) << kind << "/" << level;
    }
  }
}

TEST(LanderTablesTest, FollowersCopyAPartThatBendsByItself) {
  for (size_t row = 0; row < partLinkTable.size(); ++row) {
    const TPartLink& link = partLinkTable[row];
    if (link.follows < 0) continue;
    EXPECT_EQ(link.limit[0], 0) << row;
    EXPECT_EQ(link.limit[1], 0) << row;
    EXPECT_EQ(link.limit[2], 0) << row;
    // Only the rows before the follower are searched, so this also requires that a part is listed
    // ahead of those copying it.
    const auto parent = std::find_if(partLinkTable.begin(), partLinkTable.begin() + static_cast<long>(row),
                                     [&](const TPartLink& l) { return l.part == link.follows; });
    // A failed search yields the end of the range, which is the follower's own row. The assert
    // stops here, before the next check reads that row as if it were the parent.
    ASSERT_NE(parent, partLinkTable.begin() + static_cast<long>(row)) << row;
    // Chains are ruled out: a follower may not copy another follower, so a single copying pass
    // gives every follower its final angles.
    EXPECT_LT(parent->follows, 0) << row;
  }
}

// ---------------------------------------------------------------------------------------------
// ResetLander

class LanderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Twenty groups cover the highest part index used in these tests, 19. Both generators start
    // from 777, so replay gives the numbers that ctx.random will give.
    ctx.CreateTables();
    ctx.player.elementy.assign(20, TGraczElement{});
    ctx.random.SetRandomSeed(777);
    replay.SetRandomSeed(777);
  }
  TGameContext ctx;
  TRandom replay;
};

// Each upgrade level picks one table entry, and the tank, magazines and shield must come out full.
// In the second case fuel level 3 gives a maximum of 250, and paliwo is 250 too.
TEST_F(LanderTest, ResetTakesTheBoughtUpgrades) {
  struct Case {
    std::array<uint8_t, 6> levels;  // fuel, rockets, gun, shields, cooling, load
    double maxpaliwa;
    int32_t maxrakiet, maxdzialko;
    double maxsila, chlodz;
    int32_t ladownosc;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, 150, 10, 100, 0.8, 0.3, 8},
      {{3, 4, 5, 9, 2, 7}, 250, 55, 450, 5.0, 0.6, 18},
      {{9, 9, 9, 9, 9, 9}, 550, 140, 700, 5.0, 3.0, 24},
      {{1, 8, 6, 3, 5, 6}, 180, 120, 530, 2.0, 1.0, 16},
      // A level beyond the table (a damaged save) counts as the top level.
      {{200, 10, 255, 12, 99, 10}, 550, 140, 700, 5.0, 3.0, 24},
  };
  for (const Case& c : cases) {
    // The context is shared by the cases. The fourth has lower levels than the third, so it also
    // shows that a reset brings down values left by an earlier one, such as 700 rounds to 530.
    ctx.game.poziomupgrade = c.levels;
    ResetLander(ctx);
    const TPlayer& p = ctx.player;
    EXPECT_EQ(p.maxpaliwa, c.maxpaliwa);
    EXPECT_EQ(p.paliwo, c.maxpaliwa);
    EXPECT_EQ(p.maxrakiet, c.maxrakiet);
    EXPECT_EQ(p.ilerakiet, c.maxrakiet);
    EXPECT_EQ(p.maxdzialko, c.maxdzialko);
    EXPECT_EQ(p.iledzialko, c.maxdzialko);
    EXPECT_EQ(p.maxsila, c.maxsila);
    EXPECT_EQ(p.sila, c.maxsila);
    EXPECT_EQ(p.chlodz, c.chlodz);
    EXPECT_EQ(p.ladownosc, c.ladownosc);
  }
}

// The fields are first given values that differ from the expected ones, so a field the reset
// forgets will fail its check.
TEST_F(LanderTest, ResetPutsAFreshLanderOnTheDeck) {
  TPlayer& p = ctx.player;
  p.dx = 1, p.dy = -2, p.dz = 3;
  p.kier = 10, p.szybkier = 2, p.wykrecsila = 1.5;
  p.zyje = false;
  p.pilotow = 3, p.zlychpilotow = 2;
  p.temp = 400;
  p.stronastrzalu = -1;
  p.zlywsrodku = true;
  p.oslonablysk = 1.2;
  p.alienSteerTime = 30, p.alienSteerDirection = -1, p.alienSteerForward = true;
  for (TGraczElement& e : p.elementy) e = {5, -6, 7};
  p.uszkodzenia = true;
  p.randuszkodzenia = -5;
  p.silaskrzywien = 0.7;
  // The lander is put five units above the mothership's own y, so 200 becomes 205, while x and z
  // are taken over as they are.
  ctx.mothership = {10, 200, -30};

  ResetLander(ctx);

  EXPECT_EQ(p.dx, 0);
  EXPECT_EQ(p.dy, 0);
  EXPECT_EQ(p.dz, 0);
  EXPECT_EQ(p.kier, 90);
  EXPECT_EQ(p.szybkier, 0);
  EXPECT_EQ(p.wykrecsila, 0);
  EXPECT_TRUE(p.zyje);
  EXPECT_EQ(p.pilotow, 0);
  EXPECT_EQ(p.zlychpilotow, 0);
  EXPECT_EQ(p.temp, 0);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 205);
  EXPECT_EQ(p.z, -30);
  EXPECT_EQ(p.stronastrzalu, 1);
  EXPECT_FALSE(p.zlywsrodku);
  EXPECT_EQ(p.oslonablysk, 0);
  EXPECT_EQ(p.alienSteerTime, 0);
  EXPECT_EQ(p.alienSteerDirection, 0);
  EXPECT_FALSE(p.alienSteerForward);
  ASSERT_EQ(p.elementy.size(), 20u);
  for (const TGraczElement& e : p.elementy) {
    EXPECT_EQ(e.obrx, 0);
    EXPECT_EQ(e.obry, 0);
    EXPECT_EQ(e.obrz, 0);
  }
  EXPECT_FALSE(p.uszkodzenia);
  // This draw also advances replay, so it has to come before the two seeds are compared.
  EXPECT_EQ(p.randuszkodzenia, replay.RandomInt(99999));
  EXPECT_EQ(p.silaskrzywien, 0);
  EXPECT_EQ(ctx.random.randomSeed, replay.randomSeed) << "one draw only";
}

// ---------------------------------------------------------------------------------------------
// DamageLander

const TPartLink* RowOfPart(int part) {
  for (const TPartLink& l : partLinkTable) {
    if (l.part == part) return &l;
  }
  // Null tells the caller that no row names this group, which means it must stay straight.
  return nullptr;
}

// Comparing with exactly zero is fine here, because a part that was never bent still holds the
// zeros it was created with.
bool Bent(const TGraczElement& e) { return e.obrx != 0 || e.obry != 0 || e.obrz != 0; }

TEST_F(LanderTest, GodModeTakesNoDamage) {
  ctx.cheatCodes.god = true;
  ctx.player.silaskrzywien = 0.2;
  ctx.player.randuszkodzenia = 11;
  // A hit of 50 is far above the 1.7 that redraws the damage seed, so the unchanged 11 shows god
  // mode at work and not a weak hit.
  DamageLander(ctx, 0, 50);
  EXPECT_EQ(ctx.player.silaskrzywien, 0.2);
  EXPECT_EQ(ctx.player.randuszkodzenia, 11);
  EXPECT_FALSE(ctx.player.uszkodzenia);
  for (const TGraczElement& e : ctx.player.elementy) EXPECT_FALSE(Bent(e));
  EXPECT_EQ(ctx.random.randomSeed, 777u) << "nothing is drawn";
}

TEST_F(LanderTest, DamageDrawsInOrderAndAddsToTheBends) {
  TPlayer& p = ctx.player;
  p.elementy[2] = {9.5, -9.5, 0};  // already bent: the new bend adds and is clamped
  p.elementy[16] = {1, 2, 3};
  p.silaskrzywien = 0.5;
  const auto before = p.elementy;

  DamageLander(ctx, 0, 2.5);

  // The expected result, drawing in the documented order.
  const int32_t seed = replay.RandomInt(99999);  // amount above 1.7
  // This number is drawn whether or not the hit leaves visible damage. Skipping it would shift all
  // the draws for the parts.
  const bool scratched = replay.RandomInt(15) == 0;
  // The bending strength is ten times the amount, 2.5 * 10. A draw of 0.9 then bends by 25 * 0.4 =
  // 10, taking the x angle of part 16 from 1 to 11, well inside its limit of 40.
  const double a = 25;
  auto expected = before;
  for (const TPartLink& link : partLinkTable) {
    // Three in four rows are hit. Followers use up this draw as well, so it must be taken before
    // they are skipped.
    const bool hit = replay.RandomInt(4) > 0;
    if (!hit || link.follows >= 0) continue;
    double* angles[3] = {&expected[static_cast<size_t>(link.part)].obrx,
                         &expected[static_cast<size_t>(link.part)].obry,
                         &expected[static_cast<size_t>(link.part)].obrz};
    for (int axis = 0; axis < 3; ++axis) {
      // An axis that cannot bend draws nothing, so this check has to come before RandomReal.
      if (link.limit[axis] == 0) continue;
      *angles[axis] = std::clamp(*angles[axis] + a * (replay.RandomReal() - 0.5), -link.limit[axis],
                                 link.limit[axis]);
    }
  }
  // Copying waits until all bends are done. A follower's old angles are replaced, not added to.
  for (const TPartLink& link : partLinkTable) {
    if (link.follows >= 0) expected[static_cast<size_t>(link.part)] = expected[static_cast<size_t>(link.follows)];
  }

  EXPECT_EQ(p.randuszkodzenia, seed);
  EXPECT_EQ(p.uszkodzenia, scratched);
  // The deformation grows by a ninetieth of the amount: 0.5 + 2.5 / 90 is about 0.528.
  EXPECT_DOUBLE_EQ(p.silaskrzywien, 0.5 + 2.5 / 90);
  for (size_t g = 0; g < expected.size(); ++g) {
    EXPECT_DOUBLE_EQ(p.elementy[g].obrx, expected[g].obrx) << g;
    EXPECT_DOUBLE_EQ(p.elementy[g].obry, expected[g].obry) << g;
    EXPECT_DOUBLE_EQ(p.elementy[g].obrz, expected[g].obrz) << g;
  }
  EXPECT_EQ(ctx.random.randomSeed, replay.randomSeed);
}

TEST_F(LanderTest, BendsStayWithinTheirLimitsAndFollowersCopyTheirParts) {
  const TPlayer& p = ctx.player;
  // An amount of 1000 gives a strength of 10000, so a draw only 0.004 away from the middle already
  // reaches a limit of 40. The deformation would gain about 11 per hit, which is why it ends at
  // its cap of 1.
  for (int hit = 0; hit < 8; ++hit) DamageLander(ctx, 0, 1000);
  for (size_t g = 0; g < p.elementy.size(); ++g) {
    const TPartLink* row = RowOfPart(static_cast<int>(g));
    const TGraczElement& e = p.elementy[g];
    if (row == nullptr) {
      EXPECT_FALSE(Bent(e)) << "group " << g << " is not bendable";
      continue;
    }
    if (row->follows >= 0) {
      const TGraczElement& parent = p.elementy[static_cast<size_t>(row->follows)];
      EXPECT_EQ(e.obrx, parent.obrx) << g;
      EXPECT_EQ(e.obry, parent.obry) << g;
      EXPECT_EQ(e.obrz, parent.obrz) << g;
      continue;
    }
    const double angles[3] = {e.obrx, e.obry, e.obrz};
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_LE(std::fabs(angles[axis]), row->limit[axis]) << g << "/" << axis;
    }
    EXPECT_TRUE(Bent(e)) << "group " << g << " should have bent in eight hard hits";
  }
  // Hits this hard push every bent axis to its limit.
  EXPECT_EQ(std::fabs(p.elementy[16].obrx), 40);
  EXPECT_EQ(std::fabs(p.elementy[8].obrx), 10);
  EXPECT_EQ(p.silaskrzywien, 1) << "the deformation is capped";
}

TEST_F(LanderTest, GroundHitsBendOnlyTheLegsAndTheMast) {
  const TPlayer& p = ctx.player;
  // The second argument is the kind of hit, and 1 bends only rows whose hitMode is 1. A row is
  // missed one time in four, so ten hits make it very unlikely that one stays straight, and the
  // fixed seed makes the outcome repeatable.
  for (int hit = 0; hit < 10; ++hit) DamageLander(ctx, 1, 1);
  for (const TPartLink& row : partLinkTable) {
    if (row.follows >= 0) continue;
    const TGraczElement& e = p.elementy[static_cast<size_t>(row.part)];
    if (row.hitMode == 1) {
      EXPECT_TRUE(Bent(e)) << row.part;
    } else {
      EXPECT_FALSE(Bent(e)) << row.part;
    }
  }
  // Any other hit bends the rest too.
  for (int hit = 0; hit < 10; ++hit) DamageLander(ctx, 0, 1);
  for (int part : {8, 9, 15, 18, 19}) EXPECT_TRUE(Bent(p.elementy[static_cast<size_t>(part)])) << part;
}

TEST_F(LanderTest, OnlyHeavyHitsRedrawTheDamageSeed) {
  struct Case {
    double amount;
    bool redrawn;
  };
  // The limit is strict, as 1.7 itself keeps the old seed. The sign matters here: -5 is a large
  // hit by size but redraws nothing.
  for (const Case c : {Case{1.7, false}, Case{1.71, true}, Case{-5, false}}) {
    ctx.random.SetRandomSeed(31);
    replay.SetRandomSeed(31);
    ctx.player.randuszkodzenia = -1;
    DamageLander(ctx, 0, c.amount);
    EXPECT_EQ(ctx.player.randuszkodzenia, c.redrawn ? replay.RandomInt(99999) : -1) << c.amount;
  }
}

// A seed whose next RandomInt(15) is (or is not) 0.
uint32_t SeedWhoseFirstOneIn15Is(bool zero) {
  // The search has no upper bound and ends at the first match. A new generator per candidate makes
  // the tested draw the very first one after seeding.
  for (uint32_t seed = 1;; ++seed) {
    TRandom r;
    r.SetRandomSeed(seed);
    if ((r.RandomInt(15) == 0) == zero) return seed;
  }
}

TEST_F(LanderTest, VisibleDamageNeedsLuckAndAHitOfThree) {
  struct Case {
    bool lucky;
    double amount;
    bool damaged;
  };
  const Case cases[] = {
      {true, 0.2, false},  // a = 2
      {true, 0.5, true},   // a = 5
      {true, -0.5, true},  // the size of the hit counts, not its sign
      {false, 1.5, false},
  };
  for (const Case& c : cases) {
    // None of these amounts exceeds 1.7, so no damage seed is drawn and the one-in-15 draw comes
    // first. That is the draw the chosen seed controls.
    ctx.random.SetRandomSeed(SeedWhoseFirstOneIn15Is(c.lucky));
    ctx.player.uszkodzenia = false;
    DamageLander(ctx, 0, c.amount);
    EXPECT_EQ(ctx.player.uszkodzenia, c.damaged) << c.lucky << " " << c.amount;
  }
}

// Rows for groups the model lacks still use up their draws, so the random sequence does not depend
// on which model is loaded.
TEST_F(LanderTest, AModelWithFewerGroupsTakesTheSameDraws) {
  DamageLander(ctx, 0, 3);
  const uint32_t full = ctx.random.randomSeed;

  ctx.random.SetRandomSeed(777);
  ctx.player.elementy.assign(5, TGraczElement{});
  DamageLander(ctx, 0, 3);
  EXPECT_EQ(ctx.random.randomSeed, full);
  // Part 3 copies part 2. Both exist among the five groups, so the copy must still happen in the
  // short model.
  EXPECT_EQ(ctx.player.elementy[3].obrx, ctx.player.elementy[2].obrx);
}

// ---------------------------------------------------------------------------------------------
// LanderTransform

using Mat3 = std::array<std::array<double, 3>, 3>;

// Right-handed rotations for column vectors. About y, 90 degrees turn (0, 0, 1) into (1, 0, 0).
Mat3 Rotation(int axis, double degrees) {
  const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  switch (axis) {
    case 0:
      return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    case 1:
      return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    default:
      return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
  }
}

// With column vectors the right-hand factor acts first, so the order of the arguments matters.
Mat3 Times(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    }
  }
  return r;
}

TEST(LanderTransformTest, TiltsWithTheSpeedThenTurnsToTheHeading) {
  TPlayer p;
  p.kier = 30;
  p.dx = -0.5;
  p.dz = 1;
  p.wykrecsila = 2;  // 8 degrees about x, 4 about z
  TMatrix4f m;
  m.Translate(1, 2, 3);
  // The transform is multiplied onto what the matrix already holds, so the translation set before
  // it must survive in elements 12 to 14.
  LanderTransform(p, m);

  // Rx(8) Rz(4), then the heading about -y, then half a turn about y.
  const Mat3 expected =
      Times(Times(Times(Rotation(0, 8), Rotation(2, 4)), Rotation(1, -30)), Rotation(1, 180));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // The matrix is stored column by column: row 1, column 2 is element 2 * 4 + 1 = 9.
      EXPECT_NEAR(m.m[static_cast<size_t>(c * 4 + r)], expected[r][c], 2e-6) << r << "," << c;
    }
  }
  EXPECT_FLOAT_EQ(m.m[12], 1);
  EXPECT_FLOAT_EQ(m.m[13], 2);
  EXPECT_FLOAT_EQ(m.m[14], 3);
}

TEST(LanderTransformTest, TheNoseLooksAlongTheHeading) {
  // Model +z is the nose; heading h looks along (sin h, -cos h).
  for (double h : {0.0, 45.0, 90.0, 180.0, 270.0, 333.0}) {
    TPlayer p;
    p.kier = h;
    p.dx = 0.7;  // no tilt without wykrecsila
    TMatrix4f m;
    LanderTransform(p, m);
    // At heading 90 the turns of -90 and 180 about y add up to 90, which takes the nose from +z to
    // +x, the same as (sin 90, -cos 90) = (1, 0).
    const auto nose = m.TransformDirection(0, 0, 1);
    const double rad = h * std::numbers::pi / 180;
    EXPECT_NEAR(nose[0], std::sin(rad), 1e-6) << h;
    EXPECT_NEAR(nose[1], 0, 1e-6) << h;
    EXPECT_NEAR(nose[2], -std::cos(rad), 1e-6) << h;
  }
}

}  // namespace
}  // namespace pelicarto
