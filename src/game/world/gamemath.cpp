/*
 * Small arithmetic helpers for vectors, headings, remainders and the wrapping world. They keep no
 * state; only the TGameMath functions read the context, for the lander's position and the world's
 * corner. Zero lengths and zero divisors are caught before they can produce a NaN.
 */
#include "game/world/gamemath.h"

#include <cmath>
#include <cstdint>

#include "game/world/context.h"
#include "shared/math/angles.h"
#include "shared/math/numbers.h"

namespace pelicarto {

namespace {

// 0 for 0, else the square root (the same rule as the shared SafeSqrt).
double RootOrZero(double x) { return x == 0.0 ? 0.0 : std::sqrt(x); }

// The world is centred on the origin and `corner` is minus half its width: a coordinate more than
// half a world away from the lander moves by one world width onto the neighbouring copy.
long double NearestWorldCopy(long double v, double lander, double corner) {
  // With corner -1785 and the lander at 1700, v = -1700 is 3400 away, so it moves by 3570 to 1870,
  // only 170 from the lander.
  const long double half = std::fabs(static_cast<long double>(corner));
  if (std::fabs(v - static_cast<long double>(lander)) <= half) return v;
  // The sign of v is enough to choose the direction, because a point that far from a lander inside
  // the world lies on the other side of the origin.
  return v < 0 ? v + 2 * half : v - 2 * half;
}

}  // namespace

void NormalizeTriple(long double& x, long double& y, long double& z) {
  long double l = RootOrZero(static_cast<double>(x * x + y * y + z * z));
  if (l == 0) l = 1;
  x /= l;
  y /= l;
  z /= l;
}

void NormalizeExtVector(TExtVector& v) { NormalizeTriple(v.x, v.y, v.z); }

TExtVector SubtractExtVector(const TExtVector& a, const TExtVector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

TExtVector PlaneNormalExt(const TExtVector& a, const TExtVector& b) {
  // Swapping a and b flips the normal.
  TExtVector n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  NormalizeExtVector(n);
  return n;
}

double DotProduct(const TVector& a, const TVector& b) {
  return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

double DotProduct(const TWektor& a, const TWektor& b) {
  return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

TWektor ReflectVector(const TWektor& v, const TWektor& n) {
  const double twiceD = 2.0 * DotProduct(v, n);
  TWektor r;
  r.x = v.x - static_cast<float>(twiceD * n.x);
  r.y = v.y - static_cast<float>(twiceD * n.y);
  r.z = v.z - static_cast<float>(twiceD * n.z);
  r.w = v.w;
  return r;
}

double Distance2D(double x1, double z1, double x2, double z2) {
  const double dx = x1 - x2;
  const double dz = z1 - z2;
  return RootOrZero(dx * dx + dz * dz);
}

double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2) {
  const double dx = x1 - x2;
  const double dy = y1 - y2;
  const double dz = z1 - z2;
  return RootOrZero(dx * dx + dy * dy + dz * dz);
}

void TurnTowards(long double& angle, long double step, long double target) {
  if (angle != target) {
    if (HeadingGap(angle - target) <= 180) {
      angle -= 2 * step;
      // The gap passing 180 means the step went over the target: 93 towards 90 with step 5 reaches
      // 83, so the angle is set to 90.
      if (HeadingGap(angle - target) > 180) angle = target;
    } else {
      angle += 2 * step;
      if (HeadingGap(angle - target) <= 180) angle = target;
    }
  }
  // One correction is enough for an angle that started in range and moved less than a full turn.
  if (angle >= 360) {
    angle -= 360;
  } else if (angle < 0) {
    angle += 360;
  }
}

long double TruncMod(long double a, long double b) {
  if (b == 0) return 0;  // no remainder to speak of; a NaN here would spread into positions
  return a - b * std::trunc(a / b);
}

long double WrapValue(long double x, long double m) {
  if (x >= 0) return TruncMod(x, m);
  // For x from -m up to 0 this lands in [0, m): -30 with m = 360 gives 330, and -360 gives 0.
  return TruncMod(m - std::fabs(x), m);
}

long double WeightedStep(int32_t n, long double a, long double b) {
  const long double weight = n;
  // A running average in which a counts n times: n = 3, a = 10, b = 2 gives 8. With n = 0 the
  // result is b.
  return (weight * a + b) / (weight + 1);
}

TExtVector MakeExtVector(long double x, long double y, long double z) { return {x, y, z}; }

void ZeroExtVector(TExtVector& v) { v = {0, 0, 0}; }

TExtVector ModelviewOrigin(const TMatrix4f& m) { return {m.m[12], m.m[13], m.m[14]}; }

TExtVector TransformPoint(const TExtVector& base, const TExtVector& offset, const TTransformProc& proc) {
  TMatrix4f m;
  m.Translate(static_cast<float>(base.x), static_cast<float>(base.y), static_cast<float>(base.z));
  // Called between the two translations, so a turn made by proc swings the offset around base and
  // leaves base where it is.
  if (proc) proc(m);  // an empty procedure turns nothing
  m.Translate(static_cast<float>(offset.x), static_cast<float>(offset.y), static_cast<float>(offset.z));
  return ModelviewOrigin(m);
}

// The result may lie outside the world's own bounds, so it suits distances and drawing, not grid
// lookups.
long double TGameMath::ToScreenX(const TGameContext& ctx, long double x) {
  return NearestWorldCopy(x, ctx.player.x, ctx.ground.px);
}

long double TGameMath::ToScreenZ(const TGameContext& ctx, long double z) {
  return NearestWorldCopy(z, ctx.player.z, ctx.ground.pz);
}

}  // namespace pelicarto
