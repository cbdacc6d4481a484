#include "game/enemies/fighters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "enemies/enemy_world.h"
#include "game/crowd/smoke.h"
#include "game/player/emitters.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/ground.h"
#include "shared/math/matrix.h"
#include "shared/math/vectors.h"

namespace pelicarto {
namespace {

using enemy_world::EnemyWorld;
using enemy_world::LastHitState;
using enemy_world::SetNextState;

constexpr double kDeg = std::numbers::pi / 180;

// The default world is 50 x 50 points spaced 20 apart: x and z run over [-500, 500]; the lander
// is alive at (0, 300, 0) looking towards -z.

bool Finite(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

void ExpectNoNaN(const EnemyWorld& w) {
  for (const TFighter& f : w.ctx.fighters) {
    EXPECT_TRUE(Finite(f.x, f.y, f.z));
    EXPECT_TRUE(Finite(f.kier, f.kierdol, f.obrot));
  }
  for (const TSmoke& s : w.ctx.smokes) EXPECT_TRUE(Finite(s.x, s.y, s.z) && Finite(s.dx, s.dy, s.dz));
  for (const TRocket& r : w.ctx.rockets) EXPECT_TRUE(Finite(r.x, r.y, r.z) && Finite(r.dx, r.dy, r.dz));
  EXPECT_TRUE(std::isfinite(w.ctx.player.sila));
}

TEST(FighterTransformTest, FrameXIsTheNoseAndFrameZTheRightWing) {
  struct Case {
    double kier, kierdol, obrot;
  };
  const Case cases[] = {{0, 0, 0}, {90, 0, 0}, {30, 20, 0}, {200, -40, 25}, {310, 10, -60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kier << " " << c.kierdol << " " << c.obrot);
    TFighter f;
    f.kier = c.kier;
    f.kierdol = c.kierdol;
    f.obrot = c.obrot;
    const TTransformProc proc = [&f](TMatrix4f& m) { FighterTransform(f, m); };
    const double sk = std::sin(c.kier * kDeg), ck = std::cos(c.kier * kDeg);
    const double sp = std::sin(c.kierdol * kDeg), cp = std::cos(c.kierdol * kDeg);
    const double sb = std::sin(c.obrot * kDeg), cb = std::cos(c.obrot * kDeg);

    // The nose points along the heading, pitched down by kierdol.
    const TTurned nose = TransformByProc({}, {1, 0, 0}, proc);
    EXPECT_NEAR(static_cast<double>(nose.direction.x), sk * cp, 1e-5);
    EXPECT_NEAR(static_cast<double>(nose.direction.y), -sp, 1e-5);
    EXPECT_NEAR(static_cast<double>(nose.direction.z), -ck * cp, 1e-5);

    // The right wing: to the right of the heading when level, lowered by a positive bank.
    const TTurned wing = TransformByProc({}, {0, 0, 1}, proc);
    EXPECT_NEAR(static_cast<double>(wing.direction.x), -sb * sp * sk + cb * ck, 1e-5);
    EXPECT_NEAR(static_cast<double>(wing.direction.y), -sb * cp, 1e-5);
    EXPECT_NEAR(static_cast<double>(wing.direction.z), sb * sp * ck + cb * sk, 1e-5);
  }
}

TEST(FightersTest, CrossingTheEdgeReappearsOnTheOppositeEdge) {
  struct Case {
    double x, z, kier;
    double expectX, expectZ;
  };
  const Case cases[] = {
      {499.5, 10, 90, -500, 10},
      {-499.5, 10, 270, 500, 10},
      {10, -499.5, 0, 10, 500},
      {10, 499.5, 180, 10, -500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.kier);
    EnemyWorld w;
    // Shot down and falling, so nothing steers it this tick.
    TFighter& f = w.PlaceFighter(0, c.x, 300, c.z, c.kier, 1);
    f.zniszczony = true;
    FightersUpdate(w.ctx);
    EXPECT_NEAR(f.x, c.expectX, 1e-9);
    EXPECT_NEAR(f.z, c.expectZ, 1e-9);
    EXPECT_DOUBLE_EQ(f.kier, c.kier);
    EXPECT_TRUE(f.jest);
    // The exhaust stays with the fighter instead of streaking across the world.
    ASSERT_EQ(w.CountSmokes(smokeFlame), 2);
    for (const TSmoke& s : w.ctx.smokes) {
      EXPECT_LT(std::hypot(s.x - f.x, s.z - f.z), 10);
      EXPECT_LT(std::hypot(s.dx, s.dz), 5);
    }
  }
}

TEST(FightersTest, ASingleSlotTableTakesOneFighterAtATime) {
  EnemyWorld w;
  w.ctx.fighters.assign(1, TFighter{});
  w.ctx.game.difficultyLevel = 100;  // would bring up to five with more room

  const TRandom before = w.ctx.random;
  SpawnFighterWave(w.ctx);
  ASSERT_EQ(w.CountFighters(), 1);
  // Only the angle and the height are drawn: with one slot the size of the wave is not.
  TRandom probe = before;
  probe.RandomReal();
  probe.RandomInt(150);
  EXPECT_EQ(w.ctx.random.randomSeed, probe.randomSeed);

  const TFighter first = w.ctx.fighters[0];
  SpawnFighterWave(w.ctx);
  EXPECT_EQ(w.CountFighters(), 1);
  EXPECT_EQ(w.ctx.fighters[0].x, first.x);
  EXPECT_EQ(w.ctx.fighters[0].z, first.z);

  // Once it is gone, the next wave brings one again.
  w.ctx.fighters[0].jest = false;
  SpawnFighterWave(w.ctx);
  EXPECT_EQ(w.CountFighters(), 1);
}

TEST(FightersTest, AWaveFliesInALooseLineOnACircleAroundTheLander) {
  EnemyWorld w;
  w.ctx.fighters.assign(4, TFighter{});
  w.ctx.game.difficultyLevel = 63;  // 63 div 21 = 3: one to three fighters
  w.ctx.player.x = 40;
  w.ctx.player.z = -30;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    for (TFighter& f : w.ctx.fighters) f.jest = false;
    w.ctx.random.SetRandomSeed(seed);
    TRandom probe = w.ctx.random;
    const double a = 360 * probe.RandomReal();
    const int32_t n = probe.RandomInt(3) + 1;
    SpawnFighterWave(w.ctx);
    ASSERT_EQ(w.CountFighters(), n);
    for (int32_t k = 1; k <= n; ++k) {
      const TFighter& f = w.ctx.fighters[static_cast<size_t>(k - 1)];
      // R0 = min(900, half the world) = 500.
      const double r = 500 + 30 * k;
      EXPECT_NEAR(f.x, 40 + std::sin((a + 3 * k) * kDeg) * r, 1e-9);
      EXPECT_NEAR(f.z, -30 - std::cos((a + 3 * k) * kDeg) * r, 1e-9);
      EXPECT_GE(f.y, 50);
      EXPECT_LT(f.y, 200);
      EXPECT_NEAR(f.kier, HeadingOf(40 - f.x, -30 - f.z), 1e-9);
      EXPECT_TRUE(f.atakuje);
    }
  }
}

TEST(FightersTest, WaveCheck) {
  struct Case {
    const char* what;
    bool sandbox;
    uint8_t mission;
    int32_t difficulty;
    double landerY;
    int32_t turrets;
    uint32_t n;    // one in n, the draw just inside (0 = no draw at all)
    bool starts;
  };
  // The mothership is at y = 100000.
  const Case cases[] = {
      {"sandbox", true, rescueMission, 0, 300, 0, 1100, true},
      {"fighter mission", false, fighterMission, 10, 99990, 0, 1000, true},
      {"rescue mission, low and a turret stands", false, rescueMission, 10, 300, 1, 1050, true},
      {"turret mission, exactly 150 below the mothership", false, turretMission, 0, 99850, 2, 1100, true},
      {"rescue mission, too close to the mothership", false, rescueMission, 0, 99851, 1, 0, false},
      {"rescue mission, no turret left", false, rescueMission, 0, 300, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool inside : {true, false}) {
      EnemyWorld w;
      w.ctx.game.sandboxMode = c.sandbox;
      w.ctx.game.rodzajmisji = c.mission;
      w.ctx.game.difficultyLevel = c.difficulty;
      w.ctx.game.iledzialek = c.turrets;
      w.ctx.player.y = c.landerY;
      if (c.n == 0) {
        SetNextState(w.ctx.random, 0);  // would come up if drawn
        const uint32_t seed = w.ctx.random.randomSeed;
        EXPECT_FALSE(FighterSpawnCheck(w.ctx));
        EXPECT_EQ(w.ctx.random.randomSeed, seed);
        continue;
      }
      SetNextState(w.ctx.random, inside ? LastHitState(c.n) : LastHitState(c.n) + 1);
      EXPECT_EQ(FighterSpawnCheck(w.ctx), c.starts && inside) << (inside ? "inside" : "outside");
    }
  }
}

TEST(FightersTest, RammingTheLanderShootsTheFighterDownInTheSameTick) {
  struct Case {
    double distance;
    double shield, shieldAfter;
    bool rams;
  };
  const Case cases[] = {
      {8, 2, 0.5, true},  // 3 * (10 - 8) / 4 = 1.5
      {8, 1, 0, true},    // not below 0
      {10, 2, 2, true},   // a touch at exactly 10 costs nothing but still counts
      {10.5, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    EnemyWorld w;
    w.SetWreckGroups(2);
    // Slow enough that the attack decisions draw nothing this close.
    TFighter& f = w.PlaceFighter(0, 0, 200, 0, 0, 0.1);
    w.ctx.player.x = 0;
    w.ctx.player.y = 200 + c.distance;
    w.ctx.player.z = -0.1;  // where the fighter is after its move
    w.ctx.player.sila = c.shield;

    FightersUpdate(w.ctx);

    EXPECT_EQ(f.zniszczony, c.rams);
    EXPECT_DOUBLE_EQ(w.ctx.player.sila, c.shieldAfter);
    if (!c.rams) {
      EXPECT_EQ(w.sound.PlayCount(sndCrash), 0);
      continue;
    }
    EXPECT_TRUE(f.jest);  // it falls first
    EXPECT_DOUBLE_EQ(w.ctx.player.oslonablysk, 1.2);
    EXPECT_EQ(w.sound.PlayCount(sndCrash), 1);
    ASSERT_EQ(w.CountLights(), 1);
    EXPECT_DOUBLE_EQ(w.ctx.lights[0].szybkosc, 0.02);
    int32_t fireball = 0;
    for (const TSmoke& s : w.ctx.smokes) fireball += s.rodz == smokeFlame && s.rozmiar >= 5 ? 1 : 0;
    EXPECT_EQ(fireball, 10);

    // It explodes later, on the ground at the latest.
    int ticks = 0;
    while (f.jest && ticks < 2000) {
      FightersUpdate(w.ctx);
      ++ticks;
    }
    EXPECT_FALSE(f.jest);
    EXPECT_GT(ticks, 1);
    EXPECT_EQ(w.sound.PlayCount(sndBoom), 1);
    EXPECT_EQ(w.CountTrash(), 2);
    ExpectNoNaN(w);
  }
}

TEST(FightersTest, AFighterExactlyAtTheLanderProducesNoNaN) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    EnemyWorld w;
    w.ctx.random.SetRandomSeed(seed);
    w.ctx.game.jestkamera = {0, 300, 0, 0, 0, 0, 0, 1, 0};
    TFighter& f = w.PlaceFighter(0, 0, 300, 0.5, 0, 0.5);  // reaches (0, 300, 0) in its move
    FightersUpdate(w.ctx);
    FightersUpdate(w.ctx);
    ExpectNoNaN(w);
    EXPECT_TRUE(f.zniszczony || !f.atakuje);
  }
}

TEST(FightersTest, TerrainAheadMakesItClimb) {
  struct Case {
    const char* what;
    bool hill;
    bool attacking;
    double pitch, pitchAfter;
  };
  const Case cases[] = {
      {"attacking over flat ground holds level", false, true, 0, 0},
      {"attacking with a hill ahead climbs", true, true, 0, -2},
      {"attacking climbs at -50 at the steepest", true, true, -50, -50},
      {"flying away with a hill ahead climbs harder", true, false, -50, -52},
      {"flying away over flat ground holds level", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyWorld w;
    // Grid x from 60 on (index 28) is a 150 high ridge; the ground rises from x = 40 to 60.
    if (c.hill) w.SetHeights([](int32_t i, int32_t) { return i >= 28 ? 150.0 : 0.0; });
    TFighter& f = w.PlaceFighter(0, 0, 100, 0, 90, 1);
    f.kierdol = c.pitch;
    f.atakuje = c.attacking;
    // Attacking: the lander is ahead beyond the ridge. Flying away: it is dead behind.
    w.ctx.player.x = c.attacking ? 300 : -300;
    w.ctx.player.y = 100;
    w.ctx.player.zyje = c.attacking;
    FightersUpdate(w.ctx);
    EXPECT_DOUBLE_EQ(f.kierdol, c.pitchAfter);
    EXPECT_DOUBLE_EQ(f.kier, 90);
    EXPECT_EQ(f.atakuje, c.attacking);
  }
}

TEST(FightersTest, WithTheLanderDeadFightersFlyAwayAndStillLeaveWhenFar) {
  struct Case {
    const char* what;
    double y;
    bool stays;
  };
  const Case cases[] = {{"near", 400, true}, {"beyond 1500", 2000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyWorld w;
    w.SetWreckGroups(2);
    w.ctx.player.zyje = false;
    w.ctx.game.jestkamera = {0, c.y, 100, 0, 0, 0, 0, 1, 0};  // engine within earshot
    TFighter& f = w.PlaceFighter(0, 0, c.y, 100, 0, 0.5);
    FightersUpdate(w.ctx);
    EXPECT_FALSE(f.atakuje);
    EXPECT_EQ(f.jest, c.stays);
    EXPECT_EQ(f.dzw_slychac, c.stays);
    EXPECT_EQ(w.sound.PlayCount(sndBoom), 0);
    EXPECT_EQ(w.CountTrash(), 0);
    EXPECT_EQ(w.sound.OpenChannels().size(), c.stays ? 1u : 0u);
  }
}

TEST(FightersTest, ShotDownFightersStillCrashWithTheLanderDead) {
  EnemyWorld w;
  w.SetWreckGroups(3);
  w.ctx.player.zyje = false;
  TFighter& f = w.PlaceFighter(0, 50, 0, 50, 0, 0.5);  // on the ground
  f.sila = 0;
  SetNextState(w.ctx.random, 0xFFFFFFFFu);  // the one-in-8 explosion draw fails
  FightersUpdate(w.ctx);
  EXPECT_FALSE(f.jest);  // it hit the ground
  EXPECT_EQ(w.sound.PlayCount(sndCrash), 1);
  EXPECT_EQ(w.sound.PlayCount(sndBoom), 1);
  EXPECT_EQ(w.CountTrash(), 3);
  // Its grid point is scorched.
  const TCell c = CellOf(w.ctx, f.x, f.z);
  EXPECT_LT(w.ctx.ground.pk[c.i][c.j].p, -1 + 1e-12);
}

TEST(FightersTest, DamageSmokesBurnsAndBlowsUp) {
  struct Case {
    const char* what;
    double sila;
    bool zniszczony;
    uint32_t state;  // the first draw of the update
    bool explodes, shotDown;
  };
  const Case cases[] = {
      {"hit at zero strength, the one-in-8 comes up", 0, false, LastHitState(8), true, true},
      {"hit at zero strength, it does not", 0, false, LastHitState(8) + 1, false, true},
      {"already falling: no explosion draw", 0, true, 0, false, true},
      {"beyond -7 it blows up at once", -7.5, true, 0xFFFFFFFFu, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyWorld w;
    w.SetWreckGroups(2);
    TFighter& f = w.PlaceFighter(0, 0, 300, 200, 0, 0.5);
    f.sila = c.sila;
    f.zniszczony = c.zniszczony;
    SetNextState(w.ctx.random, c.state);
    FightersUpdate(w.ctx);
    EXPECT_EQ(!f.jest, c.explodes);
    EXPECT_EQ(f.zniszczony, c.shotDown);
    EXPECT_EQ(w.sound.PlayCount(sndBoom), c.explodes ? 1 : 0);
    EXPECT_EQ(w.CountTrash(), c.explodes ? 2 : 0);
  }

  // At 0.1 it smokes and burns every tick (Round(0.7) = Round(1) = 1).
  EnemyWorld w;
  TFighter& f = w.PlaceFighter(0, 0, 300, 200, 0, 0.5);
  f.sila = 0.1;
  for (int tick = 1; tick <= 4; ++tick) {
    FightersUpdate(w.ctx);
    int32_t burning = 0;
    for (const TSmoke& s : w.ctx.smokes) burning += s.rodz == smokeFlame && s.rozmiar == 4 - 3 * 0.1 ? 1 : 0;
    EXPECT_EQ(w.CountSmokes(smokeSmoke), tick);
    EXPECT_EQ(burning, tick);
  }
  EXPECT_FALSE(f.zniszczony);
}

TEST(FightersTest, EngineSoundFollowsTheCameraOnItsOwnChannel) {
  EnemyWorld w;
  w.ctx.player.zyje = false;  // no gunfire to get in the way
  TFighter& f = w.PlaceFighter(0, 490, 300, 0, 0, 0.5);
  // The camera just beyond the west edge is 15 away through the seam.
  w.ctx.game.jestkamera = {-495, 300, 0, 0, 0, 0, 0, 1, 0};

  FightersUpdate(w.ctx);
  ASSERT_TRUE(f.dzw_slychac);
  const int channel = f.dzw_kanal;
  ASSERT_EQ(w.sound.Calls().size(), 1u);
  EXPECT_EQ(w.sound.Calls()[0].op, TRecordingSound::Op::Play);
  EXPECT_EQ(w.sound.Calls()[0].slot, sndFighter);
  EXPECT_DOUBLE_EQ(w.sound.Calls()[0].x, f.x);
  EXPECT_DOUBLE_EQ(w.sound.Calls()[0].z, f.z);

  FightersUpdate(w.ctx);
  ASSERT_EQ(w.sound.Calls().size(), 2u);
  EXPECT_EQ(w.sound.Calls()[1].channel, channel);
  EXPECT_EQ(w.sound.Calls()[1].op, TRecordingSound::Op::Move);

  w.ctx.game.jestkamera[0] = 0;  // 490 away on the ground, but 600 is the limit in 3-D
  w.ctx.game.jestkamera[1] = 800;
  FightersUpdate(w.ctx);
  EXPECT_FALSE(f.dzw_slychac);
  EXPECT_EQ(w.sound.Calls().back().op, TRecordingSound::Op::Stop);
  EXPECT_EQ(w.sound.Calls().back().channel, channel);
  EXPECT_TRUE(w.sound.OpenChannels().empty());
}

TEST(FightersTest, GunsFireAlternatelyFromBothWingsAlongTheNose) {
  EnemyWorld w;
  // Round(22 - 147 / 7) = 1: every aligned tick fires.
  w.ctx.game.difficultyLevel = 147;
  TFighter& f = w.PlaceFighter(0, 0, 300, 300, 0, 0.5);  // heading for the lander at (0, 300, 0)
  const double speed = 147.0 / 15 + 15;

  FightersUpdate(w.ctx);
  ASSERT_EQ(w.CountRockets(), 1);
  EXPECT_EQ(f.shootSide, -1);
  const TRocket& r = *w.FirstRocket();
  EXPECT_EQ(r.rodzaj, projectileBullet);
  EXPECT_EQ(r.czyja, 1);
  // Muzzle (9, -1, -3.6) of the fighter's frame, one move back from where it is now (z 299.5).
  EXPECT_NEAR(r.x, -3.6, 1e-5);
  EXPECT_NEAR(r.y, 299, 1e-5);
  EXPECT_NEAR(r.z, 299.5 - 9 + 0.5, 1e-5);
  EXPECT_NEAR(r.dx, 0, 0.1);
  EXPECT_NEAR(r.dy, 0, 0.1);
  EXPECT_NEAR(r.dz, -speed - 0.5, 0.1);
  EXPECT_EQ(w.sound.PlayCount(sndGun), 1);

  FightersUpdate(w.ctx);
  ASSERT_EQ(w.CountRockets(), 2);
  EXPECT_EQ(f.shootSide, 1);
  EXPECT_NEAR(w.ctx.rockets[1].x, 3.6, 1e-5);
}

TEST(FightersTest, GunsFireOnlyWhenLinedUpAndInRange) {
  struct Case {
    const char* what;
    double lx, ly, lz;  // lander; the fighter is at (0, 300, 300) heading towards -z
    bool fires;
  };
  const Case cases[] = {
      {"straight ahead", 0, 300, 0, true},
      {"off to the side", -300, 300, 300, false},
      {"ahead but far below the nose", 0, 0, 0, false},
      {"straight ahead beyond 647", 0, 300, -360, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyWorld w;
    w.ctx.game.difficultyLevel = 147;  // every lined-up tick in range fires
    w.ctx.player.x = c.lx;
    w.ctx.player.y = c.ly;
    w.ctx.player.z = c.lz;
    w.PlaceFighter(0, 0, 300, 300, 0, 0.5);
    FightersUpdate(w.ctx);
    EXPECT_EQ(w.CountRockets(), c.fires ? 1 : 0);
    EXPECT_EQ(w.sound.PlayCount(sndGun), c.fires ? 1 : 0);
  }
}

TEST(FightersTest, AttackTurnTowardsATargetPast360TakesTheShortWay) {
  // The lander lies at heading 340 and the weave adds almost 40 (tick 39 of fighter 0:
  // sin(39 / 25) is nearly 1), so the target heading is about 20 written as 380.
  EnemyWorld w;
  w.ctx.tickCount = 39;
  const double bearing = 340 * kDeg;
  TFighter& f = w.PlaceFighter(0, -400 * std::sin(bearing), 300, 400 * std::cos(bearing), 0, 0.5);
  FightersUpdate(w.ctx);
  EXPECT_DOUBLE_EQ(f.kier, 1);
  EXPECT_DOUBLE_EQ(f.obrot, 2);
}

TEST(FightersTest, LanderGunsPreferAFighterStraightAheadOverAFartherTarget) {
  struct Case {
    const char* what;
    double x, y, z;         // fighter, flying towards +z
    double heldDistance;    // what the turrets left
    bool takesTheLock;
  };
  const Case cases[] = {
      {"ahead", 0, 300, -300, 999999, true},
      {"ahead but a nearer turret holds", 0, 300, -300, 250, false},
      {"ahead but beyond 600", 0, 700, -460, 999999, false},
      {"30 degrees off the nose", 173, 300, -300, 999999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyWorld w;
    w.PlaceFighter(1, c.x, c.y, c.z, 180, 0.5);
    w.ctx.player.namierzone = c.heldDistance < 999999 ? 3 : -1;
    w.ctx.player.conamierzone = 0;
    w.ctx.player.odlegloscnamierzonegodzialka = c.heldDistance;
    FightersUpdate(w.ctx);
    EXPECT_EQ(w.ctx.player.namierzone, c.takesTheLock ? 1 : (c.heldDistance < 999999 ? 3 : -1));
    EXPECT_EQ(w.ctx.player.conamierzone, c.takesTheLock ? 1 : 0);
  }
}

}  // namespace
}  // namespace pelicarto
