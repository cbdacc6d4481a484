// The game's whole frame with every pass of the game in place: a busy flight over a generated
// world (a wrecked turret smoking, a fighter attacking, the HUD over it), the arrival and the
// departure. Every pass must leave the GL stacks as it found them and raise no GL error, and what
// the passes add must show where a player looks for it; and leaving out what cannot be seen
// changes neither the picture nor the random numbers drawn.

#include <GL/gl.h>

#include <cmath>
#include <string>

#include "game/enemies/fighters.h"
#include "game/enemies/rockets.h"
#include "game/world/ground.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

struct TStacks {
  GLint modelview = 0, projection = 0, texture = 0, attributes = 0;
  bool operator==(const TStacks&) const = default;
};

TStacks Stacks() {
  TStacks s;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelview);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projection);
  glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &s.texture);
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &s.attributes);
  return s;
}

class BusyFlightTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    UseEveryGamePass();
    ASSERT_TRUE(rig->LoadModels());
    rig->Config().Display.Brightness = 6;
    PrepareRenderer(60);
    renderer->CreateFont();
    // A turret mission of a random game, the lander low over the ground.
    rig->StartFlight(20261215, 5, 40, 40, 30, 120);
  }

  // The standing turret nearest to the lander.
  TTurretGun* NearestTurret() {
    TTurretGun* best = nullptr;
    double bestDistance = 1e300;
    for (TTurretGun& t : ctx->turrets) {
      if (!t.jest || t.rozwalone) continue;
      const double d = std::hypot(t.x - ctx->player.x, t.z - ctx->player.z);
      if (d < bestDistance) bestDistance = d, best = &t;
    }
    return best;
  }

  // Pixels that differ by more than `threshold` in any channel within the rectangle.
  static int Differing(const TFrame& a, const TFrame& b, int x0, int x1, int y0, int y1, int threshold = 12) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto pa = a.At(x, y), pb = b.At(x, y);
        for (int c = 0; c < 3; ++c)
          if (std::abs(pa[c] - pb[c]) > threshold) {
            ++n;
            break;
          }
      }
    return n;
  }

  struct TDraws {
    uint32_t seed;
    TFrame frame;
  };
  // One frame from the same generator state: the quick way (with the coarse distant scenery or
  // not) or the straightforward way.
  TDraws Draw(bool quick, bool coarse = false) {
    renderer->State().cullHidden = quick;
    renderer->State().nearlyExact = coarse;
    ctx->random.SetRandomSeed(424242);
    TFrame f = CheckedRender();
    renderer->State().cullHidden = true;
    renderer->State().nearlyExact = true;
    return {ctx->random.randomSeed, std::move(f)};
  }
  // The same numbers, and with `samePicture` the same pixels (the arrival's miniature is drawn
  // as an image the quick way, within a few levels of GL's lines). The coarse distant scenery is
  // another picture, but it draws nothing from the generator either.
  void ExpectTheSameDraws(const std::string& view, bool samePicture = true) {
    const TDraws straight = Draw(false), quick = Draw(true), coarse = Draw(true, true);
    EXPECT_EQ(quick.seed, straight.seed) << view;
    EXPECT_EQ(coarse.seed, straight.seed) << view << ", coarse scenery";
    if (samePicture) {
      EXPECT_EQ(DifferingPixels(quick.frame, straight.frame), 0u) << view;
    }
  }

  // A frame checked for GL errors and balanced stacks.
  TFrame CheckedRender() {
    while (glGetError() != GL_NO_ERROR) {
    }
    const TStacks before = Stacks();
    TFrame f = Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(Stacks() == before);
    return f;
  }
};

TEST_F(BusyFlightTest, AWreckedTurretSmokesAboveItself) {
  TTurretGun* turret = NearestTurret();
  ASSERT_NE(turret, nullptr) << "a turret mission has turrets";
  // Bring the lander next to it, wreck it and let the wreck burn for a while.
  ctx->player.x = turret->x + 120;
  ctx->player.z = turret->z + 120;
  ctx->player.y = GroundHeightAt(*ctx, ctx->player.x, ctx->player.z, 0) + 60;
  turret->sila = 0;
  for (int i = 0; i < 150; ++i) rig->Tick();
  ASSERT_TRUE(turret->rozwalone);
  ASSERT_GT(ctx->smokes.Count(), 0);

  // Look at the wreck from the side: it lies in the middle of the picture, its smoke above it.
  const double x = turret->x, y = turret->y, z = turret->z;
  SetCamera({x + 150, y + 40, z}, {x, y + 40, z});
  const TFrame smoking = CheckedRender();
  ctx->smokes.Clear();
  const TFrame clear = CheckedRender();
  const int w = smoking.width, h = smoking.height;
  EXPECT_GT(Differing(smoking, clear, w / 2 - 60, w / 2 + 60, h / 2, h - 40), 200)
      << "smoke rises in the column above the wreck";
}

TEST_F(BusyFlightTest, AnAttackingFighterIsDrawnInTheGameFrame) {
  const TPlayer& p = ctx->player;
  for (TFighter& f : ctx->fighters) f.jest = false;  // the only fighter is ours
  // 300 units north of the lander, well above the hills.
  const double fx = p.x, fz = p.z - 300, fy = p.y + 80;
  AddFighter(*ctx, fx, fy, fz);
  ASSERT_FALSE(ctx->fighters.empty());
  ASSERT_TRUE(ctx->fighters[0].jest);
  // Seen from close behind and a little above.
  SetCamera({fx + 20, fy + 10, fz + 60}, {fx, fy, fz});
  const TFrame attacked = CheckedRender();
  ctx->fighters[0].jest = false;
  const TFrame empty = CheckedRender();
  const int w = attacked.width, h = attacked.height;
  EXPECT_GT(Differing(attacked, empty, w / 2 - 80, w / 2 + 80, h / 2 - 60, h / 2 + 60), 100)
      << "the fighter in the middle of the view";
  EXPECT_EQ(Differing(attacked, empty, 0, w / 2 - 100, h / 2 + 80, h), 0) << "and nothing else changed up there";
}

TEST_F(BusyFlightTest, ArrivalAndDepartureFramesDrawTheirOverlays) {
  // The flight's own frame first, for comparison: the HUD frame is there, the letterbox not.
  const TFrame flight = CheckedRender();
  ctx->game.etap = missionArrival;
  ctx->sequenceStep = 1;
  ctx->sequenceStepTicks = 100;
  ctx->sequenceTicks = 200;
  const TFrame arrival = CheckedRender();
  const int w = arrival.width, h = arrival.height;
  // The letterbox bars are black from edge to edge at the very top and bottom.
  for (const int y : {1, h - 2})
    for (const int x : {1, w / 2, w - 2}) EXPECT_EQ(arrival.At(x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
  EXPECT_GT(Differing(flight, arrival, 0, w, h - 20, h), w / 2);
  ctx->game.etap = missionDeparture;
  ctx->sequenceStep = 2;
  ctx->sequenceStepTicks = 200;
  const TFrame departure = CheckedRender();
  EXPECT_GT(Differing(departure, arrival, 0, w, h / 4, 3 * h / 4), 1000);
}

// Drawing takes numbers from the game's shared generator (fighter and mothership glows, rocket
// flames, deformed debris and lander, sparks, the departing planet), and the game's later random
// sequence depends on them. Whatever the quick frame leaves out because it cannot be seen, it must
// draw the same numbers as the straightforward frame, in every view, and the same picture.
TEST_F(BusyFlightTest, TheQuickFrameDrawsTheSameRandomNumbersInEveryView) {
  // A wrecked turret burning and throwing debris, a fighter attacking and rockets in the air.
  TTurretGun* turret = NearestTurret();
  ASSERT_NE(turret, nullptr);
  ctx->player.x = turret->x + 120;
  ctx->player.z = turret->z + 120;
  ctx->player.y = GroundHeightAt(*ctx, ctx->player.x, ctx->player.z, 0) + 60;
  turret->sila = 0;
  for (int i = 0; i < 120; ++i) rig->Tick();
  const TPlayer& p = ctx->player;
  AddFighter(*ctx, p.x, p.y + 80, p.z - 300);
  AddRocket(*ctx, 1, 0, {0, 0, 0}, p.x, p.y, p.z - 20, 0, 0, -3, 1);
  AddRocket(*ctx, 1, 1, {0, 0, 0}, p.x + 5, p.y, p.z - 20, 0, 0, -3, 1);
  AddRocket(*ctx, 0, projectileFlare, TPoint3{}, p.x - 30, p.y + 15, p.z - 60, 0, 0.1, -1, 0);

  ASSERT_FALSE(ctx->fighters.empty());
  ASSERT_GT(ctx->smokes.Count(), 0);
  // The scene draws random numbers at all.
  EXPECT_NE(Draw(true).seed, 424242u);

  ctx->cameraMode = 2;
  ExpectTheSameDraws("behind the lander");
  SetCamera({p.x + 300, p.y + 400, p.z + 300}, {p.x, p.y, p.z});
  ExpectTheSameDraws("from above");
  // Looking up and away from everything: the quick frame leaves the terrain, the scenery and
  // the models out, and still makes their draws.
  SetCamera({p.x, p.y + 10, p.z}, {p.x + 300, p.y + 600, p.z + 300});
  ExpectTheSameDraws("looking away");
  ctx->cameraMode = 7;
  ExpectTheSameDraws("from the cockpit");
  ctx->game.pauza = true;
  for (int32_t t : {100, 500}) {
    ctx->tickCount = t;
    ExpectTheSameDraws("paused, the camera circling the lander at tick " + std::to_string(t));
  }
  ctx->game.pauza = false;
  ctx->cameraMode = 2;

  ctx->game.etap = missionArrival;
  ctx->sequenceStep = 1;
  ctx->sequenceStepTicks = 100;
  ctx->sequenceTicks = 200;
  ExpectTheSameDraws("arrival", false);
  ctx->game.etap = missionDeparture;
  ctx->game.rodzajmisji = rescueMission;
  ctx->sequenceStep = 2;
  ctx->sequenceStepTicks = 400;  // the planet shakes and flashes
  ExpectTheSameDraws("departure of a rescue mission");
}

}  // namespace
}  // namespace pelicarto::test
