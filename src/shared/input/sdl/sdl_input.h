#pragma once

// The input backend of the game: the keyboard from SDL's keyboard state (translated to scan
// codes), buffered mouse events watched on SDL's event queue, and game controllers through the
// SDL joystick API, each mapped onto the extended joystick record. Every device is
// foreground-only: while the owner window lacks the keyboard focus it cannot be acquired.
//
// The program initialises SDL video (and with it events) before creating the component; the
// backend starts the joystick subsystem only when nobody else has, and stops only what it
// started.

#include <SDL.h>

#include <atomic>
#include <memory>
#include <vector>

#include "shared/input/input_backend.h"

namespace pelicarto {

class TSdlInput : public TInputBackend {
 public:
  explicit TSdlInput(SDL_Window* owner);
  TSdlInput(const TSdlInput&) = delete;
  TSdlInput& operator=(const TSdlInput&) = delete;
  ~TSdlInput() override;

  SDL_Window* Owner() const { return owner_; }
  bool HasFocus() const;

  bool Open() override;
  void Close() override;
  int CreateKeyboard(std::unique_ptr<TKeyboardDevice>& device) override;
  int CreateMouse(int bufferSize, std::unique_ptr<TMouseDevice>& device) override;
  bool EnumerateJoysticks(std::vector<TJoystickInstance>& found) override;
  int CreateJoystick(const TJoystickInstance& instance, std::unique_ptr<TJoystickDevice>& device,
                     TJoystickCaps& caps) override;

  bool TakeJoystickChange() override;

 private:
  static int SDLCALL WatchDevices(void* self, SDL_Event* e);

  SDL_Window* owner_;
  bool startedJoystick_ = false;
  bool watching_ = false;
  std::atomic<bool> joystickChange_ = false;
};

// The attached game controllers as SDL lists them now, in its order; false when it cannot.
// The game controller subsystem must be running.
bool ListSdlJoysticks(std::vector<TJoystickInstance>& found);

// One opened controller. A device SDL knows as a game controller (its mapping database names
// the sticks and buttons of common pads) is read in one layout, the same for every such pad:
//   axes    lX, lY left stick; lZ left trigger; lRx, lRy right stick; lRz right trigger
//   buttons 0 south (A), 1 east (B), 2 west (X), 3 north (Y), 4 left shoulder, 5 right shoulder,
//           6 back, 7 start, 8 left stick, 9 right stick, 10 guide, 11 misc, 12..15 paddles,
//           16 touchpad
//   hat 0   the d-pad
// Any other device is read as it is: axes 0..5 to lX..lRz, 6..7 to the sliders, its hats and
// buttons in order. Both programs read controllers through this, so a binding made in the
// settings program means the same control in the game.
class TSdlController {
 public:
  TSdlController() = default;
  TSdlController(TSdlController&& other) noexcept;
  TSdlController& operator=(TSdlController&& other) noexcept;
  TSdlController(const TSdlController&) = delete;
  TSdlController& operator=(const TSdlController&) = delete;
  ~TSdlController();

  // Opens device `index` of the list: 0, or -39 when it cannot be opened, -47 when its
  // capabilities cannot be read.
  int Open(int index, TJoystickCaps& caps);
  bool Attached() const;
  bool IsGamePad() const { return pad_ != nullptr; }
  void Read(TDIJoyState2& state) const;

 private:
  void Close();

  SDL_GameController* pad_ = nullptr;
  SDL_Joystick* joystick_ = nullptr;  // the pad's own joystick, or the plain device
};

// SDL hat bits -> hundredths of a degree clockwise from up; kPovCentred when centred.
uint32_t PovFromSdlHat(uint8_t hat);

// Copies a plain SDL joystick's axes, hats and buttons into the record: axes 0..5 to lX..lRz,
// 6..7 to the sliders; hats beyond the fourth and buttons beyond the 128th are not read.
void ReadSdlJoystick(SDL_Joystick* joystick, TDIJoyState2& state);

// A game controller read through SDL, held only while its owner keeps the focus. TForeground
// tells that: Acquire() takes the device when the owner has the focus, Unacquire() lets it go,
// Held() is false from the moment the owner lost the focus. An unplugged controller cannot be
// acquired or read.
template <typename TForeground>
class TSdlJoystickDevice : public TJoystickDevice {
 public:
  template <typename TOwner>
  TSdlJoystickDevice(TOwner&& owner, TSdlController controller) : fg_(owner), controller_(std::move(controller)) {}
  TSdlJoystickDevice(const TSdlJoystickDevice&) = delete;
  TSdlJoystickDevice& operator=(const TSdlJoystickDevice&) = delete;

  bool Acquire() override { return controller_.Attached() && fg_.Acquire(); }
  void Unacquire() override { fg_.Unacquire(); }
  TDeviceResult Poll() override {
    if (!Readable()) return TDeviceResult::kNotAcquired;
    SDL_JoystickUpdate();
    return TDeviceResult::kOk;
  }
  TDeviceResult ReadState(TDIJoyState2& state) override {
    if (!Readable()) return TDeviceResult::kNotAcquired;
    controller_.Read(state);
    return TDeviceResult::kOk;
  }

 private:
  bool Readable() {
    if (fg_.Held() && controller_.Attached()) return true;
    fg_.Unacquire();
    return false;
  }

  TForeground fg_;
  TSdlController controller_;
};

}  // namespace pelicarto
