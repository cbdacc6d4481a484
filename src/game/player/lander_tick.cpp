/*
 * Advances the player's lander by one tick and provides the services it gets on the mothership's
 * deck. LanderTick samples the controls once, moves the lander by the velocity left from the tick
 * before, then applies wind and gravity, nozzles, air drag, ground contact, scenery hits, weapons
 * and a possible explosion. The steps communicate through the TPlayer record in the context, so
 * their order matters: each one works on the position, velocity and shield that the previous ones
 * left. Random draws come from the context's shared generator, so adding, removing or reordering a
 * draw changes the later ones too.
 */
#include "game/player/lander_tick.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "game/assets/obj_model.h"
#include "game/crowd/smoke.h"
#include "game/crowd/survivor.h"
#include "game/enemies/debris.h"
#include "game/enemies/scenery.h"
#include "game/player/emitters.h"
#include "game/player/lander.h"
#include "game/player/weapons.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/ground.h"
#include "shared/config/config.h"
#include "shared/math/angles.h"
#include "shared/math/matrix.h"
#include "shared/math/numbers.h"

namespace pelicarto {

namespace {

// The lander stands on the ground when its centre is this far above it.
constexpr double kStandHeight = 5;
// Above this height the air gets thin: the shield burns and no cheat protects it.
constexpr double kCeiling = 3000;
// Engine temperature above which the shield burns.
constexpr double kOverheat = 330;
// Landing limits: horizontal and sinking speed, turn rate, distance from the deck's centre.
constexpr double kMaxLandingDrift = 0.1;
constexpr double kMaxLandingTurn = 0.4;
constexpr double kDeckLandingRadius = 35;

double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// v - step, not below 0.
double Drain(double v, double step) {
  v -= step;
  return v < 0 ? 0 : v;
}

// A nozzle glow brightens by 0.1 a tick while it fires, up to 1.
double Brighten(double v) {
  v += 0.1;
  return v > 1 ? 1 : v;
}

// The flight controls as held at the start of this tick. Without a configuration nothing is held.
struct TFlightControls {
  bool turnLeft = false;
  bool turnRight = false;
  bool up = false;
  bool boost = false;
  bool down = false;
  bool forward = false;
  bool drop = false;  // pressed in this tick
};

TFlightControls ReadControls(const TGameContext& ctx) {
  TFlightControls c;
  const TGameController& pad = ctx.config->GameController;
  c.turnLeft = pad.Control(kCtlTurnLeft).Active(aatBoth);
  c.turnRight = pad.Control(kCtlTurnRight).Active(aatBoth);
  c.up = pad.Control(kCtlGoUp).Active(aatBoth);
  c.boost = pad.Control(kCtlGoUpBoosted).Active(aatBoth);
  c.down = pad.Control(kCtlGoDown).Active(aatBoth);
  c.forward = pad.Control(kCtlGoForward).Active(aatBoth);
  // Uses Pressed instead of Active because one accepted request puts out one survivor; the other
  // controls act for as long as they are held.
  c.drop = pad.Control(kCtlDropSurvivor).Pressed();
  return c;
}

bool InsideGrid(const TGround& g, const TCell& c) {
  // CellOf may return a cell outside the grid, so this test must pass before pk is indexed. It
  // checks the ground's stated size as well as the real size of the array.
  return c.i >= 0 && c.j >= 0 && c.i < g.wx && c.j < g.wz && c.i < g.pk.SizeX() && c.j < g.pk.SizeZ();
}

// The cell lies on the grid and is not part of a landing field.
bool OpenGround(const TGround& g, const TCell& c) { return InsideGrid(g, c) && g.pk[c.i][c.j].rodzaj != 1; }

// The lander's own height is passed because inside the mothership the answer is the deck, not the
// terrain. Callers ask again after moving the lander, since an earlier result may belong to
// another surface.
double GroundUnder(const TGameContext& ctx) {
  const TPlayer& p = ctx.player;
  return GroundHeightAt(ctx, p.x, p.z, p.y);
}

// What the nozzles did this tick.
struct TEngines {
  int units = 0;       // nozzle units firing; they share the cooling
  bool fired = false;  // any nozzle fired
};

// Applies one tick of thrust, fuel use, glow and exhaust for all nozzles. It keeps references to
// the context and player, so it must not outlive them; LanderTick uses it as a temporary. The
// nozzles run in a fixed order and each checks the fuel for itself, so an early one can burn the
// last drop and leave the later ones dead.
class TNozzles {
 public:
  explicit TNozzles(TGameContext& ctx)
      : ctx_(ctx), p_(ctx.player), proc_([&player = ctx.player](TMatrix4f& m) { LanderTransform(player, m); }) {}

  TEngines Run(const TFlightControls& c) {
    MainEngine(c);
    TopNozzle(c);
    ForwardThrust(c);
    // The thrust speed is kept between ticks, so it still pushes while it fades after the nozzle
    // stops. Heading 0 points to -z and heading 90 to +x.
    if (p_.szyb > 0) {
      p_.dx += SinDeg(p_.kier) * p_.szyb;
      p_.dz -= CosDeg(p_.kier) * p_.szyb;
    }
    TurnLeft(c);
    TurnRight(c);
    return engines_;
  }

 private:
  // The main engine counts 3 units, the top nozzle 2, and the rear and side nozzles 1 each. With
  // everything firing the sum is 8, which slows the cooling in LanderTick to a ninth.
  void Fire(int units) {
    ctx_.sfx->graj_dzwiek(sndEngine, p_.x, p_.y, p_.z, true);
    engines_.units += units;
    engines_.fired = true;
  }

  void Burn(double amount) { p_.paliwo = Drain(p_.paliwo, amount); }

  // One exhaust puff from a nozzle at `offset` blowing along `direction`, both in model space.
  void Puff(const TExtVector& offset, const TExtVector& direction, double speed, double size, double fade) {
    AddExhaust(ctx_, offset, TExtVector{p_.dx, p_.dy, p_.dz}, TExtVector{p_.x, p_.y, p_.z}, speed, direction, proc_,
               size, fade);
  }

  // The three bottom nozzles; each draws its direction's z, then x, then its size.
  void BottomPuffs(double power) {
    TRandom& rnd = ctx_.random;
    const double n = p_.nacisk;
    // Boosted puffs fade more slowly and are twice as large: power 2 gives a fade of 0.007 instead
    // of 0.01, and sizes of 1.4 to 2.4 instead of 0.7 to 1.2.
    const double fade = 0.01 - (power - 1) * 0.003;
    struct TBottom {
      double x, z, dirX, dirZ;
    };
    constexpr TBottom nozzles[3] = {{1.1, -1, 0.1, -0.05}, {-1.1, -1, -0.1, -0.05}, {0, 1.1, 0, 0.15}};
    for (const TBottom& b : nozzles) {
      // The draws go into named variables first because C++ does not fix the order in which
      // function arguments are evaluated.
      const double rz = rnd.RandomReal();
      const double rx = rnd.RandomReal();
      const double rs = rnd.RandomReal();
      Puff({b.x, 5 * n - 3, b.z}, {(rx - 0.5) * 0.05 + b.dirX, -1, (rz - 0.5) * 0.05 + b.dirZ}, 0.9,
           (rs / 2 + 0.7) * power, fade);
    }
  }

  void MainEngine(const TFlightControls& c) {
    // With a hostile survivor on board the engine also fires by itself whenever the lander is less
    // than 350 above the ground.
    const bool wanted = c.up || c.boost || (p_.zlywsrodku && p_.y < GroundUnder(ctx_) + 350);
    if (p_.paliwo > 0 && wanted) {
      double power = 1;
      if (c.boost) {
        power = 2;
        // At the lowest cooling level, 0.3, with just the main engine firing, 0.3 / 4 = 0.075 is
        // cooled away per tick. Boosting then heats by a net 0.925 and passes kOverheat after
        // about 357 ticks.
        p_.temp += 1;
      }
      Fire(3);
      // Limits what the engine adds, not the speed itself: a lander already rising faster than 1,
      // or 2 when boosted, is not slowed.
      if (p_.dy < power) p_.dy += 0.01 * power;
      BottomPuffs(power);
      p_.swiatlodol = Brighten(p_.swiatlodol);
      // Boost gives twice the lift for more than twice the fuel. A full 150 tank lasts about 5000
      // ticks of plain lift.
      Burn(power > 1 ? 0.07 : 0.03);
    } else {
      p_.swiatlodol = Drain(p_.swiatlodol, 0.05);
    }
  }

  void TopNozzle(const TFlightControls& c) {
    if (p_.paliwo > 0 && c.down) {
      Fire(2);
      if (p_.dy > -1) p_.dy -= 0.01;
      TRandom& rnd = ctx_.random;
      const double rx = rnd.RandomReal();
      const double rz = rnd.RandomReal();
      const double rs = rnd.RandomReal();
      Puff({0, 5 * p_.nacisk + 0.9, -3}, {(rx - 0.5) * 0.05, 1, (rz - 0.5) * 0.05}, 0.7, rs / 2 + 0.4, 0.015);
      p_.swiatlogora = Brighten(p_.swiatlogora);
      Burn(0.01);
    } else {
      p_.swiatlogora = Drain(p_.swiatlogora, 0.05);
    }
  }

  // Rear nozzle, and the two side nozzles together (or the left one pushed by a hostile survivor)
  // give forward thrust too.
  void ForwardThrust(const TFlightControls& c) {
    const bool wanted =
        c.forward || (c.turnLeft && (c.turnRight || (p_.zlywsrodku && p_.alienSteerForward)));
    if (p_.paliwo > 0 && wanted) {
      Fire(1);
      // Forward alone gives f = 1 and a top speed of 0.05; both turn controls alone give 0.6 and
      // 0.03; all three give 1.6 and 0.08. The limit applies at once, so letting go of forward
      // while both turns are held cuts a speed of 0.08 to 0.03 in the same tick.
      const double f = (c.forward ? 1.0 : 0.0) + (c.turnLeft ? 0.3 : 0.0) + (c.turnRight ? 0.3 : 0.0);
      p_.szyb += 0.001 * f;
      if (p_.szyb > 0.05 * f) p_.szyb = 0.05 * f;
      // The rear puff belongs to the forward control alone. When the turn controls cause the
      // thrust, TurnLeft and TurnRight draw their own puffs.
      if (c.forward) {
        TRandom& rnd = ctx_.random;
        const double rx = rnd.RandomReal();
        const double ry = rnd.RandomReal();
        const double rs = rnd.RandomReal();
        Puff({0, 5 * p_.nacisk + 0.05, -3.2}, {(rx - 0.5) * 0.05, (ry - 0.5) * 0.05, -1}, 0.9, rs / 2 + 0.7, 0.01);
      }
      p_.swiatlotyl = Brighten(p_.swiatlotyl);
      Burn(0.01);
    } else {
      p_.swiatlotyl = Drain(p_.swiatlotyl, 0.05);
      if (p_.szyb > 0) p_.szyb = Drain(p_.szyb, ctx_.ground.gestoscpowietrza);
    }
  }

  // A side nozzle at x = `nozzleX` in model space.
  void SidePuff(double nozzleX) {
    TRandom& rnd = ctx_.random;
    const double rx = rnd.RandomReal();
    const double ry = rnd.RandomReal();
    const double rs = rnd.RandomReal();
    Puff({nozzleX, 5 * p_.nacisk, -0.5}, {(rx - 0.5) * 0.03, (ry - 0.5) * 0.03, -1}, 0.5, rs / 2 + 0.7, 0.01);
  }

  void TurnLeft(const TFlightControls& c) {
    if (p_.paliwo > 0 && (c.turnLeft || (p_.zlywsrodku && p_.alienSteerDirection == -1))) {
      Fire(1);
      // At the limit the nozzle still burns fuel and glows but adds no more turn rate. TurnRight
      // mirrors this with the opposite sign.
      if (p_.szybkier > -6) p_.szybkier -= 0.04;
      SidePuff(-3.6);
      p_.swiatlolewo = Brighten(p_.swiatlolewo);
      Burn(0.01);
    } else {
      p_.swiatlolewo = Drain(p_.swiatlolewo, 0.05);
    }
  }

  void TurnRight(const TFlightControls& c) {
    if (p_.paliwo > 0 && (c.turnRight || (p_.zlywsrodku && p_.alienSteerDirection == 1))) {
      Fire(1);
      if (p_.szybkier < 6) p_.szybkier += 0.04;
      SidePuff(3.6);
      p_.swiatloprawo = Brighten(p_.swiatloprawo);
      Burn(0.01);
    } else {
      p_.swiatloprawo = Drain(p_.swiatloprawo, 0.05);
    }
  }

  TGameContext& ctx_;
  TPlayer& p_;
  // The lambda holds a reference to the player, so each puff is turned by the lander's orientation
  // at the moment it is emitted.
  const TTransformProc proc_;
  TEngines engines_;
};

// Now and then the hostile survivor on board wrecks something; it also keeps changing its mind
// about where to steer.
void HostileSurvivorPranks(TGameContext& ctx) {
  TPlayer& p = ctx.player;
  TRandom& rnd = ctx.random;
  // Strikes on average once in 40 ticks. The factor k lies between 0.5 and 1 and scales the whole
  // prank, so the shield loses 0.1 to 0.2. That loss is taken here because DamageLander bends
  // parts but leaves the shield alone.
  if (rnd.RandomInt(40) == 0) {
    const double k = rnd.RandomReal() * 0.5 + 0.5;
    DamageLander(ctx, 0, 5 * k);
    p.sila -= 0.2 * k;
    p.dx += (rnd.RandomReal() - 0.5) * 2 * k;
    p.dz += (rnd.RandomReal() - 0.5) * 2 * k;
    p.dy += (rnd.RandomReal() - 0.5) * 0.8 * k;
  }
  if (p.alienSteerTime > 0) {
    --p.alienSteerTime;
  } else {
    // Direction -1 steers left, 1 right and 0 not at all. A choice is kept while a counter of 3 to
    // 82 ticks runs down.
    p.alienSteerDirection = rnd.RandomInt(3) - 1;
    p.alienSteerTime = rnd.RandomInt(80) + 3;
    p.alienSteerForward = rnd.RandomInt(2) == 1;
  }
}

// Both cameras follow the lander across the seam so that the view does not jump.
void ShiftCameras(TGameContext& ctx, size_t axis, double by) {
  // Each camera array holds two points of three coordinates, so index axis + 3 is the same axis of
  // the second point. Both points must move together or the view would turn.
  ctx.game.jestkamera[axis] += by;
  ctx.game.jestkamera[axis + 3] += by;
  ctx.game.kamera[axis] += by;
  ctx.game.kamera[axis + 3] += by;
}

// The world is centred on 0 and px and pz are its negative edges, so the valid range is px to -px.
// A lander past one edge is placed exactly on the other; the strict comparisons keep the second
// test from sending it straight back.
void WrapAtEdges(TGameContext& ctx) {
  TPlayer& p = ctx.player;
  const TGround& g = ctx.ground;
  if (p.x < g.px) {
    p.x = std::fabs(g.px);
    ShiftCameras(ctx, 0, g.Width());
  }
  if (p.x > -g.px) {
    p.x = -std::fabs(g.px);
    ShiftCameras(ctx, 0, -g.Width());
  }
  if (p.z < g.pz) {
    p.z = std::fabs(g.pz);
    ShiftCameras(ctx, 2, g.Depth());
  }
  if (p.z > -g.pz) {
    p.z = -std::fabs(g.pz);
    ShiftCameras(ctx, 2, -g.Depth());
  }
}

void WindAndGravity(TGameContext& ctx) {
  TPlayer& p = ctx.player;
  const double ground = GroundUnder(ctx);
  // Wind acts only in free flight well below the mothership, so it does not push a lander that is
  // close to the deck or touching the ground.
  if (p.y < ctx.mothership.y - 120 && p.y > ground + kStandHeight) {
    p.dx += SinDeg(ctx.windDirection) * ctx.wind;
    p.dz -= CosDeg(ctx.windDirection) * ctx.wind;
  }
  // Survivors on board weigh the lander down.
  const double load = p.pilotow < kMaxWeighedPassengers ? p.pilotow : kMaxWeighedPassengers;
  if (p.y >= ground + kStandHeight) {
    p.dy += -ctx.ground.grawitacja - kPassengerWeight * load;
  } else {
    // Below standing height the ground carries part of the weight, so gravity is halved and a
    // passenger adds 0.0001.
    p.dy += -ctx.ground.grawitacja / 2 - 0.0001 * load;
  }
}

// Dust kicked up under the three feet while the lander moves or turns on the ground.
void KickUpDust(TGameContext& ctx) {
  TPlayer& p = ctx.player;
  if (!(std::fabs(p.dx) > 0.01 || std::fabs(p.dz) > 0.01 || std::fabs(p.dy) > 0.05 || std::fabs(p.szybkier) > 0.1))
    return;
  TRandom& rnd = ctx.random;
  for (int i = 0; i < 3; ++i) {
    // The feet are 120 degrees apart at 60, 180 and 300 degrees from the heading, 2.5 away from
    // the centre. All three sparks start at the ground height under the centre.
    const double a = p.kier + 60 + 120 * i;
    const double vx = (rnd.RandomReal() - 0.5) * (std::fabs(2 * p.dx) + 0.2);
    const double vy = rnd.RandomReal() * (std::fabs(2 * p.dy) + 0.2);
    const double vz = (rnd.RandomReal() - 0.5) * (std::fabs(2 * p.dz) + 0.2);
    AddSpark(ctx, p.x + 2.5 * SinDeg(a), GroundUnder(ctx) + 0.002, p.z - 2.5 * CosDeg(a), vx, vy, vz);
  }
}

// Takes the touch-down velocity as v because the player's own velocity has already been bounced
// and damped. Sinking at 1 while turning at 2 gives d = 0.5 + 0.2 = 0.7. On open ground that
// doubles to 1.4, more than the 0.8 shield of the lowest upgrade level.
void Crash(TGameContext& ctx, const TPoint3& v, const TCell& cell) {
  TPlayer& p = ctx.player;
  const TPoint3& m = ctx.mothership;
  p.oslonablysk = 1.2;
  double d = Length(v.x, v.y, v.z) / 2 + std::fabs(p.szybkier) / 10;
  if (p.namatce && p.y < m.y - 20) {
    // Flown into the mothership from below: thrown down clear of its hull.
    p.dy = -std::fabs(p.dy) - 0.1;
    // Half a unit below the m.y - 60 limit that LanderTick uses for namatce.
    p.y = m.y - 60.5;
    d = 2 * d + 0.2;
  }
  if (OpenGround(ctx.ground, cell)) d *= 2;
  p.sila -= d;
  DamageLander(ctx, 1, 4 * d);
}

// Handles a tick in which the lander touches ground or deck: it compresses the gear, bounces,
// decides between landing and crash, then damps the motion. The crash test must use the velocity
// saved before the bounce, or hard impacts would pass as soft ones.
void GroundContact(TGameContext& ctx, const TEngines& engines) {
  TPlayer& p = ctx.player;
  const TPoint3& m = ctx.mothership;

  if (std::fabs(p.dy) > 0.01) {
    // Compression grows with the depth below standing height and half the vertical speed, then
    // shrinks in steps of a tenth until it is at most 0.2. For example 0.25 becomes 0.225, 0.2025
    // and finally 0.18225.
    p.nacisk = (p.y - (GroundUnder(ctx) + kStandHeight)) + p.nacisk + 0.5 * p.dy;
    while (std::fabs(p.nacisk) > 0.2) p.nacisk *= 0.9;
  }

  const TPoint3 v{p.dx, p.dy, p.dz};  // the touch-down velocity
  // The 0.01 of slack below kStandHeight lets a lander resting at 4.99 count as touching without
  // being bounced again.
  if (p.y < GroundUnder(ctx) + 4.99) {
    const TPoint3 b = BounceOffTerrain(ctx, TPoint3{p.x, p.y, p.z}, v);
    p.dx = 0.6 * b.x;
    p.dy = 0.6 * b.y;
    p.dz = 0.6 * b.z;
    // Steps back by the current velocity, which roughly undoes the move that led into the ground.
    p.x -= v.x;
    p.y -= v.y;
    p.z -= v.z;
  }

  KickUpDust(ctx);

  const TCell cell = CellOf(ctx, p.x, p.z);
  const double deckDistance = std::sqrt((p.x - m.x) * (p.x - m.x) + (p.z - m.z) * (p.z - m.z));
  // Any one condition makes a crash: open ground away from the deck, a deck contact too low or too
  // far from the centre, or too much drift, sinking or turning. A cell outside the grid does not
  // count as open ground, so it causes no crash by itself.
  const bool crash = (OpenGround(ctx.ground, cell) && !p.namatce) ||
                     (p.namatce && (p.y < m.y - 10 || deckDistance > kDeckLandingRadius)) ||
                     std::sqrt(v.x * v.x + v.z * v.z) > kMaxLandingDrift || v.y < kMaxLandingSink ||
                     std::fabs(p.szybkier) > kMaxLandingTurn;

  if (!crash) {
    // While this is set, LanderTick skips wind and gravity, so a parked lander builds up no
    // sinking speed.
    p.stoi = true;
    if (p.namatce) {
      // Services pause as soon as any nozzle fires.
      if (engines.units == 0) DeckServices(ctx);
    } else if (p.paliwo <= 0) {
      // Stranded without fuel: the systems slowly die.
      p.sila -= 0.02;
    }
  } else {
    Crash(ctx, v, cell);
  }

  // Tests the speed after the bounce, so on flat ground an impact must be faster than about 0.17
  // to be heard.
  if (std::fabs(p.dy) > 0.1) ctx.sfx->graj_dzwiek(sndCrash, p.x, p.y, p.z, true);
  p.dx *= 0.7;
  p.dz *= 0.7;
  p.szybkier *= 0.8;
  // What is left of the vertical speed always points up: sinking at 0.5 on flat ground bounces to
  // 0.3 and leaves about 0.09.
  p.dy = std::fabs(p.dy / 3.4);
}

void HitScenery(TGameContext& ctx) {
  TPlayer& p = ctx.player;
  if (p.y > GroundUnder(ctx) + 50) return;
  const TSceneryHit hit = SceneryHit(ctx, p.x, p.y, p.z);
  if (!hit.hit) return;
  DestroyScenery(ctx, hit.ix, hit.iz);
  p.oslonablysk = 1.2;
  const double d = Length(p.dx, p.dy, p.dz) / 2;
  p.sila -= d;
  if (d > 0.5) ctx.sfx->graj_dzwiek(sndCrash, p.x, p.y, p.z, true);
  DamageLander(ctx, 0, 4 * d);
  // Horizontally the lander is thrown back at half speed; vertically it keeps its direction.
  p.dx *= -0.5;
  p.dy *= 0.5;
  p.dz *= -0.5;
}

// A one-in-n draw with n = Round(scale * shield).
bool ShieldChance(TGameContext& ctx, double scale) {
  // The weaker the shield, the more often this succeeds: scale 7 with a shield of 0.7 rounds 4.9
  // to 5, a chance of one in five.
  return ctx.random.RandomInt(CheckedToInt<int32_t>(Round(scale * ctx.player.sila))) == 0;
}

// A weak shield smokes, and a failing one burns.
void ShieldSmoke(TGameContext& ctx, double speed) {
  TPlayer& p = ctx.player;
  if (p.sila >= 0.8) return;
  const double h = ctx.cameraMode == 7 ? 4 : 0;  // seen from the cockpit, the smoke rises in front
  // The draw comes before the speed test, so it is used up even when the lander is too fast to
  // smoke.
  if (ShieldChance(ctx, 7) && speed < 1) {
    AddSmoke(ctx, smokeSmoke, p.x, p.y + h, p.z, 0, 0.3, 0, 6 - 3 * p.sila, (2 * speed + 1) * 0.02, 1);
  }
  if (p.sila < 0.5 && ShieldChance(ctx, 10)) {
    TRandom& rnd = ctx.random;
    const double vx = (rnd.RandomReal() - 0.5) / 4;
    const double vy = rnd.RandomReal() / 2 + 0.4;
    const double vz = (rnd.RandomReal() - 0.5) / 4;
    AddSmoke(ctx, smokeFlame, p.x, p.y + h, p.z, vx, vy, vz, 4 - 3 * p.sila, (0.05 * p.sila + 0.03) * (1 + speed), 1);
  }
}

int32_t LanderGroups(const TGameContext& ctx) {
  const auto& model = ctx.objects[objLander].o;
  // Without a loaded model there are no groups, and an explosion throws out no debris.
  return model ? model->GroupCount() : 0;
}

void Explode(TGameContext& ctx, double speed) {
  TPlayer& p = ctx.player;
  TRandom& rnd = ctx.random;
  ctx.sfx->graj_dzwiek(sndBigBoom, p.x, p.y, p.z, true);
  if (p.sila < 0) p.sila = 0;
  AddLight(ctx, p.x, p.y, p.z, 2.0, 0.02);

  for (int i = 0; i < 40; ++i) {
    // The spread grows with the speed, so the flames of a motionless wreck stay in place.
    const double vx = (rnd.RandomReal() - 0.5) * 0.15 * speed;
    const double vy = rnd.RandomReal() * 0.15 * speed;
    const double vz = (rnd.RandomReal() - 0.5) * 0.15 * speed;
    const double size = 20 * rnd.RandomReal() + 3;
    // The fade stays between about 0.0009 and 0.01; the divisor 110 keeps it above 0.
    const double fade = 0.01 - rnd.RandomReal() / 110;
    AddSmoke(ctx, smokeFlame, p.x, p.y, p.z, vx, vy, vz, size, fade, 1);
  }

  const int32_t groups = LanderGroups(ctx);
  for (int32_t g = 0; g < groups; ++g) {
    const double vx = p.dx + (rnd.RandomReal() - 0.5);
    const double vy = p.dy + (rnd.RandomReal() - 0.5);
    const double vz = p.dz + (rnd.RandomReal() - 0.5);
    AddTrash(ctx, static_cast<uint8_t>(g), objLander, 0, p.x, p.y, p.z, vx, vy, vz, p.randuszkodzenia,
             p.silaskrzywien);
  }

  // Everybody on board is thrown out burning.
  for (int32_t i = 0; i < p.pilotow; ++i) AddSurvivor(ctx, false, -2, 0, p.x, p.y, p.z, 0);
  for (int32_t i = 0; i < p.zlychpilotow; ++i) AddSurvivor(ctx, true, -2, 0, p.x, p.y, p.z, 0);

  p.zyje = false;
  ctx.game.zycia -= 1;
  // Only friendly survivors count as lost. This has to precede the reset of pilotow, just as the
  // loops above need both counts intact.
  ctx.game.zginelo += p.pilotow;
  p.pilotow = 0;
  p.zlychpilotow = 0;
  p.zlywsrodku = false;  // they were thrown out: no alarm for an empty wreck
}

// The last landing field whose extent holds the lander's cell.
int32_t LandfieldUnder(const TGameContext& ctx) {
  const TCell c = CellOf(ctx, ctx.player.x, ctx.player.z);
  int32_t found = -1;
  for (size_t k = 0; k < ctx.landfields.size(); ++k) {
    const TLandfield& f = ctx.landfields[k];
    // The extent is in cells and includes both ends: x = 10 with rx = 2 covers cells 8 to 12. The
    // loop does not stop at a match, so where fields overlap the highest index wins.
    if (f.x - f.rx <= c.i && c.i <= f.x + f.rx && f.z - f.rz <= c.j && c.j <= f.z + f.rz) {
      found = static_cast<int32_t>(k);
    }
  }
  return found;
}

// One survivor leaves: by the player's wish, or pushed out by a hostile one.
void DropOff(TGameContext& ctx, const TFlightControls& c) {
  TPlayer& p = ctx.player;
  TRandom& rnd = ctx.random;
  // On the deck the player's request is ignored, since DeckServices unloads there. The random draw
  // happens only if a hostile and a friendly survivor are on board and the player has not already
  // asked.
  const bool wanted = (!p.namatce && c.drop) || (p.zlywsrodku && p.pilotow > 0 && rnd.RandomInt(50) == 0);
  if (!wanted || (p.pilotow <= 0 && p.zlychpilotow <= 0)) return;

  bool hostile = false;
  // Friendly survivors leave first. A hostile one goes only when none are left, and the last of
  // them ends the pranks by clearing zlywsrodku.
  if (p.pilotow > 0) {
    --p.pilotow;
  } else {
    hostile = true;
    if (--p.zlychpilotow == 0) p.zlywsrodku = false;
  }

  const double sx = p.x - 1 + 2 * rnd.RandomReal();
  const double sz = p.z - 1 + 2 * rnd.RandomReal();
  // A valid grlot means the lander stands on a landing field, so the survivor counts as rescued.
  // Anywhere else they are thrown out falling at 0.3 to 0.8, and a friendly one is added to the
  // losses.
  if (p.grlot >= 0) {
    TSurvivor& s = AddSurvivor(ctx, hostile, p.grlot, 250, sx, p.y, sz, 1);
    s.rescued = true;
  } else {
    TSurvivor& s = AddSurvivor(ctx, hostile, -2, 0, sx, p.y, sz, 0);
    s.dy = -0.3 - rnd.RandomReal() / 2;
    s.palisie = false;
    const int scream = (hostile ? sndBadScream : sndScream) + rnd.RandomInt(4);
    ctx.sfx->graj_dzwiek(scream, s.x, s.y, s.z, true);
    if (!hostile) ctx.game.zginelo += 1;
  }
  ctx.sfx->graj_dzwiek(sndBoing, p.x, p.y, p.z, true);
}

// Straightening moves a bend angle this far towards 0 per tick.
void Straighten(double& angle) {
  // Snapping to 0 inside one step keeps the angle from swinging around 0: 0.25 goes to 0.15, 0.05
  // and then 0.
  if (std::fabs(angle) <= 0.1) {
    angle = 0;
  } else {
    angle += angle > 0 ? -0.1 : 0.1;
  }
}

double Refill(double value, double step, double limit) {
  value += step;
  return value > limit ? limit : value;
}

int32_t Refill(int32_t value, int32_t step, int32_t limit) {
  value += step;
  return value > limit ? limit : value;
}

}  // namespace

// Called by GroundContact in each tick the lander stands on the deck with its nozzles off. Bent
// parts straighten on every call, while the jobs below run on every fifth tick and strictly in
// order: shield, passengers, fuel, rockets, gun. A later job waits until the earlier ones are
// complete, so taking shield damage again interrupts refuelling.
void DeckServices(TGameContext& ctx) {
  TPlayer& p = ctx.player;
  for (TGraczElement& e : p.elementy) {
    Straighten(e.obrx);
    Straighten(e.obry);
    Straighten(e.obrz);
  }
  if (p.uszkodzenia && ctx.tickCount % 10 == 0 && ctx.random.RandomInt(3) == 0) p.uszkodzenia = false;
  if (p.silaskrzywien > 0 && ctx.tickCount % 5 == 0) p.silaskrzywien = Drain(p.silaskrzywien, 0.005);
  if (ctx.tickCount % 5 != 0) return;

  // One job per visit.
  if (p.sila < p.maxsila) {
    // An empty 0.8 shield takes about 16 visits, or 80 ticks.
    p.sila = Refill(p.sila, 0.05, p.maxsila);
    ctx.sfx->graj_dzwiek(sndService, p.x, p.y, p.z, false);
  } else if (p.pilotow > 0) {
    // Half of the visits let someone out, so a passenger takes about 10 ticks on average.
    if (ctx.random.RandomInt(2) == 0) {
      --p.pilotow;
      AddSurvivor(ctx, false, -2, 0, p.x, p.y, p.z, 1);
      ctx.sfx->graj_dzwiek(sndBoing, p.x, p.y, p.z, true);
    }
  } else if (p.paliwo < p.maxpaliwa) {
    p.paliwo = Refill(p.paliwo, 8.0, p.maxpaliwa);
    ctx.sfx->graj_dzwiek(sndService, p.x, p.y, p.z, false);
  } else if (p.ilerakiet < p.maxrakiet) {
    p.ilerakiet = Refill(p.ilerakiet, 2, p.maxrakiet);
    ctx.sfx->graj_dzwiek(sndService, p.x, p.y, p.z, false);
  } else if (p.iledzialko < p.maxdzialko) {
    p.iledzialko = Refill(p.iledzialko, 10, p.maxdzialko);
    ctx.sfx->graj_dzwiek(sndService, p.x, p.y, p.z, false);
  }
}

void LanderTick(TGameContext& ctx) {
  TPlayer& p = ctx.player;
  const TPoint3& m = ctx.mothership;
  // Cleared here and set again near the end, so the steps in between see no landing field.
  p.grlot = -1;
  bool fired = false;

  if (p.zyje) {
    const TFlightControls controls = ReadControls(ctx);

    // A new lock beeps.
    if (p.namierzone >= 0 && (p.namierzone != p._namierzone || p.conamierzone != p._conamierzone)) {
      // The kind is compared as well as the index, because a turret and a fighter can have the
      // same index.
      ctx.sfx->graj_dzwiek(sndLockOn, p.x, p.y, p.z, false);
    }
    p._namierzone = p.namierzone;
    p._conamierzone = p.conamierzone;

    if (p.sila <= 0) p.oslonablysk = 0;
    if (p.oslonablysk > 0) p.oslonablysk = Drain(p.oslonablysk, 0.05);

    if (p.zlywsrodku) HostileSurvivorPranks(ctx);

    // Below the ground at the start of the tick (but not in the mothership's shadow): put back
    // on it at the end.
    const bool snap = p.y < GroundUnder(ctx) + 4.99 && !(m.y - 70 <= p.y && p.y <= m.y - 10);

    // Uses the velocity from the end of the last tick; this tick's thrust and gravity move the
    // lander in the next one.
    p.x += p.dx;
    p.y += p.dy;
    p.z += p.dz;
    if (p.nacisk != 0) p.nacisk *= 0.96;
    WrapAtEdges(ctx);
    if (!p.stoi) WindAndGravity(ctx);

    const TEngines engines = TNozzles(ctx).Run(controls);
    fired = engines.fired;

    if (p.temp > 0) {
      // Firing nozzles share the cooling: a rate of 0.3 cools by 0.3 per tick with the engines
      // off, but by 0.075 with the main engine's 3 units.
      p.temp = Drain(p.temp, p.chlodz / (engines.units + 1));
      if (p.temp > kOverheat) p.sila = Drain(p.sila, 0.07);
    }
    if (p.y > kCeiling) {
      // Ending the cheat here lets the drained shield lead to an explosion further down.
      ctx.cheatCodes.god = false;
      p.sila = Drain(p.sila, 0.07);
    }

    p.kier += p.szybkier;
    // One correction is enough to keep the heading in [0, 360), since the turn nozzles stop adding
    // at a rate of about 6 degrees per tick.
    if (p.kier >= 360) p.kier -= 360;
    if (p.kier < 0) p.kier += 360;
    const double air = ctx.ground.gestoscpowietrza;
    p.szybkier *= air;
    p.dx *= air;
    p.dz *= air;
    const double drift = std::sqrt(p.dx * p.dx + p.dz * p.dz);
    // LanderTransform multiplies this by the speed again, so the tilt grows with the square of the
    // drift: 0.5 tilts by 1 degree, 1 by 4 and 2 by 16.
    p.wykrecsila = drift < 2 ? drift : 2;

    p.namatce = p.y <= GroundUnder(ctx) + kStandHeight && p.y > m.y - 60;
    if (p.namatce) {
      if (p.mothershipTime < 1000) ++p.mothershipTime;
    } else {
      p.mothershipTime = 0;
    }

    // The test for namatce includes exactly standing height, which the strict comparison leaves
    // out, so a lander at that height on the deck is still serviced.
    if (p.y < GroundUnder(ctx) + kStandHeight || p.namatce) {
      GroundContact(ctx, engines);
    } else {
      p.stoi = false;
    }

    HitScenery(ctx);

    const double speed = Length(p.dx, p.dy, p.dz);
    ShieldSmoke(ctx, speed);

    WeaponsStep(ctx);

    // Comes after all the steps above that can drain the shield. With the cheat on, the lander
    // flies on with an empty shield.
    if (p.sila <= 0 && !ctx.cheatCodes.god) Explode(ctx, speed);

    p.cieny = GroundUnder(ctx);
    if (p.stoi) p.grlot = LandfieldUnder(ctx);

    // After an explosion both survivor counts are 0, so nobody is dropped a second time.
    DropOff(ctx, controls);

    // Runs last to override the movement above. At 4.99 the lander is still in contact in the next
    // tick but not low enough to bounce.
    if (snap) p.y = GroundUnder(ctx) + 4.99;
  }

  // Also reached when the lander does not exist, so the engine sound cannot outlast it.
  if (!fired) ctx.sfx->stop_dzwiek(sndEngine);
}

}  // namespace pelicarto
