/*
 * Checks how the camera's height relative to the mothership drives sky colour, air and star
 * visibility, and how wind and the lander's motion shift the clouds. Each test sets fields on a
 * fresh TGameContext, runs one of the atmosphere functions and reads the results back from the
 * same context. The current sky colour in jestkoltla is derived from the world's colour in koltla
 * and must also reach the fog and clear colour requests.
 */
#include "game/shell/atmosphere.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/world/context.h"

namespace pelicarto {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kMothershipY = 1000;

class AtmosphereTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.mothership = {0, kMothershipY, 0};
    // The two alphas differ, 0.7 against 0.25, so a tick that wrote all four components instead of
    // the first three would be noticed.
    ctx.ground.koltla = {0.4f, 0.6f, 0.8f, 0.7f};
    ctx.ground.jestkoltla = {0, 0, 0, 0.25f};
    ctx.random.SetRandomSeed(99);
  }
  void SetEyeBelowMothership(double depth) { ctx.game.jestkamera[1] = kMothershipY - depth; }

  void ExpectSkyRequested() {
    EXPECT_EQ(ctx.renderRequests.fogColor, ctx.ground.jestkoltla);
    EXPECT_EQ(ctx.renderRequests.clearColor, ctx.ground.jestkoltla);
  }

  TGameContext ctx;
};

TEST_F(AtmosphereTest, SkyAirAndStarsFollowTheCameraHeight) {
  struct Case {
    double depth;   // camera eye below the mothership
    double colour;  // fraction of the world's sky colour
    double widac;
    double stars;
  };
  // Colour and air follow (depth - 100) / 250 and stars follow 1 - (depth - 100) / 400, both held
  // to 0..1. At 300 that gives 200 / 250 = 0.8 and 1 - 200 / 400 = 0.5. At 351 the colour is
  // already full while the stars are still fading.
  const std::vector<Case> cases = {
      {2000, 1, 1, 0},       {500, 1, 1, 0},
      {351, 1, 1, 1 - 251.0 / 400},
      {350, 1, 1, 0.375},    {300, 0.8, 0.8, 0.5},
      {225, 0.5, 0.5, 0.6875},
      {100, 0, 0, 1},        {50, 0, 0, 1},
      {-400, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    SetEyeBelowMothership(c.depth);
    AtmosphereTick(ctx);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(ctx.ground.jestkoltla[i], c.colour * ctx.ground.koltla[i], 1e-6) << "colour " << i;
    EXPECT_EQ(ctx.ground.jestkoltla[3], 0.25f) << "alpha is left alone";
    EXPECT_NEAR(ctx.ground.widac, c.widac, 1e-12);
    EXPECT_NEAR(ctx.starsVisibility, c.stars, 1e-12);
    ExpectSkyRequested();
  }
}

TEST_F(AtmosphereTest, HalfwayUpTheSkyIsExactlyHalfItsColour) {
  SetEyeBelowMothership(225);
  AtmosphereTick(ctx);
  // Halving a float changes only its exponent, so 0.4f * 0.5 is exactly 0.2f and no tolerance is
  // needed.
  EXPECT_EQ(ctx.ground.jestkoltla[0], 0.2f);
  EXPECT_EQ(ctx.ground.jestkoltla[1], 0.3f);
  EXPECT_EQ(ctx.ground.jestkoltla[2], 0.4f);
  EXPECT_EQ(ctx.ground.widac, 0.5);
}

TEST_F(AtmosphereTest, AStarryWorldShowsAllStarsEverywhere) {
  ctx.ground.showStars = true;
  for (double depth : {5000.0, 600.0, 350.0, 225.0, 100.0, -100.0}) {
    SetEyeBelowMothership(depth);
    AtmosphereTick(ctx);
    EXPECT_EQ(ctx.starsVisibility, 1) << depth;
  }
}

TEST_F(AtmosphereTest, SkyColourUpdateAloneSetsOnlyTheColour) {
  SetEyeBelowMothership(300);
  ctx.ground.widac = 0.123;
  ctx.starsVisibility = 0.456;
  // An unchanged seed proves that no random number was drawn, so the wind part of the tick did not
  // run.
  const uint32_t seed = ctx.random.randomSeed;
  SkyColourUpdate(ctx);
  EXPECT_NEAR(ctx.ground.jestkoltla[1], 0.8 * 0.6, 1e-6);
  ExpectSkyRequested();
  EXPECT_EQ(ctx.ground.widac, 0.123);
  EXPECT_EQ(ctx.starsVisibility, 0.456);
  EXPECT_EQ(ctx.random.randomSeed, seed);
}

TEST_F(AtmosphereTest, WindDriftsAndCloudsScroll) {
  struct Case {
    double wind, direction, dx, dz;
  };
  for (const Case& c : {Case{0, 0, 3, -2}, Case{0, 77, 0, 0}, Case{0.004, 30, 0, 0}, Case{0.002, 200, -1, 4}}) {
    ctx.wind = c.wind;
    ctx.windDirection = c.direction;
    ctx.player.dx = c.dx;
    ctx.player.dz = c.dz;
    ctx.ground.chmuryx = 10;
    ctx.ground.chmuryz = -10;
    // The copy is taken before the tick and draws the same next number, which predicts the new
    // direction. Comparing the seeds afterwards shows that exactly one number is used per tick,
    // even when the wind is 0.
    TRandom replay = ctx.random;
    const double direction = c.direction + (replay.RandomReal() - 0.5);

    AtmosphereTick(ctx);
    EXPECT_DOUBLE_EQ(ctx.windDirection, direction);
    EXPECT_LE(std::fabs(ctx.windDirection - c.direction), 0.5);
    EXPECT_EQ(ctx.random.randomSeed, replay.randomSeed) << "one draw";
    EXPECT_NEAR(ctx.ground.chmuryx, 10 - std::sin(direction * kDegree) * c.wind / 20 + 0.0001 * c.dx, 1e-12);
    EXPECT_NEAR(ctx.ground.chmuryz, -10 - std::cos(direction * kDegree) * c.wind / 20 - 0.0001 * c.dz, 1e-12);
  }
}

TEST_F(AtmosphereTest, WithoutWindCloudsDriftAgainstTheLander) {
  ctx.player.dx = 2;
  ctx.player.dz = -3;
  ctx.ground.chmuryx = ctx.ground.chmuryz = 0;
  for (int i = 0; i < 10; ++i) AtmosphereTick(ctx);
  EXPECT_NEAR(ctx.ground.chmuryx, 10 * 0.0002, 1e-15);
  EXPECT_NEAR(ctx.ground.chmuryz, 10 * 0.0003, 1e-15);
}

TEST_F(AtmosphereTest, SpaceIsBlackWithThinFog) {
  // Both fog values start out different from the expected ones, so the checks below fail if
  // SpaceColours leaves either alone.
  ctx.renderRequests.fogMode = TFogMode::Exp2;
  ctx.renderRequests.fogDensity = 0.1f;
  SpaceColours(ctx);
  EXPECT_EQ(ctx.ground.jestkoltla, (std::array<float, 4>{0, 0, 0, 1}));
  ExpectSkyRequested();
  EXPECT_EQ(ctx.renderRequests.fogMode, TFogMode::Exp);
  EXPECT_EQ(ctx.renderRequests.fogDensity, 0.0005f);
}

}  // namespace
}  // namespace pelicarto
