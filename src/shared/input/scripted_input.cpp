/*
 * Plays the part of the input hardware from scripted state: callers set keys, queue mouse events
 * and describe controllers, and the devices created here read that state back through a reference
 * to their owner. The backend must therefore outlive its devices, whose destructors still write to
 * its live count. Focus gates acquisition and reading alike, and a read refused for lack of
 * acquisition needs a new Acquire before data flows again.
 */
#include "shared/input/scripted_input.h"

namespace pelicarto {

// Each device remembers the focus period it was acquired in; losing the focus ends every
// acquisition, as a foreground-only device would.
class TScriptedInput::TKeyboard : public TKeyboardDevice {
 public:
  explicit TKeyboard(TScriptedInput& owner) : owner_(owner) { ++owner_.liveDevices_; }
  ~TKeyboard() override { --owner_.liveDevices_; }
  bool Acquire() override {
    if (!owner_.focus_) return false;
    acquired_ = true;
    epoch_ = owner_.focusEpoch_;
    return true;
  }
  void Unacquire() override { acquired_ = false; }
  TDeviceResult ReadState(TKeyState& state) override {
    // The epoch catches a focus loss that was over before this read: acquired in epoch 0, focus
    // lost (epoch 1) and regained, the device still answers kNotAcquired because 0 != 1.
    if (!acquired_ || epoch_ != owner_.focusEpoch_ || !owner_.focus_) {
      acquired_ = false;
      return TDeviceResult::kNotAcquired;
    }
    if (owner_.keyboardReadFails) return TDeviceResult::kFailed;
    state = owner_.keys_;
    return TDeviceResult::kOk;
  }

 private:
  TScriptedInput& owner_;
  bool acquired_ = false;
  unsigned epoch_ = 0;
};

class TScriptedInput::TMouse : public TMouseDevice {
 public:
  explicit TMouse(TScriptedInput& owner) : owner_(owner) { ++owner_.liveDevices_; }
  ~TMouse() override { --owner_.liveDevices_; }
  bool Acquire() override {
    if (!owner_.focus_) return false;
    acquired_ = true;
    epoch_ = owner_.focusEpoch_;
    return true;
  }
  void Unacquire() override { acquired_ = false; }
  TDeviceResult ReadEvent(std::optional<TMouseEvent>& event) override {
    if (!acquired_ || epoch_ != owner_.focusEpoch_ || !owner_.focus_) {
      acquired_ = false;
      return TDeviceResult::kNotAcquired;
    }
    event.reset();
    // The overflow flag is taken and cleared, so one read reports it however many events were
    // dropped. That same read still hands out the oldest remaining event; an empty event with kOk
    // means the queue is drained.
    const bool overflow = owner_.mouseOverflow_;
    owner_.mouseOverflow_ = false;
    if (!owner_.mouseEvents_.empty()) {
      event = owner_.mouseEvents_.front();
      owner_.mouseEvents_.pop_front();
    }
    return overflow ? TDeviceResult::kBufferOverflow : TDeviceResult::kOk;
  }

 private:
  TScriptedInput& owner_;
  bool acquired_ = false;
  unsigned epoch_ = 0;
};

class TScriptedInput::TJoy : public TJoystickDevice {
 public:
  TJoy(TScriptedInput& owner, std::size_t index) : owner_(owner), index_(index) { ++owner_.liveDevices_; }
  ~TJoy() override { --owner_.liveDevices_; }
  bool Acquire() override {
    if (!owner_.focus_ || !Script().attached) return false;
    acquired_ = true;
    epoch_ = owner_.focusEpoch_;
    return true;
  }
  void Unacquire() override { acquired_ = false; }
  TDeviceResult Poll() override {
    if (!Held()) return TDeviceResult::kNotAcquired;
    return Script().pollFails ? TDeviceResult::kFailed : TDeviceResult::kOk;
  }
  TDeviceResult ReadState(TDIJoyState2& state) override {
    if (!Held()) return TDeviceResult::kNotAcquired;
    if (Script().readFails) return TDeviceResult::kFailed;
    state = Script().state;
    return TDeviceResult::kOk;
  }

 private:
  // Detaching does not advance the epoch, so it ends the acquisition only if a Poll or ReadState
  // happens while the controller is detached.
  bool Held() {
    if (!acquired_ || epoch_ != owner_.focusEpoch_ || !owner_.focus_ || !Script().attached) acquired_ = false;
    return acquired_;
  }
  TJoystickScript& Script() { return owner_.joysticks_.at(index_); }

  TScriptedInput& owner_;
  std::size_t index_;
  bool acquired_ = false;
  unsigned epoch_ = 0;
};

TDIJoyState2 TScriptedInput::CentredState() {
  TDIJoyState2 s{};
  // In DirectInput a hat value of 0 points north, so zeroing alone would leave every hat pushed
  // up.
  for (auto& pov : s.rgdwPOV) pov = kPovCentred;
  return s;
}

void TScriptedInput::SetFocus(bool focus) {
  // Only the change from focused to unfocused counts; repeating SetFocus(false) leaves the epoch
  // alone.
  if (focus_ && !focus) ++focusEpoch_;
  focus_ = focus;
}

void TScriptedInput::SetKeyDown(int scanCode, bool down) {
  // Codes outside the key array are ignored. A held key has the high bit set, as in DirectInput
  // key states.
  if (scanCode >= 0 && scanCode < static_cast<int>(keys_.size()))
    keys_[static_cast<std::size_t>(scanCode)] = down ? 0x80 : 0x00;
}

void TScriptedInput::SetKeysDown(std::initializer_list<int> scanCodes) {
  // Releasing first makes the list the complete set of held keys; an empty list releases
  // everything.
  ReleaseAllKeys();
  for (int k : scanCodes) SetKeyDown(k, true);
}

void TScriptedInput::ReleaseAllKeys() {
  keys_.fill(0);
}

void TScriptedInput::PushMouseEvent(const TMouseEvent& event) {
  // The device keeps at most its buffer size; older events are dropped and reported once.
  if (mouseBufferSize_ > 0 && static_cast<int>(mouseEvents_.size()) >= mouseBufferSize_) {
    // With a size of 2 and A, B queued, pushing C drops A and leaves B, C. A size of 0 or less
    // sets no limit.
    mouseEvents_.pop_front();
    mouseOverflow_ = true;
  }
  mouseEvents_.push_back(event);
}

TScriptedInput::TJoystickScript& TScriptedInput::AddJoystick() {
  joysticks_.emplace_back();
  return joysticks_.back();
}

bool TScriptedInput::Open() {
  if (failOpen) return false;
  ++openCount_;
  return true;
}

void TScriptedInput::Close() {
  ++closeCount_;
}

int TScriptedInput::CreateKeyboard(std::unique_ptr<TKeyboardDevice>& device) {
  if (keyboardError != 0) return keyboardError;
  device = std::make_unique<TKeyboard>(*this);
  return 0;
}

int TScriptedInput::CreateMouse(int bufferSize, std::unique_ptr<TMouseDevice>& device) {
  if (mouseError != 0) return mouseError;
  // Kept in the owner because PushMouseEvent enforces the limit; events already queued are not
  // trimmed here.
  mouseBufferSize_ = bufferSize;
  device = std::make_unique<TMouse>(*this);
  return 0;
}

bool TScriptedInput::EnumerateJoysticks(std::vector<TJoystickInstance>& found) {
  if (failEnumeration) return false;
  found.clear();
  // The index stored is the script's position, not the position in found: with the second of three
  // detached, found holds 0 and 2, and CreateJoystick still reaches the right scripts.
  for (std::size_t i = 0; i < joysticks_.size(); ++i)
    if (joysticks_[i].attached) found.push_back({static_cast<int>(i), joysticks_[i].name});
  return true;
}

void TScriptedInput::SetAttached(std::size_t joystick, bool attached) {
  joysticks_.at(joystick).attached = attached;
  joystickChange_ = true;
}

bool TScriptedInput::TakeJoystickChange() {
  // Reading clears the flag, so several changes between two calls are reported as one.
  const bool change = joystickChange_;
  joystickChange_ = false;
  return change;
}

int TScriptedInput::CreateJoystick(const TJoystickInstance& instance,
                                   std::unique_ptr<TJoystickDevice>& device, TJoystickCaps& caps) {
  // The same value as kJoystickCreateFailed. A detached controller passes this check, but its
  // Acquire then fails.
  if (instance.index < 0 || instance.index >= static_cast<int>(joysticks_.size())) return -39;
  const auto& script = joysticks_[static_cast<std::size_t>(instance.index)];
  if (script.createError != 0) return script.createError;
  caps = script.caps;
  device = std::make_unique<TJoy>(*this, static_cast<std::size_t>(instance.index));
  return 0;
}

}  // namespace pelicarto
