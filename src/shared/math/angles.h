#pragma once
// Angles of the game: degrees everywhere, a heading h pointing along (sin h, -cos h) in (x, z).
// One place for the degree constant in each precision the game computes in, the sine and cosine
// of degrees, and the two heading rules every turning thing uses.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "shared/math/numbers.h"

namespace pelicarto {

// Radians per degree, in double and in extended precision.
inline constexpr double kRadPerDeg = std::numbers::pi / 180.0;
inline constexpr long double kRadPerDegL = std::numbers::pi_v<long double> / 180.0L;
// Degrees per radian in extended precision (headings from atan).
inline constexpr long double kDegPerRadL = 180.0L / std::numbers::pi_v<long double>;

inline double SinDeg(double a) { return std::sin(a * kRadPerDeg); }
inline double CosDeg(double a) { return std::cos(a * kRadPerDeg); }
// In extended precision: separate names, so that no argument's type silently picks the other.
inline long double SinDegL(long double a) { return std::sin(a * kRadPerDegL); }
inline long double CosDegL(long double a) { return std::cos(a * kRadPerDegL); }

// The difference d of two headings rounded to whole degrees, brought into (-360, 360) keeping
// the sign of the rounded value, then non-negative ones into [0, 360): (Round(d) + 360) mod 360
// with the dividend's sign. A gap of at most 180 means the target lies towards lower headings.
// (Taken without adding 360 first when Round(d) >= 0, so a huge d cannot overflow.)
inline int64_t HeadingGap(long double d) {
  const int64_t r = Round(d);
  return r >= 0 ? Mod<int64_t>(r, 360) : Mod<int64_t>(r + 360, 360);
}

// How far heading a lies past heading b, rounded to whole degrees, always in [0, 360) whatever
// the sign and size of the difference (an attack's target may lie beyond 360).
inline int64_t HeadingGap(double a, double b) {
  const int64_t r = Mod<int64_t>(Round(a - b), 360);
  return r < 0 ? r + 360 : r;
}

// One turn's worth of wrapping: a heading that a step of less than 360 took out of [0, 360)
// comes back into it.
inline double WrapHeading(double h) {
  if (h >= 360) return h - 360;
  if (h < 0) return h + 360;
  return h;
}

}  // namespace pelicarto
