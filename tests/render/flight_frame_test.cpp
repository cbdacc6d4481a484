// A flight frame of a generated world, as a player sees it: the sky at the top, the terrain below
// the horizon, and nothing of the ground once the camera has risen above the atmosphere.

#include <algorithm>
#include <vector>

#include "game/shell/atmosphere.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

class FlightFrameTest : public RenderTest {
 protected:
  void StartGeneratedFlight() {
    ASSERT_TRUE(rig->LoadModels());
    PrepareRenderer(rig->Config().Display.VisibilityRange);
    rig->StartFlight(20261215u, 5, 40, 40, 30, 240);
    ASSERT_EQ(ctx->game.etap, missionFlight);
  }
};

// How far a colour is from the segment between a and b (per channel, the largest distance).
int OffSegment(const std::array<int, 3>& c, const std::array<float, 4>& a, const std::array<float, 4>& b) {
  int worst = 0;
  for (size_t i = 0; i < 3; ++i) {
    const int lo = static_cast<int>(std::floor(255 * std::min(a[i], b[i])));
    const int hi = static_cast<int>(std::ceil(255 * std::max(a[i], b[i])));
    worst = std::max(worst, std::max(lo - c[i], c[i] - hi));
  }
  return worst;
}

TEST_F(FlightFrameTest, ShowsTheSkyAtTheTopAndTheTerrainBelowTheHorizon) {
  StartGeneratedFlight();
  ctx->ground.showClouds = false;
  const TFrame f = Render();
  const TGround& g = ctx->ground;
  ASSERT_GT(g.widac, 0.99);
  // Sky: the ceiling in the sky colour, fogged towards the colour of the air, over the clear
  // colour, which is the colour of the air too.
  std::array<float, 4> sky{};
  for (size_t i = 0; i < 3; ++i)
    sky[i] = static_cast<float>(std::clamp(g.skyBrightness * g.jestkoltla[i], 0.0L, 1.0L));
  for (int x = 0; x < kShotWidth; x += 40) EXPECT_LE(OffSegment(f.At(x, kShotHeight - 1), sky, g.jestkoltla), 2) << x;
  // Ground: the bottom rows are terrain, not the colour of the sky.
  int terrain = 0, total = 0;
  for (int y = 0; y < kShotHeight / 4; y += 4) {
    for (int x = 0; x < kShotWidth; x += 8) {
      ++total;
      if (OffSegment(f.At(x, y), sky, g.jestkoltla) > 12) ++terrain;
    }
  }
  EXPECT_GT(terrain, total * 9 / 10);
}

TEST_F(FlightFrameTest, LeavingOutWhatLiesOutsideTheViewChangesNoPixelAndNoState) {
  StartGeneratedFlight();
  // The coarse distant scenery is another picture (CoarseSceneryTest measures it).
  renderer->State().nearlyExact = false;
  const auto compare = [&](const char* what) {
    renderer->State().cullHidden = false;
    const TFrame all = Render();
    const std::vector<float> allState = LeftOverState(TLeftOverState::frontMaterial);
    renderer->State().cullHidden = true;
    const TFrame culled = Render();
    const std::vector<float> culledState = LeftOverState(TLeftOverState::frontMaterial);
    size_t differing = 0;
    for (size_t i = 0; i < all.rgb.size(); ++i) differing += all.rgb[i] != culled.rgb[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << what;
    EXPECT_EQ(allState, culledState) << what;
  };
  compare("behind the lander");
  // Paused: the camera circles the lander.
  ctx->game.pauza = true;
  for (int t : {100, 400, 700}) {
    ctx->tickCount = t;
    compare("pause orbit");
  }
  ctx->game.pauza = false;
  // Looking down from high above, along the diagonal.
  const auto& p = ctx->player;
  SetCamera({p.x + 300, p.y + 400, p.z + 300}, {p.x, p.y, p.z});
  compare("from above");
  // High in the air, where the star sky is drawn but still fully transparent.
  const double top = ctx->mothership.y - 300;
  SetCamera({p.x, top, p.z + 200}, {p.x, top + 50, p.z - 300});
  ctx->starsVisibility = 0.5;
  ctx->ground.widac = 0.8;
  compare("stars drawn transparent");
}

// The benchmark leaves parts of the flight out to measure them. Without the sky the rest must cost
// what it costs in the whole frame: the ground the sky's state set up for is drawn exactly as before.
TEST_F(FlightFrameTest, ThePartsTheBenchmarkLeavesOutChangeOnlyTheirOwnPixels) {
  StartGeneratedFlight();
  const TFrame whole = Render();
  const auto rowsDiffering = [&](const TFrame& f, int y0, int y1) {
    int rows = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kShotWidth; ++x)
        if (f.At(x, y) != whole.At(x, y)) {
          ++rows;
          break;
        }
    return rows;
  };
  const auto without = [&](TScreenPart part) {
    renderer->State().skippedScreenParts = 1u << static_cast<unsigned>(part);
    const TFrame f = Render();
    renderer->State().skippedScreenParts = 0;
    return f;
  };
  const TFrame noSky = without(TScreenPart::sky);
  EXPECT_EQ(rowsDiffering(noSky, 0, kShotHeight / 4), 0) << "the ground below the horizon";
  EXPECT_GT(rowsDiffering(noSky, kShotHeight - 4, kShotHeight), 0) << "the sky at the top";
  for (TScreenPart part : {TScreenPart::terrainSurface, TScreenPart::surfaceTexture, TScreenPart::surfaceFog})
    EXPECT_GT(rowsDiffering(without(part), 0, kShotHeight / 4), kShotHeight / 8) << static_cast<int>(part);
  EXPECT_EQ(rowsDiffering(Render(), 0, kShotHeight), 0) << "nothing left out afterwards";
}

}  // namespace
}  // namespace pelicarto::test
