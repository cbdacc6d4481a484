// The menu screens and the title sequence drawn the quick way (TRenderState::cullHidden, as the
// game draws them) against the straightforward way (everything sent, every test and blend as
// written): the same pixels, the same state left for what follows and the same draws from the
// game's shared random generator; and the menu's planet from its full-size image alone
// (TRenderState::nearlyExact) within a level of the exact picture.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

// The title menu at moments of the drift, the nebula's turns and the credits, then every other
// screen, and the space scene alone (screen 7 shows no contents).
struct TMenuCase {
  uint8_t screen;
  int32_t ticks, menuTicks, brightness;
};
constexpr TMenuCase kMenuCases[] = {
    {mainMenu, 600, 600, 0},       {mainMenu, 0, 0, 0},         {mainMenu, 12345, 2000, 5},
    {mainMenu, 98765, 900, 10},    {saveGameScreen, 600, 0, 0}, {shopScreen, 2600, 0, 3},
    {loadGameScreen, 40000, 0, 0}, {extraMissionsScreen, 700, 0, 0}, {sandboxSettingsScreen, 800, 0, 0},
    {settingsScreen, 900, 0, 0},   {7, 30000, 0, 0},
};

class QuickDrawingTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    PrepareGameFrame(10);
    if (HasFatalFailure()) return;
    ctx->mothership = {0, 0, 0};
    ctx->game.koniecgry = true;
  }

  struct TDrawn {
    TFrame frame;
    std::vector<float> state;
    uint32_t seed = 0;
  };
  // The frame drawn the quick way or the straightforward one; `nearly`: with the drawing that may
  // differ by a level here and there.
  TDrawn Draw(bool quick, bool nearly = false) {
    renderer->State().cullHidden = quick;
    renderer->State().nearlyExact = nearly;
    ctx->random.SetRandomSeed(4242);
    TDrawn d;
    d.frame = Render();
    d.state = FrameLeftOvers(renderer->State().textures[texGlow]);
    d.seed = ctx->random.randomSeed;
    renderer->State().cullHidden = true;
    renderer->State().nearlyExact = true;
    return d;
  }
  // Draws the frame both ways and requires the same result; gives the quick one.
  TFrame Compare(const std::string& what) {
    const TDrawn plain = Draw(false);
    const TDrawn quick = Draw(true);
    EXPECT_EQ(DifferingPixels(plain.frame, quick.frame), 0u) << what;
    EXPECT_EQ(plain.state, quick.state) << what;
    EXPECT_EQ(plain.seed, quick.seed) << what;
    return quick.frame;
  }

  // Shows the menu case and names it.
  std::string Show(const TMenuCase& c);
};

std::string QuickDrawingTest::Show(const TMenuCase& c) {
  ctx->menuActive = true;
  ctx->introActive = false;
  ctx->menuScreen = c.screen;
  ctx->tickCount = c.ticks;
  ctx->menuTicks = c.menuTicks;
  rig->Config().Display.Brightness = c.brightness;
  return "screen " + std::to_string(c.screen) + " at tick " + std::to_string(c.ticks);
}

TEST_F(QuickDrawingTest, EveryMenuScreenIsTheSameWithLessWork) {
  for (const TMenuCase& c : kMenuCases) {
    const std::string what = Show(c);
    const TFrame f = Compare(what);
    // The planet, the stars and the nebula are on it: not a dark screen.
    size_t lit = 0;
    for (size_t i = 0; i < f.rgb.size(); i += 3) lit += f.rgb[i] + f.rgb[i + 1] + f.rgb[i + 2] > 60 ? 1 : 0;
    EXPECT_GT(lit, f.rgb.size() / 3 / 50) << what;
  }
}

TEST_F(QuickDrawingTest, ThePlanetFromItsFullSizeImageIsWithinALevelOfTheExactOne) {
  for (const TMenuCase& c : kMenuCases) {
    const std::string what = Show(c);
    const TDrawn exact = Draw(true, false);
    const TDrawn nearly = Draw(true, true);
    // Measured: PSNR 66 to 77 dB, at most 8 levels (with the brightest setting), in a thin ring at
    // the planet's edge and round its pole.
    int worst = 0;
    size_t differing = 0;
    double squares = 0;
    for (size_t i = 0; i < exact.frame.rgb.size(); ++i) {
      const int d = std::abs(exact.frame.rgb[i] - nearly.frame.rgb[i]);
      worst = std::max(worst, d);
      differing += d > 0 ? 1 : 0;
      squares += static_cast<double>(d) * d;
    }
    EXPECT_LE(worst, 12) << what;
    EXPECT_LT(differing, exact.frame.rgb.size() / 50) << what;  // under two per cent of the values
    const double psnr = 10 * std::log10(255.0 * 255.0 * static_cast<double>(exact.frame.rgb.size()) /
                                        std::max(squares, 1e-9));
    EXPECT_GE(psnr, 60) << what;
    EXPECT_EQ(exact.state, nearly.state) << what;
    EXPECT_EQ(exact.seed, nearly.seed) << what;
  }
}

TEST_F(QuickDrawingTest, TheTitleSequenceIsTheSameWithLessWork) {
  ctx->introActive = true;
  ctx->menuActive = false;
  struct TCase {
    int32_t n, slide, m;
  };
  // Dark at the very start, fading in, every slide with its swelling copy and echoes, fading out.
  const TCase cases[] = {{0, 0, 0},        {75, 0, 75},      {200, 1, 30},  {400, 2, 150},
                         {580, 2, 80},     {900, 3, 260},    {1250, 4, 150}, {1450, 4, 290},
                         {1590, 5, 40}};
  for (const TCase& c : cases) {
    ctx->introTicks = c.n;
    ctx->introSlide = c.slide;
    ctx->introSlideTicks = c.m;
    Compare("title tick " + std::to_string(c.n));
  }
}

}  // namespace
}  // namespace pelicarto::test
