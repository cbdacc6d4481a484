#pragma once

// The input backend of the settings program's capture dialog. The keyboard is the owner
// window's own key events, translated to scan codes: the native key code where the windowing
// system gives X11 / evdev codes, else the Qt key. Game controllers come from the SDL joystick
// API, mapped onto the extended joystick record as in the game. Like the devices of a
// foreground input API, every device can be acquired only while the owner window is the
// active window, and losing the activation releases every key.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "shared/input/input_backend.h"

class QKeyEvent;

namespace pelicarto {

// The scan code of a key event, 0 when it has none. `nativeIsX11` tells that the event's
// native scan code is an X11 keycode (evdev code + 8); that code wins when it translates,
// because only it tells the right Shift and Ctrl from the left ones.
uint8_t ScanCodeOfKeyEvent(const QKeyEvent& event, bool nativeIsX11);

// Whether the running platform plugin reports X11 keycodes as native scan codes.
bool PlatformGivesX11Keycodes();

class TQtInput : public QObject, public TInputBackend {
  Q_OBJECT

 public:
  // The owner is the window whose key events make up the keyboard; it is not owned.
  explicit TQtInput(QWidget* owner);
  TQtInput(const TQtInput&) = delete;
  TQtInput& operator=(const TQtInput&) = delete;
  ~TQtInput() override;

  QWidget* Owner() const { return owner_; }
  bool OwnerActive() const;
  // The keys down as the key events told them since Open.
  const TKeyState& Keys() const { return keys_; }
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

  QPointer<QWidget> owner_;
  bool open_ = false;
  bool startedJoystick_ = false;
  bool nativeIsX11_ = false;
  unsigned epoch_ = 0;
  TKeyState keys_{};
};

}  // namespace pelicarto
