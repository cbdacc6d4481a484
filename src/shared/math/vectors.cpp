#include "shared/math/vectors.h"

#include <cmath>

#include "shared/math/angles.h"

namespace pelicarto {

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

}  // namespace pelicarto
