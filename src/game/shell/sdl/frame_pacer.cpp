#include "game/shell/sdl/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace pelicarto {
namespace {

constexpr double kMaxTicksPerPass = 8;  // as the frame timer
// A frame this close to its time is drawn rather than slept for.
constexpr double kFrameSlack = 0.0002;
// Frames drawn faster than this share of the refresh period cannot have waited for the retrace.
constexpr double kQuickShare = 0.75;
constexpr int32_t kQuickRun = 30;

}  // namespace

TFramePacer::TFramePacer(int32_t refreshRate, int32_t tickRate) : tickRate_(std::max(tickRate, 1)) {
  SetRefreshRate(refreshRate);
}

void TFramePacer::SetRefreshRate(int32_t hz) {
  refresh_ = hz > 0 ? hz : 60;
  quickFrames_ = 0;
}

void TFramePacer::SetSwapInterval(int interval) {
  if (interval == 0) capped_ = true;
}

double TFramePacer::SleepBefore(double now) const {
  if (!capped_) return 0;
  const double frameWait = drawn_ ? nextFrame_ - now : 0;
  double tickWait = 0;
  if (started_) {
    const double due = dueTicks_ + (now - lastPass_) * tickRate_;
    tickWait = (1 - due) / tickRate_;
  }
  return std::max(0.0, std::min(frameWait, tickWait));
}

void TFramePacer::PassStarting(double now) {
  if (started_) {
    dueTicks_ = std::min(dueTicks_ + std::max(now - lastPass_, 0.0) * tickRate_, kMaxTicksPerPass);
    dueTicks_ -= std::floor(dueTicks_);
  }
  lastPass_ = now;
  started_ = true;
}

bool TFramePacer::FrameDue(double now) const {
  return !capped_ || !drawn_ || now >= nextFrame_ - kFrameSlack;
}

void TFramePacer::FrameDrawn(double now) {
  const double period = FramePeriod();
  if (!capped_) {
    if (drawn_ && now - lastFrame_ < kQuickShare * period) {
      if (++quickFrames_ >= kQuickRun) capped_ = true;
    } else {
      quickFrames_ = 0;
    }
  }
  // A frame late by more than a period starts the grid afresh instead of drawing to catch up.
  if (!drawn_ || now - nextFrame_ > period) {
    nextFrame_ = now + period;
  } else {
    nextFrame_ += period;
  }
  lastFrame_ = now;
  drawn_ = true;
}

}  // namespace pelicarto
