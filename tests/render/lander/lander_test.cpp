// The player's lander and the cockpit as a player sees them: the lander in the middle of the chase
// view, its nozzle glows, the sheen of strong shields, bent parts that stay put from frame to
// frame, the searchlight's cone at night, the shield flash, and from the cockpit the frame, the
// gun sight and the compass tape with its letters.

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "game/render/lander_view.h"
#include "game/render/text.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

// The lander and cockpit passes as the game calls them, keeping the camera's matrices and whether
// each pass left the matrix stack as it found it.
class TLanderPasses {
 public:
  // The lander and cockpit passes of `renderer` watched (the game's drawing is `lander`, `cockpit`).
  void Watch(TRenderer& renderer, const TPassFunction& lander, const TPassFunction& cockpit) {
    renderer.SetPass(TPass::Lander, [this, lander](const TGameContext& c, TRandom& random, TRenderState& state) {
      if (!showLander) return;
      Keep();
      ++landers;
      Balanced([&] { lander(c, random, state); });
    });
    renderer.SetPass(TPass::Cockpit, [this, cockpit](const TGameContext& c, TRandom& random, TRenderState& state) {
      if (!showCockpit) return;
      Keep();
      ++cockpits;
      Balanced([&] { cockpit(c, random, state); });
    });
  }

  // Leaving a pass out keeps everything else of the frame (the lander's lights) as it is.
  bool showLander = true, showCockpit = true;
  std::array<GLdouble, 16> modelview{}, projection{};
  std::array<GLint, 4> viewport{};
  bool balanced = true;
  int landers = 0, cockpits = 0;

 private:
  void Keep() {
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glGetIntegerv(GL_VIEWPORT, viewport.data());
  }
  template <typename Draw>
  void Balanced(Draw draw) {
    GLint depth = 0, depthAfter = 0, mode = 0, attribs = 0, attribsAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attribs);
    draw();
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attribsAfter);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    balanced = balanced && depth == depthAfter && attribs == attribsAfter && mode == GL_MODELVIEW &&
               glGetError() == GL_NO_ERROR;
  }
};

struct TBox {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int count = 0;
  bool Empty() const { return count == 0; }
  int Width() const { return x1 - x0 + 1; }
};

int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}
int Brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }

// Where two frames differ by more than `tolerance`, within columns [x0, x1) and rows [y0, y1).
TBox Changed(const TFrame& a, const TFrame& b, int tolerance = 8, int x0 = 0, int x1 = kShotWidth, int y0 = 0,
             int y1 = kShotHeight) {
  TBox box;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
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

class LanderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(rig->LoadModels());
    passes.Watch(*renderer, GamePass(TPass::Lander), GamePass(TPass::Cockpit));
    // Some light besides the sun, as a player would set the brightness.
    rig->Config().Display.Brightness = 5;
    PrepareRenderer(10);
    renderer->CreateFont();
    MakeFlatWorld(64, 40, {0.3, 0.3, 0.3});
    const auto c = GridPoint(32, 32);
    TPlayer& p = ctx->player;
    p.zyje = true;
    p.x = c[0];
    p.y = 30;
    p.z = c[2];
    p.cieny = 0;
    p.kier = 0;
    p.sila = 1;
    p.maxsila = 1;
    ASSERT_GT(p.elementy.size(), 17u);
    ctx->mothership = {c[0] + 2000, 900, c[2]};
    ChaseView();
  }

  // Behind and above the lander, looking at it (heading 0 points along -z).
  void ChaseView() {
    const TPlayer& p = ctx->player;
    ctx->cameraMode = 2;
    SetCamera({p.x, p.y + 12, p.z + 30}, {p.x, p.y, p.z});
  }
  // The cockpit camera: one unit in front of and three above the lander's centre, looking ahead
  // and down.
  void CockpitView() {
    const TPlayer& p = ctx->player;
    ctx->cameraMode = 7;
    const double k = p.kier * 3.14159265358979323846 / 180;
    SetCamera({p.x + std::sin(k), p.y + 3, p.z - std::cos(k)},
              {p.x + 10 * std::sin(k), p.y - 1, p.z - 10 * std::cos(k)});
  }

  std::array<int, 2> Pixel(double x, double y, double z) const {
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, passes.modelview.data(), passes.projection.data(), passes.viewport.data(), &wx, &wy, &wz);
    return {static_cast<int>(wx), static_cast<int>(wy)};
  }

  TLanderPasses passes;
};

TEST_F(LanderTest, TheLanderIsInTheMiddleOfTheChaseView) {
  const TFrame with = Render();
  passes.showLander = false;
  const TFrame without = Render();
  const TBox box = Changed(with, without);
  EXPECT_TRUE(passes.balanced);
  ASSERT_FALSE(box.Empty());
  const int cx = kShotWidth / 2, cy = kShotHeight / 2;
  EXPECT_GT(Difference(with.At(cx, cy), without.At(cx, cy)), 20);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, cx, 15);
  // About 10 units wide at 32 units: a good part of the picture, but not all of it.
  EXPECT_GT(box.Width(), kShotWidth / 12);
  EXPECT_LT(box.Width(), kShotWidth * 2 / 3);
}

TEST_F(LanderTest, NozzleGlowsShineWhereTheirThrustersAre) {
  TPlayer& p = ctx->player;
  // From the side and a little below: the bottom nozzle's glow hangs under the hull.
  SetCamera({p.x + 25, p.y - 4, p.z}, {p.x, p.y - 2, p.z});
  const TFrame off = Render();
  p.swiatlodol = 1;
  const TFrame on = Render();
  p.swiatlodol = 0;
  p.swiatlotyl = 1;
  const TFrame back = Render();
  // The bottom glow's centre: 0.7 model units (3.5 units) below the body, at the compressed gear.
  const auto under = Pixel(p.x, p.y - 3.5, p.z);
  EXPECT_GT(Brightness(on.At(under[0], under[1])), Brightness(off.At(under[0], under[1])) + 60);
  EXPECT_EQ(back.At(under[0], under[1]), off.At(under[0], under[1]));
  EXPECT_FALSE(Changed(back, off).Empty());
}

TEST_F(LanderTest, StrongShieldsGiveTheHullASheen) {
  TPlayer& p = ctx->player;
  // The status light changes with the shields too, but only on a few pixels.
  p.sila = 0.3;
  const TFrame weak = Render();
  p.sila = 0.4;
  const TFrame limit = Render();
  p.sila = 0.41;
  const TFrame sheen = Render();
  const int statusLight = Changed(limit, weak, 2).count;
  EXPECT_LT(statusLight, 150);
  EXPECT_GT(Changed(sheen, limit, 2).count, std::max(3 * statusLight, 500));
}

TEST_F(LanderTest, BentPartsStayThesameFromFrameToFrame) {
  TPlayer& p = ctx->player;
  const TFrame straight = Render();
  p.randuszkodzenia = 1234;
  const TFrame seedOnly = Render();
  EXPECT_TRUE(Changed(straight, seedOnly, 0).Empty()) << "no deformation: the seed changes nothing";
  p.silaskrzywien = 0.6;
  const uint32_t before = ctx->random.randomSeed;
  const TFrame bent = Render();
  const uint32_t afterFirst = ctx->random.randomSeed;
  const TFrame again = Render();
  EXPECT_GT(Changed(bent, straight).count, 100);
  EXPECT_TRUE(Changed(bent, again, 0).Empty());
  // The generator is reseeded for each vertex: where it ends does not depend on where it started.
  EXPECT_NE(afterFirst, before);
  EXPECT_EQ(ctx->random.randomSeed, afterFirst);
}

TEST_F(LanderTest, TheSearchlightThrowsAConeOfLightAheadWhenItWorks) {
  TPlayer& p = ctx->player;
  p.y = 200;
  // From the side, below the beam, so that the beam is seen against the night sky.
  SetCamera({p.x + 35, p.y - 9, p.z - 12}, {p.x, p.y - 4, p.z - 12});
  p.uszkodzenia = false;
  const TFrame lit = Render();
  p.uszkodzenia = true;
  const TFrame broken = Render();
  // Along the beam (forward and a little down from the lamp), lit pixels; none when it has failed.
  int brighter = 0;
  for (double along : {6.0, 9.0, 12.0, 15.0}) {
    const auto q = Pixel(p.x - 0.1 * along, p.y - 2.7 - 0.17 * along, p.z - 2.9 - along);
    brighter += Brightness(lit.At(q[0], q[1])) > Brightness(broken.At(q[0], q[1])) + 15;
  }
  EXPECT_GE(brighter, 3);
  // The lamp itself glows at the front of the lander.
  const auto lamp = Pixel(p.x + 1.9, p.y - 2.7, p.z - 2.9);
  EXPECT_GT(Changed(lit, broken, 20, lamp[0] - 6, lamp[0] + 7, lamp[1] - 6, lamp[1] + 7).count, 5);
}

TEST_F(LanderTest, TheShieldFlashTintsThePictureOnlyWhileTheShieldsFlashAndAreStrong) {
  struct TCase {
    double flash, shield;
    bool tinted;
  };
  const TCase cases[] = {{0.5, 1, true}, {0, 1, false}, {0.5, 0.8, false}, {0.5, 0.81, true}, {1, 0.9, true}};
  TPlayer& p = ctx->player;
  for (bool cockpit : {false, true}) {
    for (const TCase& c : cases) {
      if (cockpit)
        CockpitView();
      else
        ChaseView();
      p.oslonablysk = 0;
      p.sila = c.shield;
      const TFrame plain = Render();
      p.oslonablysk = c.flash;
      const TFrame flash = Render();
      // From outside the sphere of radius 7 is around the lander; from inside it covers the view.
      const TBox box = Changed(flash, plain, 2);
      const auto what = ::testing::Message() << (cockpit ? "cockpit " : "outside ") << c.flash << " " << c.shield;
      if (!c.tinted) {
        EXPECT_TRUE(Changed(flash, plain, 0).Empty()) << what;
        continue;
      }
      EXPECT_GT(box.count, cockpit ? kShotWidth * kShotHeight / 10 : 500) << what;
      if (!cockpit) {
        const auto lander = Pixel(p.x, p.y, p.z), rim = Pixel(p.x + 7, p.y, p.z);
        const int radius = std::abs(rim[0] - lander[0]);
        EXPECT_GE(box.x0, lander[0] - radius - 3) << what;
        EXPECT_LE(box.x1, lander[0] + radius + 3) << what;
      }
    }
  }
  EXPECT_TRUE(passes.balanced);
}

class CockpitTest : public LanderTest {
 protected:
  void SetUp() override {
    LanderTest::SetUp();
    if (HasFatalFailure()) return;
    CockpitView();
  }
  // The compass tape's marks: whitish pixels at the top of the picture, where the sky is black or,
  // without the sky plane, magenta (no green in either), within columns [x0, x1).
  static TBox Tape(const TFrame& f, int x0, int x1) {
    TBox box;
    for (int y = kShotHeight - 68; y < kShotHeight; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (f.At(x, y)[1] < 50) continue;
        ++box.count;
        box.x0 = std::min(box.x0, x);
        box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y);
        box.y1 = std::max(box.y1, y);
      }
    }
    return box;
  }
};

TEST_F(CockpitTest, TheCockpitFrameSurroundsTheView) {
  const TFrame cockpit = Render();
  EXPECT_EQ(passes.cockpits, 1);
  EXPECT_EQ(passes.landers, 0);
  EXPECT_TRUE(passes.balanced);
  passes.showCockpit = false;
  const TFrame none = Render();
  // The canopy's frame and the panel cover the sides and the bottom of the picture; the view ahead
  // stays open.
  const TBox all = Changed(cockpit, none);
  EXPECT_GT(all.count, kShotWidth * kShotHeight / 5);
  const int cx = kShotWidth / 2, cy = kShotHeight / 2;
  EXPECT_GT(Changed(cockpit, none, 30, 0, kShotWidth, 0, kShotHeight / 4).count, kShotWidth * kShotHeight / 8);
  EXPECT_LE(Changed(cockpit, none, 30, cx - 60, cx + 60, cy + 20, cy + 80).count, 60);
  // The lander's searchlight and landing light are off in here, and on again afterwards.
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
}

TEST_F(CockpitTest, TheGunSightShowsItsCrossOnlyWithoutATarget) {
  // Seen from the pilot's seat with the whole cockpit: the panel stays below the sight.
  TPlayer& p = ctx->player;
  p.namierzone = -1;
  const TFrame free = Render();
  p.namierzone = 0;
  const TFrame locked = Render();
  const TBox cross = Changed(free, locked, 3);
  ASSERT_FALSE(cross.Empty()) << "the cross is hidden";
  // A cross 4 units wide 10 units ahead: in the middle of the picture.
  EXPECT_NEAR((cross.x0 + cross.x1) / 2.0, kShotWidth / 2, 4);
  EXPECT_GT(cross.Width(), 60);
  EXPECT_LT(cross.Width(), kShotWidth / 3);
  // Its lower arm shows as long as the upper one: the row of the horizontal arm (the row with the
  // most changed pixels) lies halfway up the cross.
  int armRow = cross.y0, armCount = 0;
  for (int y = cross.y0; y <= cross.y1; ++y) {
    const int n = Changed(free, locked, 3, cross.x0, cross.x1 + 1, y, y + 1).count;
    if (n > armCount) {
      armCount = n;
      armRow = y;
    }
  }
  const double above = cross.y1 - armRow, below = armRow - cross.y0;
  EXPECT_GT(above, 20);
  EXPECT_GT(below, 0.8 * above);
  EXPECT_LT(below, 1.25 * above);

  // The frame lines around it stay when a target is locked; they are wider than the cross. (They
  // reach out to the canopy's pillars, so they are looked at without the cockpit model.)
  ctx->objects[kCockpitObject].o.reset();
  const TFrame lockedBare = Render();
  passes.showCockpit = false;
  const TFrame none = Render();
  const TBox frame = Changed(lockedBare, none, 3, 0, kShotWidth, 0, kShotHeight * 3 / 4);
  EXPECT_GT(frame.Width(), cross.Width() * 2);
}

TEST_F(CockpitTest, TheCompassTapeShowsTheLetterOfTheHeadingAhead) {
  TPlayer& p = ctx->player;
  const int cx = kShotWidth / 2;
  const auto shot = [&](double heading) {
    p.kier = heading;
    CockpitView();
    return Render();
  };
  // 45 degrees: a tick line right ahead, no letter.
  const TBox tick = Tape(shot(45), cx - 12, cx + 13);
  ASSERT_FALSE(tick.Empty());
  EXPECT_LE(tick.Width(), 4);
  // 0, 90, 180 and 270: a letter each (S, W, N, E), each different from the others.
  std::array<TFrame, 4> shots;
  for (size_t i = 0; i < 4; ++i) {
    shots[i] = shot(90.0 * static_cast<double>(i));
    const TBox letter = Tape(shots[i], cx - 12, cx + 13);
    EXPECT_GT(letter.Width(), 8) << i;
    EXPECT_NEAR((letter.x0 + letter.x1) / 2.0, cx, 3) << i;
  }
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = i + 1; j < 4; ++j)
      EXPECT_GT(Changed(shots[i], shots[j], 40, cx - 12, cx + 13, kShotHeight - 68, kShotHeight).count, 3)
          << i << " " << j;
  // The tape is fixed to the world: turning by 2 degrees to the right moves the letter to the left.
  const TBox turned = Tape(shot(2), cx - 30, cx + 13);
  EXPECT_LT((turned.x0 + turned.x1) / 2.0, cx - 4);
}

TEST_F(CockpitTest, TheCompassIsHiddenNearTheMothershipsHeight) {
  TPlayer& p = ctx->player;
  // Further than 100 below the mothership the tape shows; within 100 below it and above it, not.
  struct TCase {
    double below;  // mothership y - lander y
    bool shown;
  };
  const TCase cases[] = {{101, true}, {100, false}, {50, false}, {-20, false}};
  for (const TCase& c : cases) {
    ctx->mothership.y = p.y + c.below;
    EXPECT_EQ(Tape(Render(), kShotWidth / 4, kShotWidth * 3 / 4).count > 20, c.shown) << c.below;
  }
}

TEST(CompassMarks, RangeAndLetters) {
  struct TRange {
    double kier;
    int64_t first, end;
  };
  const TRange ranges[] = {{0, -25, 30}, {12, -10, 42}, {100, 75, 130}, {359.6, 335, 390}, {2.4, -20, 32}};
  for (const TRange& r : ranges) {
    const TCompassRange got = CompassRange(r.kier);
    EXPECT_EQ(got.first, r.first) << r.kier;
    EXPECT_EQ(got.end, r.end) << r.kier;
  }
  struct TLetter {
    int64_t degrees;
    char16_t letter;
  };
  const TLetter letters[] = {{0, u'S'},   {90, u'W'},   {180, u'N'}, {270, u'E'}, {360, u'S'},
                             {-90, u'E'}, {-180, u'N'}, {-270, u'W'}, {45, 0},    {-5, 0}};
  for (const TLetter& l : letters) EXPECT_EQ(CompassLetter(l.degrees), l.letter) << l.degrees;
}

TEST_F(CockpitTest, TheShadowBelowFadesWithHeight) {
  TPlayer& p = ctx->player;
  // Looking straight down past the cockpit at the ground under the lander.
  const auto shadowAt = [&](double height) {
    p.y = height;
    SetCamera({p.x + 0.01, p.y + 3, p.z}, {p.x, 0, p.z});
    const TFrame with = Render();
    p.cieny = height + 1;  // the ground "above" the lander: no shadow
    const TFrame without = Render();
    p.cieny = 0;
    const auto c = Pixel(p.x, 0, p.z);
    return Brightness(without.At(c[0], c[1])) - Brightness(with.At(c[0], c[1]));
  };
  const int low = shadowAt(20);
  const int high = shadowAt(400);
  EXPECT_GT(low, 30);
  EXPECT_GT(low, high);
  EXPECT_LE(shadowAt(700), 2);
}

}  // namespace
}  // namespace pelicarto::test
