#include "shared/math/angles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numbers>

namespace pelicarto {
namespace {

// The two heading rules differ only for rounded differences below -360: the turning rule of the
// lander and the survivors keeps the sign there, the one of turrets and fighters never does.
TEST(AnglesTest, HeadingGapRules) {
  struct TCase {
    long double d;
    int64_t signedGap, gap;
  };
  const TCase cases[] = {
      {0, 0, 0},         {179.4L, 179, 179}, {180.5L, 180, 180},  // 180.5 rounds to even
      {181.5L, 182, 182}, {-1, 359, 359},    {-359.6L, 0, 0},
      {-360, 0, 0},      {-400, -40, 320},   {725, 5, 5},
      // Beyond the integers the rounding stops at their ends, without overflowing.
      {-1e30L, std::numeric_limits<int64_t>::min() % 360, std::numeric_limits<int64_t>::min() % 360 + 360},
      {1e30L, std::numeric_limits<int64_t>::max() % 360, std::numeric_limits<int64_t>::max() % 360},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeadingGap(c.d), c.signedGap) << static_cast<double>(c.d);
    EXPECT_EQ(HeadingGap(static_cast<double>(c.d), 0.0), c.gap) << static_cast<double>(c.d);
  }
}

TEST(AnglesTest, DegreesInBothPrecisions) {
  EXPECT_DOUBLE_EQ(SinDeg(90.0), 1.0);
  EXPECT_NEAR(CosDeg(90.0), 0.0, 1e-16);
  EXPECT_EQ(SinDegL(30.0L), std::sin(30.0L * kRadPerDegL));
  EXPECT_NE(static_cast<double>(kRadPerDegL), 0.0);
  EXPECT_EQ(kRadPerDeg, std::numbers::pi / 180);
  EXPECT_NEAR(static_cast<double>(kDegPerRadL * kRadPerDegL), 1.0, 1e-18);
  struct TWrap {
    double in, out;
  };
  for (const auto& w : {TWrap{360, 0}, TWrap{359.5, 359.5}, TWrap{-0.5, 359.5}, TWrap{0, 0}, TWrap{370, 10}})
    EXPECT_EQ(WrapHeading(w.in), w.out) << w.in;
}

}  // namespace
}  // namespace pelicarto
