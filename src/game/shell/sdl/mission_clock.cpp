/*
 * Counts game.czas down by comparing the caller's clock with a stored due time.
 */
#include "game/shell/sdl/mission_clock.h"

#include "game/world/context.h"

namespace pelicarto {

void TMissionClock::Poll(TGameContext& ctx, uint64_t nowMs) {
  if (!ctx.missionClockEnabled) {
    running_ = false;
    return;
  }
  if (!running_) {
    running_ = true;
    dueMs_ = nowMs + kIntervalMs;
    return;
  }
  if (nowMs < dueMs_) return;
  ctx.game.czas -= 1;
  // Steps from the due time, not from nowMs: due 5000, polled at 5030, gives 6000.
  dueMs_ += kIntervalMs;
  if (dueMs_ <= nowMs) dueMs_ = nowMs + kIntervalMs;
}

}  // namespace pelicarto
