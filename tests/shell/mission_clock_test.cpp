#include "game/shell/mission_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/world/context.h"

namespace pelicarto {
namespace {

// A millisecond clock moved by hand.
struct TManualMs final : TTimerClock {
  bool HasHighResolution() override { return false; }
  int64_t Frequency() override { return 1000; }
  int64_t Counter() override { return ms; }
  uint32_t Milliseconds() override { return ms; }
  uint32_t ms = 0;
};

// The mission clock on a hand-moved millisecond clock, with `czas` seconds left.
class MissionClock : public ::testing::Test {
 protected:
  void Start(int32_t czas, bool enabled) {
    ctx.game.czas = czas;
    ctx.missionClockEnabled = enabled;
  }
  void Poll(uint32_t ms) {
    now.ms = ms;
    clock.Poll(ctx);
  }

  TGameContext ctx;
  TManualMs now;
  TMissionClock clock{now};
};

TEST_F(MissionClock, TakesOneSecondOffPerFullSecondWhileEnabled) {
  Start(100, false);
  Poll(5000);
  EXPECT_FALSE(clock.Running());
  ctx.missionClockEnabled = true;
  Poll(5000);  // switched on: a fresh second starts
  EXPECT_TRUE(clock.Running());
  Poll(5999);
  EXPECT_EQ(ctx.game.czas, 100);
  Poll(6000);
  EXPECT_EQ(ctx.game.czas, 99);
  Poll(6500);
  EXPECT_EQ(ctx.game.czas, 99);
  Poll(7003);  // late polls do not shift the seconds that follow
  EXPECT_EQ(ctx.game.czas, 98);
  Poll(8000);
  EXPECT_EQ(ctx.game.czas, 97);
}

TEST_F(MissionClock, StandsStillWhileDisabledAndRestartsItsSecond) {
  Start(10, true);
  Poll(0);
  Poll(900);
  ctx.missionClockEnabled = false;  // paused just before the second was full
  Poll(1000);
  Poll(5000);
  EXPECT_EQ(ctx.game.czas, 10);
  ctx.missionClockEnabled = true;
  Poll(5100);
  Poll(6099);
  EXPECT_EQ(ctx.game.czas, 10);
  Poll(6100);
  EXPECT_EQ(ctx.game.czas, 9);
}

TEST_F(MissionClock, ALongStallCountsAsOneSecond) {
  Start(10, true);
  Poll(0);
  Poll(4500);
  EXPECT_EQ(ctx.game.czas, 9);
  Poll(5400);
  EXPECT_EQ(ctx.game.czas, 9);
  Poll(5500);
  EXPECT_EQ(ctx.game.czas, 8);
}

// The millisecond clock wraps round after about 49.7 days; a second across the wrap is a
// second like any other.
TEST_F(MissionClock, SecondsAcrossTheWrapOfTheMillisecondClock) {
  Start(10, true);
  Poll(0xFFFFFC00u);  // 1024 ms before the wrap
  Poll(0xFFFFFC00u + 999);
  EXPECT_EQ(ctx.game.czas, 10);
  Poll(0xFFFFFC00u + 1000);  // past the wrap
  EXPECT_EQ(ctx.game.czas, 9);
  Poll(0xFFFFFC00u + 2000);
  EXPECT_EQ(ctx.game.czas, 8);
}

// A headless run polls after every tick on a clock of the ticks: the 60th tick after the clock
// was switched on ends its first second, as real time would.
TEST(TickMissionClock, OnTheTickClockASecondIsSixtyTicks) {
  TGameContext ctx;
  TTickClock ticks;
  TMissionClock clock(ticks);
  const auto tick = [&] {
    ticks.Tick();
    clock.Poll(ctx);
  };
  ctx.game.czas = 10;
  for (int i = 0; i < 7; ++i) tick();  // off; the tick clock does not start at 0 here
  ctx.missionClockEnabled = true;
  tick();  // switched on
  for (int i = 0; i < TTickClock::kTicksPerSecond - 1; ++i) tick();
  EXPECT_EQ(ctx.game.czas, 10);
  tick();
  EXPECT_EQ(ctx.game.czas, 9);
  for (int i = 0; i < 30; ++i) tick();
  ctx.missionClockEnabled = false;
  tick();
  ctx.missionClockEnabled = true;
  tick();
  for (int i = 0; i < TTickClock::kTicksPerSecond - 1; ++i) tick();
  EXPECT_EQ(ctx.game.czas, 9) << "switching it off and on starts a fresh second";
  tick();
  EXPECT_EQ(ctx.game.czas, 8);
}

}  // namespace
}  // namespace pelicarto
