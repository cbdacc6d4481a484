#pragma once
// Scenery objects standing on grid points: hit tests and destruction.

#include <cstdint>

namespace pelicarto {

struct TGameContext;

struct TSceneryHit {
  bool hit = false;
  int32_t ix = 0, iz = 0;  // grid point of the object hit; (0, 0) when none
};

TSceneryHit SceneryHit(const TGameContext& ctx, double x, double y, double z);
// Removes the object at a grid point with dust, stones and a darkened point.
void DestroyScenery(TGameContext& ctx, int32_t ix, int32_t iz);

}  // namespace pelicarto
