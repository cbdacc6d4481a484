#include "game/enemies/turrets.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "game/assets/obj_model.h"
#include "game/crowd/smoke.h"
#include "game/enemies/debris.h"
#include "game/enemies/rockets.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/gamemath.h"
#include "game/world/ground.h"
#include "game/world/wrap.h"
#include "shared/math/angles.h"
#include "shared/math/numbers.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {

// Turns `heading` by `step` towards `target` the shorter way (a target exactly behind counts as
// lying towards lower headings) and stops on the target when the turn passes it. Leaves the
// result unwrapped.
void TurnHeading(double& heading, double step, double target) {
  if (heading == target) return;
  if (HeadingGap(heading, target) <= 180) {
    heading -= step;
    if (HeadingGap(heading, target) > 180) heading = target;
  } else {
    heading += step;
    if (HeadingGap(heading, target) <= 180) heading = target;
  }
}

// Moves `value` by `step` towards `target`, not past it.
double Approach(double value, double step, double target) {
  if (value > target) return value - step < target ? target : value - step;
  if (value < target) return value + step > target ? target : value + step;
  return value;
}

int32_t WreckGroups(const TGameContext& ctx) {
  const auto& model = ctx.objects[objWreck].o;
  return model ? model->GroupCount() : 0;
}

bool InsideGrid(const TGround& g, int32_t i, int32_t j) {
  return i >= 0 && j >= 0 && i < g.wx && j < g.wz && i < g.pk.SizeX() && j < g.pk.SizeZ();
}

// The n of a "one chance in n" draw.
int32_t Chance(double n) { return CheckedToInt<int32_t>(Round(n)); }

// Per-tick numbers that depend only on the difficulty.
struct TTurretRules {
  double difficulty;
  double turnRate;
  double range;
  int32_t lockChance;
};

// A wreck smokes and, now and then, is gone.
void WreckTick(TGameContext& ctx, TTurretGun& t) {
  TRandom& rnd = ctx.random;
  if (rnd.RandomInt(700) == 0) t.jest = false;
  if (rnd.RandomInt(6) == 0) {
    const double dx = 0.06 * (rnd.RandomReal() - 0.5);
    const double dz = 0.06 * (rnd.RandomReal() - 0.5);
    const double size = 3 * rnd.RandomReal() + 3;
    AddSmoke(ctx, smokeSmoke, t.x, t.y, t.z, dx, 0.3, dz, size, 0.003, 1);
  }
}

// The turret blows up: a flash, a fireball, pieces of the wreck model and a scorched patch.
void DestroyTurret(TGameContext& ctx, TTurretGun& t) {
  TRandom& rnd = ctx.random;
  AddLight(ctx, t.x, t.y, t.z, 2, 0.004);
  for (int k = 0; k < 40; ++k) {
    const double dx = (rnd.RandomReal() - 0.5) / 3;
    const double dy = rnd.RandomReal() / 5;
    const double dz = (rnd.RandomReal() - 0.5) / 3;
    const double size = 30 * rnd.RandomReal() + 12;
    const double fade = 0.02 - 0.018 * rnd.RandomReal();
    AddSmoke(ctx, smokeFlame, t.x, t.y, t.z, dx, dy, dz, size, fade, 1);
  }
  const int32_t groups = WreckGroups(ctx);
  for (int32_t g = 0; g < groups; ++g) {
    const double dx = 1.4 * (rnd.RandomReal() - 0.5);
    const double dy = 0.8 * (rnd.RandomReal() - 0.2);
    const double dz = 1.4 * (rnd.RandomReal() - 0.5);
    const int32_t damage = rnd.RandomInt(99999);
    const double bend = rnd.RandomReal();
    AddTrash(ctx, static_cast<uint8_t>(g), objWreck, 0, t.x, t.y, t.z, dx, dy, dz, damage, bend);
  }
  TGround& ground = ctx.ground;
  const TCell c = CellOf(ctx, t.x, t.z);
  static constexpr int32_t kScorch[5][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (const auto& o : kScorch) {
    const int32_t i = c.i + o[0], j = c.j + o[1];
    if (!InsideGrid(ground, i, j)) continue;
    TZiemiaPunkt& p = ground.pk[i][j];
    p.p -= 2 + 2 * rnd.RandomReal();
    p.kr *= 0.05;
    p.kg *= 0.05;
    p.kb *= 0.05;
  }
  t.rozwalone = true;
  ctx.game.dzialekzniszczonych += 1;
}

// Aims a locked turret ahead of the lander at (ax, ay, az), `distance` away, and fires when the
// barrel is on target and the chance comes up.
void AimAndFire(TGameContext& ctx, TTurretGun& t, const TTurretRules& rules, double ax, double ay, double az,
                double distance) {
  const TPlayer& pl = ctx.player;
  const bool gun = t.rodzaj == 1;
  const double d = rules.difficulty;
  const double speed = gun ? d / 30 + 15 : d / 30 + 3;
  const double lead = gun ? 0.1 : distance / (1.15 * speed);
  bool onTarget = true;

  const double tx = ax + pl.dx * lead;
  const double ty = ay + pl.dy * lead;
  const double tz = az + pl.dz * lead;

  const double heading = HeadingOf(tx - t.x, tz - t.z);
  t.kier_ = heading;
  TurnHeading(t.kier, 2 * rules.turnRate, heading);
  if (std::fabs(heading - t.kier) > 6) onTarget = false;
  t.kier = WrapHeading(t.kier);

  const double h = Distance2D(t.x, t.z, tx, tz);
  const double elevation = ClampValue(90 - HeadingOf(h, t.y - ty), 10.0, 89.0);
  t.kat_ = elevation;
  t.kat = Approach(t.kat, rules.turnRate, elevation);
  if (std::fabs(elevation - t.kat) > 6) onTarget = false;

  if (!onTarget) return;
  const int32_t chance = gun ? Chance(70 - 0.6 * d) : Chance(300 - 2.5 * d);
  TRandom& rnd = ctx.random;
  if (rnd.RandomInt(chance) != 0) return;

  const double sk = SinDeg(t.kier), ck = CosDeg(t.kier);
  const double sa = SinDeg(t.kat), ca = CosDeg(t.kat);
  double mx = t.x + 13 * sk * ca;
  const double my = t.y + 13 * sa;
  double mz = t.z - 13 * ck * ca;
  if (gun) {
    // The two barrels fire in turn.
    t.shootSide = t.shootSide == 1 ? -1 : 1;
    mx += 1.9 * t.shootSide * SinDeg(t.kier + 90);
    mz -= 1.9 * t.shootSide * CosDeg(t.kier + 90);
  }
  const double vx = speed * sk * ca + (rnd.RandomReal() - 0.5) / 3;
  const double vy = speed * sa + (rnd.RandomReal() - 0.5) / 3;
  const double vz = -speed * ck * ca + (rnd.RandomReal() - 0.5) / 3;
  AddRocket(ctx, 1, gun ? projectileBullet : projectileRocket, TPoint3{}, mx, my, mz, vx, vy, vz, gun ? 0.99 : 2.3);
  ctx.sfx->graj_dzwiek(gun ? sndGun : sndLauncher, t.x, t.y, t.z, true);
}

// Without a target the barrel swings slowly to random directions.
void Idle(TGameContext& ctx, TTurretGun& t) {
  TurnHeading(t.kier, 1, t.kier_);
  t.kier = WrapHeading(t.kier);
  t.kat = Approach(t.kat, 0.4, t.kat_);
  if (Round(t.kat) == Round(t.kat_) && Round(t.kier) == Round(t.kier_) && ctx.random.RandomInt(100) == 0) {
    t.kat_ = ctx.random.RandomInt(40) + 10;
    t.kier_ = ctx.random.RandomInt(360);
  }
}

// Returns true when the turret is locked on and has aimed this tick (it then skips idling).
bool TrackLander(TGameContext& ctx, TTurretGun& t, int32_t index, const TTurretRules& rules) {
  TPlayer& pl = ctx.player;
  if (!pl.zyje) {
    t.namierza = false;
    return false;
  }
  const double ax = WrappedX(ctx.ground, t.x, pl.x);
  const double ay = pl.y;
  const double az = WrappedZ(ctx.ground, t.z, pl.z);
  const double distance = Distance3D(t.x, t.y, t.z, ax, ay, az);
  if (distance > rules.range) {
    t.namierza = false;
    return false;
  }

  // The lander's guns take the turret nearest to straight ahead.
  double rel = HeadingOf(ax - t.x, az - t.z) + 180 - pl.kier;
  if (rel > 180) rel -= 360;
  if (std::fabs(rel) < 20 && distance < pl.odlegloscnamierzonegodzialka) {
    pl.conamierzone = 0;
    pl.namierzone = index;
    pl.odlegloscnamierzonegodzialka = distance;
  }

  if (!t.namierza && ctx.random.RandomInt(rules.lockChance) == 0) t.namierza = true;
  if (!t.namierza) return false;
  AimAndFire(ctx, t, rules, ax, ay, az, distance);
  return true;
}

}  // namespace

void TurretsUpdate(TGameContext& ctx) {
  TGame& game = ctx.game;
  TPlayer& pl = ctx.player;
  game.iledzialek = 0;
  pl.namierzone = -1;
  pl.odlegloscnamierzonegodzialka = 999999;

  TTurretRules rules;
  rules.difficulty = game.difficultyLevel;
  rules.turnRate = rules.difficulty / 100 + 0.8;
  rules.range = 2 * rules.difficulty + 500;
  rules.lockChance = CheckedToInt<int32_t>(80 - Round(0.7 * rules.difficulty));

  for (size_t n = 0; n < ctx.turrets.size(); ++n) {
    TTurretGun& t = ctx.turrets[n];
    if (!t.jest) continue;
    if (t.rozwalone) {
      WreckTick(ctx, t);
      continue;
    }

    game.iledzialek += 1;
    t.swiatlo += 1;
    if ((t.namierza && t.swiatlo > 30) || (!t.namierza && t.swiatlo > 70)) t.swiatlo = 0;

    if (t.sila <= 0) {
      DestroyTurret(ctx, t);
      continue;
    }
    if (t.sila < 1 && ctx.random.RandomInt(Chance(7 * t.sila)) == 0) {
      AddSmoke(ctx, smokeSmoke, t.x, t.y, t.z, 0, 0.3, 0, 5 - 3 * t.sila, 0.01, 1);
    }

    if (TrackLander(ctx, t, static_cast<int32_t>(n), rules)) continue;
    Idle(ctx, t);
  }
}

}  // namespace pelicarto
