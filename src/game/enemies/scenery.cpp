/*
 * Finds the scenery object that a point in space touches and blows such an object apart.
 * SceneryHit only reads the ground grid and returns grid indices, which a caller can hand to
 * DestroyScenery; that one clears the object's flag, throws out smoke and stones and darkens the
 * grid point.
 */
#include "game/enemies/scenery.h"

#include <cmath>
#include <cstdint>

#include "game/assets/obj_model.h"
#include "game/crowd/smoke.h"
#include "game/enemies/debris.h"
#include "game/world/context.h"
#include "game/world/ground.h"
#include "shared/math/numbers.h"

namespace pelicarto {

namespace {

bool InsideGrid(const TGround& g, int32_t i, int32_t j) { return i >= 0 && i < g.wx && j >= 0 && j < g.wz; }

}  // namespace

// Each object counts as an upright cylinder around its grid point, and only the corners of the
// cell under (x, z) are searched. The first match wins, even if another object is nearer. Points
// off the grid or inside the mothership hit nothing.
TSceneryHit SceneryHit(const TGameContext& ctx, double x, double y, double z) {
  const TGround& g = ctx.ground;
  const TCell c = CellOf(ctx, x, z);
  if (!InsideGrid(g, c.i, c.j) || InsideMothership(ctx, x, y, z)) return {};

  const bool nextX = c.i < g.wx - 1;
  const bool nextZ = c.j < g.wz - 1;
  struct Corner {
    int32_t i, j;
    bool valid;
  };
  // The four corners of the cell, the lower one first; no wrapping past the last row or column.
  const Corner corners[4] = {
      {c.i, c.j, true},
      {c.i + 1, c.j, nextX},
      {c.i, c.j + 1, nextZ},
      {c.i + 1, c.j + 1, nextX && nextZ},
  };
  const double surface = GroundHeightAt(ctx, x, z, y);
  for (const Corner& k : corners) {
    if (!k.valid) continue;
    const TZiemiaPunkt& pt = g.pk[k.i][k.j];
    if (!pt.scen) continue;
    const double size = pt.scen_rozm;
    const double ox = x - (static_cast<double>(k.i) * g.wlk + g.px);
    const double oz = z - (static_cast<double>(k.j) * g.wlk + g.pz);
    // An object of size 2 is hit within 16 of its point and up to 26 above the surface. That
    // surface is taken below the tested position, not at the foot of the object.
    if (y < surface + 13 * size && std::sqrt(ox * ox + oz * oz) < 8 * size) return {true, k.i, k.j};
  }
  return {};
}

void DestroyScenery(TGameContext& ctx, int32_t ix, int32_t iz) {
  TGround& g = ctx.ground;
  // Indices off the grid are ignored, so nothing is drawn or changed for them.
  if (!InsideGrid(g, ix, iz)) return;
  TZiemiaPunkt& pt = g.pk[ix][iz];
  const double s = pt.scen_rozm;
  const double px = static_cast<double>(ix) * g.wlk + g.px;
  const double pz = static_cast<double>(iz) * g.wlk + g.pz;
  const double p = pt.p;
  pt.scen = false;

  TRandom& r = ctx.random;
  // Bigger objects give more smoke and rubble: size 1 makes 12 clouds and 9 stones, size 2 makes
  // 19 and 13.
  const int64_t clouds = Round(7 * static_cast<long double>(s)) + 5;
  for (int64_t n = 0; n < clouds; ++n) {
    const double dx = (r.RandomReal() - 0.5) / 2;
    const double dy = r.RandomReal() / 3;
    const double dz = (r.RandomReal() - 0.5) / 2;
    const double size = (13 * r.RandomReal() + 5) * s;
    const double fade = 0.02 - 0.018 * r.RandomReal();
    AddSmoke(ctx, smokeSmoke, px, p + s, pz, dx, dy, dz, size, fade, 1);
  }

  const TOBJModel* stones = ctx.objects[objStones].o.get();
  const int32_t groups = stones != nullptr ? stones->GroupCount() : 0;
  const int64_t pieces = Round(4 * static_cast<long double>(s)) + 5;
  for (int64_t n = 0; n < pieces; ++n) {
    const double y = p + 0.5 + 4 * r.RandomReal() * s;
    const double dx = 1.4 * (r.RandomReal() - 0.5);
    // Runs from -0.16 to 0.64, so most stones fly upwards at first.
    const double dy = 0.8 * (r.RandomReal() - 0.2);
    const double dz = 1.4 * (r.RandomReal() - 0.5);
    const int32_t damage = r.RandomInt(99999);
    const double bend = r.RandomReal();
    const auto group = static_cast<uint8_t>(r.RandomInt(groups));
    AddTrash(ctx, group, objStones, 1, px, y, pz, dx, dy, dz, damage, bend);
  }

  // Scorched ground where it stood.
  pt.kr *= 0.1;
  pt.kg *= 0.1;
  pt.kb *= 0.1;
}

}  // namespace pelicarto
