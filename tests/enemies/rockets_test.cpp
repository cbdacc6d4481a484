/*
 * Checks single ticks of RocketsUpdate and FlaresUpdate against worked-out numbers. The rocket
 * tests build a small flat World, put projectiles straight into its table, run the update and read
 * damage, money, ground, smoke, sparks and recorded sounds back from the same context. Rows of a
 * case table get a new World each, so no row sees the marks of another. Several tests copy the
 * world's random generator just before the update and replay its draws, which also fixes the order
 * in which the update draws. The flare tests use a larger world with a landing field and a lander
 * close to it.
 */
#include "game/enemies/rockets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "enemies/projectile_world.h"
#include "game/crowd/smoke.h"
#include "game/ports/sound.h"
#include "game/world/context.h"

namespace pelicarto {
namespace {

using projectile_world::World;
using Op = TRecordingSound::Op;

// The same value as World's default gravity, so the expected falls below can be written as
// multiples of it. Changing one without the other breaks the rows that expect -kG.
constexpr double kG = 0.01;

// Both slot bounds are included, so a sound with several variants is counted by its first and last
// slot, whichever variant was picked.
int CountCalls(const TRecordingSound& s, Op op, int slotFrom, int slotTo) {
  int n = 0;
  for (const auto& c : s.Calls()) n += c.op == op && c.slot >= slotFrom && c.slot <= slotTo ? 1 : 0;
  return n;
}

// A projectile at (x, 0.5, z) dropping 1 a tick strikes the flat ground at (x, -0.5, z).
TRocket& StrikeGround(World& w, uint8_t kind, uint8_t owner, double x, double z) {
  // The step has no sideways part, so the impact has exactly the x and z given and a test can
  // place its targets at a known distance from it.
  return w.Fire(kind, owner, x, 0.5, z, 0, -1, 0);
}

// A projectile that passes the edge is put exactly on the opposite edge and the overshoot is
// dropped: 199 + 2 = 201 becomes -200, not -199. The axes are handled apart, so z still moves from
// 0 to 0.5 in that row. Height 500 keeps the ground out of it, and a fresh bullet has fuel 150, so
// neither drag nor gravity changes the expected velocity.
TEST(RocketsTest, CrossingTheWorldEdgeReappearsOnTheOppositeEdge) {
  struct Case {
    const char* what;
    double x, z, dx, dz;
    double ex, ez;
  };
  // The world spans [-200, 200] both ways.
  const Case cases[] = {
      {"east edge", 199, 0, 2, 0.5, -200, 0.5},
      {"west edge", -199, 10, -2, 0, 200, 10},
      {"south edge", 30, 199.5, 0, 1, 30, -200},
      {"north edge", 30, -199.5, 0, -1, 30, 200},
      {"both at once", 199, -199, 3, -3, -200, 200},
      {"inside", 100, 100, 2, -2, 102, 98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.Fire(projectileBullet, 0, c.x, 500, c.z, c.dx, 0, c.dz);
    RocketsUpdate(w.ctx, false);
    const TRocket& r = w.ctx.rockets[0];
    EXPECT_TRUE(r.jest);
    EXPECT_DOUBLE_EQ(r.x, c.ex);
    EXPECT_DOUBLE_EQ(r.z, c.ez);
    EXPECT_EQ(r.dx, c.dx);
    EXPECT_EQ(r.dy, 0);
    EXPECT_EQ(r.dz, c.dz);
  }
}

// Blast damage to a turret falls with distance as (15 - d) / 3: at d = 5 a rocket takes 10 / 3, at
// 16 nothing. A bullet does a fortieth of that. The player's rocket at d = 5 earns 100 money and
// 1000 points even on a wreck; 10 and 100 more come only when a standing turret falls, which gives
// the 110 and 1100 of the second row.
TEST(RocketsTest, TurretsPayTheKillBonusOnlyWhenTheyFallAndAlwaysTheProportionalReward) {
  struct Case {
    const char* what;
    uint8_t kind, owner;
    double sila, d;
    double eSila;
    int64_t eKasa, ePkt;
  };
  // The projectile strikes the ground at (d, -0.5, 0); the turret stands at (0, -0.5, 0).
  const Case cases[] = {
      {"player's rocket at a wreck: proportional only", projectileRocket, 0, 0, 5, 0, 100, 1000},
      {"player's rocket kills a weak turret", projectileRocket, 0, 1, 5, 0, 110, 1100},
      {"player's rocket dents a strong turret", projectileRocket, 0, 10, 5, 10 - 10.0 / 3, 100, 1000},
      {"player's bullet", projectileBullet, 0, 1, 5, 1 - 10.0 / 3 / 40, 5, 50},
      {"enemy rocket hurts but pays nothing", projectileRocket, 1, 1, 5, 0, 0, 0},
      {"out of reach", projectileRocket, 0, 1, 16, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    // A strength of 0 makes Turret set rozwalone too, which is how the first row gets its wreck.
    // The turret stands at the height of the impact, so c.d is the whole distance.
    w.Turret(0, -0.5, 0, c.sila);
    StrikeGround(w, c.kind, c.owner, c.d, 0);
    RocketsUpdate(w.ctx, false);
    EXPECT_FALSE(w.ctx.rockets[0].jest);
    EXPECT_NEAR(w.ctx.turrets[0].sila, c.eSila, 1e-12);
    EXPECT_EQ(w.ctx.game.kasa, c.eKasa);
    EXPECT_EQ(w.ctx.game.pkt, c.ePkt);
  }
}

// Fighters in the blast lose (15 - d) / 3: 4 at distance 3 and 3 at distance 6. The rocket has no
// speed, so it is still at x = 0, z = 0 when the distances are measured. The strength may fall
// below zero, unlike a survivor's.
TEST(RocketsTest, EveryFighterInOneBlastIsHurtAndEachKillPaysOnce) {
  World w;
  w.ctx.fighters.assign(3, TFighter{});
  auto place = [&](int i, double x, double z, double sila) {
    TFighter& f = w.ctx.fighters[static_cast<size_t>(i)];
    f.jest = true;
    f.x = x;
    f.y = 100;
    f.z = z;
    f.sila = sila;
    // Keeps the flag in step with the strength, so that fighter 2 starts as one already falling
    // and brings no kill bonus.
    f.zniszczony = sila <= 0;
  };
  place(0, 3, 0, 1);       // 4 damage: well past zero
  place(1, -3, 0, 4);      // 4 damage: exactly zero
  place(2, 0, 6, -0.5);    // already falling
  w.Fire(projectileRocket, 0, 0, 100, 0);
  RocketsUpdate(w.ctx, false);

  EXPECT_FALSE(w.ctx.rockets[0].jest);
  EXPECT_DOUBLE_EQ(w.ctx.fighters[0].sila, -3);
  EXPECT_EQ(w.ctx.fighters[1].sila, -0.01);  // a kill never stays at exactly zero
  EXPECT_DOUBLE_EQ(w.ctx.fighters[2].sila, -3.5);
  EXPECT_EQ(w.ctx.game.fightersDestroyed, 2);
  // Two kills (10 + 120 each) and the falling one's proportional 90.
  EXPECT_EQ(w.ctx.game.kasa, 350);
  // Points run at ten times the money: 2 x (100 + 1200) + 900.
  EXPECT_EQ(w.ctx.game.pkt, 3500);
}

TEST(RocketsTest, TwoRocketsOnOneFighterInOneTickCountOneKill) {
  World w;
  TFighter& f = w.ctx.fighters[0];
  f.jest = true;
  f.x = 0;
  f.y = 100;
  f.z = 0;
  f.sila = 1;
  w.Fire(projectileRocket, 0, 5, 100, 0);
  w.Fire(projectileRocket, 0, -5, 100, 0);
  RocketsUpdate(w.ctx, false);
  EXPECT_EQ(w.ctx.game.fightersDestroyed, 1);
  EXPECT_EQ(w.ctx.game.kasa, 10 + 100 + 100);
  EXPECT_EQ(w.ctx.game.pkt, 100 + 1000 + 1000);
}

// The lander loses (10 - d) / 4 to a rocket, so 6 / 4 at d = 4, and its shield stops at 0. It is
// also pushed by a third of the projectile's velocity: a rocket falling at -1 adds -1 / 3 to dy.
// For a bullet both the damage and the push are divided by 40.
TEST(RocketsTest, BlastsNearTheLanderDamageItWhoeverFired) {
  struct Case {
    const char* what;
    uint8_t kind, owner;
    double rx, ry, rdx, rdy;  // projectile start and velocity (z = 0)
    double lx, ly;            // lander (z = 0)
    bool alive;
    double sila;
    double eSila, eDx, eDy;
    bool eFlash;
  };
  const Case cases[] = {
      // Impact at (0, -0.5): d = 4, damage 6/4.
      {"player's own rocket into the ground", projectileRocket, 0, 0, 0.5, 0, -1, 0, 3.5, true, 5, 3.5, 0,
       -1.0 / 3, true},
      {"player's rocket at point blank, shield floored", projectileRocket, 0, 0, 0.5, 0, -1, 0, -0.5, true, 1,
       0, 0, -1.0 / 3, true},
      // Contact at d = 4 after the move.
      {"enemy bullet", projectileBullet, 1, 0, 100, 0.3, 0, 4.3, 100, true, 1, 1 - 6.0 / 4 / 40,
       0.3 / 3 / 40, 0, true},
      {"enemy rocket just out of reach", projectileRocket, 1, 0, 100, 0, 0, 11, 100, true, 1, 1, 0, 0, false},
      {"wrecked lander is not hit", projectileRocket, 1, 0, 100, 0, 0, 2, 100, false, 1, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.Lander(c.lx, c.ly, 0, c.sila);
    // Lander() marks the player alive, so the row's own value has to be written after it.
    w.ctx.player.zyje = c.alive;
    w.Fire(c.kind, c.owner, c.rx, c.ry, 0, c.rdx, c.rdy, 0);
    RocketsUpdate(w.ctx, false);
    const TPlayer& p = w.ctx.player;
    EXPECT_NEAR(p.sila, c.eSila, 1e-12);
    EXPECT_NEAR(p.dx, c.eDx, 1e-12);
    EXPECT_NEAR(p.dy, c.eDy, 1e-12);
    EXPECT_EQ(p.oslonablysk, c.eFlash ? 1.2 : 0);
    // In these rows a projectile is used up exactly when it makes the shield flash. The ones 11
    // away from the lander and 2 away from the wreck stay in flight at height 100.
    EXPECT_EQ(w.ctx.rockets[0].jest, !c.eFlash);
  }
}

// Reach and strength depend on the kind. A rocket reaches 30 and takes (30 - d) / 3. A bullet or
// flare reaches about 6.12 and takes (30 - d) / 15, so 24 / 15 = 1.6 at d = 6. The sideways push
// grows with distance, d / 25 for a rocket and d / 60 otherwise, while the lift shrinks with it,
// (30 - d) / 40 or (30 - d) / 180.
TEST(RocketsTest, SurvivorsAreHurtWithinTheKindsReachAndOnlyRocketsSetThemOnFire) {
  struct Case {
    const char* what;
    uint8_t kind;
    double d;
    bool hostile;
    double eSila, eDx, eDy;
    bool eBurning;
    int screamFrom;  // first slot of the scream, -1 for none
  };
  const double r6 = 30.0 / 4.9;  // a bullet's or flare's reach
  const Case cases[] = {
      {"bullet inside its reach", projectileBullet, 6.0, false, 5 - 24.0 / 15, 6.0 / 60, 24.0 / 180, false,
       sndScream},
      {"bullet at the edge of its reach", projectileBullet, r6 - 1e-9, true, 5 - (30 - r6) / 15, r6 / 60,
       (30 - r6) / 180, false, sndBadScream},
      {"bullet just outside", projectileBullet, 6.2, false, 5, 0, 0, false, -1},
      {"flare inside", projectileFlare, 6.0, false, 5 - 24.0 / 15, 6.0 / 60, 24.0 / 180, false, sndScream},
      {"rocket far away still reaches", projectileRocket, 29, false, 5 - 1.0 / 3, 29.0 / 25, 1.0 / 40, true,
       sndScream},
      {"rocket just outside", projectileRocket, 31, false, 5, 0, 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    TSurvivor& s = w.Survivor(c.d, -0.5, 0, c.hostile);
    // Survivor() gives a strength of 1, and the damage of up to 1.6 in these rows would run into
    // the floor at 0 and hide the exact amount.
    s.sila = 5;
    StrikeGround(w, c.kind, 0, 0, 0);
    RocketsUpdate(w.ctx, false);
    EXPECT_NEAR(s.sila, c.eSila, 1e-9);
    EXPECT_NEAR(s.dx, c.eDx, 1e-9);
    EXPECT_NEAR(s.dy, c.eDy, 1e-9);
    EXPECT_EQ(s.palisie, c.eBurning);
    // A scream may come from any of four neighbouring slots, so the whole group is counted.
    // Checking both groups also catches a scream of the wrong side.
    const int friendly = CountCalls(w.sound, Op::Play, sndScream, sndScream + 3);
    const int hostile = CountCalls(w.sound, Op::Play, sndBadScream, sndBadScream + 3);
    EXPECT_EQ(friendly, c.screamFrom == sndScream ? 1 : 0);
    EXPECT_EQ(hostile, c.screamFrom == sndBadScream ? 1 : 0);
  }
}

// At distance 1 the rocket takes 29 / 3, far more than the strength of 1, yet the result is
// exactly 0. The rocket belongs to the enemy here, so setting survivors on fire does not depend on
// who fired.
TEST(RocketsTest, AKilledSurvivorsHealthStopsAtZero) {
  World w;
  TSurvivor& s = w.Survivor(1, -0.5, 0);
  StrikeGround(w, projectileRocket, 1, 0, 0);
  RocketsUpdate(w.ctx, false);
  EXPECT_EQ(s.sila, 0);
  EXPECT_TRUE(s.palisie);
}

// A hit marks the grid point at the low corner of its cell: (45 + 200) / 20 = 12.25 gives column
// 12 and (-55 + 200) / 20 = 7.25 gives row 7. Rockets and flares leave a tenth of the colour 0.5,
// while a bullet only brings it down to 0.49. Only the rocket digs, and only the bullet throws up
// dirt.
TEST(RocketsTest, GroundHitsDarkenTheGridPointOfTheirCell) {
  struct Case {
    const char* what;
    uint8_t kind;
    double colour;
    bool crater;
    int dirt;
  };
  const Case cases[] = {
      {"rocket", projectileRocket, 0.05, true, 0},
      {"bullet", projectileBullet, 0.49, false, 1},
      {"flare", projectileFlare, 0.05, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    // Cell (12, 7) spans x in [40, 60), z in [-60, -40).
    StrikeGround(w, c.kind, 0, 45, -55);
    RocketsUpdate(w.ctx, false);
    const TZiemiaPunkt& pt = w.ctx.ground.pk[12][7];
    EXPECT_NEAR(pt.kr, c.colour, 1e-12);
    EXPECT_NEAR(pt.kg, c.colour, 1e-12);
    EXPECT_NEAR(pt.kb, c.colour, 1e-12);
    if (c.crater) {
      // The crater is at least 1 and less than 2 deep; the test leaves the exact depth free.
      EXPECT_LE(pt.p, -1);
      EXPECT_GT(pt.p, -2);
    } else {
      EXPECT_EQ(pt.p, 0);
    }
    EXPECT_EQ(w.CountSmokes(smokeDirt), c.dirt);
    // The other corners of the cell are untouched.
    EXPECT_EQ(w.ctx.ground.pk[13][7].kr, 0.5);
    EXPECT_EQ(w.ctx.ground.pk[12][8].p, 0);
    EXPECT_FALSE(w.ctx.rockets[0].jest);
  }
}

// The step from 51 to 49 crosses the ship's height of 50, far above the ground. The projectile
// ends and sounds as on any hit, an explosion for the rocket and a ricochet for bullet and flare,
// but no grid point may be lowered or darkened by it.
TEST(RocketsTest, HitsOnTheMothershipDeckLeaveTheTerrainAlone) {
  for (const uint8_t kind : {projectileRocket, projectileBullet, projectileFlare}) {
    SCOPED_TRACE(static_cast<int>(kind));
    World w;
    w.ctx.mothership = {0, 50, 0};
    // A copy and not a reference, since the update works on this same grid.
    const std::vector<TZiemiaPunkt> before = w.ctx.ground.pk.Points();
    w.Fire(kind, 0, 20, 51, 0, 0, -2, 0);
    RocketsUpdate(w.ctx, false);
    EXPECT_FALSE(w.ctx.rockets[0].jest);
    EXPECT_EQ(w.sound.PlayCount(kind == projectileRocket ? sndBoom : sndRicochet), 1);
    EXPECT_EQ(w.CountSmokes(smokeDirt), 0);
    const std::vector<TZiemiaPunkt>& after = w.ctx.ground.pk.Points();
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].p, before[i].p);
      EXPECT_EQ(after[i].kr, before[i].kr);
    }
  }
}

TEST(RocketsTest, GroundHitsOutsideTheGridChangeNothing) {
  // Both rockets wrap as they land: the first onto x = -200, grid column 0; the second onto
  // x = 200, which lies in column 20, one past the last.
  World w;
  const std::vector<TZiemiaPunkt> before = w.ctx.ground.pk.Points();
  w.Fire(projectileRocket, 0, 199.5, 0.5, 0, 1, -1, 0);
  w.Fire(projectileRocket, 0, -199.5, 0.5, 100, -1, -1, 0);
  RocketsUpdate(w.ctx, false);
  EXPECT_FALSE(w.ctx.rockets[0].jest);
  EXPECT_FALSE(w.ctx.rockets[1].jest);
  int changed = 0;
  const std::vector<TZiemiaPunkt>& after = w.ctx.ground.pk.Points();
  for (size_t i = 0; i < after.size(); ++i) changed += after[i].kr != before[i].kr ? 1 : 0;
  // At x = 200 the column is (200 + 200) / 20 = 20 while the last one is 19, so the second rocket
  // is used up without leaving a mark. The one changed point belongs to the first rocket: column
  // 0, row (0 + 200) / 20 = 10.
  EXPECT_EQ(changed, 1);
  EXPECT_NE(w.ctx.ground.pk[0][10].kr, 0.5);
}

// A rocket destroys an object of size S when a draw from Round(2 S) values gives 0, and otherwise
// tilts it by -1 or 1 on each axis. Forty seeds are run so that both endings turn up, and the two
// counts after the loop make sure they did; otherwise one branch could go untested.
TEST(RocketsTest, RocketsDestroyOrKnockSceneryAskewAndBulletsOnlyRicochet) {
  int destroyed = 0, askew = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    World w;
    w.ctx.random.SetRandomSeed(seed);
    TZiemiaPunkt& pt = w.ctx.ground.pk[10][10];  // at the origin
    pt.scen = true;
    pt.scen_rozm = 3;  // one chance in Round(6) of being destroyed
    w.Fire(projectileRocket, 0, 2, 3, 0);
    // Copied after the seed is set and before the update, so the probe stands where the update
    // will start. Its draws must keep the same order: destruction first, then the tilt on x, then
    // on z, with no tilt draws for a destroyed object.
    TRandom probe = w.ctx.random;
    const bool destroy = probe.RandomInt(6) == 0;
    const int tiltX = destroy ? 0 : probe.RandomInt(2) * 2 - 1;
    const int tiltZ = destroy ? 0 : probe.RandomInt(2) * 2 - 1;
    RocketsUpdate(w.ctx, false);
    EXPECT_FALSE(w.ctx.rockets[0].jest);
    EXPECT_EQ(pt.scen, !destroy);
    EXPECT_EQ(pt.scen_obrx, tiltX);
    EXPECT_EQ(pt.scen_obrz, tiltZ);
    (destroy ? destroyed : askew) += 1;
  }
  EXPECT_GT(destroyed, 0);
  EXPECT_GT(askew, 0);

  World w;
  TZiemiaPunkt& pt = w.ctx.ground.pk[10][10];
  pt.scen = true;
  pt.scen_rozm = 0.2f;  // a rocket would always destroy it; its reach is 1.6 across, 2.6 up
  // The bullet is 1 across and 1 up from the object, inside that reach, so it is used up while the
  // object keeps standing straight.
  w.Fire(projectileBullet, 0, 1, 1, 0);
  RocketsUpdate(w.ctx, false);
  EXPECT_FALSE(w.ctx.rockets[0].jest);
  EXPECT_TRUE(pt.scen);
  EXPECT_EQ(pt.scen_obrx, 0);
  EXPECT_EQ(pt.scen_obrz, 0);
  EXPECT_EQ(w.sound.PlayCount(sndRicochet), 1);
}

// With grass shown, a hit either removes a live bush or sets it down on the ground again. The
// start height of -5 tells the two apart: a resettled bush gets the ground height 0, a removed one
// keeps its -5.
TEST(RocketsTest, GroundHitsClearOrResettleBushesOnlyWithGrassShown) {
  for (const bool grass : {false, true}) {
    SCOPED_TRACE(grass);
    World w;
    std::vector<TKrzak>& bushes = w.ctx.ground.pk[10][10].krzaki;
    for (int n = 0; n < 12; ++n) {
      TKrzak b;
      b.jest = n != 0;  // the first is already gone
      b.x = 1 + n;
      b.z = 2;
      b.y = -5;
      bushes.push_back(b);
    }
    // A bullet digs no crater, so the ground under the bushes is still at 0 when they are
    // resettled.
    StrikeGround(w, projectileBullet, 0, 5, 5);
    RocketsUpdate(w.ctx, grass);
    EXPECT_FALSE(bushes[0].jest);
    EXPECT_EQ(bushes[0].y, -5);
    int removed = 0, resettled = 0;
    for (size_t n = 1; n < bushes.size(); ++n) {
      if (!grass) {
        EXPECT_TRUE(bushes[n].jest);
        EXPECT_EQ(bushes[n].y, -5);
      } else if (bushes[n].jest) {
        EXPECT_EQ(bushes[n].y, 0);
        ++resettled;
      } else {
        EXPECT_EQ(bushes[n].y, -5);
        ++removed;
      }
    }
    if (grass) {
      // Both outcomes among the 11 live bushes rest on World's fixed seed. A change in how many
      // draws the update makes before it reaches the bushes can upset these two lines.
      EXPECT_GT(removed, 0);
      EXPECT_GT(resettled, 0);
    }
  }
}

// Fuel is lowered before the flight rule is chosen. A rocket starting at 1 drops to 0 and in the
// same tick is slowed to 0.997 and pulled down by kG, though it still leaves its flame. A bullet
// that reaches 0 ends at once. A flare gains 3 kG downwards while burning and 7 kG afterwards, and
// keeps its sideways speed.
TEST(RocketsTest, SpentProjectilesFallOrVanishByKind) {
  struct Case {
    const char* what;
    uint8_t kind;
    int32_t fuel;
    double eDx, eDy;
    int32_t eFuel;
    bool eAlive;
    int eFlames;
  };
  const Case cases[] = {
      {"rocket under thrust", projectileRocket, 5, 1, 0, 4, true, 1},
      {"rocket burning its last tick", projectileRocket, 1, 0.997, -kG, 0, true, 1},
      {"spent rocket", projectileRocket, 0, 0.997, -kG, 0, true, 0},
      {"bullet in flight", projectileBullet, 2, 1, 0, 1, true, 0},
      {"spent bullet vanishes", projectileBullet, 1, 0.997, -kG, 0, false, 0},
      {"burning flare", projectileFlare, 5, 1, -3 * kG, 4, true, 1},
      {"burnt-out flare", projectileFlare, 0, 1, -7 * kG, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    TRocket& r = w.Fire(c.kind, 0, 0, 500, 0, 1, 0, 0);
    r.paliwo = c.fuel;
    // Taken before the update so that the draw that ends a burnt-out flare, one chance in 50, can
    // be repeated below.
    TRandom probe = w.ctx.random;
    RocketsUpdate(w.ctx, false);
    EXPECT_DOUBLE_EQ(r.dx, c.eDx);
    EXPECT_DOUBLE_EQ(r.dy, c.eDy);
    EXPECT_EQ(r.paliwo, c.eFuel);
    if (c.kind == projectileFlare && c.fuel == 0) {
      EXPECT_EQ(r.jest, probe.RandomInt(50) != 0);  // burnt out: gone at random
    } else {
      EXPECT_EQ(r.jest, c.eAlive);
    }
    EXPECT_EQ(w.CountSmokes(smokeFlame), c.eFlames);
    // Running out of fuel is not a hit, so even the bullet that vanishes makes neither sound.
    EXPECT_EQ(w.sound.PlayCount(sndRicochet) + w.sound.PlayCount(sndBoom), 0);
  }
}

// Angles are in degrees. kierdol is positive downwards, so falling as fast as moving along +z
// gives 45 and a straight climb -90. kier is 90 towards +x and 180 towards +z. The spin grows by
// 15 a tick and wraps at 360: 344 becomes 359, 345 becomes 0 and 350 becomes 5.
TEST(RocketsTest, OrientationFollowsTheVelocityAndTheSpinWraps) {
  struct Case {
    const char* what;
    double dx, dy, dz;
    int32_t obrot;
    double eKier, eKierdol;
    int32_t eObrot;
  };
  const Case cases[] = {
      {"at rest", 0, 0, 0, 0, 0, 90, 15},
      {"straight up", 0, 1, 0, 100, 0, -90, 115},
      {"straight down", 0, -1, 0, 344, 0, 90, 359},
      {"level towards +x", 1, 0, 0, 345, 90, 0, 0},
      {"diving towards +z", 0, -1, 1, 350, 180, 45, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    TRocket& r = w.Fire(projectileRocket, 0, 0, 1000, 0, c.dx, c.dy, c.dz);
    r.obrot = c.obrot;
    RocketsUpdate(w.ctx, false);
    EXPECT_NEAR(r.kier, c.eKier, 1e-9);
    EXPECT_NEAR(r.kierdol, c.eKierdol, 1e-9);
    EXPECT_EQ(r.obrot, c.eObrot);
    // At rest or in vertical flight there is no horizontal direction to take an angle from; the
    // position must stay a real number in those rows too.
    EXPECT_FALSE(std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z));
  }
}

// One contact throws 1 to 4 sparks. The player's bullet touches both turrets in the same tick,
// hence 2 to 8. An enemy bullet takes no notice of the turrets, so only its contact with the
// fighter counts.
TEST(RocketsTest, OnlyBulletsThrowSparksOnContact) {
  struct Case {
    const char* what;
    uint8_t kind, owner;
    int turrets;
    bool fighter, lander;
    int eMin, eMax;
  };
  const Case cases[] = {
      {"player's bullet between two turrets", projectileBullet, 0, 2, false, false, 2, 8},
      {"player's rocket between two turrets", projectileRocket, 0, 2, false, false, 0, 0},
      {"enemy bullet ignores turrets, hits a fighter", projectileBullet, 1, 2, true, false, 1, 4},
      {"enemy flare on a fighter", projectileFlare, 1, 0, true, false, 0, 0},
      {"enemy bullet on the lander", projectileBullet, 1, 0, false, true, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    if (c.turrets > 0) w.Turret(5, 100, 0, 100);
    if (c.turrets > 1) w.Turret(-5, 100, 0, 100);
    if (c.fighter) {
      w.ctx.fighters[0].jest = true;
      w.ctx.fighters[0].y = 100;
      // The fighter is 8 away and the turrets only 5, so an enemy bullet that did count turrets
      // would have them in reach as well.
      w.ctx.fighters[0].z = 8;
      w.ctx.fighters[0].sila = 100;
    }
    if (c.lander) w.Lander(0, 100, -8, 100);
    w.Fire(c.kind, c.owner, 0, 100, 0);
    RocketsUpdate(w.ctx, false);
    EXPECT_FALSE(w.ctx.rockets[0].jest);
    EXPECT_GE(w.LiveSparks(), c.eMin);
    EXPECT_LE(w.LiveSparks(), c.eMax);
  }
}

// Follows one rocket through the life of its sound: a Play when it is first heard, a Move on the
// next tick, a Stop once the camera is far off. dzw_kanal keeps the channel that ties these calls
// together and dzw_slychac tells whether it is in use. Each step builds on the one before, so
// their order matters.
TEST(RocketsTest, FlightSoundFollowsTheRocketOnOneChannelWhileTheCameraIsNear) {
  World w;
  w.ctx.game.jestkamera[0] = 0;
  w.ctx.game.jestkamera[1] = 100;
  w.ctx.game.jestkamera[2] = 0;
  TRocket& r = w.Fire(projectileRocket, 0, 0, 100, 0, 1, 0, 0);

  RocketsUpdate(w.ctx, false);
  ASSERT_EQ(w.sound.Calls().size(), 1u);
  const auto first = w.sound.Calls()[0];
  EXPECT_EQ(first.op, Op::Play);
  EXPECT_EQ(first.slot, sndRocket);
  // The sound is placed after the move: the rocket began at 0 with dx = 1.
  EXPECT_EQ(first.x, 1);
  EXPECT_TRUE(r.dzw_slychac);
  EXPECT_EQ(r.dzw_kanal, first.channel);

  RocketsUpdate(w.ctx, false);
  ASSERT_EQ(w.sound.Calls().size(), 2u);
  EXPECT_EQ(w.sound.Calls()[1].channel, first.channel);
  EXPECT_EQ(w.sound.Calls()[1].op, Op::Move);
  EXPECT_EQ(w.sound.Calls()[1].x, 2);

  // The camera moves away: the sound stops.
  w.ctx.game.jestkamera[0] = 1000;
  RocketsUpdate(w.ctx, false);
  ASSERT_EQ(w.sound.Calls().size(), 3u);
  EXPECT_EQ(w.sound.Calls()[2].op, Op::Stop);
  EXPECT_EQ(w.sound.Calls()[2].channel, first.channel);
  EXPECT_FALSE(r.dzw_slychac);
  // Another tick out of earshot must add no call, so the Stop is sent once and not on each tick.
  RocketsUpdate(w.ctx, false);
  EXPECT_EQ(w.sound.Calls().size(), 3u);

  // Back near: a new channel; then the rocket flies into the ground and its sound stops.
  w.ctx.game.jestkamera[0] = 0;
  RocketsUpdate(w.ctx, false);
  EXPECT_EQ(w.sound.Calls().back().op, Op::Play);
  EXPECT_TRUE(r.dzw_slychac);
  // One tick now takes the rocket from height 100 to -100, through the ground.
  r.dy = -200;
  RocketsUpdate(w.ctx, false);
  EXPECT_FALSE(r.jest);
  EXPECT_FALSE(r.dzw_slychac);
  // Stop is the last call recorded, so the explosion's Play comes before it.
  EXPECT_EQ(w.sound.Calls().back().op, Op::Stop);
  EXPECT_TRUE(w.sound.OpenChannels().size() <= 1u);  // only the one-shot explosion may remain
  EXPECT_EQ(w.sound.PlayCount(sndBoom), 1);
}

// The step ends at 3000.5. The entry is freed, but its height stays as reached and is not pulled
// back to a limit.
TEST(RocketsTest, ProjectilesFlyingAboveTheCeilingAreGivenUp) {
  World w;
  TRocket& r = w.Fire(projectileBullet, 1, 0, 2999.5, 0, 0, 1, 0);
  RocketsUpdate(w.ctx, false);
  EXPECT_FALSE(r.jest);
  EXPECT_EQ(r.y, 3000.5);
}

// A big world (4000 across) with one landing field at grid point (50, 50), the origin.
struct FlareWorld : World {
  // With 100 points spaced 40 apart the grid starts at -2000, and -2000 + 50 x 40 = 0 puts the
  // field at the origin. The lander starts right above it; the tests move it out to the circle
  // themselves.
  FlareWorld() : World(100, 40, 0, kG) {
    TLandfield f;
    f.x = 50;
    f.z = 50;
    f.dobre = true;
    ctx.landfields.push_back(f);
    Lander(0, 200, 0, 1);
  }
  int Flares() const {
    int n = 0;
    for (const TRocket& r : ctx.rockets) n += r.jest && r.rodzaj == projectileFlare ? 1 : 0;
    return n;
  }
};

// The circle lies about 900 from the field, and crossing means being inside now but outside one
// step ago: at 899 with dx = -2 the last place was 901. On the diagonal, (636, 636) is 899.4 away
// and (637, 637) was 900.9. At 905 both places are outside; moving outwards from 897 to 899, both
// are inside.
TEST(FlaresTest, AFlareMayRiseOnlyAsTheLanderCrossesTheCircleInwards) {
  struct Case {
    const char* what;
    double x, z, dx, dz;
    bool crossing;
  };
  const Case cases[] = {
      {"crossing inwards", 899, 0, -2, 0, true},
      {"crossing inwards diagonally", 636, 636, -1, -1, true},
      {"crossing outwards", 899, 0, 2, 0, false},
      {"circling inside", 0, 500, 3, 0, false},
      {"approaching from afar", 905, 0, -2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int launched = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
      FlareWorld w;
      w.Survivor(10, 0, 0);
      w.ctx.random.SetRandomSeed(seed);
      w.ctx.player.x = c.x;
      w.ctx.player.z = c.z;
      w.ctx.player.dx = c.dx;
      w.ctx.player.dz = c.dz;
      TRandom probe = w.ctx.random;
      FlaresUpdate(w.ctx);
      // The short circuit matters: the probe makes the one-in-four draw only for a crossing, just
      // as the update does.
      const bool expected = c.crossing && probe.RandomInt(4) == 0;
      EXPECT_EQ(w.Flares(), expected ? 1 : 0);
      if (!c.crossing) {
        EXPECT_EQ(w.ctx.random.randomSeed, seed);  // not even a draw
      }
      launched += w.Flares();
    }
    if (c.crossing) {
      EXPECT_GT(launched, 0);
    }
  }
}

// The flare starts 10 above the field's ground. Raising the grid point to 7 gives y = 17 and shows
// that the height is read from the grid.
TEST(FlaresTest, AFlareRisesFromTheFieldWithItsLaunchVelocity) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    FlareWorld w;
    w.ctx.ground.pk[50][50].p = 7;
    w.Survivor(10, 0, 0);
    w.ctx.random.SetRandomSeed(seed);
    w.ctx.player.x = 899;
    w.ctx.player.dx = -2;
    FlaresUpdate(w.ctx);
    // Three seeds in four bring no flare, so those are passed over and the first flare found ends
    // the test. Running out of seeds is a failure.
    if (w.Flares() == 0) continue;
    const TRocket& r = w.ctx.rockets[0];
    EXPECT_EQ(r.czyja, 0);
    EXPECT_EQ(r.paliwo, 170);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 17);
    EXPECT_EQ(r.z, 0);
    EXPECT_GE(r.dy, 1.3);
    EXPECT_LT(r.dy, 2.3);
    EXPECT_LE(std::fabs(r.dx), 0.5);
    EXPECT_LE(std::fabs(r.dz), 0.5);
    EXPECT_EQ(w.ctx.smokes.Count(), 0);  // flares leave no launch puff
    return;
  }
  FAIL() << "no flare in 24 seeds";
}

// Each row takes the state in which a flare may rise and spoils one condition. Twelve seeds are
// tried because a single one would bring no flare three times in four even with all conditions
// met.
TEST(FlaresTest, NoFlaresWithoutFriendlySurvivorsOfThatFieldOrAWorkingLander) {
  struct Case {
    const char* what;
    bool hostile;
    int32_t field;
    bool survivorAlive, landerAlive, aboveShip;
  };
  const Case cases[] = {
      {"only a hostile survivor", true, 0, true, true, false},
      {"survivor of another field", false, 1, true, true, false},
      {"survivor gone", false, 0, false, true, false},
      {"lander wrecked", false, 0, true, false, false},
      {"lander above the mothership", false, 0, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      FlareWorld w;
      TSurvivor& s = w.Survivor(10, 0, 0, c.hostile, c.field);
      s.jest = c.survivorAlive;
      w.ctx.player.zyje = c.landerAlive;
      // The lander flies at 200, so 150 puts the ship below it, while 1.0e6 keeps the ship far
      // overhead.
      w.ctx.mothership.y = c.aboveShip ? 150 : 1.0e6;
      w.ctx.random.SetRandomSeed(seed);
      w.ctx.player.x = 899;
      w.ctx.player.dx = -2;
      FlaresUpdate(w.ctx);
      EXPECT_EQ(w.Flares(), 0);
    }
  }
}

TEST(FlaresTest, TheLanderIsSeenAcrossTheWorldsSeam) {
  // A field near the east edge (x = 1920); the lander is on the west side, 899 past the field
  // going round the seam, and still moving towards it.
  int launched = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    FlareWorld w;
    w.ctx.landfields[0].x = 98;
    w.Survivor(1920, 0, 0);
    w.ctx.random.SetRandomSeed(seed);
    // This is x = -1181. Straight across, the field is 3101 away; round the seam it is 819 + 80 =
    // 899. With dx = -2 the step before was at 901, so the lander has just crossed inwards.
    w.ctx.player.x = 1920 + 899 - 4000;
    w.ctx.player.dx = -2;
    TRandom probe = w.ctx.random;
    FlaresUpdate(w.ctx);
    EXPECT_EQ(w.Flares(), probe.RandomInt(4) == 0 ? 1 : 0);
    launched += w.Flares();
    if (w.Flares() > 0) {
      // The flare rises at the field's own coordinate, not at one shifted to the lander's side of
      // the seam.
      EXPECT_EQ(w.ctx.rockets[0].x, 1920);
    }
  }
  EXPECT_GT(launched, 0);
}

}  // namespace
}  // namespace pelicarto
