// The arrival and the departure of a generated mission drawn the quick way (among others the
// planet's flash, far larger on the screen than its image, sampled without its mipmaps) against the
// straightforward way: the same pixels, the same state left behind, the same draws from the game's
// shared random generator.

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

class SequencesQuickDrawingTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    PrepareGameFrame(rig->Config().Display.VisibilityRange);
    if (HasFatalFailure()) return;
  }

  // Bright sparks all round the mothership, each with its glow and a draw from the generator.
  void ScatterSparks() {
    for (int i = 0; i < 60; ++i) {
      TSpark& s = ctx->sparks[static_cast<size_t>(i)];
      s.jest = true;
      s.x = ctx->mothership.x + 400 * std::sin(i * 0.7);
      s.y = ctx->mothership.y + 300 * std::cos(i * 1.3);
      s.z = ctx->mothership.z + 400 * std::cos(i * 0.7);
      s.dx = 2, s.dy = -1, s.dz = 1;
      s.kolr = 1, s.kolg = 0.7, s.kolb = 0.3;
      s.przezr = 0.9;
    }
  }

  void Compare(const std::string& what) {
    const auto draw = [&](bool quick, std::vector<float>& state, uint32_t& seed) {
      renderer->State().cullHidden = quick;
      ctx->random.SetRandomSeed(99);
      TFrame f = Render();
      state = FrameLeftOvers();
      seed = ctx->random.randomSeed;
      return f;
    };
    std::vector<float> plainState, quickState;
    uint32_t plainSeed = 0, quickSeed = 0;
    const TFrame plain = draw(false, plainState, plainSeed);
    const TFrame quick = draw(true, quickState, quickSeed);
    renderer->State().cullHidden = true;
    EXPECT_EQ(DifferingPixels(plain, quick), 0u) << what;
    EXPECT_EQ(plainState, quickState) << what;
    EXPECT_EQ(plainSeed, quickSeed) << what;
    // The frame shows something.
    size_t lit = 0;
    for (size_t i = 0; i < quick.rgb.size(); i += 3) lit += quick.rgb[i] + quick.rgb[i + 1] > 40 ? 1 : 0;
    EXPECT_GT(lit, 100u) << what;
  }

};

TEST_F(SequencesQuickDrawingTest, TheArrivalIsTheSame) {
  for (const int32_t ticks : {40, 250, 520}) {
    rig->StartArrival(20261215u, 4, -1, ticks);
    ASSERT_EQ(ctx->game.etap, missionArrival);
    // A ground of one point: the miniature has no quad to draw. (The straightforward drawing
    // makes it with GL's lines, the quick one as an image, a picture of its own tested elsewhere.)
    ctx->ground.Resize(1, 1, ctx->ground.wlk);
    ScatterSparks();
    Compare("arrival at " + std::to_string(ticks) + ", step " + std::to_string(ctx->sequenceStep));
  }
}

TEST_F(SequencesQuickDrawingTest, TheDepartureIsTheSameWithThePlanetAndItsFlash) {
  rig->StartArrival(20261215u, 4, -1, 1);
  rig->StartDeparture(250);
  ASSERT_EQ(ctx->game.etap, missionDeparture);
  ScatterSparks();
  Compare("departure, step " + std::to_string(ctx->sequenceStep));
  // The last step: the planet near, then in a rescue mission shaking and blowing up in a flash.
  struct TCase {
    uint8_t kind;
    int32_t c;
  };
  const TCase cases[] = {{turretMission, 300}, {rescueMission, 240}, {rescueMission, 400}, {rescueMission, 600}};
  for (const TCase& c : cases) {
    ctx->game.rodzajmisji = c.kind;
    ctx->sequenceStep = 2;
    ctx->sequenceStepTicks = c.c;
    Compare("departure's last step, kind " + std::to_string(c.kind) + " at " + std::to_string(c.c));
  }
}

}  // namespace
}  // namespace pelicarto::test
