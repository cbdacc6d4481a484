#include "game/player/geometry.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "game/crowd/smoke.h"
#include "game/enemies/rockets.h"
#include "game/world/context.h"
#include "shared/math/angles.h"
#include "shared/math/numbers.h"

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

double HeadingOf(double dx, double dz) {
  if (dx == 0) return dz > 0 ? 180.0 : 0.0;
  const long double angle =
      std::atan(static_cast<long double>(dz) / dx) * kDegPerRadL;
  double heading = static_cast<double>(dx > 0 ? angle + 90 : angle + 270);
  // For a vector all but parallel to z the arctangent rounds to exactly 90 degrees.
  if (heading >= 360) heading -= 360;
  return heading;
}

double SafeSqrt(double x) {
  if (x == 0) return 0;
  return std::sqrt(x);
}

void NormalizeVector(float& x, float& y, float& z) {
  const double dx = x, dy = y, dz = z;
  double l = SafeSqrt(dx * dx + dy * dy + dz * dz);
  if (l == 0) l = 1;
  x = static_cast<float>(dx / l);
  y = static_cast<float>(dy / l);
  z = static_cast<float>(dz / l);
}

TWektor PlaneNormal(const TVector& a, const TVector& b) {
  TWektor n;
  n.x = a.y * b.z - a.z * b.y;
  n.y = a.z * b.x - a.x * b.z;
  n.z = a.x * b.y - a.y * b.x;
  NormalizeVector(n.x, n.y, n.z);
  n.w = 0;
  return n;
}

std::string PadNumber(uint8_t width, int64_t value) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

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

TTurned TransformByProc(const TExtVector& offset, const TExtVector& direction, const TTransformProc& proc) {
  TMatrix4f m;
  if (proc) proc(m);
  const auto p = m.TransformPoint(static_cast<float>(offset.x), static_cast<float>(offset.y),
                                  static_cast<float>(offset.z));
  const auto d = m.TransformDirection(static_cast<float>(direction.x), static_cast<float>(direction.y),
                                      static_cast<float>(direction.z));
  TTurned t;
  t.offset = {p[0], p[1], p[2]};
  t.direction = {d[0], d[1], d[2]};
  return t;
}

namespace {

// Unit vector in extended precision; a zero vector stays zero.
void NormalizeExt(TExtVector& v) {
  const long double sq = v.x * v.x + v.y * v.y + v.z * v.z;
  long double l = sq == 0 ? 0 : std::sqrt(sq);
  if (l == 0) l = 1;
  v.x /= l;
  v.y /= l;
  v.z /= l;
}

// Where a puff or shot leaves a body: the turned offset from the body's centre, one tick back.
TExtVector EmitPoint(const TExtVector& C, const TTurned& t, const TExtVector& V) {
  return {C.x + t.offset.x - V.x, C.y + t.offset.y - V.y, C.z + t.offset.z - V.z};
}

// Turned direction times the speed plus the body's velocity and a jitter of size `spread`,
// drawn for x, y and z in that order.
TExtVector EmitVelocity(TGameContext& ctx, const TTurned& t, double s, const TExtVector& V, double spread) {
  TExtVector v;
  v.x = t.direction.x * s + V.x + (ctx.random.RandomReal() - 0.5) * spread;
  v.y = t.direction.y * s + V.y + (ctx.random.RandomReal() - 0.5) * spread;
  v.z = t.direction.z * s + V.z + (ctx.random.RandomReal() - 0.5) * spread;
  return v;
}

}  // namespace

void AddExhaust(TGameContext& ctx, const TExtVector& offset, const TExtVector& V, const TExtVector& C, double s,
                TExtVector direction, const TTransformProc& proc, double size, double fade) {
  NormalizeExt(direction);
  const TTurned t = TransformByProc(offset, direction, proc);
  const TExtVector p = EmitPoint(C, t, V);
  const TExtVector v = EmitVelocity(ctx, t, s, V, 0.02);
  AddSmoke(ctx, smokeFlame, static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z),
           static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z), size, fade, 1);
}

void FireFromBody(TGameContext& ctx, const TExtVector& offset, const TExtVector& V, const TExtVector& C, double s,
                  TExtVector direction, const TTransformProc& proc, uint8_t owner, uint8_t kind, double puffSize,
                  double spread) {
  NormalizeExt(direction);
  const TTurned t = TransformByProc(offset, direction, proc);
  const TExtVector p = EmitPoint(C, t, V);
  const TExtVector v = EmitVelocity(ctx, t, s, V, spread);
  const TPoint3 shooter{static_cast<double>(V.x), static_cast<double>(V.y), static_cast<double>(V.z)};
  AddRocket(ctx, owner, kind, shooter, static_cast<double>(p.x), static_cast<double>(p.y),
            static_cast<double>(p.z), static_cast<double>(v.x), static_cast<double>(v.y),
            static_cast<double>(v.z), puffSize);
}

}  // namespace pelicarto
