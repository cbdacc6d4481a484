/*
 * Reads keyboard, mouse and controllers through a backend and answers queries from stored
 * snapshots without touching a device. Initialize opens the backend and creates the devices that
 * are switched on, Update refreshes the snapshots, and Finalize releases everything. Keyboard and
 * controllers keep a current and a previous snapshot, and a press or release edge is the
 * difference between the two. A device that answers kNotAcquired is acquired and read again within
 * the same update.
 */
#include "shared/input/power_input.h"

#include "shared/input/scan_codes.h"

namespace pelicarto {
namespace {

bool Succeeded(TDeviceResult r) {
  return r == TDeviceResult::kOk || r == TDeviceResult::kNoEffect || r == TDeviceResult::kBufferOverflow;
}

bool KeyDown(const TKeyState& buf, int keyNum) {
  return keyNum >= 0 && keyNum < static_cast<int>(buf.size()) && (buf[keyNum] & 0x80) != 0;
}

// A misbehaving device must not keep an update busy for ever.
constexpr int kMaxMouseEventsPerUpdate = 65536;

}  // namespace

// --- TJoystick ---------------------------------------------------------------------------

TJoystick::~TJoystick() {
  Finalize();
}

int TJoystick::Initialize(TInputBackend& backend, const TJoystickInstance& instance) {
  Finalize();
  TJoystickCaps caps;
  std::unique_ptr<TJoystickDevice> device;
  const int r = backend.CreateJoystick(instance, device, caps);
  // Only negative backend codes are passed on; a positive one, or success without a device,
  // becomes kJoystickCreateFailed.
  if (r != 0) return r < 0 ? r : kJoystickCreateFailed;
  if (!device) return kJoystickCreateFailed;
  FDInputJoy8 = std::move(device);
  FAxes = caps.axes;
  FButtonCount = caps.buttons;
  FPOVs = caps.povs;
  return kInputOk;
}

void TJoystick::Finalize() {
  if (FDInputJoy8) {
    FDInputJoy8->Unacquire();
    FDInputJoy8.reset();
  }
}

int TJoystick::Poll() {
  if (!FDInputJoy8) return kJoystickPollFailed;
  TDeviceResult r = FDInputJoy8->Poll();
  if (r == TDeviceResult::kNotAcquired) {
    if (!FDInputJoy8->Acquire()) {
      LetGo();
      return kJoystickAcquireFailed;
    }
    r = FDInputJoy8->Poll();
  }
  if (r != TDeviceResult::kOk && r != TDeviceResult::kNoEffect) return kJoystickPollFailed;

  // Read into a local first, so a failed read leaves both stored snapshots as they were.
  TDIJoyState2 state{};
  r = FDInputJoy8->ReadState(state);
  if (r == TDeviceResult::kNotAcquired) {
    if (!FDInputJoy8->Acquire()) {
      LetGo();
      return kJoystickAcquireFailed;
    }
    r = FDInputJoy8->ReadState(state);
  }
  if (!Succeeded(r)) return kJoystickReadFailed;
  FLastJoyState2 = FDIJoyState2;
  FDIJoyState2 = state;
  return kInputOk;
}

TDIJoyState2 TJoystick::ReleasedState() {
  TDIJoyState2 s{};
  // A zeroed hat would read as pointing up, since angle 0 is up, so each hat has to be centred
  // explicitly.
  for (auto& pov : s.rgdwPOV) pov = kPovCentred;
  return s;
}

// Moving the current state to the previous one gives held buttons a release edge. A second call in
// a row makes both snapshots released, so that edge lasts one update.
void TJoystick::LetGo() {
  FLastJoyState2 = FDIJoyState2;
  FDIJoyState2 = ReleasedState();
}

// --- TPowerInput -------------------------------------------------------------------------

TPowerInput::TPowerInput(TInputBackend* backend) : FBackend(backend) {}

TPowerInput::~TPowerInput() {
  Finalize();
}

void TPowerInput::SetMouseBufSize(int value) {
  // An out-of-range size is ignored and the earlier one stays. The size is used when Initialize
  // creates the mouse, so a later change does not reach an existing device.
  if (value >= 1 && value <= 256) MBufSize = value;
}

// Devices are released before the backend that made them is closed. Each step checks what exists,
// so this also cleans up after a half-finished Initialize and may run twice.
void TPowerInput::ReleaseDevices() {
  if (FDInputKbd8) {
    FDInputKbd8->Unacquire();
    FDInputKbd8.reset();
  }
  if (FDInputMse8) {
    FDInputMse8->Unacquire();
    FDInputMse8.reset();
  }
  for (auto& joy : FJoystick) joy->Finalize();
  FJoystick.clear();
  if (FBackendOpen) {
    FBackend->Close();
    FBackendOpen = false;
  }
}

int TPowerInput::Initialize() {
  // A null backend is reported with the same code as a second call.
  if (FInitialized || FBackend == nullptr) return kInputAlreadyInitialized;
  if (!FBackend->Open()) return kInputCreateFailed;
  FBackendOpen = true;
  FSkippedJoyError = 0;

  if (FDoKbd) {
    LastBuf.fill(0);
    KeyBuf.fill(0);
    const int r = FBackend->CreateKeyboard(FDInputKbd8);
    if (r != 0 || !FDInputKbd8) {
      ReleaseDevices();
      return r < 0 ? r : kKeyboardCreateFailed;
    }
  }

  if (FDoMse) {
    MBClick.fill(0);
    MBRelease.fill(0);
    const int r = FBackend->CreateMouse(MBufSize, FDInputMse8);
    if (r != 0 || !FDInputMse8) {
      ReleaseDevices();
      return r < 0 ? r : kMouseCreateFailed;
    }
  }

  if (FDoJoy) RescanJoysticks();

  FInitialized = true;
  return kInputOk;
}

// Destroys every TJoystick, so pointers obtained from GetJoystick are invalid afterwards. Numbers
// are list positions of the controllers that opened: if the first of three fails, the second
// becomes number 0.
void TPowerInput::RescanJoysticks() {
  for (auto& joy : FJoystick) joy->Finalize();
  FJoystick.clear();
  std::vector<TJoystickInstance> found;
  if (!FBackend->EnumerateJoysticks(found)) {
    // Without a controller list the keyboard still works; report it, do not fail.
    FSkippedJoyError = kJoystickCreateFailed;
    return;
  }
  for (const auto& instance : found) {
    auto joy = std::make_unique<TJoystick>();
    const int r = joy->Initialize(*FBackend, instance);
    if (r == 0) {
      FJoystick.push_back(std::move(joy));
    } else {
      joy->Finalize();
      FSkippedJoyError = r;
    }
  }
}

int TPowerInput::Finalize() {
  ReleaseDevices();
  FInitialized = false;
  return kInputOk;
}

int TPowerInput::UpdateKeyboard() {
  // Copied before the read, so when a read fails both buffers are equal: held keys stay down but
  // show no new edge.
  LastBuf = KeyBuf;
  TKeyState state{};
  TDeviceResult r = FDInputKbd8->ReadState(state);
  if (r == TDeviceResult::kNotAcquired) {
    if (!FDInputKbd8->Acquire()) {
      // The window is in the background: the player cannot be holding anything it would see,
      // so every key reads as let go (with its released edge now) until the focus returns.
      KeyBuf.fill(0);
      return kKeyboardAcquireFailed;
    }
    r = FDInputKbd8->ReadState(state);
  }
  if (r != TDeviceResult::kOk) return kKeyboardReadFailed;
  KeyBuf = state;
  return kInputOk;
}

int TPowerInput::UpdateMouse() {
  // Movement is summed per update, so two kMoveX events of 3 and -1 give 2. Button states are not
  // reset here.
  mDX = 0;
  mDY = 0;
  for (int n = 0; n < kMaxMouseEventsPerUpdate; ++n) {
    std::optional<TMouseEvent> event;
    TDeviceResult r = FDInputMse8->ReadEvent(event);
    if (r == TDeviceResult::kNotAcquired) {
      if (!FDInputMse8->Acquire()) return kMouseAcquireFailed;
      r = FDInputMse8->ReadEvent(event);
    }
    if (r != TDeviceResult::kOk && r != TDeviceResult::kBufferOverflow) return kMouseReadFailed;
    if (!event) break;
    switch (event->kind) {
      case TMouseEvent::TKind::kMoveX:
        mDX += event->value;
        break;
      case TMouseEvent::TKind::kMoveY:
        mDY += event->value;
        break;
      case TMouseEvent::TKind::kButton:
        if (event->button >= 0 && event->button < static_cast<int>(MBClick.size())) {
          // A value of 0x80 gives click 1 and release 0. Both then stay until the next event of
          // that button, rather than for one update.
          const int down = (event->value & 0x80) != 0 ? 1 : 0;
          MBClick[event->button] = down;
          MBRelease[event->button] = 1 - down;
        }
        break;
      case TMouseEvent::TKind::kWheel:
        break;
    }
  }
  return kInputOk;
}

// Runs keyboard, mouse, then controllers, and returns at the first error; devices after it are not
// read and keep their previous snapshots.
int TPowerInput::Update() {
  if (FDInputKbd8) {
    if (const int r = UpdateKeyboard(); r != 0) {
      // In the background the controllers are let go with the keys, though they are not read.
      if (r == kKeyboardAcquireFailed) {
        for (auto& joy : FJoystick) joy->LetGo();
      }
      return r;
    }
  }
  if (FDInputMse8) {
    if (const int r = UpdateMouse(); r != 0) return r;
  }
  // A controller plugged in or out since the last update: the list is made anew (a binding to
  // a controller that is gone simply finds nothing).
  if (FDoJoy && FInitialized && FBackend->TakeJoystickChange()) RescanJoysticks();
  // Polled after any rescan, so a newly listed controller is read in this same update.
  for (auto& joy : FJoystick) {
    if (const int r = joy->Poll(); r != 0) return r;
  }
  return kInputOk;
}

bool TPowerInput::GetKbdKey(int keyNum) const {
  return KeyDown(KeyBuf, keyNum);
}

// True only in the update where the key goes down: held over two updates, it is in LastBuf by the
// second.
bool TPowerInput::GetKPressed(int keyNum) const {
  return KeyDown(KeyBuf, keyNum) && !KeyDown(LastBuf, keyNum);
}

bool TPowerInput::GetKReleased(int keyNum) const {
  return !KeyDown(KeyBuf, keyNum) && KeyDown(LastBuf, keyNum);
}

int TPowerInput::GetMbPress(int button) const {
  return button >= 0 && button < static_cast<int>(MBClick.size()) ? MBClick[button] : 0;
}

int TPowerInput::GetMbRelease(int button) const {
  return button >= 0 && button < static_cast<int>(MBRelease.size()) ? MBRelease[button] : 0;
}

// The list keeps ownership; the pointer is good until the next rescan or Finalize.
TJoystick* TPowerInput::GetJoystick(int num) const {
  if (num < 0 || num >= JoystickCount()) return nullptr;
  return FJoystick[static_cast<std::size_t>(num)].get();
}

namespace {

// Half of the 32768 axis travel, so a stick counts as a direction from 16384 outwards.
constexpr int32_t kStickHalf = 16384;

bool PadDown(const TDIJoyState2& s, TPadButton button) {
  const uint32_t hat = s.rgdwPOV[0];
  const bool hatValid = hat != kPovCentred && hat < 36000;
  // A hat direction also counts on its two neighbouring diagonals.
  const auto hatNear = [&](uint32_t dir) {
    if (!hatValid) return false;
    // Adding 36000 first keeps the unsigned subtraction from wrapping. For right (9000), a hat at
    // 4500 gives 31500 and one at 13500 gives 4500, both matching; a hat at 0 gives 27000 and does
    // not.
    const uint32_t gap = (hat + 36000 - dir) % 36000;
    return gap <= 4500 || gap >= 31500;
  };
  switch (button) {
    case TPadButton::kUp:
      return hatNear(0) || s.lY <= -kStickHalf;
    case TPadButton::kDown:
      return hatNear(18000) || s.lY >= kStickHalf;
    case TPadButton::kLeft:
      return hatNear(27000) || s.lX <= -kStickHalf;
    case TPadButton::kRight:
      return hatNear(9000) || s.lX >= kStickHalf;
    case TPadButton::kSouth:
      return (s.rgbButtons[0] & 0x80) != 0;
    case TPadButton::kEast:
      return (s.rgbButtons[1] & 0x80) != 0;
    case TPadButton::kStart:
      return (s.rgbButtons[7] & 0x80) != 0;
  }
  return false;
}

}  // namespace

// Each controller is compared with its own previous state, so a button held on one does not hide a
// press on another. Hat and stick count as one control: pushing the hat up while the stick is
// already up is no new press.
bool TPowerInput::GetPadPressed(TPadButton button) const {
  for (const auto& joy : FJoystick) {
    if (PadDown(joy->DIJoyState2(), button) && !PadDown(joy->LastJoyState2(), button)) return true;
  }
  return false;
}

std::string TPowerInput::GetKeyName(int keyNum) const {
  // The qualifier is needed: a plain GetKeyName would find this member and call itself without
  // end.
  return pelicarto::GetKeyName(keyNum);
}

}  // namespace pelicarto
