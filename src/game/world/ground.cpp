#include "game/world/ground.h"

#include <cmath>

#include "game/world/context.h"
#include "shared/math/numbers.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {

// A grid index taken around the torus: the remainder keeps the dividend's sign, and a negative
// remainder r becomes r + size - 1. Together with Trunc cutting towards zero this maps every
// point onto the grid; a point less than one cell before the origin keeps index 0.
struct TWrapped {
  int32_t index;
  bool wrappedBack;  // the negative rule was applied
};

TWrapped WrapIndex(int64_t index, int32_t size) {
  int64_t r = Mod<int64_t>(index, size);
  if (r < 0) return {static_cast<int32_t>(r + size - 1), true};
  return {static_cast<int32_t>(r), false};
}

// The next grid index, back to 0 after the last one.
int32_t NextIndex(int32_t index, int32_t size) { return index + 1 > size - 1 ? 0 : index + 1; }

bool HasGrid(const TGround& g) {
  return g.wx > 0 && g.wz > 0 && g.pk.SizeX() == g.wx && g.pk.SizeZ() == g.wz;
}

}  // namespace

TCell CellOf(const TGameContext& ctx, double x, double z) {
  const TGround& g = ctx.ground;
  TCell c;
  c.i = CheckedToInt<int32_t>(Trunc((x - g.px) / g.wlk));
  c.j = CheckedToInt<int32_t>(Trunc((z - g.pz) / g.wlk));
  return c;
}

bool InsideMothership(const TGameContext& ctx, double x, double y, double z) {
  const TPoint3& m = ctx.mothership;
  if (y < m.y - 60) return false;
  if (x < m.x - 530 || x > m.x + 410) return false;
  // The deck is a wedge: no width at its back end, widening towards the front.
  const double halfWidth = (x - m.x + 530) / 2.52;
  return std::fabs(z - m.z) <= halfWidth;
}

double GroundHeightAt(const TGameContext& ctx, double x, double z, double y) {
  if (InsideMothership(ctx, x, y, z)) return ctx.mothership.y;
  const TGround& g = ctx.ground;
  if (!HasGrid(g)) return 0;

  const double u = (x - g.px) / g.wlk;
  const double v = (z - g.pz) / g.wlk;
  // Fractions keep the sign of u and v.
  double fu = u - static_cast<double>(Trunc(u));
  double fv = v - static_cast<double>(Trunc(v));

  const TWrapped wi = WrapIndex(Trunc(u), g.wx);
  const TWrapped wj = WrapIndex(Trunc(v), g.wz);
  if (wj.wrappedBack) fv += 1;
  if (wi.wrappedBack) fu += 1;
  const int32_t i = wi.index, j = wj.index;
  const int32_t i1 = NextIndex(i, g.wx);
  const int32_t j1 = NextIndex(j, g.wz);

  const double h00 = g.pk[i][j].p, h01 = g.pk[i][j1].p;
  const double h10 = g.pk[i1][j].p, h11 = g.pk[i1][j1].p;
  const double a = h00 + fv * (h01 - h00);
  const double b = h10 + fv * (h11 - h10);
  return a + fu * (b - a);
}

TPoint3 BounceOffTerrain(const TGameContext& ctx, const TPoint3& position, const TPoint3& velocity) {
  float nx = 0, ny = 1, nz = 0;
  const TGround& g = ctx.ground;
  if (!InsideMothership(ctx, position.x, position.y, position.z) && HasGrid(g)) {
    const TCell cell = CellOf(ctx, position.x, position.z);
    const int32_t i = WrapIndex(cell.i, g.wx).index;
    const int32_t j = WrapIndex(cell.j, g.wz).index;
    const int32_t i1 = NextIndex(i, g.wx);
    const int32_t j1 = NextIndex(j, g.wz);
    // The neighbours lie one cell along z and along x, also across the world's seam, where their
    // heights come from the first row or column again.
    const float w = static_cast<float>(g.wlk);
    const float h0 = static_cast<float>(g.pk[i][j].p);
    const TVector alongZ{0, static_cast<float>(g.pk[i][j1].p) - h0, w};
    const TVector alongX{w, static_cast<float>(g.pk[i1][j].p) - h0, 0};
    const TWektor n = PlaneNormal(alongZ, alongX);
    nx = n.x;
    ny = n.y;
    nz = n.z;
  }
  const float vx = static_cast<float>(velocity.x);
  const float vy = static_cast<float>(velocity.y);
  const float vz = static_cast<float>(velocity.z);
  const double d = static_cast<double>(vx) * nx + static_cast<double>(vy) * ny + static_cast<double>(vz) * nz;
  const float rx = vx - static_cast<float>(2 * d * nx);
  const float ry = vy - static_cast<float>(2 * d * ny);
  const float rz = vz - static_cast<float>(2 * d * nz);
  return {rx, std::fabs(ry), rz};
}

}  // namespace pelicarto
