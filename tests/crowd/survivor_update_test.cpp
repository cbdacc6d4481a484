/*
 * Steps a small simulated crowd tick by tick and checks how survivors walk, flee, board a lander,
 * fall, bleed, sink, look around and wave. A test builds a Field, adjusts the shared ctx and the
 * survivors that Put returns, advances time and then reads positions, counters, sounds and smoke.
 * UpdateSurvivors runs the whole list and drops those that are gone, while Update on one survivor
 * leaves it in the list, so its final state can still be read. Heading 0 points along -z and 90
 * along +x, which the expected angles and positions rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "crowd/flat_world.h"
#include "game/crowd/smoke.h"
#include "game/crowd/survivor.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "shared/math/vectors.h"

namespace pelicarto {
namespace {

using fixture::FlatWorld;

// A flat world at height 0 with the lander standing quietly on field 0 at the origin. Its centre
// is level with the survivors' feet so that distances to it are plain horizontal distances.
struct Field : FlatWorld {
  // The engine is off, two of eight seats are taken and 50 units of fuel still fit, so a friendly
  // survivor put close by on field 0 can board unless a test changes something.
  Field() {
    TPlayer& p = ctx.player;
    p.x = p.y = p.z = 0;
    p.zyje = true;
    p.stoi = true;
    p.grlot = 0;
    p.nacisk = 0;
    p.pilotow = 2;
    p.ladownosc = 8;
    p.paliwo = 100;
    p.maxpaliwa = 150;
  }
  // The lander in the air, far from everyone.
  void LanderAway() {
    // The lander no longer stands, belongs to no field and is 5000 units off, well beyond the few
    // hundred units at which these tests expect a reaction.
    ctx.player.stoi = false;
    ctx.player.grlot = -1;
    ctx.player.x = -5000;
  }
  // The reference must stay valid while further survivors are added, since tests hold several at
  // once, and while another one is removed. It dangles once its own survivor has left the list, so
  // check the count before using it after UpdateSurvivors.
  TSurvivor& Put(double x, double z, int32_t field = 0, bool zly = false, double y = 0) {
    return AddSurvivor(ctx, zly, field, 0, x, y, z, 1);
  }
  // Measured in three dimensions; with both heights at 0 it equals the horizontal distance.
  double ToLander(const TSurvivor& s) const {
    const TPlayer& p = ctx.player;
    return std::hypot(s.x - p.x, s.y - p.y, s.z - p.z);
  }
  int32_t Count(uint8_t kind) const {
    int32_t n = 0;
    for (const TSmoke& s : ctx.smokes) n += s.rodz == kind ? 1 : 0;
    return n;
  }
};

// The arguments are target minus survivor; swapping them would turn the result by 180 degrees.
double HeadingTo(const TSurvivor& s, double x, double z) {
  return HeadingOf(x - s.x, z - s.z);
}

// Updates the first survivor until it is gone; returns the number of ticks, or -1 when it stayed.
// `before` receives the distance to the lander at the start of each tick.
int32_t RunUntilGone(Field& f, int32_t maxTicks, std::vector<double>* before = nullptr) {
  for (int32_t t = 1; t <= maxTicks; ++t) {
    // Recorded before the update because the survivor may be gone afterwards. The last entry is
    // therefore the distance at which the final tick began.
    if (before != nullptr) before->push_back(f.ToLander(f.ctx.survivors[0]));
    UpdateSurvivors(f.ctx);
    // Tested before the loop comes round again, as survivors[0] would no longer exist.
    if (f.ctx.survivors.Count() == 0) return t;
  }
  return -1;
}

// The throttle of 0.03 counts as quiet, and 8.5 is outside the boarding distance, so the survivor
// has to cover at least 1.5 units first. Boarding then adds one to the 2 aboard and 8 to the 100
// units of fuel.
TEST(SurvivorUpdateTest, RunsToAQuietLanderWithRoomAndBoardsOnceCloserThanSeven) {
  Field f;
  f.ctx.player.nacisk = 0.03;
  f.Put(8.5, 0);
  std::vector<double> before;
  const int32_t ticks = RunUntilGone(f, 2000, &before);
  // Also stops the test when RunUntilGone gave up with -1.
  ASSERT_GT(ticks, 1) << "it has to run first";
  EXPECT_LT(before.back(), 7);
  // Leaves out the last entry, the one tick that may start below 7; a smaller value earlier would
  // mean that a chance to board was missed.
  for (size_t i = 0; i + 1 < before.size(); ++i) ASSERT_GE(before[i], 7) << "tick " << i;
  EXPECT_EQ(f.ctx.player.pilotow, 3);
  EXPECT_EQ(f.ctx.game.kasa, 10);
  EXPECT_EQ(f.ctx.game.pkt, 110);
  EXPECT_EQ(f.ctx.player.paliwo, 108);
  EXPECT_EQ(f.ctx.player.zlychpilotow, 0);
  ASSERT_EQ(f.sound.PlayCount(sndBoing), 1);
  for (const auto& call : f.sound.Calls()) {
    if (call.slot != sndBoing) continue;
    EXPECT_TRUE(call.positional);
    EXPECT_LT(std::hypot(call.x, call.z), 7) << "played where it boarded";
  }
}

// Four distances around the limit of 60: 59.9 still flees, while 60 itself does not. The throttle
// of 0.1 is what makes the engine count as running.
TEST(SurvivorUpdateTest, FleesFromARunningEngineUnderSixtyAndFacesItFurtherOff) {
  struct Case {
    double distance;
    bool flees;
  };
  const Case cases[] = {{8.5, true}, {59.9, true}, {60, false}, {69.9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "distance " << c.distance);
    Field f;
    f.ctx.player.nacisk = 0.1;
    TSurvivor& s = f.Put(0, c.distance);  // due +z of the lander: heading 0 points at it
    s.kier = 0;
    // Taken before the update, because the flight moves the survivor and would change the bearing.
    const double toLander = HeadingTo(s, 0, 0);
    UpdateSurvivors(f.ctx);
    EXPECT_EQ(s.runAway, c.flees);
    if (c.flees) {
      // The direction lies within 60 degrees either side of straight away: with the lander at
      // heading 0, anywhere from 120 up to but not including 240.
      EXPECT_GE(s.runAwayDirection, toLander + 120);
      EXPECT_LT(s.runAwayDirection, toLander + 240);
      // From 8.5 the survivor needs at least 51.5 more units, so 600 ticks leave time to run that
      // far and settle. The upper bound of 61 shows that it stops soon after crossing 60.
      for (int i = 0; i < 600; ++i) UpdateSurvivors(f.ctx);
      // Once 60 away it turns round and waves instead.
      EXPECT_GE(f.ToLander(s), 60);
      EXPECT_LT(f.ToLander(s), 61);
      EXPECT_FALSE(s.runAway);
      EXPECT_EQ(s.rodzani, 1);
    } else {
      // Exact comparison is intended: a survivor that only waves must not drift at all.
      EXPECT_EQ(s.x, 0);
      EXPECT_EQ(s.z, c.distance);
      EXPECT_EQ(s.rodzani, 1) << "waves";
    }
    EXPECT_EQ(f.ctx.player.pilotow, 2);
  }
}

// 70 is the first distance outside the reaction to the engine; 69.9 in the test above is still
// inside and makes the survivor wave.
TEST(SurvivorUpdateTest, NotScaredFromSeventyOn) {
  Field f;
  f.ctx.player.nacisk = 0.1;
  TSurvivor& s = f.Put(70, 0);
  for (int i = 0; i < 50; ++i) UpdateSurvivors(f.ctx);
  EXPECT_EQ(s.x, 70);
  EXPECT_EQ(s.z, 0);
  EXPECT_FALSE(s.runAway);
}

// A hostile ignores what stops a friendly survivor: a throttle of 0.5, a full lander and a
// different field. It is counted in zlychpilotow and leaves the 8 seats, the money and the fuel as
// they were, yet the boarding sound still plays.
TEST(SurvivorUpdateTest, HostileBoardsAFullLanderOnAnotherFieldFourHundredAway) {
  Field f;
  f.ctx.player.nacisk = 0.5;  // engines running
  f.ctx.player.pilotow = 8;   // full
  // Just inside the reach: its first shuffles while it turns on the spot may take it a little
  // further off.
  f.Put(399, 0, 3, true);
  // The walk covers nearly 400 units, hence the far larger limit than in the friendly run.
  const int32_t ticks = RunUntilGone(f, 6000);
  ASSERT_GT(ticks, 0);
  EXPECT_EQ(f.ctx.player.zlychpilotow, 1);
  EXPECT_TRUE(f.ctx.player.zlywsrodku);
  EXPECT_EQ(f.ctx.player.pilotow, 8);
  EXPECT_EQ(f.ctx.game.kasa, 0);
  EXPECT_EQ(f.ctx.player.paliwo, 100);
  EXPECT_EQ(f.sound.PlayCount(sndBoing), 1);
}

// One case for each rule: a hostile at 400.5 is past its reach, and a friendly survivor at 30 is
// near enough but stands on field 3 while the lander is on field 0.
TEST(SurvivorUpdateTest, OnlyHostilesGoToALanderOnAnotherField) {
  struct Case {
    double distance;
    bool zly;
  };
  const Case cases[] = {{400.5, true}, {30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "distance " << c.distance << " zly " << c.zly);
    Field f;
    TSurvivor& s = f.Put(c.distance, 0, 3, c.zly);
    for (int i = 0; i < 300; ++i) UpdateSurvivors(f.ctx);
    // Must come before s is read, since a survivor that had boarded would leave the reference
    // dangling.
    ASSERT_EQ(f.ctx.survivors.Count(), 1);
    EXPECT_EQ(s.x, c.distance);
    EXPECT_EQ(s.z, 0);
  }
}

// Looks at a single tick, so the outcome depends on the starting values and not on any walking.
TEST(SurvivorUpdateTest, BoardsOnTheTickOnlyWhenEverythingAllows) {
  struct Case {
    const char* name;
    double distance;
    double throttle;
    int32_t pilotow;
    int32_t grlot;
    bool landed;
    bool alive;
    int32_t uciekaodgracza;
    bool boards;
  };
  // The first row boards, and each later row changes one value of it. The pairs on either side of
  // a limit, such as 6.99 and 7 or 7 and 8 aboard, fix which side the limit itself belongs to.
  const Case cases[] = {
      {"quiet, room, home field", 5, 0, 2, 0, true, true, 0, true},
      {"just under 7", 6.99, 0, 2, 0, true, true, 0, true},
      {"7 away", 7, 0, 2, 0, true, true, 0, false},
      {"throttle below 0.05 either way", 5, -0.049, 2, 0, true, true, 0, true},
      {"throttle 0.05", 5, 0.05, 2, 0, true, true, 0, false},
      {"last seat", 5, 0, 7, 0, true, true, 0, true},
      {"full", 5, 0, 8, 0, true, true, 0, false},
      {"other field", 5, 0, 2, 1, true, true, 0, false},
      {"no field", 5, 0, 2, -1, true, true, 0, false},
      {"in the air", 5, 0, 2, 0, false, true, 0, false},
      {"wrecked", 5, 0, 2, 0, true, false, 0, false},
      {"last tick of shyness", 5, 0, 2, 0, true, true, 1, true},
      {"still shy", 5, 0, 2, 0, true, true, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field f;
    TPlayer& p = f.ctx.player;
    p.nacisk = c.throttle;
    p.pilotow = c.pilotow;
    p.grlot = c.grlot;
    p.stoi = c.landed;
    p.zyje = c.alive;
    TSurvivor& s = f.Put(c.distance, 0);
    // A count of 1 runs out within this very tick and no longer prevents boarding, while 2 still
    // does.
    s.uciekaodgracza = c.uciekaodgracza;
    UpdateSurvivors(f.ctx);
    // From here on the list and the player are read, not s, which is gone in the rows that board.
    EXPECT_EQ(f.ctx.survivors.Count(), c.boards ? 0 : 1);
    EXPECT_EQ(p.pilotow, c.pilotow + (c.boards ? 1 : 0));
    EXPECT_EQ(f.sound.PlayCount(sndBoing), c.boards ? 1 : 0);
  }
}

// A survivor already marked rescued still takes a seat and makes the sound, but brings no money,
// points or fuel.
TEST(SurvivorUpdateTest, OnlyTheFirstBoardingPays) {
  struct Case {
    bool rescued;
    double fuel;
    int64_t kasa, pkt;
    double fuelAfter;
  };
  // The second row meets the tank limit: 145 + 8 would be 153, and the result stays at maxpaliwa,
  // 150.
  const Case cases[] = {{false, 100, 10, 110, 108}, {false, 145, 10, 110, 150}, {true, 100, 0, 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rescued " << c.rescued << " fuel " << c.fuel);
    Field f;
    f.ctx.player.paliwo = c.fuel;
    TSurvivor& s = f.Put(5, 0);
    s.rescued = c.rescued;
    UpdateSurvivors(f.ctx);
    ASSERT_EQ(f.ctx.survivors.Count(), 0);
    EXPECT_EQ(f.ctx.player.pilotow, 3);
    EXPECT_EQ(f.ctx.game.kasa, c.kasa);
    EXPECT_EQ(f.ctx.game.pkt, c.pkt);
    EXPECT_EQ(f.ctx.player.paliwo, c.fuelAfter);
    EXPECT_EQ(f.sound.PlayCount(sndBoing), 1);
  }
}

// Field -1 sends the survivor to the door. Its goal is x 335 at deck height 100, with a z of its
// own in miejscenamatce, from -20 up to but not including 20.
TEST(SurvivorUpdateTest, SetDownOnTheDeckWalksToItsSpotByTheDoorAndIsSaved) {
  Field f;
  f.LanderAway();
  f.ctx.mothership = {0, 100, 0};
  f.ctx.mothershipDoor = {335, 0};
  TSurvivor& s = f.Put(290, 30, -1, false, 100);
  int32_t saved = -1;
  for (int32_t t = 1; t <= 3000 && saved < 0; ++t) {
    // Called directly so that the survivor stays in the list after jest turns false and its last
    // position can be checked.
    s.Update(f.ctx);
    ASSERT_GE(s.miejscenamatce, -20);
    ASSERT_LT(s.miejscenamatce, 20);
    ASSERT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
    // Computed after the update from the goal as it then stands, because the checks below compare
    // it with the position of the same tick.
    const double d = std::hypot(s.x - 335, s.y - 100, s.z - s.miejscenamatce);
    if (!s.jest) {
      EXPECT_LT(d, 10);
      saved = t;
    } else {
      // The other half of the rule: as long as the survivor is there it has not come within 10, so
      // arriving and being saved fall on the same tick.
      ASSERT_GE(d, 10) << "tick " << t;
    }
  }
  // The start is 45 units short in x alone, so being saved on the first tick would be wrong.
  ASSERT_GT(saved, 1);
  EXPECT_EQ(f.ctx.game.zabranych, 1);
  EXPECT_EQ(f.ctx.game.kasa, 15);
  EXPECT_EQ(f.ctx.game.pkt, 200);
  EXPECT_GE(s.y, 100) << "stays on the deck";
}

// The loss of health is c = min(2, (fall - 20) * speed / 30) and the number of drops is 20 * c +
// 1. For a fall of 100 at speed 1 this is 80 / 30, held at 2, so health goes from 1 to -1 with 41
// drops.
TEST(SurvivorUpdateTest, LandingAfterAFallHurtsAndBleedsByHeightAndSpeed) {
  struct Case {
    double fall;  // fallingHeightStart above the landing height
    double dy;
    double sila;
    int32_t drops;
  };
  const Case cases[] = {
      {50, -1, 0, 21},      // c = min(2, 30 * 1 / 30) = 1
      {50, -0.5, 0.5, 11},  // c = 0.5
      {100, -1, -1, 41},    // c capped at 2
      {20, -1, 1, 1},       // a fall of exactly 20 bleeds once and does not hurt
      {19.9, -1, 1, 0},     // shorter falls do nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fall " << c.fall << " dy " << c.dy);
    Field f;
    f.LanderAway();
    // Lands at y = -0.5, just under the ground, during this tick's motion.
    TSurvivor& s = f.Put(0, 0, 0, false, -0.5 - c.dy);
    s.dy = c.dy;
    s.fallingHeightStart = -0.5 + c.fall;
    s.Update(f.ctx);
    EXPECT_NEAR(s.sila, c.sila, 1e-12);
    EXPECT_EQ(f.Count(smokeBlood), c.drops);
    // The start of the fall moves to the landing height; otherwise the next tick would count the
    // same fall again. The value -0.5 is exact in binary, so equality is right.
    EXPECT_EQ(s.fallingHeightStart, -0.5L);
    for (const TSmoke& p : f.ctx.smokes) {
      EXPECT_EQ(p.y, 1) << "on the ground, not at the feet";
      EXPECT_LT(std::fabs(p.x), 0.5);
      EXPECT_LT(std::fabs(p.z), 0.5);
    }
  }
}

// The living bounce with half their speed and bodies with a quarter: -0.5 becomes 0.25 or 0.125. A
// body makes a sound at 0.5 but not at 0.1.
TEST(SurvivorUpdateTest, HittingTheGroundBouncesTheLivingAndThudsForHardFallingBodies) {
  struct Case {
    double sila;
    double dy;
    double dyAfter;
    int thuds;
  };
  const Case cases[] = {{1, -0.5, 0.25, 0}, {0, -0.5, 0.125, 1}, {0, -0.1, 0.025, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "sila " << c.sila << " dy " << c.dy);
    Field f;
    f.LanderAway();
    TSurvivor& s = f.Put(0, 0, 0, false, -0.3 - c.dy);  // under the ground after this tick's fall
    s.sila = c.sila;
    // Already lying flat, so that falling over plays no part in the result.
    s.przewroc = 90;
    s.dy = c.dy;
    s.Update(f.ctx);
    EXPECT_DOUBLE_EQ(s.dy, c.dyAfter);
    EXPECT_EQ(f.sound.PlayCount(sndBodyFall), c.thuds);
    for (const auto& call : f.sound.Calls()) {
      if (call.slot != sndBodyFall) continue;
      EXPECT_TRUE(call.positional);
      EXPECT_EQ(call.x, s.x);
      EXPECT_EQ(call.y, s.y);
      EXPECT_EQ(call.z, s.z);
    }
  }
}

// Each tick sinks the body by 0.07, so it reaches -7 after 100 ticks; rounding decides whether it
// goes on that tick or the next. A friendly body counts in zginelo unless zawszewidac is set, and
// a hostile one brings 5 money and 25 points instead.
TEST(SurvivorUpdateTest, ABodyLyingStillSinksAndIsGoneSevenBelow) {
  struct Case {
    bool zly;
    bool zawszewidac;
    int32_t zginelo;
    int64_t kasa, pkt;
  };
  const Case cases[] = {{false, false, 1, 0, 0}, {false, true, 0, 0, 0}, {true, false, 0, 5, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "zly " << c.zly << " zawszewidac " << c.zawszewidac);
    Field f;
    f.LanderAway();
    TSurvivor& s = f.Put(0, 0, 0, c.zly);
    s.sila = 0;
    s.przewroc = 90;
    s.zawszewidac = c.zawszewidac;
    double y = 0;
    int32_t ticks = 0;
    while (f.ctx.survivors.Count() == 1 && ticks < 200) {
      UpdateSurvivors(f.ctx);
      ++ticks;
      // The count is checked again because the update may just have removed the body that the next
      // lines read.
      if (f.ctx.survivors.Count() == 1) {
        ASSERT_NEAR(f.ctx.survivors[0].y, y - 0.07, 1e-9);
        ASSERT_GE(f.ctx.survivors[0].y, -7);
        y = f.ctx.survivors[0].y;
      }
    }
    EXPECT_GE(ticks, 100);
    EXPECT_LE(ticks, 101);
    // y is the last height seen, so one more step must pass -7; the body did not vanish early.
    EXPECT_LT(y - 0.07, -7);
    EXPECT_EQ(f.ctx.game.zginelo, c.zginelo);
    EXPECT_EQ(f.ctx.game.kasa, c.kasa);
    EXPECT_EQ(f.ctx.game.pkt, c.pkt);
  }
}

// Each case breaks one of the two conditions: the first body is still but upright, the second is
// flat but moves at 0.005.
TEST(SurvivorUpdateTest, ABodySinksOnlyOnceStillAndFlat) {
  struct Case {
    double przewroc;
    double dx;
  };
  const Case cases[] = {{0, 0}, {90, 0.005}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "przewroc " << c.przewroc << " dx " << c.dx);
    Field f;
    f.LanderAway();
    TSurvivor& s = f.Put(0, 0);
    s.sila = 0;
    s.przewroc = c.przewroc;
    s.dx = c.dx;
    s.Update(f.ctx);
    EXPECT_EQ(s.y, 0);
    EXPECT_TRUE(s.jest);
    EXPECT_GT(s.przewroc, 0) << "a body falls over";
  }
}

TEST(SurvivorUpdateTest, NeighboursCloserThanFourArePushedApartAroundTheirMidpoint) {
  struct Case {
    const char* name;
    int32_t fieldA, fieldB;
    double landerX;
    bool apart;
  };
  const Case cases[] = {
      {"same field", 2, 2, 0, true},
      {"other fields", 2, 3, 0, false},
      {"thrown from a wreck", 2, -2, 0, true},
      {"first one far from the lander", 2, 2, 601.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field f;
    f.ctx.player.x = c.landerX;
    TSurvivor& a = f.Put(-1.5, 7, c.fieldA);
    TSurvivor& b = f.Put(1.5, 7, c.fieldB);
    a.nalotnisku = c.fieldA;  // a wreck's -2 is kept as given
    b.nalotnisku = c.fieldB;
    // Calls the pushing step alone, so no walking or falling disturbs the exact positions.
    survivorsInteraction(f.ctx);
    EXPECT_EQ(a.x, c.apart ? -2 : -1.5);
    EXPECT_EQ(b.x, c.apart ? 2 : 1.5);
    EXPECT_EQ(a.z, 7);
    EXPECT_EQ(b.z, 7);
  }
}

// At distance 0 there is no direction to push in, and dividing by it would give NaN. NaN is not
// equal to anything, so the comparisons would catch it.
TEST(SurvivorUpdateTest, SurvivorsOnOneSpotStayFinite) {
  Field f;
  TSurvivor& a = f.Put(3, 4);
  TSurvivor& b = f.Put(3, 4);
  survivorsInteraction(f.ctx);
  EXPECT_EQ(a.x, 3);
  EXPECT_EQ(a.z, 4);
  EXPECT_EQ(b.x, 3);
  EXPECT_EQ(b.z, 4);
}

// The damage is half the lander's speed, with the speed held at 2: speed 1 costs 0.5 and speed 5
// costs 1. At 0.05 a survivor at the side loses nothing, but one underneath loses 0.25.
TEST(SurvivorUpdateTest, AFlyingLanderKnocksSurvivorsOutToEightAndHurtsThem) {
  struct Case {
    const char* name;
    double sx, sy, sz;  // survivor relative to the lander at (0, 5, 0)
    double speed;       // lander speed along x
    double silaAfter;
  };
  const Case cases[] = {
      {"beside, fast", 0, 5, 4, 1, 0.5},
      {"beside, slow", 0, 5, 4, 0.05, 1},
      {"beside, speed capped at 2", 0, 5, 4, 5, 0},
      {"underneath, slow", 0, 0, 3, 0.05, 0.75},
      {"at its centre", 0, 5, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field f;
    TPlayer& p = f.ctx.player;
    p.stoi = false;
    p.grlot = -1;
    p.y = 5;
    p.dx = c.speed;
    TSurvivor& s = f.Put(c.sx, c.sz, 0, false, c.sy);
    s.sila = 1;
    s.Update(f.ctx);
    EXPECT_DOUBLE_EQ(s.sila, c.silaAfter);
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
    EXPECT_TRUE(std::isfinite(s.dx) && std::isfinite(s.dy) && std::isfinite(s.dz));
    // A survivor exactly at the centre has no direction to be pushed in, so for that row only
    // finite values are asked for.
    if (c.sx != 0 || c.sz != 0) {
      // Pushed out to 8 along the line from the lander, plus a push away and the lander's speed.
      const double d = std::hypot(c.sx, c.sy - 5, c.sz);
      // The lander's speed is passed on in full; even in the row with speed 5 only the damage is
      // capped.
      EXPECT_DOUBLE_EQ(s.dx, c.speed);
      // For the survivor 4 to the side this is 4 / 4 * 8 / 30, about 0.267. Underneath, d is about
      // 5.83 and the share in z falls to about 0.137.
      EXPECT_DOUBLE_EQ(s.dz, c.sz / d * 8 / 30);
    }
  }
}

// Burning takes 0.008 a tick, so 0.5 becomes 0.492 and 0.005 ends at 0 instead of going negative.
// It also wakes a sleeper.
TEST(SurvivorUpdateTest, BurningCostsHealthEveryTickAndStopsAtZero) {
  struct Case {
    double sila, after;
  };
  const Case cases[] = {{0.5, 0.492}, {0.005, 0}};
  for (const Case& c : cases) {
    Field f;
    f.LanderAway();
    TSurvivor& s = f.Put(0, 0);
    s.palisie = true;
    s.sleeps = true;
    s.sila = c.sila;
    s.Update(f.ctx);
    EXPECT_DOUBLE_EQ(s.sila, c.after);
    EXPECT_FALSE(s.sleeps);
  }
}

// The random draws of a drop of blood come in this order: the chance, the distance along the
// body, the three velocity components, then the size.
TEST(SurvivorUpdateTest, BloodDropDrawsInOrder) {
  Field f;
  f.LanderAway();
  TSurvivor& s = f.Put(1, 2, 0, false, 3);
  s.sila = 0.5;  // one drop in Round(5) + 3 = 8 ticks
  s.kier = 90;
  s.przewroc = 90;  // lying along +x
  uint32_t seed = 1;
  // Looks for a seed whose first draw out of 8 is 0, which makes the drop certain to fall on this
  // tick.
  for (;; ++seed) {
    TRandom r;
    r.SetRandomSeed(seed);
    if (r.RandomInt(8) == 0) break;
  }
  f.ctx.random.SetRandomSeed(seed);
  // A copy of the generator, so the expected values can be drawn ahead without advancing the one
  // the game uses.
  TRandom probe = f.ctx.random;
  probe.RandomInt(8);
  // One statement for each draw fixes their order; as arguments of a single call they could be
  // evaluated in any order.
  const double r = probe.RandomReal() + 1;
  const double vx = (probe.RandomReal() - 0.5) * 0.1;
  const double vy = (probe.RandomReal() - 0.3) * 0.1;
  const double vz = (probe.RandomReal() - 0.5) * 0.1;
  const double size = probe.RandomReal() * 0.5 + 0.2;
  s.Update(f.ctx);
  ASSERT_GE(f.ctx.smokes.Count(), 1);
  const TSmoke& drop = f.ctx.smokes[0];
  EXPECT_EQ(drop.rodz, smokeBlood);
  // The body lies along +x, so the distance r is added to x alone. Positions pass through sines
  // and cosines and need a tolerance, while the speeds and the size repeat the same arithmetic and
  // must match exactly.
  EXPECT_NEAR(drop.x, 1 + r, 1e-12);
  EXPECT_NEAR(drop.y, 3, 1e-12);
  EXPECT_NEAR(drop.z, 2, 1e-12);
  EXPECT_EQ(drop.dx, vx);
  EXPECT_EQ(drop.dy, vy);
  EXPECT_EQ(drop.dz, vz);
  EXPECT_EQ(drop.rozmiar, size);
  EXPECT_EQ(drop.szybprzezr, 0.01);
}

// The side angle is the bearing with its sign turned: 90 gives -90 and 270 gives 90. At 120 the
// head still follows on a field but not on the way to the door, and at 170 it looks straight ahead
// in place of straining backwards.
TEST(SurvivorUpdateTest, HeadTurnsTowardTheLanderButNotRoundToTheBack) {
  struct Case {
    const char* name;
    double bearing;  // of the lander from the survivor, survivor facing heading 0
    double height;   // of the lander's centre above the survivor's feet, minus 2
    int32_t field;
    double side, up;
  };
  // This is atan(100 / 50), about 63.4 degrees, with a minus sign. A level target would come to
  // -90 in the same way, but the table expects -80, where the head stops.
  const double above = -std::atan(2.0) * 180 / std::numbers::pi;  // 50 up at 100 across
  const Case cases[] = {
      {"ahead, level", 0, 0, 0, 0, -80},
      {"ahead, above", 0, 50, 0, 0, above},
      {"to the right", 90, 0, 0, -90, -80},
      {"to the left", 270, 0, 0, 90, -80},
      {"behind-right", 120, 0, 0, -120, -80},
      {"behind-right on the way to the door", 120, 0, -1, 0, -80},
      {"right on the way to the door", 90, 0, -1, -90, -80},
      {"almost behind", 170, 0, 0, 0, -80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field f;
    TPlayer& p = f.ctx.player;
    p.stoi = false;
    p.grlot = -1;
    const double rad = c.bearing * std::numbers::pi / 180;
    // Bearing 0 puts the lander at (0, -100) and 90 puts it at (100, 0), in line with the
    // headings.
    p.x = 100 * std::sin(rad);
    p.z = -100 * std::cos(rad);
    p.y = c.height - 2;  // the head aims 2 above the lander's centre
    TSurvivor& s = f.Put(0, 0, c.field);
    s.kier = 0;
    s.watchingObject = 1;
    s.Update(f.ctx);
    ASSERT_EQ(s.watchingObject, 1);
    EXPECT_NEAR(static_cast<double>(s.headSideAngleDest), c.side, 1e-6);
    EXPECT_NEAR(static_cast<double>(s.headUpAngleDest), c.up, 1e-6);
    // The head covers a sixth of the way in one tick: for a goal of -90 it stands at -15 after the
    // first update.
    EXPECT_NEAR(static_cast<double>(s.headSideAngle), c.side / 6, 1e-6);
    EXPECT_NEAR(static_cast<double>(s.headUpAngle), c.up / 6, 1e-6);
  }
}

TEST(SurvivorUpdateTest, LooksAtFightersWithinFiveHundredAndLetsGoWhenTheyAreGone) {
  struct Case {
    double distance;
    bool looks;
  };
  for (const Case& c : {Case{400, true}, Case{600, false}}) {
    SCOPED_TRACE(::testing::Message() << "distance " << c.distance);
    Field f;
    f.LanderAway();
    // The one present fighter sits in the last of three slots, so an index that was mixed up or
    // left at 0 would show.
    f.ctx.fighters.assign(3, TFighter{});
    f.ctx.fighters[2].jest = true;
    f.ctx.fighters[2].x = c.distance;
    f.ctx.fighters[2].y = 0;
    TSurvivor& s = f.Put(0, 0);
    // Noticing depends on chance, so it gets many ticks; for the fighter at 600 all 300 must pass
    // without a look.
    for (int i = 0; i < 300 && s.watchingObject != 3; ++i) s.Update(f.ctx);
    EXPECT_EQ(s.watchingObject, c.looks ? 3 : 0);
    EXPECT_EQ(s.watchingFighterId, c.looks ? 2 : -1);
    if (!c.looks) continue;
    // The slot stays in place with jest off, and the very next update must drop both the target
    // and its index.
    f.ctx.fighters[2].jest = false;
    s.Update(f.ctx);
    EXPECT_EQ(s.watchingObject, 0);
    EXPECT_EQ(s.watchingFighterId, -1);
  }
}

TEST(SurvivorUpdateTest, WatchesOnlyHurtFallenOrBurningNeighbours) {
  struct Case {
    const char* name;
    double sila, przewroc;
    bool palisie;
    bool watched;
  };
  // The rows sit on both sides of the limits: health 0.1 draws a look and 0.11 does not, a tilt of
  // 1.5 does and 1 does not. Burning is enough on its own.
  const Case cases[] = {
      {"healthy", 1, 0, false, false},     {"slightly hurt", 0.11, 1, false, false},
      {"badly hurt", 0.1, 0, false, true}, {"falling over", 1, 1.5, false, true},
      {"burning", 1, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field f;
    TSurvivor& a = f.Put(0, 0);
    TSurvivor& b = f.Put(5, 0);
    b.sila = c.sila;
    b.przewroc = c.przewroc;
    b.palisie = c.palisie;
    int32_t tries = 0;
    // Each call is one random chance, so a neighbour worth watching should be noticed well within
    // 200 tries, and one that is not must be passed over in all of them.
    while (a.watchingObject != 2 && tries < 200) {
      a.WatchOtherSurvivor(f.ctx, b);
      ++tries;
    }
    EXPECT_EQ(a.watchingObject == 2, c.watched);
    if (c.watched) {
      EXPECT_EQ(a.watchingSurvivor, &b);
      EXPECT_GE(a.watchingSurvivorTime, 100);
      EXPECT_LT(a.watchingSurvivorTime, 110);
      // Already watching with time left: no further draw.
      TSurvivor& other = f.Put(9, 9);
      other.sila = 0.01;
      // An unchanged seed proves that no number was drawn, even though the new neighbour is hurt
      // far worse.
      const uint32_t seed = f.ctx.random.randomSeed;
      a.WatchOtherSurvivor(f.ctx, other);
      EXPECT_EQ(a.watchingSurvivor, &b);
      EXPECT_EQ(f.ctx.random.randomSeed, seed);
    }
  }
}

TEST(SurvivorUpdateTest, AWatchedSurvivorThatBoardsIsForgotten) {
  Field f;
  TSurvivor& boarder = f.Put(5, 0);
  TSurvivor& watcher = f.Put(-20, 0, 1);  // another field: only looks
  watcher.watchingObject = 2;
  watcher.watchingSurvivor = &boarder;
  watcher.watchingSurvivorTime = 50;
  UpdateSurvivors(f.ctx);
  ASSERT_EQ(f.ctx.survivors.Count(), 1);
  EXPECT_EQ(watcher.watchingObject, 0);
  EXPECT_EQ(watcher.watchingSurvivor, nullptr);
  UpdateSurvivors(f.ctx);  // and nothing reaches the freed survivor
  // The watcher may have turned to the lander by now, so the check excludes only a neighbour; none
  // is left to watch.
  EXPECT_NE(watcher.watchingObject, 2);
}

TEST(SurvivorUpdateTest, WatchingANeighbourEndsWhenItsTimeRunsOut) {
  Field f;
  f.LanderAway();
  TSurvivor& a = f.Put(0, 0);
  TSurvivor& b = f.Put(50, 0, 1);
  a.watchingObject = 2;
  a.watchingSurvivor = &b;
  // Counts down by one per update: 2, then 1, and the third update ends the watching.
  a.watchingSurvivorTime = 3;
  a.Update(f.ctx);
  a.Update(f.ctx);
  EXPECT_EQ(a.watchingObject, 2);
  EXPECT_EQ(a.watchingSurvivorTime, 1);
  a.Update(f.ctx);
  EXPECT_EQ(a.watchingObject, 0);
}

TEST(SurvivorUpdateTest, DozingSurvivorsWakeMoreReadilyWhileWatchingTheLander) {
  struct Case {
    int32_t watching;
    int32_t lo, hi;  // wakes out of 15000 tries: about 15000/70, /5 and /150
  };
  // With a chance of 1 in 70 about 214 wakes are expected, with a spread of roughly 14.5, so 170
  // to 260 allows three spreads either way. The other bands leave similar room around 3000 and
  // 100.
  const Case cases[] = {{0, 170, 260}, {1, 2800, 3200}, {2, 70, 130}, {3, 70, 130}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "watching " << c.watching);
    Field f;
    TSurvivor& s = f.Put(0, 0);
    s.watchingObject = c.watching;
    int32_t wakes = 0;
    for (int i = 0; i < 15000; ++i) {
      // Set again on each try, because waking clears it and an awake survivor returns before any
      // draw.
      s.sleeps = true;
      const bool awake = s.Awake(f.ctx);
      ASSERT_EQ(awake, !s.sleeps);
      wakes += awake ? 1 : 0;
    }
    EXPECT_GE(wakes, c.lo);
    EXPECT_LE(wakes, c.hi);
    s.sleeps = false;
    const uint32_t seed = f.ctx.random.randomSeed;
    EXPECT_TRUE(s.Awake(f.ctx));
    EXPECT_EQ(f.ctx.random.randomSeed, seed) << "an awake survivor draws nothing";
  }
}

// Two ticks with the same crowd must give the same totals; counters that were not reset would read
// 4 on the second.
TEST(SurvivorUpdateTest, UpdateSurvivorsRecountsEveryTick) {
  Field f;
  f.LanderAway();
  f.Put(0, 0);               // friendly
  f.Put(10, 0, 0, true);     // hostile
  f.Put(20, 0).sila = -0.5;  // dead
  f.Put(30, 0, -1);          // friendly, walking to the door
  f.Put(40, 0, -1, true);    // hostile, walking to the door
  for (int tick = 0; tick < 2; ++tick) {
    UpdateSurvivors(f.ctx);
    EXPECT_EQ(f.ctx.game.ilepilotow, 2);
    EXPECT_EQ(f.ctx.game.pilotowbiegniedomatki, 2);
  }
}

// The reaction has an inner limit as well as an outer one: 200 waves, while 99 and 301 do not.
TEST(SurvivorUpdateTest, WavesAtALanderBetweenOneAndThreeHundredAway) {
  struct Case {
    double distance;
    bool waves;
  };
  for (const Case& c : {Case{200, true}, Case{99, false}, Case{301, false}}) {
    SCOPED_TRACE(::testing::Message() << "distance " << c.distance);
    Field f;
    f.ctx.player.stoi = false;
    TSurvivor& s = f.Put(c.distance, 0);
    bool waved = false;
    for (int i = 0; i < 1000; ++i) {
      s.Update(f.ctx);
      // Gathered over all the ticks, since the survivor need not be waving when the loop ends.
      waved = waved || s.rodzani == 1;
    }
    EXPECT_EQ(waved, c.waves);
    EXPECT_EQ(s.x, c.distance) << "stays where it is";
    EXPECT_LT(std::fabs(s.y), 1);
    if (!c.waves) {
      EXPECT_EQ(s.ani, 0) << "the last animation finished";
    }
  }
}

}  // namespace
}  // namespace pelicarto
