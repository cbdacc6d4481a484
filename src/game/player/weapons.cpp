#include "game/player/weapons.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>

#include "game/enemies/rockets.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/wrap.h"
#include "shared/config/config.h"
#include "shared/math/angles.h"
#include "shared/math/numbers.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {


constexpr double kRocketSpeed = 4.0;
constexpr double kRoundSpeed = 15.0;
// Shots at a target may leave at most this far below and above the horizon.
constexpr double kLowestElevation = -45;
constexpr double kHighestElevation = 70;

// The locked target's position; none when nothing is locked or the lock names no entry of its table.
std::optional<TPoint3> LockedTarget(const TGameContext& ctx) {
  const TPlayer& p = ctx.player;
  if (p.namierzone < 0) return std::nullopt;
  const auto i = static_cast<size_t>(p.namierzone);
  if (p.conamierzone == 0 && i < ctx.turrets.size()) {
    const TTurretGun& t = ctx.turrets[i];
    return TPoint3{t.x, t.y, t.z};
  }
  if (p.conamierzone == 1 && i < ctx.fighters.size()) {
    const TFighter& f = ctx.fighters[i];
    return TPoint3{f.x, f.y, f.z};
  }
  return std::nullopt;
}

// Straight at the point 4 above the target, from where the lander is as the target sees it
// across the seams: no lead, and the lander's own motion is not added.
TPoint3 AimedVelocity(const TGameContext& ctx, const TPoint3& target, double s) {
  const TPlayer& p = ctx.player;
  const double ax = WrappedX(ctx.ground, target.x, p.x);
  const double az = WrappedZ(ctx.ground, target.z, p.z);
  const double h = HeadingOf(ax - target.x, az - target.z);
  const double d = std::sqrt((ax - target.x) * (ax - target.x) + (az - target.z) * (az - target.z));
  double e = 90 - HeadingOf(d, target.y + 4 - p.y);
  if (e < kLowestElevation) e = kLowestElevation;
  if (e > kHighestElevation) e = kHighestElevation;
  return {-SinDeg(h) * CosDeg(e) * s, -SinDeg(e) * s, CosDeg(h) * CosDeg(e) * s};
}

// Ahead along the heading and downwards, carrying the lander's motion.
TPoint3 UnaimedVelocity(const TPlayer& p, double s) {
  return {SinDeg(p.kier) * s + p.dx, -0.55 * s + p.dy - 0.5 * std::sqrt(p.dx * p.dx + p.dz * p.dz),
          -CosDeg(p.kier) * s + p.dz};
}

}  // namespace

void WeaponsStep(TGameContext& ctx) {
  TPlayer& p = ctx.player;
  if (!p.zyje) return;
  const TGameController& pad = ctx.config->GameController;

  const bool rocket = pad.Control(kCtlShootRocket).Pressed() && p.ilerakiet > 0;
  const bool round = !rocket && pad.Control(kCtlShootGuns).Active(aatBoth) && p.iledzialko > 0 &&
                     Mod<int32_t>(ctx.tickCount, 7) == 0;
  if (!rocket && !round) return;

  const double s = rocket ? kRocketSpeed : kRoundSpeed;
  const double side = p.stronastrzalu;
  ctx.sfx->graj_dzwiek(rocket ? sndShot : sndGun, p.x + 3 * side * SinDeg(p.kier + 45), p.y - 2,
                       p.z - 3 * side * CosDeg(p.kier + 45), true);

  // The muzzle: three units to the side, two below the centre.
  const TPoint3 muzzle{p.x + 3 * side * SinDeg(p.kier + 90), p.y - 2, p.z - 3 * side * CosDeg(p.kier + 90)};
  const std::optional<TPoint3> target = LockedTarget(ctx);
  const TPoint3 v = target ? AimedVelocity(ctx, *target, s) : UnaimedVelocity(p, s);
  AddRocket(ctx, 0, rocket ? projectileRocket : projectileBullet, TPoint3{p.dx, p.dy, p.dz}, muzzle.x, muzzle.y,
            muzzle.z, v.x, v.y, v.z, 0.3);

  if (rocket) {
    // Recoil: pushed back along the heading and yawed towards the firing side.
    p.dx -= 0.3 * SinDeg(p.kier);
    p.dz += 0.3 * CosDeg(p.kier);
    p.szybkier += 0.5 * side;
  }
  p.stronastrzalu = static_cast<int8_t>(-p.stronastrzalu);
  if (rocket) {
    --p.ilerakiet;
  } else {
    --p.iledzialko;
  }
}

}  // namespace pelicarto
