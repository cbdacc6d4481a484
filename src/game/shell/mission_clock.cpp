#include "game/shell/mission_clock.h"

#include "game/world/context.h"

namespace pelicarto {

namespace {

// a is at or after b on a millisecond clock that wraps round.
bool NotBefore(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) >= 0;
}

}  // namespace

void TMissionClock::Poll(TGameContext& ctx) {
  if (!ctx.missionClockEnabled) {
    running_ = false;
    return;
  }
  const uint32_t nowMs = clock_.Milliseconds();
  if (!running_) {
    running_ = true;
    dueMs_ = nowMs + kIntervalMs;
    return;
  }
  if (!NotBefore(nowMs, dueMs_)) return;
  ctx.game.czas -= 1;
  dueMs_ += kIntervalMs;
  if (NotBefore(nowMs, dueMs_)) dueMs_ = nowMs + kIntervalMs;
}

}  // namespace pelicarto
