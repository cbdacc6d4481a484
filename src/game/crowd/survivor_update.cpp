// Survivor behaviour, run once per flight tick.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "game/crowd/smoke.h"
#include "game/crowd/survivor.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/gamemath.h"
#include "game/world/ground.h"
#include "shared/math/angles.h"
#include "shared/math/numbers.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {

// Any heading into [0, 360).
long double Wrap360(long double a) {
  return WrapValue(a, 360);
}

// Turns heading k toward d by `step`, stopping on d, and wraps it.
void TurnBy(long double& k, long double step, long double d) {
  // The shared turn moves by twice its step; halving is exact.
  TurnTowards(k, step / 2, d);
}

// Moves the survivor `dist` along its heading.
void Walk(TSurvivor& s, long double dist) {
  // Heading 0 walks toward -z and heading 90 toward +x. Height is left alone, so callers put the
  // survivor on the surface themselves.
  s.x = static_cast<double>(s.x + dist * SinDegL(s.kier));
  s.z = static_cast<double>(s.z - dist * CosDegL(s.kier));
}

double SurfaceAt(const TGameContext& ctx, double x, double z, double y) {
  return GroundHeightAt(ctx, x, z, y);
}
double SurfaceUnder(const TGameContext& ctx, const TSurvivor& s) {
  return SurfaceAt(ctx, s.x, s.z, s.y);
}

// The surface height one third of a unit ahead.
double SurfaceAhead(const TGameContext& ctx, const TSurvivor& s) {
  // The probe keeps the survivor's own y, so comparing the result with SurfaceUnder gives the
  // height of the step in front of it.
  const double ax = static_cast<double>(s.x + SinDegL(s.kier) / 3);
  const double az = static_cast<double>(s.z - CosDegL(s.kier) / 3);
  return SurfaceAt(ctx, ax, az, s.y);
}

// A point at distance r from the survivor's feet along its fallen body (kier, przewroc).
TPoint3 BodyPoint(const TSurvivor& s, double r) {
  // With przewroc 0 the point lies r straight above the feet; at 90 it lies r away along the
  // heading, level with them.
  const long double p = s.przewroc;
  return {static_cast<double>(s.x + r * SinDegL(s.kier) * SinDegL(p)), static_cast<double>(s.y + r * CosDegL(p)),
          static_cast<double>(s.z - r * CosDegL(s.kier) * SinDegL(p))};
}

double Speed(double dx, double dy, double dz) {
  return SafeSqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

bool TSurvivor::Awake(TGameContext& ctx) {
  // A survivor that is awake returns before the draw, so it uses up no random number.
  if (!sleeps) return true;
  // The chance to wake is one in odds per call: 1 in 70 when looking at nothing, 1 in 5 when
  // looking at the lander, 1 in 150 otherwise.
  const int32_t odds = watchingObject == 0 ? 70 : (watchingObject == 1 ? 5 : 150);
  if (ctx.random.RandomInt(odds) == 0) sleeps = false;
  return !sleeps;
}

void TSurvivor::SetWatch(TSurvivor& other, int32_t ticks) {
  // The pointer is borrowed. RemoveSurvivor clears it in everyone who watches the removed
  // survivor, so survivors have to leave the list through that function.
  watchingSurvivor = &other;
  watchingSurvivorTime = ticks;
  watchingObject = 2;
}

void TSurvivor::WatchOtherSurvivor(TGameContext& ctx, TSurvivor& other) {
  // A watch that is still running is not replaced or prolonged.
  if (watchingObject == 2 && watchingSurvivorTime > 0) return;
  if (ctx.random.RandomInt(5) != 0) return;
  // Someone healthy, upright and not burning is nothing to stare at. Otherwise the watch lasts 100
  // to 109 ticks.
  if (other.sila > 0.1 && other.przewroc <= 1 && !other.palisie) return;
  SetWatch(other, ctx.random.RandomInt(10) + 100);
}

bool TSurvivor::IsScared(const TGameContext& ctx, double d) const {
  const TPlayer& pl = ctx.player;
  // Hostile survivors ignore both nacisk and the number of free seats. WantsToBoard uses the same
  // test, so the two must change together.
  const bool welcome = (std::fabs(pl.nacisk) < 0.05 && pl.pilotow < pl.ladownosc) || zly;
  return d < 70 && !(uciekaodgracza <= 0 && pl.stoi && welcome);
}

bool TSurvivor::WantsToBoard(const TGameContext& ctx, double d) const {
  const TPlayer& pl = ctx.player;
  const bool reachable = pl.grlot == nalotnisku || (zly && d <= 400);
  const bool welcome = (std::fabs(pl.nacisk) < 0.05 && pl.pilotow < pl.ladownosc) || zly;
  // These conditions include everything that makes IsScared false, so for the same distance a
  // survivor is not both scared and willing to board, and Awake is rolled at most once per tick.
  return uciekaodgracza <= 0 && pl.stoi && reachable && welcome;
}

void TSurvivor::LandingImpact(TGameContext& ctx) {
  // The fall is measured from the last touchdown, not from the top of a jump. This reads dy as the
  // impact speed, so callers must call it before they overwrite dy or y.
  if (y <= fallingHeightStart - 20) {
    TRandom& rnd = ctx.random;
    // A fall of 50 at dy -1 gives (50 - 20) * 1 / 30 = 1, which costs 1 sila and throws 21 drops.
    // The loss is capped at 2 per landing.
    const double c = std::fmin(2.0, static_cast<double>((fallingHeightStart - y - 20) * std::fabs(dy) / 30));
    const double d = std::fmin(c / 8, 0.13);
    sila -= c;
    const int64_t drops = Round(c * 20) + 1;
    const double h = SurfaceUnder(ctx, *this);
    for (int64_t i = 0; i < drops; ++i) {
      const double px = x + rnd.RandomReal() - 0.5;
      const double pz = z + rnd.RandomReal() - 0.5;
      const double vx = (rnd.RandomReal() - 0.5) * (d + 0.2) + dx;
      const double vy = (rnd.RandomReal() - 0.3) * (d + 0.15);
      const double vz = (rnd.RandomReal() - 0.5) * (d + 0.2) + dz;
      const double size = rnd.RandomReal() * 0.5 + 0.2;
      AddSmoke(ctx, smokeBlood, px, h + 1, pz, vx, vy, vz, size, 0.01, 1);
    }
  }
  // Reset on each touchdown, hurtful or not, so that several small drops do not add up to one long
  // fall.
  fallingHeightStart = y;
}

void TSurvivor::LookForFighters(TGameContext& ctx) {
  if (ctx.random.RandomInt(10) != 0) return;
  // A fighter can draw attention away from the lander, but not from another survivor or from a
  // fighter already being watched.
  if (watchingObject != 0 && watchingObject != 1) return;
  for (size_t i = 0; i < ctx.fighters.size(); ++i) {
    const TFighter& f = ctx.fighters[i];
    // The first fighter in list order within 500 is taken, which need not be the nearest.
    if (f.jest && Distance3D(x, y, z, f.x, f.y, f.z) <= 500) {
      watchingObject = 3;
      watchingFighterId = static_cast<int32_t>(i);
      return;
    }
  }
}

void TSurvivor::UpdateHead(TGameContext& ctx, double d) {
  const TPlayer& pl = ctx.player;
  TRandom& rnd = ctx.random;

  LookForFighters(ctx);

  // Interest in the lander comes and goes at random: 1 in 40 per tick to start within 120, 1 in 60
  // to stop once it is farther off or destroyed.
  if (d <= 120 && pl.zyje) {
    if (rnd.RandomInt(40) == 0 && watchingObject == 0) watchingObject = 1;
  } else if (watchingObject == 1 && rnd.RandomInt(60) == 0) {
    watchingObject = 0;
  }

  if (watchingObject == 2) {
    --watchingSurvivorTime;
    // This check has to come before the target is read below, because that code dereferences
    // watchingSurvivor without testing it.
    if (watchingSurvivor == nullptr || !watchingSurvivor->jest || watchingSurvivorTime <= 0) {
      watchingObject = 0;
      watchingSurvivor = nullptr;
    }
  } else if (watchingObject == 3) {
    // The fighter is remembered by index, so the index and its jest flag are tested again each
    // tick before use.
    const bool valid = watchingFighterId >= 0 &&
                       static_cast<size_t>(watchingFighterId) < ctx.fighters.size() &&
                       ctx.fighters[static_cast<size_t>(watchingFighterId)].jest;
    if (!valid) {
      watchingObject = 0;
      watchingFighterId = -1;
    } else {
      const TFighter& f = ctx.fighters[static_cast<size_t>(watchingFighterId)];
      // Beyond 500 the fighter is lost from sight with a chance of 1 in 30 per tick, not at once.
      if (Distance3D(x, y, z, f.x, f.y, f.z) > 500 && rnd.RandomInt(30) == 0) {
        watchingObject = 0;
        watchingFighterId = -1;
      }
    }
  }

  if (watchingObject == 0) {
    if (rnd.RandomInt(50) == 0) headUpAngleDest = rnd.RandomInt(60) - 50;
    if (rnd.RandomInt(50) == 0) headSideAngleDest = rnd.RandomInt(140) - 70;
  } else {
    TPoint3 t;
    if (watchingObject == 2) {
      t = {watchingSurvivor->x, watchingSurvivor->y + 2, watchingSurvivor->z};
    } else if (watchingObject == 3) {
      const TFighter& f = ctx.fighters[static_cast<size_t>(watchingFighterId)];
      t = {f.x, f.y, f.z};
    } else {
      t = {pl.x, pl.y + 2, pl.z};
    }
    // The heading is taken from the target back to the survivor, and the 180 removed below turns
    // it round. With kier 90 and the target at heading 60 this gives 90 - 240 = -150, then 210,
    // then 30; a target straight ahead gives 0.
    long double side = kier - HeadingOf(x - t.x, z - t.z);
    while (side < 0) side += 360;
    while (side >= 360) side -= 360;
    side -= 180;
    if (watchingObject == 1) {
      // Nobody twists round to look at the lander behind it, least of all on the way to the door.
      if (std::fabs(side) > 165 || (nalotnisku < 0 && std::fabs(side) > 100)) side = 0;
    }
    headSideAngleDest = ClampValue<long double>(side, -120, 120);
    const double across = Distance2D(x, z, t.x, t.z);
    headUpAngleDest = ClampValue<long double>(90 - HeadingOf(t.y - y, across), -80, 30);
  }

  // Each tick closes a sixth of the remaining gap: from 0 toward 60 the head goes to 10, then to
  // about 18.3.
  headSideAngle = (headSideAngleDest + 5 * headSideAngle) / 6;
  headUpAngle = (headUpAngleDest + 5 * headUpAngle) / 6;
}

// Counting: the living friendly survivors and those walking to the door.
void TSurvivor::Count(TGameContext& ctx) const {
  TGame& game = ctx.game;
  // UpdateSurvivors zeroes both counters before the pass. Counting runs first in Update, so a
  // survivor that boards or dies later in this tick is still included.
  if (!zly && sila > 0) ++game.ilepilotow;
  if (nalotnisku == -1) ++game.pilotowbiegniedomatki;
}

// Bleeding while hurt.
void TSurvivor::Bleed(TGameContext& ctx) {
  TRandom& rnd = ctx.random;
  // The weaker the survivor, the more often it bleeds: at sila 0.5 the chance is 1 in 8, at 0 it
  // is 1 in 3.
  if (sila < 0.8 && rnd.RandomInt(CheckedToInt<int32_t>(Round(sila * 10) + 3)) == 0) {
    const double r = rnd.RandomReal() + 1;
    const TPoint3 p = BodyPoint(*this, r);
    const double vx = (rnd.RandomReal() - 0.5) * 0.1;
    const double vy = (rnd.RandomReal() - 0.3) * 0.1;
    const double vz = (rnd.RandomReal() - 0.5) * 0.1;
    const double size = rnd.RandomReal() * 0.5 + 0.2;
    AddSmoke(ctx, smokeBlood, p.x, p.y, p.z, vx, vy, vz, size, 0.01, 1);
  }
}

// Motion and air drag; the distance to the lander after it.
double TSurvivor::Move(TGameContext& ctx) {
  TPlayer& pl = ctx.player;
  x += dx;
  y += dy;
  z += dz;
  // Drag slows just the horizontal speed; dy is left to Gravity and the landing code.
  dx *= ctx.ground.gestoscpowietrza;
  dz *= ctx.ground.gestoscpowietrza;
  if (palisie) sleeps = false;
  if (uciekaodgracza > 0) --uciekaodgracza;
  return Distance3D(x, y, z, pl.x, pl.y, pl.z);
}

// Burning (while on fire): flames and lost strength.
void TSurvivor::Burn(TGameContext& ctx) {
  TRandom& rnd = ctx.random;
  if (palisie) {
    if (rnd.RandomInt(2) == 0) {
      const double r = rnd.RandomReal() * 1.5 + 1;
      const TPoint3 p = BodyPoint(*this, r);
      const double vx = (rnd.RandomReal() - 0.5) / 8;
      const double vy = rnd.RandomReal() / 6 + 0.1;
      const double vz = (rnd.RandomReal() - 0.5) / 8;
      const double size = rnd.RandomReal() / 2 + 0.4;
      AddSmoke(ctx, smokeFlame, p.x, p.y, p.z, vx, vy, vz, size, 0.05, 1);
    }
    // A sila of 1 burns away in about 125 ticks. Reaching 0 here sends the survivor into the dead
    // branch of Update in the same tick.
    sila -= 0.008;
    if (sila < 0) sila = 0;
  }
}

// Standing up and unhurt: idling, dozing and waving at the lander from a distance.
void TSurvivor::Idle(TGameContext& ctx, double dist) {
  TPlayer& pl = ctx.player;
  TRandom& rnd = ctx.random;
  if (sila > 0 && przewroc == 0) {
    // At this point stoi still tells whether the survivor stood still in the previous tick,
    // because Update sets it again after Idle.
    if (stoi) {
      const bool nothingToDo = !pl.stoi || pl.grlot != nalotnisku || (!zly && pl.pilotow >= pl.ladownosc);
      if (nothingToDo && rnd.RandomInt(30) == 0) sleeps = true;
      // Outside 100 to 300 no new wave begins, but one already under way runs on to the end of its
      // cycle instead of freezing halfway.
      if (dist < 100 || dist > 300) {
        if (ani > 0) {
          ani += rnd.RandomInt(3) + 6;
          if (ani > 359) {
            ani = 0;
            rodzani = 0;
          }
        }
      } else if (rodzani == 1) {
        ani += rnd.RandomInt(3) + 6;
        if (rnd.RandomInt(20) == 0) {
          const double h = SurfaceUnder(ctx, *this);
          // A hop can start just from the ground. LandingImpact closes the previous fall before dy
          // is replaced by the upward push.
          if (h >= y) {
            LandingImpact(ctx);
            dy = rnd.RandomReal() * 0.04 + 0.1;
            y = h;
          }
        }
        if (ani > 359) {
          // After a full cycle the waving goes on half of the time; subtracting 360 keeps the
          // surplus degrees so that the motion stays smooth.
          if (rnd.RandomInt(2) == 0) {
            ani -= 360;
          } else {
            ani = 0;
            rodzani = 0;
          }
        }
      } else {
        ani = 0;
        if (rnd.RandomInt(50) == 0) rodzani = 1;
      }
    } else {
      ani += rnd.RandomInt(3) + 6;
      if (ani >= 360) ani -= 360;
      rodzani = 0;
    }
  }
}

// Knocked about by the flying lander.
void TSurvivor::KnockedByLander(TGameContext& ctx, double dist) {
  TPlayer& pl = ctx.player;
  if (!pl.stoi && dist < 8) {
    // Avoids dividing by zero when the survivor is exactly at the lander's position.
    const double dd = dist == 0 ? 0.01 : dist;
    double v = std::fmin(Speed(pl.dx, pl.dy, pl.dz), 2.0);
    // Moves the survivor out along the line from the lander to a distance of 8; one that was 4
    // away has its offset doubled.
    x = pl.x + (x - pl.x) / dd * 8;
    y = pl.y + (y - pl.y) / dd * 8;
    z = pl.z + (z - pl.z) / dd * 8;
    // Uses the position already pushed out, so the added kick is at most 0.1 upward or downward
    // and about 0.27 sideways, on top of the lander's own velocity.
    dy += (y - pl.y) / 80 + pl.dy;
    dx += (x - pl.x) / 30 + pl.dx;
    dz += (z - pl.z) / 30 + pl.dz;
    // Being underneath the lander is ten times worse: at speed 0.2 the loss is 1 sila instead of
    // 0.1. Speeds up to 0.1 hurt only there.
    if (Distance2D(x, z, pl.x, pl.z) <= 5 && y < pl.y - 1) v *= 10;
    if (v > 0.1) sila -= v / 2;
  }
}

// On the deck, walking to its spot by the door; saved when there.
void TSurvivor::WalkToDoor(TGameContext& ctx) {
  TGame& game = ctx.game;
  TRandom& rnd = ctx.random;
  // The value -9999 means that no spot has been drawn yet. The offset, from -20 up to 20, is drawn
  // once and kept, so the survivor does not change its goal on the way.
  if (miejscenamatce == -9999) miejscenamatce = rnd.RandomReal() * 40 - 20;
  const double tx = ctx.mothershipDoor.x;
  const double tz = ctx.mothershipDoor.z + miejscenamatce;
  TurnBy(kier, 2, HeadingOf(tx - x, tz - z));
  stoi = false;
  Walk(*this, 1 / (rnd.RandomReal() * 3 + 2));
  const double h = SurfaceUnder(ctx, *this);
  if (h >= y) {
    LandingImpact(ctx);
    // The hop is tied to the walking phase: it happens when ani is near 0 or 180 degrees. It
    // follows LandingImpact, which needs the old dy.
    if (std::fabs(SinDegL(ani)) < 0.2) dy = 0.2;
    y = h;
  }
  // The lander's knock or a hard landing may have killed the survivor earlier in this tick, so
  // sila is tested again before it counts as saved.
  if (sila > 0 && Distance3D(x, y, z, tx, ctx.mothership.y, tz) < 10) {
    jest = false;
    ++game.zabranych;
    game.kasa += 15;
    game.pkt += 200;
  }
}

// On the ground: fleeing the lander that comes too close, or turning to it from afar.
void TSurvivor::FleeOrWatch(TGameContext& ctx, double dist) {
  TPlayer& pl = ctx.player;
  TRandom& rnd = ctx.random;
  if (!IsScared(ctx, dist)) {
    // Forgetting the flight here makes the next fright choose a new direction.
    runAway = false;
  } else if (Awake(ctx)) {
    const long double toLander = HeadingOf(pl.x - x, pl.z - z);
    long double target;
    // Between 60 and 70 the survivor turns to face the lander and waves; nearer than 60 it runs.
    if (dist >= 60) {
      target = toLander;
      runAway = false;
    } else {
      if (!runAway) {
        runAway = true;
        // The direction is drawn once per flight, 120 to 239 degrees from the lander's, so it
        // leads away within about 60 degrees of straight back and does not jitter from tick to
        // tick.
        runAwayDirection = toLander + 120 + rnd.RandomInt(120);
      }
      target = runAwayDirection;
    }
    target = Wrap360(target);
    TurnBy(kier, 2 * (rnd.RandomReal() * 3 + 1.5), target);
    if (dist >= 60) {
      ani += 1;
      rodzani = 1;
    } else if (std::fabs(SurfaceAhead(ctx, *this) - SurfaceUnder(ctx, *this)) < 0.2) {
      Walk(*this, 1 / (rnd.RandomReal() * 3 + 2));
      stoi = false;
    }
    const double h = SurfaceUnder(ctx, *this);
    if (h >= y) {
      LandingImpact(ctx);
      if (std::fabs(SinDegL(ani)) < 0.2) dy = 0.2;
      y = h;
    }
  }
}

// Boarding the lander when close enough, else running to it.
void TSurvivor::RunToLander(TGameContext& ctx, double dist) {
  TPlayer& pl = ctx.player;
  TGame& game = ctx.game;
  TRandom& rnd = ctx.random;
  if (pl.zyje && dist < 7) {
    // Clearing jest does not end the update: the code below and Gravity still run, and
    // UpdateSurvivors frees the object after Update returns.
    jest = false;
    if (zly) {
      ++pl.zlychpilotow;
      pl.zlywsrodku = true;
    } else {
      ++pl.pilotow;
      // The money, points and fuel are paid once per survivor object, while the head count above
      // goes up each time.
      if (!rescued) {
        rescued = true;
        game.kasa += 10;
        game.pkt += 110;
        pl.paliwo += 8;
        if (pl.paliwo > pl.maxpaliwa) pl.paliwo = pl.maxpaliwa;
      }
    }
    ctx.sfx->graj_dzwiek(sndBoing, x, y, z, true);
  }

  // Run to the lander, turning on the spot first when it is far off to the side.
  const long double target = HeadingOf(pl.x - x, pl.z - z);
  stoi = false;
  double v = rnd.RandomReal() * 0.25 + 0.25;
  if (kier != target) {
    int64_t w = HeadingGap(kier - target);
    // With the target exactly behind, either way round is equally short, so chance picks the side.
    if (w == 180) w = rnd.RandomInt(2) == 0 ? 179 : 181;
    const bool nearlyFacing = std::fabs(kier - target) < 20;
    long double step = 2;
    // A gap above 180 means that turning upward is shorter: from 350 to 10 the gap is 340, so kier
    // grows through 360.
    if (w > 180) {
      if (!nearlyFacing) {
        step = rnd.RandomReal() * 4 + 2;
        // Far from facing the lander, it turns almost on the spot: v drops below 0.01, which also
        // suppresses the hop further down.
        v = rnd.RandomReal() * 0.01;
        ani = 0;
        stoi = true;
      }
      kier += step;
      // The gap falling to the other side of 180 shows that the step passed the target, so kier
      // stops on it. From 358 toward 0, a step of 5 gives a gap of 3 and kier becomes 0.
      if (HeadingGap(kier - target) <= 180) kier = target;
    } else {
      if (!nearlyFacing) {
        step = rnd.RandomReal() * 6 + 1;
        v = rnd.RandomReal() * 0.01;
        ani = 0;
        stoi = true;
      }
      kier -= step;
      if (HeadingGap(kier - target) > 180) kier = target;
    }
    kier = Wrap360(kier);
  }
  // Steps of up to 1 are accepted here, more than the 0.2 that halts a fleeing survivor.
  if (std::fabs(SurfaceAhead(ctx, *this) - SurfaceUnder(ctx, *this)) < 1) {
    Walk(*this, (rnd.RandomReal() - 0.5) * 0.05 + v);
  }
  const double h = SurfaceUnder(ctx, *this);
  if (h >= y) {
    LandingImpact(ctx);
    if (v > 0.1 && std::fabs(SinDegL(ani)) < 0.2) dy = rnd.RandomReal() * 0.03 + 0.18;
    y = h;
  }
}

// Burning or dead: falling over.
void TSurvivor::FallOver(TGameContext& ctx) {
  TRandom& rnd = ctx.random;
  stoi = false;
  sleeps = false;
  // The dead start to fall at once; a burning survivor does so with a chance of 1 in 250 per tick.
  // From there, 1 to 4 degrees per tick lay the body flat.
  if (przewroc == 0 && (rnd.RandomInt(250) == 0 || sila <= 0)) przewroc = 1;
  if (przewroc > 0 && przewroc < 90) {
    przewroc += rnd.RandomReal() * 3 + 1;
    if (przewroc > 90) przewroc = 90;
  }
}

// Running about in flames.
void TSurvivor::RunInFlames(TGameContext& ctx) {
  TRandom& rnd = ctx.random;
  if (przewroc == 0) kier = Wrap360(kier + rnd.RandomReal() * 20 - 10);
  if (przewroc < 90) {
    // The stride shrinks as the body tips over, from about 1/3 upright to about 1/90 when nearly
    // flat.
    Walk(*this, 1 / (rnd.RandomReal() + przewroc + 3));
    stoi = false;
  }
  const double h = SurfaceUnder(ctx, *this);
  if (h >= y) {
    LandingImpact(ctx);
    if (przewroc == 0) dy = 0.13;
    // A body 15 or more below the surface is not lifted onto it.
    if (y > h - 15) y = h;
  }
}

// Dead: tumbling through the air, then sinking into the ground and gone.
void TSurvivor::TumbleAndSink(TGameContext& ctx) {
  TGame& game = ctx.game;
  const double h = SurfaceUnder(ctx, *this);
  if (h < y) {
    // Tumbling through the air.
    rodzani = 0;
    const double speed = Speed(dx, dy, dz);
    // The phase runs backward, faster with speed: at 0.5 it loses 5 degrees per tick, so 3 becomes
    // 358.
    ani = CheckedToInt<int32_t>(Mod<int64_t>(ani - Round((speed + 0.5) * 5), 360));
    if (ani < 0) ani += 360;
    kier = Wrap360(kier + speed * 2);
  } else {
    LandingImpact(ctx);
    // Sinking waits until the body is lying flat and has all but stopped moving.
    if (std::fabs(dy) < 0.005 && std::fabs(dx) < 0.005 && std::fabs(dz) < 0.005 && przewroc >= 90) {
      // With dy at exactly 0, Gravity does not take the sinking body for one that has hit the
      // ground and bounce it.
      dy = 0;
      y -= 0.07;
      // At 0.07 per tick, a depth of 7 takes about 100 ticks.
      if (y < h - 7) {
        jest = false;
        // A dead hostile pays a reward, and a friendly one counts as lost unless zawszewidac marks
        // it as thrown out of a wreck.
        if (zly) {
          game.kasa += 5;
          game.pkt += 25;
        } else if (!zawszewidac) {
          ++game.zginelo;
        }
      }
    }
  }
}

// Gravity and hitting the ground.
void TSurvivor::Gravity(TGameContext& ctx) {
  const double h = SurfaceUnder(ctx, *this);
  // The living are pulled down harder than the dead, by the larger constant and twice grawitacja.
  if (h < y) dy -= sila > 0 ? 0.015 + 2 * ctx.ground.grawitacja : 0.01 + ctx.ground.grawitacja;
  if (h > y && dy < 0) {
    LandingImpact(ctx);
    // A living survivor bounces with half of its falling speed, a dead one with a quarter; the
    // body's thud needs a speed above 0.1.
    if (sila > 0) {
      dy = std::fabs(dy) / 2;
    } else {
      if (std::fabs(dy) > 0.1) ctx.sfx->graj_dzwiek(sndBodyFall, x, y, z, true);
      dy = std::fabs(dy) / 4;
    }
  }
}

void TSurvivor::Update(TGameContext& ctx) {
  if (!jest) return;
  Count(ctx);
  Bleed(ctx);
  // The later phases share this distance, even after a knock or a step has moved the survivor.
  const double dist = Move(ctx);
  Burn(ctx);
  Idle(ctx, dist);

  // Set after Idle has read the old value; the phases below clear it when the survivor moves.
  stoi = true;

  if (!palisie && sila > 0) {
    UpdateHead(ctx, dist);
    KnockedByLander(ctx, dist);
    if (nalotnisku < 0) {
      WalkToDoor(ctx);
    } else {
      FleeOrWatch(ctx, dist);
      // Comes after FleeOrWatch, which does nothing but end a flight when the survivor is willing
      // to board.
      if (WantsToBoard(ctx, dist) && Awake(ctx)) RunToLander(ctx, dist);
    }
  } else {
    FallOver(ctx);
    if (sila > 0) {
      RunInFlames(ctx);
    } else {
      TumbleAndSink(ctx);
    }
  }
  Gravity(ctx);
}

void SeparatePair(TGameContext& ctx, TSurvivor& a, TSurvivor& b, double t) {
  if (t < 4) {
    const double mx = (a.x + b.x) / 2;
    const double mz = (a.z + b.z) / 2;
    // Scaling each offset from the midpoint by 2 / h moves both out equally: at x 0 and 2 with t =
    // 2, they end at -1 and 3. Heights stay as they are.
    double h = t / 2;
    if (h == 0) h = 0.01;
    a.x = mx + (a.x - mx) / h * 2;
    a.z = mz + (a.z - mz) / h * 2;
    b.x = mx + (b.x - mx) / h * 2;
    b.z = mz + (b.z - mz) / h * 2;
    if (ctx.random.RandomInt(10) == 0) a.SetWatch(b, ctx.random.RandomInt(40) + 10);
    if (ctx.random.RandomInt(10) == 0) b.SetWatch(a, ctx.random.RandomInt(40) + 10);
  }
}

void survivorsInteraction(TGameContext& ctx) {
  const TPlayer& pl = ctx.player;
  TSurvivorList& list = ctx.survivors;
  // The count can be fixed because nothing in these loops adds or removes survivors.
  const int32_t n = list.Count();
  for (int32_t i = 0; i < n; ++i) {
    TSurvivor& a = list[i];
    if (!a.jest || Distance3D(a.x, a.y, a.z, pl.x, pl.y, pl.z) > 600) continue;
    // Starting at i + 1 visits each pair once, so both directions of watching are handled in the
    // inner body.
    for (int32_t j = i + 1; j < n; ++j) {
      TSurvivor& b = list[j];
      if (!b.jest) continue;
      // Different home fields keep two survivors apart, unless one of them was thrown out of a
      // wreck.
      if (b.nalotnisku != a.nalotnisku && a.nalotnisku != -2 && b.nalotnisku != -2) continue;
      double t = Distance3D(a.x, a.y, a.z, b.x, b.y, b.z);
      if (t == 0) t = 0.01;
      SeparatePair(ctx, a, b, t);
      // Here t is still the distance from before the pair was pushed apart.
      if (t < 100) {
        b.WatchOtherSurvivor(ctx, a);
        a.WatchOtherSurvivor(ctx, b);
      }
    }
  }
}

void UpdateSurvivors(TGameContext& ctx) {
  ctx.game.ilepilotow = 0;
  ctx.game.pilotowbiegniedomatki = 0;
  int32_t i = 0;
  // The count is read again each round because removal shortens the list. After a removal i stays
  // put, since the next survivor has moved into that index, and s must not be used any more.
  while (i < ctx.survivors.Count()) {
    TSurvivor& s = ctx.survivors[i];
    s.Update(ctx);
    if (s.jest) {
      ++i;
    } else {
      RemoveSurvivor(ctx, &s);
    }
  }
  // Runs after the pass, so those who left this tick are already gone and the others interact at
  // their new positions.
  survivorsInteraction(ctx);
}

}  // namespace pelicarto
