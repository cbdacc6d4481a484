/*
 * Dresses a bare height grid and its tables into a finished world. Turret platforms change the
 * heights that the shading and scenery steps read, shading changes the colours that scenery and
 * bushes copy, and scenery sets the texture values that the seam step copies across the edges. The
 * steps meet only in the context, so running one too early leaves it working on old values. Nearly
 * all of them draw from the one shared generator, so adding, dropping or moving a draw changes
 * everything drawn after it from the same seed.
 */
#include "game/world/finishing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/crowd/survivor.h"
#include "game/world/context.h"
#include "game/world/gamemath.h"
#include "game/world/ground.h"
#include "game/world/vectors.h"
#include "shared/math/numbers.h"

namespace pelicarto {

namespace {

bool HasGrid(const TGround& g) {
  return g.wx > 0 && g.wz > 0 && !g.pk.Empty();
}

// Index i taken around a period of n (n > 0).
int32_t Wrapped(int64_t i, int32_t n) {
  // The remainder takes the sign of i, so -1 with n = 119 gives -1 and needs one period added to
  // become 118.
  int64_t m = i % n;
  if (m < 0) m += n;
  return static_cast<int32_t>(m);
}

// Landing fields and the border rows and columns carry neither scenery nor bushes.
bool KeptClear(const TGround& g, int32_t x, int32_t z) {
  return g.pk[x][z].rodzaj == 1 || x == 0 || z == 0 || x >= g.wx - 2 || z >= g.wz - 2;
}

}  // namespace

void SetupTurrets(TGameContext& ctx, bool generated) {
  TGround& g = ctx.ground;
  for (TTurretGun& t : ctx.turrets) {
    t.jest = true;
    t.rozwalone = false;
    t.kier = 360 * ctx.random.RandomReal();
    t.kat = 80 * ctx.random.RandomReal() + 10;
    if (generated && HasGrid(g)) {
      // A platform on the four corners of the cell the turret stands in.
      const int64_t ix = Round((g.wlk / 2.0 + t.x - g.px) / g.wlk);
      const int64_t iz = Round((g.wlk / 2.0 + t.z - g.pz) / g.wlk);
      // The height is taken once, before any corner moves, so all four corners end level.
      const double height = GroundHeightAt(ctx, t.x, t.z, 0) + 5 + 30 * ctx.random.RandomReal();
      // PlaceTurrets stores x as cx * wlk + px - wlk / 2, so ix comes back as cx and the turret
      // stands midway between two columns: cx = 10 levels columns 9 and 10.
      for (int64_t x = ix - 1; x <= ix; ++x) {
        for (int64_t z = iz - 1; z <= iz; ++z) g.pk[Wrapped(x, g.wx)][Wrapped(z, g.wz)].p = height;
      }
    }
    // Reads the ground again, since the platform may just have raised it.
    t.y = GroundHeightAt(ctx, t.x, t.z, 0) + 2;
    t.sila = 1;
  }
}

void PlaceSurvivors(TGameContext& ctx) {
  const TGround& g = ctx.ground;
  TGame& game = ctx.game;
  game.ilepilotow = 0;
  for (auto& item : ctx.survivors) {
    TSurvivor& s = *item;
    // Every survivor of a new world belongs to a field; one that does not is left where it is.
    if (s.nalotnisku < 0 || static_cast<size_t>(s.nalotnisku) >= ctx.landfields.size()) continue;
    const TLandfield& f = ctx.landfields[static_cast<size_t>(s.nalotnisku)];
    s.jest = true;
    s.kier = static_cast<long double>(360 * ctx.random.RandomReal());
    // The spot spans the whole field from its low edge: f.x = 20 with f.rx = 3 covers columns 17
    // to 23.
    s.x = ctx.random.RandomReal() * f.rx * 2 * g.wlk + static_cast<double>(f.x - f.rx) * g.wlk + g.px;
    s.z = ctx.random.RandomReal() * f.rz * 2 * g.wlk + static_cast<double>(f.z - f.rz) * g.wlk + g.pz;
    s.y = GroundHeightAt(ctx, s.x, s.z, 0);
    s.fallingHeightStart = s.y;
    s.palisie = false;
    s.sila = 1;
    s.przewroc = 0;
    s.zly = !f.dobre;
    // On hard planets even a friendly field may hide a hostile one.
    if (!s.zly && game.difficultyLevel >= 25 && ctx.random.RandomInt(400) < game.difficultyLevel)
      s.zly = true;
    // Counted after the hostile draw above, so only those who stayed friendly are included. At
    // difficulty 40 that draw turns 40 in 400 hostile; below 25 it is not made at all.
    if (!s.zly) ++game.ilepilotow;
  }
}

// The last row and column have no neighbour at + 1 and keep their colour and normal. The shade is
// added to the colour already there, so a second call on the same world would shade it twice.
void ShadeTerrain(TGameContext& ctx) {
  TGround& g = ctx.ground;
  for (int32_t z = 0; z < g.wz - 1; ++z) {
    for (int32_t x = 0; x < g.wx - 1; ++x) {
      TZiemiaPunkt& pt = g.pk[x][z];
      // A rise of 40 to the next column adds 0.1 to each colour channel, a drop of 40 takes 0.1
      // away.
      const double hx = g.pk[x + 1][z].p - pt.p;
      const double hz = g.pk[x][z + 1].p - pt.p;
      // The edge along z comes first, so that their cross product, (-hx, 1, -hz), points up. Both
      // edges use a horizontal length of 1, not wlk.
      pt.norm = PlaneNormal(TVector{0, static_cast<float>(hz), 1}, TVector{1, static_cast<float>(hx), 0});
      // Slopes rising along x are lit, falling ones darkened.
      pt.kr = ClampValue(pt.kr + hx / 400, 0.0, 1.0);
      pt.kg = ClampValue(pt.kg + hx / 400, 0.0, 1.0);
      pt.kb = ClampValue(pt.kb + hx / 400, 0.0, 1.0);
    }
  }
}

// A loaded world keeps its own scen flags and gets only the look of each object drawn; a generated
// one draws the flags too.
void PlaceScenery(TGameContext& ctx, bool generated) {
  TGround& g = ctx.ground;
  TRandom& random = ctx.random;
  for (int32_t z = 0; z < g.wz; ++z) {
    for (int32_t x = 0; x < g.wx; ++x) {
      TZiemiaPunkt& pt = g.pk[x][z];
      // Points that pass have x from 1 to wx - 3, and z likewise, so the reads at + 1 and - 1
      // below stay inside the grid.
      if (KeptClear(g, x, z)) {
        pt.scen = false;
        pt.tex = 0.35;
        continue;
      }
      pt.tex = pt.p / 500;
      if (generated) {
        pt.scen = random.RandomInt(8) == 0;
        // Nothing stands on a steep spot.
        const double p = pt.p;
        if (std::fabs(p - g.pk[x + 1][z].p) > 8 || std::fabs(p - g.pk[x - 1][z].p) > 8 ||
            std::fabs(p - g.pk[x][z + 1].p) > 8 || std::fabs(p - g.pk[x][z - 1].p) > 8) {
          pt.scen = false;
        }
      }
      if (!pt.scen) continue;

      // Runs from 0 down to -0.4 and is shared by the three channels, so an object is mostly
      // darker than its ground; the separate draws add at most 0.05 either way.
      const double shift = 0.4 * (0.5 - random.RandomReal()) - 0.2;
      pt.scen_rodz = static_cast<uint8_t>(random.RandomInt(6));
      pt.sckr = static_cast<float>(ClampValue(pt.kr + 0.1 * (random.RandomReal() - 0.5) + shift, 0.1, 0.7));
      pt.sckg = static_cast<float>(ClampValue(pt.kg + 0.1 * (random.RandomReal() - 0.5) + shift, 0.1, 0.7));
      pt.sckb = static_cast<float>(ClampValue(pt.kb + 0.1 * (random.RandomReal() - 0.5) + shift, 0.1, 0.7));
      pt.scen_obry = random.RandomInt(360);
      pt.scen_obrx = random.RandomInt(50) - 25;
      pt.scen_obrz = random.RandomInt(50) - 25;
      pt.scen_rozm = static_cast<float>(5 * random.RandomReal() + 0.5);
      // The ground under and next to an object uses the plain layer.
      pt.tex = 0;
      // Only neighbours the scan has already passed are reset; those at x + 1 and z + 1 still get
      // their own value later.
      if (x > 0) g.pk[x - 1][z].tex = 0;
      if (z > 0) g.pk[x][z - 1].tex = 0;
    }
  }
  // Runs after the scan because it repaints only points whose scen flag is final.
  PaintSceneryRegions(ctx);
}

void PaintSceneryRegions(TGameContext& ctx) {
  TGround& g = ctx.ground;
  if (!HasGrid(g)) return;
  TRandom& random = ctx.random;
  // A 119 by 119 grid gives Round(19.161) + 1 = 20 regions.
  const int64_t regions = Round(static_cast<double>(g.wx) * g.wz / 1000 + 5) + 1;
  for (int64_t n = 0; n < regions; ++n) {
    const int32_t maxRadius = CheckedToInt<int32_t>(Round(0.3 * std::max(g.wx, g.wz) + 1));
    const int32_t cx = random.RandomInt(g.wx);
    const int32_t cz = random.RandomInt(g.wz);
    const std::vector<int32_t> kinds = PickSceneryKinds(ctx);
    const int32_t r = random.RandomInt(maxRadius) + 20;
    // Each region dresses the objects inside it with a few models; later regions win.
    for (int64_t z = int64_t{cz} - r; z <= int64_t{cz} + r; ++z) {
      for (int64_t x = int64_t{cx} - r; x <= int64_t{cx} + r; ++x) {
        const double ddx = static_cast<double>(x - cx);
        const double ddz = static_cast<double>(z - cz);
        const double d = (x == cx && z == cz) ? 1.0 : std::sqrt(ddx * ddx + ddz * ddz);
        // The loops cover a square; this cuts it down to a disc.
        if (d > r + 1) continue;
        TZiemiaPunkt& pt = g.pk[Wrapped(x, g.wx)][Wrapped(z, g.wz)];
        if (!pt.scen) continue;
        const int32_t pick = random.RandomInt(static_cast<int32_t>(kinds.size()));
        pt.scen_rodz = static_cast<uint8_t>(kinds[static_cast<size_t>(pick)]);
      }
    }
  }
}

std::vector<int32_t> PickSceneryKinds(TGameContext& ctx) {
  TRandom& random = ctx.random;
  const int32_t count = random.RandomInt(2) + 1;
  std::vector<int32_t> kinds{random.RandomInt(6)};
  if (count == 2) {
    int32_t second = 0;
    // Draws again until the second kind differs, so a region never lists one model twice.
    do {
      second = random.RandomInt(6);
    } while (second == kinds[0]);
    kinds.push_back(second);
  }
  return kinds;
}

void PlantBushes(TGameContext& ctx, bool showGrass) {
  // Leaves before any draw, so the generator's state afterwards depends on the grass setting.
  if (!showGrass) return;
  TGround& g = ctx.ground;
  TRandom& random = ctx.random;
  for (int32_t z = 0; z < g.wz; ++z) {
    for (int32_t x = 0; x < g.wx; ++x) {
      TZiemiaPunkt& pt = g.pk[x][z];
      if (KeptClear(g, x, z)) {
        pt.krzaki.clear();
        continue;
      }
      const int32_t count = random.RandomInt(9);
      pt.krzaki.assign(static_cast<size_t>(count), TKrzak{});
      for (TKrzak& k : pt.krzaki) {
        k.jest = true;
        k.rodzaj = static_cast<uint8_t>(random.RandomInt(4));
        k.x = random.RandomReal() * g.wlk + static_cast<double>(x) * g.wlk + g.px;
        k.z = random.RandomReal() * g.wlk + static_cast<double>(z) * g.wlk + g.pz;
        k.y = GroundHeightAt(ctx, k.x, k.z, 0);
        // Bushes are 0.1 to 0.3 darker than their ground, by the same amount in each channel.
        const double s = 0.2 * (random.RandomReal() + 0.5);
        k.kr = static_cast<float>(ClampValue(pt.kr - s, 0.1, 1.0));
        k.kg = static_cast<float>(ClampValue(pt.kg - s, 0.1, 1.0));
        k.kb = static_cast<float>(ClampValue(pt.kb - s, 0.1, 1.0));
        k.obry = random.RandomInt(360);
        k.obrx = random.RandomInt(30) - 15;
        k.obrz = random.RandomInt(30) - 15;
        k.rozm = static_cast<float>(6 * random.RandomReal() + 3);
      }
    }
  }
}

// The world wraps, so its last column and row meet the first. This must follow PlaceScenery, which
// rewrites tex. The second loop reads the corner that the first one has just set, so all four
// corners end up equal.
void CloseTextureSeams(TGameContext& ctx) {
  TGround& g = ctx.ground;
  if (!HasGrid(g)) return;
  for (int32_t z = 0; z < g.wz; ++z) g.pk[g.wx - 1][z].tex = g.pk[0][z].tex;
  for (int32_t x = 0; x < g.wx; ++x) g.pk[x][g.wz - 1].tex = g.pk[x][0].tex;
}

}  // namespace pelicarto
