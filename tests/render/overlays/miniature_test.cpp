// The arrival's wire-frame miniature of the terrain drawn the quick way (on the processor into an
// image blended over the frame) against the straightforward way (GL's smooth lines, every row a
// quad strip, vertex by vertex): the same picture within the rounding that was measured, the same
// state left behind and no draw from the game's random generator, on hand-made grounds and on a
// generated standard mission.

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/render/mission_overlays.h"
#include "game/world/context.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

// What the overlays, drawn as the game draws them, leave behind: the generator's state before and
// after each overlay, and the GL state right after it.
struct TMiniaturePasses {
  uint32_t seedBefore = 0, seedAfter = 0;
  std::vector<float> state;
  // Set up just before the arrival's overlay and undone after it (a state the frame itself never
  // leaves there).
  std::function<void(TRenderState&)> before;

  // The overlay pass `draw`, watched.
  void Draw(const TPassFunction& draw, const TGameContext& ctx, TRandom& random, TRenderState& s) {
    if (before) {
      glPushAttrib(GL_ALL_ATTRIB_BITS);
      before(s);
    }
    seedBefore = random.randomSeed;
    draw(ctx, random, s);
    seedAfter = random.randomSeed;
    state = LeftOver();
    if (before) glPopAttrib();
  }

  // Current values and materials of both faces, and the switches, modes and stacks the overlay
  // touches on its way (vertex arrays included).
  static std::vector<float> LeftOver() {
    std::vector<float> v = LeftOverState(TLeftOverState::bothFacesAndWrap);
    for (GLenum e : {GL_LIGHTING, GL_COLOR_MATERIAL, GL_FOG, GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE,
                     GL_LINE_SMOOTH, GL_TEXTURE_2D, GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,
                     GL_TEXTURE_COORD_ARRAY, GL_EDGE_FLAG_ARRAY, GL_INDEX_ARRAY})
      v.push_back(glIsEnabled(e) ? 1.0f : 0.0f);
    for (GLenum e :
         {GL_DEPTH_FUNC, GL_DEPTH_WRITEMASK, GL_BLEND_SRC, GL_BLEND_DST, GL_CULL_FACE_MODE, GL_MATRIX_MODE,
          GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH, GL_ATTRIB_STACK_DEPTH,
          GL_CLIENT_ATTRIB_STACK_DEPTH, GL_COLOR_MATERIAL_FACE, GL_COLOR_MATERIAL_PARAMETER,
          GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_STRIDE, GL_COLOR_ARRAY_SIZE}) {
      GLint i = 0;
      glGetIntegerv(e, &i);
      v.push_back(static_cast<float>(i));
    }
    GLint polygon[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygon);
    v.insert(v.end(), {static_cast<float>(polygon[0]), static_cast<float>(polygon[1])});
    GLvoid* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    v.push_back(pointer == nullptr ? 0.0f : 1.0f);
    for (GLenum m : {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX}) {
      GLfloat matrix[16] = {};
      glGetFloatv(m, matrix);
      v.insert(v.end(), matrix, matrix + 16);
    }
    return v;
  }
};

class MiniatureTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    for (TPass overlay : {TPass::MissionTitle, TPass::MissionResult})
      renderer->SetPass(overlay, [this, overlay](const TGameContext& c, TRandom& random, TRenderState& state) {
        passes.Draw(GamePass(overlay), c, random, state);
      });
    PrepareRenderer(10);
    MakeFlatWorld(2, 40, {0.5, 0.5, 0.5});
    Arrival();
  }
  // The arrival's first step with its texts typed out, over black.
  void Arrival() {
    ctx->game.etap = missionArrival;
    ctx->sequenceStep = 0;
    ctx->sequenceStepTicks = 60;
    ctx->sequenceTicks = 400;
    ctx->game.planeta = 3;
    ctx->game.jakiemisje = standardGame;
    ctx->game.nazwaplanety = "PLANET OKA";
    ctx->game.tekstintro = "DESTROY AT LEAST 4 ENEMY TURRETS OF ALL 6.\rGOOD LUCK!";
    ctx->game.pozycjaYtekstuintro = 60;
    ctx->mothership = {0, 0, 0};
    ctx->renderRequests.clearColor = {0, 0, 0, 1};
  }
  // A ground of wx x wz points with hills, cliffs, a pit and colours and normals that vary from
  // point to point, so that the wire frame has front and back faces, steep and flat quads.
  void HandMadeGround(int32_t wx, int32_t wz) {
    ctx->ground.Resize(wx, wz, 40);
    for (int32_t x = 0; x < wx; ++x)
      for (int32_t z = 0; z < wz; ++z) {
        TZiemiaPunkt& p = ctx->ground.pk[x][z];
        p.p =
            300 * std::sin(x * 0.7) * std::cos(z * 0.45) + (x % 5 == 2 ? 900 : 0) - (z == wz / 2 ? 1200 : 0);
        p.norm = {std::sin(x * 0.3f), 0.8f, std::cos(z * 0.2f), 0};
        p.kr = 0.2 + 0.8 * ((x * 7 + z * 3) % 11) / 10.0;
        p.kg = 0.3 + 0.7 * ((x + 2 * z) % 5) / 4.0;
        p.kb = 0.1 + 0.9 * ((x * z) % 7) / 6.0;
      }
  }
  // How far the quick frame lies from the straightforward one, over the pixels the miniature
  // covers in either (where either differs from the frame without it): a stricter measure than
  // over the whole frame, where the miniature is a small part.
  struct TDifference {
    size_t pixels = 0;   // pixels the miniature covers
    double meanAbs = 0;  // mean absolute difference of a channel over them, in levels of 255
    double bias = 0;     // mean signed difference (quick - straightforward): lighter or darker
    int max = 0;         // largest difference of a channel
    double psnr = 1000;  // peak signal-to-noise ratio over them in dB (1000: identical)
  };
  static TDifference Compare(const TFrame& quick, const TFrame& straight, const TFrame& bare) {
    TDifference d;
    double sum = 0, signedSum = 0, squares = 0;
    for (size_t i = 0; i + 2 < quick.rgb.size(); i += 3) {
      bool covered = false;
      for (size_t c = i; c < i + 3; ++c)
        covered = covered || quick.rgb[c] != bare.rgb[c] || straight.rgb[c] != bare.rgb[c];
      if (!covered) continue;
      ++d.pixels;
      for (size_t c = i; c < i + 3; ++c) {
        const int e = static_cast<int>(quick.rgb[c]) - static_cast<int>(straight.rgb[c]);
        sum += std::abs(e);
        signedSum += e;
        squares += static_cast<double>(e) * e;
        d.max = std::max(d.max, std::abs(e));
      }
    }
    if (d.pixels == 0) return d;
    const double channels = 3.0 * static_cast<double>(d.pixels);
    d.meanAbs = sum / channels;
    d.bias = signedSum / channels;
    if (squares > 0) d.psnr = 10 * std::log10(255.0 * 255.0 * channels / squares);
    return d;
  }
  // What the quick drawing may differ by, measured at 640 x 360 over the miniature's pixels.
  struct TLimits {
    double psnr, meanAbs, bias;
    int max;
  };
  // Generated worlds: 42.6 to 43.1 dB, mean 1.3 to 1.4, largest 10 to 15 (at 1280 x 720 over
  // the whole frame: 54 to 61 dB). The differences are the rounding of GL's 8-bit blending, line
  // after line, which the image does in floats, and the edges blended once instead of twice.
  static constexpr TLimits kWorldLimits{40, 2, 0.75, 24};
  // The hand-made grounds are harder: cliffs of 900 and pits of 1200 units under colours that
  // jump from point to point, so long lines of different colours cross: 34.9 to 54 dB, mean up to
  // 3.1, largest 43.
  static constexpr TLimits kHandMadeLimits{33, 4, 1.5, 64};

  // The frame drawn the quick way must match the straightforward way within `limits`, with the
  // same state left and the generator untouched by the overlay.
  void ExpectCloseToStraightforward(const std::string& what, const TLimits& limits) {
    renderer->State().cullHidden = true;
    const TFrame quick = Render();
    const std::vector<float> quickState = passes.state;
    const TMiniatureDrawing quickDrawing = LastMiniatureDrawing();
    EXPECT_EQ(passes.seedBefore, passes.seedAfter) << what;
    renderer->State().cullHidden = false;
    const TFrame straight = Render();
    const std::vector<float> straightState = passes.state;
    EXPECT_EQ(LastMiniatureDrawing(), TMiniatureDrawing::lines) << what;
    EXPECT_EQ(passes.seedBefore, passes.seedAfter) << what;
    TGrid grid;
    std::swap(grid, ctx->ground.pk);
    const TFrame bare = Render();
    std::swap(grid, ctx->ground.pk);
    renderer->State().cullHidden = true;
    // In the arrival the frame's state is the one the image reproduces, so it is always used.
    EXPECT_EQ(quickDrawing, TMiniatureDrawing::image) << what;
    const TDifference d = Compare(quick, straight, bare);
    EXPECT_GE(d.psnr, limits.psnr) << what;
    EXPECT_LE(d.meanAbs, limits.meanAbs) << what;
    EXPECT_LE(std::abs(d.bias), limits.bias) << what;
    EXPECT_LE(d.max, limits.max) << what;
    EXPECT_EQ(quickState, straightState) << what;
  }
  // Pixels that the miniature changes: the frame against the same frame over an empty grid.
  size_t MiniaturePixels() {
    const TFrame with = Render();
    TGrid grid;
    std::swap(grid, ctx->ground.pk);
    const TFrame without = Render();
    std::swap(grid, ctx->ground.pk);
    return DifferingPixels(with, without);
  }

  TMiniaturePasses passes;
};

TEST_F(MiniatureTest, HandMadeGroundsAsTheyTurn) {
  struct TCase {
    int32_t wx, wz;
    size_t minPixels;  // what the miniature must cover in the five views together, so that the
                       // comparison means something; 0: a map without quads, which draws nothing
  };
  // From the one-quad map and maps with nothing to draw up to one that reaches out of the window
  // on the right and at the bottom (the image is held to the window).
  const std::vector<TCase> cases = {{2, 2, 1},  {1, 5, 0},     {0, 0, 0},        {5, 2, 3},
                                    {9, 7, 20}, {40, 33, 400}, {400, 380, 20000}};
  for (const TCase& c : cases) {
    HandMadeGround(c.wx, c.wz);
    // Turned away, the few quads of a small map may all show their backs, which are culled.
    size_t drawn = 0;
    for (const int32_t ticks : {0, 77, 225, 450, 700}) {
      ctx->tickCount = ticks;
      drawn += MiniaturePixels();
      ExpectCloseToStraightforward(
          std::to_string(c.wx) + " x " + std::to_string(c.wz) + " at tick " + std::to_string(ticks),
          kHandMadeLimits);
    }
    if (c.minPixels > 0) {
      EXPECT_GE(drawn, c.minPixels) << c.wx << " x " << c.wz;
    } else {
      EXPECT_EQ(drawn, 0u) << c.wx << " x " << c.wz;
    }
  }
}

TEST_F(MiniatureTest, TheLargestMapReachesOutOfTheWindow) {
  // The largest map of the sandbox (315 x 315 points): its miniature runs out over the window's
  // edges, where the image is cut off and GL clips its lines.
  HandMadeGround(315, 315);
  const TFrame f = Render();
  TGrid grid;
  std::swap(grid, ctx->ground.pk);
  const TFrame bare = Render();
  std::swap(grid, ctx->ground.pk);
  int edge = 0;
  for (int y = 0; y < f.height; ++y) edge += f.At(f.width - 1, y) != bare.At(f.width - 1, y) ? 1 : 0;
  for (int x = 0; x < f.width; ++x) edge += f.At(x, 0) != bare.At(x, 0) ? 1 : 0;
  EXPECT_GT(edge, 20);
  for (const int32_t ticks : {0, 300}) {
    ctx->tickCount = ticks;
    ExpectCloseToStraightforward("315 x 315 at tick " + std::to_string(ticks), kHandMadeLimits);
  }
}

TEST_F(MiniatureTest, AChangedGroundIsDrawnAsItIsNow) {
  // The game changes the ground in place (craters, darkened hits) and sets up new worlds: the
  // quick drawing must follow every change, never show what it drew before.
  HandMadeGround(30, 24);
  ctx->tickCount = 140;
  ExpectCloseToStraightforward("before", kHandMadeLimits);
  const TFrame before = Render();
  TZiemiaPunkt& p = ctx->ground.pk[12][9];
  p.p -= 2000;
  ExpectCloseToStraightforward("a crater", kHandMadeLimits);
  p.kr = 1;
  p.kg = 0;
  p.kb = 0;
  ExpectCloseToStraightforward("a darkened point", kHandMadeLimits);
  EXPECT_GT(DifferingPixels(before, Render()), 0u);
  HandMadeGround(26, 31);
  ExpectCloseToStraightforward("a new world of another size", kHandMadeLimits);
}

TEST_F(MiniatureTest, GLDrawsTheLinesWhenItWouldNotDrawThemAsTheImageDoes) {
  // In any other state than the arrival's the image would be another picture: GL draws the wire
  // frame then, the same way as the straightforward drawing, pixel for pixel.
  HandMadeGround(40, 33);
  ctx->tickCount = 77;
  struct TCase {
    const char* what;
    std::function<void(TRenderState&)> set;
  };
  const std::vector<TCase> cases = {
      {"a texture switched on",
       [](TRenderState& s) {
         glEnable(GL_TEXTURE_2D);
         glBindTexture(GL_TEXTURE_2D, s.textures[texStars]);
       }},
      {"lines two pixels wide", [](TRenderState&) { glLineWidth(2); }},
      {"no line smoothing", [](TRenderState&) { glDisable(GL_LINE_SMOOTH); }},
      {"additive blending", [](TRenderState&) { glBlendFunc(GL_SRC_ALPHA, GL_ONE); }},
  };
  for (const TCase& c : cases) {
    passes.before = c.set;
    renderer->State().cullHidden = true;
    const TFrame quick = Render();
    EXPECT_EQ(LastMiniatureDrawing(), TMiniatureDrawing::lines) << c.what;
    renderer->State().cullHidden = false;
    const TFrame straight = Render();
    renderer->State().cullHidden = true;
    EXPECT_EQ(DifferingPixels(quick, straight), 0u) << c.what;
    passes.before = nullptr;
    // The overlay with its usual state again: the image, and another picture than in that state.
    EXPECT_GT(DifferingPixels(Render(), quick), 0u) << c.what;
    EXPECT_EQ(LastMiniatureDrawing(), TMiniatureDrawing::image) << c.what;
  }
}

TEST_F(MiniatureTest, AGeneratedStandardMissionInItsArrival) {
  ASSERT_TRUE(rig->LoadModels());
  // The standard game's fourth mission has no file: its world is generated.
  rig->StartArrival(20261215u, 4, -1, 250);
  ASSERT_EQ(ctx->game.etap, missionArrival);
  ASSERT_GT(ctx->ground.wx, 100);
  ctx->renderRequests.clearColor = {0, 0, 0, 1};
  for (const int32_t extra : {0, 90, 333}) {
    const int32_t ticks = ctx->tickCount;
    ctx->tickCount += extra;
    const std::string what = "mission 4 at tick " + std::to_string(ctx->tickCount);
    EXPECT_GT(MiniaturePixels(), 3000u) << what;
    ExpectCloseToStraightforward(what, kWorldLimits);
    ctx->tickCount = ticks;
  }
  // The departure's overlay draws no miniature and no random number either: the same frame and
  // state both ways.
  ctx->game.etap = missionDeparture;
  ctx->game.misjawypelniona = true;
  ctx->sequenceStep = 0;
  ctx->sequenceTicks = 500;
  renderer->State().cullHidden = false;
  const TFrame straight = Render();
  const std::vector<float> straightState = passes.state;
  EXPECT_EQ(passes.seedBefore, passes.seedAfter);
  renderer->State().cullHidden = true;
  const TFrame quick = Render();
  EXPECT_EQ(passes.seedBefore, passes.seedAfter);
  EXPECT_EQ(DifferingPixels(quick, straight), 0u);
  EXPECT_EQ(passes.state, straightState);
}

}  // namespace
}  // namespace pelicarto::test
