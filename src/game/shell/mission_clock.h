#pragma once
// The one-second mission clock: while the game logic keeps it enabled
// (TGameContext::missionClockEnabled), each full second of the clock takes one second off
// game.czas. The game polls it once per pass of its event loop on the frame timer's clock (real
// time); a headless run polls it after every tick on a clock that counts the ticks, so both run
// the same code.
//
// Like a window timer it starts a fresh second whenever it is switched on, and seconds that
// passed while nobody polled it (a long stall) are taken together as one.

#include <cstdint>

#include "shared/timer/power_timer.h"

namespace pelicarto {

struct TGameContext;

class TMissionClock {
 public:
  static constexpr uint32_t kIntervalMs = 1000;

  // Reads the clock's milliseconds (which wrap after about 49.7 days).
  explicit TMissionClock(TTimerClock& clock) : clock_(clock) {}

  void Poll(TGameContext& ctx);
  bool Running() const { return running_; }

 private:
  TTimerClock& clock_;
  bool running_ = false;
  uint32_t dueMs_ = 0;
};

// A clock for headless runs: the time the ticks so far take at 60 a second. Tick() after each.
class TTickClock final : public TTimerClock {
 public:
  static constexpr int32_t kTicksPerSecond = 60;

  void Tick() { ++ticks_; }
  bool HasHighResolution() override { return false; }
  int64_t Frequency() override { return 1000; }
  int64_t Counter() override { return static_cast<int64_t>(Milliseconds()); }
  uint32_t Milliseconds() override { return static_cast<uint32_t>(ticks_ * 1000 / kTicksPerSecond); }

 private:
  uint64_t ticks_ = 0;
};

}  // namespace pelicarto
