// The bushes drawn the quick way (those outside the view left out, no material set that the colour
// already sets) show exactly what the straightforward drawing of every bush shows: the same pixels
// and the same state left for the passes after them, from views around and above the lander, while
// they sway, and across the seam of the wrapping world.

#include <cmath>
#include <string>
#include <vector>

#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

class BushesTest : public RenderTest {
 protected:
  // A generated world with its bushes planted, the lander `height` above grid point (i, j).
  void StartGrassyFlight(int32_t i, int32_t j, double height) {
    ASSERT_TRUE(rig->LoadModels());
    rig->Config().Display.ShowGrass = true;
    PrepareRenderer(rig->Config().Display.VisibilityRange);
    rig->StartFlight(20261215u, 5, i, j, height, 240);
    ASSERT_EQ(ctx->game.etap, missionFlight);
    size_t bushes = 0;
    for (const TZiemiaPunkt& p : ctx->ground.pk.Points()) bushes += p.krzaki.size();
    ASSERT_GT(bushes, 1000u) << "no grass planted";
  }

  // Draws the frame both ways and expects the same pixels and the same left-over state; also
  // expects the bushes to be in view (the frame without grass differs).
  void ExpectSameAsStraightforward(const std::string& what) {
    // The coarse distant scenery is another picture (CoarseSceneryTest measures it).
    renderer->State().nearlyExact = false;
    renderer->State().cullHidden = true;
    const TFrame quick = Render();
    const std::vector<float> quickState = LeftOverState(TLeftOverState::bothFacesAndWrap);
    renderer->State().cullHidden = false;
    const TFrame straight = Render();
    const std::vector<float> straightState = LeftOverState(TLeftOverState::bothFacesAndWrap);
    renderer->State().cullHidden = true;
    EXPECT_EQ(DifferingPixels(quick, straight), 0u) << what;
    EXPECT_EQ(quickState, straightState) << what;
    rig->Config().Display.ShowGrass = false;
    EXPECT_GT(DifferingPixels(quick, Render()), 500u) << what << ": no bush in view";
    rig->Config().Display.ShowGrass = true;
  }
};

TEST_F(BushesTest, QuickDrawingShowsTheSamePixelsFromEveryView) {
  StartGrassyFlight(40, 40, 30);
  const TPlayer& p = ctx->player;
  const double ground = p.cieny;
  struct TView {
    const char* what;
    double ex, ey, ez;  // eye, relative to the lander (height relative to the ground below it)
    double dx, dy, dz;  // direction of view
  };
  const TView views[] = {
      {"behind the lander, as in flight", 0, 42, 30, 0, -0.4, -1},
      {"low among the bushes, along +x", 0, 4, 0, 1, -0.1, 0},
      {"low among the bushes, along -x", 0, 4, 0, -1, -0.1, 0},
      {"low, along +z", 0, 5, 0, 0.1, -0.15, 1},
      {"low, along -z, bushes on one side only", 0, 5, 0, -0.5, -0.2, -1},
      {"straight down from above", 0, 160, 0, 0.01, -1, 0.02},
  };
  for (const TView& v : views) {
    const std::array<double, 3> eye = {p.x + v.ex, ground + v.ey, p.z + v.ez};
    SetCamera(eye, {eye[0] + 100 * v.dx, eye[1] + 100 * v.dy, eye[2] + 100 * v.dz});
    ExpectSameAsStraightforward(v.what);
  }
  // The bushes sway from tick to tick, each column in its own phase.
  const std::array<double, 3> eye = {p.x - 40, ground + 20, p.z - 40};
  SetCamera(eye, {p.x, ground, p.z});
  for (int32_t ticks : {241, 260, 333, 1000}) {
    ctx->tickCount = ticks;
    ExpectSameAsStraightforward("swaying at tick " + std::to_string(ticks));
  }
}

TEST_F(BushesTest, QuickDrawingShowsTheSamePixelsAcrossTheSeamOfTheWorld) {
  // The lander at the world's corner: its window of bushes wraps in both directions.
  StartGrassyFlight(1, 1, 30);
  const TPlayer& p = ctx->player;
  const double ground = p.cieny;
  for (const auto& d : {std::array<double, 2>{-1, -1}, {1, 1}, {-1, 0.3}}) {
    const std::array<double, 3> eye = {p.x - 30 * d[0], ground + 25, p.z - 30 * d[1]};
    SetCamera(eye, {p.x + 60 * d[0], ground, p.z + 60 * d[1]});
    ExpectSameAsStraightforward("across the seam towards " + std::to_string(d[0]) + ", " + std::to_string(d[1]));
  }
}

}  // namespace
}  // namespace pelicarto::test
