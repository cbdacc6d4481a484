// The frame's pass table: which passes a mission frame calls in which order for each stage and
// camera, the fog they are called with, the title and menu screens, and the letterbox bars of the
// arrival overlay.

#include <string>
#include <vector>

#include "game/render/render_passes.h"
#include "game/render/screen_space.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

// Writes down every pass called, with "(fog off)" when GL_FOG was disabled at the call.
class TRecordingPasses : public TRenderPasses {
 public:
  // Passes append here in the order they are called. The list grows until it is cleared, which
  // Calls() does before each frame.
  std::vector<std::string> calls;

  void DrawTitleSequence(TGameContext&, TRenderState&) override { Note("title"); }
  void DrawMenuScreen(TGameContext&, TRenderState&) override { Note("menu"); }
  void DrawMothership(TGameContext&, TRenderState&) override { Note("mothership"); }
  void DrawPlanet(TGameContext&, TRenderState&, bool near, double scale) override {
    // std::to_string writes six decimals, so 0.3 becomes "0.300000" and the first four characters
    // leave "0.30".
    Note(std::string(near ? "planet near " : "planet far ") + std::to_string(scale).substr(0, 4));
  }
  void DrawLander(TGameContext&, TRenderState&) override { Note("lander"); }
  void DrawTurrets(TGameContext&, TRenderState&) override { Note("turrets"); }
  void DrawSurvivors(TGameContext&, TRenderState&) override { Note("survivors"); }
  void DrawDebris(TGameContext&, TRenderState&) override { Note("debris"); }
  void DrawRockets(TGameContext&, TRenderState&) override { Note("rockets"); }
  void DrawFighters(TGameContext&, TRenderState&) override { Note("fighters"); }
  void DrawCockpit(TGameContext&, TRenderState&) override { Note("cockpit"); }
  void DrawGroundShadows(TGameContext&, TRenderState&) override { Note("shadows"); }
  void DrawSmoke(TGameContext&, TRenderState&) override { Note("smoke"); }
  void DrawSparks(TGameContext&, TRenderState&) override { Note("sparks"); }
  void DrawMissionTitle(TGameContext&, TRenderState&) override { Note("title overlay"); }
  void DrawMissionResult(TGameContext&, TRenderState&) override { Note("result overlay"); }
  void DrawHud(TGameContext&, TRenderState&) override { Note("hud"); }

 private:
  // GL_FOG is asked at the moment of the call, so the suffix shows the state a pass is handed, not
  // what the frame leaves behind. It needs a current GL context.
  void Note(const std::string& pass) { calls.push_back(glIsEnabled(GL_FOG) ? pass : pass + " (fog off)"); }
};

using TCalls = std::vector<std::string>;

class FrameTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // lines below would go on with a fixture that is not set up.
    if (HasFatalFailure()) return;
    renderer->SetPasses(&passes);
    PrepareRenderer(10);
    MakeFlatWorld(64, 40, {0.2, 0.6, 0.2});
    const auto c = GridPoint(32, 32);
    // The camera looks along -z and slightly down, with the lander 100 units further along the
    // same direction.
    SetCamera({c[0], 200, c[2]}, {c[0], 150, c[2] - 200});
    ctx->player.zyje = true;
    ctx->player.x = c[0];
    ctx->player.y = 60;
    ctx->player.z = c[2] - 100;
  }
  // Renders one frame and returns a copy of its list, so a later call does not alter a result
  // already taken.
  TCalls Calls() {
    passes.calls.clear();
    Render();
    return passes.calls;
  }

  TRecordingPasses passes;
};

const TCalls kFlightEnd = {"turrets", "survivors", "debris", "rockets", "fighters"};

TEST_F(FrameTest, FlightDrawsItsPassesInOrder) {
  EXPECT_EQ(Calls(), (TCalls{"mothership", "lander", "turrets", "survivors", "debris", "rockets", "fighters",
                             "shadows", "smoke", "sparks", "hud"}));
  // No lander: neither the lander nor the cockpit.
  ctx->player.zyje = false;
  // Mode 7 is the cockpit view. With zyje false even this mode must call no cockpit pass, which
  // the default camera could not show.
  ctx->cameraMode = 7;
  EXPECT_EQ(Calls(), (TCalls{"mothership", "turrets", "survivors", "debris", "rockets", "fighters", "shadows",
                             "smoke", "sparks", "hud"}));
}

TEST_F(FrameTest, TheCockpitViewHidesTheLanderUnlessPaused) {
  ctx->cameraMode = 7;
  EXPECT_EQ(Calls(), (TCalls{"mothership", "turrets", "survivors", "debris", "rockets", "fighters", "cockpit",
                             "shadows", "smoke", "sparks", "hud"}));
  ctx->game.pauza = true;  // the orbit camera shows the lander, and the cockpit is still drawn
  EXPECT_EQ(Calls(), (TCalls{"mothership", "lander", "turrets", "survivors", "debris", "rockets", "fighters",
                             "cockpit", "shadows", "smoke", "sparks", "hud"}));
}

// With widac at 0 and the stars fully visible, the shadow pass comes once right after the
// mothership and once more in its usual place after the fighters.
TEST_F(FrameTest, AboveTheAtmosphereTheGroundShadowsAreDrawnTwice) {
  ctx->ground.widac = 0;
  ctx->starsVisibility = 1;
  EXPECT_EQ(Calls(), (TCalls{"mothership", "shadows", "lander", "turrets", "survivors", "debris", "rockets",
                             "fighters", "shadows", "smoke", "sparks", "hud"}));
}

TEST_F(FrameTest, ArrivalAndDepartureDrawThePlanetAndTheMothershipWithoutFog) {
  ctx->game.etap = missionArrival;
  ctx->sequenceStep = 0;
  // "title overlay" has no suffix: fog is switched on again before the overlay pass, not just at
  // the end of the frame.
  EXPECT_EQ(Calls(), (TCalls{"planet far 0.30 (fog off)", "mothership (fog off)", "shadows (fog off)",
                             "smoke (fog off)", "sparks (fog off)", "title overlay"}));
  ctx->sequenceStep = 1;  // the lander is lowered
  EXPECT_EQ(Calls(), (TCalls{"mothership (fog off)", "lander (fog off)", "shadows (fog off)", "smoke (fog off)",
                             "sparks (fog off)", "title overlay"}));

  ctx->game.etap = missionDeparture;
  ctx->sequenceStep = 2;
  ctx->game.rodzajmisji = rescueMission;
  ctx->sequenceStepTicks = 200;
  EXPECT_EQ(Calls().front(), "planet near 1.00 (fog off)");
  ctx->sequenceStepTicks = 500;  // the planet shrinks as it blows up
  EXPECT_EQ(Calls().front(), "planet near 0.50 (fog off)");
  // The planet is missing at 350 ticks, although it is drawn at 200 and again, at half size, at
  // 500. By 700 it is gone. Without a planet the mothership is the first pass.
  ctx->sequenceStepTicks = 350;
  EXPECT_EQ(Calls().front(), "mothership (fog off)");
  ctx->sequenceStepTicks = 700;
  EXPECT_EQ(Calls().front(), "mothership (fog off)");
  // The tick count is still 700, where the rescue mission had no planet left, so the kind of
  // mission alone brings it back at full scale.
  ctx->game.rodzajmisji = turretMission;  // no explosion
  EXPECT_EQ(Calls().front(), "planet near 1.00 (fog off)");
  EXPECT_EQ(Calls().back(), "result overlay");
  // Fog is on again after the frame.
  EXPECT_TRUE(glIsEnabled(GL_FOG));
}

TEST_F(FrameTest, TitleSequenceAndMenuDrawOnlyTheirScreen) {
  // Both flags are set at once: the title sequence wins over the menu, and neither lets a pass of
  // the flight through.
  ctx->introActive = true;
  ctx->menuActive = true;
  EXPECT_EQ(Calls(), (TCalls{"title"}));
  ctx->introActive = false;
  EXPECT_EQ(Calls(), (TCalls{"menu"}));
  // The menu's light: the spot light of LIGHT0, with the light of the lander off.
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
  // A light without a cone has a cutoff of 180 degrees in GL, so reading 30 shows that LIGHT0
  // really is set up as a spot light.
  GLfloat cutoff = 0;
  glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
  EXPECT_FLOAT_EQ(cutoff, 30);
  EXPECT_FLOAT_EQ(renderer->State().lights.menuLightPosition[2], -5500);
}

// The arrival overlay as the mission-title pass begins it: the overlay projection and the bars.
class TLetterboxPasses : public TRenderPasses {
 public:
  // Switches the bars off for a comparison frame. The pass then returns before it touches any GL
  // state.
  bool bars = true;
  void DrawMissionTitle(TGameContext&, TRenderState& state) override {
    if (!bars) return;
    // The projection matrix must be selected first, because glLoadIdentity clears whichever matrix
    // is current.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    int32_t w = 0, h = 0;
    Begin2D(state.metrics, w, h);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Fog, lighting or a bound texture would change the colour of the bars, which the test expects
    // to be exactly black.
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    DrawLetterbox(state.metrics, w, h);
  }
};

TEST_F(RenderTest, ArrivalShowsLetterboxBarsAcrossTheWholeWidth) {
  TLetterboxPasses letterbox;
  renderer->SetPasses(&letterbox);
  PrepareRenderer(10);
  MakeFlatWorld(64, 40, {0.2, 0.6, 0.2});
  // A clear colour far from black, so that black rows cannot come from clearing the window.
  ctx->renderRequests.clearColor = {0.2f, 0.4f, 0.9f, 1};
  ctx->game.etap = missionArrival;
  ctx->sequenceStep = 0;
  ctx->sequenceStepTicks = 40;
  // Both frames are drawn from the same state and differ only in this switch, so a pixel outside
  // the bars has to match exactly.
  letterbox.bars = false;
  const TFrame open = Render();
  letterbox.bars = true;
  const TFrame barred = Render();
  // 90 of 480 overlay units at each end: 67.5 rows of 360.
  const int bar = kShotHeight * 90 / 480;
  // Guards against bars that cover only black. The final check wants more than 640 * 67 / 10 =
  // 4288 lit pixels among the 132 * 640 = 84480 tested inside the bars.
  size_t litInBars = 0;
  for (int y = 0; y < kShotHeight; ++y) {
    for (int x = 0; x < kShotWidth; ++x) {
      // Integer division makes bar 67 where the edge lies at 67.5. Rows 0 to 65 and 294 to 359
      // count as bar, rows 69 to 290 as picture. The three rows around each edge are left
      // unchecked, since rounding decides their colour.
      const bool inBar = y < bar - 1 || y >= kShotHeight - bar + 1;
      const bool outside = y > bar + 1 && y < kShotHeight - bar - 2;
      if (inBar) {
        EXPECT_EQ(barred.At(x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
        const auto o = open.At(x, y);
        litInBars += o[0] + o[1] + o[2] > 30 ? 1 : 0;
        // Stops at the first wrong pixel instead of reporting thousands of them.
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

TEST(VisibilityRanges, FollowTheConfiguredRange) {
  // Both values fit 960 + 24 * range: 960 + 48 = 1008 and 960 + 312 = 1272.
  EXPECT_EQ(ViewRangesFor(2).farPlane, 1008);
  EXPECT_EQ(ViewRangesFor(13).farPlane, 1272);
  const TViewRanges r = ViewRangesFor(90);
  EXPECT_EQ(r.viewRange, 130);
  EXPECT_EQ(r.survivorViewRange, 20);
  EXPECT_EQ(r.terrainDetailRange, 70);
  EXPECT_EQ(r.terrainNearRange, 25);
  EXPECT_EQ(r.turretViewRange, 50);
  // Range 0 still gives usable distances. The near terrain range is 25 here as it is for 90, while
  // the detail and turret ranges shrink from 70 to 35 and from 50 to 40.
  const TViewRanges small = ViewRangesFor(0);
  EXPECT_EQ(small.terrainDetailRange, 35);
  EXPECT_EQ(small.terrainNearRange, 25);
  EXPECT_EQ(small.turretViewRange, 40);
}

}  // namespace
}  // namespace pelicarto::test
