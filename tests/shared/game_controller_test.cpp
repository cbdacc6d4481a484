/*
 * Exercises control bindings, each a key half and a joystick half, against a scripted input
 * backend. A test writes keys or joystick state into the backend, calls Tick to carry them through
 * the input component's update, and then reads the binding, which sees the input through its
 * controller. Reading without a Tick in between would show the state of the update before. The
 * remaining tests need no input at all: they cover dead zone arithmetic, display texts and the
 * JSON form of the bindings.
 */
#include "shared/input/game_controller.h"

#include <gtest/gtest.h>

#include "shared/input/scan_codes.h"
#include "shared/input/scripted_input.h"

namespace pelicarto {
namespace {

// One scripted joystick (joystick 0) behind an initialised input component.
class BindingTest : public ::testing::Test {
 protected:
  // The joystick is added, given its capabilities and switched on before Initialize runs, and the
  // controller gets the input only after that succeeded. The 10 and the 2 in the capabilities are
  // the button and hat counts that the capture and count tests rely on.
  void SetUp() override {
    joy = &backend.AddJoystick();
    joy->caps = {8, 10, 2};
    input.SetDoJoystick(true);
    ASSERT_EQ(input.Initialize(), 0);
    controller.SetInput(&input);
  }
  // Pushes the scripted state through an update, as a game tick would.
  void Tick() { ASSERT_EQ(input.Update(), 0); }

  TScriptedInput backend;
  TScriptedInput::TJoystickScript* joy = nullptr;
  // Holds a pointer to the backend, so the backend is declared above it and, as members are
  // destroyed in reverse order, outlives it.
  TPowerInput input{&backend};
  TGameController controller;
};

TEST(GameControlJoyTest, SettersFillUnusedFieldsAndOnlyAnalogTouchesInverse) {
  TGameControlJoy j;
  j.SetJoyAnalog(2, anZAxisR, true);
  EXPECT_EQ(j.ControlType, jctAnalog);
  EXPECT_EQ(j.JoyNum, 2);
  EXPECT_EQ(j.AnalogType, anZAxisR);
  EXPECT_TRUE(j.Inverse);
  EXPECT_EQ(j.Button, -1);
  EXPECT_EQ(j.POVid, -1);
  EXPECT_EQ(j.POVValue, -1);

  // The button setter puts the axis type back to anNotUsed but leaves Inverse alone, so the true
  // checked below still comes from SetJoyAnalog.
  j.SetJoyButton(1, 7);
  EXPECT_EQ(j.ControlType, jctButton);
  EXPECT_EQ(j.AnalogType, anNotUsed);
  EXPECT_EQ(j.Button, 7);
  EXPECT_EQ(j.POVid, -1);
  EXPECT_TRUE(j.Inverse);

  j.SetJoyPOV(0, 1, 27000);
  EXPECT_EQ(j.ControlType, jctPOV);
  EXPECT_EQ(j.Button, -1);
  EXPECT_EQ(j.POVid, 1);
  EXPECT_EQ(j.POVValue, 27000);
  EXPECT_TRUE(j.Inverse);

  j.SetJoyNone(3);
  EXPECT_EQ(j.ControlType, jctNone);
  EXPECT_EQ(j.JoyNum, 3);
  EXPECT_EQ(j.POVid, -1);
  EXPECT_EQ(j.POVValue, -1);
  EXPECT_TRUE(j.Inverse);
}

TEST(GameControllerTest, CalculatedDeadZoneTruncates) {
  TGameController c;
  // The raw value is percent * 32767 / 100 with the fraction cut off: 10 percent is 3276.7 and
  // gives 3276, 25 percent is 8191.75 and gives 8191.
  for (const auto& [percent, raw] : {std::pair{0, 0}, {10, 3276}, {25, 8191}, {100, 32767}, {1, 327}}) {
    c.SetDeadZone(percent);
    EXPECT_EQ(c.CalculatedDeadZone(), raw) << percent;
  }
}

TEST(GameControllerTest, NewBindingsTakeTheCurrentDeadZoneAndSetterUpdatesAll) {
  TGameController c;
  c.SetDeadZone(10);
  TGameControl& first = c.AddControl("first");
  EXPECT_EQ(first.GetDeadZone(), 3276);
  EXPECT_EQ(first.GetKey(), 0);
  EXPECT_EQ(first.Joy().ControlType, jctNone);
  EXPECT_EQ(first.Joy().JoyNum, 0);
  EXPECT_EQ(first.Joy().Button, -1);
  c.AddControl("second");
  c.SetDeadZone(25);
  EXPECT_EQ(c.Control(0).GetDeadZone(), 8191);
  EXPECT_EQ(c.Control(1).GetDeadZone(), 8191);
  EXPECT_EQ(c.Control(1).name, "second");
}

TEST(GameControllerTest, ControlIndexOutsideTheListRaises) {
  TGameController c;
  c.AddControl("only");
  // With one control in the list, index 1 is the first one past the end.
  for (int bad : {-1, 1, 19}) {
    try {
      c.Control(bad);
      ADD_FAILURE() << bad;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Control index not found");
    }
  }
  EXPECT_NO_THROW(c.Control(0));
}

TEST_F(BindingTest, AnalogValueStretchesTheTravelOutsideTheDeadZone) {
  TGameControl& c = controller.AddControl("axis");
  struct Case {
    int32_t deadZone, raw, expected;
  };
  // Expected values follow (|raw| - dead zone) * 32767 / (32767 - dead zone), truncated, with the
  // sign put back. For 3276 and 16383 that is 13107 * 32767 / 29491 = 14562.98, so 14562. A raw
  // value equal to the dead zone still gives 0, and a zero or negative dead zone passes the raw
  // value through. At 32767 the divisor would be 0, so full deflection has to be a case of its
  // own.
  const Case cases[] = {
      {3276, 3276, 0},
      {3276, 3277, 1},
      {3276, 16383, 14562},
      {3276, 32767, 32767},
      {3276, -20000, -18581},
      {3276, -32768, -32768},
      {3276, -3275, 0},
      {0, 123, 123},
      {0, -32768, -32768},
      {-5, 77, 77},
      // A dead zone over the whole travel leaves only full deflection.
      {32767, 32767, 32767},
      {32767, -32768, -32767},
      {32767, -32767, -32767},
      {32767, 32766, 0},
      {40000, 32767, 0},
  };
  for (const auto& k : cases) {
    joy->state.lY = k.raw;
    Tick();
    EXPECT_EQ(c.GetAnalogValue(0, anYAxisL, k.deadZone), k.expected)
        << "dead zone " << k.deadZone << ", raw " << k.raw;
  }
  EXPECT_EQ(c.GetAnalogValue(1, anYAxisL, 0), 0);  // no joystick 1
  EXPECT_EQ(c.GetAnalogValue(0, anNotUsed, 0), 0);
}

TEST_F(BindingTest, EveryAxisTypeReadsItsOwnField) {
  TGameControl& c = controller.AddControl("axis");
  TDIJoyState2& s = joy->state;
  // The order must match the axis type numbers, which start at 1 because 0 is anNotUsed; hence the
  // t - 1 below. Every field gets a different value, so two swapped axes cannot go unnoticed.
  int32_t* fields[] = {&s.lX,   &s.lY,   &s.lZ,   &s.lRx,  &s.lRy, &s.lRz,  &s.lVX,  &s.lVY,
                       &s.lVZ,  &s.lVRx, &s.lVRy, &s.lVRz, &s.lAX, &s.lAY,  &s.lAZ,  &s.lARx,
                       &s.lARy, &s.lARz, &s.lFX,  &s.lFY,  &s.lFZ, &s.lFRx, &s.lFRy, &s.lFRz};
  for (int t = 1; t <= 24; ++t) *fields[t - 1] = 100 + t;
  // No axis type stands for a slider, so 999 must not turn up in any of the reads.
  s.rglSlider[0] = 999;
  Tick();
  for (int t = 1; t <= 24; ++t) {
    EXPECT_EQ(c.GetAnalogValue(0, t, 0), 100 + t) << AnalogTypeText(t);
    EXPECT_FALSE(AnalogTypeText(t).empty());
  }
  EXPECT_EQ(AnalogTypeText(anXAxisL), "X-Axis position");
  EXPECT_EQ(AnalogTypeText(anZAxisVR), "Z-Axis angular velocity");
  EXPECT_EQ(AnalogTypeText(anYAxisFR), "Y-Axis torque");
  // 0 and 25 lie just outside the valid types 1 to 24 and give an empty text instead of an error.
  EXPECT_EQ(AnalogTypeText(0), "");
  EXPECT_EQ(AnalogTypeText(25), "");
}

TEST_F(BindingTest, HeldKeyWinsOverTheAxis) {
  TGameControl& c = controller.AddControl("up");
  c.SetKey(DIK_Z);
  c.SetJoyAnalog(0, anXAxisL, false);
  // Full deflection is used because it reads 32767 whatever valid dead zone is in force, so the
  // test need not set one.
  joy->state.lX = 32767;
  backend.SetKeyDown(DIK_Z, true);
  Tick();
  EXPECT_EQ(c.Value().Value, 1);
  EXPECT_FALSE(c.Value().Analog);
  EXPECT_FALSE(c.IsAnalog());
  backend.SetKeyDown(DIK_Z, false);
  Tick();
  EXPECT_EQ(c.Value().Value, 32767);
  EXPECT_TRUE(c.Value().Analog);
  EXPECT_TRUE(c.IsAnalog());
}

TEST_F(BindingTest, InverseAxisAndActiveSelectors) {
  // 10 percent is a raw dead zone of 3276, which turns 20000 into 18581. The inversion comes after
  // that, and the selectors judge the inverted value, so a stick pushed to the positive side
  // activates aatNegative.
  controller.SetDeadZone(10);
  TGameControl& c = controller.AddControl("turn");
  c.SetJoyAnalog(0, anXAxisL, true);
  joy->state.lX = 20000;
  Tick();
  EXPECT_EQ(c.Value().Value, -18581);
  EXPECT_TRUE(c.Value().Analog);
  EXPECT_TRUE(c.Active(aatNegative));
  EXPECT_FALSE(c.Active(aatPositive));
  EXPECT_TRUE(c.Active(aatBoth));
  EXPECT_TRUE(c.IsAnalogInversed());

  joy->state.lX = 3000;  // inside the dead zone
  Tick();
  EXPECT_FALSE(c.Active(aatBoth));
  EXPECT_FALSE(c.IsAnalog());
}

TEST_F(BindingTest, NonAnalogValuesIgnoreTheSelector) {
  TGameControl& c = controller.AddControl("fire");
  c.SetJoyButton(0, 3);
  joy->state.rgbButtons[3] = 0x80;
  Tick();
  // A button passes on its raw state byte, whereas a held key reads as 1. Callers should test for
  // non-zero, not for one particular value.
  EXPECT_EQ(c.Value().Value, 0x80);
  EXPECT_FALSE(c.Value().Analog);
  for (auto sel : {aatBoth, aatPositive, aatNegative}) EXPECT_TRUE(c.Active(sel));
  EXPECT_FALSE(c.IsAnalog());
}

TEST_F(BindingTest, DiagonalHatActivatesBothNeighbours) {
  struct Case {
    uint32_t angle;
    bool up, right, down, left;
  };
  // Angles are hundredths of a degree, clockwise from up. A diagonal belongs to both directions
  // beside it: 31500 lies between 27000 and 0, so left and up are active across the wrap. Only
  // exact angles count, which is why 4501 matches nothing.
  const Case cases[] = {
      {0, true, false, false, false},
      {4500, true, true, false, false},
      {9000, false, true, false, false},
      {13500, false, true, true, false},
      {22500, false, false, true, true},
      {31500, true, false, false, true},
      {kPovCentred, false, false, false, false},
      {4501, false, false, false, false},
  };
  TGameControl* dirs[4];
  const int32_t values[4] = {0, 9000, 18000, 27000};
  for (int d = 0; d < 4; ++d) {
    // These pointers stay in use while more controls are added, so AddControl must not move the
    // existing ones.
    dirs[d] = &controller.AddControl("hat");
    dirs[d]->SetJoyPOV(0, 1, values[d]);
  }
  for (const auto& k : cases) {
    joy->state.rgdwPOV[1] = k.angle;
    Tick();
    const bool expected[4] = {k.up, k.right, k.down, k.left};
    for (int d = 0; d < 4; ++d)
      EXPECT_EQ(dirs[d]->Active(aatBoth), expected[d]) << k.angle << " dir " << values[d];
    // The set comes from the joystick and hat passed in, not from the binding: the control bound
    // to up reports all four directions.
    TPOVValues set = dirs[0]->GetPOVValues(0, 1);
    EXPECT_EQ(set.Contains(povUp), k.up);
    EXPECT_EQ(set.Contains(povRight), k.right);
    EXPECT_EQ(set.Contains(povDown), k.down);
    EXPECT_EQ(set.Contains(povLeft), k.left);
  }
  EXPECT_TRUE(dirs[0]->GetPOVValues(1, 1).Empty());  // no joystick 1
  EXPECT_TRUE(dirs[0]->GetPOVValues(0, 4).Empty());  // no hat slot 4
  EXPECT_FALSE(PovMatches(4500, 4500));              // only the four directions are bindable
}

TEST_F(BindingTest, MissingJoystickContributesNothing) {
  TGameControl& c = controller.AddControl("far");
  for (int32_t num : {1, -1, 1000}) {
    c.SetJoyButton(num, 0);
    // Joystick 0 holds its button 0 down throughout, so a wrong number that fell back to joystick
    // 0 would read 0x80 instead of 0.
    joy->state.rgbButtons[0] = 0x80;
    Tick();
    EXPECT_EQ(c.Value().Value, 0) << num;
    EXPECT_FALSE(c.JoyAvailable(num));
  }
  EXPECT_TRUE(c.JoyAvailable(0));
  TGameControl& broken = controller.AddControl("broken");
  broken.SetJoyButton(0, 500);  // no such button: reads released
  EXPECT_EQ(broken.Value().Value, 0);
}

TEST_F(BindingTest, PressedFollowsTheKeyEdge) {
  TGameControl& c = controller.AddControl("rocket");
  c.SetKey(DIK_S);
  backend.SetKeyDown(DIK_S, true);
  Tick();
  EXPECT_TRUE(c.Pressed());
  // The key is still down in this second update. That ends the pressed edge but not the active
  // state.
  Tick();
  EXPECT_FALSE(c.Pressed());
  EXPECT_TRUE(c.Active(aatBoth));
  TGameControl& none = controller.AddControl("none");
  // Key code 0 means no key is bound, so even a backend reporting code 0 as down must not trigger
  // an unbound control.
  backend.SetKeyDown(0, true);
  Tick();
  EXPECT_FALSE(none.Pressed());
  EXPECT_FALSE(none.Active(aatBoth));
}

// A button or hat direction of the joystick half gives a pressed edge on the update it goes down,
// so that a pad can fire or switch cameras; an axis never does.
TEST_F(BindingTest, JoystickButtonsAndHatsGiveOnePressedEdge) {
  struct TStep {
    uint8_t button;  // button 3
    uint32_t hat;    // hat 0
    int32_t axis;    // lX
    bool buttonPressed, hatPressed;
  };
  const TStep steps[] = {
      {0, kPovCentred, 0, false, false},
      {0x80, 9000, 32767, true, true},    // both go down
      {0x80, 9000, 32767, false, false},  // held
      {0x80, 4500, 32767, false, false},  // the hat rolls to a diagonal that still counts as right
      {0, 18000, 0, false, false},        // let go; the hat points down
      {0x80, 13500, 0, true, true},       // again, the hat back onto right's neighbour
  };
  TGameControl& fire = controller.AddControl("fire");
  fire.SetJoyButton(0, 3);
  TGameControl& camera = controller.AddControl("camera");
  camera.SetJoyPOV(0, 0, 9000);
  TGameControl& turn = controller.AddControl("turn");
  turn.SetJoyAnalog(0, anXAxisL, false);
  int n = 0;
  // Each row is compared with the state the row before it left behind, so the rows cannot be
  // reordered. The last one is an edge only because the row before let go of the button and turned
  // the hat to 18000, away from right.
  for (const auto& s : steps) {
    joy->state.rgbButtons[3] = s.button;
    joy->state.rgdwPOV[0] = s.hat;
    joy->state.lX = s.axis;
    Tick();
    EXPECT_EQ(fire.Pressed(), s.buttonPressed) << "step " << n;
    EXPECT_EQ(camera.Pressed(), s.hatPressed) << "step " << n;
    EXPECT_FALSE(turn.Pressed()) << "step " << n;
    ++n;
  }
  // A binding to a controller that is not there finds nothing.
  TGameControl& other = controller.AddControl("other");
  // Button 3 of joystick 0 has just gone down, so a binding that ignored its joystick number would
  // report an edge here.
  other.SetJoyButton(5, 3);
  EXPECT_FALSE(other.Pressed());
}

TEST(GameControlTextTest, Texts) {
  struct Case {
    uint8_t key;
    void (*bind)(TGameControl&);
    const char* keyText;
    const char* joyText;
    const char* all;
  };
  // Buttons and hats are stored from 0 but shown from 1, so button 3 reads "Button 4". The joined
  // text leaves out a half that is not used and is empty when neither is. An angle other than the
  // four directions shows as a question mark.
  const Case cases[] = {
      {DIK_A, [](TGameControl& c) { c.SetJoyButton(0, 3); }, "A", "Button 4", "A or Button 4"},
      {0, [](TGameControl& c) { c.SetJoyPOV(0, 1, 27000); }, "Not used", "POV 2: Left", "POV 2: Left"},
      {0, [](TGameControl&) {}, "Not used", "Not used", ""},
      {DIK_UP, [](TGameControl&) {}, "Arrow Up", "Not used", "Arrow Up"},
      {0, [](TGameControl& c) { c.SetJoyAnalog(0, anYAxisR, true); }, "Not used", "Y-Axis rotation (inverse)",
       "Y-Axis rotation (inverse)"},
      {DIK_SPACE, [](TGameControl& c) { c.SetJoyAnalog(0, anXAxisL, false); }, "Space", "X-Axis position",
       "Space or X-Axis position"},
      {0, [](TGameControl& c) { c.SetJoyPOV(0, 0, 4500); }, "Not used", "POV 1: ?", "POV 1: ?"},
      {0, [](TGameControl& c) { c.SetJoyPOV(0, 3, 0); }, "Not used", "POV 4: Up", "POV 4: Up"},
  };
  for (const auto& k : cases) {
    // The texts come from the binding alone, so a control without a controller is enough.
    TGameControl c(nullptr);
    c.SetKey(k.key);
    k.bind(c);
    EXPECT_EQ(c.GetKeyAsString(), k.keyText);
    EXPECT_EQ(c.GetJoyAsString(), k.joyText);
    EXPECT_EQ(c.GetAsString(), k.all);
  }
}

TEST_F(BindingTest, KeyCaptureSkipsEscapeAndTakesTheLowestCode) {
  EXPECT_EQ(controller.GetKeyPressed(), 0);
  backend.SetKeysDown({DIK_ESCAPE});
  Tick();
  EXPECT_EQ(controller.GetKeyPressed(), 0);
  // Escape has the lowest code of the three and must be passed over; of the other two, Q has the
  // lower code. A result of 0 stands for no key.
  backend.SetKeysDown({DIK_ESCAPE, DIK_RIGHT, DIK_Q});
  Tick();
  EXPECT_EQ(controller.GetKeyPressed(), DIK_Q);
  backend.SetKeysDown({255});
  Tick();
  EXPECT_EQ(controller.GetKeyPressed(), 255);
}

TEST_F(BindingTest, JoystickCapturePriorities) {
  struct Case {
    const char* what;
    int32_t deadZonePercent;
    void (*arrange)(TDIJoyState2&);
    TJoyControlType type;
    TJoyAnalogType axis;
    int32_t button, povId, povValue;
  };
  // An axis must go beyond the dead zone to count: 3276 does not, -3277 does. Among several axes
  // the first in type order wins, not the one pushed furthest, so lRz beats lFRz at 30000. Among
  // buttons and among hats the highest index wins, but a hat on a diagonal is passed over. Buttons
  // and hats beyond the joystick's reported counts are ignored.
  const Case cases[] = {
      {"nothing", 10, [](TDIJoyState2&) {}, jctNone, anNotUsed, -1, -1, -1},
      {"two buttons", 10,
       [](TDIJoyState2& s) {
         s.rgbButtons[2] = s.rgbButtons[7] = 0x80;
         s.lX = 3276;
       },
       jctButton, anNotUsed, 7, -1, -1},
      {"axis beats buttons", 10,
       [](TDIJoyState2& s) {
         s.rgbButtons[2] = 0x80;
         s.lRz = -3277;
         s.lFRz = 30000;
       },
       jctAnalog, anZAxisR, -1, -1, -1},
      {"zero dead zone", 0, [](TDIJoyState2& s) { s.lVY = 1; }, jctAnalog, anYAxisVL, -1, -1, -1},
      {"button beyond the count", 10, [](TDIJoyState2& s) { s.rgbButtons[12] = 0x80; }, jctNone, anNotUsed,
       -1, -1, -1},
      {"hats", 10,
       [](TDIJoyState2& s) {
         s.rgdwPOV[0] = 9000;
         s.rgdwPOV[1] = 18000;
       },
       jctPOV, anNotUsed, -1, 1, 18000},
      {"diagonal not captured", 10,
       [](TDIJoyState2& s) {
         s.rgdwPOV[0] = 27000;
         s.rgdwPOV[1] = 22500;
       },
       jctPOV, anNotUsed, -1, 0, 27000},
      {"hat beyond the count", 10, [](TDIJoyState2& s) { s.rgdwPOV[2] = 0; }, jctNone, anNotUsed, -1, -1, -1},
  };
  for (const auto& k : cases) {
    // Starts each case from rest. A merely zeroed state would not do, since hat angle 0 means up
    // and would be captured.
    joy->state = TScriptedInput::CentredState();
    k.arrange(joy->state);
    controller.SetDeadZone(k.deadZonePercent);
    Tick();
    // Left uninitialised, so GetJoyPressed has to write the type even when nothing is pressed.
    TJoyControlType type;
    TJoyAnalogType axis;
    int32_t button, povId, povValue;
    controller.GetJoyPressed(type, axis, button, povId, povValue);
    EXPECT_EQ(type, k.type) << k.what;
    // An output has a meaning only for its own control type, so each is compared only when that
    // type was returned.
    if (type == jctAnalog) {
      EXPECT_EQ(axis, k.axis) << k.what;
    }
    if (type == jctButton) {
      EXPECT_EQ(button, k.button) << k.what;
    }
    if (type == jctPOV) {
      EXPECT_EQ(povId, k.povId) << k.what;
      EXPECT_EQ(povValue, k.povValue) << k.what;
    }
  }
}

TEST_F(BindingTest, JoystickCounts) {
  EXPECT_EQ(controller.GetJoyCount(), 1);
  EXPECT_EQ(controller.GetJoyButtonsCount(), 10);
  EXPECT_EQ(controller.GetJoyPOVCount(), 2);
  EXPECT_TRUE(controller.JoyAvailable(0));
  EXPECT_FALSE(controller.JoyAvailable(1));
  // SetInput is not called on this one: counts must come back as 0 and the capture as jctNone.
  TGameController lonely;
  EXPECT_EQ(lonely.GetJoyCount(), 0);
  EXPECT_EQ(lonely.GetJoyButtonsCount(), 0);
  TJoyControlType type;
  TJoyAnalogType axis;
  int32_t button, povId, povValue;
  lonely.GetJoyPressed(type, axis, button, povId, povValue);
  EXPECT_EQ(type, jctNone);
}

// Adds n controls with keys from 100 upwards and returns the same controller. The cast to a byte
// keeps the keys distinct only up to code 255, which allows 156 controls.
TGameController& WithControls(TGameController& c, int n) {
  for (int i = 0; i < n; ++i) c.AddControl("c" + std::to_string(i)).SetKey(static_cast<uint8_t>(100 + i));
  return c;
}

// Builds the saved form of n bindings through AsJson, so the list has the layout that FromJson
// expects. Element i gets key firstKey + i and button i of joystick 0.
TJson ListOf(int n, int firstKey) {
  TJson list = TJson::array();
  for (int i = 0; i < n; ++i) {
    TGameControl c(nullptr);
    c.SetKey(static_cast<uint8_t>(firstKey + i));
    c.SetJoyButton(0, i);
    list.push_back(c.AsJson());
  }
  return list;
}

TEST(GameControllerJsonTest, LayoutOfOneBinding) {
  TGameController c;
  TGameControl& b = c.AddControl("x");
  b.SetKey(DIK_LEFT);
  b.SetJoyAnalog(1, anZAxisL, true);
  c.SetDeadZone(15);
  // The exact text fixes member names, their order and the numbers behind the enumerations, on
  // which saved files depend. The dead zone is stored as the percentage 15, not as the raw value,
  // and the control's name is not stored, so bindings are matched by position.
  EXPECT_EQ(DumpJsonCompact(c.AsJson()),
            R"({"ControlList":[{"Key":203,"Joy":{"JoyNum":1,"AnalogType":3,"ControlType":1,)"
            R"("Button":-1,"POVid":-1,"POVValue":-1,"Inverse":true}}],"DeadZone":15})");
}

TEST(GameControllerJsonTest, ListLengthsOtherThanTheBindings) {
  // Pairs of list length and bindings changed. With 25 elements the last 6 are ignored; with 5,
  // the other 14 bindings keep what they had. File keys run from 2 to 26 and the preset ones from
  // 100 to 118, so a key shows where it came from.
  for (const auto& [elements, changed] : {std::pair{25, 19}, {5, 5}, {0, 0}}) {
    TGameController c;
    WithControls(c, 19);
    TJson section = {{"ControlList", ListOf(elements, 2)}, {"DeadZone", 20}};
    c.FromJson(section);
    for (int i = 0; i < 19; ++i) {
      const bool fromFile = i < changed;
      EXPECT_EQ(c.Control(i).GetKey(), fromFile ? 2 + i : 100 + i) << elements << " " << i;
      EXPECT_EQ(c.Control(i).Joy().ControlType, fromFile ? jctButton : jctNone);
      // 20 percent is 6553.4, cut to 6553. It reaches the bindings that the list did not cover as
      // well.
      EXPECT_EQ(c.Control(i).GetDeadZone(), 6553);
    }
    EXPECT_EQ(c.DeadZone(), 20);
  }
}

TEST(GameControllerJsonTest, RoundTripKeepsEveryField) {
  TGameController a;
  WithControls(a, 4);
  // Axis, hat and button are each bound once, and the fourth control keeps an unbound joystick
  // half, so that form makes the round trip too.
  a.Control(0).SetJoyAnalog(2, anXAxisFR, true);
  a.Control(1).SetJoyPOV(0, 3, 18000);
  a.Control(2).SetJoyButton(1, 31);
  a.SetDeadZone(33);
  TGameController b;
  WithControls(b, 4);
  b.FromJson(a.AsJson());
  EXPECT_EQ(DumpJsonCompact(b.AsJson()), DumpJsonCompact(a.AsJson()));
}

TEST(GameControllerJsonTest, LowByteOfKeyAndTypesAndUnknownTypeIsInactive) {
  TGameController c;
  WithControls(c, 1);
  // Key 286 keeps only its low byte, 30, which is the A key, and axis type 258 becomes 2 in the
  // same way. Control type 9 is kept as read but matches no known type, so the text names the key
  // alone.
  TJson section = {{"ControlList",
                    {{{"Key", 256 + 30},
                      {"Joy",
                       {{"JoyNum", 0},
                        {"AnalogType", 256 + 2},
                        {"ControlType", 9},
                        {"Button", 1},
                        {"POVid", -1},
                        {"POVValue", -1},
                        {"Inverse", false}}}}}},
                   {"DeadZone", 0}};
  c.FromJson(section);
  EXPECT_EQ(c.Control(0).GetKey(), 30);
  EXPECT_EQ(c.Control(0).Joy().AnalogType, anYAxisL);
  EXPECT_EQ(c.Control(0).Joy().ControlType, 9);
  EXPECT_EQ(c.Control(0).GetAsString(), "A");
}

TEST(GameControllerJsonTest, MissingMembersRaiseNamingThem) {
  // Pairs of input text and the member the error must name. A member of the wrong type counts like
  // an absent one: an object for ControlList, or the number 1 for the boolean Inverse. In the
  // third text the key is reported although Joy is empty too, so the key is read first.
  const char* cases[][2] = {
      {R"({"DeadZone":0})", "ControlList"},
      {R"({"ControlList":{},"DeadZone":0})", "ControlList"},
      {R"({"ControlList":[{"Joy":{}}],"DeadZone":0})", "Key"},
      {R"({"ControlList":[{"Key":1}],"DeadZone":0})", "Joy"},
      {R"({"ControlList":[{"Key":1,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":0,"POVid":0,"POVValue":0}}],"DeadZone":0})",
       "Inverse"},
      {R"({"ControlList":[{"Key":1,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":0,"POVid":0,"POVValue":0,"Inverse":1}}],"DeadZone":0})",
       "Inverse"},
      {R"({"ControlList":[]})", "DeadZone"},
  };
  for (const auto& [text, key] : cases) {
    TGameController c;
    WithControls(c, 2);
    try {
      c.FromJson(TJson::parse(text));
      ADD_FAILURE() << text;
    } catch (const EJsonError& e) {
      // The quotes are part of the search, so a message about "JoyNum" does not pass for one about
      // "Joy".
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + key + "\""), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace pelicarto
