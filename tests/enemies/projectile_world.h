#pragma once
// A small hand-made world for projectile and effect tests: a flat n x n grid centred on the origin,
// grey ground, the mothership parked far above, the camera far away, and a recording sound system.

#include <cstdint>

#include "game/crowd/smoke.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "support/world_builder.h"

namespace pelicarto::projectile_world {

struct World {
  TGameContext ctx;
  TRecordingSound sound;

  explicit World(int32_t n = 20, int32_t spacing = 20, double height = 0, double gravity = 0.01) {
    ctx.CreateTables();
    test::BuildFlatWorld(ctx, n, n, spacing, height, 1.0e6);
    for (TZiemiaPunkt& p : ctx.ground.pk.Points()) p.kr = p.kg = p.kb = 0.5;
    ctx.ground.grawitacja = gravity;
    ctx.ground.gestoscpowietrza = 1;
    ctx.game.jestkamera = {1.0e5, 1.0e5, 1.0e5, 0, 0, 0, 0, 1, 0};
    ctx.game.etap = missionFlight;
    ctx.sfx = &sound;
    ctx.random.SetRandomSeed(12345u);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A projectile put straight into the table, with the fuel its kind starts with.
  TRocket& Fire(uint8_t kind, uint8_t owner, double x, double y, double z, double dx = 0, double dy = 0,
                double dz = 0) {
    for (TRocket& r : ctx.rockets) {
      if (r.jest) continue;
      r = TRocket{};
      r.jest = true;
      r.rodzaj = kind;
      r.czyja = owner;
      r.x = x;
      r.y = y;
      r.z = z;
      r.dx = dx;
      r.dy = dy;
      r.dz = dz;
      r.paliwo = kind == projectileRocket ? 100 : kind == projectileBullet ? 150 : 170;
      return r;
    }
    return ctx.rockets.front();
  }

  TTurretGun& Turret(double x, double y, double z, double sila) {
    TTurretGun t;
    t.jest = true;
    t.x = x;
    t.y = y;
    t.z = z;
    t.sila = sila;
    t.rozwalone = sila <= 0;
    ctx.turrets.push_back(t);
    return ctx.turrets.back();
  }

  TSurvivor& Survivor(double x, double y, double z, bool hostile = false, int32_t field = 0) {
    TSurvivor& s = ctx.survivors.Add();
    s.jest = true;
    s.x = x;
    s.y = y;
    s.z = z;
    s.sila = 1;
    s.zly = hostile;
    s.nalotnisku = field;
    return s;
  }

  void Lander(double x, double y, double z, double sila) {
    ctx.player.zyje = true;
    ctx.player.x = x;
    ctx.player.y = y;
    ctx.player.z = z;
    ctx.player.sila = sila;
    ctx.player.maxsila = sila;
  }

  int CountSmokes(uint8_t kind) const {
    int n = 0;
    for (const TSmoke& s : ctx.smokes) n += s.jest && s.rodz == kind ? 1 : 0;
    return n;
  }
  int LiveSparks() const {
    int n = 0;
    for (const TSpark& s : ctx.sparks) n += s.jest ? 1 : 0;
    return n;
  }
};

}  // namespace pelicarto::projectile_world
