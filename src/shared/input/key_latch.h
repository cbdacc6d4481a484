#pragma once

// Turns a stream of key events into one keyboard state per update without losing a tap.
//
// A keyboard read once per tick as a snapshot misses a key that goes down and up again
// between two reads. The latch keeps, for every key, the changes that have not been reported
// yet and hands out one change per key and read: a tap shorter than an update reads as down
// (a pressed edge) in the next update and as up (a released edge) in the one after; several
// taps inside one update come out as one press every other update, none lost. A key held
// across updates reads exactly as a snapshot would.
//
// Events may come from another thread than the reads (an event watch); the latch locks.

#include <array>
#include <cstdint>
#include <mutex>

#include "shared/input/input_backend.h"

namespace pelicarto {

class TKeyLatch {
 public:
  // The most changes of one key kept for later updates; beyond it whole taps are dropped, so
  // the key's final state is still right.
  static constexpr int kMaxPending = 32;

  // A key went down (or up). Repeats of the state a key is already heading for change nothing,
  // so auto-repeat presses are ignored. Codes outside 1..255 are ignored.
  void KeyEvent(int code, bool down);
  // Every key up at the next read and nothing pending: the window lost the keyboard, so the
  // player can no longer be holding anything it would see.
  void ReleaseAll();
  // Forgets everything, reported state included (a new capture or a new device).
  void Clear();
  // The state for one update: byte n is 0x80 while key n reads as down. Advances every key
  // with pending changes by exactly one change.
  void Read(TKeyState& state);
  // The state the last read reported.
  TKeyState Reported() const;

 private:
  mutable std::mutex mutex_;
  TKeyState reported_{};             // what the last read said, 0x80 = down
  std::array<bool, 256> target_{};   // the state after every pending change
  std::array<uint8_t, 256> pending_{};  // changes not reported yet
};

}  // namespace pelicarto
