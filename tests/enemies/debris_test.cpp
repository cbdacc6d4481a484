/*
 * Checks the debris, spark, light and mothership exhaust effects one update at a time against
 * figures worked out by hand. A test builds a small World, puts an effect into one of its tables,
 * runs the matching update and reads the same slot again, since a live effect stays in its slot
 * and `jest` tells whether it is in use. Many worlds have no gravity or start the piece high up,
 * so that only the rule under test acts on it. Random results are checked as ranges, as magnitudes
 * or against a copy of the generator.
 */
#include "game/enemies/debris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "enemies/projectile_world.h"
#include "game/crowd/smoke.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/ground.h"

namespace pelicarto {
namespace {

using projectile_world::World;

// AddTrash does not say which slot it took, so the piece is found again by its exact starting
// position. This has to happen before any update moves it. The reference points into the world's
// table and must not outlive `w`.
TTrash& Piece(World& w, uint8_t kind, double x, double y, double z, double dx, double dy, double dz) {
  AddTrash(w.ctx, 0, kind == 0 ? objWreck : objStones, kind, x, y, z, dx, dy, dz, 0, 0);
  for (TTrash& t : w.ctx.trash) {
    if (t.jest && t.x == x && t.y == y && t.z == z) return t;
  }
  return w.ctx.trash.front();
}

TEST(EffectTablesTest, AFullSparkTableOverwritesARandomSparkAndAFullDebrisTableDrops) {
  World w;
  for (TSpark& s : w.ctx.sparks) {
    s.jest = true;
    s.x = 1;
  }
  // Drawing from a copy predicts the slot without advancing the real generator. This works only
  // while the slot is the first thing AddSpark draws.
  TRandom probe = w.ctx.random;
  const int32_t slot = probe.RandomInt(kSparkSlots);
  AddSpark(w.ctx, 7, 8, 9, 0, 0, 0);
  for (int32_t i = 0; i < kSparkSlots; ++i) {
    EXPECT_TRUE(w.ctx.sparks[static_cast<size_t>(i)].jest);
    EXPECT_EQ(w.ctx.sparks[static_cast<size_t>(i)].x, i == slot ? 7 : 1) << i;
  }

  for (TTrash& t : w.ctx.trash) {
    t.jest = true;
    t.x = 1;
  }
  // An unchanged seed shows that the dropped piece used up no random numbers either.
  const uint32_t seed = w.ctx.random.randomSeed;
  AddTrash(w.ctx, 0, objWreck, 0, 7, 8, 9, 0, 0, 0, 0, 0);
  for (const TTrash& t : w.ctx.trash) EXPECT_EQ(t.x, 1);
  EXPECT_EQ(w.ctx.random.randomSeed, seed);
}

TEST(LightsTest, AFlashLastsItsBrightnessOverItsFade) {
  struct Case {
    double brightness, fade;
    int lo, hi;
  };
  // 2 / 0.02 is 100 ticks and 2 / 0.003 is 666.7. The ranges leave room for the rounding that
  // builds up over repeated subtraction.
  const Case cases[] = {{2, 0.02, 100, 101}, {2, 0.003, 666, 668}, {2, 0.004, 500, 501}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fade);
    World w;
    AddLight(w.ctx, 0, 0, 0, c.brightness, c.fade);
    int ticks = 0;
    while (w.ctx.lights[0].jest && ticks < 10000) {
      LightsUpdate(w.ctx);
      ++ticks;
    }
    EXPECT_GE(ticks, c.lo);
    EXPECT_LE(ticks, c.hi);
  }
}

TEST(TrashTest, RestingDebrisSinksAndDisappearsEightBelowTheSurface) {
  World w(20, 20, 3, 0);  // ground at 3, no gravity
  TTrash& t = Piece(w, 1, 10, 3, 10, 0, 0, 0);
  int ticks = 0;
  double lowest = t.y;
  while (t.jest && ticks < 1000) {
    TrashUpdate(w.ctx);
    ++ticks;
    // The height is followed only while the piece lives, so `lowest` ends as its last height
    // before it disappeared.
    if (t.jest) {
      EXPECT_NEAR(t.y, 3 - 0.1 * ticks, 1e-9);
      lowest = t.y;
    }
  }
  // 8 units at 0.1 a tick take 80 ticks; rounding in the summed steps may cost one more.
  EXPECT_GE(ticks, 80);
  EXPECT_LE(ticks, 81);
  EXPECT_GE(lowest, 3 - 8 - 1e-9);
}

TEST(TrashTest, FallingDebrisComesToRestAndSinksBeforeItsTimeRunsOut) {
  World w(20, 20, 0, 0.002);  // a usual planet's gravity
  TTrash& t = Piece(w, 0, 10, 10, 10, 0.2, 0, -0.1);
  int ticks = 0;
  while (t.jest && ticks < 2000) {
    TrashUpdate(w.ctx);
    ++ticks;
    if (t.jest) {
      // 8 is the depth at which resting debris disappears, and 0.1 allows for one more sinking
      // step.
      EXPECT_GE(t.y, GroundHeightAt(w.ctx, t.x, t.z, t.y) - 8.1);
    }
    w.ctx.smokes.Clear();
  }
  // Ending before 1500 ticks, the longest a piece may live, shows that it sank away and did not
  // time out.
  EXPECT_LT(ticks, 1500);
  EXPECT_GE(w.sound.PlayCount(sndMetal), 1);
  EXPECT_FALSE(std::isnan(t.x) || std::isnan(t.y) || std::isnan(t.z));
}

TEST(TrashTest, PiecesBounceOffTheGroundWithAClatterByMaterial) {
  struct Case {
    const char* what;
    uint8_t kind;
    double y, dy;
    int eSound;  // -1 for none
    bool eSparks;
    double eY, eDy;
  };
  // The first case moves from 0.5 to -0.5, below the ground at 0, so it is put back at 0.5 and its
  // fall of 1 becomes a rise of 0.6. The gentle one keeps 0.6 of 0.1 and makes no sound.
  const Case cases[] = {
      {"metal, hard", 0, 0.5, -1, sndMetal, true, 0.5, 0.6},
      {"stone, hard", 1, 0.5, -1, sndStone, false, 0.5, 0.6},
      {"stone, gentle", 1, 0.05, -0.1, -1, false, 0.05, 0.06},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(20, 20, 0, 0);
    // Not a multiple of 8, so air drag does not alter the reflected speed.
    w.ctx.tickCount = 1;
    TTrash& t = Piece(w, c.kind, 0, c.y, 0, 0.5, c.dy, 0);
    t.palisie = false;
    TrashUpdate(w.ctx);
    // The move is undone and the velocity reflected off the flat ground, at 0.6 of its speed.
    EXPECT_NEAR(t.x, 0, 1e-12);
    EXPECT_NEAR(t.y, c.eY, 1e-12);
    EXPECT_NEAR(t.dx, 0.3, 1e-7);
    EXPECT_NEAR(t.dy, c.eDy, 1e-7);
    EXPECT_NEAR(t.obrx, 9, 1e-5);
    EXPECT_EQ(w.sound.PlayCount(sndMetal), c.eSound == sndMetal ? 1 : 0);
    EXPECT_EQ(w.sound.PlayCount(sndStone), c.eSound == sndStone ? 1 : 0);
    if (c.eSparks) {
      EXPECT_GE(w.LiveSparks(), 6);
      EXPECT_LE(w.LiveSparks(), 15);
    } else {
      EXPECT_EQ(w.LiveSparks(), 0);
    }
  }
}

TEST(TrashTest, InTheAirWindPushesAndEveryEighthTickTheAirSlowsDebris) {
  struct Case {
    const char* what;
    int32_t tick;
    double wind, direction;
    double eDx, eDz;
  };
  // Tick 16 is a multiple of 8, and at density 0.5 the drag halves both speeds. Tick 17 has no
  // drag, and a wind of 0.4 adds 0.1 along its direction.
  const Case cases[] = {
      {"still air, drag tick", 16, 0, 0, 0.5, 0.25},
      {"still air, no drag", 17, 0, 0, 1, 0.5},
      {"wind towards +x", 17, 0.4, 90, 1.1, 0.5},
      {"wind towards +z", 17, 0.4, 180, 1, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(20, 20, 0, 0);
    w.ctx.ground.gestoscpowietrza = 0.5;
    w.ctx.tickCount = c.tick;
    w.ctx.wind = c.wind;
    w.ctx.windDirection = c.direction;
    TTrash& t = Piece(w, 1, 0, 500, 0, 1, 0, 0.5);
    TrashUpdate(w.ctx);
    EXPECT_NEAR(t.dx, c.eDx, 1e-12);
    EXPECT_NEAR(t.dz, c.eDz, 1e-12);
  }
}

TEST(TrashTest, DebrisIsNotWrappedAtTheWorldsEdge) {
  World w;
  TTrash& t = Piece(w, 1, 199, 500, -199, 3, 0, -3);
  TrashUpdate(w.ctx);
  // 199 + 3 stays 202, whereas a spark crossing the edge is put on the opposite side.
  EXPECT_EQ(t.x, 202);
  EXPECT_EQ(t.z, -202);
}

TEST(TrashTest, StonesNeverBurnAndMetalBurnsUntilItGoesOut) {
  for (const uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(static_cast<int>(kind));
    World w(20, 20, 0, 0.0001);
    TTrash& t = Piece(w, kind, 0, 1000, 0, 0.3, 0, 0);
    int flames = 0, flamesAfterOut = 0;
    bool wentOut = false;
    // 1200 ticks is less than the 1500 a piece may live, so running out of time cannot be mistaken
    // for the fire going out.
    for (int tick = 0; tick < 1200 && t.jest; ++tick) {
      // Read before the update, so a flame from the very tick in which the fire goes out is not
      // counted as coming after it.
      const bool wasBurning = t.palisie;
      TrashUpdate(w.ctx);
      const int now = w.CountSmokes(smokeFlame);
      flames += now;
      if (!wasBurning) flamesAfterOut += now;
      if (wasBurning && !t.palisie) wentOut = true;
      // Emptied every tick, so that `now` counts only the flames of the latest update.
      w.ctx.smokes.Clear();
    }
    if (kind == 1) {
      EXPECT_EQ(flames, 0);
      EXPECT_FALSE(wentOut);
    } else {
      EXPECT_GT(flames, 0);
      EXPECT_TRUE(wentOut);
      EXPECT_EQ(flamesAfterOut, 0);
    }
  }
}

TEST(TrashTest, DebrisLivesAtMostFifteenHundredTicks) {
  World w(20, 20, 0, 0);
  // Without gravity or speed it never reaches the ground, which leaves its age as the only thing
  // that can end it.
  TTrash& t = Piece(w, 1, 0, 5000, 0, 0, 0, 0);
  int ticks = 0;
  while (t.jest && ticks < 3000) {
    TrashUpdate(w.ctx);
    ++ticks;
  }
  EXPECT_EQ(ticks, 1500);
}

TEST(SparksTest, ASparkHittingTheGroundBouncesWithHalfItsFallAndAtMostTwoSideways) {
  struct Case {
    double dx, dz;
    double eDx, eDz;  // magnitudes; the signs flip at random
  };
  // Each axis is scaled by 0.6 until it is no more than 2: 5 goes to 3 and then 1.8, and 4.9 to
  // 2.94 and then 1.764. Exactly 2 is left alone.
  const Case cases[] = {
      {5, -2.5, 1.8, 1.5},
      {-3, 1.5, 1.8, 1.5},
      {2, 0.1, 2, 0.1},
      {2.1, -4.9, 1.26, 1.764},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    World w(20, 20, 0, 0.01);
    AddSpark(w.ctx, 0, 0.5, 0, c.dx, -1, c.dz);
    TSpark& s = w.ctx.sparks[0];
    SparksUpdate(w.ctx);
    EXPECT_TRUE(s.jest);
    // The fall of 1 is halved and turned upwards first, then gravity takes 4 * 0.01. The other
    // order would give 0.52.
    EXPECT_NEAR(s.dy, 0.5 - 0.04, 1e-12);
    EXPECT_NEAR(std::fabs(s.dx), c.eDx, 1e-12);
    EXPECT_NEAR(std::fabs(s.dz), c.eDz, 1e-12);
  }
}

TEST(SparksTest, SparksCoolFromYellowThroughOrangeToDarkRed) {
  World w(20, 20, 0, 0);
  AddSpark(w.ctx, 0, 500, 0, 1, 0, 0);
  TSpark& s = w.ctx.sparks[0];
  s.kolr = 1;
  s.kolg = 0.405;
  s.kolb = 0.06;
  // Opaque enough not to fade out during the 102 updates below.
  s.przezr = 100;
  SparksUpdate(w.ctx);
  EXPECT_DOUBLE_EQ(s.kolb, 0.05);
  EXPECT_DOUBLE_EQ(s.kolg, 0.4);
  EXPECT_DOUBLE_EQ(s.kolr, 1);
  // Red starts to drop only now that green has reached its floor of 0.4.
  SparksUpdate(w.ctx);
  EXPECT_DOUBLE_EQ(s.kolb, 0.05);
  EXPECT_DOUBLE_EQ(s.kolg, 0.4);
  EXPECT_DOUBLE_EQ(s.kolr, 0.99);
  for (int n = 0; n < 100; ++n) SparksUpdate(w.ctx);
  EXPECT_DOUBLE_EQ(s.kolr, 0.4);
  EXPECT_DOUBLE_EQ(s.kolg, 0.4);
}

TEST(SparksTest, SparksDieWhenFadedOrStillAndWrapAtTheEdge) {
  struct Case {
    const char* what;
    double x, dx, przezr;
    bool eAlive;
    double eX;
  };
  // The world reaches 200 either way. 199 + 2 passes the edge and lands exactly on -200, not on
  // 201 - 400 = -199. Dying sparks still make their last move, hence the 1 and 0.001.
  const Case cases[] = {
      {"faded", 0, 1, 0, false, 1},
      {"all but still", 0, 0.001, 0.9, false, 0.001},
      {"slow but moving", 0, 0.003, 0.9, true, 0.003},
      {"over the east edge", 199, 2, 0.9, true, -200},
      {"over the west edge", -199, -2, 0.9, true, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(20, 20, 0, 0);
    AddSpark(w.ctx, c.x, 500, 0, c.dx, 0, 0);
    TSpark& s = w.ctx.sparks[0];
    s.przezr = c.przezr;
    SparksUpdate(w.ctx);
    EXPECT_EQ(s.jest, c.eAlive);
    EXPECT_DOUBLE_EQ(s.x, c.eX);
  }
}

TEST(MothershipExhaustTest, HoverJetsSmokeOnlyWhileTheLanderIsNearTheShip) {
  World w;
  w.ctx.mothership = {100, 1000, -50};
  w.ctx.game.etap = missionFlight;

  w.ctx.player.y = 500;  // exactly 500 below: too far
  const uint32_t seed = w.ctx.random.randomSeed;
  MothershipExhaust(w.ctx);
  EXPECT_EQ(w.ctx.smokes.Count(), 0);
  EXPECT_EQ(w.ctx.random.randomSeed, seed);

  w.ctx.player.y = 501;
  for (int n = 0; n < 30; ++n) MothershipExhaust(w.ctx);
  EXPECT_GT(w.ctx.smokes.Count(), 0);
  // Three jets over 30 calls could give 90 puffs; fewer shows that a jet does not smoke on every
  // call.
  EXPECT_LT(w.ctx.smokes.Count(), 90);
  for (const TSmoke& s : w.ctx.smokes) {
    const bool front = s.x == 100 - 315 && s.z == -50;
    const bool rear = s.x == 100 + 277 && (s.z == -50 + 195 || s.z == -50 - 195);
    EXPECT_TRUE(front || rear);
    EXPECT_EQ(s.y, 930);
    EXPECT_EQ(s.dy, -0.9);
    EXPECT_LE(std::fabs(s.dx), 0.025);
    EXPECT_GE(s.rozmiar, 24.1);
    EXPECT_LT(s.rozmiar, 34.1);
    EXPECT_EQ(s.szybprzezr, 0.06);
  }
}

TEST(MothershipExhaustTest, TheMainDrivePuffsTwiceEveryTickWhileArrivingAndLeaving) {
  for (const int32_t stage : {missionArrival, missionDeparture}) {
    SCOPED_TRACE(stage);
    World w;
    w.ctx.mothership = {100, 1000, -50};
    w.ctx.game.etap = stage;
    // 1000 below the ship, too far for the hover jets, so both puffs counted come from the main
    // drive.
    w.ctx.player.y = 0;
    MothershipExhaust(w.ctx);
    ASSERT_EQ(w.ctx.smokes.Count(), 2);
    // The ship's z of -50, less and plus 205, in the order the puffs are added.
    const double sides[2] = {-255, 155};
    for (int i = 0; i < 2; ++i) {
      const TSmoke& s = w.ctx.smokes[i];
      EXPECT_EQ(s.x, 500);
      EXPECT_EQ(s.y, 980);
      EXPECT_EQ(s.z, sides[i]);
      EXPECT_GE(s.dx, 10);
      EXPECT_LT(s.dx, 14);
      EXPECT_GE(s.rozmiar, 60);
      EXPECT_LT(s.rozmiar, 70);
      EXPECT_EQ(s.szybprzezr, 0.01);
    }
  }
}

}  // namespace
}  // namespace pelicarto
