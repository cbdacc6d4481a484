#pragma once

// The input component of both programs: per update, the state of all 256 keys (by DirectInput
// scan code) with pressed and released edges, optionally buffered mouse movement and buttons,
// and optionally the full state of every attached game controller. Failures are returned as
// negative codes, never thrown.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared/input/input_backend.h"

namespace pelicarto {

// Result codes of TPowerInput and TJoystick.
enum : int {
  kInputOk = 0,
  kInputAlreadyInitialized = -1,  // also: no owner window (no backend)
  kInputCreateFailed = -29,
  kKeyboardCreateFailed = -30,
  kKeyboardFormatFailed = -31,
  kKeyboardCooperationFailed = -32,
  kMouseCreateFailed = -33,
  kMouseFormatFailed = -34,
  kMouseCooperationFailed = -35,
  kMouseEventFailed = -36,
  kMouseNotificationFailed = -37,
  kMouseBufferFailed = -38,
  kJoystickCreateFailed = -39,  // also: enumeration failed
  kKeyboardAcquireFailed = -40,
  kKeyboardReadFailed = -41,
  kMouseAcquireFailed = -42,
  kMouseReadFailed = -43,
  kJoystickFormatFailed = -44,
  kJoystickCooperationFailed = -45,
  kJoystickRangeFailed = -46,
  kJoystickCapsFailed = -47,
  kJoystickPollFailed = -48,
  kJoystickAcquireFailed = -49,
  kJoystickReadFailed = -50,
};

class TJoystick {
 public:
  TJoystick() = default;
  TJoystick(const TJoystick&) = delete;
  TJoystick& operator=(const TJoystick&) = delete;
  ~TJoystick();

  int Initialize(TInputBackend& backend, const TJoystickInstance& instance);
  void Finalize();
  int Poll();
  // The state of a controller nobody touches: axes and sliders 0, hats centred, no button.
  // Taken when the owner window loses the focus, so nothing stays held in the background.
  void LetGo();

  int ButtonCount() const { return FButtonCount; }
  int AxisCount() const { return FAxes; }
  int POVCount() const { return FPOVs; }
  const TDIJoyState2& DIJoyState2() const { return FDIJoyState2; }
  // The state of the poll before the last one, for pressed edges of buttons and hats.
  const TDIJoyState2& LastJoyState2() const { return FLastJoyState2; }
  // The record of a controller nobody touches.
  static TDIJoyState2 ReleasedState();

 private:
  std::unique_ptr<TJoystickDevice> FDInputJoy8;
  int FButtonCount = 0;
  int FAxes = 0;
  int FPOVs = 0;
  TDIJoyState2 FDIJoyState2 = ReleasedState();
  TDIJoyState2 FLastJoyState2 = ReleasedState();
};

// What a game pad does in the menus, the pause and the sequences, whatever the bindings say:
// the d-pad (or the first hat) and the left stick (the first two axes past half their travel)
// as the arrow keys, the south button (button 0) as Enter, the east button (1) as Escape and
// Start (7). Game controllers are laid out that way by the SDL backend; plain joysticks use the
// same numbers.
enum class TPadButton { kUp, kDown, kLeft, kRight, kSouth, kEast, kStart };

class TPowerInput {
 public:
  // The backend stands for the owner window; it is not owned and must outlive the component.
  explicit TPowerInput(TInputBackend* backend = nullptr);
  TPowerInput(const TPowerInput&) = delete;
  TPowerInput& operator=(const TPowerInput&) = delete;
  ~TPowerInput();

  int Initialize();
  int Finalize();
  int Update();

  bool GetKbdKey(int keyNum) const;
  bool GetKPressed(int keyNum) const;
  bool GetKReleased(int keyNum) const;
  int GetMbPress(int button) const;
  int GetMbRelease(int button) const;
  TJoystick* GetJoystick(int num) const;
  // Whether a pad action went from released to pressed on any controller in this update.
  bool GetPadPressed(TPadButton button) const;
  std::string GetKeyName(int keyNum) const;

  bool Initialized() const { return FInitialized; }
  bool HasKeyboard() const { return FDInputKbd8 != nullptr; }
  bool HasMouse() const { return FDInputMse8 != nullptr; }
  int JoystickCount() const { return static_cast<int>(FJoystick.size()); }
  int mDeltaX() const { return mDX; }
  int mDeltaY() const { return mDY; }

  bool DoKeyboard() const { return FDoKbd; }
  void SetDoKeyboard(bool value) { FDoKbd = value; }
  bool DoMouse() const { return FDoMse; }
  void SetDoMouse(bool value) { FDoMse = value; }
  bool DoJoystick() const { return FDoJoy; }
  void SetDoJoystick(bool value) { FDoJoy = value; }
  int MouseBufSize() const { return MBufSize; }
  void SetMouseBufSize(int value);

  // The error of the last game controller that Initialize had to leave out (0: none). A faulty
  // controller is skipped so that the keyboard and the other controllers keep working.
  int SkippedJoystickError() const { return FSkippedJoyError; }

 private:
  void ReleaseDevices();
  int UpdateKeyboard();
  int UpdateMouse();
  // Lists the controllers again after one was plugged in or out; the others keep their order.
  void RescanJoysticks();

  TInputBackend* FBackend;
  bool FInitialized = false;
  bool FBackendOpen = false;
  std::unique_ptr<TKeyboardDevice> FDInputKbd8;
  std::unique_ptr<TMouseDevice> FDInputMse8;
  std::vector<std::unique_ptr<TJoystick>> FJoystick;
  bool FDoKbd = true;
  bool FDoMse = false;
  bool FDoJoy = false;
  int MBufSize = 16;
  std::array<int, 8> MBClick{};
  std::array<int, 8> MBRelease{};
  int mDX = 0;
  int mDY = 0;
  TKeyState LastBuf{};
  TKeyState KeyBuf{};
  int FSkippedJoyError = 0;
};

}  // namespace pelicarto
