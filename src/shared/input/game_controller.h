#pragma once

// Control bindings: each game action is tied to a keyboard key and, independently, to one
// joystick control (an axis with optional inversion and a dead zone, a button, or a hat
// direction). TGameController holds the ordered list, answers whether each binding is active,
// describes bindings as text, captures what the user presses, and reads and writes the
// "GameController" section of the configuration file.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/config/json_access.h"
#include "shared/input/power_input.h"

namespace pelicarto {

// The file stores these as their ordinal numbers; any byte value may come back from it.
enum TJoyControlType : uint8_t { jctNone = 0, jctAnalog = 1, jctButton = 2, jctPOV = 3 };

enum TJoyAnalogType : uint8_t {
  anNotUsed = 0,
  anXAxisL,
  anYAxisL,
  anZAxisL,  // lX lY lZ
  anXAxisR,
  anYAxisR,
  anZAxisR,  // lRx lRy lRz
  anXAxisVL,
  anYAxisVL,
  anZAxisVL,  // lVX lVY lVZ
  anXAxisVR,
  anYAxisVR,
  anZAxisVR,  // lVRx lVRy lVRz
  anXAxisAL,
  anYAxisAL,
  anZAxisAL,  // lAX lAY lAZ
  anXAxisAR,
  anYAxisAR,
  anZAxisAR,  // lARx lARy lARz
  anXAxisFL,
  anYAxisFL,
  anZAxisFL,  // lFX lFY lFZ
  anXAxisFR,
  anYAxisFR,
  anZAxisFR,  // lFRx lFRy lFRz
};
inline constexpr int kAnalogTypeCount = 25;

enum TAnalogActiveType { aatBoth = 0, aatPositive = 1, aatNegative = 2 };

enum TPOVValue { povUp = 0, povRight = 1, povDown = 2, povLeft = 3 };

// A set of hat directions (bit 1 up, 2 right, 4 down, 8 left).
struct TPOVValues {
  uint8_t bits = 0;
  bool Contains(TPOVValue v) const { return (bits & (1u << v)) != 0; }
  void Include(TPOVValue v) { bits = static_cast<uint8_t>(bits | (1u << v)); }
  bool Empty() const { return bits == 0; }
  friend bool operator==(TPOVValues, TPOVValues) = default;
};

struct TControlValue {
  int32_t Value = 0;
  bool Analog = false;
};

// The raw reading of an axis (0 for anNotUsed or any value outside the table).
int32_t AxisReading(const TDIJoyState2& state, int analogType);
// Whether raw hat angle `angle` points in direction `povValue` (0, 9000, 18000, 27000);
// each direction also matches its two neighbouring diagonals.
bool PovMatches(int32_t angle, int32_t povValue);
// The text of an axis ("X-Axis position"); empty for anNotUsed and unknown values.
std::string AnalogTypeText(int analogType);

// The joystick half of a binding. Fields the binding type does not use hold -1 (anNotUsed).
class TGameControlJoy {
 public:
  int32_t JoyNum = 0;
  TJoyAnalogType AnalogType = anNotUsed;
  TJoyControlType ControlType = jctNone;
  int32_t Button = -1;
  int32_t POVid = -1;
  int32_t POVValue = -1;
  bool Inverse = false;

  void SetJoyAnalog(int32_t joyNum, TJoyAnalogType joyAnalogControl, bool inverse);
  void SetJoyButton(int32_t joyNum, int32_t joyButton);
  void SetJoyPOV(int32_t joyNum, int32_t povId, int32_t povValue);
  void SetJoyNone(int32_t joyNum);

  TJson AsJson() const;
  void FromJson(const TJson& sourceData);
};

// One binding. The input component is not owned; it may be null (nothing is ever active).
class TGameControl {
 public:
  explicit TGameControl(TPowerInput* input);

  std::string name;

  void SetKey(uint8_t newKey);
  void SetDeadZone(int32_t newDeadZone);
  void SetJoyAnalog(int32_t joyNum, TJoyAnalogType joyAnalogControl, bool inverse);
  void SetJoyButton(int32_t joyNum, int32_t joyButton);
  void SetJoyPOV(int32_t joyNum, int32_t povId, int32_t povValue);
  void SetJoyNone(int32_t joyNum);

  uint8_t GetKey() const { return key; }
  int32_t GetDeadZone() const { return DeadZone; }
  const TGameControlJoy& Joy() const { return joy; }

  TControlValue Value() const;
  bool Active(TAnalogActiveType analogActiveType) const;
  bool Pressed() const;
  bool IsAnalog() const;
  bool IsAnalogInversed() const { return joy.Inverse; }
  int32_t JoyNum() const { return joy.JoyNum; }
  bool JoyAvailable(int32_t joyNum) const;

  // Axis reading scaled so that the travel outside the dead zone (raw units) spans the full
  // range again; 0 inside the dead zone.
  int32_t GetAnalogValue(int32_t joyNum, int analogType, int32_t deadZone) const;
  int32_t GetButtonValue(int32_t joyNum, int32_t button) const;
  TPOVValues GetPOVValues(int32_t joyNum, int32_t povId) const;

  std::string GetKeyAsString() const;
  std::string GetJoyAsString() const;
  std::string GetAsString() const;

  TJson AsJson() const;
  void FromJson(const TJson& sourceData);

 private:
  const TJoystick* Joystick(int32_t joyNum) const;

  TPowerInput* Input;
  uint8_t key = 0;
  TGameControlJoy joy;
  int32_t DeadZone = 0;
};

// Raised by TGameController::Control for an index outside the list.
class EControlIndexError : public std::out_of_range {
 public:
  EControlIndexError() : std::out_of_range("Control index not found") {}
};

class TGameController {
 public:
  TGameController() = default;
  TGameController(const TGameController&) = delete;
  TGameController& operator=(const TGameController&) = delete;

  // Must come before AddControl; bindings keep the input they were created with.
  void SetInput(TPowerInput* input) { Input = input; }
  TPowerInput* GetInput() const { return Input; }

  void Clear();
  TGameControl& AddControl(const std::string& name);
  TGameControl& Control(int index);
  const TGameControl& Control(int index) const;
  int Count() const { return static_cast<int>(ControlList.size()); }

  // Percent; setting it gives every binding the calculated dead zone.
  int32_t DeadZone() const { return FDeadZone; }
  void SetDeadZone(int32_t percent);
  // The dead zone in raw axis units: percent * 32767 div 100.
  int32_t CalculatedDeadZone() const;

  // The lowest scan code from 2 to 255 that is down, else 0 (Escape is never returned).
  uint8_t GetKeyPressed() const;
  // What joystick 0 shows right now: an axis beyond the dead zone (first in table order),
  // else the highest pressed button, else the highest hat pointing straight in a direction.
  void GetJoyPressed(TJoyControlType& controlType, TJoyAnalogType& analogType, int32_t& button,
                     int32_t& povId, int32_t& povValue) const;

  bool JoyAvailable(int32_t joyNum) const;
  int GetJoyCount() const;
  int GetJoyButtonsCount() const;
  int GetJoyPOVCount() const;

  TJson AsJson() const;
  void FromJson(const TJson& sourceData);

 private:
  std::vector<std::unique_ptr<TGameControl>> ControlList;
  int32_t FDeadZone = 0;
  TPowerInput* Input = nullptr;
};

}  // namespace pelicarto
