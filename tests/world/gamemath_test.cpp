#include "game/world/gamemath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "game/world/context.h"
#include "shared/math/matrix.h"

namespace pelicarto {
namespace {

void ExpectExtNear(const TExtVector& got, long double x, long double y, long double z, double tolerance) {
  EXPECT_NEAR(static_cast<double>(got.x), static_cast<double>(x), tolerance);
  EXPECT_NEAR(static_cast<double>(got.y), static_cast<double>(y), tolerance);
  EXPECT_NEAR(static_cast<double>(got.z), static_cast<double>(z), tolerance);
}

TEST(GameMathTest, NormalizeTriple) {
  struct Case {
    long double x, y, z;
    long double ex, ey, ez;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},  // a zero vector is divided by 1 and stays zero
      {3, 4, 0, 0.6L, 0.8L, 0},
      {0, -2, 0, 0, -1, 0},
      {2, -4, 4, 1.0L / 3, -2.0L / 3, 2.0L / 3},
  };
  for (const Case& c : cases) {
    long double x = c.x, y = c.y, z = c.z;
    NormalizeTriple(x, y, z);
    EXPECT_NEAR(static_cast<double>(x), static_cast<double>(c.ex), 1e-15);
    EXPECT_NEAR(static_cast<double>(y), static_cast<double>(c.ey), 1e-15);
    EXPECT_NEAR(static_cast<double>(z), static_cast<double>(c.ez), 1e-15);
    EXPECT_FALSE(std::isnan(x) || std::isnan(y) || std::isnan(z));
  }
  TExtVector v{0, 0, -7};
  NormalizeExtVector(v);
  ExpectExtNear(v, 0, 0, -1, 1e-15);
}

TEST(GameMathTest, ExtVectorHelpers) {
  ExpectExtNear(SubtractExtVector({5, 1, -2}, {1, 3, -2}), 4, -2, 0, 0);
  ExpectExtNear(MakeExtVector(1.5L, -2, 3), 1.5L, -2, 3, 0);
  TExtVector v{1, 2, 3};
  ZeroExtVector(v);
  ExpectExtNear(v, 0, 0, 0, 0);

  // x cross y = z; (2, 0, 0) cross (0, 0, 3) = (0, -6, 0), normalised (0, -1, 0).
  ExpectExtNear(PlaneNormalExt({1, 0, 0}, {0, 1, 0}), 0, 0, 1, 1e-15);
  ExpectExtNear(PlaneNormalExt({2, 0, 0}, {0, 0, 3}), 0, -1, 0, 1e-15);
  // Parallel vectors have no normal: the zero result stays zero (no NaN).
  ExpectExtNear(PlaneNormalExt({1, 2, 3}, {2, 4, 6}), 0, 0, 0, 0);
}

TEST(GameMathTest, DotProductAndDistances) {
  EXPECT_EQ(DotProduct(TVector{1, 2, 3}, TVector{4, -5, 6}), 12.0);
  // The fourth component takes no part.
  EXPECT_EQ(DotProduct(TWektor{1, 2, 3, 100}, TWektor{4, -5, 6, 100}), 12.0);
  // Accumulated in double: 0.1f squared is kept exactly, not rounded to single.
  const double tenth = 0.1f;
  EXPECT_EQ(DotProduct(TVector{0.1f, 0, 0}, TVector{0.1f, 0, 0}), tenth * tenth);

  EXPECT_EQ(Distance2D(0, 0, 3, 4), 5.0);
  EXPECT_EQ(Distance2D(-1, -1, 2, 3), 5.0);
  EXPECT_EQ(Distance2D(7, 8, 7, 8), 0.0);
  EXPECT_EQ(Distance3D(0, 0, 0, 2, 3, 6), 7.0);
  EXPECT_EQ(Distance3D(1, 2, 3, 1, 2, 3), 0.0);
}

TEST(GameMathTest, ReflectVector) {
  // Straight down onto flat ground bounces straight up; the fourth component is v's.
  const TWektor up = ReflectVector({1, -1, 0, 7}, {0, 1, 0, 0});
  EXPECT_EQ(up.x, 1.0f);
  EXPECT_EQ(up.y, 1.0f);
  EXPECT_EQ(up.z, 0.0f);
  EXPECT_EQ(up.w, 7.0f);

  // (100, 0, 0) off the normal (0.8, 0.6, 0): v - 2(v.n)n = (100 - 128, -96, 0) = (-28, -96, 0).
  // In single precision 0.8 is 0.800000011920929, so 2(v.n)n_x is 128.0000038 in double; rounded to
  // single that is exactly 128 and x becomes exactly -28 (rounding only after the subtraction
  // would give -28.0000038).
  const TWektor r = ReflectVector({100, 0, 0, 0}, {0.8f, 0.6f, 0, 0});
  EXPECT_EQ(r.x, -28.0f);
  EXPECT_NEAR(r.y, -96.0f, 1e-4);
  EXPECT_EQ(r.z, 0.0f);
}

TEST(GameMathTest, TurnTowardsSequences) {
  struct Case {
    const char* name;
    long double angle, step, target;
    long double afterFirst, afterSecond;
  };
  const Case cases[] = {
      // Gap 340 > 180: turn up to 360, wrapped to 0; then 0 + 10 passes 10 and stops on it.
      {"350 up to 10", 350, 5, 10, 0, 10},
      // Gap 20: turn down to 0; then -10, which the wrap turns into 350, the target.
      {"10 down to 350", 10, 5, 350, 0, 350},
      // A gap of exactly 180 turns towards lower angles.
      {"half turn goes down", 200, 5, 20, 190, 180},
      // Round halves to even: a gap of 180.5 rounds to 180 (down), 181.5 to 182 (up).
      {"180.5 rounds down", 200.5L, 1, 20, 198.5L, 196.5L},
      {"181.5 rounds up", 201.5L, 1, 20, 203.5L, 205.5L},
      // Closing in from below: 100 -> 110 would pass 105, so it stops on 105 and stays there.
      {"stops on target", 100, 5, 105, 105, 105},
      {"plain step up", 100, 5, 120, 110, 120},
      // On target only the wrap is done: 360 becomes 0. Next, 0 against 360 is a gap of 0, which
      // turns down to -10 and wraps to 350.
      {"on target wraps", 360, 5, 360, 0, 350},
      // The remainder keeps the dividend's sign: gap (-390 + 360) mod 360 = -30 <= 180 goes down.
      {"far target below", 10, 5, 400, 0, 350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    long double angle = c.angle;
    TurnTowards(angle, c.step, c.target);
    EXPECT_EQ(angle, c.afterFirst);
    TurnTowards(angle, c.step, c.target);
    EXPECT_EQ(angle, c.afterSecond);
  }
}

TEST(GameMathTest, TurnTowardsSurvivesHugeAngles) {
  // A runaway angle must not overflow the integer gap; the single wrap leaves it out of range.
  long double angle = 1e30L;
  TurnTowards(angle, 1, 0);
  EXPECT_TRUE(std::isfinite(angle));
  EXPECT_GT(angle, 1e29L);
}

TEST(GameMathTest, TruncModAndWrapValue) {
  struct Case {
    long double a, b, expected;
  };
  const Case mods[] = {
      {7, 3, 1}, {-7, 3, -1}, {7, -3, 1}, {7.5L, 2, 1.5L}, {-450, 360, -90}, {3, 0, 0},
  };
  for (const Case& c : mods) {
    EXPECT_EQ(TruncMod(c.a, c.b), c.expected) << static_cast<double>(c.a) << " mod " << static_cast<double>(c.b);
  }
  const Case wraps[] = {
      {-90, 360, 270}, {450, 360, 90}, {0, 360, 0}, {360, 360, 0}, {-0.5L, 360, 359.5L}, {725, 360, 5},
  };
  for (const Case& c : wraps) {
    EXPECT_EQ(WrapValue(c.a, c.b), c.expected) << static_cast<double>(c.a) << " wrap " << static_cast<double>(c.b);
  }
}

TEST(GameMathTest, WeightedStepAndClampValue) {
  EXPECT_EQ(WeightedStep(4, 10, 20), 12);  // (4*10 + 20) / 5
  EXPECT_EQ(WeightedStep(0, 10, 20), 20);  // no weight on the old value
  EXPECT_EQ(WeightedStep(1, -3, 5), 1);

  EXPECT_EQ(ClampValue(5, 0, 1), 1);
  EXPECT_EQ(ClampValue(-2, 0, 1), 0);
  EXPECT_EQ(ClampValue(0.25, 0.0, 1.0), 0.25);
  EXPECT_EQ(ClampValue(-0.5, 0.0, 1.0), 0.0);
  // lo above hi: hi wins.
  EXPECT_EQ(ClampValue(0, 5, 1), 1);
  static_assert(std::is_same_v<decltype(ClampValue(int64_t{1}, int64_t{2}, int64_t{3})), int64_t>);
  static_assert(ClampValue(7, 0, 3) == 3);
}

TEST(GameMathTest, ToScreenPicksTheNearestWorldCopy) {
  TGameContext ctx;
  ctx.ground.px = -1000;
  ctx.ground.pz = -500;
  ctx.player.x = 900;
  ctx.player.z = -400;
  struct Case {
    long double in, expected;
  };
  const Case xs[] = {
      {-900, 1100},  // 1800 away from the lander: shown one world to the right
      {100, 100},    // 800 away: stays
      {-100, -100},  // exactly half a world away: stays
      {950, 950},
  };
  for (const Case& c : xs) EXPECT_EQ(TGameMath::ToScreenX(ctx, c.in), c.expected) << static_cast<double>(c.in);

  const Case zs[] = {
      {400, -600},  // 800 away with a half width of 500: one world (1000) to the left
      {0, 0},
      {-800, -800},
  };
  for (const Case& c : zs) EXPECT_EQ(TGameMath::ToScreenZ(ctx, c.in), c.expected) << static_cast<double>(c.in);

  ctx.player.x = -900;
  EXPECT_EQ(TGameMath::ToScreenX(ctx, 1900), -100);
}

TEST(GameMathTest, ModelviewOriginIsTheTranslationColumn) {
  TMatrix4f m;
  m.Rotate(90, 0, 0, 1);
  m.Translate(1, 2, 3);  // turned by the rotation: (-2, 1, 3)
  ExpectExtNear(ModelviewOrigin(m), -2, 1, 3, 1e-6);
}

// A transform shaped like the lander's: a tilt about x, a tilt about z, the heading about -y, then a
// half turn about y.
TTransformProc LanderLike(float tiltX, float tiltZ, float heading) {
  return [=](TMatrix4f& m) {
    m.Rotate(tiltX, 1, 0, 0);
    m.Rotate(tiltZ, 0, 0, 1);
    m.Rotate(heading, 0, -1, 0);
    m.Rotate(180, 0, 1, 0);
  };
}

TEST(GameMathTest, TransformPointTurnsTheOffsetAndAddsTheBase) {
  struct Case {
    const char* name;
    TTransformProc proc;
    TExtVector base, offset, expected;
  };
  const auto rotate = [](float angle, float x, float y, float z) -> TTransformProc {
    return [=](TMatrix4f& m) { m.Rotate(angle, x, y, z); };
  };
  const Case cases[] = {
      {"no transform", nullptr, {1, 2, 3}, {4, 5, 6}, {5, 7, 9}},
      {"y 90", rotate(90, 0, 1, 0), {0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
      {"x 90", rotate(90, 1, 0, 0), {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"y 90 with base", rotate(90, 0, 1, 0), {10, 20, 30}, {1, 0, 0}, {10, 20, 29}},
      // (1, 2, 3): half turn about y -> (-1, 2, -3); 90 about -y, (x, y, z) -> (-z, y, x) -> (3, 2, -1);
      // 90 about z, (x, y, z) -> (-y, x, z) -> (-2, 3, -1); 90 about x, (x, y, z) -> (x, -z, y)
      // -> (-2, 1, 3); plus the base (10, 20, 30).
      {"lander-like quarter turns", LanderLike(90, 90, 90), {10, 20, 30}, {1, 2, 3}, {8, 21, 33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectExtNear(TransformPoint(c.base, c.offset, c.proc), c.expected.x, c.expected.y, c.expected.z, 1e-5);
  }
}

TEST(GameMathTest, TransformPointWithGeneralAngles) {
  // Offset (1, 2, 3) through tilt 30 about x, 45 about z, heading 120 about -y, half turn about y:
  //   half turn about y:        (-1, 2, -3)
  //   120 about -y (c = -1/2, s = -sqrt3/2; x' = c x + s z, z' = -s x + c z):
  //                             (1/2 + 3 sqrt3/2, 2, 3/2 - sqrt3/2)
  //   45 about z (x' = (x - y)/sqrt2, y' = (x + y)/sqrt2):
  //                             (sqrt2 (3 sqrt3 - 3)/4, sqrt2 (3 sqrt3 + 5)/4, (3 - sqrt3)/2)
  //   30 about x (y' = (sqrt3/2) y - z/2, z' = y/2 + (sqrt3/2) z):
  //     x = sqrt2 (3 sqrt3 - 3)/4                          ~ 0.776457
  //     y = sqrt6 (3 sqrt3 + 5)/8 - (3 - sqrt3)/4          ~ 2.804934
  //     z = sqrt2 (3 sqrt3 + 5)/8 + (3 sqrt3 - 3)/4        ~ 2.351480
  const long double r2 = std::sqrt(2.0L), r3 = std::sqrt(3.0L), r6 = std::sqrt(6.0L);
  const long double ex = r2 * (3 * r3 - 3) / 4;
  const long double ey = r6 * (3 * r3 + 5) / 8 - (3 - r3) / 4;
  const long double ez = r2 * (3 * r3 + 5) / 8 + (3 * r3 - 3) / 4;
  ExpectExtNear(TransformPoint({0, 0, 0}, {1, 2, 3}, LanderLike(30, 45, 120)), ex, ey, ez, 1e-5);
  ExpectExtNear(TransformPoint({-50, 5, 100}, {1, 2, 3}, LanderLike(30, 45, 120)), ex - 50, ey + 5, ez + 100,
                2e-5);
}

TEST(GameMathTest, TransformPointPassesThroughSinglePrecision) {
  // 0.1 is not a single; the result is the single nearest to it, not the extended value.
  const TExtVector p = TransformPoint({0.1L, 0, 0}, {0, 0, 0.2L}, nullptr);
  EXPECT_EQ(p.x, static_cast<long double>(0.1f));
  EXPECT_NE(p.x, 0.1L);
  EXPECT_EQ(p.z, static_cast<long double>(0.2f));
}

}  // namespace
}  // namespace pelicarto
