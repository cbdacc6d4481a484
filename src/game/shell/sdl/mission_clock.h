#pragma once
// The one-second mission clock of the main window: while the game logic keeps it enabled
// (TGameContext::missionClockEnabled), each full second of real time takes one second off
// game.czas. It runs on the main thread: the event loop polls it once per pass.
//
// Like a window timer it starts a fresh second whenever it is switched on, and seconds that
// passed while the program could not poll it (a long stall) are taken together as one.

#include <cstdint>

namespace pelicarto {

struct TGameContext;

class TMissionClock {
 public:
  static constexpr uint64_t kIntervalMs = 1000;

  // Call once per pass of the event loop with the millisecond clock.
  void Poll(TGameContext& ctx, uint64_t nowMs);

  bool Running() const { return running_; }

 private:
  bool running_ = false;
  uint64_t dueMs_ = 0;
};

}  // namespace pelicarto
