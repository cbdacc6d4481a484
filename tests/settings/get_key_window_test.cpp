/*
 * Runs the key and joystick capture dialog as a modal window and checks which binding it leaves
 * behind. The fixture ties the dialog to a configuration, a manual clock and a message recorder; a
 * capture queues its steps, opens the dialog, and the steps press inputs and poll the timer by
 * hand. Keyboard tests use Qt key events or a table of held keys, joystick tests a scripted
 * backend. Bindings persist within one fixture, so a later capture starts from what the earlier
 * one stored.
 */
#include "settings/get_key_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

#include "settings/qt_input.h"
#include "settings/qt_test_support.h"
#include "shared/config/config.h"
#include "shared/input/scan_codes.h"
#include "shared/input/scripted_input.h"

namespace pelicarto {
namespace {

constexpr int kRocket = kCtlShootRocket;  // default key S

// The capture dialog over a full set of bindings; `backend` null means the dialog's own
// keyboard (Qt key events) and SDL joysticks.
class CaptureFixture {
 public:
  explicit CaptureFixture(TInputBackend* backend) : window(nullptr, backend, clock, messages) {
    // Only the dialog's own keyboard takes this query; with a backend passed in there is none to
    // set. The lambda reads `held` when called, so tests may fill it after construction.
    if (TQtInput* own = window.OwnInput()) own->SetKeyboardQuery([this] { return held; });
    config.GameController.SetInput(&window.PowerInput1());
    config.PrepareControls();
    config.SetDefaults();
  }

  TGameControl& Binding(int index) { return config.GameController.Control(index); }

  // One poll of the frame timer: 1/60 s passes.
  void Tick() {
    // 1/60 s is 16 666.67 microseconds, rounded up so that a full frame has passed.
    clock.Advance(16'667);
    window.CaptureTimer().Idle();
  }

  // Runs a capture; `steps` act while the dialog is open. Returns whether the dialog was still
  // open after them.
  bool Capture(int type, int index, const std::function<void()>& steps) {
    bool leftOpen = false;
    // Queued before StartControlChange, which returns only once the dialog has closed; steps
    // placed after that call would find no open dialog.
    test::WhenModalOpens(
        window,
        [&] {
          window.activateWindow();
          EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
          EXPECT_TRUE(window.Capturing());
          steps();
        },
        &leftOpen);
    window.GameController = &config.GameController;
    window.StartControlChange(type, index);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Capturing());
    return leftOpen;
  }

  // ASSERT_NE needs a void function and leaves only this one, so after a missing button the
  // calling test still runs on.
  void Click(const char* button) {
    auto* b = window.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }

  // Declaration order matters: `window` is built from `clock` and `messages`, so they come first.
  // `config` comes last and is destroyed first, because its controller holds a pointer to the
  // window's input.
  test::TManualClock clock;
  test::TMessageRecorder messages;
  TKeyState held{};  // the keys the windowing system says are down
  TGetKeyWindow window;
  TConfig config{"unused.config"};
};

TEST(KeyCapture, KeyboardRules) {
  struct TCase {
    const char* name;
    std::vector<Qt::Key> held;  // pressed in this order and held
    const char* button;         // clicked instead when not null
    uint8_t expected;
  };
  // J has scan code 0x24 and L 0x26, so J wins although L went down first. Escape has the lowest
  // code of all, yet it cancels instead of being bound, which leaves the default S. An expected 0
  // means no key is bound.
  const TCase cases[] = {
      {"one key", {Qt::Key_K}, nullptr, DIK_K},
      {"two keys: the lower scan code", {Qt::Key_L, Qt::Key_J}, nullptr, DIK_J},
      {"extended key", {Qt::Key_Up}, nullptr, DIK_UP},
      {"escape alone cancels", {Qt::Key_Escape}, nullptr, DIK_S},
      {"escape with another key cancels", {Qt::Key_A, Qt::Key_Escape}, nullptr, DIK_S},
      {"none", {}, "btnNone", 0},
      {"cancel", {}, "btnCancel", DIK_S},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureFixture f(nullptr);
    // Gives the joystick half a value other than the default, so that an unwanted reset would show
    // below.
    f.Binding(kRocket).SetJoyButton(0, 3);
    const bool leftOpen = f.Capture(TGetKeyWindow::kCaptureKeyboard, kRocket, [&] {
      EXPECT_EQ(f.window.findChild<QLabel*>("lbInfo")->text(), "Press a key on the keyboard or ESC to cancel");
      EXPECT_FALSE(f.window.findChild<QCheckBox*>("chInverseControl")->isVisibleTo(&f.window));
      for (Qt::Key k : c.held) QTest::keyPress(&f.window, k);
      // A button closes the dialog by itself, while a pressed key is only noticed at the next
      // poll.
      if (c.button != nullptr) f.Click(c.button);
      else f.Tick();
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(f.Binding(kRocket).GetKey(), c.expected);
    // The joystick half is never touched by a keyboard capture.
    EXPECT_EQ(f.Binding(kRocket).Joy().ControlType, jctButton);
    EXPECT_EQ(f.Binding(kRocket).Joy().Button, 3);
  }
}

TEST(KeyCapture, NothingHappensUntilAKeyIsDown) {
  CaptureFixture f(nullptr);
  bool leftOpen = f.Capture(TGetKeyWindow::kCaptureKeyboard, kRocket, [&] {
    // Idle polls must neither close the dialog nor bind anything, hence `leftOpen` is true and the
    // key is still S.
    for (int i = 0; i < 5; ++i) f.Tick();
  });
  EXPECT_TRUE(leftOpen);
  EXPECT_EQ(f.Binding(kRocket).GetKey(), DIK_S);
  EXPECT_EQ(f.Binding(kRocket).GetKeyAsString(), "S");

  // A key pressed and released between two polls is not missed.
  leftOpen = f.Capture(TGetKeyWindow::kCaptureKeyboard, kRocket, [&] {
    // This poll sees no key, so the press and release of M both fall between two polls.
    f.Tick();
    QTest::keyPress(&f.window, Qt::Key_M);
    QTest::keyRelease(&f.window, Qt::Key_M);
    f.Tick();
  });
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(f.Binding(kRocket).GetKey(), DIK_M);

  // "None" shows as "Not used".
  leftOpen = f.Capture(TGetKeyWindow::kCaptureKeyboard, kRocket, [&] { f.Click("btnNone"); });
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(f.Binding(kRocket).GetKeyAsString(), "Not used");
}

// A key already down when the capture starts is caught at the first poll, also one that never
// repeats, such as a modifier.
TEST(KeyCapture, KeysHeldBeforeTheDialogOpensAreCaughtAtTheFirstPoll) {
  struct TCase {
    const char* name;
    std::vector<uint8_t> held;
    uint8_t expected;
  };
  // Right Shift is 0x36 and right Ctrl 0x9D, so right Shift is taken.
  const TCase cases[] = {
      {"a letter", {DIK_K}, DIK_K},
      {"left Shift alone", {DIK_LSHIFT}, DIK_LSHIFT},
      {"right Ctrl and right Shift: the lower scan code", {DIK_RCONTROL, DIK_RSHIFT}, DIK_RSHIFT},
      {"escape cancels", {DIK_ESCAPE, DIK_A}, DIK_S},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureFixture f(nullptr);
    // No key event is sent here; the dialog can learn of these keys only from the keyboard query.
    // 0x80 is the bit that marks a key as down.
    for (uint8_t k : c.held) f.held[k] = 0x80;
    const bool leftOpen = f.Capture(TGetKeyWindow::kCaptureKeyboard, kRocket, [&] { f.Tick(); });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(f.Binding(kRocket).GetKey(), c.expected);
  }
}

TEST(KeyCapture, AKeyStillHeldFromTheLastCaptureIsNotCarriedOver) {
  CaptureFixture f(nullptr);
  f.Capture(TGetKeyWindow::kCaptureKeyboard, 0, [&] {
    QTest::keyPress(&f.window, Qt::Key_G);  // never released
    f.Tick();
  });
  EXPECT_EQ(f.Binding(0).GetKey(), DIK_G);
  // G was never released as a Qt event, but `held` says that nothing is down, so the second
  // capture must find no key and keep the default of control 1.
  const bool leftOpen = f.Capture(TGetKeyWindow::kCaptureKeyboard, 1, [&] { f.Tick(); });
  EXPECT_TRUE(leftOpen);
  EXPECT_EQ(f.Binding(1).GetKey(), DIK_RIGHT);
}

// Joystick capture, with a scripted joystick.
class JoyCapture : public ::testing::Test {
 protected:
  // Declared before the fixture, which keeps its address, and so destroyed after it.
  TScriptedInput backend;
  CaptureFixture f{&backend};
};

TEST_F(JoyCapture, NoJoystickShowsAMessageAndOpensNothing) {
  f.window.GameController = &f.config.GameController;
  // Called directly and not through Capture, since no dialog opens in which queued steps could
  // run.
  f.window.StartControlChange(TGetKeyWindow::kCaptureJoystick, kRocket);
  EXPECT_FALSE(f.window.isVisible());
  EXPECT_FALSE(f.window.Capturing());
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].title, "");
  EXPECT_EQ(f.messages.shown[0].text, "Joystick not found");
  EXPECT_EQ(f.Binding(kRocket).Joy().ControlType, jctNone);
  EXPECT_EQ(backend.LiveDevices(), 0);
}

TEST_F(JoyCapture, AxisBeatsButtonAndTakesTheInverseBoxAsItIsThen) {
  auto& joy = backend.AddJoystick();
  for (const bool inverse : {false, true}) {
    SCOPED_TRACE(inverse);
    joy.state = TScriptedInput::CentredState();
    const bool leftOpen = f.Capture(TGetKeyWindow::kCaptureJoystick, kRocket, [&] {
      auto* box = f.window.findChild<QCheckBox*>("chInverseControl");
      EXPECT_TRUE(box->isVisibleTo(&f.window));
      EXPECT_EQ(f.window.findChild<QLabel*>("lbInfo")->text(), "Move a joystick, press a button or ESC to cancel");
      EXPECT_EQ(box->isChecked(), f.Binding(kRocket).IsAnalogInversed());
      // A centred stick must not count as a movement.
      f.Tick();
      EXPECT_TRUE(f.window.isVisible());
      // Changed after the dialog opened, so the stored flag must come from the box at the moment
      // of capture. The deflection is negative in both rounds and does not decide the flag.
      box->setChecked(inverse);
      joy.state.lY = -20000;
      joy.state.rgbButtons[2] = 0x80;
      f.Tick();
    });
    EXPECT_FALSE(leftOpen);
    const TGameControlJoy& j = f.Binding(kRocket).Joy();
    EXPECT_EQ(j.ControlType, jctAnalog);
    EXPECT_EQ(j.AnalogType, anYAxisL);
    EXPECT_EQ(j.Inverse, inverse);
    EXPECT_EQ(j.JoyNum, 0);
    EXPECT_EQ(f.Binding(kRocket).GetKey(), DIK_S);
  }
}

TEST_F(JoyCapture, ButtonsHatsNoneAndEscape) {
  auto& joy = backend.AddJoystick();
  struct TCase {
    const char* name;
    std::function<void()> act;
    TJoyControlType type;
    int32_t button, povId, povValue;
  };
  // -1 marks a field that the control type does not use. The hat value is in hundredths of a
  // degree, so 27000 is 270 degrees, or left. In the last case Escape and a button are down in the
  // same poll: Escape wins and the analog binding set before the capture stays.
  const TCase cases[] = {
      {"button", [&] { joy.state.rgbButtons[4] = 0x80; }, jctButton, 4, -1, -1},
      {"hat", [&] { joy.state.rgdwPOV[0] = 27000; }, jctPOV, -1, 0, 27000},
      {"none", [&] { f.Click("btnNone"); }, jctNone, -1, -1, -1},
      {"escape", [&] { backend.SetKeysDown({DIK_ESCAPE}); joy.state.rgbButtons[0] = 0x80; }, jctAnalog, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an inverted axis, so both a replaced and a kept binding can be told
    // from the default.
    f.Binding(kRocket).SetJoyAnalog(0, anXAxisR, true);
    joy.state = TScriptedInput::CentredState();
    backend.ReleaseAllKeys();
    const bool leftOpen = f.Capture(TGetKeyWindow::kCaptureJoystick, kRocket, [&] {
      EXPECT_TRUE(f.window.findChild<QCheckBox*>("chInverseControl")->isChecked());
      c.act();
      // The "none" click has already closed the dialog, so there is nothing left to poll.
      if (f.window.isVisible()) f.Tick();
    });
    EXPECT_FALSE(leftOpen);
    const TGameControlJoy& j = f.Binding(kRocket).Joy();
    EXPECT_EQ(j.ControlType, c.type);
    if (c.type == jctAnalog) {
      EXPECT_EQ(j.AnalogType, anXAxisR);  // unchanged
    } else {
      EXPECT_EQ(j.Button, c.button);
      EXPECT_EQ(j.POVid, c.povId);
      EXPECT_EQ(j.POVValue, c.povValue);
    }
    EXPECT_EQ(f.Binding(kRocket).GetKey(), DIK_S);
  }
}

TEST_F(JoyCapture, InputIsHeldOnlyWhileTheDialogIsOpenAndOnlyWhileActive) {
  auto& joy = backend.AddJoystick();
  f.Capture(TGetKeyWindow::kCaptureJoystick, 2, [&] {
    EXPECT_GT(backend.LiveDevices(), 0);
    backend.SetFocus(false);  // another window is in front: nothing can be read
    joy.state.rgbButtons[1] = 0x80;
    f.Tick();
    EXPECT_TRUE(f.window.isVisible());
    backend.SetFocus(true);
    // The button is still down, so the first poll with focus catches it. The open count of 1 below
    // shows that losing focus did not reopen the input.
    f.Tick();
  });
  EXPECT_EQ(f.Binding(2).Joy().ControlType, jctButton);
  EXPECT_EQ(backend.LiveDevices(), 0);
  EXPECT_EQ(backend.OpenCount(), 1);
  EXPECT_EQ(backend.CloseCount(), 1);

  // A second capture starts from fresh devices.
  joy.state = TScriptedInput::CentredState();
  f.Capture(TGetKeyWindow::kCaptureJoystick, 3, [&] {
    f.Tick();
    EXPECT_TRUE(f.window.isVisible());
    // 0 is a real hat direction, straight up, and must not be taken for a centred hat.
    joy.state.rgdwPOV[0] = 0;
    f.Tick();
  });
  EXPECT_EQ(f.Binding(3).Joy().ControlType, jctPOV);
  EXPECT_EQ(f.Binding(3).Joy().POVValue, 0);
  EXPECT_EQ(backend.OpenCount(), 2);
  EXPECT_EQ(backend.LiveDevices(), 0);
}

TEST(KeyCaptureWindow, Layout) {
  CaptureFixture f(nullptr);
  EXPECT_EQ(f.window.windowTitle(), "Control change");
  EXPECT_EQ(f.window.size(), QSize(749, 505));
  EXPECT_TRUE(f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  for (const char* name : {"btnNone", "btnCancel"}) {
    auto* b = f.window.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr);
    // A focused button would react to keys such as Space itself, which would get in the way of
    // capturing them.
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << name;
  }
}

}  // namespace
}  // namespace pelicarto
