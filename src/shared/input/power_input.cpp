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
  FDIJoyState2 = state;
  return kInputOk;
}

void TJoystick::LetGo() {
  FDIJoyState2 = TDIJoyState2{};
  for (auto& pov : FDIJoyState2.rgdwPOV) pov = kPovCentred;
}

// --- TPowerInput -------------------------------------------------------------------------

TPowerInput::TPowerInput(TInputBackend* backend) : FBackend(backend) {}

TPowerInput::~TPowerInput() {
  Finalize();
}

void TPowerInput::SetMouseBufSize(int value) {
  if (value >= 1 && value <= 256) MBufSize = value;
}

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

  if (FDoJoy) {
    FJoystick.clear();
    std::vector<TJoystickInstance> found;
    if (!FBackend->EnumerateJoysticks(found)) {
      // Without a controller list the keyboard still works; report it, do not fail.
      FSkippedJoyError = kJoystickCreateFailed;
    } else {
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
  }

  FInitialized = true;
  return kInputOk;
}

int TPowerInput::Finalize() {
  ReleaseDevices();
  FInitialized = false;
  return kInputOk;
}

int TPowerInput::UpdateKeyboard() {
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
  for (auto& joy : FJoystick) {
    if (const int r = joy->Poll(); r != 0) return r;
  }
  return kInputOk;
}

bool TPowerInput::GetKbdKey(int keyNum) const {
  return KeyDown(KeyBuf, keyNum);
}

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

TJoystick* TPowerInput::GetJoystick(int num) const {
  if (num < 0 || num >= JoystickCount()) return nullptr;
  return FJoystick[static_cast<std::size_t>(num)].get();
}

std::string TPowerInput::GetKeyName(int keyNum) const {
  return pelicarto::GetKeyName(keyNum);
}

}  // namespace pelicarto
