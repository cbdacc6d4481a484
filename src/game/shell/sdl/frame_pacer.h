#pragma once
// Keeps the frame loop from drawing faster than the display can show when the driver does not
// wait for the vertical retrace: frames are then drawn at most once per refresh period, and the
// loop sleeps between passes, but never past the moment the frame timer's next tick is due, so
// the ticks keep their 60 a second.
//
// The pacer follows the frame timer's tick arithmetic from the outside: every idle pass adds
// (pass interval x tick rate) to the due ticks, at most 8 are run in one pass, whole ticks are
// used up. It reads no clock itself; the loop hands it the time in seconds.
//
// Whether the driver waits for the retrace is judged from what it says (a swap interval of 0
// means no) and from the frames themselves: 30 frames in a row drawn well faster than the
// refresh rate mean it does not wait, whatever it says.

#include <cstdint>

namespace pelicarto {

class TFramePacer {
 public:
  // Refresh rates of 0 or less (unknown) count as 60.
  explicit TFramePacer(int32_t refreshRate = 60, int32_t tickRate = 60);

  void SetRefreshRate(int32_t hz);
  int32_t RefreshRate() const { return refresh_; }
  // The driver's swap interval (SDL_GL_GetSwapInterval): 0 turns the cap on.
  void SetSwapInterval(int interval);
  // Frames are held to the refresh rate.
  bool Capped() const { return capped_; }

  // How long the loop may sleep before the next idle pass at time `now`: until the next frame is
  // due or the next tick, whichever comes first; 0 without the cap.
  double SleepBefore(double now) const;
  // The idle pass of the frame timer starts at `now` (call right before it).
  void PassStarting(double now);
  // Inside the pass: whether the frame is to be drawn now.
  bool FrameDue(double now) const;
  // A frame was drawn (and swapped) at `now`.
  void FrameDrawn(double now);

 private:
  double FramePeriod() const { return 1.0 / refresh_; }

  int32_t refresh_ = 60;
  int32_t tickRate_ = 60;
  bool capped_ = false;
  bool started_ = false;
  double lastPass_ = 0;
  double dueTicks_ = 0;  // the timer's due ticks after its last pass (a fraction below 1)
  bool drawn_ = false;
  double lastFrame_ = 0;  // when the last frame was drawn
  double nextFrame_ = 0;  // when the next one is due (frames keep to a steady grid)
  // The run of quick frames that tells a driver which does not wait.
  int32_t quickFrames_ = 0;
};

}  // namespace pelicarto
