/*
 * Runs the lander through single simulation ticks and checks landing, engines, deck services,
 * collisions, destruction, survivors and target locks. A test places the lander with FlyAt or
 * RestAt, adjusts the player fields it needs, and calls Tick with the controls held during that
 * tick. The results are read from ctx, which holds the player, smokes, survivors and debris, and
 * from the sounds counted by rig.sound. Changes carry over from tick to tick, so tests with
 * several cases call Reset before setting up the next one.
 */
#include "game/player/lander_tick.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/assets/obj_model.h"
#include "game/crowd/smoke.h"
#include "game/player/emitters.h"
#include "game/player/lander.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "player/flight_fixture.h"
#include "shared/config/config.h"
#include "shared/math/matrix.h"

namespace pelicarto {
namespace {

using flight::FlightTest;
using flight::kFieldX;
using flight::kFieldZ;
using flight::kMothership;
using flight::kOpenX;
using flight::kOpenZ;

double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

int CountSmokes(const TGameContext& ctx, uint8_t kind) {
  int n = 0;
  // The conditional binds last, so an entry adds one only if its jest flag is set and its kind
  // matches.
  for (const TSmoke& s : ctx.smokes) n += s.jest && s.rodz == kind ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Touching down

TEST_F(FlightTest, TouchDownOnAFieldLandsOnlyWithinTheLimits) {
  struct Case {
    const char* what;
    double dx, dy, turn;
    bool lands;
  };
  // Each failing row breaks one limit and keeps the other two, so the limits are checked
  // separately. The pairs bracket them: drift between 0.1 and 0.11, sinking between 0.17 and 0.18,
  // turning between 0.4 and 0.5.
  const Case cases[] = {
      {"soft", 0.02, -0.05, 0, true},
      {"drift 0.1", 0.1, -0.05, 0, true},
      {"drift 0.11", 0.11, -0.05, 0, false},
      {"sinking 0.17", 0, -0.17, 0, true},
      {"sinking 0.18", 0, -0.18, 0, false},
      {"turning 0.4", 0, -0.05, 0.4, true},
      {"turning 0.5", 0, -0.05, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // A lander at rest on a field at height 0 has y 4.99, so starting at 5.0 even the slowest
    // descent here, 0.05, touches the ground within the one tick.
    FlyAt(kFieldX, 5.0, kFieldZ, c.dx, c.dy, 0);
    ctx.player.szybkier = c.turn;
    const double shield = ctx.player.sila;
    Tick();
    const TPlayer& p = ctx.player;
    EXPECT_EQ(p.stoi, c.lands);
    if (c.lands) {
      EXPECT_EQ(p.sila, shield);
      EXPECT_EQ(p.grlot, 0) << "standing on the only field";
    } else {
      // Half the touch-down speed plus a tenth of the turn rate; a field does not double it.
      const double damage = Length(c.dx, c.dy, 0) / 2 + c.turn / 10;
      // For the turning case this is 0.05 / 2 + 0.5 / 10 = 0.075, and for sinking at 0.18 it is
      // 0.09.
      EXPECT_NEAR(shield - p.sila, damage, 1e-12);
      EXPECT_EQ(p.oslonablysk, 1.2);
      EXPECT_EQ(p.grlot, -1);
    }
  }
}

TEST_F(FlightTest, OpenGroundAlwaysDamages) {
  ctx.ground.grawitacja = 0.003;
  // A touch-down that would be soft on a field costs the whole touch-down speed here.
  FlyAt(kOpenX, 5.0, kOpenZ, 0.02, -0.05, 0);
  ctx.player.sila = ctx.player.maxsila = 5;
  Tick();
  // Half of the tick's gravity counts towards the touch-down speed: -0.05 - 0.0015 = -0.0515
  // downwards, about 0.055 with the drift. The usual halving and the doubling on open ground
  // cancel out.
  const double v = Length(0.02, -0.05 - 0.003 / 2, 0);
  EXPECT_NEAR(5 - ctx.player.sila, v, 1e-12);
  EXPECT_FALSE(ctx.player.stoi);

  // Sitting there does not help: gravity keeps pressing it onto the ground.
  Reset();
  ctx.ground.grawitacja = 0.003;
  // Starts at the resting height without any speed, so gravity alone causes the damage that
  // follows.
  FlyAt(kOpenX, 4.99, kOpenZ);
  for (int t = 0; t < 20; ++t) {
    const double before = ctx.player.sila;
    Tick();
    EXPECT_LT(ctx.player.sila, before) << "tick " << t;
    EXPECT_FALSE(ctx.player.stoi);
  }
}

TEST_F(FlightTest, LandingOnTheDeckMustBeNearItsCentre) {
  struct Case {
    double offset;  // from the deck's centre along x
    bool lands;
  };
  // The limit lies between 34 and 36 units from the centre. The lander at 60 still counts as on
  // the deck, but does not land.
  for (const Case c : {Case{0, true}, Case{34, true}, Case{36, false}, Case{-60, false}}) {
    SCOPED_TRACE(c.offset);
    Reset();
    FlyAt(kMothership.x + c.offset, kMothership.y + 5.0, kMothership.z, 0, -0.05, 0);
    Tick();
    const TPlayer& p = ctx.player;
    EXPECT_TRUE(p.namatce);
    EXPECT_EQ(p.stoi, c.lands);
    // Time at the mothership is counted for a crash as well as for a landing.
    EXPECT_EQ(p.mothershipTime, 1);
    // The deck hangs over open ground, so a crash there counts double.
    EXPECT_NEAR(0.8 - p.sila, c.lands ? 0.0 : 2 * 0.05 / 2, 1e-12);
  }
}

TEST_F(FlightTest, FlyingIntoTheDecksUndersideThrowsTheLanderDown) {
  FlyAt(kMothership.x, kMothership.y - 30, kMothership.z, 0, 0.5, 0);
  // The hit costs 1.4, more than the 0.8 a lander has without upgrades, so a larger shield is
  // needed for it to survive the tick.
  ctx.player.sila = ctx.player.maxsila = 5;
  Tick();
  const TPlayer& p = ctx.player;
  // The position is set outright, from 30 below the mothership to 60.5 below, although the lander
  // was moving upwards.
  EXPECT_EQ(p.y, kMothership.y - 60.5);
  // Double the crash plus 0.2, doubled again over open ground.
  EXPECT_NEAR(5 - p.sila, 2 * (2 * (0.5 / 2) + 0.2), 1e-12);
  EXPECT_FALSE(p.stoi);
  EXPECT_EQ(rig.sound.PlayCount(sndCrash), 1);
  EXPECT_EQ(p.mothershipTime, 1);
}

TEST_F(FlightTest, AStrandedLanderOnAFieldDiesSlowly) {
  RestAt(kFieldX, 0, kFieldZ);
  ctx.player.paliwo = 0;
  ctx.player.sila = 0.05;
  Tick();
  // An empty tank costs a standing lander 0.02 per tick: 0.05, 0.03, 0.01, and the third tick
  // would go below zero, so the lander is destroyed.
  EXPECT_NEAR(ctx.player.sila, 0.03, 1e-12);
  EXPECT_TRUE(ctx.player.stoi);
  Tick();
  EXPECT_NEAR(ctx.player.sila, 0.01, 1e-12);
  EXPECT_TRUE(ctx.player.zyje);
  Tick();
  EXPECT_FALSE(ctx.player.zyje);
  // The shield is exactly 0 after destruction, not the -0.01 that the subtraction alone would
  // leave.
  EXPECT_EQ(ctx.player.sila, 0);
  EXPECT_EQ(ctx.game.zycia, 2);

  // With fuel it just stands there.
  Reset();
  RestAt(kFieldX, 0, kFieldZ);
  for (int t = 0; t < 10; ++t) Tick();
  EXPECT_EQ(ctx.player.sila, 0.8);
  EXPECT_TRUE(ctx.player.stoi);
  // The field is at height 0, and ten ticks of standing leave the lander at its resting height
  // without sinking or drifting up.
  EXPECT_EQ(ctx.player.y, 4.99);
}

// ---------------------------------------------------------------------------------------------
// Engines

TEST_F(FlightTest, MainEngineBurnsAndBoostHeats) {
  struct Case {
    int control;
    double fuel, heat, lift;
  };
  // Cooling 0.3 is shared by the three bottom nozzles and the idle one: 1 - 0.3 / 4.
  for (const Case c : {Case{kCtlGoUp, 0.03, 0, 0.01}, Case{kCtlGoUpBoosted, 0.07, 0.925, 0.02}}) {
    SCOPED_TRACE(c.control);
    Reset();
    FlyAt(kFieldX, 100, kFieldZ);
    Tick({c.control});
    const TPlayer& p = ctx.player;
    EXPECT_NEAR(150 - p.paliwo, c.fuel, 1e-12);
    EXPECT_NEAR(p.temp, c.heat, 1e-12);
    EXPECT_DOUBLE_EQ(p.dy, c.lift);
    // The light below the lander grows by the same step with and without boost.
    EXPECT_NEAR(p.swiatlodol, 0.1, 1e-12);
    EXPECT_EQ(CountSmokes(ctx, smokeFlame), 3) << "three bottom puffs";
  }
}

TEST_F(FlightTest, OverheatingBurnsTheShield) {
  struct Case {
    double temp;
    double loss;
  };
  // Cooling comes first: 330.2 cools to 329.9 and is safe.
  for (const Case c : {Case{330.2, 0}, Case{330.4, 0.07}, Case{400, 0.07}}) {
    SCOPED_TRACE(c.temp);
    Reset();
    FlyAt(kFieldX, 100, kFieldZ);
    ctx.player.temp = c.temp;
    Tick();
    EXPECT_NEAR(ctx.player.temp, c.temp - 0.3, 1e-9);
    EXPECT_NEAR(0.8 - ctx.player.sila, c.loss, 1e-12);
  }
}

TEST_F(FlightTest, AboveTheCeilingTheGodCheatGoesOff) {
  FlyAt(kFieldX, 3001, kFieldZ);
  ctx.cheatCodes.god = true;
  ctx.player.sila = 0.1;
  // The cheat is switched off before the damage is worked out, so this very tick already costs
  // 0.07 and takes 0.1 down to 0.03. The next one uses up the rest.
  Tick();
  EXPECT_FALSE(ctx.cheatCodes.god);
  EXPECT_NEAR(ctx.player.sila, 0.03, 1e-12);
  Tick();
  EXPECT_FALSE(ctx.player.zyje) << "nothing protects it up there";

  Reset();
  // One unit below 3000 the cheat stays on and the shield is untouched, which puts the ceiling
  // between 2999 and 3001.
  FlyAt(kFieldX, 2999, kFieldZ);
  ctx.cheatCodes.god = true;
  Tick();
  EXPECT_TRUE(ctx.cheatCodes.god);
  EXPECT_EQ(ctx.player.sila, 0.8);
}

TEST_F(FlightTest, BothTurnControlsGiveForwardThrustAndNoTurn) {
  FlyAt(kFieldX, 100, kFieldZ);
  Tick({kCtlTurnLeft, kCtlTurnRight});
  TPlayer& p = ctx.player;
  // Holding both turn controls builds up thrust by 0.001 a tick, scaled by 0.6.
  EXPECT_DOUBLE_EQ(p.szyb, 0.001 * 0.6);
  EXPECT_EQ(p.szybkier, 0);
  EXPECT_EQ(p.kier, 90);
  EXPECT_GT(p.swiatlolewo, 0);
  EXPECT_GT(p.swiatloprawo, 0);
  // At 0.001 a tick the limit of 0.05 is reached after 50 ticks, so these 60 run well past it.
  for (int t = 0; t < 60; ++t) Tick({kCtlTurnLeft, kCtlTurnRight});
  EXPECT_DOUBLE_EQ(p.szyb, 0.05 * 0.6) << "capped";
  EXPECT_EQ(p.kier, 90);
  // Heading 90 looks along +x, so the thrust must show in dx while dz stays at zero.
  EXPECT_GT(p.dx, 0) << "pushed along the heading";
  EXPECT_NEAR(p.dz, 0, 1e-12);
  // The first tick with both controls counts too, which makes 61 ticks and 1.83 units of fuel.
  EXPECT_NEAR(150 - p.paliwo, 61 * 0.03, 1e-9) << "three nozzle units";

  // Released, the forward thrust stops at once.
  Tick();
  EXPECT_EQ(p.szyb, 0);

  // One turn control alone turns without thrust.
  Tick({kCtlTurnLeft});
  EXPECT_EQ(p.szyb, 0);
  EXPECT_DOUBLE_EQ(p.szybkier, -0.04);
}

TEST_F(FlightTest, EngineSoundFollowsTheNozzles) {
  FlyAt(kFieldX, 100, kFieldZ);
  Tick({kCtlGoDown});
  EXPECT_TRUE(rig.sound.IsRunning(sndEngine));
  // Changing from one nozzle to another leaves no tick without an engine, so the loop must carry
  // on and not start again.
  Tick({kCtlGoForward});
  EXPECT_TRUE(rig.sound.IsRunning(sndEngine));
  EXPECT_EQ(rig.sound.PlayCount(sndEngine), 1) << "a looping sound starts once";
  Tick();
  EXPECT_FALSE(rig.sound.IsRunning(sndEngine));

  // An empty tank fires nothing.
  ctx.player.paliwo = 0;
  Tick({kCtlGoUp, kCtlGoDown, kCtlGoForward, kCtlTurnLeft});
  EXPECT_FALSE(rig.sound.IsRunning(sndEngine));
  // Even the held turn control has no effect without fuel.
  EXPECT_EQ(ctx.player.szybkier, 0);
}

// The puffs of the bottom nozzles draw their direction's z before its x, then the size; the
// puff helper then draws its jitter and the particle its looks.
TEST_F(FlightTest, BottomPuffsDrawTheirNumbersInOrder) {
  FlyAt(kFieldX, 100, kFieldZ, 0.3, 0, -0.2);
  ctx.player.kier = 30;
  ctx.player.nacisk = 0.1;

  // How many numbers a flame particle draws by itself.
  TGameContext scratch;
  // The count is measured, not written down: a puff is added from seed 99, then a second generator
  // with the same seed is stepped until it reaches the same state. This works only if the
  // particle's draws advance the generator just as Next does.
  scratch.random.SetRandomSeed(99);
  AddSmoke(scratch, smokeFlame, 0, 0, 0, 0, 0, 0, 1, 0.01, 1);
  TRandom counter;
  counter.SetRandomSeed(99);
  int particleDraws = 0;
  while (counter.randomSeed != scratch.random.randomSeed) {
    counter.Next();
    ++particleDraws;
  }

  // Copied before the tick, so it starts from the state the lander's own draws start from.
  TRandom replay = ctx.random;
  Tick({kCtlGoUp});
  ASSERT_EQ(ctx.smokes.Count(), 3);

  // The lander as it was when the puffs left: moved once, lifted by 0.01, gear relaxed.
  TPlayer at = ctx.player;
  at.x = kFieldX + 0.3;
  at.y = 100;
  at.z = kFieldZ - 0.2;
  at.dx = 0.3;
  at.dy = 0.01;
  at.dz = -0.2;
  at.kier = 30;
  // The gear gives way by 4 percent before the puffs leave: 0.1 becomes 0.096. That puts the
  // nozzles at 5 * 0.096 - 3 = -2.52 below the lander's centre.
  at.nacisk = 0.1 * 0.96;
  at.wykrecsila = 0;
  const TTransformProc proc = [&at](TMatrix4f& m) { LanderTransform(at, m); };

  struct Nozzle {
    double x, z, dirX, dirZ;
  };
  // The order of this table must match the order of firing, because row k is compared with puff k.
  const Nozzle nozzles[3] = {{1.1, -1, 0.1, -0.05}, {-1.1, -1, -0.1, -0.05}, {0, 1.1, 0, 0.15}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // Each number gets its own declaration to fix the order of the draws. Inside one function call
    // C++ would leave the order of the arguments open.
    const double rz = replay.RandomReal();
    const double rx = replay.RandomReal();
    const double rs = replay.RandomReal();
    const double jx = replay.RandomReal(), jy = replay.RandomReal(), jz = replay.RandomReal();
    // Skips what the particle draws for itself, so that replay stands where the next nozzle
    // begins.
    for (int i = 0; i < particleDraws; ++i) replay.Next();

    // A draw of 0.5 leaves the nozzle's own direction as it is, and other draws turn it slightly.
    // Scaling to length 1 comes afterwards, so the scatter does not change the speed of 0.9.
    TExtVector dir{(rx - 0.5) * 0.05 + nozzles[k].dirX, -1, (rz - 0.5) * 0.05 + nozzles[k].dirZ};
    const long double l = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    dir = {dir.x / l, dir.y / l, dir.z / l};
    const TTurned t = TransformByProc({nozzles[k].x, 5 * at.nacisk - 3, nozzles[k].z}, dir, proc);
    const TSmoke& s = ctx.smokes[k];
    EXPECT_DOUBLE_EQ(s.rozmiar, rs / 2 + 0.7);
    EXPECT_DOUBLE_EQ(s.szybprzezr, 0.01);
    // A puff keeps the lander's own speed, so it leaves at 0.9 as seen from the lander and not
    // from the ground.
    EXPECT_NEAR(s.dx, static_cast<double>(t.direction.x) * 0.9 + at.dx + (jx - 0.5) * 0.02, 1e-6);
    EXPECT_NEAR(s.dy, static_cast<double>(t.direction.y) * 0.9 + at.dy + (jy - 0.5) * 0.02, 1e-6);
    EXPECT_NEAR(s.dz, static_cast<double>(t.direction.z) * 0.9 + at.dz + (jz - 0.5) * 0.02, 1e-6);
    // The puff starts one tick of lander movement behind the nozzle, hence the subtraction of the
    // speed.
    EXPECT_NEAR(s.x, at.x + static_cast<double>(t.offset.x) - at.dx, 1e-4);
    EXPECT_NEAR(s.y, at.y + static_cast<double>(t.offset.y) - at.dy, 1e-4);
    EXPECT_NEAR(s.z, at.z + static_cast<double>(t.offset.z) - at.dz, 1e-4);
  }
}

// ---------------------------------------------------------------------------------------------
// Deck services

TEST_F(FlightTest, DeckServicesDoOneJobEveryFifthTickInPriority) {
  TPlayer& p = ctx.player;
  RestAt(kMothership.x, kMothership.y, kMothership.z);
  // Every service is given work for two steps at once, so the order in which they change something
  // reveals their priority.
  p.sila = p.maxsila - 0.07;
  p.pilotow = 2;
  p.paliwo = p.maxpaliwa - 10;
  p.ilerakiet = p.maxrakiet - 3;
  p.iledzialko = p.maxdzialko - 15;
  p.elementy[2].obrx = 0.25;
  p.elementy[16].obrz = -0.05;
  ctx.tickCount = 1;

  enum Job { kRepair, kUnload, kFuel, kRockets, kGun, kNone };
  std::vector<Job> jobs;
  // The ten jobs need ten service ticks and 200 ticks hold 40, so the rest show that nothing is
  // overfilled once all is done.
  for (int t = 0; t < 200; ++t) {
    const TPlayer before = p;
    // Read before Tick, which advances the tick count.
    const bool serviceTick = ctx.tickCount % 5 == 0;
    Tick();
    ASSERT_TRUE(p.stoi);
    ASSERT_TRUE(p.namatce);
    int changed = 0;
    Job job = kNone;
    const auto note = [&](bool differs, Job j) {
      if (!differs) return;
      ++changed;
      job = j;
    };
    note(p.sila != before.sila, kRepair);
    note(p.pilotow != before.pilotow, kUnload);
    note(p.paliwo != before.paliwo, kFuel);
    note(p.ilerakiet != before.ilerakiet, kRockets);
    note(p.iledzialko != before.iledzialko, kGun);
    // Other ticks may change nothing, and a service tick changes one of the five values at most.
    ASSERT_LE(changed, serviceTick ? 1 : 0) << "tick " << ctx.tickCount - 1;
    if (job != kNone) jobs.push_back(job);
  }
  // Repair 0.05 + 0.02; two survivors; fuel 8 + 2; rockets 2 + 1; rounds 10 + 5.
  const std::vector<Job> expected = {kRepair, kRepair, kUnload, kUnload, kFuel, kFuel,
                                     kRockets, kRockets, kGun, kGun};
  EXPECT_EQ(jobs, expected);
  EXPECT_EQ(p.sila, p.maxsila);
  EXPECT_EQ(p.paliwo, p.maxpaliwa);
  EXPECT_EQ(p.ilerakiet, p.maxrakiet);
  EXPECT_EQ(p.iledzialko, p.maxdzialko);
  // Two steps each of repair, fuel, rockets and rounds make eight service sounds. The two
  // survivors leaving make the other sound.
  EXPECT_EQ(rig.sound.PlayCount(sndService), 8);
  EXPECT_EQ(rig.sound.PlayCount(sndBoing), 2);
  ASSERT_EQ(ctx.survivors.Count(), 2);
  for (const auto& s : ctx.survivors) {
    EXPECT_FALSE(s->zly);
    EXPECT_EQ(s->sila, 1);
    EXPECT_EQ(s->nalotnisku, -1) << "heading for the door";
  }
  // The bends are gone too, although no job is recorded for them above.
  EXPECT_EQ(p.elementy[2].obrx, 0);
  EXPECT_EQ(p.elementy[16].obrz, 0);
  EXPECT_EQ(p.mothershipTime, 200);
}

TEST_F(FlightTest, DeckServicesWaitForTheEnginesToStop) {
  TPlayer& p = ctx.player;
  RestAt(kMothership.x, kMothership.y, kMothership.z);
  p.sila = 0.5;
  p.pilotow = 1;
  p.ilerakiet = 0;
  p.elementy[2].obrx = 5;
  // The top nozzle keeps it on the deck, and at least some 5th ticks find it standing there.
  int serviceTicks = 0;
  for (int t = 0; t < 20; ++t) {
    const bool fifth = ctx.tickCount % 5 == 0;
    Tick({kCtlGoDown});
    // Counts the ticks on which a service was due and the lander stood on the deck.
    serviceTicks += fifth && p.stoi && p.namatce ? 1 : 0;
  }
  // Without this guard the checks below could pass merely because the lander had left the deck.
  EXPECT_GE(serviceTicks, 2);
  EXPECT_EQ(p.sila, 0.5);
  EXPECT_EQ(p.pilotow, 1);
  EXPECT_EQ(p.ilerakiet, 0);
  EXPECT_EQ(p.elementy[2].obrx, 5);
}

// ---------------------------------------------------------------------------------------------
// Edges, scenery, smoke

TEST_F(FlightTest, WrappingAtTheEdgesShiftsBothCameras) {
  const double w = ctx.ground.Width();  // 640, edges at -320 and 320
  // The two cameras get different values, so mixing them up would show.
  for (double& v : ctx.game.kamera) v = 1;
  for (double& v : ctx.game.jestkamera) v = 2;
  FlyAt(-319.5, 100, 319.5, -1, 0, 1);
  Tick();
  const TPlayer& p = ctx.player;
  // The move reaches -320.5, past the edge. The lander is put exactly on the opposite edge; adding
  // the width alone would have given 319.5.
  EXPECT_EQ(p.x, 320);
  EXPECT_EQ(p.z, -320);
  // A camera holds three triples. The first two shift with the lander, by +640 in x and -640 in z,
  // while the third must stay as it is.
  const std::array<double, 9> goal = {1 + w, 1, 1 - w, 1 + w, 1, 1 - w, 1, 1, 1};
  const std::array<double, 9> current = {2 + w, 2, 2 - w, 2 + w, 2, 2 - w, 2, 2, 2};
  EXPECT_EQ(ctx.game.kamera, goal);
  EXPECT_EQ(ctx.game.jestkamera, current);
}

TEST_F(FlightTest, HittingSceneryDestroysItAndBouncesBack) {
  // With points 20 units apart from -320 on, x = 60 is index (60 + 320) / 20 = 19 and z = -60 is
  // index 13.
  TZiemiaPunkt& pt = ctx.ground.pk[19][13];  // grid point (60, -60)
  pt.scen = true;
  pt.scen_rozm = 1;
  FlyAt(52, 8, -60, 0.8, 0, 0.6);
  ctx.player.sila = ctx.player.maxsila = 5;
  Tick();
  const TPlayer& p = ctx.player;
  EXPECT_FALSE(pt.scen);
  // The speed is 1, from 0.8 and 0.6, and half of it is the damage. The same hit turns the speed
  // around and halves it, so 0.8 becomes -0.4.
  EXPECT_NEAR(5 - p.sila, 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(p.dx, -0.4);
  EXPECT_DOUBLE_EQ(p.dz, -0.3);
  EXPECT_EQ(p.oslonablysk, 1.2);
  EXPECT_EQ(rig.sound.PlayCount(sndCrash), 0) << "a hit of 0.5 makes no crash sound";
}

TEST_F(FlightTest, AWeakShieldSmokesAndAFailingOneBurns) {
  struct Case {
    double shield;
    int smoke, flames;
  };
  // A shield this weak smokes and burns every tick.
  for (const Case c : {Case{0.9, 0, 0}, Case{0.06, 1, 1}}) {
    SCOPED_TRACE(c.shield);
    Reset();
    ctx.cameraMode = 7;
    FlyAt(kFieldX, 100, kFieldZ);
    ctx.player.sila = c.shield;
    // With a maximum of 1 the shield value is also its share of the maximum.
    ctx.player.maxsila = 1;
    Tick();
    ASSERT_EQ(CountSmokes(ctx, smokeSmoke), c.smoke);
    ASSERT_EQ(CountSmokes(ctx, smokeFlame), c.flames);
    for (const TSmoke& s : ctx.smokes) {
      EXPECT_EQ(s.y, 104) << "in front of the cockpit";
      // Puffs grow as the shield fails: at 0.06 the smoke has size 6 - 0.18 = 5.82 and the flame
      // 3.82.
      EXPECT_DOUBLE_EQ(s.rozmiar, s.rodz == smokeSmoke ? 6 - 3 * c.shield : 4 - 3 * c.shield);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Destruction and survivors

TEST_F(FlightTest, DestructionThrowsEveryoneOutAndLeavesDebris) {
  auto model = std::make_shared<TOBJModel>();
  // The debris follows the model's groups, so four empty groups are enough to expect four pieces.
  model->Groups.resize(4);
  ctx.objects[objLander].o = model;
  TPlayer& p = ctx.player;
  FlyAt(kOpenX, 100, kOpenZ, 0.5, 0, 0);
  p.sila = 0;
  p.pilotow = 3;
  p.zlychpilotow = 1;
  p.zlywsrodku = true;
  ctx.game.zginelo = 1;
  Tick();
  EXPECT_FALSE(p.zyje);
  EXPECT_EQ(p.pilotow, 0);
  EXPECT_EQ(p.zlychpilotow, 0);
  EXPECT_FALSE(p.zlywsrodku) << "no enemy-on-board alarm over the wreck";
  // One was lost before and three friendly survivors are added. The hostile one is thrown out as
  // well but does not count.
  EXPECT_EQ(ctx.game.zginelo, 4);
  EXPECT_EQ(ctx.game.zycia, 2);
  EXPECT_EQ(rig.sound.PlayCount(sndBigBoom), 1);

  ASSERT_EQ(ctx.survivors.Count(), 4);
  int hostile = 0;
  for (const auto& s : ctx.survivors) {
    hostile += s->zly ? 1 : 0;
    EXPECT_TRUE(s->palisie);
    EXPECT_EQ(s->nalotnisku, -2);
  }
  EXPECT_EQ(hostile, 1);

  int pieces = 0;
  for (const TTrash& t : ctx.trash) {
    if (!t.jest) continue;
    // Pieces are made in group order, so the running count is also the group each should show.
    EXPECT_EQ(t.element, pieces);
    EXPECT_EQ(t.nobiekt, objLander);
    EXPECT_TRUE(t.palisie);
    ++pieces;
  }
  EXPECT_EQ(pieces, 4);
  int lights = 0;
  for (const TLightsource& l : ctx.lights) lights += l.jest && l.jasnosc == 2.0 ? 1 : 0;
  EXPECT_EQ(lights, 1);
  EXPECT_GE(CountSmokes(ctx, smokeFlame), 40);

  // The wreck no longer flies.
  const double x = p.x;
  Tick({kCtlGoUp});
  EXPECT_EQ(p.x, x);
  EXPECT_FALSE(rig.sound.IsRunning(sndEngine));

  // God mode keeps it together.
  Reset();
  ctx.cheatCodes.god = true;
  FlyAt(kOpenX, 100, kOpenZ);
  // The shield is below zero here, so only god mode keeps this lander from the destruction tested
  // above.
  ctx.player.sila = -1;
  Tick();
  EXPECT_TRUE(ctx.player.zyje);
}

TEST_F(FlightTest, DroppingASurvivorOnAFieldOrFromTheAir) {
  TPlayer& p = ctx.player;
  RestAt(kFieldX, 0, kFieldZ);
  p.pilotow = 2;
  Tick({kCtlDropSurvivor});
  // The control is still held from the tick before, so this is no new press and nobody else
  // leaves.
  Tick({kCtlDropSurvivor});
  EXPECT_EQ(p.pilotow, 1) << "one per press";
  ASSERT_EQ(ctx.survivors.Count(), 1);
  const TSurvivor& onField = ctx.survivors[0];
  EXPECT_EQ(onField.nalotnisku, 0);
  EXPECT_TRUE(onField.rescued);
  EXPECT_EQ(onField.uciekaodgracza, 250);
  EXPECT_EQ(onField.sila, 1);
  EXPECT_LE(std::fabs(onField.x - p.x), 1);
  EXPECT_EQ(ctx.game.zginelo, 0);
  EXPECT_EQ(rig.sound.PlayCount(sndBoing), 1);

  // From the air it falls and does not survive the fall.
  FlyAt(kOpenX, 100, kOpenZ);
  // A tick without controls releases the key, so that the next one counts as a new press.
  Tick();
  Tick({kCtlDropSurvivor});
  EXPECT_EQ(p.pilotow, 0);
  ASSERT_EQ(ctx.survivors.Count(), 2);
  const TSurvivor& falling = ctx.survivors[1];
  EXPECT_EQ(falling.nalotnisku, -2);
  EXPECT_FALSE(falling.palisie);
  // The survivor's strength is 0 from the start of the fall, and the loss is counted at once, not
  // on impact.
  EXPECT_EQ(falling.sila, 0);
  EXPECT_LE(falling.dy, -0.3);
  EXPECT_GT(falling.dy, -0.8);
  EXPECT_EQ(ctx.game.zginelo, 1);
  int screams = 0;
  // The scream may come from any of four neighbouring slots, so their play counts are added up.
  for (int slot = sndScream; slot < sndScream + 4; ++slot) screams += rig.sound.PlayCount(slot);
  EXPECT_EQ(screams, 1);

  // A hostile one goes last, and with it the trouble on board.
  p.zlychpilotow = 1;
  p.zlywsrodku = true;
  Tick();
  Tick({kCtlDropSurvivor});
  EXPECT_EQ(p.zlychpilotow, 0);
  EXPECT_FALSE(p.zlywsrodku);
  ASSERT_EQ(ctx.survivors.Count(), 3);
  EXPECT_TRUE(ctx.survivors[2].zly);
  EXPECT_EQ(ctx.game.zginelo, 1) << "a hostile one is not counted";

  // Nobody leaves on the deck.
  Reset();
  RestAt(kMothership.x, kMothership.y, kMothership.z);
  ctx.player.pilotow = 1;
  ctx.player.sila = 0.5;  // keeps the crew busy with repairs
  Tick({kCtlDropSurvivor});
  EXPECT_EQ(ctx.player.pilotow, 1);
}

TEST_F(FlightTest, AHostileSurvivorSteersAndLifts) {
  struct Case {
    double height;
    std::vector<int> held;
    bool mainEngine;
    double thrust;
  };
  const Case cases[] = {
      {100, {}, true, 0},
      {360, {}, false, 0},
      {360, {kCtlTurnLeft}, false, 0.001 * 0.3},  // the urge forward needs the left turn held
  };
  for (const Case& c : cases) {
    Reset();
    TPlayer& p = ctx.player;
    FlyAt(kFieldX, c.height, kFieldZ);
    p.zlywsrodku = true;
    p.zlychpilotow = 1;
    p.alienSteerTime = 10;
    p.alienSteerDirection = -1;
    p.alienSteerForward = true;
    // Keys from an earlier case would otherwise stay down and act in this one.
    rig.Keyboard().ReleaseAllKeys();
    for (int control : c.held) rig.Keyboard().SetKeyDown(GameControlDefault(control).key, true);
    // Must come after the keys are set and before the tick, so that the tick sees the new state.
    rig.Input().Update();
    LanderTick(ctx);
    EXPECT_EQ(p.swiatlodol > 0, c.mainEngine) << c.height;
    // The hostile survivor turns the lander at the rate a held turn control gives, and holding
    // left as well in the last case does not double it.
    EXPECT_DOUBLE_EQ(p.szybkier, -0.04) << "turns left";
    EXPECT_DOUBLE_EQ(p.szyb, c.thrust);
    EXPECT_EQ(p.alienSteerTime, 9);
  }
}

TEST_F(FlightTest, ANewLockBeeps) {
  FlyAt(kFieldX, 100, kFieldZ);
  TPlayer& p = ctx.player;
  p.namierzone = 2;
  p.conamierzone = 0;
  // The second tick has the same target and must stay silent, so two ticks make one beep.
  Tick();
  Tick();
  EXPECT_EQ(rig.sound.PlayCount(sndLockOn), 1);
  // The new value of conamierzone alone makes this a new lock, although namierzone is still 2.
  p.conamierzone = 1;
  Tick();
  EXPECT_EQ(rig.sound.PlayCount(sndLockOn), 2);
  // Losing the target is a change as well, but only gaining one beeps.
  p.namierzone = -1;
  Tick();
  EXPECT_EQ(rig.sound.PlayCount(sndLockOn), 2);
}

}  // namespace
}  // namespace pelicarto
