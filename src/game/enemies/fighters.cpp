/*
 * Flies the enemy fighters: it spawns them, steers them at or away from the lander, and turns
 * beaten ones into falling wrecks and then debris. Each live slot of ctx.fighters gets one update
 * per tick, which moves first and then decides, so steering shows in the next move. TFighterTick
 * carries the results of early steps to later ones, and TFighterRules holds the limits worked out
 * once per tick from the difficulty. Two flags steer the flow: atakuje chooses between attacking
 * and flying away, and zniszczony ends both and leaves only the fall. An explosion is noted early
 * but carried out near the end, after the steps that still need the fighter.
 */
#include "game/enemies/fighters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "game/assets/obj_model.h"
#include "game/crowd/smoke.h"
#include "game/enemies/debris.h"
#include "game/player/emitters.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/gamemath.h"
#include "game/world/ground.h"
#include "game/world/slots.h"
#include "game/world/wrap.h"
#include "shared/math/angles.h"
#include "shared/math/matrix.h"
#include "shared/math/numbers.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {

// The n of a "one chance in n" draw.
int32_t Chance(double n) { return CheckedToInt<int32_t>(Round(n)); }

// Zero without a loaded model, in which case an explosion throws no debris.
int32_t WreckGroups(const TGameContext& ctx) {
  const auto& model = ctx.objects[objWreck].o;
  return model ? model->GroupCount() : 0;
}

// Checks the cell against both the ground's stated size and the real size of the array, so the
// result can be used directly as an index.
bool InsideGrid(const TGround& g, int32_t i, int32_t j) {
  return i >= 0 && j >= 0 && i < g.wx && j < g.wz && i < g.pk.SizeX() && j < g.pk.SizeZ();
}

// Per-tick numbers that depend only on the difficulty.
struct TFighterRules {
  double difficulty;
  double attackSpeed;   // speed limit while attacking
  double cruiseSpeed;   // speed limit while flying away
  double attackRange;
  double gunRange;
  // One shot in this many ticks on average while the aim is good.
  int32_t gunChance;
  double bulletSpeed;
};

constexpr double kTargetRange = 600;
constexpr double kLeaveRange = 1500;
constexpr double kEngineRange = 600;
// Attack measures its ramming damage from this distance: none at 10, more the closer the two are.
constexpr double kRamDistance = 10;

// What one fighter's update carries from step to step.
struct TFighterTick {
  // Slot in ctx.fighters; it also names the target for the lander's guns and sets the pace of the
  // weave.
  int32_t index;
  TExtVector velocity;  // this tick's move
  TExtVector centre;    // position after the move
  // Filled in only after the move, damage, crash and exhaust steps, so those must not read these
  // or the distance.
  double wx, wy, wz;    // the lander as seen from the fighter
  double distance;      // to (wx, wy, wz)
  bool explode = false;
  // Set when this tick steered, which keeps the wings from being levelled in the same tick.
  bool turning = false;
};

// Turns the fighter one degree towards `target`, banking into the turn, and stops on the target
// when the turn passes it. Returns the rounded gap before the turn. Leaves the heading unwrapped.
int64_t SteerTowards(TFighter& f, double target) {
  // A gap of up to 180 means the target lies on the side of smaller headings. After the step, a
  // gap on the other side of 180 means the turn went past the target, so the heading snaps to it
  // instead of swinging to and fro. The bank moves by 2 and is tested before the step, so from 0
  // it ends at 46, not 45.
  const int64_t gap = HeadingGap(f.kier, target);
  if (gap <= 180) {
    f.kier -= 1;
    if (f.obrot > -45) f.obrot -= 2;
    if (HeadingGap(f.kier, target) > 180) f.kier = target;
  } else {
    f.kier += 1;
    if (f.obrot < 45) f.obrot += 2;
    if (HeadingGap(f.kier, target) <= 180) f.kier = target;
  }
  return gap;
}

// Pitches by 2 towards `target` (in whole degrees).
void StepPitch(TFighter& f, double target) {
  // Steps of 2 can end one degree off an odd target, and the pitch then holds: going from 0 to 3
  // gives 2, then 4, after which both tests below fire in one call and give 4 again.
  if (Round(f.kierdol) == Round(target)) return;
  const double p = static_cast<double>(Round(target));
  if (f.kierdol > p) f.kierdol -= 2;
  if (f.kierdol < p) f.kierdol += 2;
}

// The weave of fighter `index`: a slow swing of up to 40 degrees either side.
double Weave(const TGameContext& ctx, int32_t index) {
  // The divisor grows with the index, so fighters swing out of step: index 0 takes about 157 ticks
  // for a full swing, index 5 about 220.
  return 40 * std::sin(ctx.tickCount / (2.0 * index + 25));
}

// True when the ground at distance `ahead` along the heading rises above y - margin.
bool GroundAbove(const TGameContext& ctx, const TFighter& f, double ahead, double margin) {
  // Heading 0 points to -z and 90 to +x, as in Move. The height used is the present one, whatever
  // the pitch.
  const double x = f.x + ahead * SinDeg(f.kier);
  const double z = f.z - ahead * CosDeg(f.kier);
  return f.y - margin < GroundHeightAt(ctx, x, z, f.y);
}

void PuffFireball(TGameContext& ctx, const TFighter& f) {
  TRandom& rnd = ctx.random;
  for (int k = 0; k < 10; ++k) {
    const double dx = (rnd.RandomReal() - 0.5) / 3;
    const double dy = rnd.RandomReal() / 5;
    const double dz = (rnd.RandomReal() - 0.5) / 3;
    const double size = 10 * rnd.RandomReal() + 5;
    // The fade varies from 0.003 to 0.03, so the fireball thins out gradually instead of vanishing
    // at once.
    const double fade = 0.03 - 0.027 * rnd.RandomReal();
    AddSmoke(ctx, smokeFlame, f.x, f.y, f.z, dx, dy, dz, size, fade, 1);
  }
}

void Move(const TGameContext& ctx, TFighter& f, TFighterTick& tick) {
  // The position before the move goes to the engine sound together with the new one.
  f._x = f.x;
  f._y = f.y;
  f._z = f.z;
  const double vx = f.szybkosc * SinDeg(f.kier);
  // A positive kierdol points the nose down. Pitch does not shorten the sideways move, so at speed
  // 2 and pitch 30 the fighter covers 2 along the ground and drops 1.
  const double vy = -f.szybkosc * SinDeg(f.kierdol);
  const double vz = -f.szybkosc * CosDeg(f.kier);
  f.x += vx;
  f.y += vy;
  f.z += vz;
  const TGround& g = ctx.ground;
  if (f.x < g.px) {
    f.x = -g.px;
  } else if (f.x > -g.px) {
    f.x = g.px;
  }
  if (f.z < g.pz) {
    f.z = -g.pz;
  } else if (f.z > -g.pz) {
    f.z = g.pz;
  }
  // The velocity of the move itself, not the jump across an edge.
  tick.velocity = {vx, vy, vz};
  tick.centre = {f.x, f.y, f.z};
}

void Damage(TGameContext& ctx, TFighter& f, TFighterTick& tick) {
  TRandom& rnd = ctx.random;
  // This test must come before zniszczony is set below: it gives a fighter shot down one chance in
  // eight of blowing up at once, and otherwise it falls as a wreck. Under -7 it explodes in either
  // case.
  if ((f.sila <= 0 && !f.zniszczony && rnd.RandomInt(8) == 0) || f.sila < -7) tick.explode = true;
  if (f.sila <= 0) f.zniszczony = true;
  // Smoke gets denser and bigger as strength drops: at 0.6 there is a puff in one tick of four, of
  // size 3.2.
  if (f.sila < 1 && rnd.RandomInt(Chance(7 * f.sila)) == 0) {
    AddSmoke(ctx, smokeSmoke, f.x, f.y, f.z, 0, 0.3, 0, 5 - 3 * f.sila, 0.01, 1);
  }
  if (f.sila < 0.5) {
    // Strength can go below zero, so it is held at 0 here to keep the flames from growing past
    // size 4.
    const double s = std::max(f.sila, 0.0);
    if (rnd.RandomInt(Chance(10 * s)) == 0) {
      const double dx = (rnd.RandomReal() - 0.5) / 4;
      const double dy = rnd.RandomReal() / 2 + 0.4;
      const double dz = (rnd.RandomReal() - 0.5) / 4;
      AddSmoke(ctx, smokeFlame, f.x, f.y, f.z, dx, dy, dz, 4 - 3 * s, 0.01, 1);
    }
  }
}

void GroundCrash(TGameContext& ctx, TFighter& f, TFighterTick& tick) {
  // Applies to healthy fighters and wrecks alike; touching the ground is always the end.
  if (f.y > GroundHeightAt(ctx, f.x, f.z, f.y)) return;
  tick.explode = true;
  f.zniszczony = true;
  ctx.sfx->graj_dzwiek(sndCrash, f.x, f.y, f.z, true);
  const TCell c = CellOf(ctx, f.x, f.z);
  if (!InsideGrid(ctx.ground, c.i, c.j)) return;
  TZiemiaPunkt& p = ctx.ground.pk[c.i][c.j];
  // Leaves a scorched dent: the ground point drops by 1 to 2 and keeps a tenth of its colour.
  p.p -= 1 + ctx.random.RandomReal();
  p.kr *= 0.1;
  p.kg *= 0.1;
  p.kb *= 0.1;
}

void Exhaust(TGameContext& ctx, const TFighterTick& tick, const TTransformProc& proc) {
  TRandom& rnd = ctx.random;
  static constexpr double kNozzles[2] = {2.5, -2.5};
  // Offsets are in the fighter's own frame, where +x is the nose, so the nozzles sit at the tail
  // and blow backwards. Wrecks leave exhaust too.
  for (const double side : kNozzles) {
    const double dy = 0.05 * (rnd.RandomReal() - 0.5);
    const double dz = 0.05 * (rnd.RandomReal() - 0.5);
    const double size = 1 + rnd.RandomReal() / 1.9;
    AddExhaust(ctx, {-5.5, 0.5, side}, tick.velocity, tick.centre, 2, {-1, dy, dz}, proc, size, 0.06);
  }
}

void EngineSound(TGameContext& ctx, TFighter& f) {
  const auto& eye = ctx.game.jestkamera;
  const double cx = WrappedX(ctx.ground, f.x, eye[0]);
  const double cz = WrappedZ(ctx.ground, f.z, eye[2]);
  if (Distance3D(f.x, f.y, f.z, cx, eye[1], cz) < kEngineRange) {
    // Passing the channel already held carries the same sound along with the fighter; -1 stands
    // for having none yet.
    f.dzw_kanal = ctx.sfx->graj_dzwiek_kanal(sndFighter, f.x, f.y, f.z, f._x, f._y, f._z,
                                             f.dzw_slychac ? f.dzw_kanal : -1);
    f.dzw_slychac = true;
  } else if (f.dzw_slychac) {
    ctx.sfx->stop_kanal(f.dzw_kanal);
    f.dzw_slychac = false;
  }
}

// The lander's guns take the fighter nearest to straight ahead, over any turret farther away.
void OfferAsTarget(TGameContext& ctx, const TFighter& f, const TFighterTick& tick) {
  TPlayer& pl = ctx.player;
  if (tick.distance > kTargetRange) return;
  // Turns the bearing from fighter to lander around and takes off the lander's heading, so 0 means
  // dead ahead. With a bearing of 350 and a lander heading of 170 the sum is 360, which the next
  // line brings to 0.
  double rel = HeadingOf(tick.wx - f.x, tick.wz - f.z) + 180 - pl.kier;
  if (rel > 180) rel -= 360;
  // The stored distance shrinks with each fighter accepted, so a later one must be nearer to take
  // over.
  if (std::fabs(rel) < 20 && tick.distance < pl.odlegloscnamierzonegodzialka) {
    pl.namierzone = tick.index;
    pl.conamierzone = 1;
    pl.odlegloscnamierzonegodzialka = tick.distance;
  }
}

// Too close: break off now and then; far enough: come back now and then.
void DecideAttack(TGameContext& ctx, TFighter& f, const TFighterTick& tick, const TFighterRules& rules) {
  const double d = tick.distance;
  // The limits grow with speed, and between them the choice stays as it was. At speed 2 it may
  // break off within 110 and come back beyond 200, which prevents constant switching.
  if (d <= 55 * f.szybkosc) {
    if (ctx.random.RandomInt(6) == 0) f.atakuje = false;
  } else if (d > 100 * f.szybkosc && d <= rules.attackRange && ctx.random.RandomInt(50) == 0) {
    f.atakuje = true;
  }
}

// Beyond the attack range it gives up; beyond the leave range it is gone (the rest of the update
// still runs).
void LeaveWhenFar(TFighter& f, const TFighterTick& tick, const TFighterRules& rules) {
  if (tick.distance > rules.attackRange) f.atakuje = false;
  // Only frees the slot; the end of UpdateFighter stops the engine sound.
  if (tick.distance > kLeaveRange) f.jest = false;
}

void Attack(TGameContext& ctx, TFighter& f, TFighterTick& tick, const TFighterRules& rules,
            const TTransformProc& proc) {
  TRandom& rnd = ctx.random;
  TPlayer& pl = ctx.player;
  if (f.szybkosc < rules.attackSpeed) f.szybkosc += 0.1;
  bool aligned = false;

  double target = HeadingOf(tick.wx - f.x, tick.wz - f.z);
  // Weaves on the way in, but flies straight at the lander within 220.
  if (tick.distance > 220) target += Weave(ctx, tick.index);
  if (Round(f.kier) != Round(target)) {
    target += rnd.RandomInt(10) - 5;
    const int64_t gap = SteerTowards(f, target);
    tick.turning = true;
    // Uses the gap from before the turn: within 30 degrees either way is good enough to shoot.
    aligned = gap < 30 || gap > 330;
  }
  if (Round(f.kier) == Round(target)) aligned = true;
  f.kier = WrapHeading(f.kier);

  // Climb away from terrain close below or ahead, else dive or climb at the lander.
  const double n = f.szybkosc;
  // Looks ahead in proportion to speed: at speed 2 the probes lie 30, 60, 100 and 130 away, and
  // the farther ones ask for more clearance.
  const bool terrainNear = GroundAbove(ctx, f, 0, 25) || GroundAbove(ctx, f, 15 * n, 25) ||
                           GroundAbove(ctx, f, 30 * n, 30) || GroundAbove(ctx, f, 50 * n, 40) ||
                           GroundAbove(ctx, f, 65 * n, 45);
  double pitch = -50;
  if (!terrainNear) {
    const double h = Distance2D(f.x, f.z, tick.wx, tick.wz);
    // Uses the heading function on a vertical triangle. A fighter 100 above the lander and 100
    // away gets 135 - 90 = 45, a dive; one below gets a negative pitch, a climb.
    pitch = ClampValue(HeadingOf(h, f.y - pl.y) - 90, -50.0, 50.0);
  }
  StepPitch(f, pitch);
  // Holds fire while the nose is still far from the wanted pitch, such as during a sudden climb
  // over terrain.
  if (aligned && std::fabs(f.kierdol - pitch) > 20) aligned = false;

  if (aligned && tick.distance < rules.gunRange && rnd.RandomInt(rules.gunChance) == 0) {
    // Switches between the left and right gun with each shot.
    f.shootSide = f.shootSide == 1 ? -1 : 1;
    FireFromBody(ctx, {9, -1, 3.6 * f.shootSide}, tick.velocity, tick.centre, rules.bulletSpeed, {1, 0, 0}, proc,
                 1, projectileBullet, 0.6, 0.2);
    ctx.sfx->graj_dzwiek(sndGun, f.x, f.y, f.z, true);
  }

  if (tick.distance <= kRamDistance) {
    // Becoming a wreck keeps the ram from counting again next tick, since wrecks no longer attack.
    // It is not blown up here but falls until it hits the ground.
    f.zniszczony = true;
    AddLight(ctx, f.x, f.y, f.z, 2, 0.02);
    ctx.sfx->graj_dzwiek(sndCrash, f.x, f.y, f.z, true);
    PuffFireball(ctx, f);
    // At a distance of 2 this costs the lander 3 * 8 / 4 = 6, and its strength stops at 0.
    pl.sila = std::max(pl.sila - 3 * (kRamDistance - tick.distance) / 4, 0.0);
    pl.oslonablysk = 1.2;
  }
}

void FlyAway(TGameContext& ctx, TFighter& f, TFighterTick& tick, const TFighterRules& rules) {
  if (f.szybkosc < rules.cruiseSpeed) f.szybkosc += 0.1;
  // The opposite of the bearing to the lander, so it flies straight away, weaving only between 100
  // and 350.
  double target = HeadingOf(tick.wx - f.x, tick.wz - f.z) + 180;
  if (tick.distance >= 100 && tick.distance <= 350) target += Weave(ctx, tick.index);
  if (target >= 360) target -= 360;
  if (Round(f.kier) != Round(target)) {
    SteerTowards(f, target);
    tick.turning = true;
  }
  f.kier = WrapHeading(f.kier);

  const double n = f.szybkosc;
  double pitch = 0;
  // Low ground clearance right below asks for a climb of 50; only if that is fine do the probes
  // ahead ask for the steeper 85.
  if (GroundAbove(ctx, f, 0, 50)) {
    pitch = -50;
  } else if (GroundAbove(ctx, f, 15 * n, 50) || GroundAbove(ctx, f, 30 * n, 50) || GroundAbove(ctx, f, 50 * n, 50) ||
             GroundAbove(ctx, f, 65 * n, 50)) {
    pitch = -85;
  }
  StepPitch(f, pitch);
}

void Fall(TFighter& f) {
  // Picks up speed quickly to 1, then slowly to about 2.2. The nose drops a degree per tick to 60,
  // and the roll follows the speed, nearly 9 degrees a tick at the end.
  if (f.szybkosc < 1) {
    f.szybkosc += 0.1;
  } else if (f.szybkosc < 2.2) {
    f.szybkosc += 0.01;
  }
  if (f.kierdol < 60) f.kierdol += 1;
  if (f.kierdol > 60) f.kierdol = 60;
  f.obrot += 4 * f.szybkosc;
}

void Explode(TGameContext& ctx, TFighter& f) {
  TRandom& rnd = ctx.random;
  ctx.sfx->graj_dzwiek(sndBoom, f.x, f.y, f.z, true);
  AddLight(ctx, f.x, f.y, f.z, 2, 0.003);
  PuffFireball(ctx, f);
  const int32_t groups = WreckGroups(ctx);
  // One burning metal piece for each group of the wreck model, thrown up to 0.7 either way on each
  // axis. Pieces that find no free slot are dropped.
  for (int32_t g = 0; g < groups; ++g) {
    const double dx = 1.4 * (rnd.RandomReal() - 0.5);
    const double dy = 1.4 * (rnd.RandomReal() - 0.5);
    const double dz = 1.4 * (rnd.RandomReal() - 0.5);
    const int32_t damage = rnd.RandomInt(99999);
    const double bend = rnd.RandomReal();
    AddTrash(ctx, static_cast<uint8_t>(g), objWreck, 0, f.x, f.y, f.z, dx, dy, dz, damage, bend);
  }
  f.jest = false;
}

void UpdateFighter(TGameContext& ctx, TFighter& f, int32_t index, const TFighterRules& rules) {
  TFighterTick tick;
  tick.index = index;
  Move(ctx, f, tick);
  Damage(ctx, f, tick);
  GroundCrash(ctx, f, tick);

  // Holds a reference only: small enough to be stored without an allocation.
  const TTransformProc proc = [&f](TMatrix4f& m) { FighterTransform(f, m); };
  Exhaust(ctx, tick, proc);
  EngineSound(ctx, f);

  const TPlayer& pl = ctx.player;
  // The lander's position is taken across the world's edge where that applies, so distance and
  // bearing from here on use wx and wz, not the raw position.
  tick.wx = WrappedX(ctx.ground, f.x, pl.x);
  tick.wy = pl.y;
  tick.wz = WrappedZ(ctx.ground, f.z, pl.z);
  tick.distance = Distance3D(f.x, f.y, f.z, tick.wx, tick.wy, tick.wz);

  if (pl.zyje && !f.zniszczony) {
    OfferAsTarget(ctx, f, tick);
    DecideAttack(ctx, f, tick, rules);
    LeaveWhenFar(f, tick, rules);
    if (f.atakuje) Attack(ctx, f, tick, rules, proc);
  } else {
    f.atakuje = false;
    // With the lander gone, fighters still leave when far away.
    if (!f.zniszczony) LeaveWhenFar(f, tick, rules);
  }

  // Tested after the attack step, so a fighter that has just broken off turns away in this same
  // tick, while one that has just rammed does not.
  if (!f.atakuje && !f.zniszczony) FlyAway(ctx, f, tick, rules);
  // Levels the wings by 2 a tick, stopping exactly at 0 so they don't rock from side to side.
  if (!f.zniszczony && !tick.turning) {
    if (f.obrot > 0) {
      f.obrot = std::max(f.obrot - 2, 0.0);
    } else if (f.obrot < 0) {
      f.obrot = std::min(f.obrot + 2, 0.0);
    }
  }
  if (f.zniszczony) Fall(f);
  // Comes after the flight steps because it frees the slot.
  if (tick.explode) Explode(ctx, f);
  // Covers both ways out, exploding and flying off. A reused slot starts with dzw_slychac cleared,
  // so a channel left playing here would have nothing to stop it.
  if (!f.jest && f.dzw_slychac) {
    ctx.sfx->stop_kanal(f.dzw_kanal);
    f.dzw_slychac = false;
  }
}

}  // namespace

bool FighterSpawnCheck(TGameContext& ctx) {
  const TGame& game = ctx.game;
  const int32_t d = game.difficultyLevel;
  // At difficulty 50 this is one chance in 600 per call, against one in 850 for the ordinary
  // missions below.
  if (game.sandboxMode || game.rodzajmisji == fighterMission) return ctx.random.RandomInt(1100 - 10 * d) == 0;
  // Ordinary missions send no fighters while the lander is less than 150 below the mothership or
  // higher.
  if (ctx.player.y > ctx.mothership.y - 150 || game.iledzialek < 1) return false;
  return ctx.random.RandomInt(1100 - 5 * d) == 0;
}

void SpawnFighterWave(TGameContext& ctx) {
  TRandom& rnd = ctx.random;
  const double a = 360 * rnd.RandomReal();
  // Starts 900 away, or half the shorter side of a small world. Each member adds 3 degrees and 30
  // of distance, so with 900 they stand at 930, 960 and so on, in a slanted line.
  const double radius = std::min({900.0, ctx.ground.Width() / 2, ctx.ground.Depth() / 2});
  // The division drops the fraction: difficulty 63 gives 1 to 3 fighters, 100 gives 1 to 4.
  const int32_t count = ctx.fighters.size() >= 2 ? rnd.RandomInt(ctx.game.difficultyLevel / 21) + 1 : 1;
  for (int32_t k = 1; k <= count; ++k) {
    const double angle = a + 3 * k;
    const double r = radius + 30 * k;
    const double x = ctx.player.x + SinDeg(angle) * r;
    const double z = ctx.player.z - CosDeg(angle) * r;
    const double y = GroundHeightAt(ctx, x, z, 0) + 50 + rnd.RandomInt(150);
    AddFighter(ctx, x, y, z);
  }
}

void FightersUpdate(TGameContext& ctx) {
  TFighterRules rules;
  rules.difficulty = ctx.game.difficultyLevel;
  const double d = rules.difficulty;
  // At difficulty 60 the speed limits are 1.7 attacking and 1.6 leaving, the ranges 1300 and 560,
  // the gun fires one tick in 13 and bullets fly at 19.
  rules.attackSpeed = d / 75 + 0.9;
  rules.cruiseSpeed = d / 100 + 1;
  rules.attackRange = 5 * d + 1000;
  rules.gunRange = d + 500;
  rules.gunChance = Chance(22 - d / 7);
  rules.bulletSpeed = d / 15 + 15;
  for (size_t n = 0; n < ctx.fighters.size(); ++n) {
    TFighter& f = ctx.fighters[n];
    if (f.jest) UpdateFighter(ctx, f, static_cast<int32_t>(n), rules);
  }
}

void FighterTransform(const TFighter& fighter, TMatrix4f& m) {
  // The model's nose points along +x, which is heading 90, hence the offset. Turn, pitch and roll
  // must stay in this order so that the roll is about the fighter's own long axis.
  m.Rotate(static_cast<float>(fighter.kier - 90), 0, -1, 0);
  m.Rotate(static_cast<float>(fighter.kierdol), 0, 0, -1);
  m.Rotate(static_cast<float>(fighter.obrot), 1, 0, 0);
}

void AddFighter(TGameContext& ctx, double x, double y, double z) {
  // With the table full the fighter is dropped, so a wave can turn out smaller than drawn.
  const int32_t slot = FirstFreeSlot(ctx.fighters);
  if (slot < 0) return;
  TFighter& f = ctx.fighters[static_cast<size_t>(slot)];
  f.jest = true;
  f.x = f._x = x;
  f.y = f._y = y;
  f.z = f._z = z;
  f.szybkosc = 0.5;
  f.kier = HeadingOf(ctx.player.x - x, ctx.player.z - z);
  f.kierdol = 0;
  f.obrot = 0;
  // Full strength; Damage starts the smoke as soon as it falls below 1.
  f.sila = 1;
  f.zniszczony = false;
  f.atakuje = true;
  // Makes EngineSound ask for a new channel instead of using the number left by the slot's last
  // fighter.
  f.dzw_slychac = false;
}

}  // namespace pelicarto
