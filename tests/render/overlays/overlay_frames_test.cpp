// Frames of the title sequence, the arrival and the departure as a player sees them: the title
// and briefing typed out letter by letter, the letterbox bars, the bonus lines, the tumbling
// stones, the planet and its explosion.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/render/mission_overlays.h"
#include "game/render/planet.h"
#include "game/render/title_sequence.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

// The passes of this part as the game draws them, each of which can be switched off. The planet
// pass also notes where the planet's centre lands on the screen and the depth found there right
// after it was drawn.
struct TOverlayPasses {
  bool overlays = true;
  bool planet = true;
  std::array<double, 3> planetCentre{};  // world position of the planet's centre for the probe
  std::array<double, 3> probe{};          // window x, y and the depth there after the planet
  int planetCalls = 0;
};

// Window pixels of a point of the overlay space (x from -offsetX to 640 + offsetX, y 0..480).
std::array<int, 2> OverlayPixel(const TOverlaySpace& m, double x, double y) {
  const double px = (x + m.offsetX) * kShotWidth / (640 + 2 * m.offsetX);
  const double py = y * kShotHeight / 480;
  return {static_cast<int>(px), static_cast<int>(py)};
}

// Pixels of a frame inside an overlay-space box that satisfy `pick`.
template <typename TPick>
int CountIn(const TFrame& f, const TOverlaySpace& m, double x0, double y0, double x1, double y1, TPick pick) {
  const auto a = OverlayPixel(m, x0, y0), b = OverlayPixel(m, x1, y1);
  int n = 0;
  for (int y = std::max(a[1], 0); y < std::min(b[1], f.height); ++y)
    for (int x = std::max(a[0], 0); x < std::min(b[0], f.width); ++x) n += pick(f.At(x, y)) ? 1 : 0;
  return n;
}

bool Greenish(const std::array<int, 3>& c) { return c[1] > 60 && c[1] > c[0] + 30 && c[1] > c[2] + 30; }

// Pixels that differ between two frames, inside and outside an overlay-space box.
struct TDiff {
  int inside = 0, outside = 0;
};
TDiff Differences(const TFrame& a, const TFrame& b, const TOverlaySpace& m, double x0, double y0, double x1,
                  double y1) {
  const auto lo = OverlayPixel(m, x0, y0), hi = OverlayPixel(m, x1, y1);
  TDiff d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      const bool in = x >= lo[0] && x <= hi[0] && y >= lo[1] && y <= hi[1];
      ++(in ? d.inside : d.outside);
    }
  return d;
}

class OverlayFrameTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    UseGamePasses({TPass::TitleSequence});
    renderer->SetPass(TPass::Planet, [this](const TGameContext& c, TRandom& random, TRenderState& state) {
      if (!passes.planet) return;
      ++passes.planetCalls;
      GamePass(TPass::Planet)(c, random, state);
      GLdouble model[16], projection[16];
      GLint viewport[4];
      glGetDoublev(GL_MODELVIEW_MATRIX, model);
      glGetDoublev(GL_PROJECTION_MATRIX, projection);
      glGetIntegerv(GL_VIEWPORT, viewport);
      GLdouble z = 0;
      const auto& centre = passes.planetCentre;
      auto& probe = passes.probe;
      gluProject(centre[0], centre[1], centre[2], model, projection, viewport, &probe[0], &probe[1], &z);
      GLfloat depth = 1;
      glReadPixels(static_cast<GLint>(probe[0]), static_cast<GLint>(probe[1]), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                   &depth);
      probe[2] = depth;
    });
    for (TPass overlay : {TPass::MissionTitle, TPass::MissionResult})
      renderer->SetPass(overlay, [this, overlay](const TGameContext& c, TRandom& random, TRenderState& state) {
        if (passes.overlays) GamePass(overlay)(c, random, state);
      });
    PrepareRenderer(10);
    MakeFlatWorld(24, 40, {0.8, 0.6, 0.3});
    ctx->renderRequests.clearColor = {0, 0, 0, 1};
    ctx->mothership = {0, 0, 0};
    ctx->tickCount = 500;
    ctx->game.planeta = 3;
    ctx->game.jakiemisje = standardGame;
  }
  void Arrival(int32_t ticks) {
    ctx->game.etap = missionArrival;
    ctx->sequenceStep = 0;
    ctx->sequenceStepTicks = 60;
    ctx->sequenceTicks = ticks;
  }
  void Departure(int32_t ticks) {
    ctx->game.etap = missionDeparture;
    ctx->sequenceStep = 1;  // no planet: the overlay alone over the stars
    ctx->sequenceStepTicks = 100;
    ctx->sequenceTicks = ticks;
  }
  const TOverlaySpace& Metrics() const { return renderer->State().metrics; }

  TOverlayPasses passes;
};

TEST_F(OverlayFrameTest, TheArrivalTitleIsTypedTwoTicksACharacter) {
  ctx->game.tekstintro.clear();
  ctx->game.pozycjaYtekstuintro = 60;
  ctx->game.nazwaplanety = "PLANET WOLK";  // "MISSION 3, PLANET WOLK": 22 characters
  // At tick 30 + 2k + 1 the first k characters show: the same frame as a title that is only those
  // k characters long and fully typed.
  for (const int32_t k : {0, 13, 18}) {
    Arrival(30 + 2 * k + 1);
    ctx->game.nazwaplanety = "PLANET WOLK";
    const TFrame typing = Render();
    if (k >= 11) {  // beyond "MISSION 3, "
      Arrival(400);
      ctx->game.nazwaplanety = std::string("PLANET WOLK").substr(0, static_cast<size_t>(k - 11));
      EXPECT_EQ(typing.rgb, Render().rgb) << "k=" << k;
    }
    // One more tick shows one more character, in its place on the line.
    Arrival(30 + 2 * k + 2);
    ctx->game.nazwaplanety = "PLANET WOLK";
    const TFrame next = Render();
    const double x = 40 + 14 * k;  // the centre of character k at size 7
    const TDiff d = Differences(typing, next, Metrics(), x - 8, 60 - 8, x + 8, 60 + 8);
    EXPECT_GT(d.inside, 10) << "k=" << k;
    EXPECT_EQ(d.outside, 0) << "k=" << k;
  }
  // Before tick 30 nothing is typed.
  Arrival(29);
  const TFrame before = Render();
  EXPECT_EQ(CountIn(before, Metrics(), 20, 40, 400, 80, Greenish), 0);
  Arrival(32);
  EXPECT_GT(CountIn(Render(), Metrics(), 30, 50, 50, 70, Greenish), 5);
}

TEST_F(OverlayFrameTest, TheBriefingOfATwentyCharacterTitleStartsAtTickSixty) {
  ctx->game.nazwaplanety = "PLANET EK";  // "MISSION 3, PLANET EK": 20 characters
  ctx->game.pozycjaYtekstuintro = 70;
  ASSERT_EQ(TextLength(MissionTitleLine(*ctx)), 20);
  const auto frame = [&](int32_t ticks, const char* briefing) {
    Arrival(ticks);
    ctx->game.tekstintro = briefing;
    return Render();
  };
  // The briefing's box: its first line at y 50, from x 40.
  const auto briefingDiff = [&](const TFrame& a, const TFrame& b) {
    return Differences(a, b, Metrics(), 30, 40, 90, 58);
  };
  // Tick 60: typed out with k = 0, so nothing yet; an empty briefing never draws anything.
  EXPECT_EQ(frame(60, "GO").rgb, frame(60, "").rgb);
  EXPECT_EQ(CountIn(frame(300, ""), Metrics(), 30, 40, 300, 58, Greenish), 0);
  // Tick 61: its first character, one a tick from then on.
  const TDiff one = briefingDiff(frame(61, "GO"), frame(61, ""));
  EXPECT_GT(one.inside, 10);
  EXPECT_EQ(one.outside, 0);
  const TDiff second = briefingDiff(frame(62, "GO"), frame(61, "GO"));
  EXPECT_GT(second.inside, 10);
  // The title is complete at tick 70 and stays so.
  EXPECT_EQ(frame(70, "").rgb, frame(90, "").rgb);
  EXPECT_NE(frame(68, "").rgb, frame(70, "").rgb);
}

TEST_F(OverlayFrameTest, TheArrivalHasLetterboxBarsAndTheTerrainMiniature) {
  MakeFlatWorld(140, 40, {0.8, 0.6, 0.3});
  ctx->renderRequests.clearColor = {0, 0, 0, 1};
  Arrival(10);
  passes.overlays = false;
  const TFrame open = Render();
  passes.overlays = true;
  const TFrame barred = Render();
  const int bar = kShotHeight * 90 / 480;
  // The top bar is black from edge to edge.
  int litTop = 0, litBefore = 0;
  for (int y = kShotHeight - bar + 1; y < kShotHeight; ++y)
    for (int x = 0; x < kShotWidth; ++x) {
      const auto c = barred.At(x, y);
      litTop += c[0] + c[1] + c[2] > 0 ? 1 : 0;
      const auto o = open.At(x, y);
      litBefore += o[0] + o[1] + o[2] > 30 ? 1 : 0;
    }
  EXPECT_EQ(litTop, 0);
  EXPECT_GT(litBefore, kShotWidth * bar / 20);  // the stars were there before the bar covered them
  // The bottom bar too, on its left half; the miniature of the terrain is drawn over its right
  // side, in the colours of the land.
  EXPECT_EQ(CountIn(barred, Metrics(), -100, 0, 320, 88, [](const auto& c) { return c[0] + c[1] + c[2] > 0; }), 0);
  const int land = CountIn(barred, Metrics(), 320, 0, 740, 140, [](const auto& c) { return c[0] > c[2] + 10; });
  EXPECT_GT(land, 20);
}

TEST_F(OverlayFrameTest, BonusLinesOnlyAfterAnAccomplishedMission) {
  ctx->game.rodzajmisji = rescueMission;
  ctx->game.czas = 75;
  ctx->game.zabranych = 9;
  ctx->game.minimum = 6;
  ctx->game.zycia = 2;
  ctx->game.tekstoutrowin = "THE SURVIVORS ARE SAFE.";
  ctx->game.tekstoutrolost = "THE MISSION FAILED.";
  struct TCase {
    bool accomplished;
    int32_t ticks;
    bool bonus;
  };
  // The bonus lines come with the closing text, once the title is typed.
  const std::vector<TCase> cases = {{true, 600, true}, {false, 600, false}, {true, 40, false}};
  for (const TCase& c : cases) {
    ctx->game.misjawypelniona = c.accomplished;
    Departure(c.ticks);
    const TFrame f = Render();
    // The bonus lines sit in the bottom bar (y 40 to 75); everything else there is black.
    const int green = CountIn(f, Metrics(), 20, 30, 600, 80, Greenish);
    if (c.bonus) {
      EXPECT_GT(green, 200) << c.ticks;
    } else {
      EXPECT_EQ(green, 0) << c.accomplished << " " << c.ticks;
    }
    // The result title is there in every case after tick 30, at the top.
    EXPECT_GT(CountIn(f, Metrics(), 30, 430, 100, 450, Greenish), 10);
  }
}

TEST_F(OverlayFrameTest, TheMapOfTwoByTwoPointsIsOneQuad) {
  // The wire frame as GL hands it on (feedback mode): each quad is four edges.
  struct TCase {
    int32_t wx, wz, lines;
  };
  const std::vector<TCase> cases = {{2, 2, 4}, {3, 3, 16}, {4, 2, 12}, {1, 5, 0}, {0, 0, 0}};
  for (const TCase& c : cases) {
    ctx->ground.Resize(c.wx, c.wz, 40);
    for (TZiemiaPunkt& p : ctx->ground.pk.Points()) {
      p.norm = {0, 1, 0, 0};
      p.kr = p.kg = p.kb = 1;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40, Metrics().aspect, 0.2, 2000);
    glMatrixMode(GL_MODELVIEW);
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    DrawMissionMap(*ctx, renderer->State());
    const GLint n = glRenderMode(GL_RENDER);
    ASSERT_GE(n, 0);
    int lines = 0;
    for (GLint i = 0; i < n;) {
      const auto token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
      if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
        ++lines;
        i += 7;
      } else if (token == GL_POLYGON_TOKEN) {
        i += 2 + 3 * static_cast<GLint>(buffer[static_cast<size_t>(i + 1)]);
      } else {
        ADD_FAILURE() << "unexpected token " << token;
        break;
      }
    }
    EXPECT_EQ(lines, c.lines) << c.wx << " x " << c.wz;
    // The matrices and the depth state are left as the overlay expects them.
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_LEQUAL);
  }
}

TEST_F(OverlayFrameTest, TheMiniatureOfAGeneratedWorldTurnsWithTheTicks) {
  ASSERT_TRUE(rig->LoadModels());
  rig->StartFlight(20261215u, 5, 40, 40, 30, 10);
  ctx->renderRequests.clearColor = {0, 0, 0, 1};
  ctx->game.tekstintro = "RESCUE AT LEAST 6 SURVIVORS.\rTIME: 7:00";
  ctx->game.pozycjaYtekstuintro = 60;
  Arrival(200);
  const TFrame first = Render();
  ctx->tickCount += 25;  // ten degrees further round
  const TFrame turned = Render();
  // Only the miniature moves, in the lower right; the texts and the sky stay.
  const TDiff d = Differences(first, turned, Metrics(), 330, 0, 746, 200);
  EXPECT_GT(d.inside, 200);
  EXPECT_EQ(d.outside, 0);
}

// The title sequence at tick n of slide s (tick m of the slide).
void Title(TGameContext& ctx, int32_t n, int32_t s, int32_t m) {
  ctx.introActive = true;
  ctx.introTicks = n;
  ctx.introSlide = s;
  ctx.introSlideTicks = m;
}

TEST_F(OverlayFrameTest, TheStonesKeepTheirPlacesFromFrameToFrame) {
  ASSERT_TRUE(rig->LoadModels());
  Title(*ctx, 520, 2, 20);
  // Whatever the generator held before, the frame is the same, and so is what it leaves.
  ctx->random.SetRandomSeed(12345);
  const TFrame first = Render();
  const uint32_t after = ctx->random.randomSeed;
  ctx->random.SetRandomSeed(777);
  const TFrame second = Render();
  EXPECT_EQ(first.rgb, second.rgb);
  EXPECT_EQ(ctx->random.randomSeed, after);
  // And the stones are in it: without their model the picture is another.
  const auto stones = ctx->objects[objStones].o;
  ctx->objects[objStones].o = nullptr;
  const TFrame bare = Render();
  ctx->objects[objStones].o = stones;
  int changed = 0;
  for (size_t i = 0; i < first.rgb.size(); i += 3) changed += first.rgb[i] != bare.rgb[i] ? 1 : 0;
  EXPECT_GT(changed, 500);
  // They move on with the ticks.
  Title(*ctx, 560, 2, 60);
  EXPECT_NE(Render().rgb, first.rgb);
}

TEST_F(OverlayFrameTest, TheTitleSlidesShowTheirTextsBetweenTheBars) {
  ASSERT_TRUE(rig->LoadModels());
  const auto middle = [&](const TFrame& f) { return CountIn(f, Metrics(), 200, 220, 440, 260, Greenish); };
  // Slide 0 has no text; slide 4's name shows fully in the middle of its time.
  Title(*ctx, 100, 0, 100);
  EXPECT_EQ(middle(Render()), 0);
  // Slide 2 early on: its faint swelling copy, its echoes and the text itself.
  Title(*ctx, 580, 2, 80);
  const TFrame presents = Render();
  EXPECT_GT(middle(presents), 50);
  Title(*ctx, 1250, 4, 150);
  const TFrame named = Render();
  EXPECT_GT(middle(named), 150);
  // The letterbox bars frame every moment.
  EXPECT_EQ(CountIn(named, Metrics(), -100, 0, 740, 88, [](const auto& c) { return c[0] + c[1] + c[2] > 0; }), 0);
}

class PlanetFrameTest : public OverlayFrameTest {
 protected:
  void SetUp() override {
    OverlayFrameTest::SetUp();
    if (HasFatalFailure()) return;
    passes.overlays = false;
    ctx->ground.koltla = {1, 0.25f, 0.1f, 1};  // a red sky makes a red planet
  }
  // The departure's last step at tick c of the step.
  void Leaving(uint8_t kind, int32_t c) {
    ctx->game.etap = missionDeparture;
    ctx->game.rodzajmisji = kind;
    ctx->game.misjawypelniona = false;
    ctx->sequenceStep = 2;
    ctx->sequenceStepTicks = c;
    ctx->sequenceTicks = 600 + c;
    passes.planetCentre = {1000, -70, -50};
  }
};

TEST_F(PlanetFrameTest, ThePlanetIsSeenInTheArrivalInTheColourOfItsSky) {
  // The camera has passed the mothership and looks back towards the planet.
  ctx->game.etap = missionArrival;
  ctx->sequenceStep = 0;
  ctx->sequenceStepTicks = 200;
  passes.planetCentre = {-5000, ctx->mothership.y, ctx->mothership.z};
  passes.planet = false;
  const TFrame without = Render();
  passes.planet = true;
  const TFrame with = Render();
  const int x = static_cast<int>(passes.probe[0]), y = static_cast<int>(passes.probe[1]);
  ASSERT_TRUE(x > 5 && x < kShotWidth - 5 && y > 5 && y < kShotHeight - 5) << x << "," << y;
  EXPECT_LT(passes.probe[2], 1.0);  // something solid at its centre
  int red = 0, changed = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const auto c = with.At(x + dx, y + dy);
      red += c[0] > c[1] + 10 && c[0] > c[2] + 10 ? 1 : 0;
      changed += c != without.At(x + dx, y + dy) ? 1 : 0;
    }
  EXPECT_GT(red, 60);
  EXPECT_GT(changed, 60);
}

TEST_F(PlanetFrameTest, ARescueMissionsPlanetBlowsUpInAFlash) {
  struct TCase {
    uint8_t kind;
    int32_t c;
    bool planet, flash;
  };
  const std::vector<TCase> cases = {
      {turretMission, 300, true, false}, {rescueMission, 150, true, false}, {rescueMission, 300, true, true},
      {rescueMission, 520, true, true},  {rescueMission, 560, false, true}, {rescueMission, 640, false, true},
  };
  for (const TCase& c : cases) {
    Leaving(c.kind, c.c);
    passes.planet = false;
    const TFrame without = Render();
    passes.planet = true;
    const TFrame with = Render();
    // The planet leaves its depth at its centre; the flash lights up most of the view.
    if (c.planet) {
      EXPECT_LT(passes.probe[2], 1.0) << c.c;
    } else {
      EXPECT_EQ(passes.probe[2], 1.0) << c.c;
    }
    int changed = 0;
    for (size_t i = 0; i < with.rgb.size(); i += 3)
      changed += with.rgb[i] != without.rgb[i] || with.rgb[i + 1] != without.rgb[i + 1] ? 1 : 0;
    const int frame = kShotWidth * kShotHeight;
    if (c.flash) {
      EXPECT_GT(changed, frame / 3) << c.c;
    } else {
      EXPECT_LT(changed, frame / 20) << c.c;
    }
  }
  // At its height the flash fills the view with a pale yellow light.
  Leaving(rescueMission, 400);
  const TFrame flash = Render();
  const auto centre = flash.At(kShotWidth / 2, kShotHeight / 2);
  EXPECT_GT(centre[0], 200);
  EXPECT_GT(centre[1], 200);
  EXPECT_LT(centre[2], centre[0]);
}

}  // namespace
}  // namespace pelicarto::test
