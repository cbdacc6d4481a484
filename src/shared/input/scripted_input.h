#pragma once

// An input backend driven by the program itself instead of hardware: tests (and headless
// runs) set the keys that are down, whether the owner window has the input focus, buffered
// mouse events and the state of any number of game controllers, including faulty ones.

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "shared/input/input_backend.h"

namespace pelicarto {

class TScriptedInput : public TInputBackend {
 public:
  struct TJoystickScript {
    std::string name = "Scripted controller";
    TJoystickCaps caps{8, 16, 1};
    TDIJoyState2 state = CentredState();
    int createError = 0;     // non-zero: CreateJoystick fails with this code
    bool pollFails = false;  // Poll reports a hard failure
    bool readFails = false;  // ReadState reports a hard failure
    bool attached = true;    // false: unplugged (see SetAttached)
  };

  static TDIJoyState2 CentredState();

  // --- script ---
  void SetFocus(bool focus);
  bool HasFocus() const { return focus_; }
  void SetKeyDown(int scanCode, bool down);
  void SetKeysDown(std::initializer_list<int> scanCodes);  // exactly these keys, others up
  void ReleaseAllKeys();
  void PushMouseEvent(const TMouseEvent& event);
  TJoystickScript& AddJoystick();
  // Plugs a scripted controller in or out, as a player would during play: the input component
  // lists the controllers again at its next update.
  void SetAttached(std::size_t joystick, bool attached);
  std::deque<TJoystickScript>& Joysticks() { return joysticks_; }

  bool failOpen = false;
  int keyboardError = 0;  // non-zero: CreateKeyboard fails with this code
  int mouseError = 0;     // non-zero: CreateMouse fails with this code
  bool failEnumeration = false;
  bool keyboardReadFails = false;  // hard read failure with the focus present

  // --- observations ---
  int OpenCount() const { return openCount_; }
  int CloseCount() const { return closeCount_; }
  int LiveDevices() const { return liveDevices_; }
  int MouseBufferSize() const { return mouseBufferSize_; }

  // --- TInputBackend ---
  bool Open() override;
  void Close() override;
  int CreateKeyboard(std::unique_ptr<TKeyboardDevice>& device) override;
  int CreateMouse(int bufferSize, std::unique_ptr<TMouseDevice>& device) override;
  bool EnumerateJoysticks(std::vector<TJoystickInstance>& found) override;
  int CreateJoystick(const TJoystickInstance& instance, std::unique_ptr<TJoystickDevice>& device,
                     TJoystickCaps& caps) override;
  bool TakeJoystickChange() override;

 private:
  class TKeyboard;
  class TMouse;
  class TJoy;
  friend class TKeyboard;
  friend class TMouse;
  friend class TJoy;

  bool focus_ = true;
  unsigned focusEpoch_ = 0;  // advances whenever the focus is lost; acquisitions end with it
  TKeyState keys_{};
  std::deque<TMouseEvent> mouseEvents_;
  bool mouseOverflow_ = false;
  int mouseBufferSize_ = 0;
  std::deque<TJoystickScript> joysticks_;  // deque: references from AddJoystick stay valid
  int openCount_ = 0;
  int closeCount_ = 0;
  int liveDevices_ = 0;
  bool joystickChange_ = false;
};

}  // namespace pelicarto
