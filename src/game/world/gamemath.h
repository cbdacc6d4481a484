#pragma once
// Numeric helpers shared by the game logic and the renderer.

#include <cstdint>

#include "game/world/vectors.h"
#include "shared/math/matrix.h"

namespace pelicarto {

struct TGameContext;

// Divides (x, y, z) by its length; a zero vector stays zero.
void NormalizeTriple(long double& x, long double& y, long double& z);
void NormalizeExtVector(TExtVector& v);
TExtVector SubtractExtVector(const TExtVector& a, const TExtVector& b);
// a x b, normalised (a zero result stays zero).
TExtVector PlaneNormalExt(const TExtVector& a, const TExtVector& b);
// a.b accumulated in double.
double DotProduct(const TVector& a, const TVector& b);
double DotProduct(const TWektor& a, const TWektor& b);
// v - 2(v.n)n in single precision; the fourth component is v's. n is of unit length.
TWektor ReflectVector(const TWektor& v, const TWektor& n);
double Distance2D(double x1, double z1, double x2, double z2);
double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2);
// Turns the heading `angle` by 2*step towards `target` the shorter way, stopping on the target,
// then wraps it into [0, 360).
void TurnTowards(long double& angle, long double step, long double target);
// a - b * trunc(a / b).
long double TruncMod(long double a, long double b);
// x >= 0: TruncMod(x, m); x < 0: TruncMod(m - |x|, m).
long double WrapValue(long double x, long double m);
// (n*a + b) / (n + 1).
long double WeightedStep(int32_t n, long double a, long double b);
// v, then lo when v < lo, then hi when greater than hi (hi wins when lo > hi).
template <typename T>
constexpr T ClampValue(T v, T lo, T hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}
TExtVector MakeExtVector(long double x, long double y, long double z);
void ZeroExtVector(TExtVector& v);
// The translation column of a matrix (m[12], m[13], m[14]).
TExtVector ModelviewOrigin(const TMatrix4f& m);
// Where `offset` lands after: identity, translate(base), proc, translate(offset). Single precision.
TExtVector TransformPoint(const TExtVector& base, const TExtVector& offset, const TTransformProc& proc);

// Maps world coordinates onto the copy of the wrapping world nearest to the lander.
class TGameMath {
 public:
  static long double ToScreenX(const TGameContext& ctx, long double x);
  static long double ToScreenZ(const TGameContext& ctx, long double z);
};

}  // namespace pelicarto
