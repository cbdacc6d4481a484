#pragma once

// The seam between the input component and whatever delivers key, mouse and joystick data:
// SDL in the game, Qt (keyboard) in the settings program, a scripted source in tests.
// Devices follow the acquire / read / re-acquire rhythm of a foreground input API: a device
// that is not acquired (or lost its acquisition because the window went to the background)
// answers a read with kNotAcquired, and the component then tries Acquire once and reads again.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelicarto {

// 256 bytes, byte n is scan code n; bit 7 set = down.
using TKeyState = std::array<uint8_t, 256>;

// The full state of one game controller, laid out as the extended joystick record of
// DirectInput (272 bytes). Axes range -32768..32767; a hat is in hundredths of a degree
// clockwise from up, 0xFFFFFFFF when centred; a button byte is 0x80 while pressed.
struct TDIJoyState2 {
  int32_t lX, lY, lZ;
  int32_t lRx, lRy, lRz;
  int32_t rglSlider[2];
  uint32_t rgdwPOV[4];
  uint8_t rgbButtons[128];
  int32_t lVX, lVY, lVZ;
  int32_t lVRx, lVRy, lVRz;
  int32_t rglVSlider[2];
  int32_t lAX, lAY, lAZ;
  int32_t lARx, lARy, lARz;
  int32_t rglASlider[2];
  int32_t lFX, lFY, lFZ;
  int32_t lFRx, lFRy, lFRz;
  int32_t rglFSlider[2];
};
static_assert(sizeof(TDIJoyState2) == 272);

inline constexpr uint32_t kPovCentred = 0xFFFFFFFFu;

enum class TDeviceResult {
  kOk,
  kNoEffect,        // a poll that had nothing to do; counts as success
  kBufferOverflow,  // buffered data was lost; what is left counts as success
  kNotAcquired,     // not acquired, or the acquisition was lost: acquire and retry
  kFailed,
};

class TKeyboardDevice {
 public:
  virtual ~TKeyboardDevice() = default;
  virtual bool Acquire() = 0;
  virtual void Unacquire() = 0;
  virtual TDeviceResult ReadState(TKeyState& state) = 0;
};

struct TMouseEvent {
  enum class TKind { kMoveX, kMoveY, kWheel, kButton };
  TKind kind = TKind::kMoveX;
  int button = 0;  // kButton: button number
  int value = 0;   // movement, or for kButton bit 7 set = pressed
};

class TMouseDevice {
 public:
  virtual ~TMouseDevice() = default;
  virtual bool Acquire() = 0;
  virtual void Unacquire() = 0;
  // Takes the oldest buffered event; an empty optional with kOk means the buffer is empty.
  virtual TDeviceResult ReadEvent(std::optional<TMouseEvent>& event) = 0;
};

class TJoystickDevice {
 public:
  virtual ~TJoystickDevice() = default;
  virtual bool Acquire() = 0;
  virtual void Unacquire() = 0;
  virtual TDeviceResult Poll() = 0;
  virtual TDeviceResult ReadState(TDIJoyState2& state) = 0;
};

struct TJoystickInstance {
  int index = 0;  // the backend's own number for the device
  std::string name;
};

struct TJoystickCaps {
  int axes = 0;
  int buttons = 0;
  int povs = 0;
};

// Error codes the backend reports from device creation (see TPowerInput).
class TInputBackend {
 public:
  virtual ~TInputBackend() = default;
  // Starts the input system; false when it is unavailable.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // 0, or -30 (create), -31 (data format), -32 (cooperative level).
  virtual int CreateKeyboard(std::unique_ptr<TKeyboardDevice>& device) = 0;
  // 0, or -33..-38; bufferSize is the number of events the device keeps.
  virtual int CreateMouse(int bufferSize, std::unique_ptr<TMouseDevice>& device) = 0;
  // The attached game controllers in a stable order; false when enumeration failed.
  virtual bool EnumerateJoysticks(std::vector<TJoystickInstance>& found) = 0;
  // 0, or -39 (create), -44 (data format), -45 (cooperative level), -46 (axis range),
  // -47 (capabilities).
  virtual int CreateJoystick(const TJoystickInstance& instance, std::unique_ptr<TJoystickDevice>& device,
                             TJoystickCaps& caps) = 0;
  // True once after a controller was plugged in or out (the controllers are then listed again).
  virtual bool TakeJoystickChange() { return false; }
};

}  // namespace pelicarto
