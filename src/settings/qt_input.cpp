/*
 * An event filter on the whole application turns the owner window's key events into scan codes and
 * feeds them to a latch, from which the keyboard device reads. Open installs the filter and Close
 * removes it. An epoch counter ties this to acquisition: it advances on open, on close and on each
 * release of the keys, and a device that acquired under an older number has lost its hold. The
 * keyboard device keeps a reference to its TQtInput and must not outlive it. Joysticks bypass the
 * filter and are read through SDL.
 */
#include "settings/qt_input.h"

#include <SDL.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include "shared/input/scan_codes.h"
#include "shared/input/sdl/sdl_input.h"

namespace pelicarto {
namespace {

// Acquisition of one device: granted while the owner is active, lost with the activation.
class TForeground {
 public:
  // Remembers the epoch at acquisition. If a device acquires at epoch 3 and the owner is
  // deactivated, the epoch becomes 4, and the device stays lost until Acquire is called again,
  // even if the window is active by then.
  explicit TForeground(const TQtInput& input) : input_(input) {}
  bool Acquire() {
    acquired_ = input_.OwnerActive();
    epoch_ = input_.ActivationEpoch();
    return acquired_;
  }
  void Unacquire() { acquired_ = false; }
  bool Held() {
    // The epoch test catches an activation lost and regained between two reads, which OwnerActive
    // alone would miss.
    if (acquired_ && (epoch_ != input_.ActivationEpoch() || !input_.OwnerActive())) acquired_ = false;
    return acquired_;
  }

 private:
  const TQtInput& input_;
  bool acquired_ = false;
  unsigned epoch_ = 0;
};

class TQtKeyboard : public TKeyboardDevice {
 public:
  explicit TQtKeyboard(TQtInput& input) : input_(input), fg_(input) {}
  bool Acquire() override { return fg_.Acquire(); }
  void Unacquire() override { fg_.Unacquire(); }
  TDeviceResult ReadState(TKeyState& state) override {
    // The caller's state is left unchanged here, so it must look at the result before using the
    // keys.
    if (!fg_.Held()) return TDeviceResult::kNotAcquired;
    input_.ReadKeys(state);
    return TDeviceResult::kOk;
  }

 private:
  TQtInput& input_;
  TForeground fg_;
};

using TQtSdlJoystick = TSdlJoystickDevice<TForeground>;

#if QT_CONFIG(xcb)
// The X server's keymap through Qt's own connection; false without one.
bool QueryX11Keymap(uint8_t (&keymap)[32]) {
  // The connection belongs to Qt and must not be closed here. The keymap is written on success
  // alone.
  auto* app = qGuiApp;
  if (app == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return false;
  // Waits for the server's answer. The reply is allocated by xcb and has to be released with free.
  xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
  if (reply == nullptr) return false;
  static_assert(sizeof(reply->keys) == sizeof(keymap));
  std::memcpy(keymap, reply->keys, sizeof(keymap));
  std::free(reply);
  return true;
}
#else
bool QueryX11Keymap(uint8_t (&)[32]) {
  return false;
}
#endif

}  // namespace

// A native code without a translation falls through to the Qt key. The keypad flag is passed along
// because Qt uses the same key value for a digit on the keypad and in the main row.
uint8_t ScanCodeOfKeyEvent(const QKeyEvent& event, bool nativeIsX11) {
  if (nativeIsX11) {
    if (const uint8_t dik = DikFromX11Keycode(event.nativeScanCode()); dik != 0) return dik;
  }
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  return DikFromQtKey(static_cast<uint32_t>(event.key()), keypad);
}

bool PlatformGivesX11Keycodes() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform == QLatin1String("wayland");
}

TKeyState KeyStateFromX11Keymap(const uint8_t (&keymap)[32]) {
  TKeyState state{};
  for (uint32_t keycode = 0; keycode < 256; ++keycode) {
    // Keycode 50, for example, is bit 2 of byte 6.
    if ((keymap[keycode / 8] & (1u << (keycode % 8))) == 0) continue;
    if (const uint8_t dik = DikFromX11Keycode(keycode); dik != 0) state[dik] = 0x80;
  }
  return state;
}

TKeyState KeyStateFromModifiers(Qt::KeyboardModifiers modifiers) {
  TKeyState state{};
  if (modifiers.testFlag(Qt::ShiftModifier)) state[DIK_LSHIFT] = 0x80;
  if (modifiers.testFlag(Qt::ControlModifier)) state[DIK_LCONTROL] = 0x80;
  if (modifiers.testFlag(Qt::AltModifier)) state[DIK_LMENU] = 0x80;
  return state;
}

// With no application object there is nothing to ask, and the result is a table with no key down.
TKeyState QueryKeyboard() {
  // Without an X server (offscreen, a Wayland compositor) only the modifiers can be asked for.
  if (uint8_t keymap[32]; QueryX11Keymap(keymap)) return KeyStateFromX11Keymap(keymap);
  if (qGuiApp == nullptr) return {};
  return KeyStateFromModifiers(QGuiApplication::queryKeyboardModifiers());
}

TQtInput::TQtInput(QWidget* owner, TKeyboardQuery query) : owner_(owner), query_(std::move(query)) {}

TQtInput::~TQtInput() {
  Close();
}

// owner_ is a QPointer and turns null when the window is destroyed, so this then answers false.
bool TQtInput::OwnerActive() const {
  return owner_ != nullptr && owner_->isVisible() && owner_->isActiveWindow();
}

// A second call while open changes nothing and still returns true. The latch is emptied before the
// held keys are taken, since clearing it afterwards would lose them.
bool TQtInput::Open() {
  if (owner_ == nullptr || QCoreApplication::instance() == nullptr) return false;
  if (!open_) {
    latch_.Clear();
    ++epoch_;
    nativeIsX11_ = PlatformGivesX11Keycodes();
    QCoreApplication::instance()->installEventFilter(this);
    open_ = true;
    TakeHeldKeys();
  }
  return true;
}

// Can be called repeatedly. The joystick part has its own flag because EnumerateJoysticks can
// start SDL without Open, and a subsystem that was already running before is not shut down here.
void TQtInput::Close() {
  if (open_) {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
    open_ = false;
    latch_.Clear();
    ++epoch_;
  }
  if (startedJoystick_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    startedJoystick_ = false;
  }
}

// Besides letting go of the keys, the new epoch makes each device acquire again.
void TQtInput::ReleaseKeys() {
  latch_.ReleaseAll();
  ++epoch_;
}

void TQtInput::TakeHeldKeys() {
  if (!query_) return;
  const TKeyState held = query_();
  // Starts at 1 because 0 means "no scan code".
  for (int code = 1; code < 256; ++code) {
    // A key the latch already has down stays as it is.
    if ((held[static_cast<std::size_t>(code)] & 0x80) != 0) latch_.KeyEvent(code, true);
  }
}

// window() gives the top-level widget, so keys sent to a child of the owner count, while those of
// other windows pass through. The type check makes the cast valid.
bool TQtInput::BelongsToOwner(QObject* watched) const {
  if (owner_ == nullptr || !watched->isWidgetType()) return false;
  return static_cast<QWidget*>(watched)->window() == owner_;
}

bool TQtInput::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // Qt delivers a key to the native window object before the focused widget. That object is
      // not a widget, so the first delivery passes and the key is counted once, at the widget.
      if (!BelongsToOwner(watched)) break;
      const auto* key = static_cast<const QKeyEvent*>(event);
      const uint8_t dik = ScanCodeOfKeyEvent(*key, nativeIsX11_);
      // Auto-repeat comes as release and press pairs: its presses change nothing in the latch,
      // its releases must not reach it.
      if (dik != 0 && (event->type() == QEvent::KeyPress || !key->isAutoRepeat()))
        latch_.KeyEvent(dik, event->type() == QEvent::KeyPress);
      // Keys belong to the capture alone: no button or shortcut of the window acts on them.
      return true;
    }
    case QEvent::ShortcutOverride:
      if (BelongsToOwner(watched)) {
        event->accept();  // no application shortcut takes a key away from the capture
        return true;
      }
      break;
    case QEvent::WindowActivate:
      // Keys pressed while another window was active sent no events here, so they are asked for
      // now.
      if (watched == owner_) TakeHeldKeys();
      break;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
      if (watched == owner_) ReleaseKeys();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// 0 means success; after any other result the device pointer is unchanged.
int TQtInput::CreateKeyboard(std::unique_ptr<TKeyboardDevice>& device) {
  if (owner_ == nullptr) return -30;
  device = std::make_unique<TQtKeyboard>(*this);
  return 0;
}

int TQtInput::CreateMouse(int /*bufferSize*/, std::unique_ptr<TMouseDevice>& /*device*/) {
  return -33;  // the settings program never reads the mouse through the input component
}

// The list is cleared first, so a failed start of SDL leaves it empty.
bool TQtInput::EnumerateJoysticks(std::vector<TJoystickInstance>& found) {
  found.clear();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    // SDL must not take over the program's signals; joystick events are not queued, the
    // devices are read by polling.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The signal hint has to be set before this call to take effect.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    startedJoystick_ = true;
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
  }
  return ListSdlJoysticks(found);
}

// The controller is opened in a local object first, so a failure returns SDL's side of the result
// and leaves the device pointer alone. On success it is moved into the new device.
int TQtInput::CreateJoystick(const TJoystickInstance& instance, std::unique_ptr<TJoystickDevice>& device,
                             TJoystickCaps& caps) {
  TSdlController controller;
  if (const int r = controller.Open(instance.index, caps); r != 0) return r;
  device = std::make_unique<TQtSdlJoystick>(*this, std::move(controller));
  return 0;
}

}  // namespace pelicarto
