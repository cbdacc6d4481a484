#include "settings/qt_input.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

#include "shared/input/power_input.h"
#include "shared/input/scan_codes.h"

namespace pelicarto {
namespace {

class QtInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner.resize(200, 100);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    ASSERT_EQ(input.Initialize(), kInputOk);
  }

  bool Down(int dik) {
    // GetKbdKey reads the state fetched by the last Update, so a fresh one is taken before each
    // look.
    EXPECT_EQ(input.Update(), kInputOk);
    return input.GetKbdKey(dik);
  }

  // Makes another window the active one and then the owner again.
  void SwitchAwayAndBack(const std::function<void(QWidget& other)>& meanwhile) {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    meanwhile(other);
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  }

  QDialog owner;
  TKeyState held{};  // what the windowing system says is down
  TQtInput backend{&owner, [this] { return held; }};
  TPowerInput input{&backend};
};

TEST_F(QtInputTest, KeyEventsOfTheWindowBecomeScanCodes) {
  struct TCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    uint8_t dik;
  };
  const TCase cases[] = {
      {Qt::Key_A, Qt::NoModifier, DIK_A},
      {Qt::Key_Left, Qt::NoModifier, DIK_LEFT},
      {Qt::Key_Return, Qt::NoModifier, DIK_RETURN},
      {Qt::Key_Enter, Qt::KeypadModifier, DIK_NUMPADENTER},
      {Qt::Key_7, Qt::KeypadModifier, 0x47},  // keypad 7, not the 7 of the main block
      {Qt::Key_Exclam, Qt::ShiftModifier, DIK_1},
  };
  for (const auto& c : cases) {
    QTest::keyPress(&owner, c.key, c.modifiers);
    EXPECT_TRUE(Down(c.dik)) << int(c.dik);
    QTest::keyRelease(&owner, c.key, c.modifiers);
    EXPECT_FALSE(Down(c.dik)) << int(c.dik);
  }
}

TEST_F(QtInputTest, HeldKeysStayDownThroughAutoRepeat) {
  QTest::keyPress(&owner, Qt::Key_Z);
  // The final true marks the event as auto-repeat. Such a release does not mean the finger has
  // left the key, so Z must stay down until the real release.
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(&owner, &repeatRelease);
  EXPECT_TRUE(Down(DIK_Z));
  // A key held before the window was active shows up with its first repeat.
  QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(&owner, &repeatPress);
  EXPECT_TRUE(Down(DIK_X));
  QTest::keyRelease(&owner, Qt::Key_Z);
  EXPECT_FALSE(Down(DIK_Z));
  EXPECT_TRUE(Down(DIK_X));
}

TEST_F(QtInputTest, TheWindowGetsNoKeysWhileTheInputIsOpen) {
  QTest::keyClick(&owner, Qt::Key_Escape);  // a dialog would close on it
  EXPECT_TRUE(owner.isVisible());
  input.Finalize();
  QTest::keyClick(&owner, Qt::Key_Escape);
  EXPECT_FALSE(owner.isVisible());
}

// A key that goes down and up again between two reads is not lost: it reads as down (a press)
// once and as up (a release) at the next read.
TEST_F(QtInputTest, TapsBetweenTwoReadsAreSeen) {
  struct TCase {
    const char* name;
    int taps;  // press and release pairs between two reads
  };
  const TCase cases[] = {{"one tap", 1}, {"two taps", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.taps; ++i) {
      QTest::keyPress(&owner, Qt::Key_Q);
      QTest::keyRelease(&owner, Qt::Key_Q);
    }
    for (int i = 0; i < c.taps; ++i) {
      EXPECT_TRUE(Down(DIK_Q));
      EXPECT_TRUE(input.GetKPressed(DIK_Q));
      EXPECT_FALSE(Down(DIK_Q));
      EXPECT_TRUE(input.GetKReleased(DIK_Q));
    }
    EXPECT_FALSE(Down(DIK_Q));
    EXPECT_FALSE(input.GetKReleased(DIK_Q));
  }
}

TEST_F(QtInputTest, LosingTheActivationReleasesEveryKeyAndStopsReading) {
  QTest::keyPress(&owner, Qt::Key_S);
  QTest::keyPress(&owner, Qt::Key_T);
  EXPECT_TRUE(Down(DIK_S));
  EXPECT_TRUE(input.GetKbdKey(DIK_T));
  SwitchAwayAndBack([&](QWidget& other) {
    EXPECT_NE(input.Update(), kInputOk);
    EXPECT_TRUE(input.GetKReleased(DIK_S));
    EXPECT_TRUE(input.GetKReleased(DIK_T));
    // Keys pressed meanwhile in another window are not seen; T is still held on the way back.
    QTest::keyPress(&other, Qt::Key_D);
    held[DIK_T] = 0x80;
  });
  // Back in the window no key is down that was let go while away, nor one pressed elsewhere;
  // the key still held reads as let go once and then as pressed again.
  EXPECT_FALSE(Down(DIK_S));
  EXPECT_FALSE(input.GetKbdKey(DIK_D));
  EXPECT_FALSE(input.GetKbdKey(DIK_T));
  EXPECT_TRUE(Down(DIK_T));
  EXPECT_TRUE(input.GetKPressed(DIK_T));
  EXPECT_FALSE(Down(DIK_S));
}

// Keys held before the input opens never repeat into the window (modifiers never repeat at
// all): the windowing system's word on them counts as their press.
TEST_F(QtInputTest, KeysHeldBeforeTheInputOpensAreDownAtTheFirstRead) {
  struct TCase {
    const char* name;
    std::vector<int> held;
  };
  const TCase cases[] = {
      {"a letter", {DIK_K}},
      {"left Shift alone", {DIK_LSHIFT}},
      {"right Shift and right Ctrl", {DIK_RSHIFT, DIK_RCONTROL}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    input.Finalize();
    held = {};
    for (int k : c.held) held[static_cast<std::size_t>(k)] = 0x80;
    ASSERT_EQ(input.Initialize(), kInputOk);
    held = {};  // what is asked later does not matter
    ASSERT_EQ(input.Update(), kInputOk);
    for (int k = 1; k < 256; ++k) {
      const bool expected = std::find(c.held.begin(), c.held.end(), k) != c.held.end();
      EXPECT_EQ(input.GetKbdKey(k), expected) << k;
    }
  }
  // Such a key is let go by an ordinary key event.
  input.Finalize();
  held = {};
  held[DIK_LSHIFT] = 0x80;
  ASSERT_EQ(input.Initialize(), kInputOk);
  EXPECT_TRUE(Down(DIK_LSHIFT));
  QTest::keyRelease(&owner, Qt::Key_Shift);
  EXPECT_FALSE(Down(DIK_LSHIFT));
}

TEST(QtInputHeldKeys, TheXKeymapTellsLeftFromRight) {
  struct TCase {
    uint32_t x11Keycode;
    uint8_t dik;  // 0: no scan code
  };
  const TCase cases[] = {
      {9, DIK_ESCAPE},   {38, DIK_A},        {50, DIK_LSHIFT}, {62, DIK_RSHIFT}, {37, DIK_LCONTROL},
      {105, DIK_RCONTROL}, {64, DIK_LMENU}, {108, DIK_RMENU}, {255, 0},         {3, 0},
  };
  // Each key alone, then all at once.
  uint8_t all[32] = {};
  TKeyState allExpected{};
  for (const auto& c : cases) {
    uint8_t keymap[32] = {};
    keymap[c.x11Keycode / 8] = static_cast<uint8_t>(1u << (c.x11Keycode % 8));
    all[c.x11Keycode / 8] |= keymap[c.x11Keycode / 8];
    TKeyState expected{};
    if (c.dik != 0) expected[c.dik] = allExpected[c.dik] = 0x80;
    EXPECT_EQ(KeyStateFromX11Keymap(keymap), expected) << c.x11Keycode;
  }
  EXPECT_EQ(KeyStateFromX11Keymap(all), allExpected);
}

TEST(QtInputHeldKeys, ModifiersAloneAreTheLeftKeys) {
  struct TCase {
    Qt::KeyboardModifiers modifiers;
    std::vector<int> down;
  };
  const TCase cases[] = {
      {Qt::NoModifier, {}},
      {Qt::ShiftModifier, {DIK_LSHIFT}},
      {Qt::ControlModifier | Qt::AltModifier, {DIK_LCONTROL, DIK_LMENU}},
      {Qt::KeypadModifier | Qt::MetaModifier, {}},
  };
  for (const auto& c : cases) {
    TKeyState expected{};
    for (int k : c.down) expected[static_cast<std::size_t>(k)] = 0x80;
    EXPECT_EQ(KeyStateFromModifiers(c.modifiers), expected) << c.modifiers.toInt();
  }
}

TEST(QtInputScanCodes, NativeX11CodesTellLeftFromRight) {
  struct TCase {
    Qt::Key key;
    quint32 nativeScanCode;
    bool nativeIsX11;
    uint8_t dik;
  };
  // X11 key codes are the Linux ones plus 8: 62 gives 54, which is 0x36, and 38 gives 30, the code
  // of A. Right Ctrl, 105, gives 97 and needs a translation of its own, since DIK_RCONTROL is
  // 0x9D.
  const TCase cases[] = {
      {Qt::Key_Shift, 62, true, 0x36},            // right Shift
      {Qt::Key_Shift, 62, false, DIK_LSHIFT},     // a Qt key cannot tell
      {Qt::Key_Control, 105, true, DIK_RCONTROL}, // right Ctrl
      {Qt::Key_A, 38, true, DIK_A},
      {Qt::Key_A, 0, true, DIK_A},                // no native code: the Qt key
      {Qt::Key_unknown, 0, true, 0},
  };
  for (const auto& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier, c.nativeScanCode, 0, 0);
    EXPECT_EQ(ScanCodeOfKeyEvent(event, c.nativeIsX11), c.dik) << c.nativeScanCode;
  }
}

}  // namespace
}  // namespace pelicarto
