// The ground of a flight frame: the terrain fades out over the last ten cells before the far
// plane, in a circle around the camera; the window wraps across the seams of the world without a
// gap and without drawing any place twice; landing fields show white outlines.

#include <algorithm>
#include <cmath>

#include "game/render/terrain.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// What the terrain shows in red at a ground point (gx, gz), in cells from the camera's grid point,
// for a far plane of `farPlane` and cells of `spacing`: the terrain has no red and the clear colour
// is magenta, so red = 255 * (1 - opacity). Each strip of cells takes its opacity from its row at
// the lower z, and the opacity runs linearly between the strip's vertices along x.
double ExpectedRed(double gx, double gz, int32_t farPlane, int32_t spacing) {
  const int32_t d = farPlane / spacing;
  const double outer = d + 2, fadeStart = d - 8;
  const double z = std::floor(gz), x0 = std::floor(gx);
  const double da = std::hypot(x0, z), db = std::hypot(x0 + 1, z);
  if (std::abs(z) >= outer || da >= outer || db >= outer) return 255;  // no strip here
  const auto opacity = [&](double cells) { return std::clamp(1 - (cells - fadeStart) / 10, 0.0, 1.0); };
  const double f = gx - x0;
  return 255 * (1 - (opacity(da) * (1 - f) + opacity(db) * f));
}

class TerrainTest : public RenderTest {
 protected:
  // The ground distance seen at height `row` (may be fractional) of the centre column, looking
  // level from `height` above a flat world; infinite at and above the horizon.
  static double GroundDistanceOfRow(double row, double height) {
    const double ndc = row / kShotHeight * 2 - 1;
    const double tanBelow = -ndc * std::tan(35 * kPi / 180);
    return tanBelow > 0 ? height / tanBelow : 1e30;
  }

  // Checks the red channel of the centre column against the circular fade: every row's red lies
  // within what the ground points covered by that pixel row show (the far plane cuts the terrain
  // off at `far` units straight ahead). (dirX, dirZ) is the unit direction of view in cells.
  void ExpectFadeProfile(const TFrame& f, double height, double dirX, double dirZ, const char* what) {
    const int32_t far = renderer->State().ranges.farPlane;
    const int32_t wlk = ctx->ground.wlk;
    int checked = 0, fading = 0, beyond = 0;
    for (int row = 0; row < kShotHeight / 2 - 1; ++row) {
      double lo = 255, hi = 0;
      for (double sub = 0.05; sub < 1; sub += 0.1) {
        const double r = GroundDistanceOfRow(row + sub, height);
        if (r < 150) continue;
        const double red = r > far ? 255 : ExpectedRed(dirX * r / wlk, dirZ * r / wlk, far, wlk);
        lo = std::min(lo, red);
        hi = std::max(hi, red);
      }
      // The sky ceiling is drawn with its projection turned 5 degrees down, so it covers the
      // ground up to 5 degrees below the horizon.
      if (lo > hi || GroundDistanceOfRow(row + 1, height) > height / std::tan(6 * kPi / 180)) continue;
      const int red = f.Red(kShotWidth / 2, row);
      EXPECT_GE(red, lo - 8) << what << ": row " << row << " at " << GroundDistanceOfRow(row + 0.5, height);
      EXPECT_LE(red, hi + 8) << what << ": row " << row << " at " << GroundDistanceOfRow(row + 0.5, height);
      ++checked;
      if (lo > 20 && hi < 235) ++fading;
      if (lo == 255) ++beyond;
    }
    EXPECT_GT(checked, 100) << what;
    EXPECT_GT(fading, 10) << what << ": the fade was not inside the picture";
    EXPECT_GT(beyond, 5) << what << ": the far plane was not inside the picture";
  }
};

TEST_F(TerrainTest, FadesOutInACircleOverTheLastTenCellsBeforeTheFarPlane) {
  MakeFlatWorld(128, 40, {0, 0.8, 0});
  PrepareRenderer(10);  // view range 50, far plane 1200: 30 cells, fade from 22 to 32 cells
  const double h = 300;
  // Straight along the grid (-z) ...
  const auto e = GridPoint(64, 64);
  SetCamera({e[0], h, e[2]}, {e[0], h, e[2] - 100});
  ExpectFadeProfile(Render(), h, 0, -1, "along the grid");
  // ... and along the diagonal, where a square window would fade 41% further out.
  SetCamera({e[0], h, e[2]}, {e[0] - 100, h, e[2] - 100});
  ExpectFadeProfile(Render(), h, -std::sqrt(0.5), -std::sqrt(0.5), "along the diagonal");
}

// A world of n x n points whose heights, colours and landing fields repeat every `period` points
// along x and z, so that a large world shows near its middle what a small one shows across its
// seams. Texture coordinates repeat every 2 cells, which `period` is a multiple of.
void MakePatternWorld(TGameContext& ctx, int32_t n, int32_t period) {
  TGround& g = ctx.ground;
  g.Resize(n, n, 40);
  g.TexDiv = 2;
  for (int32_t x = 0; x < n; ++x) {
    for (int32_t z = 0; z < n; ++z) {
      const int32_t u = x % period, w = z % period;
      TZiemiaPunkt& p = g.pk[x][z];
      p.p = 25 * std::sin(2 * kPi * u / period) * std::cos(4 * kPi * w / period) + 10 * std::sin(6 * kPi * w / period);
      p.kg = 0.3 + 0.6 * ((u * 7 + w * 3) % period) / period;
      p.kb = 0.2 + 0.5 * ((u * 3 + w * 5) % period) / period;
      p.tex = 0.125 + 0.25 * ((u + w) % 4);
      // A landing field across the seam of the small world.
      const bool field = (u >= period - 3 || u <= 2) && w >= 5 && w <= 9;
      p.rodzaj = field ? 1 : 0;
    }
  }
}

TEST_F(TerrainTest, CrossesTheSeamsOfTheWorldWithoutAGapAndWithoutDrawingAPlaceTwice) {
  PrepareRenderer(10);
  const auto frameOf = [&](int32_t n, int32_t period, int32_t camX, int32_t camZ) {
    MakeFlatWorld(n, 40, {0, 0, 0});
    MakePatternWorld(*ctx, n, period);
    const auto e = GridPoint(camX, camZ);
    // Looking across x = 0 (the seam of the small world), and down a little.
    SetCamera({e[0], 120, e[2]}, {e[0] - 100, 90, e[2] - 30});
    return Render();
  };
  const auto expectSame = [](const TFrame& a, const TFrame& b, const char* what) {
    size_t off = 0, far = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
      const int d = std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
      off += d > 2 ? 1 : 0;
      far += d > 24 ? 1 : 0;
    }
    // Only rounding of the vertex positions (which lie elsewhere in the world) may differ.
    EXPECT_LT(off, a.rgb.size() / 500) << what;
    EXPECT_LT(far, a.rgb.size() / 5000) << what;
  };
  // A world of 128 points seen 3 cells from its seam, and one of 256 points repeating the same
  // 128 seen far from any seam.
  expectSame(frameOf(128, 128, 3, 7), frameOf(256, 128, 131, 135), "across one seam");
  // A world smaller than the window (40 points, 101 cells drawn): the window wraps twice.
  expectSame(frameOf(40, 40, 3, 7), frameOf(200, 40, 83, 87), "window wider than the world");
  // And the comparison sees the terrain: a world that differs does not pass.
  const TFrame shifted = frameOf(128, 128, 4, 7);
  const TFrame reference = frameOf(128, 128, 3, 7);
  size_t differing = 0;
  for (size_t i = 0; i < shifted.rgb.size(); ++i) differing += shifted.rgb[i] != reference.rgb[i] ? 1 : 0;
  EXPECT_GT(differing, shifted.rgb.size() / 10);
}

// The pixel where a world point appears in the frame just drawn.
std::array<int, 2> ScreenOf(double x, double y, double z) {
  GLdouble model[16], projection[16], sx = 0, sy = 0, sz = 0;
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  gluProject(x, y, z, model, projection, viewport, &sx, &sy, &sz);
  return {static_cast<int>(sx), static_cast<int>(sy)};
}

TEST_F(TerrainTest, LandingFieldsShowWhiteOutlinesAroundTheirColouredInside) {
  PrepareRenderer(10);
  rig->Config().Display.Brightness = 10;
  MakeFlatWorld(64, 40, {0, 0.7, 0});
  TGround& g = ctx->ground;
  for (int32_t x = 20; x <= 24; ++x)
    for (int32_t z = 20; z <= 24; ++z) g.pk[x][z].rodzaj = 1;
  g.pk[30][22].rodzaj = 1;  // a field of a single point
  const auto c = GridPoint(25, 22);
  SetCamera({c[0], 400, c[2]}, {c[0], 0, c[2]}, {0, 0, -1});
  const TFrame f = Render();
  const auto redAt = [&](int32_t i, int32_t j) {
    const auto p = GridPoint(i, j);
    const auto s = ScreenOf(p[0], 0, p[2]);
    return f.Red(s[0], s[1]);
  };
  for (int32_t k = 20; k <= 24; ++k) {
    EXPECT_GT(redAt(20, k), 60) << "west edge " << k;
    EXPECT_GT(redAt(24, k), 60) << "east edge " << k;
    EXPECT_GT(redAt(k, 20), 60) << "north edge " << k;
    EXPECT_GT(redAt(k, 24), 60) << "south edge " << k;
  }
  for (int32_t x = 21; x <= 23; ++x)
    for (int32_t z = 21; z <= 23; ++z) EXPECT_LT(redAt(x, z), 8) << "inside " << x << "," << z;
  EXPECT_GT(redAt(30, 22), 60) << "single point";
  EXPECT_LT(redAt(29, 22), 8);
  EXPECT_LT(redAt(31, 22), 8);
  EXPECT_LT(redAt(30, 21), 8);
  EXPECT_LT(redAt(27, 22), 8) << "open ground";
}

TEST_F(TerrainTest, AboveTheAtmosphereNoGroundIsDrawnButTheStars) {
  PrepareRenderer(10);
  MakeFlatWorld(64, 40, {0.3, 0.8, 0.3});
  TGround& g = ctx->ground;
  g.widac = 0;
  ctx->starsVisibility = 1;
  for (TZiemiaPunkt& p : g.pk.Points()) p.scen = true;  // scenery everywhere, none of it drawn
  const auto c = GridPoint(32, 32);
  // Level, at the height of the mothership's deck, where the stars show at full strength.
  SetCamera({c[0], 900, c[2]}, {c[0], 900, c[2] - 300});
  const TFrame withGround = Render();
  g.Resize(0, 0, 40);
  const TFrame withoutGround = Render();
  EXPECT_EQ(withGround.rgb, withoutGround.rgb);
  // The star sky covers the frame above the horizon; the sphere is cut off 300 units below its
  // centre, which leaves the view well below the horizon to the clear colour.
  const auto magentaIn = [&](int y0, int y1) {
    size_t n = 0;
    for (int y = y0; y < y1; y += 3)
      for (int x = 0; x < kShotWidth; x += 3) n += withGround.At(x, y) == std::array<int, 3>{255, 0, 255} ? 1 : 0;
    return n;
  };
  EXPECT_EQ(magentaIn(kShotHeight / 2, kShotHeight), 0u);
  EXPECT_EQ(magentaIn(0, kShotHeight / 3), static_cast<size_t>((kShotHeight / 3 + 2) / 3 * ((kShotWidth + 2) / 3)));
}

TEST_F(TerrainTest, BushesShowNearTheCameraOnlyWithGrassOn) {
  PrepareRenderer(10);
  rig->Config().Display.Brightness = 10;
  MakeFlatWorld(64, 40, {0.1, 0.3, 0.1});
  TPlayer& lander = ctx->player;
  const auto c = GridPoint(32, 32);
  lander.x = c[0] + 5;
  lander.z = c[2] + 5;
  SetCamera({lander.x, 150, lander.z + 200}, {lander.x, 0, lander.z});
  const auto bushAt = [&](double x, double z) {
    TKrzak k;
    k.jest = true;
    k.x = x;
    k.z = z;
    k.rozm = 12;
    k.kr = 1;
    k.kg = 0.9f;
    k.kb = 0.2f;
    return k;
  };
  TGround& g = ctx->ground;
  const TFrame bare = Render();
  const auto differingPixels = [&](const TFrame& f) {
    size_t n = 0;
    for (size_t i = 0; i < f.rgb.size(); i += 3) n += (f.rgb[i] != bare.rgb[i] || f.rgb[i + 1] != bare.rgb[i + 1]) ? 1 : 0;
    return n;
  };
  // 12 cells ahead of the lander: further than 13 cells from the camera, so faded out entirely.
  g.pk[32][20].krzaki = {bushAt(lander.x, lander.z - 480)};
  rig->Config().Display.ShowGrass = true;
  EXPECT_EQ(differingPixels(Render()), 0u) << "a bush out of reach";
  // Beside the lander, and half faded further on.
  g.pk[32][32].krzaki = {bushAt(lander.x - 20, lander.z), bushAt(lander.x + 20, lander.z - 200)};
  const TFrame grass = Render();
  EXPECT_GT(differingPixels(grass), 150u) << "bushes in reach";
  rig->Config().Display.ShowGrass = false;
  EXPECT_EQ(differingPixels(Render()), 0u) << "grass off";
  // A bush never draws when the atmosphere is not seen.
  rig->Config().Display.ShowGrass = true;
  g.widac = 0;
  const TFrame space = Render();
  g.pk[32][32].krzaki.clear();
  g.pk[32][20].krzaki.clear();
  EXPECT_EQ(Render().rgb, space.rgb);
}

TEST(LandfieldEdge, NeedsAnOpenNeighbourInsideTheGrid) {
  TGround g;
  g.Resize(4, 4, 10);
  for (int32_t x = 0; x < 4; ++x)
    for (int32_t z = 0; z < 4; ++z) g.pk[x][z].rodzaj = 1;
  // A field filling the grid has no edge: neighbours across the grid's border do not count.
  for (int32_t x = 0; x < 4; ++x)
    for (int32_t z = 0; z < 4; ++z) EXPECT_FALSE(IsLandfieldEdge(g, x, z)) << x << "," << z;
  g.pk[2][2].rodzaj = 0;
  EXPECT_TRUE(IsLandfieldEdge(g, 1, 2));
  EXPECT_TRUE(IsLandfieldEdge(g, 3, 2));
  EXPECT_TRUE(IsLandfieldEdge(g, 2, 1));
  EXPECT_TRUE(IsLandfieldEdge(g, 2, 3));
  EXPECT_FALSE(IsLandfieldEdge(g, 1, 1));  // diagonal neighbours do not count
  EXPECT_FALSE(IsLandfieldEdge(g, 2, 2));  // open ground is never an edge
}

}  // namespace
}  // namespace pelicarto::test
