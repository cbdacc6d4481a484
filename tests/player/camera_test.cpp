/*
 * Runs CameraStep and ListenerStep on a prepared world, lander and camera, and compares the
 * results with worked-out positions. The context holds two cameras: kamera is the goal and
 * jestkamera is the one currently shown. A step first glides the current camera towards the goal
 * left by the step before, then the mode sets a new goal; the rigid modes 0 and 7 write the
 * current camera directly instead. A new goal therefore reaches the current camera one step late,
 * which is why several tests step twice. ListenerStep comes after CameraStep, takes its result as
 * the previous eye, places the sound listener at the current eye and reads the camera controls.
 */
#include "game/player/camera.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "game/world/context.h"
#include "shared/math/vectors.h"
#include "support/game_rig.h"
#include "support/world_builder.h"

namespace pelicarto {
namespace {

using TCamera = std::array<double, 9>;
using TTriple = std::array<double, 3>;

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kEps = 1e-9;

// A camera is nine numbers: eye at 0, look-at point at 3, up vector at 6. The index is not
// checked, so at must not exceed 6.
TTriple Part(const TCamera& c, size_t at) { return {c[at], c[at + 1], c[at + 2]}; }

// EXPECT rather than ASSERT lets the remaining components be compared after a mismatch, so one
// failure shows the whole vector.
void ExpectTriple(const TTriple& actual, const TTriple& expected, const char* what) {
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], kEps) << what << "[" << i << "]";
}

double Distance(const TTriple& a, const TTriple& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// GoogleTest builds a new fixture for each test, but the table-driven tests run many cases on one
// context, so each case has to reset the state it depends on.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.CreateTables();
    // 2000 x 2000 of flat ground at height 0, the mothership far above.
    test::BuildFlatWorld(ctx, 20, 20, 100, 0);
    // A fixed seed makes the observer's random placement repeat from run to run.
    ctx.random.SetRandomSeed(4242);
  }

  // A lander at (100, 200, -50) heading 135 and turning 22.5 per tick, so the camera's lagging
  // heading is 90; moving (0.3, 1, 0.4).
  void PlaceLander() {
    TPlayer& p = ctx.player;
    p.x = 100;
    p.y = 200;
    p.z = -50;
    p.kier = 135;
    // The lagging heading takes two ticks of turning off the real one: 135 - 2 * 22.5 = 90.
    p.szybkier = 22.5;
    p.dx = 0.3;
    p.dy = 1.0;
    p.dz = 0.4;
  }

  // With goal and current equal, the glide changes nothing, since (g + 10 * g) / 11 = g. Whatever
  // differs after one step was then written by the mode itself.
  void SetBothCameras(const TCamera& c) {
    ctx.game.kamera = c;
    ctx.game.jestkamera = c;
  }

  TGameContext ctx;
};

// ---------------------------------------------------------------------------------------------
// Modes

TEST_F(CameraTest, EveryModeFollowsItsFormula) {
  // A row fills either the goal pair or the current pair. currentLook is dereferenced whenever
  // currentEye is set, so those two must be given together.
  struct Case {
    int mode;
    std::optional<TTriple> goalEye, goalLook;        // set by the gliding modes
    std::optional<TTriple> currentEye, currentLook;  // set directly by the rigid modes
    TTriple goalUp;
  };
  // Heading h points along (sin h, -cos h) in x and z, so 90 is +x and the real heading 135 is (s,
  // s).
  const double s = std::sqrt(2.0) / 2;
  const TTriple upright{0, 1, 0};
  // Modes 2 and 7 use the real heading 135, while the others that need a heading use the lagging
  // 90, where behind means -x. Mode 1, for example, has its eye 30 behind and 30 below: (70, 170).
  // Mode 7 adds one tick of motion to its offset: eye x = 100 + 1 * s + 0.3 = 101.0071. Both modes
  // lean the up vector along the horizontal motion; in mode 2 it is (0.2, 1, 0.2667) scaled to
  // length 1.
  const std::vector<Case> cases = {
      {0, {}, {}, TTriple{93, 210, -50}, TTriple{100, 209, -50}, upright},
      {1, TTriple{70, 170, -50}, TTriple{100, 200, -50}, {}, {}, upright},
      {2, TTriple{100 - 60 * s, 200, -50 - 60 * s}, TTriple{100 + 50 * s, 200, -50 + 50 * s}, {}, {},
       TTriple{0.18973665961010275, 0.9486832980505138, 0.25298221281347033}},
      {3, TTriple{130, 210, -50}, TTriple{100, 205, -50}, {}, {}, upright},
      {4, TTriple{70, 210, -50}, TTriple{100, 205, -50}, {}, {}, upright},
      {5, TTriple{85, 370, -50}, TTriple{100, 200, -50}, {}, {}, upright},
      // No landing fields and the mothership far away: 40 behind at the lander's height.
      {6, TTriple{60, 200, -50}, TTriple{100, 200, -50}, {}, {}, upright},
      {7, {}, {}, TTriple{101.00710678118655, 204, -48.892893218813455},
       TTriple{107.37106781186547, 199.75, -42.528932188134526},
       TTriple{0.049827287912243994, 0.9965457582448798, 0.06643638388299199}},
      // An observer 50 away stays where it is.
      {8, TTriple{100, 250, -50}, TTriple{100, 200, -50}, {}, {}, upright},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PlaceLander();
    ctx.cameraMode = c.mode;
    // The eye is 50 above the lander, inside the 30 to 100 band in which the observer of mode 8
    // stands still. The odd up vector shows that the mode overwrites it.
    const TCamera start{100, 250, -50, 1, 2, 3, 0.5, 0.5, 0.5};
    SetBothCameras(start);

    CameraStep(ctx);

    const TCamera& goal = ctx.game.kamera;
    const TCamera& current = ctx.game.jestkamera;
    if (c.goalEye) ExpectTriple(Part(goal, 0), *c.goalEye, "goal eye");
    if (c.goalLook) ExpectTriple(Part(goal, 3), *c.goalLook, "goal look-at");
    ExpectTriple(Part(goal, 6), c.goalUp, "goal up");
    if (c.currentEye) {
      ExpectTriple(Part(current, 0), *c.currentEye, "current eye");
      ExpectTriple(Part(current, 3), *c.currentLook, "current look-at");
      // A rigid mode leaves the goal eye alone, so a later switch to a gliding mode starts from
      // that old goal.
      ExpectTriple(Part(goal, 0), Part(start, 0), "goal eye of a rigid mode");
    } else {
      // The gliding modes leave the current camera where it was, as it already matched its goal.
      ExpectTriple(Part(current, 0), Part(start, 0), "current eye");
    }
  }
}

TEST_F(CameraTest, CurrentCameraGlidesAnEleventhTowardsTheGoal) {
  PlaceLander();
  ctx.cameraMode = cameraLookUp;
  // Each component moves to (goal + 10 * current) / 11. Eye y goes from 100 to (210 + 1000) / 11 =
  // 110, and look-at x from 0 to 11 / 11 = 1.
  ctx.game.jestkamera = {0, 100, 0, 0, 0, 0, 0, 1, 0};
  ctx.game.kamera = {110, 210, -110, 11, 0, 0, 0, 1, 0};

  CameraStep(ctx);
  const TCamera& current = ctx.game.jestkamera;
  ExpectTriple(Part(current, 0), {10, 110, -10}, "eye");
  ExpectTriple(Part(current, 3), {1, 0, 0}, "look-at");
  ExpectTriple(Part(current, 6), {0, 1, 0}, "up");

  // The next step glides towards the goal the mode set in the previous one.
  CameraStep(ctx);
  // The first step replaced the goal eye with the mode's own (70, 170, -50), and the current eye
  // stood at (10, 110, -10).
  ExpectTriple(Part(current, 0), {(70 + 100.0) / 11, (170 + 1100.0) / 11, (-50 - 100.0) / 11}, "eye");
}

TEST_F(CameraTest, SwitchingFromTheCockpitGlidesBack) {
  PlaceLander();
  ctx.cameraMode = cameraCockpit;
  SetBothCameras({0, 0, 0, 0, 0, 0, 0, 1, 0});
  CameraStep(ctx);
  // Copied before the next step, because jestkamera is overwritten in place.
  const TTriple cockpitEye = Part(ctx.game.jestkamera, 0);

  ctx.cameraMode = cameraMiddleBehind;
  CameraStep(ctx);  // sets the goal; the current eye glides towards the old goal eye (0, 3, 0)
  CameraStep(ctx);
  const TCamera& current = ctx.game.jestkamera;
  // The cockpit eye is at x = 93, so the first glide gives 930 / 11 = 84.55 and the second (70 +
  // 845.5) / 11 = 83.22. A jump straight to the new goal would give 70.
  const double x1 = (0 + 10 * cockpitEye[0]) / 11;
  EXPECT_NEAR(current[0], (70 + 10 * x1) / 11, kEps);
}

// ---------------------------------------------------------------------------------------------
// Mode 6: the nearest landing field or the mothership

TEST_F(CameraTest, LandfieldModeWatchesFromTheNearestFieldOrTheMothership) {
  // Field centres at grid points (10, 10) and (12, 10): world (0, 20, 0) and (200, 20, 0) on
  // ground at height 20.
  struct Case {
    const char* name;
    bool withFields;
    TTriple lander;
    TTriple mothership;
    TTriple eye;
  };
  const double behind = 40;  // heading 90: behind is -x
  // A field's eye is 5 above its centre, 20 + 5 = 25; the mothership's is offset by 5 in x and 6
  // in y. Distance is measured in three dimensions: from (0, 300, 0) the mothership is 200 away
  // and the field 280, so the mothership wins. With nothing within 500, the eye falls back to 40
  // behind the lander.
  const std::vector<Case> cases = {
      {"no fields, near the mothership", false, {0, 900, 0}, {0, 1000, 0}, {5, 1006, 0}},
      {"no fields, far from the mothership", false, {0, 200, 0}, {0, 1000, 0}, {-behind, 200, 0}},
      {"the nearer field", true, {150, 100, 0}, {0, 5000, 0}, {200, 25, 0}},
      {"equally near: the first field", true, {100, 100, 0}, {0, 5000, 0}, {0, 25, 0}},
      {"the mothership nearer than any field", true, {0, 300, 0}, {0, 500, 0}, {5, 506, 0}},
      {"everything beyond 500", true, {0, 700, 0}, {0, 5000, 0}, {-behind, 700, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::BuildFlatWorld(ctx, 20, 20, 100, 20);
    // Fields from the previous case would otherwise stay and win over the expected target.
    ctx.landfields.clear();
    if (c.withFields) {
      // The order of insertion matters: at x = 100 both fields are equally far, and the one added
      // first is expected.
      ctx.landfields.push_back(TLandfield{10, 10, 2, 2, true, 0});
      ctx.landfields.push_back(TLandfield{12, 10, 2, 2, true, 0});
    }
    ctx.mothership = {c.mothership[0], c.mothership[1], c.mothership[2]};
    // A fresh player has no turn rate left over, so the lagging heading equals kier, 90.
    ctx.player = TPlayer{};
    ctx.player.x = c.lander[0];
    ctx.player.y = c.lander[1];
    ctx.player.z = c.lander[2];
    ctx.player.kier = 90;
    ctx.cameraMode = cameraLandfield;
    SetBothCameras({0, 0, 0, 0, 0, 0, 0, 1, 0});

    CameraStep(ctx);
    ExpectTriple(Part(ctx.game.kamera, 0), c.eye, "goal eye");
    ExpectTriple(Part(ctx.game.kamera, 3), c.lander, "goal look-at");
  }
}

// ---------------------------------------------------------------------------------------------
// Mode 8: the observer

TEST_F(CameraTest, ObserverStepsBackStaysFollowsAndIsPlacedAhead) {
  // The lander flies straight along +x (heading 90) at 5 per tick, 100 above flat ground; the
  // observer starts 20 to its side and a little ahead.
  TPlayer& p = ctx.player;
  p.x = -800;
  p.y = 100;
  p.z = 0;
  p.kier = 90;
  p.dx = 5;
  ctx.cameraMode = cameraObserver;
  SetBothCameras({-795, 100, 20, 0, 0, 0, 0, 1, 0});

  bool steppedBack = false, stayed = false, followed = false, placed = false;
  // The gap keeps growing because the lander gains 5 per tick while a following observer moves
  // only 1/501 of the gap, under 1. The loop ends at the first new placement, and the tick limit
  // stops it if none happens.
  for (int tick = 0; tick < 400 && !placed; ++tick) {
    const TTriple lander{p.x, p.y, p.z};
    const TTriple before = Part(ctx.game.kamera, 0);
    // Measured before the step, since the observer picks its behaviour from the distance to its
    // old position.
    const double d = Distance(lander, before);
    // A copy of the generator taken before the step can repeat the same draws without disturbing
    // the real one. Equal seeds afterwards prove that the step drew exactly as often.
    TRandom replay = ctx.random;

    CameraStep(ctx);
    const TTriple after = Part(ctx.game.kamera, 0);
    ExpectTriple(Part(ctx.game.kamera, 3), lander, "look-at");

    // The start is (5, 0, 20) from the lander, about 20.6 away, so the first tick takes this
    // branch.
    if (d < 30) {
      steppedBack = true;
      EXPECT_NEAR(Distance(lander, after), 30, 1e-9) << tick;
      // Straight back, along the line from the lander.
      for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(after[i] - lander[i], (before[i] - lander[i]) * 30 / d, 1e-9) << tick;
    } else if (d > 400) {
      // This test has to come before the one for 100, which would also match. The height stays
      // within 35 of the lander's 100, well above the ground at 0, so no fourth draw is made here.
      placed = true;
      // Draws, in order: the angle, the radius, the height.
      const double b = p.kier + 60 * (replay.RandomReal() - 0.5);
      const double radius = 400 - replay.RandomInt(100);
      const double y = p.y + 70 * (replay.RandomReal() - 0.5);
      ExpectTriple(after, {p.x + radius * std::sin(b * kDegree), y, p.z - radius * std::cos(b * kDegree)},
                   "new observer");
      EXPECT_EQ(ctx.random.randomSeed, replay.randomSeed) << "three draws";
      // Ahead of the lander, within 30 degrees of its heading.
      const double bearing = HeadingOf(after[0] - p.x, after[2] - p.z);
      // The bearing lies between 60 and 120, so a plain difference is enough and no wrap at 360 is
      // needed.
      EXPECT_LE(std::fabs(bearing - p.kier), 30);
      EXPECT_GT(radius, 300);
      EXPECT_LE(radius, 400);
    } else if (d > 100) {
      followed = true;
      for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(after[i], (500 * before[i] + lander[i]) / 501, 1e-9) << tick;
    } else {
      stayed = true;
      ExpectTriple(after, before, "standing observer");
    }
    if (d <= 400) {
      EXPECT_EQ(ctx.random.randomSeed, replay.randomSeed) << "no draws, tick " << tick;
    }

    // Moved only after the checks, which need the position the step worked with.
    p.x += p.dx;
  }
  EXPECT_TRUE(steppedBack);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(followed);
  EXPECT_TRUE(placed);
}

TEST_F(CameraTest, NewObserverBelowTheGroundIsSetAboveIt) {
  // Ground at 1000 under a lander flying low over it: the new point's height, at most 35 from the
  // lander's, is always below ground + 20 and is raised to ground + 20..49.
  test::BuildFlatWorld(ctx, 20, 20, 100, 1000);
  for (uint32_t seed : {1u, 77u, 90210u}) {
    SCOPED_TRACE(seed);
    ctx.random.SetRandomSeed(seed);
    ctx.player = TPlayer{};
    ctx.player.y = 960;
    ctx.cameraMode = cameraObserver;
    // The observer is 600 away, beyond 400, so the very first step places a new one.
    SetBothCameras({0, 960, 600, 0, 0, 0, 0, 1, 0});
    TRandom replay = ctx.random;
    // The angle, radius and height are drawn and thrown away only to bring the copy to the fourth
    // draw, which sets the height above the ground. Even the highest point, 960 + 35 = 995, is
    // below 1020, so every seed reaches that draw.
    replay.RandomReal();
    replay.RandomInt(100);
    replay.RandomReal();
    const double expected = 1000 + 20 + replay.RandomInt(30);

    CameraStep(ctx);
    EXPECT_DOUBLE_EQ(ctx.game.kamera[1], expected);
    EXPECT_EQ(ctx.random.randomSeed, replay.randomSeed) << "four draws";
  }
}

// ---------------------------------------------------------------------------------------------
// Ground clamp

TEST_F(CameraTest, GoalEyeBelowTheGroundIsLifted) {
  struct Case {
    const char* name;
    double ground;
    TTriple lander;
    TTriple mothership;
    double eyeY;
  };
  // The goal eye is kept at least 3 above the surface beneath it. On terrain 60 - 30 = 30 is
  // raised to 50 + 3 = 53, while 100 - 30 = 70 stays. Over the mothership 1010 - 30 = 980 is
  // raised to 1000 + 3.
  const std::vector<Case> cases = {
      // Mode 1 puts the eye 30 below the lander.
      {"terrain", 50, {0, 60, 0}, {0, 100000, 0}, 53},
      {"above the terrain: left alone", 50, {0, 100, 0}, {0, 100000, 0}, 70},
      // Just above the deck: the eye would be inside the mothership.
      {"mothership deck", 0, {0, 1010, 0}, {30, 1000, 0}, 1003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::BuildFlatWorld(ctx, 20, 20, 100, c.ground);
    ctx.mothership = {c.mothership[0], c.mothership[1], c.mothership[2]};
    ctx.player = TPlayer{};
    ctx.player.x = c.lander[0];
    ctx.player.y = c.lander[1];
    ctx.player.z = c.lander[2];
    ctx.cameraMode = cameraLookUp;
    SetBothCameras({0, 500, 0, 0, 0, 0, 0, 1, 0});

    CameraStep(ctx);
    EXPECT_NEAR(ctx.game.kamera[1], c.eyeY, kEps);
    // The current eye follows by gliding.
    CameraStep(ctx);
    // The first step glided towards the old goal at 500 and so stayed there; only the second feels
    // the lifted goal. For 53 that gives 5053 / 11 = 459.36.
    EXPECT_NEAR(ctx.game.jestkamera[1], (c.eyeY + 10 * 500.0) / 11, kEps);
  }
}

// ---------------------------------------------------------------------------------------------
// Listener

TEST(ListenerTest, ListenerSitsAtTheEyeFacingAlongTheCameraHeading) {
  test::TGameRig rig;
  TGameContext& ctx = rig.ctx;
  // Eye 10 along +x of the look-at point: the heading of that vector is 90.
  ctx.game.jestkamera = {10, 5, 0, 0, 5, 0, 0, 1, 0};
  // The second argument is the previous eye, so the eye has moved by (3, 0, -1) in this step.
  ListenerStep(ctx, TPoint3{7, 5, 1});

  EXPECT_NEAR(ctx.game.katkamera, 90, 1e-9);
  EXPECT_EQ(rig.sound.Recorder().listenerPosition, (std::array<float, 3>{10, 5, 0}));
  // Velocity is the movement divided by the step time of 0.0333334, so 3 becomes about 90 and -1
  // about -30.
  const double perSecond = 1 / (2 * 0.0166667);
  EXPECT_FLOAT_EQ(rig.sound.Recorder().listenerVelocity[0], static_cast<float>(3 * perSecond));
  EXPECT_FLOAT_EQ(rig.sound.Recorder().listenerVelocity[1], 0);
  EXPECT_FLOAT_EQ(rig.sound.Recorder().listenerVelocity[2], static_cast<float>(-1 * perSecond));
  EXPECT_FLOAT_EQ(rig.sound.Recorder().listenerForward[0], 0.03f);
  EXPECT_FLOAT_EQ(rig.sound.Recorder().listenerForward[1], 0);
  // The cosine of 90 degrees comes out tiny but not exactly zero in floating point, and
  // EXPECT_FLOAT_EQ against 0 would reject that.
  EXPECT_NEAR(rig.sound.Recorder().listenerForward[2], 0, 1e-9);
  EXPECT_EQ(rig.sound.Recorder().listenerTop, (std::array<float, 3>{0, 0.03f, 0}));
}

TEST(ListenerTest, StillLanderLeavesTheListenerAtRestOnceSettled) {
  test::TGameRig rig;
  TGameContext& ctx = rig.ctx;
  test::BuildFlatWorld(ctx, 20, 20, 100, 0);
  ctx.player.x = 10;
  ctx.player.y = 50;
  ctx.player.kier = 30;
  ctx.cameraMode = cameraMiddleBehind;
  ctx.game.jestkamera = {300, 300, 300, 0, 0, 0, 0, 1, 0};
  // CameraStep runs first as the argument, so the listener compares the old eye with the new one.
  // Each glide keeps 10/11 of the remaining distance; after 1000 ticks that is far below double
  // precision, the eye stops changing and the velocity is exactly 0.
  for (int tick = 0; tick < 1000; ++tick) ListenerStep(ctx, CameraStep(ctx));
  EXPECT_EQ(rig.sound.Recorder().listenerVelocity, (std::array<float, 3>{0, 0, 0}));
  EXPECT_NEAR(rig.sound.Recorder().listenerPosition[1], 60, 1e-3);
}

TEST(ListenerTest, CameraControlsSelectTheModeForTheNextTick) {
  struct Case {
    std::vector<int> held;
    int before;
    int after;
  };
  // Control kCtlCamera1 + n selects mode n. If none is pressed, the mode keeps its value.
  const std::vector<Case> cases = {
      {{kCtlCamera1 + 4}, 2, 4},
      {{kCtlCamera1}, 8, 0},
      {{kCtlCamera9}, 0, 8},
      {{kCtlCamera1 + 1, kCtlCamera1 + 6}, 0, 6},  // the later control wins
      {{kCtlGoUp}, 3, 3},                            // not a camera control
      {{}, 5, 5},
  };
  for (const Case& c : cases) {
    // A new rig for each case keeps keys held in the previous one from counting as already down.
    test::TGameRig rig;
    rig.Keyboard().ReleaseAllKeys();
    for (int control : c.held) rig.Keyboard().SetKeyDown(GameControlDefault(control).key, true);
    rig.Input().Update();
    rig.ctx.cameraMode = c.before;
    ListenerStep(rig.ctx, TPoint3{});
    EXPECT_EQ(rig.ctx.cameraMode, c.after) << c.before;
  }
}

TEST(ListenerTest, AHeldCameraKeyActsOnlyWhenPressed) {
  test::TGameRig rig;
  rig.HoldControls({kCtlCamera1 + 3});
  ListenerStep(rig.ctx, TPoint3{});
  EXPECT_EQ(rig.ctx.cameraMode, 3);
  // Changing the mode by hand makes a second reaction visible: if the held key acted again, the
  // mode would return to 3.
  rig.ctx.cameraMode = 5;
  rig.HoldControls({kCtlCamera1 + 3});
  ListenerStep(rig.ctx, TPoint3{});
  EXPECT_EQ(rig.ctx.cameraMode, 5);
}

}  // namespace
}  // namespace pelicarto
