#pragma once
// Distances and bearings to the lander across the seams of the wrapping world: an entity at ox
// sees the lander at x, or at x shifted by one world width when the two lie in opposite quarters.

#include "game/world/records.h"

namespace pelicarto {

// The lander's x as seen from an entity at ox (period W = wx * wlk).
inline double WrappedX(const TGround& ground, double ox, double x) {
  const double w = ground.Width();
  if (ox > w / 4 && x < -w / 4) return x + w;
  if (ox < -w / 4 && x > w / 4) return x - w;
  return x;
}

// The lander's z as seen from an entity at oz (period V = wz * wlk).
inline double WrappedZ(const TGround& ground, double oz, double z) {
  const double v = ground.Depth();
  if (oz > v / 4 && z < -v / 4) return z + v;
  if (oz < -v / 4 && z > v / 4) return z - v;
  return z;
}

}  // namespace pelicarto
