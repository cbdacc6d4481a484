#pragma once
// Small hand-made worlds for the turret and fighter tests: a grid centred on the origin with the
// mothership parked far above, a live lander, a recording sound system, and helpers to place
// enemies and to steer the random generator.

#include <cstdint>
#include <functional>
#include <memory>

#include "game/assets/obj_model.h"
#include "game/crowd/smoke.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/random.h"
#include "support/world_builder.h"

namespace pelicarto::enemy_world {

// Sets the generator so that the state its next draw sees is `state`: RandomInt(n) then gives
// (state * n) >> 32 and RandomReal() state / 2^32.
inline void SetNextState(TRandom& random, uint32_t state) {
  constexpr uint32_t kInverse = 3645876429u;  // 134775813^-1 mod 2^32
  static_assert(kInverse * 134775813u == 1u);
  random.SetRandomSeed((state - 1u) * kInverse);
}

// The largest state for which RandomInt(n) gives 0: a "one in n" chance just comes up, while one
// in n + 1 would not.
inline uint32_t LastHitState(uint32_t n) { return static_cast<uint32_t>(0xFFFFFFFFull / n); }

// The first seed from 1 on for which `accept` holds on a fresh generator; 0 when none in `tries`.
inline uint32_t FindSeed(const std::function<bool(TRandom&)>& accept, uint32_t tries = 200000) {
  for (uint32_t seed = 1; seed <= tries; ++seed) {
    TRandom probe;
    probe.SetRandomSeed(seed);
    if (accept(probe)) return seed;
  }
  return 0;
}

struct EnemyWorld {
  TGameContext ctx;
  TRecordingSound sound;

  // A flat n x n grid spaced `spacing` apart at `height`: the world spans [-n*spacing/2,
  // n*spacing/2) on both axes. The lander is alive at (0, 300, 0), heading 0, with a shield of 2.
  explicit EnemyWorld(int32_t n = 50, int32_t spacing = 20, double height = 0) {
    ctx.CreateTables();
    ctx.turrets.clear();
    test::BuildFlatWorld(ctx, n, n, spacing, height);
    ctx.sfx = &sound;
    ctx.random.SetRandomSeed(12345u);
    ctx.game.difficultyLevel = 0;
    // Far from everything unless a test moves it.
    ctx.game.jestkamera = {0, 1.0e6, 0, 0, 0, 0, 0, 1, 0};
    TPlayer& p = ctx.player;
    p.zyje = true;
    p.x = 0;
    p.y = 300;
    p.z = 0;
    p.kier = 0;
    p.sila = 2;
    p.maxsila = 2;
  }
  EnemyWorld(const EnemyWorld&) = delete;
  EnemyWorld& operator=(const EnemyWorld&) = delete;

  // Gives the wreck model (objects entry 6) `groups` groups.
  void SetWreckGroups(int32_t groups) {
    auto model = std::make_shared<TOBJModel>();
    model->Groups.resize(static_cast<size_t>(groups));
    ctx.objects[objWreck].o = model;
  }

  // Replaces the terrain: the height of grid point (i, j) from `height`.
  void SetHeights(const std::function<double(int32_t, int32_t)>& height) {
    test::BuildWorld(ctx, ctx.ground.wx, ctx.ground.wz, ctx.ground.wlk, height);
  }

  // A standing turret at full strength; returns its index (references into the table do not
  // survive the next AddTurret).
  size_t AddTurret(double x, double y, double z, uint8_t kind) {
    TTurretGun t;
    t.jest = true;
    t.x = x;
    t.y = y;
    t.z = z;
    t.sila = 1;
    t.rodzaj = kind;
    t.kat = t.kat_ = 30;
    ctx.turrets.push_back(t);
    return ctx.turrets.size() - 1;
  }

  // A live fighter in slot `slot` (the table grows to hold it), attacking, at speed `speed`.
  TFighter& PlaceFighter(size_t slot, double x, double y, double z, double kier, double speed) {
    if (ctx.fighters.size() <= slot) ctx.fighters.resize(slot + 1);
    TFighter& f = ctx.fighters[slot];
    f = TFighter{};
    f.jest = true;
    f.x = f._x = x;
    f.y = f._y = y;
    f.z = f._z = z;
    f.kier = kier;
    f.szybkosc = speed;
    f.sila = 1;
    f.atakuje = true;
    return f;
  }

  int32_t CountSmokes(uint8_t kind) const {
    int32_t n = 0;
    for (const TSmoke& s : ctx.smokes) n += s.jest && s.rodz == kind ? 1 : 0;
    return n;
  }
  int32_t CountRockets() const {
    int32_t n = 0;
    for (const TRocket& r : ctx.rockets) n += r.jest ? 1 : 0;
    return n;
  }
  const TRocket* FirstRocket() const {
    for (const TRocket& r : ctx.rockets) {
      if (r.jest) return &r;
    }
    return nullptr;
  }
  int32_t CountTrash() const {
    int32_t n = 0;
    for (const TTrash& t : ctx.trash) n += t.jest ? 1 : 0;
    return n;
  }
  int32_t CountFighters() const {
    int32_t n = 0;
    for (const TFighter& f : ctx.fighters) n += f.jest ? 1 : 0;
    return n;
  }
  int32_t CountLights() const {
    int32_t n = 0;
    for (const TLightsource& l : ctx.lights) n += l.jest ? 1 : 0;
    return n;
  }
};

}  // namespace pelicarto::enemy_world
