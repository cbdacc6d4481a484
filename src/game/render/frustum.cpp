#include "game/render/frustum.h"

#include <cmath>

namespace pelicarto {

namespace {

// Outside only by more than this many world units, against rounding in the clipper.
constexpr double kMargin = 1.0;

}  // namespace

TFrustum TFrustum::Current() {
  GLdouble p[16], m[16];
  glGetDoublev(GL_PROJECTION_MATRIX, p);
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  std::array<double, 16> pa{}, ma{};
  for (int i = 0; i < 16; ++i) {
    pa[static_cast<size_t>(i)] = p[i];
    ma[static_cast<size_t>(i)] = m[i];
  }
  return FromMatrices(pa, ma);
}

TFrustum TFrustum::FromMatrices(const std::array<double, 16>& projection, const std::array<double, 16>& modelview) {
  // c = projection * modelview; element (row r, column k) is c[k * 4 + r].
  std::array<double, 16> c{};
  for (size_t k = 0; k < 4; ++k)
    for (size_t r = 0; r < 4; ++r) {
      double s = 0;
      for (size_t i = 0; i < 4; ++i) s += projection[i * 4 + r] * modelview[k * 4 + i];
      c[k * 4 + r] = s;
    }
  const auto row = [&](size_t r) { return std::array<double, 4>{c[r], c[4 + r], c[8 + r], c[12 + r]}; };
  const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  TFrustum f;
  for (size_t i = 0; i < 4; ++i) {
    f.planes_[0][i] = r3[i] + r0[i];  // left
    f.planes_[1][i] = r3[i] - r0[i];  // right
    f.planes_[2][i] = r3[i] + r1[i];  // bottom
    f.planes_[3][i] = r3[i] - r1[i];  // top
    f.planes_[4][i] = r3[i] + r2[i];  // near
    f.planes_[5][i] = r3[i] - r2[i];  // far
  }
  for (auto& p : f.planes_) {
    const double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (n > 0)
      for (double& v : p) v /= n;
  }
  return f;
}

bool TFrustum::SphereOutside(double x, double y, double z, double radius) const {
  for (const auto& p : planes_)
    if (p[0] * x + p[1] * y + p[2] * z + p[3] < -(radius + kMargin)) return true;
  return false;
}

bool TFrustum::BoxOutside(double x0, double y0, double z0, double x1, double y1, double z1) const {
  for (const auto& p : planes_) {
    // The corner furthest along the plane's normal.
    const double x = p[0] >= 0 ? x1 : x0, y = p[1] >= 0 ? y1 : y0, z = p[2] >= 0 ? z1 : z0;
    if (p[0] * x + p[1] * y + p[2] * z + p[3] < -kMargin) return true;
  }
  return false;
}

}  // namespace pelicarto
