/*
 * Turns key and joystick bindings into control values, held states and pressed edges, and converts
 * the bindings to and from JSON and display text. A control pairs one key with one joystick half
 * and reads both from a shared input object that it does not own; with no input or joystick, it
 * reads as idle. The controller owns the list of controls, keeps the dead zone as a percentage and
 * hands each control the raw equivalent. It can also report which key, axis, button or hat is in
 * use right now, which is what assigning a new binding needs.
 */
#include "shared/input/game_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "shared/input/scan_codes.h"

namespace pelicarto {
namespace {

// Full deflection of an axis. Both the conversion of the dead zone percentage and the rescaling in
// GetAnalogValue rest on it.
constexpr int32_t kAxisMax = 32767;

// Guards the one negation that does not fit: -(-2147483648) computed in 64 bits is 2147483648 and
// comes back as 2147483647.
int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// FromJson casts a byte from the file to the enum without checking it, so a type may hold a value
// outside the named ones. Such a value counts as no joystick half, just like jctNone.
bool KnownControlType(TJoyControlType t) {
  return t == jctAnalog || t == jctButton || t == jctPOV;
}

// The raw hat angle of hat `povId`, or nothing when there is no such hat slot.
bool HatAngle(const TDIJoyState2& state, int32_t povId, int32_t& angle) {
  if (povId < 0 || povId >= 4) return false;
  // The signed cast turns 0xFFFFFFFF, DirectInput's value for a centred hat, into -1, which
  // PovMatches accepts for no direction.
  angle = static_cast<int32_t>(state.rgdwPOV[povId]);
  return true;
}

}  // namespace

// Takes a plain int so that GetJoyPressed can count through the types. A number without an axis,
// such as anNotUsed or a stray one from the file, reads as 0, the same as an axis at rest.
int32_t AxisReading(const TDIJoyState2& s, int analogType) {
  switch (analogType) {
    case anXAxisL:
      return s.lX;
    case anYAxisL:
      return s.lY;
    case anZAxisL:
      return s.lZ;
    case anXAxisR:
      return s.lRx;
    case anYAxisR:
      return s.lRy;
    case anZAxisR:
      return s.lRz;
    case anXAxisVL:
      return s.lVX;
    case anYAxisVL:
      return s.lVY;
    case anZAxisVL:
      return s.lVZ;
    case anXAxisVR:
      return s.lVRx;
    case anYAxisVR:
      return s.lVRy;
    case anZAxisVR:
      return s.lVRz;
    case anXAxisAL:
      return s.lAX;
    case anYAxisAL:
      return s.lAY;
    case anZAxisAL:
      return s.lAZ;
    case anXAxisAR:
      return s.lARx;
    case anYAxisAR:
      return s.lARy;
    case anZAxisAR:
      return s.lARz;
    case anXAxisFL:
      return s.lFX;
    case anYAxisFL:
      return s.lFY;
    case anZAxisFL:
      return s.lFZ;
    case anXAxisFR:
      return s.lFRx;
    case anYAxisFR:
      return s.lFRy;
    case anZAxisFR:
      return s.lFRz;
    default:
      return 0;
  }
}

// Angles are in hundredths of a degree, clockwise from up. Each direction also accepts the two
// diagonals beside it, so 4500 matches both 0 (up) and 9000 (right) and one hat can drive two
// controls at once. The comparison is exact: 4600 matches nothing.
bool PovMatches(int32_t angle, int32_t povValue) {
  switch (povValue) {
    case 0:
      return angle == 0 || angle == 4500 || angle == 31500;
    case 9000:
      return angle == 4500 || angle == 9000 || angle == 13500;
    case 18000:
      return angle == 13500 || angle == 18000 || angle == 22500;
    case 27000:
      return angle == 22500 || angle == 27000 || angle == 31500;
    default:
      return false;
  }
}

// The table is indexed by the numeric axis type, so its order has to follow TJoyAnalogType.
std::string AnalogTypeText(int analogType) {
  static constexpr const char* kTexts[kAnalogTypeCount] = {
      "",
      "X-Axis position",
      "Y-Axis position",
      "Z-Axis position",
      "X-Axis rotation",
      "Y-Axis rotation",
      "Z-Axis rotation",
      "X-Axis velocity",
      "Y-Axis velocity",
      "Z-Axis velocity",
      "X-Axis angular velocity",
      "Y-Axis angular velocity",
      "Z-Axis angular velocity",
      "X-Axis acceleration",
      "Y-Axis acceleration",
      "Z-Axis acceleration",
      "X-Axis angular acceleration",
      "Y-Axis angular acceleration",
      "Z-Axis angular acceleration",
      "X-Axis force",
      "Y-Axis force",
      "Z-Axis force",
      "X-Axis torque",
      "Y-Axis torque",
      "Z-Axis torque",
  };
  if (analogType < 0 || analogType >= kAnalogTypeCount) return {};
  return kTexts[analogType];
}

// --- TGameControlJoy ---------------------------------------------------------------------

void TGameControlJoy::SetJoyAnalog(int32_t joyNum, TJoyAnalogType joyAnalogControl, bool inverse) {
  ControlType = jctAnalog;
  JoyNum = joyNum;
  AnalogType = joyAnalogControl;
  Inverse = inverse;
  Button = -1;
  POVid = -1;
  POVValue = -1;
}

// Inverse is left as it was. Only an analog binding makes use of it, though AsJson writes it
// whatever the type.
void TGameControlJoy::SetJoyButton(int32_t joyNum, int32_t joyButton) {
  ControlType = jctButton;
  JoyNum = joyNum;
  AnalogType = anNotUsed;
  Button = joyButton;
  POVid = -1;
  POVValue = -1;
}

void TGameControlJoy::SetJoyPOV(int32_t joyNum, int32_t povId, int32_t povValue) {
  ControlType = jctPOV;
  JoyNum = joyNum;
  AnalogType = anNotUsed;
  Button = -1;
  POVid = povId;
  POVValue = povValue;
}

// The joystick number is kept even though nothing is bound.
void TGameControlJoy::SetJoyNone(int32_t joyNum) {
  ControlType = jctNone;
  JoyNum = joyNum;
  AnalogType = anNotUsed;
  Button = -1;
  POVid = -1;
  POVValue = -1;
}

TJson TGameControlJoy::AsJson() const {
  TJson j = TJson::object();
  j["JoyNum"] = JoyNum;
  j["AnalogType"] = static_cast<int>(AnalogType);
  j["ControlType"] = static_cast<int>(ControlType);
  j["Button"] = Button;
  j["POVid"] = POVid;
  j["POVValue"] = POVValue;
  j["Inverse"] = Inverse;
  return j;
}

void TGameControlJoy::FromJson(const TJson& sourceData) {
  JoyNum = JsonGet<int32_t>(sourceData, "JoyNum");
  // Keeps the low byte only, so 257 is taken as 1 and -1 as 255. An unknown type is not rejected
  // here; the code that uses it treats it as unused.
  AnalogType = static_cast<TJoyAnalogType>(JsonGet<int32_t>(sourceData, "AnalogType") & 0xFF);
  ControlType = static_cast<TJoyControlType>(JsonGet<int32_t>(sourceData, "ControlType") & 0xFF);
  Button = JsonGet<int32_t>(sourceData, "Button");
  POVid = JsonGet<int32_t>(sourceData, "POVid");
  POVValue = JsonGet<int32_t>(sourceData, "POVValue");
  Inverse = JsonGet<bool>(sourceData, "Inverse");
}

// --- TGameControl ------------------------------------------------------------------------

TGameControl::TGameControl(TPowerInput* input) : Input(input) {}

// Key 0 means that no key is bound.
void TGameControl::SetKey(uint8_t newKey) {
  key = newKey;
}
// Takes raw axis units, not the percentage; TGameController works out the raw figure.
void TGameControl::SetDeadZone(int32_t newDeadZone) {
  DeadZone = newDeadZone;
}
void TGameControl::SetJoyAnalog(int32_t joyNum, TJoyAnalogType joyAnalogControl, bool inverse) {
  joy.SetJoyAnalog(joyNum, joyAnalogControl, inverse);
}
void TGameControl::SetJoyButton(int32_t joyNum, int32_t joyButton) {
  joy.SetJoyButton(joyNum, joyButton);
}
void TGameControl::SetJoyPOV(int32_t joyNum, int32_t povId, int32_t povValue) {
  joy.SetJoyPOV(joyNum, povId, povValue);
}
void TGameControl::SetJoyNone(int32_t joyNum) {
  joy.SetJoyNone(joyNum);
}

bool TGameControl::JoyAvailable(int32_t joyNum) const {
  return Input != nullptr && joyNum >= 0 && joyNum < Input->JoystickCount();
}

// Checks the number before asking the input object, and gives null for a joystick that is not
// there. Callers have to handle null.
const TJoystick* TGameControl::Joystick(int32_t joyNum) const {
  return JoyAvailable(joyNum) ? Input->GetJoystick(joyNum) : nullptr;
}

// Readings inside the dead zone become 0 and the remaining travel is stretched, so that the value
// rises smoothly from 0 at the edge instead of jumping. With a dead zone of 3276, a reading of
// 20000 leaves 16724, and 16724 * 32767 / 29491 truncates to 18581. A dead zone below 1 returns
// the raw reading.
int32_t TGameControl::GetAnalogValue(int32_t joyNum, int analogType, int32_t deadZone) const {
  const TJoystick* j = Joystick(joyNum);
  const int32_t r = j != nullptr ? AxisReading(j->DIJoyState2(), analogType) : 0;
  if (deadZone < 1) return r;
  // Widened first because the magnitude of the lowest 32-bit number does not fit in 32 bits.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(r));
  if (magnitude < deadZone) return 0;
  // A dead zone covering the whole travel leaves only full deflection; the scaling below
  // would divide by zero there.
  if (deadZone >= kAxisMax) return r < 0 ? -kAxisMax : kAxisMax;
  const long double scale =
      static_cast<long double>(kAxisMax) / static_cast<long double>(kAxisMax - deadZone);
  const auto scaled =
      static_cast<int64_t>(scale * static_cast<long double>(magnitude - deadZone));  // truncates
  return ClampToInt32(r < 0 ? -scaled : scaled);
}

// Returns the raw byte of the button, not 0 or 1, so callers should compare with zero. A number
// outside the 128 slots, including the -1 of an unused binding, reads as 0.
int32_t TGameControl::GetButtonValue(int32_t joyNum, int32_t button) const {
  const TJoystick* j = Joystick(joyNum);
  if (j == nullptr || button < 0 || button >= 128) return 0;
  return j->DIJoyState2().rgbButtons[button];
}

TPOVValues TGameControl::GetPOVValues(int32_t joyNum, int32_t povId) const {
  TPOVValues values;
  const TJoystick* j = Joystick(joyNum);
  int32_t angle = 0;
  if (j == nullptr || !HatAngle(j->DIJoyState2(), povId, angle)) return values;
  // The four tests are independent because a diagonal belongs to two directions: 13500 adds both
  // right and down.
  if (PovMatches(angle, 0)) values.Include(povUp);
  if (PovMatches(angle, 9000)) values.Include(povRight);
  if (PovMatches(angle, 18000)) values.Include(povDown);
  if (PovMatches(angle, 27000)) values.Include(povLeft);
  return values;
}

// A held key wins over the joystick half and gives a plain 1. Only an axis sets Analog, and it
// does so even when it reads 0, so callers can tell a resting axis from a released button.
TControlValue TGameControl::Value() const {
  TControlValue result;
  if (key != 0 && Input != nullptr && Input->GetKbdKey(key)) {
    result.Value = 1;
    return result;
  }
  const TJoystick* j = Joystick(joy.JoyNum);
  if (j == nullptr) return result;
  switch (joy.ControlType) {
    case jctAnalog: {
      const int32_t v = GetAnalogValue(joy.JoyNum, joy.AnalogType, DeadZone);
      result.Analog = true;
      // Negated in 64 bits, since with no dead zone the raw reading comes through unscaled and its
      // lowest value has no 32-bit opposite.
      result.Value = joy.Inverse ? ClampToInt32(-static_cast<int64_t>(v)) : v;
      break;
    }
    case jctButton:
      result.Value = GetButtonValue(joy.JoyNum, joy.Button);
      break;
    case jctPOV: {
      int32_t angle = 0;
      // A stored direction other than 0, 9000, 18000 or 27000 matches no angle, so such a binding
      // stays idle.
      if (HatAngle(j->DIJoyState2(), joy.POVid, angle) && PovMatches(angle, joy.POVValue)) result.Value = 1;
      break;
    }
    default:
      break;
  }
  return result;
}

// The requested sign matters for an axis only. A key, button or hat has no sign and is active
// whenever its value is not zero, even for aatNegative.
bool TGameControl::Active(TAnalogActiveType analogActiveType) const {
  const TControlValue v = Value();
  if (!v.Analog) return v.Value != 0;
  switch (analogActiveType) {
    case aatBoth:
      return v.Value != 0;
    case aatPositive:
      return v.Value > 0;
    case aatNegative:
      return v.Value < 0;
  }
  return false;
}

// True only at the change from up to down, found by comparing the current state with the previous
// one. Unlike Value, it goes on to the joystick half when the key is held but gives no edge.
bool TGameControl::Pressed() const {
  if (key != 0 && Input != nullptr && Input->GetKPressed(key)) return true;
  // A button or a hat direction of the joystick half gives its pressed edge too, so that a pad
  // can fire, drop, switch cameras; an axis never does.
  const TJoystick* j = Joystick(joy.JoyNum);
  if (j == nullptr) return false;
  switch (joy.ControlType) {
    case jctButton:
      // The index comes from the file and is used on the arrays directly below, so it is checked
      // here.
      if (joy.Button < 0 || joy.Button >= 128) return false;
      // The high bit of the byte marks a button that is down.
      return (j->DIJoyState2().rgbButtons[joy.Button] & 0x80) != 0 &&
             (j->LastJoyState2().rgbButtons[joy.Button] & 0x80) == 0;
    case jctPOV: {
      int32_t now = 0, before = 0;
      // The edge is that of the bound direction, not of the angle. Moving from 0 to 4500 is no new
      // press for up, which matched before as well, but it is one for right.
      return HatAngle(j->DIJoyState2(), joy.POVid, now) && PovMatches(now, joy.POVValue) &&
             !(HatAngle(j->LastJoyState2(), joy.POVid, before) && PovMatches(before, joy.POVValue));
    }
    default:
      return false;
  }
}

// Tells whether an axis is driving the control at this moment, not whether one is bound: it is
// false while the axis rests in the dead zone or while the bound key is held.
bool TGameControl::IsAnalog() const {
  if (!JoyAvailable(joy.JoyNum) || joy.ControlType != jctAnalog) return false;
  const TControlValue v = Value();
  return v.Analog && v.Value != 0;
}

std::string TGameControl::GetKeyAsString() const {
  return key == 0 ? std::string("Not used") : GetKeyName(key);
}

std::string TGameControl::GetJoyAsString() const {
  switch (joy.ControlType) {
    case jctAnalog:
      return AnalogTypeText(joy.AnalogType) + (joy.Inverse ? " (inverse)" : "");
    case jctButton:
      // Numbers are stored from 0 and shown from 1, so button 0 reads "Button 1". The sum is
      // widened because a file may hold the largest 32-bit number.
      return "Button " + std::to_string(static_cast<int64_t>(joy.Button) + 1);
    case jctPOV: {
      // Stays in place for a direction that is not one of the four, as in "POV 1: ?".
      const char* dir = "?";
      switch (joy.POVValue) {
        case 0:
          dir = "Up";
          break;
        case 9000:
          dir = "Right";
          break;
        case 18000:
          dir = "Down";
          break;
        case 27000:
          dir = "Left";
          break;
        default:
          break;
      }
      return "POV " + std::to_string(static_cast<int64_t>(joy.POVid) + 1) + ": " + dir;
    }
    default:
      // jctNone, and any type a hand-edited file may hold: the joystick half does nothing.
      return "Not used";
  }
}

// Joins the halves that are bound with " or ". With neither bound the result is empty, not the
// "Not used" that the single halves give.
std::string TGameControl::GetAsString() const {
  std::string text = key != 0 ? GetKeyAsString() : std::string();
  if (KnownControlType(joy.ControlType)) {
    if (!text.empty()) text += " or ";
    text += GetJoyAsString();
  }
  return text;
}

TJson TGameControl::AsJson() const {
  TJson j = TJson::object();
  j["Key"] = static_cast<int>(key);
  j["Joy"] = joy.AsJson();
  return j;
}

// The dead zone is not part of a control's entry; the controller stores it once and passes it
// down.
void TGameControl::FromJson(const TJson& sourceData) {
  key = static_cast<uint8_t>(JsonGet<int32_t>(sourceData, "Key") & 0xFF);
  joy.FromJson(JsonGetObject(sourceData, "Joy"));
}

// --- TGameController ---------------------------------------------------------------------

void TGameController::Clear() {
  ControlList.clear();
}

// Each control has its own allocation, so the returned reference stays valid while the list grows,
// until Clear destroys the control.
TGameControl& TGameController::AddControl(const std::string& name) {
  auto control = std::make_unique<TGameControl>(Input);
  control->name = name;
  control->SetDeadZone(CalculatedDeadZone());
  ControlList.push_back(std::move(control));
  return *ControlList.back();
}

TGameControl& TGameController::Control(int index) {
  if (index < 0 || index >= Count()) throw EControlIndexError();
  return *ControlList[static_cast<std::size_t>(index)];
}

const TGameControl& TGameController::Control(int index) const {
  if (index < 0 || index >= Count()) throw EControlIndexError();
  return *ControlList[static_cast<std::size_t>(index)];
}

// Keeps the percentage for saving and passes the raw value to the existing controls. Later ones
// get it in AddControl.
void TGameController::SetDeadZone(int32_t percent) {
  FDeadZone = percent;
  const int32_t raw = CalculatedDeadZone();
  for (auto& control : ControlList) control->SetDeadZone(raw);
}

// Turns the percentage into raw axis units: 10 gives 10 * 32767 / 100 = 3276, rounded toward zero.
int32_t TGameController::CalculatedDeadZone() const {
  // Computed wide; an absurd percentage from a hand-edited file wraps as 32-bit arithmetic
  // would instead of being undefined.
  return static_cast<int32_t>(static_cast<int64_t>(FDeadZone) * kAxisMax / 100);
}

// Returns the lowest scan code held down, or 0 for none. The search starts at 2, so code 1, Escape
// in DirectInput, is not reported. The counter is an int because an 8-bit one could never exceed
// 255 and end the loop.
uint8_t TGameController::GetKeyPressed() const {
  if (Input == nullptr) return 0;
  for (int k = 2; k <= 255; ++k)
    if (Input->GetKbdKey(k)) return static_cast<uint8_t>(k);
  return 0;
}

// Looks at the first joystick only. Axes come before buttons and buttons before hats, and the
// outputs start as "nothing", so a caller can rely on them when no input is found.
void TGameController::GetJoyPressed(TJoyControlType& controlType, TJoyAnalogType& analogType, int32_t& button,
                                    int32_t& povId, int32_t& povValue) const {
  controlType = jctNone;
  analogType = anNotUsed;
  button = -1;
  povId = -1;
  povValue = -1;
  const TJoystick* j = Input != nullptr ? Input->GetJoystick(0) : nullptr;
  if (j == nullptr) return;
  const TDIJoyState2& s = j->DIJoyState2();

  const int64_t deadZone = CalculatedDeadZone();
  for (int t = anXAxisL; t <= anZAxisFR; ++t) {
    // The comparison is strict, so with a dead zone of 0 an axis resting at exactly 0 is not taken
    // for a movement. The first axis beyond the limit ends the search.
    if (std::llabs(static_cast<int64_t>(AxisReading(s, t))) > deadZone) {
      controlType = jctAnalog;
      analogType = static_cast<TJoyAnalogType>(t);
      return;
    }
  }

  // The reported count is limited to the 128 slots of the state array.
  const int buttons = std::clamp(j->ButtonCount(), 0, 128);
  // The loop does not stop at a hit, so with several buttons down the highest number is returned.
  for (int b = 0; b < buttons; ++b) {
    if (s.rgbButtons[b] != 0) {
      controlType = jctButton;
      button = b;
    }
  }
  if (controlType != jctNone) return;

  const int hats = std::clamp(j->POVCount(), 0, 4);
  for (int h = 0; h < hats; ++h) {
    const auto angle = static_cast<int32_t>(s.rgdwPOV[h]);
    // Only the four main directions are accepted, the same values PovMatches knows as bindings. A
    // hat held diagonally is passed over.
    if (angle == 0 || angle == 9000 || angle == 18000 || angle == 27000) {
      controlType = jctPOV;
      povId = h;
      povValue = angle;
    }
  }
}

bool TGameController::JoyAvailable(int32_t joyNum) const {
  return Input != nullptr && joyNum >= 0 && joyNum < Input->JoystickCount();
}

int TGameController::GetJoyCount() const {
  return Input != nullptr ? Input->JoystickCount() : 0;
}

int TGameController::GetJoyButtonsCount() const {
  const TJoystick* j = Input != nullptr ? Input->GetJoystick(0) : nullptr;
  return j != nullptr ? j->ButtonCount() : 0;
}

int TGameController::GetJoyPOVCount() const {
  const TJoystick* j = Input != nullptr ? Input->GetJoystick(0) : nullptr;
  return j != nullptr ? j->POVCount() : 0;
}

// Stores the dead zone as the percentage. The raw value is worked out again on loading.
TJson TGameController::AsJson() const {
  TJson list = TJson::array();
  for (const auto& control : ControlList) list.push_back(control->AsJson());
  TJson j = TJson::object();
  j["ControlList"] = std::move(list);
  j["DeadZone"] = FDeadZone;
  return j;
}

// Fills the controls already in the list and never adds any, so the list has to be prepared first.
// Surplus entries in the file are ignored, and controls beyond a shorter list keep their bindings:
// with 18 entries, the last of 19 controls stays as it was.
void TGameController::FromJson(const TJson& sourceData) {
  const TJson& list = JsonGetArray(sourceData, "ControlList");
  const std::size_t n = std::min(list.size(), ControlList.size());
  for (std::size_t i = 0; i < n; ++i) ControlList[i]->FromJson(list[i]);
  // Goes through SetDeadZone rather than setting the field, so that the controls receive the new
  // raw value too.
  SetDeadZone(JsonGet<int32_t>(sourceData, "DeadZone"));
}

}  // namespace pelicarto
