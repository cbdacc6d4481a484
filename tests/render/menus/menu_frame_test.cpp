// Menu frames drawn for real and read back: the space scene behind every screen, and what the
// player sees change on the screens (the highlighted entry, the shop's gauges and the colour of
// an offer the cash does not cover), and the GL state the menu leaves behind.

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/render/menu_screens.h"
#include "render/render_fixture.h"
#include "shared/config/config.h"

namespace pelicarto::test {
namespace {

struct TGlSnapshot {
  GLint modelviewDepth = 0, matrixMode = 0, depthFunc = 0;
  GLfloat fogDensity = 0;
  GLboolean blend = 0, lighting = 0, cullFace = 0, texture2D = 0, depthMask = 0;
  GLenum error = GL_NO_ERROR;

  static TGlSnapshot Take() {
    TGlSnapshot s;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetFloatv(GL_FOG_DENSITY, &s.fogDensity);
    s.blend = glIsEnabled(GL_BLEND);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.texture2D = glIsEnabled(GL_TEXTURE_2D);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    s.error = glGetError();
    return s;
  }
};

// On request the menu pass notes the GL state around it.
struct TMenuPasses {
  bool snapshots = false;
  TGlSnapshot before, after;
};

struct TRgbSum {
  double r = 0, g = 0, b = 0;
  double Brightness() const { return r + g + b; }
};

class MenuFrame : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    renderer->SetPass(TPass::MenuScreen, [this](const TGameContext& c, TRandom& random, TRenderState& state) {
      if (passes.snapshots) passes.before = TGlSnapshot::Take();
      GamePass(TPass::MenuScreen)(c, random, state);
      if (passes.snapshots) passes.after = TGlSnapshot::Take();
    });
    PrepareRenderer(10);
    ctx->introActive = false;
    ctx->menuActive = true;
    ctx->menuScreen = mainMenu;
    ctx->menuItem = 0;
    ctx->game.koniecgry = true;
    ctx->mothership = {0, 0, 0};
    ctx->tickCount = 600;
    ctx->standardStartMission = 1;
    ctx->randomStartMission = 1;
    rig->Config().Display.Brightness = 5;  // the ambient light of the scene
  }

  // The pixel under the overlay point (x, y) of the nominal 640 x 480 screen.
  std::array<int, 2> Pixel(double x, double y) const {
    const TOverlaySpace& m = renderer->State().metrics;
    return {static_cast<int>((x + m.offsetX) * m.screenWidth / m.virtualWidth),
            static_cast<int>(y * m.screenHeight / m.virtualHeight)};
  }
  // Mean colour (0..255 per channel) of the overlay rectangle [x0, x1] x [y0, y1].
  TRgbSum Mean(const TFrame& f, double x0, double y0, double x1, double y1) const {
    const auto a = Pixel(x0, y0), b = Pixel(x1, y1);
    TRgbSum s;
    int n = 0;
    for (int y = a[1]; y <= b[1]; ++y) {
      for (int x = a[0]; x <= b[0]; ++x) {
        const auto c = f.At(x, y);
        s.r += c[0];
        s.g += c[1];
        s.b += c[2];
        ++n;
      }
    }
    if (n > 0) s.r /= n, s.g /= n, s.b /= n;
    return s;
  }

  TMenuPasses passes;
};

TEST_F(MenuFrame, TheSpaceSceneShowsPlanetNebulaAndStars) {
  ctx->menuScreen = 7;  // no screen contents: only the scene
  const TFrame f = Render();
  // The nebula glows in the upper left, the orange planet fills the lower right.
  const TRgbSum nebula = Mean(f, 40, 380, 120, 440);
  const TRgbSum planet = Mean(f, 560, 40, 620, 100);
  const TRgbSum middle = Mean(f, 300, 260, 340, 300);
  EXPECT_GT(nebula.Brightness(), 150) << nebula.r << " " << nebula.g << " " << nebula.b;
  EXPECT_GT(planet.r, planet.b + 20) << planet.r << " " << planet.g << " " << planet.b;
  EXPECT_GT(planet.r, 40);
  // Between them the star sky: dark, but not black everywhere.
  EXPECT_LT(middle.Brightness(), nebula.Brightness());
  size_t lit = 0;
  const auto a = Pixel(150, 200), b = Pixel(450, 350);
  for (int y = a[1]; y < b[1]; ++y)
    for (int x = a[0]; x < b[0]; ++x) lit += f.At(x, y)[2] > 25 ? 1 : 0;
  EXPECT_GT(lit, 20u);
}

TEST_F(MenuFrame, TheHighlightedTitleItemIsBrighter) {
  // Item 3 "EXTRA MISSIONS" at y = 480 - 250 - 75.
  ctx->menuItem = 0;
  const TFrame plain = Render();
  ctx->menuItem = 3;
  const TFrame lit = Render();
  const TRgbSum before = Mean(plain, 230, 147, 410, 163);
  const TRgbSum after = Mean(lit, 230, 147, 410, 163);
  EXPECT_GT(after.g, before.g + 8) << before.g << " -> " << after.g;
  EXPECT_GT(after.g, after.r + 10);
  // The credits and the title are on the screen too: the title's row is lit.
  EXPECT_GT(Mean(lit, 200, 420, 440, 440).Brightness(), Mean(lit, 200, 185, 440, 195).Brightness());
}

TEST_F(MenuFrame, TheShopGaugeLightsTheLevelsOwned) {
  ctx->menuScreen = shopScreen;
  ctx->menuItem = 0;
  ctx->game.kasa = 100000;
  ctx->game.zycia = 2;
  ctx->game.poziomupgrade = {0, 0, 0, 0, 0, 0};
  const TFrame low = Render();
  ctx->game.poziomupgrade = {9, 0, 0, 0, 0, 0};
  const TFrame full = Render();
  // The fuel tank's cell 5 at x = 640 - 220 + 100, y = 480 - 130.
  const TRgbSum off = Mean(low, 517, 347, 523, 353);
  const TRgbSum on = Mean(full, 517, 347, 523, 353);
  EXPECT_GT(off.r, off.g) << off.r << " " << off.g;
  EXPECT_GT(on.g, on.r + 60) << on.r << " " << on.g;
  // Cell 0 is lit at every level.
  EXPECT_GT(Mean(low, 417, 347, 423, 353).g, Mean(low, 417, 347, 423, 353).r + 60);
}

TEST_F(MenuFrame, AnExtraLanderTheCashDoesNotCoverIsRed) {
  ctx->menuScreen = shopScreen;
  ctx->menuItem = 6;
  ctx->game.zycia = 2;
  ctx->game.kasa = 2999;
  const TFrame poor = Render();
  ctx->game.kasa = 3000;
  const TFrame rich = Render();
  // "BUY ONE FOR: 3000" right-aligned at (600, 95).
  const TRgbSum dear = Mean(poor, 400, 90, 605, 100);
  const TRgbSum cheap = Mean(rich, 400, 90, 605, 100);
  EXPECT_GT(dear.r - dear.g, cheap.r - cheap.g + 10)
      << dear.r << "," << dear.g << " vs " << cheap.r << "," << cheap.g;
  EXPECT_GT(cheap.g, cheap.r);
}

TEST_F(MenuFrame, EveryScreenLeavesTheStateAsItFoundIt) {
  // Screens with contents: used save slots of each kind, 25 episodes, the credits under way.
  for (int32_t j = 0; j < 3; ++j) {
    TSaveGame& s = ctx->saveGames[static_cast<size_t>(j)];
    s.jest = true;
    s.rodzajgry = static_cast<uint8_t>(j);
    s.data = 45356.5 + j;
    s.planeta = 4 + j;
    s.pkt = 12000 * (j + 1);
    s.kasa = 2500 * (j + 1);
    s.zycia = 3;
    s.epizod = j == 2 ? "MOON RUN" : "";
  }
  for (int i = 0; i < 25; ++i) ctx->episodes.push_back({"EPISODE " + std::to_string(i + 1), {"a.dmp"}});
  ctx->selectedEpisode = 24;
  ctx->menuTicks = 600;
  ctx->menuItem = 1;
  rig->Config().Sound.SoundVolume = 255;
  rig->Config().Sound.MusicVolume = 128;
  ctx->menuScreen = 7;
  const TFrame scene = Render();

  passes.snapshots = true;
  for (const uint8_t screen : {mainMenu, saveGameScreen, shopScreen, loadGameScreen, extraMissionsScreen,
                               sandboxSettingsScreen, settingsScreen}) {
    ctx->menuScreen = screen;
    const TFrame f = Render();
    // The screen's contents cover a good part of the scene.
    size_t changed = 0;
    for (size_t i = 0; i < f.rgb.size(); i += 3) {
      const int d = std::abs(f.rgb[i] - scene.rgb[i]) + std::abs(f.rgb[i + 1] - scene.rgb[i + 1]) +
                    std::abs(f.rgb[i + 2] - scene.rgb[i + 2]);
      changed += d > 30 ? 1 : 0;
    }
    EXPECT_GT(changed, f.rgb.size() / 3 / 100) << "screen " << int{screen};
    const TGlSnapshot& a = passes.before;
    const TGlSnapshot& b = passes.after;
    EXPECT_EQ(b.modelviewDepth, a.modelviewDepth) << "screen " << int{screen};
    EXPECT_EQ(b.matrixMode, GL_MODELVIEW) << "screen " << int{screen};
    EXPECT_EQ(b.fogDensity, a.fogDensity) << "screen " << int{screen};
    EXPECT_EQ(b.depthFunc, a.depthFunc) << "screen " << int{screen};
    EXPECT_EQ(b.blend, a.blend) << "screen " << int{screen};
    EXPECT_EQ(b.lighting, a.lighting) << "screen " << int{screen};
    EXPECT_EQ(b.cullFace, a.cullFace) << "screen " << int{screen};
    EXPECT_EQ(b.texture2D, a.texture2D) << "screen " << int{screen};
    EXPECT_TRUE(b.depthMask) << "screen " << int{screen};
    EXPECT_EQ(b.error, static_cast<GLenum>(GL_NO_ERROR)) << "screen " << int{screen};
  }
}

}  // namespace
}  // namespace pelicarto::test
