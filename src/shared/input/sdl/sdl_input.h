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

 private:
  SDL_Window* owner_;
  bool startedJoystick_ = false;
};

// The attached game controllers as SDL lists them now, in its order; false when it cannot.
// The joystick subsystem must be running.
bool ListSdlJoysticks(std::vector<TJoystickInstance>& found);

// Opens one of them and reads what it has, capped at what the record holds (8 axes, 128
// buttons, 4 hats): 0, or -39 when it cannot be opened, -47 when its capabilities cannot be read
// (the joystick is closed again then).
int OpenSdlJoystick(const TJoystickInstance& instance, SDL_Joystick*& joystick, TJoystickCaps& caps);

// SDL hat bits -> hundredths of a degree clockwise from up; kPovCentred when centred.
uint32_t PovFromSdlHat(uint8_t hat);

// Copies an SDL joystick's axes, hats and buttons into the record: axes 0..5 to lX..lRz,
// 6..7 to the sliders; hats beyond the fourth and buttons beyond the 128th are not read.
void ReadSdlJoystick(SDL_Joystick* joystick, TDIJoyState2& state);

// A game controller read through SDL, held only while its owner keeps the focus. TForeground
// tells that: Acquire() takes the device when the owner has the focus, Unacquire() lets it go,
// Held() is false from the moment the owner lost the focus. The device owns (and closes) the
// joystick; an unplugged controller cannot be acquired or read.
template <typename TForeground>
class TSdlJoystickDevice : public TJoystickDevice {
 public:
  template <typename TOwner>
  TSdlJoystickDevice(TOwner&& owner, SDL_Joystick* joystick) : fg_(owner), joystick_(joystick) {}
  ~TSdlJoystickDevice() override { SDL_JoystickClose(joystick_); }
  TSdlJoystickDevice(const TSdlJoystickDevice&) = delete;
  TSdlJoystickDevice& operator=(const TSdlJoystickDevice&) = delete;

  bool Acquire() override { return SDL_JoystickGetAttached(joystick_) == SDL_TRUE && fg_.Acquire(); }
  void Unacquire() override { fg_.Unacquire(); }
  TDeviceResult Poll() override {
    if (!Readable()) return TDeviceResult::kNotAcquired;
    SDL_JoystickUpdate();
    return TDeviceResult::kOk;
  }
  TDeviceResult ReadState(TDIJoyState2& state) override {
    if (!Readable()) return TDeviceResult::kNotAcquired;
    ReadSdlJoystick(joystick_, state);
    return TDeviceResult::kOk;
  }

 private:
  bool Readable() {
    if (fg_.Held() && SDL_JoystickGetAttached(joystick_) == SDL_TRUE) return true;
    fg_.Unacquire();
    return false;
  }

  TForeground fg_;
  SDL_Joystick* joystick_;
};

}  // namespace pelicarto
