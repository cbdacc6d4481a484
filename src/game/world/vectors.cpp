/*
 * Takes the cross product of a and b and normalises it in place, so swapping them flips the
 * result.
 */
#include "game/world/vectors.h"

#include "shared/math/vectors.h"

namespace pelicarto {

TWektor PlaneNormal(const TVector& a, const TVector& b) {
  TWektor n;
  n.x = a.y * b.z - a.z * b.y;
  n.y = a.z * b.x - a.x * b.z;
  n.z = a.x * b.y - a.y * b.x;
  NormalizeVector(n.x, n.y, n.z);
  n.w = 0;
  return n;
}

}  // namespace pelicarto
