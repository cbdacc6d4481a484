/*
 * Moves projectiles held in the slot table ctx.rockets, finds what they strike and spreads the
 * damage. AddRocket fills a free slot, and FlaresUpdate launches its flares through it. In each
 * tick RocketsUpdate moves a live projectile, tests scenery and ground, applies fuel and gravity,
 * then tests turrets, fighters and the lander; a hit of any sort ends in one Explode. The flag
 * jest marks a slot in use, while czyja (0 player, 1 enemy) decides which targets set a projectile
 * off and whether rewards are paid. The flight sound comes last because it must see whether the
 * projectile has just died.
 */
#include "game/enemies/rockets.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "game/crowd/smoke.h"
#include "game/crowd/survivor.h"
#include "game/enemies/debris.h"
#include "game/enemies/scenery.h"
#include "game/player/lander.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/gamemath.h"
#include "game/world/ground.h"
#include "game/world/slots.h"
#include "game/world/wrap.h"
#include "shared/math/angles.h"
#include "shared/math/numbers.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {

// Unit vector of (x, y, z) in doubles; a zero vector stays zero.
TPoint3 UnitOf(double x, double y, double z) {
  double l = SafeSqrt(x * x + y * y + z * z);
  if (l == 0) l = 1;
  return {x / l, y / l, z / l};
}


// What each kind of projectile does: how hard it is to hurt anything with it (damage is divided
// by the hardness) and how much of a grid point's colour is left where it hits the ground.
struct TProjectileKind {
  double hardness;
  double groundColour;
};
// Rows are indexed by rodzaj, so their order must match the values of the projectile kinds.
constexpr TProjectileKind kKinds[3] = {
    {1, 0.1},    // rocket
    {40, 0.98},  // bullet
    {40, 0.1},   // flare
};

// A kind above projectileFlare falls back to the rocket row, which keeps the index inside the
// table.
const TProjectileKind& KindOf(const TRocket& r) { return kKinds[r.rodzaj <= projectileFlare ? r.rodzaj : 0]; }

double DistanceTo(const TRocket& r, double x, double y, double z) { return Distance3D(r.x, r.y, r.z, x, y, z); }

// A bullet striking metal throws a few sparks along its path; rockets and flares make none.
void SparkBurst(TGameContext& ctx, const TRocket& r) {
  if (r.rodzaj != projectileBullet) return;
  TRandom& rnd = ctx.random;
  const int32_t count = rnd.RandomInt(4) + 1;
  for (int32_t n = 0; n < count; ++n) {
    // The draws are made before the call because C++ does not fix the order in which arguments are
    // evaluated.
    const double sx = 0.3 * (rnd.RandomReal() - 0.5) + 0.15 * r.dx;
    const double sy = 0.3 * (rnd.RandomReal() - 0.5) + 0.15 * r.dy;
    const double sz = 0.3 * (rnd.RandomReal() - 0.5) + 0.15 * r.dz;
    AddSpark(ctx, r.x, r.y, r.z, sx, sy, sz);
  }
}

// The world runs from px to -px, with px negative. A projectile that crosses an edge is put
// exactly on the opposite one and the overshoot is dropped: with px = -1000, an x of 1004 becomes
// -1000.
void MoveAndWrap(TRocket& r, const TGround& g) {
  // The position before the move is kept for FlightSound, which hands both positions to the sound
  // port.
  r._x = r.x;
  r._y = r.y;
  r._z = r.z;
  r.x += r.dx;
  r.y += r.dy;
  r.z += r.dz;
  if (r.x < g.px) {
    r.x = -g.px;
  } else if (r.x > -g.px) {
    r.x = g.px;
  }
  if (r.z < g.pz) {
    r.z = -g.pz;
  } else if (r.z > -g.pz) {
    r.z = g.pz;
  }
  // Far above the world it is given up; this tick still runs to the end.
  if (r.y > 3000) r.jest = false;
}

// Any kind of projectile is stopped by an object, but only a rocket changes it.
bool HitsScenery(TGameContext& ctx, const TRocket& r) {
  if (r.y > GroundHeightAt(ctx, r.x, r.z, r.y) + 50) return false;
  const TSceneryHit s = SceneryHit(ctx, r.x, r.y, r.z);
  if (!s.hit) return false;
  if (r.rodzaj == projectileRocket) {
    TZiemiaPunkt& pt = ctx.ground.pk[s.ix][s.iz];
    // Larger objects survive better: size 1 is destroyed once in 2 hits on average, size 3 once in
    // 6.
    const int32_t chance = CheckedToInt<int32_t>(Round(2 * static_cast<long double>(pt.scen_rozm)));
    if (ctx.random.RandomInt(chance) == 0) {
      DestroyScenery(ctx, s.ix, s.iz);
    } else {
      // Knocked askew.
      pt.scen_obrx += ctx.random.RandomInt(2) * 2 - 1;
      pt.scen_obrz += ctx.random.RandomInt(2) * 2 - 1;
    }
  }
  return true;
}

// Being at or below the surface counts as a hit. Off the grid and inside the mothership the
// projectile still bursts, but no terrain is marked.
bool HitsGround(TGameContext& ctx, const TRocket& r, bool showGrass) {
  if (r.y > GroundHeightAt(ctx, r.x, r.z, r.y)) return false;
  TGround& g = ctx.ground;
  const TCell c = CellOf(ctx, r.x, r.z);
  const bool onGrid = c.i >= 0 && c.i < g.wx && c.j >= 0 && c.j < g.wz;
  // The deck of the mothership is not terrain.
  if (!onGrid || InsideMothership(ctx, r.x, r.y, r.z)) return true;

  TRandom& rnd = ctx.random;
  TZiemiaPunkt& pt = g.pk[c.i][c.j];
  if (r.rodzaj == projectileBullet) {
    const double vx = 0.3 * (rnd.RandomReal() - 0.5);
    const double vy = 0.2 * rnd.RandomReal() + 0.1;
    const double vz = 0.3 * (rnd.RandomReal() - 0.5);
    const double size = rnd.RandomReal() / 2 + 0.5;
    AddSmoke(ctx, smokeDirt, r.x, r.y + 0.1, r.z, vx, vy, vz, size, 0.03, 1);
  } else if (r.rodzaj == projectileRocket) {
    pt.p -= 1 + rnd.RandomReal();  // a crater
  }
  // The factor applies to the colour that is left, so marks add up: one rocket leaves a tenth,
  // while about 34 bullets are needed to halve it.
  const double f = KindOf(r).groundColour;
  pt.kr *= f;
  pt.kg *= f;
  pt.kb *= f;

  if (showGrass) {
    for (TKrzak& b : pt.krzaki) {
      if (!b.jest) continue;
      // Two bushes in three vanish on average. The others are set on the ground again, which must
      // happen after the crater has lowered pt.p.
      if (rnd.RandomInt(3) <= 1) {
        b.jest = false;
      } else {
        b.y = GroundHeightAt(ctx, b.x, b.z, 0);
      }
    }
  }
  return true;
}

// Rockets and bullets fly straight at constant speed while fuel lasts. A rocket starts with 100,
// so drag and gravity set in on its 100th tick, when paliwo reaches 0. Flares are pulled down from
// their first tick.
void BurnFuelAndFall(TGameContext& ctx, TRocket& r) {
  TRandom& rnd = ctx.random;
  const double g = ctx.ground.grawitacja;
  if (r.paliwo > 0) {
    r.paliwo -= 1;
    if (r.rodzaj == projectileRocket) {
      const double size = rnd.RandomReal() / 2 + 0.5;
      AddSmoke(ctx, smokeFlame, r.x, r.y, r.z, 0, 0, 0, size, 0.05, 1);
    }
  }

  if (r.rodzaj != projectileFlare) {
    if (r.paliwo <= 0) {
      r.dx *= 0.997;
      r.dz *= 0.997;
      r.dy -= g;
      // The rest of the tick still runs, so a bullet can strike something on its last move.
      if (r.rodzaj == projectileBullet) r.jest = false;  // spent
    }
    return;
  }

  r.dy -= 3 * g;
  if (r.paliwo > 0) {
    // The flare burns with a smoke trail that curls with its spin.
    const double a = static_cast<double>(r.obrot) * kRadPerDeg;
    const double vx = 0.05 * std::sin(a) + 0.04 * (rnd.RandomReal() - 0.5);
    const double vy = 0.04 * (rnd.RandomReal() - 0.5);
    const double vz = 0.04 * (rnd.RandomReal() - 0.5) - 0.05 * std::cos(a);
    const double size = 2 * rnd.RandomReal() + 1;
    const double fade = 0.004 * rnd.RandomReal() + 0.002;
    AddSmoke(ctx, smokeFlame, r.x, r.y, r.z, vx, vy, vz, size, fade, 1);
  } else {
    // A burnt-out flare lasts about 50 more ticks on average and falls with 7 times gravity in
    // all.
    if (rnd.RandomInt(50) == 0) r.jest = false;
    r.dy -= 4 * g;
  }
}

void Orient(TRocket& r) {
  r.kier = HeadingOf(r.dx, r.dz);
  // Level flight gives 0 and a dive a positive angle: falling as fast as it moves horizontally
  // gives 45.
  r.kierdol = 90 - HeadingOf(SafeSqrt(r.dx * r.dx + r.dz * r.dz), r.dy);
  // A full turn takes 24 ticks. One subtraction is enough, since obrot starts below 360 and grows
  // by only 15.
  r.obrot += 15;
  if (r.obrot >= 360) r.obrot -= 360;
}

// Turrets are tested only for the player's projectiles, the lander only for the enemy's, fighters
// for both. The loops do not stop at the first match, so a bullet throws sparks for each turret or
// fighter in range; sparks for the lander come from DamageLanderByBlast.
bool TouchesSomething(TGameContext& ctx, const TRocket& r) {
  bool hit = false;
  if (r.czyja == 0) {
    for (const TTurretGun& t : ctx.turrets) {
      if (!t.jest || DistanceTo(r, t.x, t.y, t.z) > 15) continue;
      hit = true;
      SparkBurst(ctx, r);
    }
  }
  for (const TFighter& f : ctx.fighters) {
    if (!f.jest || DistanceTo(r, f.x, f.y, f.z) > 10) continue;
    hit = true;
    SparkBurst(ctx, r);
  }
  const TPlayer& p = ctx.player;
  if (r.czyja == 1 && p.zyje && DistanceTo(r, p.x, p.y, p.z) <= 10) hit = true;
  return hit;
}

void Burst(TGameContext& ctx, const TRocket& r) {
  TRandom& rnd = ctx.random;
  if (r.rodzaj == projectileRocket) {
    ctx.sfx->graj_dzwiek(sndBoom, r.x, r.y, r.z, true);
    AddLight(ctx, r.x, r.y, r.z, 2, 0.02);
    for (int n = 0; n < 10; ++n) {
      const double vx = (rnd.RandomReal() - 0.5) / 3;
      const double vy = rnd.RandomReal() / 5;
      const double vz = (rnd.RandomReal() - 0.5) / 3;
      const double size = 10 * rnd.RandomReal() + 5;
      const double fade = 0.03 - 0.027 * rnd.RandomReal();
      AddSmoke(ctx, smokeFlame, r.x, r.y, r.z, vx, vy, vz, size, fade, 1);
    }
  } else {
    ctx.sfx->graj_dzwiek(sndRicochet, r.x, r.y, r.z, true);
    const double vx = (rnd.RandomReal() - 0.5) / 3;
    const double vy = rnd.RandomReal() / 5;
    const double vz = (rnd.RandomReal() - 0.5) / 3;
    const double size = 2 * rnd.RandomReal() + 1;
    const double fade = 0.05 - 0.03 * rnd.RandomReal();
    AddSmoke(ctx, smokeFlame, r.x, r.y, r.z, vx, vy, vz, size, fade, 1);
  }
}

// What the player earns for hurting a target at distance d of the blast: more for rockets and
// for hits close to it.
void PayProportional(TGameContext& ctx, const TRocket& r, double d) {
  // Both callers skip targets farther than 15, so the pay is never negative. At distance 5 a
  // rocket adds 100 to kasa and 1000 to pkt, a bullet 5 and 50.
  const double f = r.rodzaj == projectileRocket ? 10 : 0.5;
  ctx.game.kasa += Round((15 - d) * f);
  ctx.game.pkt += Round(10 * (15 - d) * f);
}

void DamageTurrets(TGameContext& ctx, const TRocket& r, double h) {
  const bool players = r.czyja == 0;
  for (TTurretGun& t : ctx.turrets) {
    if (!t.jest) continue;  // wrecks count too
    const double d = DistanceTo(r, t.x, t.y, t.z);
    if (d > 15) continue;
    const double old = t.sila;
    // Damage falls evenly to 0 at distance 15: at 9 a rocket takes off 2, a bullet 0.05. The owner
    // does not matter here, only for the rewards.
    t.sila -= (15 - d) / 3 / h;
    if (t.sila <= 0) {
      t.sila = 0;
      // The turret turns into a wreck in its own next update.
      if (old > 0 && players) {
        // Paid once, by the hit that uses up the strength; later hits on the wreck earn only the
        // proportional pay.
        ctx.game.kasa += 10;
        ctx.game.pkt += 100;
      }
    }
    if (players) PayProportional(ctx, r, d);
  }
}

void DamageFighters(TGameContext& ctx, const TRocket& r, double h) {
  const bool players = r.czyja == 0;
  for (TFighter& f : ctx.fighters) {
    if (!f.jest) continue;
    const double d = DistanceTo(r, f.x, f.y, f.z);
    if (d > 15) continue;
    const double old = f.sila;
    f.sila -= (15 - d) / 3 / h;
    if (f.sila <= 0 && players && old > 0) {
      // Exactly 0 is moved just below, so a fighter shot down by the player ends with a strictly
      // negative strength.
      if (f.sila == 0) f.sila = -0.01;
      ctx.game.kasa += 10;
      ctx.game.pkt += 100;
      ctx.game.fightersDestroyed += 1;
    }
    if (players) PayProportional(ctx, r, d);
  }
}

void DamageSurvivors(TGameContext& ctx, const TRocket& r, double h) {
  const bool rocket = r.rodzaj == projectileRocket;
  const double reach = 30 / ((h + 9) / 10);  // 30 for rockets, about 6.1 for bullets and flares
  for (auto& owned : ctx.survivors) {
    TSurvivor& s = *owned;
    if (!s.jest) continue;
    const double d = DistanceTo(r, s.x, s.y, s.z);
    if (d > reach) continue;
    if (rocket) {
      s.sila -= (30 - d) / 3;
      s.dy += (30 - d) / 40;
      s.dx += (s.x - r.x) / 25;
      s.dz += (s.z - r.z) / 25;
    } else {
      // Within their short reach bullets and flares take off between about 1.6 and 2, against 10
      // for a rocket at distance 0.
      s.sila -= (30 - d) / 15;
      s.dy += (30 - d) / 180;
      s.dx += (s.x - r.x) / 60;
      s.dz += (s.z - r.z) / 60;
    }
    const int slot = (s.zly ? sndBadScream : sndScream) + ctx.random.RandomInt(4);
    ctx.sfx->graj_dzwiek(slot, s.x, s.y, s.z, true);
    if (rocket) s.palisie = true;
    if (s.sila < 0) s.sila = 0;
  }
}

// The blast reaches the lander whoever fired.
void DamageLanderByBlast(TGameContext& ctx, const TRocket& r, double h) {
  TPlayer& p = ctx.player;
  if (!p.zyje) return;
  const double d = DistanceTo(r, p.x, p.y, p.z);
  if (d > 10) return;
  SparkBurst(ctx, r);
  // A rocket at distance 2 takes 2 from sila and passes 16 to DamageLander; for a bullet both are
  // divided by 40.
  p.sila -= (10 - d) / 4 / h;
  DamageLander(ctx, 0, 8 * (10 - d) / 4 / h);
  p.oslonablysk = 1.2;
  if (p.sila < 0) p.sila = 0;
  // The lander is knocked along the projectile's flight: a rocket adds a third of its own
  // velocity.
  p.dx += r.dx / 3 / h;
  p.dy += r.dy / 3 / h;
  p.dz += r.dz / 3 / h;
}

void Explode(TGameContext& ctx, TRocket& r) {
  const double h = KindOf(r).hardness;
  Burst(ctx, r);
  DamageTurrets(ctx, r, h);
  DamageFighters(ctx, r, h);
  DamageSurvivors(ctx, r, h);
  DamageLanderByBlast(ctx, r, h);
  r.jest = false;
}

void StopFlightSound(TGameContext& ctx, TRocket& r) {
  if (!r.dzw_slychac) return;
  ctx.sfx->stop_kanal(r.dzw_kanal);
  r.dzw_slychac = false;
}

void FlightSound(TGameContext& ctx, TRocket& r) {
  const auto& eye = ctx.game.jestkamera;
  if (DistanceTo(r, eye[0], eye[1], eye[2]) < 300) {
    // Passes the channel already in use, or -1 when no sound is playing yet, and keeps the
    // returned one for StopFlightSound.
    r.dzw_kanal = ctx.sfx->graj_dzwiek_kanal(sndRocket, r.x, r.y, r.z, r._x, r._y, r._z,
                                             r.dzw_slychac ? r.dzw_kanal : -1);
    r.dzw_slychac = true;
  } else {
    StopFlightSound(ctx, r);
  }
  // A dead slot is skipped from the next tick on, so its channel has to be stopped now. AddRocket
  // relies on this, as it does not reset dzw_slychac.
  if (!r.jest) StopFlightSound(ctx, r);
}

}  // namespace

void RocketsUpdate(TGameContext& ctx, bool showGrass) {
  for (TRocket& r : ctx.rockets) {
    if (!r.jest) continue;
    MoveAndWrap(r, ctx.ground);
    bool hit = HitsScenery(ctx, r);
    // Called even after a scenery hit, because it also marks the ground.
    if (HitsGround(ctx, r, showGrass)) hit = true;
    BurnFuelAndFall(ctx, r);
    Orient(r);
    if (TouchesSomething(ctx, r)) hit = true;
    if (hit) Explode(ctx, r);
    FlightSound(ctx, r);
  }
}

void FlaresUpdate(TGameContext& ctx) {
  const TPlayer& p = ctx.player;
  if (ctx.landfields.empty() || ctx.survivors.Count() == 0) return;
  if (!p.zyje || p.y >= ctx.mothership.y) return;
  const TGround& g = ctx.ground;
  for (size_t i = 0; i < ctx.landfields.size(); ++i) {
    const TLandfield& field = ctx.landfields[i];
    const double lx = static_cast<double>(field.x) * g.wlk + g.px;
    const double lz = static_cast<double>(field.z) * g.wlk + g.pz;
    const double wx = WrappedX(g, lx, p.x);
    const double wz = WrappedZ(g, lz, p.z);
    const double d = Distance2D(wx, wz, lx, lz);
    // Stepping back by one tick's velocity gives the previous distance without storing it. Closing
    // in at 5 per tick, the lander has before = 903 and d = 898 once; in the next tick before is
    // 898 and the field stays quiet.
    const double before = Distance2D(wx - p.dx, wz - p.dz, lx, lz);
    // Only as the lander comes within 900 in this very tick.
    if (!(d < 900 && before >= 900)) continue;

    bool friends = false;
    for (const auto& owned : ctx.survivors) {
      const TSurvivor& s = *owned;
      if (s.jest && !s.zly && s.nalotnisku == static_cast<int32_t>(i)) {
        friends = true;
        break;
      }
    }
    if (!friends) continue;
    // Drawn once per crossing: after a failed draw the lander must leave the circle and return for
    // another chance.
    if (ctx.random.RandomInt(4) != 0) continue;

    const double y = GroundHeightAt(ctx, lx, lz, 0) + 10;
    const double vx = ctx.random.RandomReal() - 0.5;
    const double vy = ctx.random.RandomReal() + 1.3;
    const double vz = ctx.random.RandomReal() - 0.5;
    // Owner 0 means that the lander cannot set the flare off, though turrets and fighters can.
    AddRocket(ctx, 0, projectileFlare, TPoint3{0, 0, 0}, lx, y, lz, vx, vy, vz, 1);
  }
}

void AddRocket(TGameContext& ctx, uint8_t owner, uint8_t kind, const TPoint3& shooterVelocity, double x, double y,
               double z, double dx, double dy, double dz, double puffSize) {
  const int32_t slot = FirstFreeSlot(ctx.rockets);
  if (slot < 0) return;
  TRocket& r = ctx.rockets[static_cast<size_t>(slot)];
  r.jest = true;
  r.x = x;
  r.y = y;
  r.z = z;
  r.dx = dx;
  r.dy = dy;
  r.dz = dz;
  r.rodzaj = kind;
  r.paliwo = kind == projectileRocket ? 100 : kind == projectileBullet ? 150 : 170;
  r.obrot = ctx.random.RandomInt(360);
  r.czyja = owner;
  if (kind == projectileFlare) return;
  // Muzzle smoke drifts with the shooter and a little along the shot.
  const TPoint3 u = UnitOf(dx, dy, dz);
  // Puffs below 1 fade faster: turret guns pass 0.99 and get 0.07, launchers pass 2.3 and get
  // 0.01.
  AddSmoke(ctx, smokeFlame, x, y, z, shooterVelocity.x + u.x / 7, shooterVelocity.y + u.y / 7,
           shooterVelocity.z + u.z / 7, puffSize, puffSize < 1 ? 0.07 : 0.01, 1);
}

}  // namespace pelicarto
