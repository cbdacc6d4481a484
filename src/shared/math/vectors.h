#pragma once
// Lengths and directions of plain vectors.

namespace pelicarto {

// Heading in [0, 360) of a horizontal vector; (0, 0) gives 0.
double HeadingOf(double dx, double dz);
// 0 for 0, else sqrt(x).
double SafeSqrt(double x);
// Divides v by its length (a zero vector is divided by 1).
void NormalizeVector(float& x, float& y, float& z);

}  // namespace pelicarto
