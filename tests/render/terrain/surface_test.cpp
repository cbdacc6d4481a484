// The terrain surface drawn from the vertex arrays kept between frames shows exactly what the
// straightforward drawing (every row a quad strip, vertex by vertex) shows: the same pixels and
// the same state left for the passes after it, from many views, across the seams of the world,
// through the fade before the far plane, and after the game has changed the ground. And the distant
// scenery models and the distant surface drawn coarse change the picture only a little.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/assets/obj_model.h"
#include "game/render/frustum.h"
#include "game/render/terrain_mesh.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

class TerrainSurfaceTest : public RenderTest {
 protected:
  void StartGeneratedFlight() {
    ASSERT_TRUE(rig->LoadModels());
    PrepareRenderer(rig->Config().Display.VisibilityRange);
    rig->StartFlight(20261215u, 5, 40, 40, 30, 240);
    ASSERT_EQ(ctx->game.etap, missionFlight);
  }

  // Draws the frame both ways and expects the same pixels and the same left-over state; returns
  // the frame drawn from the kept arrays.
  TFrame ExpectSameAsStraightforward(const std::string& what) {
    // The coarse distant scenery is another picture (CoarseSceneryTest measures it).
    renderer->State().nearlyExact = false;
    renderer->State().cullHidden = true;
    const TFrame kept = Render();
    const std::vector<float> keptState = LeftOverState(TLeftOverState::frontMaterial);
    renderer->State().cullHidden = false;
    const TFrame straight = Render();
    const std::vector<float> straightState = LeftOverState(TLeftOverState::frontMaterial);
    renderer->State().cullHidden = true;
    EXPECT_EQ(DifferingPixels(kept, straight), 0u) << what;
    EXPECT_EQ(keptState, straightState) << what;
    return kept;
  }

  // A view from near the lander: the eye relative to it and the direction of view.
  struct TLanderView {
    const char* what;
    double ex, ey, ez;
    double dx, dy, dz;
  };
  void LookFrom(const TLanderView& v) {
    const TPlayer& p = ctx->player;
    const std::array<double, 3> eye = {p.x + v.ex, p.y + v.ey, p.z + v.ez};
    SetCamera(eye, {eye[0] + 100 * v.dx, eye[1] + 100 * v.dy, eye[2] + 100 * v.dz});
  }

  // A world position `height` above the ground at grid point (i, j).
  std::array<double, 3> Above(int32_t i, int32_t j, double height) const {
    const TGround& g = ctx->ground;
    return {g.px + static_cast<double>(i) * g.wlk, g.pk[i][j].p + height, g.pz + static_cast<double>(j) * g.wlk};
  }
};

TEST_F(TerrainSurfaceTest, KeptArraysDrawTheSamePixelsFromEveryView) {
  StartGeneratedFlight();
  const TGround& g = ctx->ground;
  struct TView {
    const char* what;
    int32_t i, j;       // the grid point under the eye
    double height;      // above the ground there
    double dx, dy, dz;  // direction of view
  };
  const int32_t n = g.wx;
  const TView views[] = {
      {"low, along -z", 40, 40, 40, 0, -0.2, -1},
      {"low, along +x", 40, 40, 40, 1, -0.15, 0},
      {"on the seam of the world, along the diagonal", 0, 0, 60, -1, -0.3, -1},
      {"on the far seam, along +z", n - 1, n - 1, 60, 0.2, -0.25, 1},
      {"level and high: the fade before the far plane in view", 70, 20, 900, 0.3, -0.22, -1},
      {"straight down", 90, 100, 500, 0.01, -1, 0.02},
      {"up at the sky, the ground at the edge of the view", 10, 60, 20, -1, 0.5, 0.3},
  };
  for (const TView& v : views) {
    const auto eye = Above(v.i, v.j, v.height);
    SetCamera(eye, {eye[0] + 100 * v.dx, eye[1] + 100 * v.dy, eye[2] + 100 * v.dz});
    const TFrame f = ExpectSameAsStraightforward(v.what);
    // The comparison sees the ground: the lower third is not one colour.
    size_t unlike = 0;
    for (int x = 0; x < kShotWidth; x += 7) unlike += f.At(x, kShotHeight / 6) != f.At(0, kShotHeight / 6) ? 1 : 0;
    if (v.dy < 0) {
      EXPECT_GT(unlike, 5u) << v.what << ": no ground in view";
    }
  }
}

TEST_F(TerrainSurfaceTest, KeptArraysFollowEveryChangeOfTheGround) {
  StartGeneratedFlight();
  TGround& g = ctx->ground;
  const int32_t ci = 60, cj = 60;
  const auto eye = Above(ci, cj + 8, 120);
  const auto at = Above(ci, cj, 0);
  SetCamera(eye, at);
  const TFrame before = ExpectSameAsStraightforward("before any change");

  // What the game does to the ground, each seen from the same place with the arrays kept.
  struct TChange {
    const char* what;
    void (*apply)(TGround&, int32_t, int32_t);
  };
  const TChange changes[] = {
      {"a crater: points lowered and darkened",
       [](TGround& gr, int32_t i, int32_t j) {
         for (int32_t x = i - 1; x <= i + 1; ++x)
           for (int32_t z = j - 1; z <= j + 1; ++z) {
             TZiemiaPunkt& p = gr.pk[x][z];
             p.p -= 6;
             p.kr *= 0.3;
             p.kg *= 0.3;
             p.kb *= 0.3;
           }
       }},
      {"a new landing field shows its outline",
       [](TGround& gr, int32_t i, int32_t j) {
         for (int32_t x = i + 2; x <= i + 5; ++x)
           for (int32_t z = j - 2; z <= j + 1; ++z) gr.pk[x][z].rodzaj = 1;
       }},
      {"the field's middle is opened: its neighbours become edges",
       [](TGround& gr, int32_t i, int32_t j) { gr.pk[i + 3][j].rodzaj = 0; }},
      {"normals and texture layers change",
       [](TGround& gr, int32_t i, int32_t j) {
         for (int32_t x = i - 4; x <= i - 2; ++x) {
           gr.pk[x][j].norm = {0.6f, 0.8f, 0, 0};
           gr.pk[x][j].tex = 0.875;
         }
       }},
      {"a change at the seam, seen through the wrapped copies",
       [](TGround& gr, int32_t, int32_t) {
         for (int32_t z = 0; z < gr.wz; ++z) {
           gr.pk[0][z].p += 40;
           gr.pk[0][z].kg = 1;
         }
       }},
  };
  TFrame last = before;
  for (const TChange& c : changes) {
    c.apply(g, ci, cj);
    const TFrame after = ExpectSameAsStraightforward(c.what);
    EXPECT_GT(DifferingPixels(after, last), 20u) << c.what << ": the change is not in view";
    last = after;
  }

  // Another world in the same grid (as when the next mission is generated).
  rig->StartFlight(7u, 3, 20, 90, 40, 60);
  ExpectSameAsStraightforward("the next world");
  // And a camera far outside any copy kept: drawn the straightforward way.
  SetCamera({g.px - 40 * g.Width(), 300, 0}, {g.px - 40 * g.Width() - 100, 250, -50});
  ExpectSameAsStraightforward("far off the world");
}

TEST_F(TerrainSurfaceTest, ModelsLargeOnTheScreenCoverTheGroundAsBefore) {
  // The depth of the models near the camera goes before the ground: the same pixels wherever a
  // model stands in front of the ground, beside it or above it.
  StartGeneratedFlight();
  const TGround& g = ctx->ground;
  int32_t mi = -1, mj = -1;
  float largest = 0;
  for (int32_t i = 30; i <= 50; ++i)
    for (int32_t j = 30; j <= 50; ++j)
      if (g.pk[i][j].scen && g.pk[i][j].scen_rozm > largest) largest = g.pk[i][j].scen_rozm, mi = i, mj = j;
  ASSERT_GE(mi, 0) << "no scenery model near the lander";
  const TZiemiaPunkt& m = g.pk[mi][mj];
  const double size = renderer->State().sceneryRadius[m.scen_rodz] * m.scen_rozm;
  const auto at = Above(mi, mj, size / 2);
  struct TView {
    const char* what;
    double dx, dy, dz;  // the eye from the model, in its sizes
  };
  const TView views[] = {
      {"in front of the model, the ground behind it", 1.6, 0.3, 0.4},
      {"from the other side", -1.2, 0.5, -1.1},
      {"from above", 0.2, 2.2, 0.3},
      {"close, the model filling the view", 0.9, 0.1, 0.2},
  };
  for (const TView& v : views) {
    SetCamera({at[0] + v.dx * size, at[1] + v.dy * size, at[2] + v.dz * size}, at);
    const TFrame with = ExpectSameAsStraightforward(v.what);
    renderer->State().ranges.terrainDetailRange = -1;
    EXPECT_GT(DifferingPixels(with, Render()), static_cast<size_t>(kShotWidth * kShotHeight / 10))
        << v.what << ": the model does not cover much of the view";
    renderer->State().ranges = ViewRangesFor(rig->Config().Display.VisibilityRange);
  }
}

TEST_F(TerrainSurfaceTest, AChangedPointRebuildsOnlyTheRowsThatUseIt) {
  PrepareRenderer(10);  // view range 50, far plane 1200
  MakeFlatWorld(40, 40, {0.2, 0.6, 0.2});  // smaller than the window: it wraps more than once
  TGround& g = ctx->ground;
  const auto e = GridPoint(20, 20);
  SetCamera({e[0], 200, e[2]}, {e[0], 100, e[2] - 300});
  Render();  // sets the flight projection and camera
  glMatrixMode(GL_MODELVIEW);
  const TFrustum frustum = TFrustum::Current();

  TTerrainMesh mesh;
  TTerrainWindow w;
  w.cx = 20;
  w.cz = 20;
  w.range = 50;
  w.outer = 1200 / 40 + 2;
  w.fadeStart = 1200 / 40 - 8;
  ASSERT_TRUE(mesh.Draw(g, w, frustum, 16));
  const int64_t rows = mesh.RowsBuilt();
  EXPECT_EQ(rows, 2 * w.outer - 1) << "one build for each row of the circle";
  ASSERT_TRUE(mesh.Draw(g, w, frustum, 16));
  EXPECT_EQ(mesh.RowsBuilt(), rows) << "nothing changed, nothing built";

  // One point changes: the rows of its grid row and the one before, in every copy in the window.
  g.pk[5][7].p = 12;
  ASSERT_TRUE(mesh.Draw(g, w, frustum, 16));
  int64_t using7 = 0;
  for (int32_t z = w.cz - w.outer + 1; z < w.cz + w.outer; ++z) {
    const int32_t row = ((z % 40) + 40) % 40, next = (((z + 1) % 40) + 40) % 40;
    using7 += (row == 7 || next == 7) ? 1 : 0;
  }
  EXPECT_EQ(mesh.RowsBuilt() - rows, using7);
  // A camera outside the copies kept is left to the straightforward drawing.
  w.cx = -1;
  EXPECT_FALSE(mesh.Draw(g, w, frustum, 16));
}

// How two frames of the same size differ: mean and largest difference of a channel (of 255) and
// the peak signal-to-noise ratio in dB (infinite for equal frames).
struct TDifference {
  double mean = 0, psnr = INFINITY;
  int largest = 0;
};

TDifference DifferenceOf(const TFrame& a, const TFrame& b) {
  TDifference d;
  double sum = 0, squares = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    const int e = std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
    sum += e;
    squares += static_cast<double>(e) * e;
    d.largest = std::max(d.largest, e);
  }
  const double n = static_cast<double>(a.rgb.size());
  d.mean = sum / n;
  if (squares > 0) d.psnr = 10 * std::log10(255.0 * 255.0 / (squares / n));
  return d;
}

// Scenery models far from the camera are drawn from coarser lists (fewer, larger facets). Each
// coarser list has fewer facets than the one before; the frame differs from the frame with every
// model in full only a little, and not at all for a model large on the screen; the state left for
// the passes after the scenery and the generator's state are the same.
class CoarseSceneryTest : public TerrainSurfaceTest {
 protected:
  // The frame with the distant models coarse against the frame with every model in full; the
  // state left after both must be the same.
  TDifference CoarseAgainstFull(const std::string& what) {
    constexpr uint32_t kSeed = 777;
    ctx->random.SetRandomSeed(kSeed);
    renderer->State().fineTerrainCells = 0;  // the coarse surface is CoarseSurfaceTest's
    renderer->State().nearlyExact = false;
    const TFrame full = Render();
    const std::vector<float> fullState = LeftOverState(TLeftOverState::frontMaterial);
    const uint32_t fullRandom = ctx->random.randomSeed;
    ctx->random.SetRandomSeed(kSeed);
    renderer->State().nearlyExact = true;
    const TFrame coarse = Render();
    EXPECT_EQ(LeftOverState(TLeftOverState::frontMaterial), fullState) << what;
    EXPECT_EQ(ctx->random.randomSeed, fullRandom) << what;
    return DifferenceOf(coarse, full);
  }
};

TEST_F(CoarseSceneryTest, EachCoarserListHasFewerFacets) {
  StartGeneratedFlight();
  const TRenderState& state = renderer->State();
  for (size_t i = 0; i < state.sceneryLists.size(); ++i) {
    const auto& model = ctx->objects[objScenery + i].o;
    ASSERT_NE(model, nullptr);
    size_t faces = 0;
    for (const TOBJGroup& g : model->Groups) faces += g.Faces.size();
    size_t before = faces;
    for (size_t level = 0; level < state.coarseSceneryLists.size(); ++level) {
      const auto facets = static_cast<size_t>(state.coarseSceneryTriangles[level][i]);
      EXPECT_LT(facets, before) << "model " << i << ", level " << level + 1;
      EXPECT_NE(state.coarseSceneryLists[level][i], 0u);
      before = facets;
    }
    // Still the model, not a few stray facets.
    EXPECT_GT(static_cast<size_t>(state.coarseSceneryTriangles[1][i]), faces / 8) << "model " << i;
  }
}

TEST_F(CoarseSceneryTest, DistantModelsChangeThePictureOnlyALittle) {
  StartGeneratedFlight();
  const TLanderView views[] = {
      {"low, along -z, many models to the horizon", 0, 10, 40, 0, -0.1, -1},
      {"low, along +x", -30, 10, 0, 1, -0.12, 0.1},
      {"from high above, along the diagonal", 300, 400, 300, -1, -1.1, -1},
      {"level and high, the fade before the far plane in view", 0, 600, 0, 0.3, -0.3, -1},
  };
  for (const TLanderView& v : views) {
    LookFrom(v);
    const TDifference d = CoarseAgainstFull(v.what);
    EXPECT_GT(d.largest, 0) << v.what << ": no coarse model in view";
    EXPECT_GE(d.psnr, 42) << v.what;
    EXPECT_LE(d.mean, 0.3) << v.what;
  }
  // The paused game's camera circling the lander.
  ctx->game.pauza = true;
  for (int32_t t : {100, 400, 700}) {
    ctx->tickCount = t;
    const TDifference d = CoarseAgainstFull("pause orbit at tick " + std::to_string(t));
    EXPECT_GE(d.psnr, 42) << t;
    EXPECT_LE(d.mean, 0.3) << t;
  }
}

TEST_F(CoarseSceneryTest, AModelLargeOnTheScreenIsDrawnInFull) {
  StartGeneratedFlight();
  // Straight down onto the scenery model nearest to grid point (40, 40), from a little above it,
  // with only the models of the camera's own cell drawn.
  const TGround& g = ctx->ground;
  int32_t mi = -1, mj = -1;
  for (int32_t r = 0; r < 20 && mi < 0; ++r)
    for (int32_t i = 40 - r; i <= 40 + r && mi < 0; ++i)
      for (int32_t j = 40 - r; j <= 40 + r && mi < 0; ++j)
        if (g.pk[i][j].scen) mi = i, mj = j;
  ASSERT_GE(mi, 0) << "no scenery model near the lander";
  const TZiemiaPunkt& m = g.pk[mi][mj];
  const double x = g.px + mi * g.wlk + 1, z = g.pz + mj * g.wlk + 1;
  const double size = renderer->State().sceneryRadius[m.scen_rodz] * std::abs(m.scen_rozm);
  SetCamera({x, m.p + 1.5 * size + 10, z}, {x + 1, m.p, z + 2});
  renderer->State().ranges.terrainDetailRange = 0;
  const TDifference d = CoarseAgainstFull("straight down onto a model");
  EXPECT_EQ(d.largest, 0);
  // The model is in the picture.
  const TFrame with = Render();
  renderer->State().ranges.terrainDetailRange = -1;
  const TFrame without = Render();
  EXPECT_GT(DifferingPixels(with, without), static_cast<size_t>(with.width * with.height / 50)) << "no model in view";
}

// The surface far from the camera drawn with fewer, larger cells: near the camera it is the same
// surface, further away it changes the picture only a little, and it opens no crack.
class CoarseSurfaceTest : public TerrainSurfaceTest {
 protected:
  // The frame with the surface coarse (every cell up to `fine` cells away) or fine.
  TFrame Surface(int32_t fine) {
    renderer->State().nearlyExact = true;
    renderer->State().fineTerrainCells = fine;
    return Render();
  }
  // Only the surface: no sky behind it and no scenery on it, so the clear colour (magenta) shows
  // through any gap.
  void SurfaceOnly() {
    ctx->renderRequests.clearColor = {1, 0, 1, 1};
    renderer->State().skippedScreenParts = 1u << static_cast<unsigned>(TScreenPart::sky) |
                                           1u << static_cast<unsigned>(TScreenPart::sceneryModels) |
                                           1u << static_cast<unsigned>(TScreenPart::sceneryShadows);
  }
};

TEST_F(CoarseSurfaceTest, NearTheCameraTheSameFurtherAwayALittleDifferent) {
  StartGeneratedFlight();
  const TLanderView views[] = {
      {"low, along -z, to the horizon", 0, 10, 40, 0, -0.1, -1},
      {"low, along +x", -30, 10, 0, 1, -0.12, 0.1},
      {"from high above, along the diagonal", 300, 400, 300, -1, -1.1, -1},
      {"level and high, the fade before the far plane in view", 0, 600, 0, 0.3, -0.3, -1},
  };
  for (const TLanderView& v : views) {
    LookFrom(v);
    const TFrame fine = Surface(0), coarse = Surface(32);
    const TDifference d = DifferenceOf(coarse, fine);
    EXPECT_GT(d.largest, 0) << v.what << ": no coarse ground in view";
    EXPECT_GE(d.psnr, 40) << v.what;
    EXPECT_LE(d.mean, 0.8) << v.what;
    if (v.ey > 10) continue;  // from low down the bottom rows show only ground near the camera
    for (int y = 0; y < kShotHeight / 8; ++y)
      for (int x = 0; x < kShotWidth; ++x) ASSERT_EQ(coarse.At(x, y), fine.At(x, y)) << v.what << " at " << x << ", " << y;
  }
}

TEST_F(CoarseSurfaceTest, OpensNoCrack) {
  StartGeneratedFlight();
  SurfaceOnly();
  // Gaps: clear pixels with ground below them in their column and more than a few cells' steps of
  // the far outline above (a surface seen from above has its ground in one piece from the bottom
  // of the screen up to its outline, which runs in steps of whole cells).
  const auto gaps = [](const TFrame& f) {
    const std::array<int, 3> clear{255, 0, 255};
    size_t n = 0;
    for (int x = 0; x < f.width; ++x) {
      int lowest = -1, highest = -1;  // the column's lowest and highest ground pixel
      for (int y = 0; y < f.height; ++y)
        if (f.At(x, y) != clear) {
          if (lowest < 0) lowest = y;
          highest = y;
        }
      for (int y = lowest + 1; lowest >= 0 && y < highest - 24; ++y) n += f.At(x, y) == clear ? 1 : 0;
    }
    return n;
  };
  const TLanderView views[] = {
      {"from high above, along the diagonal", 0, 900, 0, 1, -0.8, 1},
      {"steeply down from very high", 0, 1500, 0, -0.2, -2, -0.9},
      {"low, grazing the distant hills along +x", 0, 30, 0, 1, -0.03, 0.2},
      {"low, grazing the distant hills along -z", 0, 60, 0, 0.1, -0.04, -1},
  };
  for (const TLanderView& v : views) {
    LookFrom(v);
    const TFrame fine = Surface(0);
    ASSERT_EQ(gaps(fine), 0u) << v.what;
    for (int32_t cells : {8, 16, 32}) {
      const TFrame coarse = Surface(cells);
      EXPECT_GT(DifferingPixels(coarse, fine), 0u) << v.what << ", " << cells << ": no coarse ground in view";
      EXPECT_EQ(gaps(coarse), 0u) << v.what << ", " << cells;
    }
  }
}

}  // namespace
}  // namespace pelicarto::test
