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

// SDL hat bits -> hundredths of a degree clockwise from up; kPovCentred when centred.
uint32_t PovFromSdlHat(uint8_t hat);

// Copies an SDL joystick's axes, hats and buttons into the record: axes 0..5 to lX..lRz,
// 6..7 to the sliders; hats beyond the fourth and buttons beyond the 128th are not read.
void ReadSdlJoystick(SDL_Joystick* joystick, TDIJoyState2& state);

}  // namespace pelicarto
