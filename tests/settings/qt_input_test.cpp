/*
 * Checks that key events sent to a Qt window can be read back as DirectInput scan codes. Events
 * reach the backend through its owner window, and TPowerInput exposes them only after an Update,
 * so the tests send events first and then poll with Down. Reading depends on the owner being the
 * active window, which SetUp waits for before it initializes the input.
 */
#include "settings/qt_input.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QTest>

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

  // The backend points to the owner and the input to the backend, so this order also makes them go
  // away in the safe direction, users first.
  QDialog owner;
  TQtInput backend{&owner};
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

TEST_F(QtInputTest, LosingTheActivationReleasesEveryKeyAndStopsReading) {
  QTest::keyPress(&owner, Qt::Key_S);
  EXPECT_TRUE(Down(DIK_S));
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_NE(input.Update(), kInputOk);
  // Keys pressed meanwhile in another window are not seen.
  QTest::keyPress(&other, Qt::Key_D);
  owner.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  // No release event was sent for S; it is up because losing the activation cleared it.
  EXPECT_FALSE(Down(DIK_S));
  EXPECT_FALSE(input.GetKbdKey(DIK_D));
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
