#pragma once

// The input backend of the settings program's capture dialog. The keyboard is the owner
// window's own key events, translated to scan codes: the native key code where the windowing
// system gives X11 / evdev codes, else the Qt key. The events go through a key latch, so a key
// tapped between two reads still reads as down once. Key events only tell of changes: when the
// input opens and whenever the owner becomes active, the keys the windowing system says are
// down already are taken as pressed, so a key held beforehand (Shift, Ctrl and Alt included,
// which never repeat) counts at once. Game controllers come from the SDL joystick API, mapped
// onto the extended joystick record as in the game. Like the devices of a foreground input
// API, every device can be acquired only while the owner window is the active window, and
// losing the activation releases every key.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "shared/input/input_backend.h"
#include "shared/input/key_latch.h"

class QKeyEvent;

namespace pelicarto {

// The scan code of a key event, 0 when it has none. `nativeIsX11` tells that the event's
// native scan code is an X11 keycode (evdev code + 8); that code wins when it translates,
// because only it tells the right Shift and Ctrl from the left ones.
uint8_t ScanCodeOfKeyEvent(const QKeyEvent& event, bool nativeIsX11);

// Whether the running platform plugin reports X11 keycodes as native scan codes.
bool PlatformGivesX11Keycodes();

// The keys down right now, as the windowing system tells them: byte n is 0x80 while scan code
// n is down.
using TKeyboardQuery = std::function<TKeyState()>;

// The keys down in an X server's keymap: 32 bytes, bit k of byte k / 8 (least significant bit
// first) set while X keycode k is down.
TKeyState KeyStateFromX11Keymap(const uint8_t (&keymap)[32]);
// The modifiers Qt reports, as the left-hand keys (Qt cannot tell the sides apart).
TKeyState KeyStateFromModifiers(Qt::KeyboardModifiers modifiers);
// The real keyboard: the X server's keymap on the xcb platform, else only the modifiers.
TKeyState QueryKeyboard();

class TQtInput : public QObject, public TInputBackend {
  Q_OBJECT

 public:
  // The owner is the window whose key events make up the keyboard; it is not owned. `query`
  // tells which keys are down already when the input opens or the owner becomes active.
  explicit TQtInput(QWidget* owner, TKeyboardQuery query = QueryKeyboard);
  TQtInput(const TQtInput&) = delete;
  TQtInput& operator=(const TQtInput&) = delete;
  ~TQtInput() override;

  QWidget* Owner() const { return owner_; }
  bool OwnerActive() const;
  void SetKeyboardQuery(TKeyboardQuery query) { query_ = std::move(query); }
  // The keyboard state for one read (see TKeyLatch::Read).
  void ReadKeys(TKeyState& state) { latch_.Read(state); }
  // Advances whenever the owner loses the activation; acquisitions end with it.
  unsigned ActivationEpoch() const { return epoch_; }

  bool Open() override;
  void Close() override;
  int CreateKeyboard(std::unique_ptr<TKeyboardDevice>& device) override;
  int CreateMouse(int bufferSize, std::unique_ptr<TMouseDevice>& device) override;
  bool EnumerateJoysticks(std::vector<TJoystickInstance>& found) override;
  int CreateJoystick(const TJoystickInstance& instance, std::unique_ptr<TJoystickDevice>& device,
                     TJoystickCaps& caps) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool BelongsToOwner(QObject* watched) const;
  void ReleaseKeys();
  void TakeHeldKeys();

  QPointer<QWidget> owner_;
  bool open_ = false;
  bool startedJoystick_ = false;
  bool nativeIsX11_ = false;
  unsigned epoch_ = 0;
  TKeyboardQuery query_;
  TKeyLatch latch_;
};

}  // namespace pelicarto
