// The frame's pass table: which passes a mission frame calls in which order for each stage and
// camera, the fog they are called with, the title and menu screens, and the letterbox bars of the
// arrival overlay.

#include <string>
#include <utility>
#include <vector>

#include "game/render/screen_space.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

using TCalls = std::vector<std::string>;

// Writes down every pass of the game's models, entities and overlays that the frame calls (with
// "(fog off)" when GL_FOG was disabled at the call) instead of drawing it, and every pass the
// frame itself calls, nested ones (the ground shadows drawn by the terrain pass) left out.
class FrameTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    for (size_t i = 0; i < kPassCount; ++i) {
      const auto pass = static_cast<TPass>(i);
      renderer->SetPass(pass, [this, pass, draw = renderer->Pass(pass)](const TGameContext& c, TRandom& random,
                                                                        TRenderState& state) {
        if (depth_ == 0) framePasses_.push_back(pass);
        if (!draw) Note(pass, c);
        ++depth_;
        if (draw) draw(c, random, state);
        --depth_;
      });
    }
    PrepareRenderer(10);
    MakeFlatWorld(64, 40, {0.2, 0.6, 0.2});
    const auto c = GridPoint(32, 32);
    SetCamera({c[0], 200, c[2]}, {c[0], 150, c[2] - 200});
    ctx->player.zyje = true;
    ctx->player.x = c[0];
    ctx->player.y = 60;
    ctx->player.z = c[2] - 100;
  }
  // The recorded passes of one frame; the frame also calls its passes in the order FramePasses
  // gives for the same context.
  TCalls Calls() {
    calls_.clear();
    framePasses_.clear();
    const std::vector<TPass> planned = FramePasses(*ctx);
    Render();
    EXPECT_EQ(framePasses_, planned);
    return calls_;
  }

 private:
  void Note(TPass pass, const TGameContext& c) {
    std::string name = pass == TPass::GroundShadows ? "shadows" : PassName(pass);
    if (pass == TPass::Planet) {
      const TPlanetView view = PlanetViewOf(c);
      name = std::string(view.near ? "planet near " : "planet far ") + std::to_string(view.scale).substr(0, 4);
    }
    calls_.push_back(glIsEnabled(GL_FOG) ? name : name + " (fog off)");
  }

  TCalls calls_;
  std::vector<TPass> framePasses_;
  int depth_ = 0;
};

const TCalls kFlightEnd = {"turrets", "survivors", "debris", "rockets", "fighters"};

TEST_F(FrameTest, FlightDrawsItsPassesInOrder) {
  EXPECT_EQ(Calls(), (TCalls{"mothership", "lander", "turrets", "survivors", "debris", "rockets", "fighters",
                             "shadows", "smoke", "sparks", "HUD"}));
  // No lander: neither the lander nor the cockpit.
  ctx->player.zyje = false;
  ctx->cameraMode = 7;
  EXPECT_EQ(Calls(), (TCalls{"mothership", "turrets", "survivors", "debris", "rockets", "fighters", "shadows",
                             "smoke", "sparks", "HUD"}));
}

TEST_F(FrameTest, TheCockpitViewHidesTheLanderUnlessPaused) {
  ctx->cameraMode = 7;
  EXPECT_EQ(Calls(), (TCalls{"mothership", "turrets", "survivors", "debris", "rockets", "fighters", "cockpit",
                             "shadows", "smoke", "sparks", "HUD"}));
  ctx->game.pauza = true;  // the orbit camera shows the lander, and the cockpit is still drawn
  EXPECT_EQ(Calls(), (TCalls{"mothership", "lander", "turrets", "survivors", "debris", "rockets", "fighters",
                             "cockpit", "shadows", "smoke", "sparks", "HUD"}));
}

TEST_F(FrameTest, AboveTheAtmosphereTheGroundShadowsAreDrawnTwice) {
  ctx->ground.widac = 0;
  ctx->starsVisibility = 1;
  EXPECT_EQ(Calls(), (TCalls{"mothership", "shadows", "lander", "turrets", "survivors", "debris", "rockets",
                             "fighters", "shadows", "smoke", "sparks", "HUD"}));
}

TEST_F(FrameTest, ArrivalAndDepartureDrawThePlanetAndTheMothershipWithoutFog) {
  ctx->game.etap = missionArrival;
  ctx->sequenceStep = 0;
  EXPECT_EQ(Calls(), (TCalls{"planet far 0.30 (fog off)", "mothership (fog off)", "shadows (fog off)",
                             "smoke (fog off)", "sparks (fog off)", "mission title"}));
  ctx->sequenceStep = 1;  // the lander is lowered
  EXPECT_EQ(Calls(), (TCalls{"mothership (fog off)", "lander (fog off)", "shadows (fog off)", "smoke (fog off)",
                             "sparks (fog off)", "mission title"}));

  ctx->game.etap = missionDeparture;
  ctx->sequenceStep = 2;
  ctx->game.rodzajmisji = rescueMission;
  ctx->sequenceStepTicks = 200;
  EXPECT_EQ(Calls().front(), "planet near 1.00 (fog off)");
  ctx->sequenceStepTicks = 500;  // the planet shrinks as it blows up
  EXPECT_EQ(Calls().front(), "planet near 0.50 (fog off)");
  ctx->sequenceStepTicks = 350;
  EXPECT_EQ(Calls().front(), "mothership (fog off)");
  ctx->sequenceStepTicks = 700;
  EXPECT_EQ(Calls().front(), "mothership (fog off)");
  ctx->game.rodzajmisji = turretMission;  // no explosion
  EXPECT_EQ(Calls().front(), "planet near 1.00 (fog off)");
  EXPECT_EQ(Calls().back(), "mission result");
  // Fog is on again after the frame.
  EXPECT_TRUE(glIsEnabled(GL_FOG));
}

TEST_F(FrameTest, TitleSequenceAndMenuDrawOnlyTheirScreen) {
  ctx->introActive = true;
  ctx->menuActive = true;
  EXPECT_EQ(Calls(), (TCalls{"title sequence"}));
  ctx->introActive = false;
  EXPECT_EQ(Calls(), (TCalls{"menu screen"}));
  // The menu's light: the spot light of LIGHT0, with the light of the lander off.
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
  GLfloat cutoff = 0;
  glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
  EXPECT_FLOAT_EQ(cutoff, 30);
  EXPECT_FLOAT_EQ(renderer->State().lights.menuLightPosition[2], -5500);
}

// The arrival overlay as the mission-title pass begins it: the overlay projection and the bars.
TEST_F(RenderTest, ArrivalShowsLetterboxBarsAcrossTheWholeWidth) {
  bool bars = true;
  renderer->SetPass(TPass::MissionTitle, [&bars](const TGameContext&, TRandom&, TRenderState& state) {
    if (!bars) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    int32_t w = 0, h = 0;
    Begin2D(state.metrics, w, h);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    DrawLetterbox(state.metrics, w, h);
  });
  PrepareRenderer(10);
  MakeFlatWorld(64, 40, {0.2, 0.6, 0.2});
  ctx->renderRequests.clearColor = {0.2f, 0.4f, 0.9f, 1};
  ctx->game.etap = missionArrival;
  ctx->sequenceStep = 0;
  ctx->sequenceStepTicks = 40;
  bars = false;
  const TFrame open = Render();
  bars = true;
  const TFrame barred = Render();
  // 90 of 480 overlay units at each end: 67.5 rows of 360.
  const int bar = kShotHeight * 90 / 480;
  size_t litInBars = 0;
  for (int y = 0; y < kShotHeight; ++y) {
    for (int x = 0; x < kShotWidth; ++x) {
      const bool inBar = y < bar - 1 || y >= kShotHeight - bar + 1;
      const bool outside = y > bar + 1 && y < kShotHeight - bar - 2;
      if (inBar) {
        EXPECT_EQ(barred.At(x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
        const auto o = open.At(x, y);
        litInBars += o[0] + o[1] + o[2] > 30 ? 1 : 0;
        if (HasFailure()) return;
      } else if (outside) {
        ASSERT_EQ(barred.At(x, y), open.At(x, y)) << x << "," << y;
      }
    }
  }
  // The star sky of the sequence was there before the bars covered it.
  EXPECT_GT(litInBars, static_cast<size_t>(kShotWidth * bar / 10));
}

TEST(ScreenMetrics, AWideWindowWidensTheOverlayOnBothSides) {
  // At 16:9 the 480 units of height give 853.33 units of width. The 213.33 beyond 640 are split
  // evenly, so the offset is 106.67.
  const TOverlaySpace wide = OverlaySpaceFor(1280, 720);
  EXPECT_NEAR(wide.offsetX, (480.0 * 16 / 9 - 640) / 2, 1e-9);
  EXPECT_NEAR(wide.virtualWidth, 480.0 * 16 / 9, 1e-9);
  // A window narrower than 4:3 keeps the full 640 units and has no offset.
  const TOverlaySpace square = OverlaySpaceFor(800, 800);
  EXPECT_EQ(square.offsetX, 0);
  EXPECT_EQ(square.virtualWidth, 640);
  const TOverlaySpace classic = OverlaySpaceFor(640, 480);  // exactly 4:3 is not wider
  EXPECT_EQ(classic.offsetX, 0);
  EXPECT_EQ(classic.virtualWidth, 640);
  // A height of 0 is taken as 1, so the aspect is 300 / 1 and nothing is divided by zero.
  const TOverlaySpace minimised = OverlaySpaceFor(300, 0);
  EXPECT_EQ(minimised.screenHeight, 1);
  EXPECT_EQ(minimised.aspect, 300);
  EXPECT_EQ(minimised.virtualHeight, 480);
}

TEST(ScreenMetrics, FourToThreeAndNarrowerKeepTheNominalScreen) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1024, 768}, std::pair{800, 800}, std::pair{300, 900}}) {
    const TOverlaySpace m = OverlaySpaceFor(w, h);
    EXPECT_EQ(m.offsetX, 0.0) << w << "x" << h;
    EXPECT_EQ(m.virtualWidth, 640.0) << w << "x" << h;
    EXPECT_EQ(m.virtualHeight, 480.0);
    EXPECT_DOUBLE_EQ(m.aspect, static_cast<double>(w) / h);
    EXPECT_EQ(m.screenWidth, w);
    EXPECT_EQ(m.screenHeight, h);
    EXPECT_EQ(m.baseWidth, 640);
    EXPECT_EQ(m.baseHeight, 480);
    EXPECT_EQ(m.baseHalfWidth, 320);
  }
  const TOverlaySpace negative = OverlaySpaceFor(-5, -5);  // counts as one pixel each way
  EXPECT_EQ(negative.screenWidth, 1);
  EXPECT_EQ(negative.aspect, 1.0);
}

TEST(VisibilityRanges, FollowTheConfiguredRange) {
  EXPECT_EQ(ViewRangesFor(2).farPlane, 1008);
  EXPECT_EQ(ViewRangesFor(13).farPlane, 1272);
  const TViewRanges r = ViewRangesFor(90);
  EXPECT_EQ(r.viewRange, 130);
  EXPECT_EQ(r.survivorViewRange, 20);
  EXPECT_EQ(r.terrainDetailRange, 70);
  EXPECT_EQ(r.terrainNearRange, 25);
  EXPECT_EQ(r.turretViewRange, 50);
  const TViewRanges small = ViewRangesFor(0);
  EXPECT_EQ(small.viewRange, 40);
  EXPECT_EQ(small.survivorViewRange, 20);
  EXPECT_EQ(small.terrainDetailRange, 35);
  EXPECT_EQ(small.terrainNearRange, 25);
  EXPECT_EQ(small.turretViewRange, 40);
  EXPECT_EQ(small.farPlane, 960);
  const TViewRanges tight = ViewRangesFor(-20);
  EXPECT_EQ(tight.terrainDetailRange, 15);
  EXPECT_EQ(tight.terrainNearRange, 5);
}

}  // namespace
}  // namespace pelicarto::test
