#include "game/shell/mission_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

void Poll(TMissionClock& clock, TManualMs& now, TGameContext& ctx, uint32_t ms) {
  now.ms = ms;
  clock.Poll(ctx);
}

TEST(MissionClock, TakesOneSecondOffPerFullSecondWhileEnabled) {
  TGameContext ctx;
  ctx.game.czas = 100;
  TManualMs now;
  TMissionClock clock(now);
  Poll(clock, now, ctx, 5000);
  EXPECT_FALSE(clock.Running());
  ctx.missionClockEnabled = true;
  Poll(clock, now, ctx, 5000);  // switched on: a fresh second starts
  EXPECT_TRUE(clock.Running());
  Poll(clock, now, ctx, 5999);
  EXPECT_EQ(ctx.game.czas, 100);
  Poll(clock, now, ctx, 6000);
  EXPECT_EQ(ctx.game.czas, 99);
  Poll(clock, now, ctx, 6500);
  EXPECT_EQ(ctx.game.czas, 99);
  Poll(clock, now, ctx, 7003);  // late polls do not shift the seconds that follow
  EXPECT_EQ(ctx.game.czas, 98);
  Poll(clock, now, ctx, 8000);
  EXPECT_EQ(ctx.game.czas, 97);
}

TEST(MissionClock, StandsStillWhileDisabledAndRestartsItsSecond) {
  TGameContext ctx;
  ctx.game.czas = 10;
  ctx.missionClockEnabled = true;
  TManualMs now;
  TMissionClock clock(now);
  Poll(clock, now, ctx, 0);
  Poll(clock, now, ctx, 900);
  ctx.missionClockEnabled = false;  // paused just before the second was full
  Poll(clock, now, ctx, 1000);
  Poll(clock, now, ctx, 5000);
  EXPECT_EQ(ctx.game.czas, 10);
  ctx.missionClockEnabled = true;
  Poll(clock, now, ctx, 5100);
  Poll(clock, now, ctx, 6099);
  EXPECT_EQ(ctx.game.czas, 10);
  Poll(clock, now, ctx, 6100);
  EXPECT_EQ(ctx.game.czas, 9);
}

TEST(MissionClock, ALongStallCountsAsOneSecond) {
  TGameContext ctx;
  ctx.game.czas = 10;
  ctx.missionClockEnabled = true;
  TManualMs now;
  TMissionClock clock(now);
  Poll(clock, now, ctx, 0);
  Poll(clock, now, ctx, 4500);
  EXPECT_EQ(ctx.game.czas, 9);
  Poll(clock, now, ctx, 5400);
  EXPECT_EQ(ctx.game.czas, 9);
  Poll(clock, now, ctx, 5500);
  EXPECT_EQ(ctx.game.czas, 8);
}

// The millisecond clock wraps round after about 49.7 days; a second across the wrap is a
// second like any other.
TEST(MissionClock, SecondsAcrossTheWrapOfTheMillisecondClock) {
  TGameContext ctx;
  ctx.game.czas = 10;
  ctx.missionClockEnabled = true;
  TManualMs now;
  TMissionClock clock(now);
  Poll(clock, now, ctx, 0xFFFFFC00u);  // 1024 ms before the wrap
  Poll(clock, now, ctx, 0xFFFFFC00u + 999);
  EXPECT_EQ(ctx.game.czas, 10);
  Poll(clock, now, ctx, 0xFFFFFC00u + 1000);  // past the wrap
  EXPECT_EQ(ctx.game.czas, 9);
  Poll(clock, now, ctx, 0xFFFFFC00u + 2000);
  EXPECT_EQ(ctx.game.czas, 8);
}

// A headless run polls after every tick on a clock of the ticks: the 60th tick after the clock
// was switched on ends its first second, as real time would.
TEST(MissionClock, OnTheTickClockASecondIsSixtyTicks) {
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
