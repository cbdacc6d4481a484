#pragma once
// The frame timer that drives the game.
//
// The platform's event loop calls Idle() every time its queue is empty, and keeps calling it
// without sleeping. Each pass measures the real time since the previous pass, raises one render
// event and as many process events as are due, so that on average FPS process events happen per
// second of real time whatever the rendering speed. At most 8 process events run in one pass;
// time beyond that is dropped and the game slows down.
//
// The timer reads time only through a TTimerClock, so tests drive it with a clock they advance by
// hand. The platform also calls AppActivate() / AppDeactivate() when the game window gains or
// loses the focus: rendering is suspended while the window is inactive, processing is not.
//
// Everything runs on the main thread; handlers are never called concurrently or re-entrantly.

#include <cstdint>
#include <functional>
#include <utility>

namespace pelicarto {

// The clocks the timer reads.
class TTimerClock {
 public:
  virtual ~TTimerClock() = default;
  // A high-resolution counter is available (Frequency() and Counter() are meaningful).
  virtual bool HasHighResolution() = 0;
  // Counts per second of the high-resolution counter.
  virtual int64_t Frequency() = 0;
  // The high-resolution counter now.
  virtual int64_t Counter() = 0;
  // A millisecond clock; it wraps around after 2^32 ms (about 49.7 days).
  virtual uint32_t Milliseconds() = 0;
};

// The real clocks, on std::chrono::steady_clock.
class TSteadyTimerClock final : public TTimerClock {
 public:
  bool HasHighResolution() override;
  int64_t Frequency() override;
  int64_t Counter() override;
  uint32_t Milliseconds() override;
};

// One shared instance of the real clocks (it holds no state).
TTimerClock& SteadyTimerClock();

class TPowerTimer {
 public:
  using TEvent = std::function<void()>;
  // Delta: process ticks due for this pass alone (FPS / the single-pass rate).
  using TRealTimeEvent = std::function<void(double delta)>;

  // Reads the clocks: the high-resolution counter's frequency and value when there is one,
  // otherwise the millisecond clock.
  explicit TPowerTimer(TTimerClock& clock = SteadyTimerClock());
  // The clock it reads (the game's mission clock runs on it too).
  TTimerClock& Clock() const { return FClock; }
  TPowerTimer(const TPowerTimer&) = delete;
  TPowerTimer& operator=(const TPowerTimer&) = delete;

  // One idle pass. The caller is to call it again as soon as its queue is empty.
  void Idle();
  // The game window gained / lost the focus.
  void AppActivate();
  void AppDeactivate();

  // Process ticks per second; a write takes effect only for 1..240.
  int32_t FPS() const { return FFPS; }
  void SetFPS(int32_t value);

  bool MayProcess() const { return FMayProcess; }
  void SetMayProcess(bool value) { FMayProcess = value; }
  // A write of true while rendering is suspended by an inactive window changes nothing: rendering
  // comes back when the window is activated.
  bool MayRender() const { return FMayRender; }
  void SetMayRender(bool value);
  bool MayRealTime() const { return FMayRealTime; }
  void SetMayRealTime(bool value) { FMayRealTime = value; }

  // Average passes per second, refreshed about once a second.
  int32_t FrameRate() const { return FFrameRate; }
  // More than 8 ticks were due in the last pass.
  bool Overrun() const { return FOverrun; }
  // The last pass's single-pass rate came out as zero (a stall of more than two seconds).
  bool Underrun() const { return FUnderrun; }

  const TEvent& OnRender() const { return FOnRender; }
  void SetOnRender(TEvent handler) { FOnRender = std::move(handler); }
  const TEvent& OnProcess() const { return FOnProcess; }
  void SetOnProcess(TEvent handler) { FOnProcess = std::move(handler); }
  const TRealTimeEvent& OnRealTime() const { return FOnRealTime; }
  void SetOnRealTime(TRealTimeEvent handler) { FOnRealTime = std::move(handler); }
  // Forwarded application handlers: called at the end of every idle pass that ran, and after
  // every activation / deactivation.
  const TEvent& OnAppIdle() const { return FOnIdle; }
  void SetOnAppIdle(TEvent handler) { FOnIdle = std::move(handler); }
  const TEvent& OnAppActivate() const { return FOnActivate; }
  void SetOnAppActivate(TEvent handler) { FOnActivate = std::move(handler); }
  const TEvent& OnAppDeactivate() const { return FOnDeactivate; }
  void SetOnAppDeactivate(TEvent handler) { FOnDeactivate = std::move(handler); }

 private:
  friend struct TPowerTimerProbe;  // lets the unit tests read the bookkeeping

  TTimerClock& FClock;

  bool FCouldRender = false;  // rendering was on when the window lost the focus
  bool FMayRender = false;
  bool FMayProcess = false;
  bool FMayRealTime = false;
  bool FOverrun = false;
  bool FUnderrun = false;
  TEvent FOnIdle;
  TEvent FOnActivate;
  TEvent FOnDeactivate;
  bool HPCounter = false;
  int64_t HPFrequency = 0;
  int64_t OldHPTime = 0;    // counter at the previous pass
  uint32_t OldFastTime = 0; // millisecond clock at the previous pass (no high-resolution counter)
  uint32_t OldTime = 0;     // millisecond clock at the last average-rate measurement
  int32_t FastFrameRate = 0;  // passes per second measured from the last single pass
  int32_t Ticks = 0;          // passes since the last average-rate measurement
  int32_t MaxTicks = 30;      // passes between two average-rate measurements
  double RTValue = 0;         // due process ticks, with the fraction carried over
  int32_t FFrameRate = 0;
  int32_t FFPS = 60;
  TEvent FOnRender;
  TEvent FOnProcess;
  TRealTimeEvent FOnRealTime;
};

}  // namespace pelicarto
