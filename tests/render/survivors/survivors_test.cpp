// The survivors as a player sees them: a little figure where the survivor stands, with a soft
// shadow at its feet (on the deck when it is aboard the mothership), its pose (standing, walking,
// waving), the big-heads cheat, the copy of the world next to the lander, and when it is hidden.

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "game/render/objects.h"
#include "game/render/survivors_renderer.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

// The survivors pass as the game draws it; the matrices the survivors are drawn with are kept to
// find them on the screen.
class TSurvivorPasses {
 public:
  // The survivors pass of `renderer` watched (the game's drawing is `draw`).
  void Watch(TRenderer& renderer, const TPassFunction& draw) {
    renderer.SetPass(TPass::Survivors, [this, draw](const TGameContext& c, TRandom& random, TRenderState& state) {
      glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
      glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
      glGetIntegerv(GL_VIEWPORT, viewport.data());
      GLint depth = 0;
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
      draw(c, random, state);
      GLint depthAfter = 0, mode = 0;
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
      glGetIntegerv(GL_MATRIX_MODE, &mode);
      balanced = balanced && depth == depthAfter && mode == GL_MODELVIEW;
    });
  }

  std::array<GLdouble, 16> modelview{}, projection{};
  std::array<GLint, 4> viewport{};
  bool balanced = true;
};

struct TBox {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; empty while x1 < x0
  int count = 0;
  bool Empty() const { return count == 0; }
  int Width() const { return x1 - x0 + 1; }
  int Height() const { return y1 - y0 + 1; }
};

int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Where two frames differ by more than `tolerance` in a channel.
TBox Changed(const TFrame& a, const TFrame& b, int tolerance = 8) {
  TBox box;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (Difference(a.At(x, y), b.At(x, y)) <= tolerance) continue;
      ++box.count;
      box.x0 = std::min(box.x0, x);
      box.x1 = std::max(box.x1, x);
      box.y0 = std::min(box.y0, y);
      box.y1 = std::max(box.y1, y);
    }
  }
  return box;
}

int Brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }

class SurvivorsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(rig->LoadModels());
    passes.Watch(*renderer, GamePass(TPass::Survivors));
    // Some light besides the sun, as a player would set the brightness.
    rig->Config().Display.Brightness = 5;
    PrepareRenderer(10);
    ASSERT_GE(renderer->State().bodyPartCount, 15);
    MakeFlatWorld(64, 40, {0.15, 0.35, 0.15});
    spot = GridPoint(32, 32);
    // The window of the survivors is centred on the lander (not drawn here).
    ctx->player.x = spot[0] + 30;
    ctx->player.y = 40;
    ctx->player.z = spot[2] + 30;
    FrontView();
  }

  TSurvivor& AddAt(double x, double y, double z) {
    TSurvivor& s = ctx->survivors.Add();
    s.jest = true;
    s.x = x;
    s.y = y;
    s.z = z;
    s.sila = 1;
    s.nalotnisku = 0;
    return s;
  }
  TSurvivor& AddAtSpot() { return AddAt(spot[0], 0, spot[2]); }

  // The camera 12 in front of the spot (a survivor with heading 0 faces it), at chest height.
  void FrontView() { SetCamera({spot[0], 1.5, spot[2] - 12}, {spot[0], 1.5, spot[2]}); }
  // From the side (the survivor's right), so that swinging arms and legs widen the figure.
  void SideView() { SetCamera({spot[0] + 12, 1.5, spot[2]}, {spot[0], 1.5, spot[2]}); }
  // Looking down at the spot from above.
  void TopView() { SetCamera({spot[0], 14, spot[2] + 0.01}, {spot[0], 0, spot[2]}); }

  // The frame with the survivors as they are, and the same frame without any.
  std::pair<TFrame, TFrame> WithAndWithout() {
    const TFrame with = Render();
    std::vector<bool> existed;
    for (auto& s : ctx->survivors) {
      existed.push_back(s->jest);
      s->jest = false;
    }
    const TFrame without = Render();
    size_t i = 0;
    for (auto& s : ctx->survivors) s->jest = existed[i++];
    return {with, without};
  }
  TBox FigureBox() {
    const auto [with, without] = WithAndWithout();
    return Changed(with, without);
  }

  // The pixel of a world point in the last frame drawn.
  std::array<int, 2> Pixel(double x, double y, double z) const {
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, passes.modelview.data(), passes.projection.data(), passes.viewport.data(), &wx, &wy, &wz);
    return {static_cast<int>(wx), static_cast<int>(wy)};
  }

  // Pixels around the spot within `half` units in x and z at height y that a shadow darkened:
  // every channel lower or equal and the sum at least 6 lower.
  int ShadowPixels(const TFrame& with, const TFrame& without, double y, double half) const {
    int n = 0;
    for (int py = 0; py < with.height; ++py) {
      for (int px = 0; px < with.width; ++px) {
        const auto a = with.At(px, py), b = without.At(px, py);
        if (a[0] > b[0] || a[1] > b[1] || a[2] > b[2] || Brightness(a) + 6 > Brightness(b)) continue;
        // Back onto the plane at height y along the pixel's line of sight.
        GLdouble nx = 0, ny = 0, nz = 0, fx = 0, fy = 0, fz = 0;
        gluUnProject(px + 0.5, py + 0.5, 0, passes.modelview.data(), passes.projection.data(),
                     passes.viewport.data(), &nx, &ny, &nz);
        gluUnProject(px + 0.5, py + 0.5, 1, passes.modelview.data(), passes.projection.data(),
                     passes.viewport.data(), &fx, &fy, &fz);
        if (fy == ny) continue;
        const double t = (y - ny) / (fy - ny);
        const double wx = nx + t * (fx - nx), wz = nz + t * (fz - nz);
        if (std::abs(wx - spot[0]) <= half && std::abs(wz - spot[2]) <= half) ++n;
      }
    }
    return n;
  }

  TSurvivorPasses passes;
  std::array<double, 3> spot{};
};

TEST_F(SurvivorsTest, AFigureStandsOnItsFeetWhereTheSurvivorIs) {
  AddAtSpot();
  const TBox box = FigureBox();
  ASSERT_FALSE(box.Empty());
  EXPECT_TRUE(passes.balanced);
  const auto feet = Pixel(spot[0], 0, spot[2]);
  const auto chest = Pixel(spot[0], 2, spot[2]);
  const auto top = Pixel(spot[0], 3.6, spot[2]);
  // A figure about 3.5 units tall centred on the spot; its feet on the ground.
  EXPECT_NEAR(box.y0, feet[1], 6);
  EXPECT_LE(box.y1, top[1] + 4);
  EXPECT_GE(box.y1, Pixel(spot[0], 3, spot[2])[1]);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, chest[0], 6);
  EXPECT_LT(box.Width(), box.Height());
}

TEST_F(SurvivorsTest, TheShadowDarkensTheGroundAroundTheFeet) {
  AddAtSpot();
  TopView();
  const auto [with, without] = WithAndWithout();
  // A soft blob of half-side 1 round the feet; the ground beyond is untouched.
  EXPECT_GT(ShadowPixels(with, without, 0, 1), 150);
  EXPECT_EQ(ShadowPixels(with, without, 0, 2.5) - ShadowPixels(with, without, 0, 1.1), 0);
}

TEST_F(SurvivorsTest, AboardTheMothershipTheShadowLiesOnTheDeck) {
  // The deck is at the mothership's height over the whole wedge (the mothership itself is not
  // drawn here); seen at a slant, a shadow on the ground far below would show elsewhere.
  const double deck = 30;
  TSurvivor& s = AddAt(spot[0], deck, spot[2]);
  s.nalotnisku = -1;
  ctx->starsVisibility = 0.01;
  SetCamera({spot[0], deck + 10, spot[2] + 10}, {spot[0], deck, spot[2]});
  ctx->mothership = {spot[0] + 100, deck, spot[2]};
  auto [with, without] = WithAndWithout();
  const int onDeck = ShadowPixels(with, without, deck, 1);
  EXPECT_GT(onDeck, 100);
  // Away from the mothership the same survivor in the air casts its shadow on the ground.
  ctx->mothership = {spot[0] + 2000, deck, spot[2]};
  std::tie(with, without) = WithAndWithout();
  EXPECT_LT(ShadowPixels(with, without, deck, 1), onDeck / 10);
  EXPECT_GT(ShadowPixels(with, without, 0, 1), 20);
}

TEST_F(SurvivorsTest, EachPoseHasItsOwnShape) {
  TSurvivor& s = AddAtSpot();
  s.stoi = true;
  s.ani = 0;
  const TBox standing = FigureBox();
  // Waving: both arms raised above the head reach higher than the standing figure.
  s.rodzani = 1;
  s.stoi = false;
  s.ani = 0;
  const TBox waving = FigureBox();
  EXPECT_GT(waving.y1, standing.y1 + 8);
  EXPECT_GT(waving.Width(), standing.Width());
  // Walking, seen from the side: arms and legs swing forwards and back, the figure is wider.
  SideView();
  s.rodzani = 0;
  s.ani = 90;
  const TBox walking = FigureBox();
  s.stoi = true;
  s.ani = 0;
  const TBox standingSide = FigureBox();
  EXPECT_GT(walking.Width(), standingSide.Width() + 6);
  EXPECT_LE(walking.y1, standingSide.y1 + 3);
}

TEST_F(SurvivorsTest, AStandingSurvivorInMidStepIsDrawnInTheAnimationOfItsKind) {
  TSurvivor& s = AddAtSpot();
  SideView();
  for (uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
    s.rodzani = kind;
    s.ani = 120;
    s.stoi = true;
    const TFrame standingFlag = Render();
    s.stoi = false;
    const TFrame moving = Render();
    EXPECT_TRUE(Changed(standingFlag, moving, 0).Empty()) << int{kind};
    s.stoi = true;
    s.ani = 0;
    EXPECT_FALSE(Changed(Render(), moving).Empty()) << int{kind};
  }
}

TEST_F(SurvivorsTest, BigHeadsAreBiggerAndStillOnTheShoulders) {
  AddAtSpot();
  const TBox normal = FigureBox();
  ctx->cheatCodes.bigHeads = true;
  const TBox big = FigureBox();
  // A head four times model size instead of one and a half, moved down so that it sits on the neck.
  EXPECT_GT(big.y1, normal.y1 + 15);
  EXPECT_GT(big.count, normal.count * 5 / 4);
  EXPECT_EQ(big.y0, normal.y0);
}

TEST_F(SurvivorsTest, TheTorsoFollowsTheHeadOnlyBeyondFortyDegrees) {
  struct TCase {
    long double head;
    double twist;
  };
  const TCase cases[] = {{0, 0}, {40, 0}, {-40, 0}, {70, 20}, {-70, -20}, {100, 40}, {41.5L, 1}};
  for (const TCase& c : cases) EXPECT_DOUBLE_EQ(TSurvivorsRenderer::TorsoTwist(c.head), c.twist) << double(c.head);

  // On the screen, from the side: a head turned by 40 leaves the body as it is; at 70 the body turns
  // too.
  SetCamera({spot[0] + 7, 1.5, spot[2]}, {spot[0], 1.5, spot[2]});
  TSurvivor& s = AddAtSpot();
  s.stoi = true;
  const auto [straight, none] = WithAndWithout();
  const TBox figure = Changed(straight, none);
  const auto neck = Pixel(spot[0], 1.2, spot[2]);
  const auto body = [&](double head) {
    s.headSideAngle = head;
    const TFrame f = Render();
    // Only rows below the neck: the torso, arms and legs.
    int n = 0;
    for (int y = figure.y0; y < neck[1]; ++y)
      for (int x = figure.x0; x <= figure.x1; ++x) n += Difference(f.At(x, y), straight.At(x, y)) > 8;
    return n;
  };
  EXPECT_EQ(body(40), 0);
  EXPECT_GT(body(70), 20);
  EXPECT_GT(body(-70), 20);
}

TEST_F(SurvivorsTest, ASurvivorAcrossTheSeamIsDrawnNextToTheLander) {
  // The lander near the left edge of the map, the survivor near the right edge: one map width to
  // the left it stands beside the lander.
  const TGround& g = ctx->ground;
  const double width = g.Width();
  spot = {g.px + 200, 0, g.pz + 640};
  ctx->player.x = spot[0] + 30;
  ctx->player.z = spot[2];
  FrontView();
  AddAt(spot[0] + width, 0, spot[2]);
  const TFrame across = Render();
  ctx->survivors.Clear();
  AddAtSpot();
  const TFrame beside = Render();
  EXPECT_TRUE(Changed(across, beside, 0).Empty());
  EXPECT_FALSE(FigureBox().Empty());
  // The same across the seam in z, the other way round.
  ctx->survivors.Clear();
  AddAt(spot[0], 0, spot[2] - g.Depth());
  EXPECT_TRUE(Changed(Render(), beside, 0).Empty());
}

TEST_F(SurvivorsTest, HiddenWhereItCannotBeSeen) {
  struct TCase {
    const char* what;
    int32_t field;      // nalotnisku
    bool always;        // zawszewidac
    double widac;       // the atmosphere seen from the camera
    double stars;       // the star sky seen
    double offset;      // distance from the lander along x
    bool drawn;
  };
  const TCase cases[] = {
      {"on the ground", 0, false, 1, 0, 0, true},
      {"on the ground, camera above the atmosphere", 0, false, 0, 1, 0, false},
      {"thrown out of a wreck, camera above the atmosphere", 0, true, 0, 1, 0, true},
      {"aboard, no stars", -1, false, 1, 0, 0, false},
      {"aboard, stars", -1, false, 1, 0.5, 0, true},
      {"beyond the window of 20 cells", 0, false, 1, 0, 20 * 40 + 40, false},
      {"just inside the window", 0, false, 1, 0, 20 * 40 - 10, true},
  };
  for (const TCase& c : cases) {
    ctx->survivors.Clear();
    TSurvivor& s = AddAtSpot();
    s.nalotnisku = c.field;
    s.zawszewidac = c.always;
    ctx->ground.widac = c.widac;
    ctx->starsVisibility = c.stars;
    // The lander (centre of the window) moves away instead of the survivor, which stays in view.
    ctx->player.x = spot[0] - c.offset;
    EXPECT_EQ(!FigureBox().Empty(), c.drawn) << c.what;
  }
}

TEST_F(SurvivorsTest, HostileSurvivorsWearTheirOwnColours) {
  TSurvivor& s = AddAtSpot();
  s.stoi = true;
  const TFrame friendly = Render();
  s.zly = true;
  const TFrame hostile = Render();
  EXPECT_GT(Changed(friendly, hostile).count, 50);
}

TEST_F(SurvivorsTest, CloseUpForTheEye) {
  // Not a check of its own: a row of survivors in every pose, written out with the other shots.
  const double poses[][3] = {{0, 0, 1}, {0, 60, 0}, {1, 45, 0}, {1, 200, 0}, {0, 270, 0}};
  for (int i = 0; i < 5; ++i) {
    TSurvivor& s = AddAt(spot[0] - 8 + 4 * i, 0, spot[2]);
    s.rodzani = static_cast<uint8_t>(poses[i][0]);
    s.ani = static_cast<int32_t>(poses[i][1]);
    s.stoi = poses[i][2] != 0;
    s.headSideAngle = 30 - 15 * i;
    s.zly = i == 4;
  }
  SetCamera({spot[0] + 3, 4, spot[2] - 16}, {spot[0], 1.5, spot[2]});
  const TBox box = FigureBox();
  EXPECT_GT(box.Width(), kShotWidth / 3);
}

}  // namespace
}  // namespace pelicarto::test
