// Sprites and effect passes: spark glows and their random draws, ground shadows that grow and fade
// with height, additive fire against darkening smoke, and camera-facing glows.

#include <GL/gl.h>

#include <cstdint>

#include "game/crowd/smoke.h"
#include "game/render/effects.h"
#include "game/world/context.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

class EffectsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    PrepareRenderer(10);
    MakeFlatWorld(64, 40, {0.2, 0.6, 0.2});
    ctx->game.etap = missionFlight;
    centre = GridPoint(32, 32);
    ctx->player.x = centre[0];
    ctx->player.z = centre[2];
    ctx->player.y = -1000;  // the lander casts no shadow unless a test moves it
  }

  // Looking straight down on the world centre from `height` in a top view of 200 x ~112 units.
  template <typename Draw>
  TFrame TopView(const std::array<float, 3>& clear, Draw draw) {
    glViewport(0, 0, window->Width(), window->Height());
    glClearColor(clear[0], clear[1], clear[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double halfW = 100, halfH = halfW * window->Height() / window->Width();
    glOrtho(-halfW, halfW, -halfH, halfH, 1, 5000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(centre[0], 1000, centre[2], centre[0], 0, centre[2], 0, 0, -1);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    draw();
    TFrame f{window->Width(), window->Height(), window->ReadBackBuffer()};
    window->Swap();
    return f;
  }
  // Pixels per world unit of TopView.
  double Scale() const { return window->Width() / 200.0; }
  // Half-width in world units of the darkened square around the centre row.
  double DarkHalfWidth(const TFrame& f, int threshold) const {
    const int y = f.height / 2;
    int left = f.width / 2, right = f.width / 2;
    while (left > 0 && f.Red(left - 1, y) < threshold) --left;
    while (right < f.width - 1 && f.Red(right + 1, y) < threshold) ++right;
    return (right - left + 1) / 2.0 / Scale();
  }

  std::array<double, 3> centre{};
};

TEST_F(EffectsTest, FighterShadowGrowsAndFadesWithHeight) {
  ctx->fighters.assign(1, TFighter{});
  TFighter& f = ctx->fighters[0];
  f.jest = true;
  f.x = centre[0];
  f.z = centre[2];
  struct TCase {
    double y;
    bool shadow;
    double halfSize, alpha;
  };
  // Half-size 7 + 12k and alpha 0.6(1 - k) with k = height / 400.
  const TCase cases[] = {{200, true, 13, 0.3}, {100, true, 10, 0.45}, {0, false, 0, 0}, {-5, false, 0, 0},
                         {401, false, 0, 0}};
  for (const TCase& c : cases) {
    f.y = c.y;
    const TFrame frame = TopView({1, 1, 1}, [&] { DrawShadows(*ctx, renderer->State()); });
    const int middle = frame.Red(frame.width / 2, frame.height / 2);
    if (!c.shadow) {
      EXPECT_EQ(middle, 255) << "no shadow at height " << c.y;
      continue;
    }
    EXPECT_LT(middle, 255) << c.y;
    EXPECT_NEAR(DarkHalfWidth(frame, 255), c.halfSize, 1.0) << c.y;
  }
  // The darkness scales with the alpha: 0.45 darkens more than 0.3.
  f.y = 100;
  const int low = TopView({1, 1, 1}, [&] { DrawShadows(*ctx, renderer->State()); }).Red(320, 180);
  f.y = 200;
  const int high = TopView({1, 1, 1}, [&] { DrawShadows(*ctx, renderer->State()); }).Red(320, 180);
  EXPECT_LT(low, high);
}

TEST_F(EffectsTest, OnlyBrightSparksGetAGlowAndDrawARandomValue) {
  ctx->sparks.assign(1, TSpark{});
  TSpark& s = ctx->sparks[0];
  s.jest = true;
  s.x = centre[0];
  s.y = 10;
  s.z = centre[2];
  s.dx = 1;  // the streak runs 8 units towards -x
  s.kolr = s.kolg = s.kolb = 1;
  struct TCase {
    double alpha;
    int draws;
  };
  for (const TCase c : {TCase{0.5, 0}, TCase{0.51, 1}, TCase{1.0, 1}}) {
    s.przezr = c.alpha;
    ctx->random.SetRandomSeed(77);
    const TFrame f = TopView({0, 0, 0}, [&] { DrawSparks(*ctx, ctx->random, renderer->State()); });
    TRandom expected;
    expected.SetRandomSeed(77);
    for (int i = 0; i < c.draws; ++i) expected.RandomReal();
    EXPECT_EQ(ctx->random.randomSeed, expected.randomSeed) << c.alpha;
    // The streak lies on the centre row left of the spark; the glow (if any) reaches right of it.
    const int y = f.height / 2;
    EXPECT_GT(f.Red(f.width / 2 - static_cast<int>(2 * Scale()), y), 20) << c.alpha;
    const int right = f.Red(f.width / 2 + static_cast<int>(0.3 * Scale()), y - 1) +
                      f.Red(f.width / 2 + static_cast<int>(0.3 * Scale()), y + 1);
    if (c.draws == 0) {
      EXPECT_EQ(right, 0) << "no glow at alpha 0.5";
    } else {
      EXPECT_GT(right, 0) << c.alpha;
    }
  }
}

TEST_F(EffectsTest, FireBrightensAndSmokeDarkens) {
  renderer->State().cameraRight = {1, 0, 0};
  renderer->State().cameraUp = {0, 0, -1};  // puffs face the top view
  ctx->smokes.Clear();
  const auto puff = [&](uint8_t kind) {
    ctx->smokes.Clear();
    AddSmoke(*ctx, kind, centre[0], 10, centre[2], 0, 0, 0, 20, 0.01, 0);
    ASSERT_EQ(ctx->smokes.Count(), 1);
    TSmoke& s = ctx->smokes[0];
    s.kolr = s.kolg = s.kolb = 0.5;
    s.przezr = 0.8;
    s.rozmiar = 20;
    s.tekstura = 2;
    s.obrot = 0;
  };
  const std::array<float, 3> grey{0.4f, 0.4f, 0.4f};
  const int background = 102;
  puff(0);
  const TFrame fire = TopView(grey, [&] { DrawSmoke(*ctx, renderer->State()); });
  puff(1);
  const TFrame smoke = TopView(grey, [&] { DrawSmoke(*ctx, renderer->State()); });
  puff(2);
  const TFrame source = TopView(grey, [&] { DrawSmoke(*ctx, renderer->State()); });
  const int x = fire.width / 2, y = fire.height / 2;
  EXPECT_GT(fire.Red(x, y), background + 10);
  EXPECT_NE(smoke.Red(x, y), background);
  EXPECT_LT(smoke.Red(x, y), fire.Red(x, y));
  EXPECT_NEAR(source.Red(x, y), background, 1) << "burning sources are not drawn";
}

TEST_F(EffectsTest, GlowFacesTheCameraInsideATurnedFrame) {
  // Inside a frame turned 90 degrees about Y the glow still covers the same screen square.
  const auto glow = [&](float turn) {
    return TopView({0, 0, 0}, [&] {
      glPushMatrix();
      glTranslated(centre[0], 10, centre[2]);
      glRotatef(90, 1, 0, 0);  // a frame whose x-y plane faces the top view
      glRotatef(turn, 0, 0, 1);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      DrawGlowRotated(renderer->State(), 0, 0, 0, 10, 0, 1, 1, 1, 1);
      glPopMatrix();
    });
  };
  const TFrame a = glow(0), b = glow(90);
  EXPECT_GT(a.Red(a.width / 2, a.height / 2), 100);
  EXPECT_GT(b.Red(b.width / 2, b.height / 2), 100);
  EXPECT_EQ(a.Red(a.width / 2 + static_cast<int>(12 * Scale()), a.height / 2), 0) << "the sprite ends at 10";
}

}  // namespace
}  // namespace pelicarto::test
