/*
 * Checks what the lander's triggers put into the projectile table and what each shot costs in
 * ammunition, sound and recoil. Each test places the lander with FlyAt, sets any ammunition, lock
 * or tick count directly in ctx, runs Tick with the held controls and reads the projectiles back
 * through Shots. Table-driven tests call Reset before FlyAt, because their cases share one fixture
 * and earlier shots would otherwise be counted again. Unlocked expectations rely on heading 90
 * facing +x, so forward speed shows in dx and the firing sides lie on z.
 */
#include "game/player/weapons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "game/ports/sound.h"
#include "game/world/context.h"
#include "player/flight_fixture.h"
#include "shared/config/config.h"

namespace pelicarto {
namespace {

using flight::FlightTest;
using flight::kFieldX;
using flight::kFieldZ;

// Radians per degree: multiply to go to radians, divide to come back to degrees.
constexpr double kRad = std::numbers::pi / 180;

// The player's shots in table order.
std::vector<TRocket> Shots(const TGameContext& ctx) {
  // Copies rather than references, so a result stays usable when later ticks change ctx.rockets.
  std::vector<TRocket> shots;
  for (const TRocket& r : ctx.rockets) {
    if (r.jest && r.czyja == 0) shots.push_back(r);
  }
  return shots;
}

// Degrees above the horizon of a shot's velocity.
double Elevation(const TRocket& r) { return std::atan2(r.dy, std::sqrt(r.dx * r.dx + r.dz * r.dz)) / kRad; }

using WeaponsTest = FlightTest;

TEST_F(WeaponsTest, ARocketForEachPress) {
  FlyAt(kFieldX, 100, kFieldZ);
  // Holding the control for three ticks must yield one rocket; the empty tick after it releases
  // the trigger so that the next press counts as new.
  for (int t = 0; t < 3; ++t) Tick({kCtlShootRocket});
  Tick();
  Tick({kCtlShootRocket});
  const std::vector<TRocket> shots = Shots(ctx);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].rodzaj, projectileRocket);
  EXPECT_EQ(ctx.player.ilerakiet, ctx.player.maxrakiet - 2);
  EXPECT_EQ(rig.sound.PlayCount(sndShot), 2);

  // Unlocked, the first one went ahead along heading 90 and down, from the right side
  // (+z when facing +x), two below the centre.
  EXPECT_NEAR(shots[0].dx, 4, 1e-12);
  // The downward part is added to the full forward speed: (4, -2.2) has length of about 4.57,
  // whereas a locked shot keeps a total of exactly 4.
  EXPECT_NEAR(shots[0].dy, -0.55 * 4, 1e-12);
  EXPECT_NEAR(shots[0].dz, 0, 1e-12);
  // Still the launch point although dx is 4 and more ticks have run: Tick here does not move
  // projectiles, so positions can be compared with the muzzle offsets.
  EXPECT_NEAR(shots[0].x, kFieldX, 1e-12);
  EXPECT_NEAR(shots[0].y, 98, 1e-12);
  EXPECT_NEAR(shots[0].z, kFieldZ + 3, 1e-12);
  // The next from the left, with the heading turned a little by the first one's recoil.
  const TPlayer& p = ctx.player;
  EXPECT_NE(p.kier, 90);
  // At heading 90 this offset would be (0, -3), the mirror of the first shot's +3; using the
  // recoiled heading shows that the muzzle turns with the lander.
  EXPECT_NEAR(shots[1].x - p.x, -3 * std::sin((p.kier + 90) * kRad), 1e-9);
  EXPECT_NEAR(shots[1].z - p.z, 3 * std::cos((p.kier + 90) * kRad), 1e-9);
}

TEST_F(WeaponsTest, RecoilPushesBackAndYawsTowardsTheFiringSide) {
  FlyAt(kFieldX, 100, kFieldZ);
  Tick({kCtlShootRocket});
  const TPlayer& p = ctx.player;
  EXPECT_NEAR(p.dx, -0.3, 1e-12);
  EXPECT_NEAR(p.dz, 0, 1e-12);
  EXPECT_EQ(p.szybkier, 0.5);
  EXPECT_EQ(p.stronastrzalu, -1);
  Tick();
  Tick({kCtlShootRocket});
  // The first kick of 0.5 survives the idle tick undamped, so the opposite kick cancels it to
  // exactly 0.
  EXPECT_EQ(p.szybkier, 0.0) << "the other side yaws back";
}

TEST_F(WeaponsTest, TheGunFiresEverySeventhTickAlternatingSides) {
  struct Case {
    int firstTick;
    std::vector<int> firing;
  };
  // The rhythm follows the world's tick counter and not the moment of the press: holding from tick
  // 3 waits until 7.
  const Case cases[] = {
      {0, {0, 7, 14, 21}},
      {3, {7, 14, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstTick);
    Reset();
    FlyAt(kFieldX, 100, kFieldZ);
    ctx.tickCount = c.firstTick;
    std::vector<int> firing;
    size_t seen = 0;
    while (ctx.tickCount <= 21) {
      // Taken before Tick, which advances the counter and thereby ends the loop; the gun decides
      // on this earlier value.
      const int tick = ctx.tickCount;
      Tick({kCtlShootGuns});
      if (Shots(ctx).size() > seen) {
        firing.push_back(tick);
        seen = Shots(ctx).size();
      }
    }
    EXPECT_EQ(firing, c.firing);
    const std::vector<TRocket> shots = Shots(ctx);
    ASSERT_EQ(shots.size(), c.firing.size());
    for (size_t i = 0; i < shots.size(); ++i) {
      EXPECT_EQ(shots[i].rodzaj, projectileBullet);
      EXPECT_NEAR(shots[i].z - kFieldZ, i % 2 == 0 ? 3 : -3, 1e-9) << i;
      EXPECT_NEAR(shots[i].dx, 15, 1e-12) << "no recoil from the gun";
    }
    // Rounds are spent per shot, not per tick the trigger is held.
    EXPECT_EQ(ctx.player.iledzialko, ctx.player.maxdzialko - static_cast<int>(c.firing.size()));
    EXPECT_EQ(rig.sound.PlayCount(sndGun), static_cast<int>(c.firing.size()));
  }
}

TEST_F(WeaponsTest, ARocketPressWithoutRocketsFiresTheGun) {
  struct Case {
    int rockets, rounds, tick;
    int kind;  // -1: nothing
  };
  // Both triggers are held. With a rocket left only the rocket leaves, even on tick 7 when the gun
  // could fire; without one the gun takes over but keeps its seven-tick rhythm, so tick 8 gives
  // nothing.
  const Case cases[] = {
      {1, 5, 7, projectileRocket},
      {0, 5, 7, projectileBullet},
      {0, 5, 8, -1},
      {0, 0, 7, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    Reset();
    FlyAt(kFieldX, 100, kFieldZ);
    ctx.player.ilerakiet = c.rockets;
    ctx.player.iledzialko = c.rounds;
    ctx.tickCount = c.tick;
    Tick({kCtlShootRocket, kCtlShootGuns});
    const std::vector<TRocket> shots = Shots(ctx);
    if (c.kind < 0) {
      EXPECT_TRUE(shots.empty());
    } else {
      ASSERT_EQ(shots.size(), 1u);
      EXPECT_EQ(shots[0].rodzaj, c.kind);
    }
  }
}

TEST_F(WeaponsTest, ALockedTargetAcrossTheSeamIsAimedAtThroughIt) {
  // The lander near the -x edge, the target near the +x edge: 100 apart through the seam.
  const double w = ctx.ground.Width();
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    Reset();
    FlyAt(-300, 100, 40, 0.5, 0, 0);
    // Two slots with only the second in use, so the lock index has to pick the right entry of the
    // right table.
    ctx.turrets.assign(2, TTurretGun{});
    ctx.fighters.assign(2, TFighter{});
    if (kind == 0) {
      ctx.turrets[1].jest = true;
      ctx.turrets[1].x = 240;
      ctx.turrets[1].z = 40;
    } else {
      ctx.fighters[1].jest = true;
      ctx.fighters[1].x = 240;
      ctx.fighters[1].z = 40;
    }
    ctx.player.namierzone = 1;
    ctx.player.conamierzone = kind;
    Tick({kCtlShootRocket});
    const std::vector<TRocket> shots = Shots(ctx);
    ASSERT_EQ(shots.size(), 1u);
    // Straight at 4 above the target, without the lander's motion.
    const TPlayer& p = ctx.player;
    // Moves the lander one world width over to put it beside the target: it is then about 100 away
    // and 96 above the aim point, roughly 44 degrees down.
    const double lx = p.x + w, drop = p.y - 4;
    const double e = std::atan2(drop, lx - 240) / kRad;
    EXPECT_NEAR(shots[0].dx, -4 * std::cos(e * kRad), 1e-9) << "towards -x, through the seam";
    EXPECT_NEAR(shots[0].dy, -4 * std::sin(e * kRad), 1e-9);
    // The shot starts 3 to the side, yet dz is 0: the direction is worked out from the lander's
    // centre, not from the muzzle.
    EXPECT_NEAR(shots[0].dz, 0, 1e-9);
  }
}

TEST_F(WeaponsTest, AimingStaysWithinTheElevationLimits) {
  struct Case {
    const char* what;
    double tx, ty;  // target relative to the lander (same z)
    double elevation;  // of the shot, degrees above the horizon
  };
  // The aim point is 4 above the target, so {60, -64} means 60 down over 60 across, or -45. {10,
  // -94} gives about -84 and is held at -70; straight up is held at 45.
  const Case cases[] = {
      {"straight below", 0, -90, -70},
      {"steeply below", 10, -94, -70},
      {"45 below", 60, -64, -45},
      {"level", 80, -4, 0},
      {"straight above", 0, 200, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    FlyAt(kFieldX, 100, kFieldZ);
    ctx.fighters[0].jest = true;
    ctx.fighters[0].x = kFieldX + c.tx;
    ctx.fighters[0].y = 100 + c.ty;
    ctx.fighters[0].z = kFieldZ;
    ctx.player.namierzone = 0;
    ctx.player.conamierzone = 1;
    Tick({kCtlShootRocket});
    const std::vector<TRocket> shots = Shots(ctx);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(Elevation(shots[0]), c.elevation, 1e-9);
    // Limiting the angle must turn the velocity without shortening it.
    EXPECT_NEAR(std::sqrt(shots[0].dx * shots[0].dx + shots[0].dy * shots[0].dy + shots[0].dz * shots[0].dz), 4,
                1e-9);
  }
}

TEST_F(WeaponsTest, AStaleLockFiresAhead) {
  FlyAt(kFieldX, 100, kFieldZ);
  // An index one past the last fighter must be rejected before the table is read, leaving the
  // unlocked direction.
  ctx.player.namierzone = static_cast<int32_t>(ctx.fighters.size());
  ctx.player.conamierzone = 1;
  Tick({kCtlShootRocket});
  const std::vector<TRocket> shots = Shots(ctx);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NEAR(shots[0].dx, 4, 1e-12);
  EXPECT_NEAR(shots[0].dy, -2.2, 1e-12);
}

TEST_F(WeaponsTest, AWreckFiresNothing) {
  FlyAt(kFieldX, 100, kFieldZ);
  // The same placement fires in the other tests, so this flag alone accounts for the empty table.
  ctx.player.zyje = false;
  Tick({kCtlShootRocket, kCtlShootGuns});
  EXPECT_TRUE(Shots(ctx).empty());
}

}  // namespace
}  // namespace pelicarto
