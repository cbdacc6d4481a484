#pragma once
// Hand-made grids and a fingerprint of a whole world for the generation and finishing tests.

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

#include "game/world/context.h"
#include "support/world_builder.h"

namespace pelicarto::terrain_fixture {

using test::BuildWorld;

// Marks the points x-rx..x+rx, z-rz..z+rz as a landing field and appends it.
inline void AddField(TGameContext& ctx, int32_t x, int32_t z, int32_t rx, int32_t rz, bool dobre) {
  for (int32_t i = x - rx; i <= x + rx; ++i) {
    for (int32_t j = z - rz; j <= z + rz; ++j) ctx.ground.pk[i][j].rodzaj = 1;
  }
  TLandfield f;
  f.x = x;
  f.z = z;
  f.rx = rx;
  f.rz = rz;
  f.dobre = dobre;
  ctx.landfields.push_back(f);
}

// The point is a landing field or lies on the rows and columns kept clear of scenery and bushes.
inline bool KeptClear(const TGround& g, int32_t x, int32_t z) {
  return g.pk[x][z].rodzaj == 1 || x == 0 || z == 0 || x >= g.wx - 2 || z >= g.wz - 2;
}

// FNV-1a over the bit patterns of everything a world is made of.
class TFingerprint {
 public:
  template <typename T>
  void Add(const T& value) {
    static_assert(std::is_arithmetic_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // long double carries padding bytes; only the 10 significant ones count.
    const size_t n = std::is_same_v<T, long double> ? 10 : sizeof(T);
    for (size_t i = 0; i < n; ++i) {
      hash_ ^= bytes[i];
      hash_ *= 1099511628211ull;
    }
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

inline uint64_t WorldFingerprint(const TGameContext& ctx) {
  TFingerprint f;
  const TGround& g = ctx.ground;
  f.Add(g.wx);
  f.Add(g.wz);
  f.Add(g.wlk);
  f.Add(g.px);
  f.Add(g.pz);
  f.Add(g.grawitacja);
  f.Add(g.gestoscpowietrza);
  f.Add(g.skyBrightness);
  f.Add(g.showStars);
  f.Add(g.showClouds);
  for (size_t c = 0; c < 3; ++c) f.Add(g.koltla[c]);
  for (const TZiemiaPunkt& pt : g.pk.Points()) {
    f.Add(pt.p);
    f.Add(pt.kr);
    f.Add(pt.kg);
    f.Add(pt.kb);
    f.Add(pt.rodzaj);
    f.Add(pt.tex);
    f.Add(pt.norm.x);
    f.Add(pt.norm.y);
    f.Add(pt.norm.z);
    f.Add(pt.scen);
    f.Add(pt.scen_rodz);
    f.Add(pt.sckr);
    f.Add(pt.scen_obry);
    f.Add(pt.scen_rozm);
    f.Add(pt.krzaki.size());
    for (const TKrzak& k : pt.krzaki) {
      f.Add(k.x);
      f.Add(k.z);
      f.Add(k.y);
      f.Add(k.rodzaj);
      f.Add(k.rozm);
    }
  }
  for (const TLandfield& l : ctx.landfields) {
    f.Add(l.x);
    f.Add(l.z);
    f.Add(l.rx);
    f.Add(l.rz);
    f.Add(l.dobre);
    f.Add(l.pilotow);
  }
  for (const TTurretGun& t : ctx.turrets) {
    f.Add(t.x);
    f.Add(t.y);
    f.Add(t.z);
    f.Add(t.rodzaj);
    f.Add(t.kier);
    f.Add(t.kat);
  }
  for (const auto& s : ctx.survivors) {
    f.Add(s->nalotnisku);
    f.Add(s->x);
    f.Add(s->y);
    f.Add(s->z);
    f.Add(s->kier);
    f.Add(s->ani);
    f.Add(s->zly);
  }
  f.Add(ctx.wind);
  f.Add(ctx.mothership.y);
  f.Add(ctx.game.difficultyLevel);
  f.Add(ctx.game.rodzajmisji);
  f.Add(ctx.game.czas);
  f.Add(ctx.game.ilepilotow);
  f.Add(ctx.random.randomSeed);
  return f.Value();
}

}  // namespace pelicarto::terrain_fixture
