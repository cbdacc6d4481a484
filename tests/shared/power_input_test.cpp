/*
 * Runs TPowerInput on a scripted backend instead of real devices. A test sets keys, controller
 * state, focus or failures on the backend, calls Update(), and checks what the getters then
 * report. Edges compare one update with the one before, so the order of set, update and check is
 * part of what is tested. The mouse and the controllers have to be switched on before
 * Initialize(), while the keyboard is on by default. A return value of 0 means success, and other
 * values name the device and stage that failed.
 */
#include "shared/input/power_input.h"

#include <gtest/gtest.h>

#include <optional>

#include "shared/input/scan_codes.h"
#include "shared/input/scripted_input.h"

namespace pelicarto {
namespace {

// GoogleTest builds a new fixture for each test, so key state and open devices do not carry over
// from one test to the next.
class PowerInputTest : public ::testing::Test {
 protected:
  TScriptedInput backend;
  // Declared after backend because it takes its address; members are destroyed in reverse order,
  // so the backend outlives the input that uses it.
  TPowerInput input{&backend};
};

TEST_F(PowerInputTest, HeldKeyGivesOnePressedAndOneReleasedEdge) {
  ASSERT_EQ(input.Initialize(), 0);
  struct Step {
    bool down;
    bool held, pressed, released;
  };
  // The key goes down in row two, which gives the pressed edge, and stays down for two more rows,
  // which gives held without an edge. Row five lets it go and gives the released edge, and row six
  // is quiet again.
  const Step steps[] = {
      {false, false, false, false}, {true, true, true, false},   {true, true, false, false},
      {true, true, false, false},   {false, false, false, true}, {false, false, false, false},
  };
  for (const auto& s : steps) {
    backend.SetKeyDown(DIK_A, s.down);
    // Fatal on failure, because later rows depend on this update having stored the key state.
    ASSERT_EQ(input.Update(), 0);
    EXPECT_EQ(input.GetKbdKey(DIK_A), s.held);
    EXPECT_EQ(input.GetKPressed(DIK_A), s.pressed);
    EXPECT_EQ(input.GetKReleased(DIK_A), s.released);
  }
}

TEST_F(PowerInputTest, WithoutFocusEveryKeyIsLetGo) {
  ASSERT_EQ(input.Initialize(), 0);
  backend.SetKeyDown(DIK_SPACE, true);
  ASSERT_EQ(input.Update(), 0);
  EXPECT_TRUE(input.GetKPressed(DIK_SPACE));

  backend.SetFocus(false);
  backend.SetKeysDown({DIK_SPACE, DIK_Q});  // what happens in the background is not seen
  // The error code does not mean that nothing changed: this same call also lets the keys go and
  // produces the released edge. A failed read behaves differently, see FailedReadKeepsTheState.
  EXPECT_EQ(input.Update(), kKeyboardAcquireFailed);
  EXPECT_FALSE(input.GetKbdKey(DIK_SPACE));
  EXPECT_TRUE(input.GetKReleased(DIK_SPACE));  // as if the player had let go
  EXPECT_FALSE(input.GetKbdKey(DIK_Q));
  EXPECT_EQ(input.Update(), kKeyboardAcquireFailed);
  EXPECT_FALSE(input.GetKReleased(DIK_SPACE));  // the edge lasted one update

  backend.SetFocus(true);
  EXPECT_EQ(input.Update(), 0);
  // Q went down in the background and space never came up, yet both give a pressed edge, because
  // the last state the input held was every key up.
  EXPECT_TRUE(input.GetKPressed(DIK_Q));
  EXPECT_TRUE(input.GetKPressed(DIK_SPACE));  // still held when the window came back
}

TEST_F(PowerInputTest, WithoutFocusTheControllersAreLetGo) {
  auto& joy = backend.AddJoystick();
  input.SetDoJoystick(true);
  ASSERT_EQ(input.Initialize(), 0);
  joy.state.lX = -32768;
  joy.state.rglSlider[1] = 9000;
  joy.state.rgdwPOV[0] = 9000;
  joy.state.rgbButtons[2] = 0x80;
  ASSERT_EQ(input.Update(), 0);
  ASSERT_EQ(input.GetJoystick(0)->DIJoyState2().lX, -32768);

  backend.SetFocus(false);
  // The controllers cannot be read without focus either, but the keyboard's code is the one
  // returned. Its failure must not end the update early, or the controllers would keep their last
  // values.
  EXPECT_EQ(input.Update(), kKeyboardAcquireFailed);
  const TDIJoyState2& s = input.GetJoystick(0)->DIJoyState2();
  EXPECT_EQ(s.lX, 0);
  EXPECT_EQ(s.rglSlider[1], 0);
  // A hat at rest is kPovCentred and not 0, since 0 is the direction up.
  EXPECT_EQ(s.rgdwPOV[0], kPovCentred);
  EXPECT_EQ(s.rgbButtons[2], 0);

  backend.SetFocus(true);
  EXPECT_EQ(input.Update(), 0);
  // The scripted button stayed at 0x80 throughout, so it shows again as soon as the device can be
  // read.
  EXPECT_EQ(input.GetJoystick(0)->DIJoyState2().rgbButtons[2], 0x80);
}

// The pad's menu actions: the first hat (with its diagonals) or the left stick past half its
// travel, and buttons 0, 1 and 7; each gives one edge when it goes down.
TEST_F(PowerInputTest, PadActionsGiveOneEdgeEach) {
  auto& joy = backend.AddJoystick();
  input.SetDoJoystick(true);
  ASSERT_EQ(input.Initialize(), 0);
  struct TCase {
    const char* what;
    void (*press)(TDIJoyState2&);
    TPadButton button;
    std::optional<TPadButton> also = std::nullopt;  // a diagonal is two directions
  };
  // Hat values are hundredths of a degree clockwise from up: 9000 is right, and 31500 lies between
  // left (27000) and up, so it counts as both. For the stick, -16384 is exactly half of 32768 and
  // already counts, while 16383 further down does not.
  const TCase cases[] = {
      {"hat up", [](TDIJoyState2& s) { s.rgdwPOV[0] = 0; }, TPadButton::kUp},
      {"hat up-left", [](TDIJoyState2& s) { s.rgdwPOV[0] = 31500; }, TPadButton::kUp, TPadButton::kLeft},
      {"hat right", [](TDIJoyState2& s) { s.rgdwPOV[0] = 9000; }, TPadButton::kRight},
      {"stick down", [](TDIJoyState2& s) { s.lY = 20000; }, TPadButton::kDown},
      {"stick left", [](TDIJoyState2& s) { s.lX = -16384; }, TPadButton::kLeft},
      {"south", [](TDIJoyState2& s) { s.rgbButtons[0] = 0x80; }, TPadButton::kSouth},
      {"east", [](TDIJoyState2& s) { s.rgbButtons[1] = 0x80; }, TPadButton::kEast},
      {"start", [](TDIJoyState2& s) { s.rgbButtons[7] = 0x80; }, TPadButton::kStart},
  };
  const TPadButton all[] = {TPadButton::kUp,    TPadButton::kDown, TPadButton::kLeft, TPadButton::kRight,
                            TPadButton::kSouth, TPadButton::kEast, TPadButton::kStart};
  for (const auto& c : cases) {
    // Centring and updating first releases the previous case. Without it "hat up-left" would
    // follow "hat up" with up still held, and up would give no new edge.
    joy.state = TScriptedInput::CentredState();
    ASSERT_EQ(input.Update(), 0);
    c.press(joy.state);
    ASSERT_EQ(input.Update(), 0);
    // An empty `also` compares unequal to every button, so a single direction expects one true
    // result and the diagonal two. Going through the whole list also catches an action that fires
    // by mistake.
    for (TPadButton b : all) EXPECT_EQ(input.GetPadPressed(b), b == c.button || b == c.also) << c.what;
    ASSERT_EQ(input.Update(), 0);
    EXPECT_FALSE(input.GetPadPressed(c.button)) << c.what << ": held, no second edge";
  }
  joy.state = TScriptedInput::CentredState();
  joy.state.lY = 16383;  // not quite half way
  ASSERT_EQ(input.Update(), 0);
  EXPECT_FALSE(input.GetPadPressed(TPadButton::kDown));
}

// A controller plugged in during play is picked up at the next update, one pulled out is dropped;
// the others keep working.
TEST_F(PowerInputTest, ControllersPluggedInAndOutDuringPlay) {
  auto& first = backend.AddJoystick();
  // `first` is still written through after this call, so the backend has to keep earlier
  // references valid when it adds a controller.
  auto& second = backend.AddJoystick();
  first.name = "first";
  second.name = "second";
  backend.SetAttached(1, false);
  input.SetDoJoystick(true);
  ASSERT_EQ(input.Initialize(), 0);
  ASSERT_EQ(input.JoystickCount(), 1);

  backend.SetAttached(1, true);
  // Set before the update that discovers the controller: finding the device and reading it happen
  // in the same Update() call.
  second.state.rgbButtons[4] = 0x80;
  ASSERT_EQ(input.Update(), 0);
  ASSERT_EQ(input.JoystickCount(), 2);
  EXPECT_EQ(input.GetJoystick(1)->DIJoyState2().rgbButtons[4], 0x80);

  backend.SetAttached(0, false);
  first.state.rgbButtons[0] = 0x80;  // not seen: unplugged
  ASSERT_EQ(input.Update(), 0);
  ASSERT_EQ(input.JoystickCount(), 1);
  // An index is a position in the current list, not a lasting identity. The second controller
  // moves from 1 to 0 when the first is dropped, so an index kept across an update may name
  // another device.
  EXPECT_EQ(input.GetJoystick(0)->DIJoyState2().rgbButtons[4], 0x80);  // the second one, now first
  EXPECT_EQ(input.GetJoystick(1), nullptr);
  EXPECT_EQ(backend.LiveDevices(), 2);  // the keyboard and one controller
}

TEST_F(PowerInputTest, FailedReadKeepsTheState) {
  ASSERT_EQ(input.Initialize(), 0);
  backend.SetKeyDown(DIK_W, true);
  ASSERT_EQ(input.Update(), 0);
  backend.keyboardReadFails = true;
  // The script now says the key is up, but the read fails, so W must stay held without a released
  // edge.
  backend.SetKeyDown(DIK_W, false);
  EXPECT_EQ(input.Update(), kKeyboardReadFailed);
  EXPECT_TRUE(input.GetKbdKey(DIK_W));
  EXPECT_FALSE(input.GetKReleased(DIK_W));
}

TEST_F(PowerInputTest, OutOfRangeArguments) {
  backend.AddJoystick();
  input.SetDoJoystick(true);
  ASSERT_EQ(input.Initialize(), 0);
  ASSERT_EQ(input.JoystickCount(), 1);
  EXPECT_NE(input.GetJoystick(0), nullptr);
  EXPECT_EQ(input.GetJoystick(1), nullptr);
  EXPECT_EQ(input.GetJoystick(-1), nullptr);
  EXPECT_EQ(input.GetMbPress(8), 0);
  EXPECT_EQ(input.GetMbRelease(-1), 0);
  EXPECT_FALSE(input.GetKbdKey(256));
  EXPECT_FALSE(input.GetKbdKey(-1));
}

TEST_F(PowerInputTest, MouseBufferSizeAcceptsOnlyOneTo256) {
  // Rejected sizes leave the default of 16, and both ends of the range, 1 and 256, are accepted.
  // Only the first element names std::pair; the others take the type deduced from it.
  for (const auto& [set, expected] : {std::pair{0, 16}, {300, 16}, {-5, 16}, {1, 1}, {256, 256}}) {
    // A new object for each value, so that a rejected size shows the default and not the size
    // accepted before it.
    TPowerInput fresh(&backend);
    fresh.SetMouseBufSize(set);
    EXPECT_EQ(fresh.MouseBufSize(), expected) << set;
  }
}

TEST_F(PowerInputTest, SecondInitializeChangesNothing) {
  ASSERT_EQ(input.Initialize(), 0);
  backend.SetKeyDown(DIK_E, true);
  ASSERT_EQ(input.Update(), 0);
  const int live = backend.LiveDevices();

  EXPECT_EQ(input.Initialize(), kInputAlreadyInitialized);
  EXPECT_EQ(backend.OpenCount(), 1);
  EXPECT_EQ(backend.LiveDevices(), live);
  EXPECT_TRUE(input.Initialized());
  EXPECT_TRUE(input.GetKbdKey(DIK_E));  // the key state was not reset either
}

TEST_F(PowerInputTest, FinalizeReleasesEverythingAndAllowsANewStart) {
  backend.AddJoystick();
  input.SetDoMouse(true);
  input.SetDoJoystick(true);
  ASSERT_EQ(input.Initialize(), 0);
  EXPECT_EQ(backend.LiveDevices(), 3);
  EXPECT_EQ(input.Finalize(), 0);
  EXPECT_EQ(backend.LiveDevices(), 0);
  EXPECT_EQ(backend.CloseCount(), 1);
  EXPECT_FALSE(input.Initialized());
  EXPECT_EQ(input.JoystickCount(), 0);
  // No SetDo call is repeated here, yet three devices come back: Finalize() keeps the choice of
  // devices.
  EXPECT_EQ(input.Initialize(), 0);
  EXPECT_EQ(backend.LiveDevices(), 3);
}

TEST(PowerInputInitTest, CreationFailuresReleaseWhatWasCreated) {
  struct Case {
    const char* what;
    void (*arrange)(TScriptedInput&);
    int expected;
  };
  const Case cases[] = {
      {"no input system", [](TScriptedInput& b) { b.failOpen = true; }, kInputCreateFailed},
      {"keyboard", [](TScriptedInput& b) { b.keyboardError = kKeyboardCooperationFailed; },
       kKeyboardCooperationFailed},
      {"mouse", [](TScriptedInput& b) { b.mouseError = kMouseBufferFailed; }, kMouseBufferFailed},
  };
  for (const auto& c : cases) {
    TScriptedInput backend;
    c.arrange(backend);
    TPowerInput input(&backend);
    input.SetDoMouse(true);
    EXPECT_EQ(input.Initialize(), c.expected) << c.what;
    EXPECT_FALSE(input.Initialized()) << c.what;
    EXPECT_EQ(backend.LiveDevices(), 0) << c.what;
    // Compared with each other and not with 1, so the check holds whether or not a failed open is
    // counted.
    EXPECT_EQ(backend.OpenCount(), backend.CloseCount()) << c.what;
    // With no device, an update reads nothing and every key is up.
    backend.SetKeyDown(DIK_A, true);
    EXPECT_EQ(input.Update(), 0) << c.what;
    EXPECT_FALSE(input.GetKbdKey(DIK_A)) << c.what;
  }
  // An input without a backend returns the same code as a second Initialize(), so the code alone
  // does not tell these two apart.
  TPowerInput orphan;
  EXPECT_EQ(orphan.Initialize(), kInputAlreadyInitialized);
}

// Unlike the keyboard or the mouse, a controller that cannot be created does not fail
// Initialize(); its error is kept in SkippedJoystickError().
TEST(PowerInputInitTest, FaultyControllerIsSkipped) {
  TScriptedInput backend;
  backend.AddJoystick().caps = {2, 4, 0};
  backend.AddJoystick().createError = kJoystickRangeFailed;
  backend.AddJoystick().caps = {6, 12, 1};
  TPowerInput input(&backend);
  input.SetDoJoystick(true);
  ASSERT_EQ(input.Initialize(), 0);
  EXPECT_EQ(input.SkippedJoystickError(), kJoystickRangeFailed);
  ASSERT_EQ(input.JoystickCount(), 2);
  EXPECT_EQ(input.GetJoystick(0)->ButtonCount(), 4);
  // The skipped controller leaves no gap, so the third one scripted gets index 1. Its caps {6, 12,
  // 1} give 12 buttons and one hat.
  EXPECT_EQ(input.GetJoystick(1)->ButtonCount(), 12);
  EXPECT_EQ(input.GetJoystick(1)->POVCount(), 1);
  backend.SetKeyDown(DIK_Z, true);
  EXPECT_EQ(input.Update(), 0);
  EXPECT_TRUE(input.GetKPressed(DIK_Z));
}

TEST(PowerInputInitTest, FailedEnumerationKeepsTheKeyboard) {
  TScriptedInput backend;
  backend.AddJoystick();
  backend.failEnumeration = true;
  TPowerInput input(&backend);
  input.SetDoJoystick(true);
  ASSERT_EQ(input.Initialize(), 0);
  EXPECT_EQ(input.JoystickCount(), 0);
  EXPECT_EQ(input.SkippedJoystickError(), kJoystickCreateFailed);
  EXPECT_TRUE(input.HasKeyboard());
}

TEST(PowerInputJoystickTest, PollCopiesTheStateAndReportsFailures) {
  struct Case {
    const char* what;
    bool pollFails, readFails, focus;
    int expected;
  };
  const Case cases[] = {
      {"ok", false, false, true, 0},
      {"poll", true, false, true, kJoystickPollFailed},
      {"read", false, true, true, kJoystickReadFailed},
      {"background", false, false, false, kJoystickAcquireFailed},
  };
  for (const auto& c : cases) {
    TScriptedInput backend;
    auto& joy = backend.AddJoystick();
    TPowerInput input(&backend);
    // With the keyboard on, the "background" case would return the keyboard's code instead of the
    // controller's.
    input.SetDoKeyboard(false);
    input.SetDoJoystick(true);
    ASSERT_EQ(input.Initialize(), 0);
    joy.state.lX = 1234;
    joy.state.rgbButtons[5] = 0x80;
    // Set after Initialize(), so that the failure strikes the update and not the creation.
    joy.pollFails = c.pollFails;
    joy.readFails = c.readFails;
    backend.SetFocus(c.focus);
    EXPECT_EQ(input.Update(), c.expected) << c.what;
    const TDIJoyState2& s = input.GetJoystick(0)->DIJoyState2();
    // No successful read came before, so the zeros show that the new values were not taken over.
    EXPECT_EQ(s.lX, c.expected == 0 ? 1234 : 0) << c.what;
    EXPECT_EQ(s.rgbButtons[5], c.expected == 0 ? 0x80 : 0) << c.what;
  }
}

TEST(PowerInputMouseTest, EventsAreSummedAndButtonsRemembered) {
  TScriptedInput backend;
  TPowerInput input(&backend);
  input.SetDoKeyboard(false);
  input.SetDoMouse(true);
  input.SetMouseBufSize(4);
  ASSERT_EQ(input.Initialize(), 0);
  EXPECT_EQ(backend.MouseBufferSize(), 4);

  using K = TMouseEvent::TKind;
  backend.PushMouseEvent({K::kMoveX, 0, 5});
  backend.PushMouseEvent({K::kMoveY, 0, -3});
  // The wheel event must not leak into either movement sum.
  backend.PushMouseEvent({K::kWheel, 0, 120});
  backend.PushMouseEvent({K::kButton, 1, 0x80});
  ASSERT_EQ(input.Update(), 0);
  EXPECT_EQ(input.mDeltaX(), 5);
  EXPECT_EQ(input.mDeltaY(), -3);
  EXPECT_EQ(input.GetMbPress(1), 1);
  EXPECT_EQ(input.GetMbRelease(1), 0);

  // No events: movement is zero again, the buttons keep their last event.
  ASSERT_EQ(input.Update(), 0);
  EXPECT_EQ(input.mDeltaX(), 0);
  EXPECT_EQ(input.GetMbPress(1), 1);

  // More events than the buffer holds: the oldest are lost, the rest still count.
  for (int i = 0; i < 6; ++i) backend.PushMouseEvent({K::kMoveX, 0, 1});
  backend.PushMouseEvent({K::kButton, 1, 0x00});
  ASSERT_EQ(input.Update(), 0);
  // Seven events meet a buffer of four: the three oldest moves are lost, and three moves of 1 plus
  // the button event remain.
  EXPECT_EQ(input.mDeltaX(), 3);
  EXPECT_EQ(input.GetMbPress(1), 0);
  EXPECT_EQ(input.GetMbRelease(1), 1);

  backend.SetFocus(false);
  EXPECT_EQ(input.Update(), kMouseAcquireFailed);
}

}  // namespace
}  // namespace pelicarto
