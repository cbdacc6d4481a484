/*
 * Checks that the noise repeats over its period and changes with its seed, and that the recipe
 * generator gives the same draws again for the same seed. Calls are compared in pairs, one period
 * or one seed apart, so the tests store no table of expected noise values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "noise.h"

namespace pelicarto::campaign {
namespace {

TEST(NoiseTest, PeriodicNoiseRepeatsOverItsPeriod) {
  for (double u = 0; u < 5; u += 0.37) {
    for (double v = 0; v < 3; v += 0.41) {
      EXPECT_NEAR(PeriodicNoise(u, v, 5, 3, 7), PeriodicNoise(u + 5, v, 5, 3, 7), 1e-12);
      EXPECT_NEAR(PeriodicNoise(u, v, 5, 3, 7), PeriodicNoise(u, v - 3, 5, 3, 7), 1e-12);
    }
  }
}

TEST(NoiseTest, PeriodicNoiseIsZeroOnTheLatticeAndVariesBetween) {
  double lo = 0, hi = 0;
  for (int i = 0; i < 40; ++i) {
    // Since 7 and 5 share no factor, i % 7 and i % 5 together meet all 35 lattice points within
    // the first 35 steps.
    EXPECT_EQ(PeriodicNoise(i % 7, i % 5, 7, 5, 3), 0.0);
    const double n = PeriodicNoise(i * 0.173 + 0.05, i * 0.311 + 0.05, 7, 5, 3);
    lo = std::min(lo, n);
    hi = std::max(hi, n);
    EXPECT_LE(std::fabs(n), 1.0);
  }
  EXPECT_LT(lo, -0.1);
  EXPECT_GT(hi, 0.1);
}

TEST(NoiseTest, FractalNoiseWrapsAroundTheWorld) {
  // A world of 60 x 40 points: the point past the last one is the first again.
  for (int z = 0; z < 40; z += 3) {
    EXPECT_NEAR(FractalNoise(60, z, 60, 40, 4, 3, 4, 0.5, 9), FractalNoise(0, z, 60, 40, 4, 3, 4, 0.5, 9), 1e-12);
  }
  for (int x = 0; x < 60; x += 7) {
    EXPECT_NEAR(FractalNoise(x, 40, 60, 40, 4, 3, 4, 0.5, 9), FractalNoise(x, 0, 60, 40, 4, 3, 4, 0.5, 9), 1e-12);
  }
}

TEST(NoiseTest, SeedsGiveDifferentNoise) {
  EXPECT_NE(PeriodicNoise(1.3, 2.7, 5, 5, 1), PeriodicNoise(1.3, 2.7, 5, 5, 2));
  EXPECT_NE(HashReal(3, 4, 1), HashReal(3, 4, 2));
  EXPECT_NE(HashReal(3, 4, 1), HashReal(4, 3, 1));
  EXPECT_EQ(HashReal(3, 4, 1), HashReal(3, 4, 1));
}

TEST(NoiseTest, RandomIntegersCoverTheirRangeAndRepeatWithTheSeed) {
  TRecipeRandom a(42), b(42);
  std::set<int32_t> seen;
  for (int i = 0; i < 400; ++i) {
    // Both generators get the same calls in the same order; an extra draw from one would put the
    // later comparisons out of step.
    const int32_t v = a.Int(-2, 3);
    EXPECT_EQ(v, b.Int(-2, 3));
    EXPECT_GE(v, -2);
    EXPECT_LE(v, 3);
    seen.insert(v);
    const double r = a.Real();
    EXPECT_EQ(r, b.Real());
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
  // Both ends are included: -2 to 3 is six values.
  EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
}  // namespace pelicarto::campaign
