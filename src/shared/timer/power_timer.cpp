#include "shared/timer/power_timer.h"

#include <chrono>
#include <limits>

#include "shared/math/numbers.h"

namespace pelicarto {

namespace {

constexpr int32_t kMaxRate = std::numeric_limits<int32_t>::max();  // a pass that took no time
constexpr double kMaxTicksPerPass = 8;

// Nearest integer, halves to even, held to the 32-bit range.
int32_t RoundToInt32(long double v) { return CheckedToInt<int32_t>(Round(v)); }

}  // namespace

// ---- real clocks ------------------------------------------------------------------------------

bool TSteadyTimerClock::HasHighResolution() { return true; }

int64_t TSteadyTimerClock::Frequency() {
  using Period = std::chrono::steady_clock::period;
  static_assert(Period::num == 1, "the counter ticks a whole fraction of a second");
  return static_cast<int64_t>(Period::den / Period::num);
}

int64_t TSteadyTimerClock::Counter() {
  return static_cast<int64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

uint32_t TSteadyTimerClock::Milliseconds() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());  // wraps modulo 2^32
}

TTimerClock& SteadyTimerClock() {
  static TSteadyTimerClock clock;
  return clock;
}

// ---- timer ------------------------------------------------------------------------------------

TPowerTimer::TPowerTimer(TTimerClock& clock) : FClock(clock) {
  HPCounter = FClock.HasHighResolution();
  if (HPCounter) {
    HPFrequency = FClock.Frequency();
    OldHPTime = FClock.Counter();
  }
  // The average rate is always measured on the millisecond clock, so its starting point is read
  // whichever clock times the single passes.
  OldFastTime = FClock.Milliseconds();
  OldTime = OldFastTime;
}

void TPowerTimer::SetFPS(int32_t value) {
  if (value >= 1 && value <= 240) FFPS = value;
}

void TPowerTimer::SetMayRender(bool value) {
  // Suspended by an inactive window: activation turns rendering back on anyway.
  if (!FMayRender && FCouldRender && value) return;
  FMayRender = value;
  FCouldRender = value;
}

void TPowerTimer::AppDeactivate() {
  if (FMayRender) {
    FMayRender = false;
    FCouldRender = true;
  }
  if (FOnDeactivate) FOnDeactivate();
}

void TPowerTimer::AppActivate() {
  if (FCouldRender) {
    FMayRender = true;
    FCouldRender = false;
  }
  if (FOnActivate) FOnActivate();
}

void TPowerTimer::Idle() {
  FUnderrun = false;
  FOverrun = false;
  if (!FMayRender && !FMayProcess && !FMayRealTime) return;

  // Rate of this single pass.
  if (HPCounter) {
    const int64_t now = FClock.Counter();
    const uint64_t e = now >= OldHPTime ? static_cast<uint64_t>(now) - static_cast<uint64_t>(OldHPTime)
                                        : static_cast<uint64_t>(OldHPTime) - static_cast<uint64_t>(now);
    OldHPTime = now;
    FastFrameRate = e == 0 ? kMaxRate
                           : RoundToInt32(static_cast<long double>(HPFrequency) /
                                          static_cast<long double>(e));
  } else {
    const uint32_t now = FClock.Milliseconds();
    const uint32_t e = now - OldFastTime;  // unsigned: correct across the clock's wrap
    OldFastTime = now;
    FastFrameRate = e == 0 ? kMaxRate : RoundToInt32(1000.0L / static_cast<long double>(e));
  }

  // Average rate, refreshed every MaxTicks + 1 passes (about once a second).
  ++Ticks;
  if (Ticks > MaxTicks) {
    const uint32_t now = FClock.Milliseconds();
    const uint32_t d = now - OldTime;
    OldTime = now;
    FFrameRate = d == 0 ? 0
                        : RoundToInt32(static_cast<long double>(Ticks) * 1000.0L /
                                       static_cast<long double>(d));
    Ticks = 0;
    MaxTicks = 19;
    if (FFrameRate > 20) MaxTicks = 29;
    if (FFrameRate > 44) MaxTicks = 59;
    if (FFrameRate > 65) MaxTicks = 74;
    if (FFrameRate > 100) MaxTicks = 200;
    if (FFrameRate > 250) MaxTicks = 500;
  }

  if (FastFrameRate != 0) {
    RTValue += static_cast<double>(FFPS) / static_cast<double>(FastFrameRate);
  } else {
    RTValue = 1;
    FUnderrun = true;
  }
  if (RTValue > kMaxTicksPerPass) {
    RTValue = kMaxTicksPerPass;
    FOverrun = true;
  }

  // Render first: a frame shows the world as the previous pass's ticks left it.
  if (FMayRender && FOnRender) FOnRender();
  if (FMayRealTime && FastFrameRate != 0 && FOnRealTime) {
    FOnRealTime(static_cast<double>(FFPS) / static_cast<double>(FastFrameRate));
  }
  const int64_t due = Trunc(RTValue);
  if (FMayProcess && FOnProcess) {
    for (int64_t i = 0; i < due; ++i) FOnProcess();
  }
  // Whole ticks are used up even when processing is off, so none pile up meanwhile.
  RTValue -= static_cast<double>(due);

  if (FOnIdle) FOnIdle();
}

}  // namespace pelicarto
