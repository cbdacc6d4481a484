#pragma once
// The view volume of the current projection and modelview matrices, to leave out geometry that
// cannot produce a single fragment. A test answers "outside" only when the whole shape lies beyond
// one plane of the volume (with a margin), so what is left out would have been clipped away.

#include <GL/gl.h>

#include <array>

namespace pelicarto {

class TFrustum {
 public:
  // The volume of the matrices in force now (read back from GL).
  static TFrustum Current();
  // The volume of projection * modelview (column-major, as GL keeps them).
  static TFrustum FromMatrices(const std::array<double, 16>& projection, const std::array<double, 16>& modelview);

  // True when the sphere lies entirely outside.
  bool SphereOutside(double x, double y, double z, double radius) const;
  // True when the axis-aligned box lies entirely outside.
  bool BoxOutside(double x0, double y0, double z0, double x1, double y1, double z1) const;

 private:
  // Planes a x + b y + c z + d >= 0 inside, normalised so that (a, b, c) has length 1.
  std::array<std::array<double, 4>, 6> planes_{};
};

}  // namespace pelicarto
