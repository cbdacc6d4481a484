#pragma once
// The heights of a world while a recipe shapes it: a torus of wx × wz grid points, and the
// shaping steps of a recipe's "terrain" list applied to it one after another.

#include <cstdint>
#include <vector>

#include "json_fields.h"

namespace pelicarto::campaign {

class THeightMap {
 public:
  THeightMap(int32_t wx, int32_t wz, double fill = 0);

  int32_t Wx() const { return wx_; }
  int32_t Wz() const { return wz_; }
  // Indices wrap around the torus.
  double& At(int64_t x, int64_t z);
  double At(int64_t x, int64_t z) const;
  // The point under the mothership: the centre of the grid.
  int32_t CentreX() const { return wx_ / 2; }
  int32_t CentreZ() const { return wz_ / 2; }
  // The grid point at an offset from the centre, wrapped.
  int32_t PointX(int32_t offset) const;
  int32_t PointZ(int32_t offset) const;
  // The shortest signed step from a to b along x (or z), around the torus.
  double StepX(double a, double b) const;
  double StepZ(double a, double b) const;
  // Largest height difference between a point and its four neighbours.
  double Slope(int64_t x, int64_t z) const;
  void Range(double& lowest, double& highest) const;

 private:
  int32_t wx_, wz_;
  std::vector<double> h_;  // index z * wx + x
};

// How much of a shape reaches a point `d` grid points from its centre line, 0 to 1.
enum class TProfile { round, flat, cone };
double ProfileWeight(TProfile profile, double d, double radius, double edge);

// Applies one step of a recipe's "terrain" list. `seed` is the world's seed; a step's own "seed"
// is mixed into it. Shapes wrap around the torus.
void ApplyTerrainStep(THeightMap& map, const TJson& step, const std::string& path, uint64_t seed);

}  // namespace pelicarto::campaign
