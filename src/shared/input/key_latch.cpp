/*
 * Keeps a target state, a reported state and a count of pending changes per key under one mutex.
 * The count is odd exactly when target and reported state differ, so one toggle per pending change
 * ends on the target.
 */
#include "shared/input/key_latch.h"

namespace pelicarto {

void TKeyLatch::KeyEvent(int code, bool down) {
  if (code < 1 || code > 255) return;
  const auto k = static_cast<std::size_t>(code);
  std::lock_guard lock(mutex_);
  if (target_[k] == down) return;
  target_[k] = down;
  // At 32 one more change leaves 31, not 33: still odd, as the new target requires.
  if (pending_[k] >= kMaxPending) {
    // Drop the oldest tap still waiting (two changes): the final state stays the same.
    pending_[k] = static_cast<uint8_t>(pending_[k] - 1);
  } else {
    pending_[k] = static_cast<uint8_t>(pending_[k] + 1);
  }
}

void TKeyLatch::ReleaseAll() {
  std::lock_guard lock(mutex_);
  for (std::size_t k = 0; k < reported_.size(); ++k) {
    target_[k] = false;
    // A tap not yet reported is discarded here.
    pending_[k] = (reported_[k] & 0x80) != 0 ? 1 : 0;
  }
}

void TKeyLatch::Clear() {
  std::lock_guard lock(mutex_);
  reported_.fill(0);
  target_.fill(false);
  pending_.fill(0);
}

void TKeyLatch::Read(TKeyState& state) {
  std::lock_guard lock(mutex_);
  for (std::size_t k = 0; k < reported_.size(); ++k) {
    if (pending_[k] == 0) continue;
    reported_[k] = (reported_[k] & 0x80) != 0 ? 0 : 0x80;
    --pending_[k];
  }
  state = reported_;
}

TKeyState TKeyLatch::Reported() const {
  std::lock_guard lock(mutex_);
  return reported_;
}

}  // namespace pelicarto
