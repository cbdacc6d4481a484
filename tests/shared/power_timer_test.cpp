#include "shared/timer/power_timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace pelicarto {

// Reads the timer's bookkeeping for the tests.
struct TPowerTimerProbe {
  static bool CouldRender(const TPowerTimer& t) { return t.FCouldRender; }
  static bool HPCounter(const TPowerTimer& t) { return t.HPCounter; }
  static int64_t HPFrequency(const TPowerTimer& t) { return t.HPFrequency; }
  static int64_t OldHPTime(const TPowerTimer& t) { return t.OldHPTime; }
  static uint32_t OldFastTime(const TPowerTimer& t) { return t.OldFastTime; }
  static uint32_t OldTime(const TPowerTimer& t) { return t.OldTime; }
  static int32_t FastFrameRate(const TPowerTimer& t) { return t.FastFrameRate; }
  static int32_t Ticks(const TPowerTimer& t) { return t.Ticks; }
  static int32_t MaxTicks(const TPowerTimer& t) { return t.MaxTicks; }
  static double RTValue(const TPowerTimer& t) { return t.RTValue; }
};

namespace {

using Probe = TPowerTimerProbe;

constexpr int64_t kSecond = 1'000'000'000;  // ns
constexpr int64_t kMs = 1'000'000;          // ns

// Both clocks run from one real time in nanoseconds that the test advances by hand.
class TFakeClock final : public TTimerClock {
 public:
  bool highResolution = true;
  int64_t frequency = kSecond;
  int64_t counterBase = 987'654'321;
  uint32_t msBase = 5'000;
  int64_t elapsed = 0;  // ns

  bool HasHighResolution() override { return highResolution; }
  int64_t Frequency() override { return frequency; }
  int64_t Counter() override {
    return counterBase + elapsed / kSecond * frequency + elapsed % kSecond * frequency / kSecond;
  }
  uint32_t Milliseconds() override { return msBase + static_cast<uint32_t>(elapsed / kMs); }
};

// A timer on a fake clock whose handlers write to one log: R render, T real time, P process,
// I forwarded idle, A / D forwarded activate / deactivate.
struct TRig {
  TFakeClock clock;
  std::unique_ptr<TPowerTimer> timer;
  std::string log;
  std::vector<double> deltas;

  explicit TRig(bool highResolution, int64_t frequency = kSecond, uint32_t msBase = 5'000) {
    clock.highResolution = highResolution;
    clock.frequency = frequency;
    clock.msBase = msBase;
    timer = std::make_unique<TPowerTimer>(clock);
    timer->SetOnRender([this] { log += 'R'; });
    timer->SetOnProcess([this] { log += 'P'; });
    timer->SetOnRealTime([this](double delta) {
      log += 'T';
      deltas.push_back(delta);
    });
    timer->SetOnAppIdle([this] { log += 'I'; });
    timer->SetOnAppActivate([this] { log += 'A'; });
    timer->SetOnAppDeactivate([this] { log += 'D'; });
  }

  // Lets `ns` of real time pass, runs one idle pass and returns the process ticks it ran.
  int Pass(int64_t ns) {
    clock.elapsed += ns;
    log.clear();
    timer->Idle();
    return Count('P');
  }
  int Count(char event) const {
    int n = 0;
    for (char c : log) n += c == event;
    return n;
  }
  void RenderAndProcess() {
    timer->SetMayRender(true);
    timer->SetMayProcess(true);
  }
};

const char* ClockName(bool highResolution) {
  return highResolution ? "high-resolution counter" : "millisecond clock";
}

TEST(PowerTimerTest, ConstructionReadsTheClocksAndSetsTheDefaults) {
  for (bool hp : {true, false}) {
    SCOPED_TRACE(ClockName(hp));
    TRig rig(hp, 10'000'000, 77'000);
    const TPowerTimer& t = *rig.timer;
    EXPECT_EQ(t.FPS(), 60);
    EXPECT_FALSE(t.MayRender());
    EXPECT_FALSE(t.MayProcess());
    EXPECT_FALSE(t.MayRealTime());
    EXPECT_FALSE(Probe::CouldRender(t));
    EXPECT_EQ(Probe::MaxTicks(t), 30);
    EXPECT_EQ(t.FrameRate(), 0);
    EXPECT_EQ(Probe::HPCounter(t), hp);
    if (hp) {
      EXPECT_EQ(Probe::HPFrequency(t), 10'000'000);
      EXPECT_EQ(Probe::OldHPTime(t), rig.clock.counterBase);
    } else {
      EXPECT_EQ(Probe::OldFastTime(t), 77'000u);
    }
    EXPECT_EQ(Probe::OldTime(t), 77'000u);
  }
}

TEST(PowerTimerTest, FpsWritesOutsideOneTo240AreIgnored) {
  struct Case {
    int32_t value;
    int32_t expected;
  };
  const Case cases[] = {{0, 60}, {241, 60}, {-1, 60}, {1, 1}, {240, 240}, {30, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TRig rig(true);
    rig.timer->SetFPS(c.value);
    EXPECT_EQ(rig.timer->FPS(), c.expected);
  }
}

// Steady rendering at a given frame time: the ticks of every pass follow `pattern` (when given)
// and add up to `total` over `passes` passes.
TEST(PowerTimerTest, TicksPerPassFollowTheRenderingRate) {
  struct Case {
    const char* name;
    bool hp;
    int64_t frequency;
    int32_t fps;
    int64_t frame;  // ns between passes
    int passes;
    std::vector<int> pattern;
    int total;
  };
  const Case cases[] = {
      {"30 fps: two ticks a pass", true, kSecond, 60, kSecond / 30, 30, {2}, 60},
      {"30 fps, ms clock (33/33/34 ms)", false, kSecond, 60, kSecond / 30, 30, {2}, 60},
      {"60 fps: one tick a pass", true, kSecond, 60, kSecond / 60, 60, {1}, 60},
      {"120 fps: a tick every other pass", true, kSecond, 60, kSecond / 120, 120, {0, 1}, 60},
      // Passes of 8 or 9 ms read as 125 or 111 passes per second: a little under 60 ticks.
      {"120 fps, ms clock", false, kSecond, 60, kSecond / 120, 120, {}, 59},
      // 5/12 of a tick a pass: the fraction carries across passes.
      {"144 fps", true, kSecond, 60, kSecond / 144, 144, {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1}, 60},
      // 7 and 6 ms read as 143 and 167 passes per second: a little under 60 ticks.
      {"144 fps, ms clock", false, kSecond, 60, kSecond / 144, 144, {}, 59},
      {"FPS 30 at 60 fps", true, kSecond, 30, kSecond / 60, 60, {0, 1}, 30},
      {"FPS 240 at 60 fps", true, kSecond, 240, kSecond / 60, 60, {4}, 240},
      // A 10 MHz counter: 166666 counts a pass.
      {"60 fps on a 10 MHz counter", true, 10'000'000, 60, kSecond / 60, 60, {1}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRig rig(c.hp, c.frequency);
    rig.RenderAndProcess();
    rig.timer->SetFPS(c.fps);
    int total = 0;
    for (int i = 0; i < c.passes; ++i) {
      const int ticks = rig.Pass(c.frame);
      total += ticks;
      if (!c.pattern.empty()) {
        ASSERT_EQ(ticks, c.pattern[i % c.pattern.size()]) << "pass " << i;
      }
      ASSERT_EQ(rig.Count('R'), 1) << "pass " << i;
      ASSERT_FALSE(rig.timer->Overrun());
      ASSERT_FALSE(rig.timer->Underrun());
    }
    EXPECT_EQ(total, c.total);
    EXPECT_GE(Probe::RTValue(*rig.timer), 0.0);
    EXPECT_LT(Probe::RTValue(*rig.timer), 1.0);
  }
}

TEST(PowerTimerTest, SinglePassRateRoundsHalvesToEven) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    bool hp;
    int64_t frequency;
    int64_t elapsed;  // ns since construction
    int32_t rate;
  };
  const Case cases[] = {
      {true, kSecond, 0, kMax},           // no time passed
      {false, kSecond, 0, kMax},
      {false, kSecond, kMs / 2, kMax},    // still the same millisecond
      {true, kSecond, 16 * kMs, 62},      // 62.5
      {true, kSecond, 400 * kMs, 2},      // 2.5
      {true, kSecond, 2 * kSecond, 0},    // 0.5
      {true, kSecond, 1, 1'000'000'000},
      {true, 10'000'000, kSecond / 60, 60},
      {false, kSecond, 1 * kMs, 1000},
      {false, kSecond, 16 * kMs + kMs / 2, 62},  // 16 ms: 62.5
      {false, kSecond, 400 * kMs, 2},            // 2.5
      {false, kSecond, 2000 * kMs, 0},           // 0.5
      {false, kSecond, 1500 * kMs, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ClockName(c.hp) << ", " << c.elapsed << " ns");
    TRig rig(c.hp, c.frequency);
    rig.RenderAndProcess();
    rig.Pass(c.elapsed);
    EXPECT_EQ(Probe::FastFrameRate(*rig.timer), c.rate);
    EXPECT_EQ(rig.timer->Underrun(), c.rate == 0);
  }
}

// A long pass: the ticks it runs, the flags it sets, and the next ordinary pass runs only its
// own share again (the rest of the backlog is dropped).
TEST(PowerTimerTest, StallsAreCappedOrDropped) {
  struct Case {
    const char* name;
    bool hp;
    int64_t stall;
    int ticks;
    bool overrun;
    bool underrun;
  };
  const Case cases[] = {
      {"1/7 s: 8.97 due, 8 run", true, kSecond / 7, 8, true, false},
      {"200 ms: 12.4 due, 8 run", true, 200 * kMs, 8, true, false},
      {"one second", true, kSecond, 8, true, false},
      {"one second, ms clock", false, kSecond, 8, true, false},
      {"1.5 s still reads as one pass a second", true, 1500 * kMs, 8, true, false},
      {"exactly 2 s reads as zero", true, 2 * kSecond, 1, false, true},
      {"2.5 s", true, 2500 * kMs, 1, false, true},
      {"2.5 s, ms clock", false, 2500 * kMs, 1, false, true},
      {"a minute", true, 60 * kSecond, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRig rig(c.hp);
    rig.RenderAndProcess();
    rig.timer->SetMayRealTime(true);
    for (int i = 0; i < 7; ++i) rig.Pass(20 * kMs);  // 1.2 ticks a pass; leaves a fraction
    EXPECT_EQ(rig.Pass(c.stall), c.ticks);
    EXPECT_EQ(rig.Count('R'), 1);
    EXPECT_EQ(rig.Count('T'), c.underrun ? 0 : 1) << "no real-time event without a rate";
    EXPECT_EQ(rig.timer->Overrun(), c.overrun);
    EXPECT_EQ(rig.timer->Underrun(), c.underrun);
    EXPECT_EQ(Probe::RTValue(*rig.timer), 0.0);

    EXPECT_EQ(rig.Pass(20 * kMs), 1);
    EXPECT_DOUBLE_EQ(Probe::RTValue(*rig.timer), 0.2);
    EXPECT_FALSE(rig.timer->Overrun());
    EXPECT_FALSE(rig.timer->Underrun());
  }
}

// The average rate is measured after MaxTicks + 1 = 31 passes of a new timer; the next interval
// is chosen from it.
TEST(PowerTimerTest, MeasurementChoosesTheNextInterval) {
  struct Case {
    int64_t frame;  // ns
    int32_t frameRate;
    int32_t maxTicks;
  };
  const Case cases[] = {
      {0, 0, 19},  // no time on the millisecond clock
      {100 * kMs, 10, 19},
      {50 * kMs, 20, 19},
      {kSecond / 21, 21, 29},   // 31 passes span 1476 ms
      {kSecond / 44, 44, 29},   // 704 ms
      {kSecond / 45, 45, 59},   // 688 ms
      {kSecond / 65, 65, 59},   // 476 ms
      {kSecond / 66, 66, 74},   // 469 ms
      {10 * kMs, 100, 74},
      {kSecond / 101, 101, 200},  // 306 ms
      {4 * kMs, 250, 200},
      {kSecond / 251, 252, 500},  // 123 ms
      {1 * kMs, 1000, 500},
  };
  for (bool hp : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << ClockName(hp) << ", frame " << c.frame << " ns");
      TRig rig(hp);
      rig.RenderAndProcess();
      for (int i = 0; i < 30; ++i) rig.Pass(c.frame);
      EXPECT_EQ(rig.timer->FrameRate(), 0) << "not measured before the 31st pass";
      EXPECT_EQ(Probe::Ticks(*rig.timer), 30);
      rig.Pass(c.frame);
      EXPECT_EQ(rig.timer->FrameRate(), c.frameRate);
      EXPECT_EQ(Probe::MaxTicks(*rig.timer), c.maxTicks);
      EXPECT_EQ(Probe::Ticks(*rig.timer), 0);
    }
  }
}

TEST(PowerTimerTest, FrameRateIsRefreshedAfterMaxTicksPlusOnePasses) {
  TRig rig(true);
  rig.RenderAndProcess();
  for (int i = 0; i < 31; ++i) rig.Pass(kSecond / 60);
  ASSERT_EQ(rig.timer->FrameRate(), 60);  // 31 passes in 516 ms

  // Now 40 passes a second: the next measurement comes 60 passes later.
  for (int i = 0; i < 59; ++i) rig.Pass(25 * kMs);
  EXPECT_EQ(rig.timer->FrameRate(), 60);
  rig.Pass(25 * kMs);
  EXPECT_EQ(rig.timer->FrameRate(), 40);

  // ... and the one after that 30 passes later.
  for (int i = 0; i < 29; ++i) rig.Pass(50 * kMs);
  EXPECT_EQ(rig.timer->FrameRate(), 40);
  rig.Pass(50 * kMs);
  EXPECT_EQ(rig.timer->FrameRate(), 20);
}

TEST(PowerTimerTest, MillisecondClockWrapIsHarmless) {
  for (bool hp : {true, false}) {
    SCOPED_TRACE(ClockName(hp));
    TRig rig(hp, kSecond, std::numeric_limits<uint32_t>::max() - 300);  // wraps after 301 ms
    rig.RenderAndProcess();
    int total = 0;
    for (int i = 0; i < 31; ++i) {
      total += rig.Pass(20 * kMs);
      ASSERT_EQ(Probe::FastFrameRate(*rig.timer), 50) << "pass " << i;
      ASSERT_FALSE(rig.timer->Underrun());
    }
    EXPECT_LT(rig.clock.Milliseconds(), 1000u) << "the clock did wrap";
    EXPECT_EQ(rig.timer->FrameRate(), 50);
    EXPECT_EQ(total, 37);  // 31 x 1.2
  }
}

TEST(PowerTimerTest, RenderComesBeforeProcessInEveryPass) {
  TRig rig(true);
  rig.RenderAndProcess();
  rig.timer->SetMayRealTime(true);
  EXPECT_EQ(rig.Pass(kSecond / 30), 2);
  EXPECT_EQ(rig.log, "RTPPI");
  ASSERT_EQ(rig.deltas.size(), 1u);
  EXPECT_DOUBLE_EQ(rig.deltas[0], 2.0);

  rig.Pass(kSecond / 120);
  EXPECT_EQ(rig.log, "RTI");
  EXPECT_DOUBLE_EQ(rig.deltas[1], 0.5);
}

// Which handlers a pass calls for each combination of permissions.
TEST(PowerTimerTest, PermissionsSelectTheHandlers) {
  struct Case {
    bool render, process, realTime;
    const char* log;
  };
  const Case cases[] = {
      {false, false, false, ""},  // nothing at all, not even the forwarded idle handler
      {true, false, false, "RI"},
      {false, true, false, "PPI"},
      {false, false, true, "TI"},
      {true, true, true, "RTPPI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.render << c.process << c.realTime);
    TRig rig(true);
    rig.timer->SetMayRender(c.render);
    rig.timer->SetMayProcess(c.process);
    rig.timer->SetMayRealTime(c.realTime);
    for (int i = 0; i < 40; ++i) {
      rig.Pass(kSecond / 30);
      ASSERT_EQ(rig.log, c.log) << "pass " << i;
    }
    // Only a pass that gets past the permissions measures anything.
    EXPECT_EQ(rig.timer->FrameRate(), c.log[0] == '\0' ? 0 : 30);
  }
}

TEST(PowerTimerTest, NoTicksPileUpWhileProcessingIsOff) {
  for (bool hp : {true, false}) {
    SCOPED_TRACE(ClockName(hp));
    TRig rig(hp);
    rig.timer->SetMayRender(true);
    for (int i = 0; i < 100; ++i) {
      rig.Pass(kSecond / 30);
      ASSERT_EQ(rig.log, "RI");
      ASSERT_LT(Probe::RTValue(*rig.timer), 1.0);
    }
    rig.timer->SetMayProcess(true);
    EXPECT_EQ(rig.Pass(kSecond / 30), 2);
  }
}

TEST(PowerTimerTest, FlagsAreClearedEvenWhenNothingMayRun) {
  TRig rig(true);
  rig.RenderAndProcess();
  rig.Pass(5 * kSecond);
  ASSERT_TRUE(rig.timer->Underrun());
  rig.Pass(kSecond);
  ASSERT_TRUE(rig.timer->Overrun());
  rig.timer->SetMayRender(false);
  rig.timer->SetMayProcess(false);
  rig.Pass(kSecond);
  EXPECT_FALSE(rig.timer->Overrun());
  EXPECT_FALSE(rig.timer->Underrun());
}

// The window loses the focus, MayRender is perhaps written while it is in the background, and
// the window comes back. Processing goes on in the background throughout.
TEST(PowerTimerTest, InactiveWindowSuspendsRenderingOnly) {
  enum class Write { None, True, False };
  struct Case {
    const char* name;
    bool renderingBefore;
    Write whileInactive;
    bool renderingAfter;
  };
  const Case cases[] = {
      {"rendering comes back", true, Write::None, true},
      {"writing true waits for the activation", true, Write::True, true},
      {"writing false keeps it off", true, Write::False, false},
      {"rendering was off", false, Write::None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRig rig(true);
    rig.timer->SetMayRender(c.renderingBefore);
    rig.timer->SetMayProcess(true);
    rig.Pass(kSecond / 60);

    rig.log.clear();
    rig.timer->AppDeactivate();
    EXPECT_EQ(rig.log, "D");
    EXPECT_FALSE(rig.timer->MayRender());
    if (c.whileInactive != Write::None) rig.timer->SetMayRender(c.whileInactive == Write::True);
    EXPECT_FALSE(rig.timer->MayRender());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rig.Pass(kSecond / 60), 1);
      EXPECT_EQ(rig.Count('R'), 0);
    }

    rig.log.clear();
    rig.timer->AppActivate();
    EXPECT_EQ(rig.log, "A");
    EXPECT_EQ(rig.timer->MayRender(), c.renderingAfter);
    EXPECT_FALSE(Probe::CouldRender(*rig.timer));
    EXPECT_EQ(rig.Pass(kSecond / 60), 1);
    EXPECT_EQ(rig.Count('R'), c.renderingAfter ? 1 : 0);
  }
}

TEST(PowerTimerTest, MayRenderWritesWhileActiveTakeEffectAtOnce) {
  TRig rig(true);
  rig.timer->SetMayRender(true);
  EXPECT_TRUE(rig.timer->MayRender());
  rig.Pass(kSecond / 60);
  EXPECT_EQ(rig.Count('R'), 1);
  rig.timer->SetMayRender(false);
  EXPECT_FALSE(rig.timer->MayRender());
  rig.timer->SetMayRealTime(true);  // keeps the pass going
  rig.Pass(kSecond / 60);
  EXPECT_EQ(rig.Count('R'), 0);
  // A second activation (or one without a deactivation) changes nothing.
  rig.timer->AppActivate();
  EXPECT_FALSE(rig.timer->MayRender());
}

TEST(PowerTimerTest, SteadyClockRunsForward) {
  TTimerClock& clock = SteadyTimerClock();
  ASSERT_TRUE(clock.HasHighResolution());
  EXPECT_EQ(clock.Frequency(), 1'000'000'000);
  const int64_t c0 = clock.Counter();
  const uint32_t m0 = clock.Milliseconds();
  int64_t c1 = c0;
  while (c1 - c0 < 3'000'000) c1 = clock.Counter();  // 3 ms, busy like the game loop
  const uint32_t m1 = clock.Milliseconds();
  EXPECT_GE(m1 - m0, 2u);
  EXPECT_LE(m1 - m0, 1000u);
}

}  // namespace
}  // namespace pelicarto
