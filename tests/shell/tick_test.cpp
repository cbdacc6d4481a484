/*
 * Runs GameTick with simulated keys and checks the whole course of a game: title slides, arrival,
 * flight, pause, the ways a mission ends, departure and the return to the menus. The fixture's
 * Tick sets the held keys, runs the game, advances a tick clock and polls the mission clock, so
 * time depends on the number of ticks and not on real time. Helpers bring a run to a known point,
 * and tests then overwrite single fields before the tick they examine. Most outcomes are read from
 * the context, music and sounds from the recording sound device.
 */
#include "game/shell/mission_clock.h"
#include "game/shell/tick.h"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "game/crowd/smoke.h"
#include "game/world/context.h"
#include "game/world/savegame.h"
#include "shared/input/scan_codes.h"
#include "support/game_rig.h"

namespace pelicarto {
namespace {
namespace fs = std::filesystem;
using Op = TRecordingSound::Op;

class TickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("tick-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // An aborted run may have left saves behind, so the folder is emptied before the test as well
    // as after it.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "ExtraMissions");
    env.gameFolder = folder_;
    env.saveGameFile = folder_ / "saves";
    ctx.SetStartValues();
    // The tests start past the slides; the two title sequence tests call SetStartValues again to
    // get them back.
    ctx.introActive = false;
    rig.Config().SandboxSettings.mapSize = 0;  // small worlds keep the tests quick
    ctx.player.elementy.assign(13, TGraczElement{});
  }
  void TearDown() override { fs::remove_all(folder_); }

  // One tick with exactly these keys held (a key held in the tick before is not newly pressed).
  void Tick(std::initializer_list<int> keys = {}) {
    // Keys are replaced, not released first, so pressing the same key twice needs a tick without
    // it in between.
    rig.Keyboard().SetKeysDown(keys);
    GameTick(ctx, env);
    // The clocks move after the game tick. A value written to czas before Tick is therefore what
    // GameTick sees, and a second that ends here shows in the next tick.
    tickClock.Tick();
    clock.Poll(ctx);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }

  void StartGame(int32_t kind) { MenuStartNewGame(ctx, env, kind); }
  // Through the arrival into the flight: Space on the first tick it counts.
  void SkipArrival() {
    // With the first accepted tick at 20 this makes 19 idle ticks, and Space falls on the
    // twentieth.
    Ticks(kSequenceSkipAfter - 1);
    Tick({DIK_SPACE});
    // A fatal assertion leaves just this helper, which must return void for it; the calling test
    // still runs on.
    ASSERT_EQ(ctx.game.etap, missionFlight);
  }
  void StartFlight(int32_t kind) {
    StartGame(kind);
    SkipArrival();
  }

  // Places the lander at rest at the deck height, 5 above the mothership's origin, the same height
  // at which the arrival stops. The flags are set along with the position, so the mission rules
  // see a landed craft in the very next tick.
  void OnDeck() {
    TPlayer& p = ctx.player;
    p.zyje = p.stoi = p.namatce = true;
    p.x = ctx.mothership.x;
    p.y = ctx.mothership.y + 5;
    p.z = ctx.mothership.z;
    p.dx = p.dy = p.dz = 0;
  }
  // Well inside the air, clear of the highest ground, still.
  void Hover() {
    TPlayer& p = ctx.player;
    p.zyje = true;
    // With these flags cleared the lander counts as flying, so a mission cannot be finished and
    // time running out destroys it.
    p.stoi = p.namatce = false;
    p.y = ctx.mothership.y - 200;
    p.dx = p.dy = p.dz = 0;
  }
  // Turns whatever mission was generated into a rescue with known numbers. It also clears the
  // survivors on board and on the run, since either would block the finish; a test that wants them
  // sets them afterwards.
  void RescueObjective(int32_t delivered, int32_t minimum) {
    TGame& g = ctx.game;
    g.rodzajmisji = rescueMission;
    g.minimum = minimum;
    g.zabranych = delivered;
    g.ilepilotow = 10;
    g.pilotowbiegniedomatki = 0;
    ctx.player.pilotow = 0;
  }
  // The last music switched on, or -1.
  int LastMusicOn() const {
    // Searches from the newest call backwards, so earlier music in the same record does not
    // matter.
    for (auto it = rig.sound.Calls().rbegin(); it != rig.sound.Calls().rend(); ++it) {
      if (it->op == Op::MusicOn) return it->slot;
    }
    return -1;
  }
  bool Called(Op op, int slot = -1) const {
    for (const auto& c : rig.sound.Calls()) {
      // A negative slot matches any slot, for calls such as MusicResume where the slot is of no
      // interest.
      if (c.op == op && (slot < 0 || c.slot == slot)) return true;
    }
    return false;
  }

  test::TGameRig rig;
  // Bound to rig, and clock below to tickClock, so both must stay declared after what they refer
  // to.
  TGameContext& ctx = rig.ctx;
  TShellEnvironment env;
  TTickClock tickClock;
  TMissionClock clock{tickClock};
  fs::path folder_;
};

TEST_F(TickTest, TitleSequenceShowsSixSlidesThenTheTitleMenu) {
  ctx.SetStartValues();
  ASSERT_TRUE(ctx.introActive);
  // Five start ticks give six slides, because slide 0 shows from the beginning. At tick 500 two
  // starts have passed, so slide 2 is expected.
  const int32_t starts[] = {200, 500, 800, 1100, 1400};
  for (int32_t t = 1; t < kIntroEnd; ++t) {
    Tick();
    int32_t slide = 0;
    for (int32_t s : starts) slide += t >= s ? 1 : 0;
    ASSERT_EQ(ctx.introSlide, slide) << "tick " << t;
    ASSERT_TRUE(ctx.introActive) << "tick " << t;
  }
  // The slide's own counter starts over with each slide; the last one began at tick 1400.
  EXPECT_EQ(ctx.introSlideTicks, kIntroEnd - 1 - 1400);
  Tick();
  EXPECT_FALSE(ctx.introActive);
  // Slides are numbered 0 to 5, so 6 is one past the last.
  EXPECT_EQ(ctx.introSlide, 6);
  EXPECT_EQ(ctx.tickCount, 0) << "the title sequence does not count ticks";
  EXPECT_TRUE(ctx.menuActive);
  EXPECT_EQ(ctx.menuScreen, mainMenu);
  EXPECT_EQ(ctx.game.kamera, (std::array<double, 9>{0, 0, 0, 0, 0, -50, 0, 1, 0}));
  Tick();
  EXPECT_EQ(ctx.tickCount, 1);
}

TEST_F(TickTest, TitleSequenceIsSkippedBySpaceEnterOrEscapeFromTheFifthTick) {
  struct Case {
    int key;
    int32_t atTick;
    bool skipped;
  };
  const Case cases[] = {{DIK_SPACE, 4, false}, {DIK_SPACE, 5, true}, {DIK_RETURN, 5, true},
                        {DIK_ESCAPE, 9, true}, {DIK_A, 9, false}};
  for (const Case& c : cases) {
    ctx.SetStartValues();
    // The case before may have stopped in the middle of the slides; from zero, atTick is the real
    // tick number of the sequence.
    ctx.introTicks = ctx.introSlide = ctx.introSlideTicks = 0;
    Ticks(c.atTick - 1);
    Tick({c.key});
    EXPECT_EQ(ctx.introActive, !c.skipped) << "key " << c.key << " at tick " << c.atTick;
  }
}

TEST_F(TickTest, SpaceSkipsTheArrivalFromItsTwentiethTick) {
  struct Case {
    int32_t spaceAt;
    bool flies;
  };
  // The cases lie on either side of the first tick that counts. The clock is checked too, because
  // skipping must switch it on just as the full arrival does.
  for (const Case c : {Case{19, false}, Case{20, true}}) {
    StartGame(newStandardGame);
    ASSERT_EQ(ctx.game.etap, missionArrival);
    Ticks(c.spaceAt - 1);
    Tick({DIK_SPACE});
    EXPECT_EQ(ctx.sequenceTicks, c.spaceAt);
    EXPECT_EQ(ctx.game.etap == missionFlight, c.flies) << "Space at tick " << c.spaceAt;
    EXPECT_EQ(ctx.missionClockEnabled, c.flies);
  }
}

TEST_F(TickTest, ArrivalLowersTheLanderAndStartsTheFlightAtTick1500) {
  StartGame(newStandardGame);
  // A copy, since the mothership itself moves during the arrival.
  const TPoint3 start = ctx.mothership;
  rig.sound.Clear();
  Tick();
  EXPECT_EQ(LastMusicOn(), musicIntro);
  EXPECT_EQ(ctx.deckLight, 0);
  // One tick has run already, so this ends at tick 299, the last before the lowering. At 6 a tick
  // the mothership has moved 1794 by then.
  Ticks(kArrivalLowering - 2);
  EXPECT_DOUBLE_EQ(ctx.mothership.x, start.x - 6 * (kArrivalLowering - 1));
  Tick();  // tick 300: the lowering begins
  EXPECT_EQ(ctx.sequenceStep, 1);
  EXPECT_EQ(ctx.mothership.x, ctx.player.x);
  // The lander starts 10 below the mothership's origin and has already made its first step of 0.1
  // up.
  EXPECT_NEAR(ctx.player.y, ctx.mothership.y - 10 + 0.1, 1e-9);
  // From -10 to the deck at +5 takes 150 steps of 0.1. The ticks beyond that must not lift the
  // lander any further.
  Ticks(200);  // 20 up in all: the rise stops at the deck
  EXPECT_DOUBLE_EQ(ctx.player.y, ctx.mothership.y + 5);
  EXPECT_GT(ctx.deckLight, 0);
  EXPECT_EQ(ctx.renderRequests.clearColor, (std::array<float, 4>{0, 0, 0, 1})) << "space colours";
  // Brings the sequence to tick 1499: 300 for the approach, 200 after it and 999 here.
  Ticks(kArrivalEnd - kArrivalLowering - 201);
  EXPECT_EQ(ctx.game.etap, missionArrival);
  // Empties the record so that the music found below was switched on by the last tick.
  rig.sound.Clear();
  Tick();  // tick 1500
  ASSERT_EQ(ctx.game.etap, missionFlight);
  EXPECT_EQ(ctx.game.jestkamera, ctx.game.kamera);
  EXPECT_DOUBLE_EQ(ctx.game.kamera[1], ctx.mothership.y + 3);
  EXPECT_EQ(ctx.game.kamera[3], ctx.player.x);
  EXPECT_DOUBLE_EQ(ctx.player.y, ctx.mothership.y + 5);
  EXPECT_TRUE(ctx.missionClockEnabled);
  EXPECT_EQ(LastMusicOn(), musicMission);
  EXPECT_TRUE(Called(Op::MusicResume));
  EXPECT_FALSE(rig.sound.MusicPaused());
}

TEST_F(TickTest, EscapeTwicePausesAndResumesAndTheClockStopsMeanwhile) {
  StartFlight(newStandardGame);
  ctx.game.czas = 300;
  // A full second and one tick of the next one, so the pause below cuts into a second that has
  // begun.
  Ticks(TTickClock::kTicksPerSecond + 1);
  EXPECT_EQ(ctx.game.czas, 299) << "the clock runs in flight";

  rig.sound.graj_dzwiek(sndEngine, ctx.player.x, ctx.player.y, ctx.player.z, true);  // as while firing
  rig.sound.Clear();
  Tick({DIK_ESCAPE});
  EXPECT_TRUE(ctx.game.pauza);
  EXPECT_FALSE(ctx.missionClockEnabled);
  EXPECT_TRUE(Called(Op::Stop, sndEngine)) << "looping sounds stop with the pause";
  EXPECT_FALSE(rig.sound.IsRunning(sndEngine));
  // A copy of the whole player, to compare the position after five seconds of pause.
  const TPlayer before = ctx.player;
  const int32_t smokes = ctx.smokes.Count();
  Ticks(5 * TTickClock::kTicksPerSecond);
  EXPECT_EQ(ctx.game.czas, 299);
  EXPECT_EQ(ctx.player.x, before.x);
  EXPECT_EQ(ctx.player.y, before.y);
  EXPECT_EQ(ctx.smokes.Count(), smokes) << "nothing moves while paused";

  Tick({DIK_ESCAPE});
  EXPECT_FALSE(ctx.game.pauza);
  EXPECT_TRUE(ctx.missionClockEnabled);
  // The part of a second spent before the pause is dropped. If it were kept, the 60th tick after
  // resuming would come too late and 299 would already be 298 here.
  Ticks(TTickClock::kTicksPerSecond - 1);
  EXPECT_EQ(ctx.game.czas, 299);
  Tick();
  EXPECT_EQ(ctx.game.czas, 298) << "a fresh second after the pause";
}

TEST_F(TickTest, SInThePauseOpensTheSettingsWhoseEscapeReturnsToThePause) {
  StartFlight(newStandardGame);
  Tick({DIK_ESCAPE});
  Tick();
  Tick({DIK_S});
  EXPECT_TRUE(ctx.menuActive);
  EXPECT_EQ(ctx.menuScreen, settingsScreen);
  EXPECT_EQ(ctx.menuItem, 0);
  Tick();
  Tick({DIK_ESCAPE});
  EXPECT_FALSE(ctx.menuActive);
  // The settings lie over the pause. Closing them must not resume the flight or end the run.
  EXPECT_TRUE(ctx.game.pauza);
  EXPECT_EQ(ctx.game.etap, missionFlight);
  EXPECT_FALSE(ctx.game.koniecgry);
  // The Escape that closed the settings is still held; without this tick the next one would not be
  // a new press and the pause would stay.
  Tick();
  Tick({DIK_ESCAPE});
  EXPECT_FALSE(ctx.game.pauza);
  EXPECT_TRUE(ctx.missionClockEnabled);
}

TEST_F(TickTest, QInThePauseQuitsToTheTitleOrTheSandboxSettings) {
  struct Case {
    int32_t kind;
    uint8_t screen;
  };
  // A standard run quits to the title, a sandbox run to the screen where its world was set up.
  for (const Case c : {Case{newStandardGame, mainMenu}, Case{newSandboxGame, sandboxSettingsScreen}}) {
    StartFlight(c.kind);
    Tick({DIK_ESCAPE});
    rig.sound.graj_dzwiek(sndEngine, 0, 0, 0, true);  // running while paused: only the quit stops it
    rig.sound.Clear();
    Tick({DIK_Q});
    EXPECT_TRUE(ctx.game.koniecgry);
    EXPECT_FALSE(ctx.game.pauza);
    EXPECT_FALSE(ctx.player.zyje);
    EXPECT_EQ(ctx.player.sila, 0);
    EXPECT_FALSE(ctx.missionClockEnabled);
    EXPECT_TRUE(ctx.menuActive);
    EXPECT_EQ(ctx.menuScreen, c.screen);
    EXPECT_EQ(ctx.menuTicks, 0);
    EXPECT_EQ(LastMusicOn(), musicMenu);
    EXPECT_TRUE(Called(Op::Stop, sndEngine));
    EXPECT_FALSE(rig.sound.IsRunning(sndEngine));
  }
}

TEST_F(TickTest, TimeRunningOutEndsTheMission) {
  struct Case {
    const char* name;
    bool onDeck;
    int32_t landers;
    int32_t delivered;  // of a minimum of 2
    bool gameOver;
    bool destroyed;
  };
  // A flying lander is lost when time runs out even if the objective is met; one on the deck is
  // kept, even the last. The game ends just when the lost lander was the last one, otherwise the
  // departure follows.
  const Case cases[] = {
      {"hovering, last lander", false, 1, 0, true, true},
      {"hovering, last lander, objective met", false, 1, 3, true, true},
      {"hovering, landers left", false, 3, 0, false, true},
      {"hovering, objective met", false, 3, 4, false, true},
      {"on the deck, last lander", true, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartFlight(newStandardGame);
    RescueObjective(c.delivered, 2);
    ctx.game.zycia = c.landers;
    // Starting from zero makes the sums below the exact reward of this mission end.
    ctx.game.kasa = ctx.game.pkt = 0;
    c.onDeck ? OnDeck() : Hover();
    ctx.game.czas = 0;
    Tick();
    EXPECT_FALSE(ctx.missionClockEnabled);
    EXPECT_EQ(ctx.game.koniecgry, c.gameOver);
    EXPECT_EQ(ctx.game.etap, c.gameOver ? missionFlight : missionDeparture);
    EXPECT_EQ(ctx.player.zyje, !c.destroyed);
    EXPECT_EQ(ctx.game.zycia, c.landers - (c.destroyed ? 1 : 0));
    EXPECT_EQ(ctx.game.misjawypelniona, c.delivered >= 2);
    // Only survivors beyond the minimum pay: 4 delivered of 2 gives 2 * 30 = 60 cash and 2 * 350 =
    // 700 points. With no time left there is no time bonus.
    const int64_t surplus = c.delivered >= 2 ? c.delivered - 2 : 0;
    EXPECT_EQ(ctx.game.kasa, 30 * surplus);
    EXPECT_EQ(ctx.game.pkt, 350 * surplus);
    if (c.gameOver) {
      // The world keeps running until Space; the end is not repeated.
      Ticks(30);
      EXPECT_EQ(ctx.game.etap, missionFlight);
      // The condition that ended the game still holds in these ticks, so an unguarded end would
      // pay again each time.
      EXPECT_EQ(ctx.game.kasa, 30 * surplus);
      EXPECT_FALSE(ctx.menuActive);
      Tick({DIK_SPACE});
      EXPECT_TRUE(ctx.menuActive);
      EXPECT_EQ(ctx.menuScreen, mainMenu);
      EXPECT_EQ(LastMusicOn(), musicMenu);
    }
  }
}

TEST_F(TickTest, ARescueCannotBeFinishedWhileSurvivorsAreOnBoardOrRunning) {
  struct Case {
    int32_t onBoard;
    int32_t running;
    bool finished;
  };
  for (const Case c : {Case{1, 0, false}, Case{0, 1, false}, Case{0, 0, true}}) {
    SCOPED_TRACE(::testing::Message() << "on board " << c.onBoard << ", running " << c.running);
    StartFlight(newStandardGame);
    RescueObjective(3, 2);
    OnDeck();
    // Written after RescueObjective, which sets both counts to 0.
    ctx.player.pilotow = c.onBoard;
    ctx.game.pilotowbiegniedomatki = c.running;
    ctx.game.czas = 100;
    ctx.game.kasa = ctx.game.pkt = 0;
    Tick({GameControlDefault(kCtlFinishMission).key});
    // Holds in all three cases, as 3 delivered meet the minimum of 2. Being called back is not yet
    // being allowed to finish.
    EXPECT_TRUE(ctx.game.returnToMothership);
    EXPECT_EQ(ctx.game.moznakonczyc, c.finished);
    EXPECT_EQ(ctx.game.etap, c.finished ? missionDeparture : missionFlight);
    if (c.finished) {
      EXPECT_TRUE(ctx.game.misjawypelniona);
      // Time pays 1 in cash and 4 points a second, giving 130 and 750 in all.
      EXPECT_EQ(ctx.game.kasa, 30 + 100);  // one survivor over the minimum, 100 seconds left
      EXPECT_EQ(ctx.game.pkt, 350 + 4 * 100);
      EXPECT_TRUE(rig.sound.MusicPaused());
    }
  }
}

TEST_F(TickTest, ObjectivesOfTurretAndFighterMissions) {
  struct Case {
    uint8_t kind;
    int32_t done, minimum, standing;
    bool reached;
  };
  // In the third case no turret is left although 1 of 3 was destroyed. The mission can then be
  // finished, so the player is not stuck, but it does not count as fulfilled. For fighters a
  // standing count of 0 changes nothing.
  const Case cases[] = {
      {turretMission, 2, 3, 4, false}, {turretMission, 3, 3, 4, true}, {turretMission, 1, 3, 0, true},
      {fighterMission, 4, 5, 0, false}, {fighterMission, 5, 5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << int{c.kind} << ", " << c.done << " of " << c.minimum);
    StartFlight(newStandardGame);
    TGame& g = ctx.game;
    // The turrets recount themselves later in every tick: the counts are set before each one.
    const auto setCounts = [&] {
      g.rodzajmisji = c.kind;
      // Both kinds of counters get the same numbers, so the result depends on rodzajmisji choosing
      // the right rule.
      g.dzialekzniszczonych = g.fightersDestroyed = c.done;
      g.dzialekminimum = g.fightersMinimum = c.minimum;
      g.iledzialek = c.standing;
      g.czas = 100;
    };
    setCounts();
    Hover();
    Tick();
    EXPECT_EQ(g.returnToMothership, c.reached);
    EXPECT_FALSE(g.moznakonczyc) << "not while flying";
    setCounts();
    OnDeck();
    Tick();
    EXPECT_EQ(g.moznakonczyc, c.reached);
    EXPECT_EQ(g.misjawypelniona, c.reached && c.done >= c.minimum);
    EXPECT_EQ(g.etap, missionFlight) << "only the finish control ends it";
  }
}

TEST_F(TickTest, TheSandboxNeverBecomesFinishableAndReturnsToItsScreenAtOnce) {
  StartFlight(newSandboxGame);
  ASSERT_TRUE(ctx.game.sandboxMode);
  Tick();  // the sandbox's one-shot cheats act on the first flight tick
  // Five delivered of one would make any other rescue finishable from the deck.
  RescueObjective(5, 1);
  OnDeck();
  Tick({GameControlDefault(kCtlFinishMission).key});
  EXPECT_FALSE(ctx.game.moznakonczyc);
  EXPECT_FALSE(ctx.game.misjawypelniona);
  EXPECT_FALSE(ctx.game.returnToMothership);
  EXPECT_EQ(ctx.game.etap, missionFlight);

  // The last lander lost: straight back to the sandbox settings, no Space needed.
  ctx.player.zyje = false;
  ctx.game.zycia = 0;
  // A countdown far from its end shows that the return does not wait for it.
  ctx.game.czasdorozpoczecia = 500;
  Tick();
  EXPECT_TRUE(ctx.game.koniecgry);
  EXPECT_TRUE(ctx.menuActive);
  EXPECT_EQ(ctx.menuScreen, sandboxSettingsScreen);
  EXPECT_EQ(LastMusicOn(), musicMenu);
}

TEST_F(TickTest, ALostLanderIsReplacedAfterTheCountdownOrAtOnceOnSpace) {
  struct Case {
    bool space;
    int32_t landers;
  };
  for (const Case c : {Case{false, 2}, Case{true, 2}, Case{false, 0}}) {
    SCOPED_TRACE(::testing::Message() << "space " << c.space << ", landers " << c.landers);
    StartFlight(newStandardGame);
    ctx.game.czas = 10000;
    Hover();
    ctx.player.zyje = false;
    ctx.game.zycia = c.landers;
    Tick();
    // The first tick after the loss only starts the countdown; the replacement or the end of the
    // game comes later.
    EXPECT_EQ(ctx.game.czasdorozpoczecia, kRespawnTicks);
    // With no lander in reserve the countdown is not waited for: the very next tick ends the game.
    if (c.landers == 0) {
      Tick();
      EXPECT_TRUE(ctx.game.koniecgry);
      EXPECT_FALSE(ctx.missionClockEnabled);
      EXPECT_FALSE(ctx.menuActive) << "game over waits for Space";
      continue;
    }
    if (c.space) {
      Tick({DIK_SPACE});
    } else {
      // One tick short of the countdown the lander must still be missing, and the tick after that
      // brings the new one.
      Ticks(kRespawnTicks - 1);
      EXPECT_FALSE(ctx.player.zyje);
      Tick();
    }
    EXPECT_TRUE(ctx.player.zyje);
    // The value -1 means that no countdown is running.
    EXPECT_EQ(ctx.game.czasdorozpoczecia, -1);
    // The stock went down when the lander was lost, as the time-out test shows, so the replacement
    // takes nothing more.
    EXPECT_EQ(ctx.game.zycia, c.landers);
    EXPECT_FALSE(ctx.game.koniecgry);
  }
}

TEST_F(TickTest, SpaceInFlightDoesNotReplaceALiveLander) {
  StartFlight(newStandardGame);
  Tick();  // Space skipped the arrival: released once before it counts again
  Hover();
  // Moves the lander away from where it was, so that being put back to a starting place would show
  // in x.
  ctx.player.x += 100;
  const double x = ctx.player.x;
  Tick({DIK_SPACE});
  EXPECT_EQ(ctx.game.czasdorozpoczecia, -1);
  // The tolerance allows for the movement of a single tick but not for a jump of 100.
  EXPECT_NEAR(ctx.player.x, x, 1.0);
}

TEST_F(TickTest, AlarmsSoundOnTheirTicksWhileTheLanderExists) {
  struct Case {
    double fuel, temp;
    bool enemy, alive;
    int32_t tick;
    int fuelAlarm, heatAlarm, enemyAlarm;
  };
  // Ticks 100, 120 and 150 separate the rhythms: the fuel alarm skips 120, the heat and enemy
  // alarms skip 150. In the fourth case an empty tank gives no fuel alarm and 239 is not yet hot
  // enough. The last case has each cause present but no lander.
  const Case cases[] = {
      {30, 250, true, true, 100, 1, 1, 1},  {30, 250, true, true, 120, 0, 1, 1},
      {30, 250, true, true, 150, 1, 0, 0},  {0, 239, false, true, 100, 0, 0, 0},
      {30, 250, true, false, 100, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tick " << c.tick << ", fuel " << c.fuel);
    StartFlight(newStandardGame);
    ctx.game.czas = 1000;
    Hover();
    TPlayer& p = ctx.player;
    p.paliwo = c.fuel;
    p.temp = c.temp;
    p.zlywsrodku = c.enemy;
    p.zyje = c.alive;
    // GameTick counts up before it looks at the alarms, so it starts one lower.
    ctx.tickCount = c.tick - 1;
    rig.sound.Clear();
    Tick();
    EXPECT_EQ(rig.sound.PlayCount(sndAlarmFuel), c.fuelAlarm);
    EXPECT_EQ(rig.sound.PlayCount(sndAlarmHeat), c.heatAlarm);
    EXPECT_EQ(rig.sound.PlayCount(sndAlarmEnemy), c.enemyAlarm);
  }
}

TEST_F(TickTest, DeckLightFollowsTheLanderAndTheRunningSurvivors) {
  struct Case {
    bool onDeck;
    int32_t running;
    double from, to;
  };
  // The light moves by 0.01 a tick, up for a lander on the deck or survivors running to it, down
  // otherwise, and stays within 0 and 1.
  const Case cases[] = {{true, 0, 0.5, 0.51}, {false, 2, 0.5, 0.51}, {false, 0, 0.5, 0.49},
                        {true, 0, 1.0, 1.0},  {false, 0, 0.0, 0.0}};
  for (const Case& c : cases) {
    StartFlight(newStandardGame);
    ctx.game.czas = 1000;
    c.onDeck ? OnDeck() : Hover();
    ctx.game.pilotowbiegniedomatki = c.running;
    // Set last, because the ticks of StartFlight already move the light.
    ctx.deckLight = c.from;
    Tick();
    EXPECT_NEAR(ctx.deckLight, c.to, 1e-12) << "on deck " << c.onDeck << ", running " << c.running;
  }
}

// Plays a mission to its end on the deck and leaves the departure with Space.
class DepartureTest : public TickTest {
 protected:
  // Lets the time run out on the deck, which ends the mission without losing the lander or
  // pressing the finish control. The caller must have started a game, as this begins with its
  // arrival. Two delivered of two meets the objective with no surplus.
  void FinishOnDeck(bool met) {
    SkipArrival();
    RescueObjective(met ? 2 : 0, 2);
    OnDeck();
    ctx.game.czas = 0;
    Tick();
    ASSERT_EQ(ctx.game.etap, missionDeparture);
  }
};

TEST_F(DepartureTest, SpaceSkipsTheDepartureFromItsTwentiethTick) {
  // The order matters: the checks after the loop look at the state left by the pass with 20.
  for (const int32_t spaceAt : {19, 20}) {
    StartGame(newStandardGame);
    FinishOnDeck(true);
    // The tick that ended the mission belongs to the flight, so the departure counts from here.
    Ticks(spaceAt - 1);
    Tick({DIK_SPACE});
    EXPECT_EQ(ctx.menuActive, spaceAt == 20) << "Space at tick " << spaceAt;
  }
  EXPECT_EQ(ctx.menuScreen, saveGameScreen);
  EXPECT_EQ(LastMusicOn(), musicMenu);
}

TEST_F(DepartureTest, RunsItsStepsAndEndsOnTheSaveScreen) {
  StartGame(newStandardGame);
  FinishOnDeck(false);
  ctx.fighters.resize(1);  // a mission of the first level has no fighters
  // One entry of each table is switched on by hand, so the first departure tick has something to
  // clear.
  ctx.sparks[3].jest = ctx.trash[2].jest = ctx.rockets[1].jest = ctx.fighters[0].jest = true;
  rig.sound.Clear();
  Tick();
  EXPECT_EQ(LastMusicOn(), musicLost);
  EXPECT_FALSE(ctx.sparks[3].jest || ctx.trash[2].jest || ctx.rockets[1].jest || ctx.fighters[0].jest);
  EXPECT_EQ(ctx.starsVisibility, 1);
  // Together with the tick above this stops one short of the jump, to show that the step does not
  // change early.
  Ticks(kDepartureJump - 2);
  EXPECT_EQ(ctx.sequenceStep, 0);
  Tick();
  EXPECT_EQ(ctx.sequenceStep, 1);
  EXPECT_EQ(ctx.mothership.x, 0) << "the jump starts from 0";
  // Lands exactly on the tick of the explosion, and the next run of ticks stops one before the
  // end.
  Ticks(kDepartureExplosion - kDepartureJump);
  EXPECT_EQ(ctx.sequenceStep, 2);
  EXPECT_EQ(ctx.mothership.y, 0);
  Ticks(kDepartureEnd - kDepartureExplosion - 1);
  EXPECT_FALSE(ctx.menuActive);
  Tick();
  EXPECT_TRUE(ctx.menuActive);
  EXPECT_EQ(ctx.menuScreen, saveGameScreen);
}

TEST_F(DepartureTest, AFailedMissionIsRepeatedFromTheShop) {
  struct Case {
    bool met;
    int32_t kind;
  };
  // The planet number must come round correctly through two changes. From 3, a failed mission
  // drops to 2 at the save screen and returns to 3 when the shop is left; a fulfilled one stays at
  // 3 and becomes 4.
  for (const Case c : {Case{false, newStandardGame}, Case{true, newStandardGame}, Case{false, newEpisodeGame}}) {
    SCOPED_TRACE(::testing::Message() << "met " << c.met << ", kind " << c.kind);
    ctx.episodes = {TEpisode{"Three", {"one", "two", "three"}}};
    ctx.selectedEpisode = 0;
    ctx.standardStartMission = 3;
    StartGame(c.kind);
    const int32_t planeta = ctx.game.planeta;
    const int32_t episodeMission = ctx.episodeMission;
    const std::string name = ctx.game.nazwaplanety;
    FinishOnDeck(c.met);
    Ticks(kSequenceSkipAfter - 1);
    Tick({DIK_SPACE});
    ASSERT_EQ(ctx.menuScreen, saveGameScreen);
    EXPECT_EQ(ctx.game.planeta, planeta - (c.met ? 0 : 1));
    Tick({DIK_ESCAPE});
    ASSERT_EQ(ctx.menuScreen, shopScreen);
    // Escape led from the save screen to the shop and is still held; it must be released before it
    // can leave the shop.
    Tick();
    Tick({DIK_ESCAPE});
    ASSERT_FALSE(ctx.menuActive);
    EXPECT_EQ(ctx.game.etap, missionArrival);
    EXPECT_EQ(ctx.game.planeta, planeta + (c.met ? 1 : 0));
    if (c.kind == newEpisodeGame) {
      // An episode keeps its own position, which the repeated mission must restore as well.
      EXPECT_EQ(ctx.episodeMission, episodeMission);
    } else if (!c.met) {
      EXPECT_EQ(ctx.game.nazwaplanety, name) << "the same standard world again";
    }
  }
}

// The planet's explosion, against its documented puffs replayed on a copy of the generator.
TEST_F(DepartureTest, ThePlanetBlowsUpInRescueMissionsOnly) {
  for (const uint8_t kind : {rescueMission, turretMission}) {
    ctx.game.rodzajmisji = kind;
    ctx.game.etap = missionDeparture;
    // Jumps straight into the explosion step, with counters that fit together, instead of playing
    // the departure up to it.
    ctx.sequenceStep = 2;
    ctx.sequenceStepTicks = 100;
    ctx.sequenceTicks = kDepartureExplosion + 100;
    ClearSmokes(ctx);
    ctx.random.SetRandomSeed(77);
    TGameContext expected;
    // The copy is taken after seeding, so the replay draws the same numbers as long as it draws
    // them in the same order.
    expected.random = ctx.random;
    int32_t chunks = 0;
    for (int i = 0; i < 40; ++i) {
      DepartureTick(ctx);
      // Read after the tick, so the replay works with the count that the tick left.
      const double s = ctx.sequenceStepTicks;
      if (kind != rescueMission) continue;
      TRandom& r = expected.random;
      // Each draw has its own variable because C++ does not fix the order in which function
      // arguments are evaluated, while these are drawn from left to right.
      const double r1 = r.RandomReal(), r2 = r.RandomReal(), r3 = r.RandomReal();
      const double r4 = r.RandomReal(), r5 = r.RandomReal(), r6 = r.RandomReal();
      // The factor s / 400 + 1 widens the sideways spread as the explosion goes on: at s = 120 it
      // is 1.3, so the value lies between -0.65 and 0.65.
      AddSmoke(expected, smokeFlame, 900, -70, -50, (r1 - 0.5) * (s / 400 + 1), r2 - 0.5, r3 - 0.5,
               std::fabs(340 * std::sin(s / (s / 14 + 6))) * (1.4 * r4 + 0.5) + 100 * r5 - 40 + 2 * s,
               r6 / 50 + 0.001, 1);
      // This draw happens on each round, hit or not, and so it is part of the sequence the replay
      // has to follow.
      if (r.RandomInt(20) == 0) {
        const double a = r.RandomReal(), b = r.RandomReal(), d = r.RandomReal();
        AddSmoke(expected, smokeBurning, 900, -70, -50, (a - 0.5) * 11, (b - 0.5) * 11, (d - 0.5) * 11, 30, 0.003,
                 1);
        ++chunks;
      }
    }
    if (kind != rescueMission) {
      EXPECT_EQ(ctx.smokes.Count(), 0);
      continue;
    }
    // The chance is 1 in 20 over 40 rounds. Without a single hit the burning chunks would go
    // untested.
    EXPECT_GT(chunks, 0);
    // Fatal, because the loop below indexes both lists by the count of one of them.
    ASSERT_EQ(ctx.smokes.Count(), expected.smokes.Count());
    for (int32_t i = 0; i < ctx.smokes.Count(); ++i) {
      const TSmoke& a = ctx.smokes[i];
      const TSmoke& b = expected.smokes[i];
      // Compared exactly: the same draws through the same formula give the same doubles, and a
      // changed order of draws would show at once.
      EXPECT_EQ(a.rodz, b.rodz);
      EXPECT_EQ(a.dx, b.dx);
      EXPECT_EQ(a.dy, b.dy);
      EXPECT_EQ(a.rozmiar, b.rozmiar);
      EXPECT_EQ(a.szybprzezr, b.szybprzezr);
      EXPECT_EQ(a.obrot, b.obrot);
    }
  }
}

}  // namespace
}  // namespace pelicarto
