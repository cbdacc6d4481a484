/*
 * Checks the per-tick turret code by building a fresh EnemyWorld, placing turrets and the lander
 * in it, running TurretsUpdate and reading turrets, rockets, smokes and player fields back from
 * the shared context. Where chance matters, the random generator is set right before the update,
 * because a draw in between would shift the rolls. In a turret, kier and kat are the barrel's
 * present heading and elevation, while kier_ and kat_ are the ones it turns towards. Headings are
 * in degrees, with 0 towards -z and 90 towards +x.
 */
#include "game/enemies/turrets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "enemies/enemy_world.h"
#include "game/crowd/smoke.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "shared/math/vectors.h"

namespace pelicarto {
namespace {

using enemy_world::EnemyWorld;
using enemy_world::FindSeed;
using enemy_world::LastHitState;
using enemy_world::SetNextState;

constexpr double kDeg = std::numbers::pi / 180;

// The default world is 50 x 50 points spaced 20 apart: x and z run over [-500, 500].

TEST(TurretsTest, DamagedTurretSmokesEveryTickAndAWholeOneNever) {
  struct Case {
    double sila;
    int32_t smokesAfterFiveTicks;
  };
  // Round(7 * 0.1) = 1: the "one in 1" chance always comes up.
  const Case cases[] = {{0.1, 5}, {1.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sila);
    EnemyWorld w;
    // A dead lander keeps the turret idle: no lock-on and no shots, so the run shows the smoke
    // alone.
    w.ctx.player.zyje = false;
    const size_t i = w.AddTurret(0, 0, 0, 0);
    w.ctx.turrets[i].sila = c.sila;
    for (int tick = 0; tick < 5; ++tick) TurretsUpdate(w.ctx);
    EXPECT_EQ(w.CountSmokes(smokeSmoke), c.smokesAfterFiveTicks);
    EXPECT_FALSE(w.ctx.turrets[i].rozwalone);
    for (const TSmoke& s : w.ctx.smokes) {
      // Weaker turrets give bigger puffs: at strength 0.1 the size is 5 - 0.3 = 4.7. For the whole
      // turret there are no smokes, and the loop checks nothing.
      EXPECT_DOUBLE_EQ(s.rozmiar, 5 - 3 * c.sila);
      EXPECT_DOUBLE_EQ(s.dy, 0.3);
    }
  }
}

TEST(TurretsTest, TurretAtZeroStrengthBlowsUpIntoAWreck) {
  EnemyWorld w;
  w.SetWreckGroups(3);
  // Gives the ground a known colour of 1, so that scorched points stand out below and untouched
  // ones can be told by their unchanged value.
  for (TZiemiaPunkt& p : w.ctx.ground.pk.Points()) p.kr = p.kg = p.kb = 1;
  // Cell (0, 5), on the west edge of the grid: its western neighbour lies outside and is not
  // taken from the far side of the world.
  const size_t i = w.AddTurret(-495, 0, -395, 1);
  w.ctx.turrets[i].sila = 0;

  TurretsUpdate(w.ctx);

  // The slot is still in use after the blast: jest stays true and rozwalone marks it as a wreck,
  // which later ticks treat differently.
  const TTurretGun& t = w.ctx.turrets[i];
  EXPECT_TRUE(t.rozwalone);
  EXPECT_TRUE(t.jest);
  EXPECT_EQ(w.ctx.game.dzialekzniszczonych, 1);
  EXPECT_EQ(w.ctx.game.iledzialek, 1);  // it still stood when the tick began
  EXPECT_EQ(w.CountSmokes(smokeFlame), 40);
  ASSERT_EQ(w.CountLights(), 1);
  EXPECT_DOUBLE_EQ(w.ctx.lights[0].jasnosc, 2);
  EXPECT_DOUBLE_EQ(w.ctx.lights[0].y, 20);
  ASSERT_EQ(w.CountTrash(), 3);
  // One piece of trash per wreck group: with three groups set above, the pieces carry elements 0,
  // 1 and 2 in order.
  for (int g = 0; g < 3; ++g) {
    EXPECT_EQ(w.ctx.trash[g].element, g);
    EXPECT_EQ(w.ctx.trash[g].nobiekt, objWreck);
    EXPECT_EQ(w.ctx.trash[g].typ, 0);
  }
  EXPECT_EQ(w.ctx.rockets[0].jest, false);
  EXPECT_TRUE(w.sound.Calls().empty());

  struct Point {
    int32_t i, j;
    bool scorched;
  };
  // The blast marks the turret's own point and its direct neighbours, here (1, 5), (0, 6) and (0,
  // 4). Point (49, 5) is where a wrapped western neighbour would be, and (1, 6) shows that
  // diagonals are left alone.
  const Point points[] = {{0, 5, true}, {1, 5, true}, {0, 6, true}, {0, 4, true},
                          {49, 5, false}, {2, 5, false}, {1, 6, false}};
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << p.i << "," << p.j);
    const TZiemiaPunkt& g = w.ctx.ground.pk[p.i][p.j];
    if (p.scorched) {
      // The ground sinks by at least 2 and by less than 4, so the depth is checked as a range and
      // not as one value.
      EXPECT_LE(g.p, -2);
      EXPECT_GT(g.p, -4);
      EXPECT_DOUBLE_EQ(g.kr, 0.05);
      EXPECT_DOUBLE_EQ(g.kb, 0.05);
    } else {
      EXPECT_EQ(g.p, 0);
      EXPECT_EQ(g.kr, 1);
    }
  }

  // From now on it is a wreck: not counted, not destroyed again.
  TurretsUpdate(w.ctx);
  EXPECT_EQ(w.ctx.game.iledzialek, 0);
  EXPECT_EQ(w.ctx.game.dzialekzniszczonych, 1);
  EXPECT_EQ(w.CountSmokes(smokeFlame), 40);
}

TEST(TurretsTest, WithTheLanderDeadTurretsDropTheirLockButWrecksStillSmokeAndVanish) {
  EnemyWorld w;
  w.ctx.player.zyje = false;
  const size_t wreck = w.AddTurret(100, 0, 100, 0);
  w.ctx.turrets[wreck].rozwalone = true;
  const size_t a = w.AddTurret(0, 0, -100, 0);
  const size_t b = w.AddTurret(50, 0, -100, 1);
  // Both turrets start locked on, with the barrel 10 degrees short of its goal, so one tick shows
  // both the lost lock and the slow idle turn.
  for (size_t i : {a, b}) {
    TTurretGun& t = w.ctx.turrets[i];
    t.namierza = true;
    t.kier = 0;
    t.kier_ = 10;
  }
  // The wreck comes first, so the first two draws are its own: vanish, then smoke.
  const uint32_t seed = FindSeed([](TRandom& r) { return r.RandomInt(700) == 0 && r.RandomInt(6) == 0; });
  // Zero stands for no matching seed; without this check the wreck's two rolls below would not be
  // known to come up.
  ASSERT_NE(seed, 0u);
  w.ctx.random.SetRandomSeed(seed);

  TurretsUpdate(w.ctx);

  EXPECT_FALSE(w.ctx.turrets[wreck].jest);
  // The wreck smokes in the very tick in which it vanishes, so one winning roll does not cancel
  // the other.
  ASSERT_EQ(w.CountSmokes(smokeSmoke), 1);
  EXPECT_GE(w.ctx.smokes[0].rozmiar, 3);
  EXPECT_LT(w.ctx.smokes[0].rozmiar, 6);
  EXPECT_DOUBLE_EQ(w.ctx.smokes[0].szybprzezr, 0.003);
  for (size_t i : {a, b}) {
    EXPECT_FALSE(w.ctx.turrets[i].namierza);
    EXPECT_DOUBLE_EQ(w.ctx.turrets[i].kier, 1);  // idling towards kier_ at 1 a tick
  }
  EXPECT_EQ(w.CountRockets(), 0);
  EXPECT_EQ(w.ctx.player.namierzone, -1);
  // The two standing turrets are counted even though they are idle; the wreck is not.
  EXPECT_EQ(w.ctx.game.iledzialek, 2);
}

TEST(TurretsTest, SeesAndLocksOnToTheLanderAcrossTheSeam) {
  struct Case {
    const char* what;
    double tx, tz;      // turret
    double lx, lz;      // lander
    double landerKier;  // facing the turret through the seam
    double heading;     // where the barrel must aim
  };
  // The world is 1000 across, so a lander at x = -490 is also at 510. Seen from a turret at 480 it
  // is 30 away towards +x, heading 90, and not 970 away towards -x.
  const Case cases[] = {
      {"turret east, lander beyond the west edge", 480, 0, -490, 0, 270, 90},
      {"turret west, lander beyond the east edge", -480, 0, 490, 0, 90, 270},
      {"turret south, lander beyond the north edge", 0, 480, 0, -490, 0, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyWorld w;
    w.ctx.game.difficultyLevel = 75;
    w.ctx.player.x = c.lx;
    w.ctx.player.z = c.lz;
    w.ctx.player.y = 100;
    w.ctx.player.kier = c.landerKier;
    const size_t i = w.AddTurret(c.tx, 0, c.tz, 0);
    // The lock-on draw (one in 28 at difficulty 75) is the first one.
    SetNextState(w.ctx.random, LastHitState(28));

    TurretsUpdate(w.ctx);

    const TTurretGun& t = w.ctx.turrets[i];
    EXPECT_TRUE(t.namierza);
    EXPECT_NEAR(t.kier_, c.heading, 1e-9);
    EXPECT_EQ(w.ctx.player.namierzone, static_cast<int32_t>(i));
    EXPECT_EQ(w.ctx.player.conamierzone, 0);
    // The distance takes in height: 30 across the seam and 100 up give about 104.4.
    EXPECT_NEAR(w.ctx.player.odlegloscnamierzonegodzialka, std::hypot(30.0, 100.0), 1e-9);
  }
}

TEST(TurretsTest, ElevationStaysBetween10And89) {
  struct Case {
    const char* what;
    double lx, ly, lz;
    double elevation;
  };
  // The first two cases have no horizontal distance at all, so the angle cannot come from a plain
  // division. The steep one is about 88.1 degrees, just under the upper limit, and must come
  // through unclamped; one unit up over 300 is about 0.2 degrees and is raised to 10.
  const Case cases[] = {
      {"directly above", 0, 100, 0, 89},
      {"directly below", 0, -100, 0, 10},
      {"level with it", 0, 0, -300, 10},
      {"just above the horizon", 0, 1, -300, 10},
      {"45 degrees", 0, 100, -100, 45},
      {"steep", 0, 300, -10, std::atan(30.0) / kDeg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyWorld w;
    w.ctx.player.x = c.lx;
    w.ctx.player.y = c.ly;
    w.ctx.player.z = c.lz;
    const size_t i = w.AddTurret(0, 0, 0, 1);
    w.ctx.turrets[i].namierza = true;
    // The limits are checked on each tick of the way, not just at the end; 200 ticks are enough
    // for the barrel to come to rest on its goal.
    for (int tick = 0; tick < 200; ++tick) {
      TurretsUpdate(w.ctx);
      const TTurretGun& t = w.ctx.turrets[i];
      ASSERT_GE(t.kat, 10);
      ASSERT_LE(t.kat, 89);
    }
    EXPECT_NEAR(w.ctx.turrets[i].kat_, c.elevation, 1e-9);
    EXPECT_NEAR(w.ctx.turrets[i].kat, c.elevation, 1e-9);
    // Shots fired along the way must have finite numbers too, above all with the lander straight
    // above or below, where a zero horizontal distance could spread NaN into position and speed.
    for (const TRocket& r : w.ctx.rockets) {
      if (!r.jest) continue;
      EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
      EXPECT_TRUE(std::isfinite(r.dx) && std::isfinite(r.dy) && std::isfinite(r.dz));
    }
  }
}

TEST(TurretsTest, AtDifficulty75ARocketLauncherFiresOneTimeIn112AndAGunOneTimeIn25) {
  struct Case {
    uint8_t kind;
    uint32_t n;
    bool hit;  // the draw lands just inside or just outside one in n
    double speed;
    int sound;
    double sideways;  // x offset of the muzzle
  };
  const Case cases[] = {
      {0, 112, true, 5.5, sndLauncher, 0},    {0, 112, false, 5.5, sndLauncher, 0},
      {1, 25, true, 17.5, sndGun, -1.9},     {1, 25, false, 17.5, sndGun, -1.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << (c.hit ? " hit" : " miss"));
    EnemyWorld w;
    w.ctx.game.difficultyLevel = 75;
    w.ctx.player.x = 0;
    w.ctx.player.y = 100;
    w.ctx.player.z = -100;
    const size_t i = w.AddTurret(0, 0, 0, c.kind);
    TTurretGun& t = w.ctx.turrets[i];
    t.namierza = true;
    t.kier = 0;  // already on target: heading 0, elevation 45
    t.kat = 45;
    // The lock is already held, so no lock-on roll comes first and this state decides the firing
    // roll. LastHitState(n) is the last state that still wins one in n; one higher loses.
    SetNextState(w.ctx.random, c.hit ? LastHitState(c.n) : LastHitState(c.n) + 1);

    TurretsUpdate(w.ctx);

    if (!c.hit) {
      EXPECT_EQ(w.CountRockets(), 0);
      EXPECT_TRUE(w.sound.Calls().empty());
      continue;
    }
    ASSERT_EQ(w.CountRockets(), 1);
    const TRocket& r = *w.FirstRocket();
    EXPECT_EQ(r.rodzaj, c.kind);
    EXPECT_EQ(r.czyja, 1);
    // The muzzle is 13 from the pivot. At 45 degrees that splits into about 9.19 up and 9.19
    // towards -z.
    const double m = 13 * std::sqrt(0.5);
    EXPECT_NEAR(r.x, c.sideways, 1e-9);
    EXPECT_NEAR(r.y, m, 1e-9);
    EXPECT_NEAR(r.z, -m, 1e-9);
    // Along the barrel at the projectile's speed, give or take a sixth on each axis.
    EXPECT_NEAR(r.dx, 0, 1.0 / 6);
    // For the gun 17.5 * 0.707 is about 12.37 on each of the two axes, for the launcher 5.5 *
    // 0.707 is about 3.89.
    EXPECT_NEAR(r.dy, c.speed * std::sqrt(0.5), 1.0 / 6);
    EXPECT_NEAR(r.dz, -c.speed * std::sqrt(0.5), 1.0 / 6);
    ASSERT_EQ(w.sound.PlayCount(c.sound), 1);
    const auto& call = w.sound.Calls().back();
    EXPECT_EQ(call.slot, c.sound);
    EXPECT_TRUE(call.positional);
    // The sound comes from the turret's own place, not from the muzzle, which is off to the side
    // and ahead.
    EXPECT_EQ(call.x, 0);
    EXPECT_EQ(call.z, 0);
    if (c.kind == 1) {
      // The side is the one just used: -1 goes with the muzzle at x = -1.9.
      EXPECT_EQ(w.ctx.turrets[i].shootSide, -1);
    }
  }
}

TEST(TurretsTest, TwinGunFiresFromAlternateBarrels) {
  EnemyWorld w;
  w.ctx.game.difficultyLevel = 75;
  w.ctx.player.y = 100;
  w.ctx.player.z = -100;
  const size_t i = w.AddTurret(0, 0, 0, 1);
  w.ctx.turrets[i].namierza = true;
  w.ctx.turrets[i].kat = 45;
  double lastX = 0;
  for (double expectX : {-1.9, 1.9, -1.9}) {
    SetNextState(w.ctx.random, 0);  // the firing draw comes up
    TurretsUpdate(w.ctx);
    const TRocket* newest = nullptr;
    // Takes the last live slot as the newest shot. This holds as long as each shot lands in a
    // later slot than those before it, which are all still live here.
    for (const TRocket& r : w.ctx.rockets) {
      if (r.jest) newest = &r;
    }
    ASSERT_NE(newest, nullptr);
    EXPECT_NEAR(newest->x, expectX, 1e-9);
    EXPECT_NE(newest->x, lastX);
    lastX = newest->x;
  }
  EXPECT_EQ(w.CountRockets(), 3);
}

TEST(TurretsTest, AtDifficulty75LockOnIsOneIn28AndTheRangeIs650) {
  struct Case {
    const char* what;
    bool locked;
    double distance;
    uint32_t state;
    bool lockedAfter;
  };
  // State 0xFFFFFFFF loses the roll, so a lock that stays was held and not won anew. State 0 would
  // win it, so the last case shows that distance alone rules the lock out.
  const Case cases[] = {
      {"lock-on draw just inside one in 28", false, 300, LastHitState(28), true},
      {"lock-on draw just outside", false, 300, LastHitState(28) + 1, false},
      {"locked at exactly 650 stays locked", true, 650, 0xFFFFFFFFu, true},
      {"locked just beyond 650 lets go", true, 650.001, 0xFFFFFFFFu, false},
      {"beyond the range no lock-on is drawn", false, 651, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyWorld w;
    w.ctx.game.difficultyLevel = 75;
    w.ctx.player.y = 0;
    // In the default world, 1000 across, a lander 650 away would be met at 350 through the seam.
    // The ground is therefore resized to 100 points spaced 20 apart, 2000 across.
    w.ctx.player.z = -c.distance;
    // A taller world, so that 650 fits between the seams.
    w.ctx.ground.Resize(100, 100, 20);
    const size_t i = w.AddTurret(0, 0, 0, 0);
    w.ctx.turrets[i].namierza = c.locked;
    SetNextState(w.ctx.random, c.state);
    TurretsUpdate(w.ctx);
    EXPECT_EQ(w.ctx.turrets[i].namierza, c.lockedAfter);
  }
}

TEST(TurretsTest, BarrelTurnsTheShorterWayAndStopsOnTheTarget) {
  struct Case {
    const char* what;
    int32_t difficulty;
    double kier, target, expected;
  };
  // A step is 1.6 degrees at difficulty 0: 10 becomes 11.6 on the way to 20. From 359 to 1 the gap
  // is 2 degrees, not 358, and is closed within the tick. At exactly 180 both ways are equally
  // long, and the lower heading wins.
  const Case cases[] = {
      {"exactly behind turns towards lower headings", 0, 180, 0, 178.4},
      {"up", 0, 10, 20, 11.6},
      {"down", 0, 20, 10, 18.4},
      {"up across 360 stops on the target", 0, 359, 1, 1},
      {"down across 0 stops on the target", 100, 0.5, 359, 359},
      {"a fraction away snaps onto it", 0, 100, 100.3, 100.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyWorld w;
    w.ctx.game.difficultyLevel = c.difficulty;
    // Puts the lander 200 away on the wanted heading and 200 up. That is an elevation of 45, which
    // the barrel already has, so the heading alone has to move.
    w.ctx.player.x = 200 * std::sin(c.target * kDeg);
    w.ctx.player.z = -200 * std::cos(c.target * kDeg);
    w.ctx.player.y = 200;
    const size_t i = w.AddTurret(0, 0, 0, 0);
    w.ctx.turrets[i].namierza = true;
    w.ctx.turrets[i].kier = c.kier;
    w.ctx.turrets[i].kat = 45;
    TurretsUpdate(w.ctx);
    EXPECT_NEAR(w.ctx.turrets[i].kier, c.expected, 1e-9);
    EXPECT_NEAR(w.ctx.turrets[i].kier_, c.target, 1e-9);
  }
}

TEST(TurretsTest, LeadsAMovingLander) {
  // A gun aims 0.1 ticks ahead; a rocket launcher by the flight time of its rocket.
  struct Case {
    uint8_t kind;
    double lead;
  };
  // With dx = 2 the gun aims 0.2 to the side, about 0.1 degrees. The launcher expects 100 / 3.45,
  // about 29 ticks of flight, so it aims about 58 to the side, a heading of some 30 degrees.
  const Case cases[] = {{1, 0.1}, {0, 100 / (1.15 * 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    EnemyWorld w;
    w.ctx.player.x = 0;
    w.ctx.player.y = 0;
    w.ctx.player.z = -100;
    w.ctx.player.dx = 2;
    const size_t i = w.AddTurret(0, 0, 0, c.kind);
    w.ctx.turrets[i].namierza = true;
    TurretsUpdate(w.ctx);
    EXPECT_NEAR(w.ctx.turrets[i].kier_, HeadingOf(2 * c.lead, -100), 1e-9);
  }
}

TEST(TurretsTest, IdleBarrelTurnsSlowlyAndPicksANewDirectionOnlyWhenThere) {
  EnemyWorld w;
  w.ctx.player.zyje = false;
  const size_t i = w.AddTurret(0, 0, 0, 0);
  TTurretGun& t = w.ctx.turrets[i];
  // From 350 to 10 the short way leads up through 360, hence 351 and not 349. The elevation moves
  // by 0.4 a tick, from 30 to 29.6.
  t.kier = 350;
  t.kier_ = 10;
  t.kat = 30;
  t.kat_ = 20;
  const uint32_t before = w.ctx.random.randomSeed;
  TurretsUpdate(w.ctx);
  EXPECT_DOUBLE_EQ(t.kier, 351);
  EXPECT_DOUBLE_EQ(t.kat, 29.6);
  EXPECT_EQ(w.ctx.random.randomSeed, before);  // nothing drawn on the way

  // Both angles must have arrived before a new direction is rolled for, so the barrel is put
  // exactly on its goal.
  t.kier = t.kier_ = 5;
  t.kat = t.kat_ = 20;
  SetNextState(w.ctx.random, 0);  // the one-in-100 draw comes up
  // A copy of the generator foretells the draws without using up the real ones. Their order
  // matters: first the one-in-100 roll, then the elevation from 10 to 49, then the heading from 0
  // to 359.
  TRandom probe = w.ctx.random;
  probe.RandomInt(100);
  const int32_t elevation = probe.RandomInt(40) + 10;
  const int32_t heading = probe.RandomInt(360);
  TurretsUpdate(w.ctx);
  EXPECT_EQ(t.kat_, elevation);
  EXPECT_EQ(t.kier_, heading);
  // Equal seeds at the end mean the update drew just what the probe did, with no further draw
  // after the heading.
  EXPECT_EQ(w.ctx.random.randomSeed, probe.randomSeed);
}

TEST(TurretsTest, LanderGunsTargetTheNearestTurretStraightAhead) {
  EnemyWorld w;
  // The lander at (0, 300, 0) looks towards -z.
  w.AddTurret(0, 0, -300, 0);                        // ahead, farther
  const size_t nearer = w.AddTurret(0, 0, -200, 0);  // ahead
  w.AddTurret(0, 0, 150, 0);                         // nearer still, but behind
  w.AddTurret(150, 0, -200, 0);                      // 37 degrees off the nose
  // Stale values from an earlier tick: there is no turret 7, and a distance of 1 would beat the
  // real candidates. The update has to clear them before it searches.
  w.ctx.player.namierzone = 7;
  w.ctx.player.odlegloscnamierzonegodzialka = 1;
  TurretsUpdate(w.ctx);
  EXPECT_EQ(w.ctx.player.namierzone, static_cast<int32_t>(nearer));
  EXPECT_EQ(w.ctx.player.conamierzone, 0);
  // The distance is measured in space: 200 ahead and 300 down give about 360.6, against 424.3 for
  // the farther turret ahead. The one behind, at 335.4, is nearer but out of the aim.
  EXPECT_NEAR(w.ctx.player.odlegloscnamierzonegodzialka, std::hypot(200.0, 300.0), 1e-9);
  // Counting does not depend on aim: all four standing turrets are included.
  EXPECT_EQ(w.ctx.game.iledzialek, 4);
}

}  // namespace
}  // namespace pelicarto
