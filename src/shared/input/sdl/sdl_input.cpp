#include "shared/input/sdl/sdl_input.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

#include "shared/input/key_latch.h"
#include "shared/input/scan_codes.h"

namespace pelicarto {
namespace {

bool OwnerFocused(SDL_Window* owner) {
  // The null test matters because SDL_GetKeyboardFocus returns null when no window has the focus,
  // which would equal a null owner.
  return owner != nullptr && SDL_GetKeyboardFocus() == owner;
}

// Foreground-only acquisition shared by all devices.
class TForeground {
 public:
  explicit TForeground(SDL_Window* owner) : owner_(owner) {}
  bool Acquire() {
    // The result is stored either way, so a failed Acquire also ends an earlier hold.
    acquired_ = OwnerFocused(owner_);
    return acquired_;
  }
  void Unacquire() { acquired_ = false; }
  // Losing the focus ends the acquisition until the next Acquire.
  bool Held() {
    if (acquired_ && !OwnerFocused(owner_)) acquired_ = false;
    return acquired_;
  }

 private:
  SDL_Window* owner_;
  bool acquired_ = false;
};

// The owner window's key events, watched on SDL's event queue as they are queued and latched,
// so that a tap shorter than a tick still reads as down for one update. Losing the focus lets
// go of every key; on taking the focus the keys already held are taken up.
//
// On X11 the keys come from the X events themselves and the X server's keymap, by keycode
// (evdev code + 8), as the settings program reads them: SDL names some keys by the keymap's
// symbol instead (keypad comma arrives as keypad period, Zenkaku/Hankaku as the mode switch),
// and a control bound to such a key in the settings program would never fire in the game.
class TSdlKeyboard : public TKeyboardDevice {
 public:
  explicit TSdlKeyboard(SDL_Window* owner) : fg_(owner), windowId_(SDL_GetWindowID(owner)) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(owner, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      x11Window_ = info.info.x11.window;
      x11Display_ = info.info.x11.display;
      x11_ = true;
      wmEventsBefore_ = SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    SDL_AddEventWatch(&TSdlKeyboard::Watch, this);
  }
  ~TSdlKeyboard() override {
    SDL_DelEventWatch(&TSdlKeyboard::Watch, this);
    if (x11_) SDL_EventState(SDL_SYSWMEVENT, wmEventsBefore_);
  }
  TSdlKeyboard(const TSdlKeyboard&) = delete;
  TSdlKeyboard& operator=(const TSdlKeyboard&) = delete;

  bool Acquire() override {
    if (!fg_.Acquire()) return false;
    TakeHeldKeys();
    return true;
  }
  void Unacquire() override {
    fg_.Unacquire();
    latch_.ReleaseAll();
  }
  TDeviceResult ReadState(TKeyState& state) override {
    SDL_PumpEvents();  // the events up to now, as a device read would give them
    if (!fg_.Held()) {
      latch_.ReleaseAll();
      return TDeviceResult::kNotAcquired;
    }
    latch_.Read(state);
    return TDeviceResult::kOk;
  }

 private:
  static int SDLCALL Watch(void* self, SDL_Event* e) {
    static_cast<TSdlKeyboard*>(self)->Take(*e);
    return 0;
  }
  void Take(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (x11_ || e.key.windowID != windowId_ || e.key.repeat != 0) return;
        if (const uint8_t dik = DikFromSdlScancode(e.key.keysym.scancode); dik != 0) {
          if (e.type == SDL_KEYDOWN && IsWindowToggle(dik, (e.key.keysym.mod & KMOD_ALT) != 0)) return;
          latch_.KeyEvent(dik, e.type == SDL_KEYDOWN);
        }
        break;
      case SDL_SYSWMEVENT: {
        if (!x11_ || e.syswm.msg == nullptr || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
        const XEvent& x = e.syswm.msg->msg.x11.event;
        if ((x.type != KeyPress && x.type != KeyRelease) || x.xkey.window != x11Window_) return;
        // With detectable auto-repeat a held key repeats as presses only, which the latch ignores.
        if (const uint8_t dik = DikFromX11Keycode(x.xkey.keycode); dik != 0) {
          if (x.type == KeyPress && IsWindowToggle(dik, (x.xkey.state & Mod1Mask) != 0)) return;
          latch_.KeyEvent(dik, x.type == KeyPress);
        }
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.windowID == windowId_ && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) latch_.ReleaseAll();
        break;
      default:
        break;
    }
  }

  // Keys already down when the window takes the focus, by the same codes their release will
  // come with: the X server's keymap on X11, SDL's key state elsewhere.
  void TakeHeldKeys() {
    if (x11_) {
      char keymap[32] = {};
      XQueryKeymap(x11Display_, keymap);
      for (uint32_t keycode = 8; keycode < 256; ++keycode) {
        if ((static_cast<unsigned char>(keymap[keycode / 8]) & (1u << (keycode % 8))) == 0) continue;
        if (const uint8_t dik = DikFromX11Keycode(keycode); dik != 0) latch_.KeyEvent(dik, true);
      }
      return;
    }
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (keys == nullptr) return;
    for (const auto& row : SdlScancodeTable()) {
      if (static_cast<int>(row.source) < count && keys[row.source] != 0) latch_.KeyEvent(row.dik, true);
    }
  }

  // Alt+Enter switches between the window and full screen; the game never sees that Enter.
  static bool IsWindowToggle(uint8_t dik, bool alt) { return alt && (dik == 0x1C || dik == 0x9C); }

  TForeground fg_;
  Uint32 windowId_;
  bool x11_ = false;
  Window x11Window_ = 0;
  Display* x11Display_ = nullptr;
  Uint8 wmEventsBefore_ = SDL_DISABLE;
  TKeyLatch latch_;
};

// Collects the owner window's mouse events from SDL's event queue as they are queued, up to
// the buffer size; older events are dropped and the loss reported once.
class TSdlMouse : public TMouseDevice {
 public:
  TSdlMouse(SDL_Window* owner, int bufferSize)
      : fg_(owner),
        windowId_(SDL_GetWindowID(owner)),
        capacity_(static_cast<std::size_t>(std::max(bufferSize, 1))) {
    // Registered in the body, when the members Watch uses are already built. SDL keeps this
    // pointer, so the destructor must remove the same pair of function and pointer.
    SDL_AddEventWatch(&TSdlMouse::Watch, this);
  }
  ~TSdlMouse() override { SDL_DelEventWatch(&TSdlMouse::Watch, this); }

  bool Acquire() override {
    const bool ok = fg_.Acquire();
    std::lock_guard lock(mutex_);
    collecting_ = ok;
    return ok;
  }
  void Unacquire() override {
    fg_.Unacquire();
    std::lock_guard lock(mutex_);
    collecting_ = false;
    events_.clear();
  }
  TDeviceResult ReadEvent(std::optional<TMouseEvent>& event) override {
    event.reset();
    // Pumping must come before the lock: it runs Watch on this thread, and Take locks the same
    // non-recursive mutex.
    SDL_PumpEvents();
    if (!fg_.Held()) {
      std::lock_guard lock(mutex_);
      collecting_ = false;
      events_.clear();
      return TDeviceResult::kNotAcquired;
    }
    std::lock_guard lock(mutex_);
    const bool overflow = overflow_;
    overflow_ = false;
    if (!events_.empty()) {
      event = events_.front();
      events_.pop_front();
    }
    return overflow ? TDeviceResult::kBufferOverflow : TDeviceResult::kOk;
  }

 private:
  static int SDLCALL Watch(void* self, SDL_Event* e) {
    static_cast<TSdlMouse*>(self)->Take(*e);
    // SDL ignores the result of a watch, and the event stays in its queue for the program's own
    // loop.
    return 0;
  }
  // The caller must hold mutex_.
  void Push(const TMouseEvent& ev) {
    if (events_.size() >= capacity_) {
      events_.pop_front();
      overflow_ = true;
    }
    events_.push_back(ev);
  }
  void Take(const SDL_Event& e) {
    using K = TMouseEvent::TKind;
    // SDL may call a watch from another thread than the one reading the device, so the queue and
    // both flags are guarded.
    std::lock_guard lock(mutex_);
    if (!collecting_) return;
    switch (e.type) {
      case SDL_MOUSEMOTION:
        if (e.motion.windowID != windowId_ || e.motion.which == SDL_TOUCH_MOUSEID) return;
        // One motion can give two records: xrel 5 and yrel -3 queue kMoveX 5, then kMoveY -3. An
        // axis that did not move queues nothing.
        if (e.motion.xrel != 0) Push({K::kMoveX, 0, e.motion.xrel});
        if (e.motion.yrel != 0) Push({K::kMoveY, 0, e.motion.yrel});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.windowID != windowId_ || e.button.which == SDL_TOUCH_MOUSEID) return;
        // SDL counts left, middle, right, X1, X2 from 1; the device order is left, right,
        // middle, then the extra buttons.
        static constexpr int kOrder[] = {-1, 0, 2, 1, 3, 4, 5, 6, 7};
        // Buttons past the table are dropped before it is indexed; SDL's right button, 3, becomes
        // 1.
        if (e.button.button >= std::size(kOrder)) return;
        const int button = kOrder[e.button.button];
        if (button < 0) return;
        Push({K::kButton, button, e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0x00});
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.windowID != windowId_) return;
        // Two steps of the wheel give 240; the sign follows SDL's y.
        Push({K::kWheel, 0, e.wheel.y * 120});
        break;
      default:
        break;
    }
  }

  TForeground fg_;
  Uint32 windowId_;
  std::size_t capacity_;
  std::mutex mutex_;
  bool collecting_ = false;
  bool overflow_ = false;
  std::deque<TMouseEvent> events_;
};

using TSdlJoystick = TSdlJoystickDevice<TForeground>;

}  // namespace

uint32_t PovFromSdlHat(uint8_t hat) {
  // Diagonals are SDL's combined bits, so right and down together match SDL_HAT_RIGHTDOWN and give
  // 13500, that is 135 degrees.
  switch (hat) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return 4500;
    case SDL_HAT_RIGHT:
      return 9000;
    case SDL_HAT_RIGHTDOWN:
      return 13500;
    case SDL_HAT_DOWN:
      return 18000;
    case SDL_HAT_LEFTDOWN:
      return 22500;
    case SDL_HAT_LEFT:
      return 27000;
    case SDL_HAT_LEFTUP:
      return 31500;
    default:
      return kPovCentred;  // centred, or an impossible combination
  }
}

void ReadSdlJoystick(SDL_Joystick* joystick, TDIJoyState2& state) {
  // Axes and buttons the controller lacks stay 0.
  state = TDIJoyState2{};
  int32_t* axes[] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                     &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
  // SDL returns a negative count on failure; min keeps it negative and the loop does not run. The
  // hat and button counts below behave alike.
  const int axisCount = std::min(SDL_JoystickNumAxes(joystick), static_cast<int>(std::size(axes)));
  for (int i = 0; i < axisCount; ++i) *axes[i] = SDL_JoystickGetAxis(joystick, i);

  // Needed after the zeroing above, since 0 would mean a hat held up.
  for (auto& pov : state.rgdwPOV) pov = kPovCentred;
  const int hatCount = std::min(SDL_JoystickNumHats(joystick), 4);
  for (int i = 0; i < hatCount; ++i) state.rgdwPOV[i] = PovFromSdlHat(SDL_JoystickGetHat(joystick, i));

  const int buttonCount = std::min(SDL_JoystickNumButtons(joystick), 128);
  for (int i = 0; i < buttonCount; ++i)
    state.rgbButtons[i] = SDL_JoystickGetButton(joystick, i) != 0 ? 0x80 : 0x00;
}

bool ListSdlJoysticks(std::vector<TJoystickInstance>& found) {
  found.clear();
  SDL_JoystickUpdate();
  const int count = SDL_NumJoysticks();
  if (count < 0) return false;
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_IsGameController(i) ? SDL_GameControllerNameForIndex(i) : SDL_JoystickNameForIndex(i);
    found.push_back({i, name != nullptr ? name : ""});
  }
  return true;
}

TSdlController::TSdlController(TSdlController&& other) noexcept
    : pad_(std::exchange(other.pad_, nullptr)), joystick_(std::exchange(other.joystick_, nullptr)) {}

TSdlController& TSdlController::operator=(TSdlController&& other) noexcept {
  if (this != &other) {
    Close();
    pad_ = std::exchange(other.pad_, nullptr);
    joystick_ = std::exchange(other.joystick_, nullptr);
  }
  return *this;
}

TSdlController::~TSdlController() {
  Close();
}

void TSdlController::Close() {
  if (pad_ != nullptr) {
    SDL_GameControllerClose(pad_);  // closes its joystick too
  } else if (joystick_ != nullptr) {
    SDL_JoystickClose(joystick_);
  }
  pad_ = nullptr;
  joystick_ = nullptr;
}

namespace {

// The buttons of a game pad in the order of the record (the d-pad is the hat instead).
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,           SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,           SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,        SDL_CONTROLLER_BUTTON_START,       SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,  SDL_CONTROLLER_BUTTON_GUIDE,       SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,     SDL_CONTROLLER_BUTTON_PADDLE2,     SDL_CONTROLLER_BUTTON_PADDLE3,
    SDL_CONTROLLER_BUTTON_PADDLE4,     SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

uint8_t PadHat(SDL_GameController* pad) {
  uint8_t hat = SDL_HAT_CENTERED;
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0) hat |= SDL_HAT_UP;
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0) hat |= SDL_HAT_RIGHT;
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0) hat |= SDL_HAT_DOWN;
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0) hat |= SDL_HAT_LEFT;
  return hat;
}

}  // namespace

int TSdlController::Open(int index, TJoystickCaps& caps) {
  Close();
  if (SDL_IsGameController(index)) {
    pad_ = SDL_GameControllerOpen(index);
    if (pad_ == nullptr) return -39;
    joystick_ = SDL_GameControllerGetJoystick(pad_);
    caps.axes = 6;
    caps.buttons = static_cast<int>(std::size(kPadButtons));
    caps.povs = 1;
    return 0;
  }
  joystick_ = SDL_JoystickOpen(index);
  if (joystick_ == nullptr) return -39;
  const int axes = SDL_JoystickNumAxes(joystick_);
  const int buttons = SDL_JoystickNumButtons(joystick_);
  const int hats = SDL_JoystickNumHats(joystick_);
  if (axes < 0 || buttons < 0 || hats < 0) {
    Close();
    return -47;
  }
  caps.axes = std::min(axes, 8);
  caps.buttons = std::min(buttons, 128);
  caps.povs = std::min(hats, 4);
  return 0;
}

bool TSdlController::Attached() const {
  return joystick_ != nullptr && SDL_JoystickGetAttached(joystick_) == SDL_TRUE;
}

void TSdlController::Read(TDIJoyState2& state) const {
  if (pad_ == nullptr) {
    ReadSdlJoystick(joystick_, state);
    return;
  }
  state = TDIJoyState2{};
  state.lX = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX);
  state.lY = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY);
  state.lZ = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  state.lRx = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTX);
  state.lRy = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTY);
  state.lRz = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  for (auto& pov : state.rgdwPOV) pov = kPovCentred;
  state.rgdwPOV[0] = PovFromSdlHat(PadHat(pad_));
  for (std::size_t i = 0; i < std::size(kPadButtons); ++i)
    state.rgbButtons[i] = SDL_GameControllerGetButton(pad_, kPadButtons[i]) != 0 ? 0x80 : 0x00;
}

TSdlInput::TSdlInput(SDL_Window* owner) : owner_(owner) {}

TSdlInput::~TSdlInput() {
  Close();
}

bool TSdlInput::HasFocus() const {
  return OwnerFocused(owner_);
}

bool TSdlInput::Open() {
  // The owner window exists only once the program has started SDL video.
  return owner_ != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void TSdlInput::Close() {
  if (watching_) {
    SDL_DelEventWatch(&TSdlInput::WatchDevices, this);
    watching_ = false;
  }
  if (startedJoystick_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    startedJoystick_ = false;
  }
}

int TSdlInput::CreateKeyboard(std::unique_ptr<TKeyboardDevice>& device) {
  if (owner_ == nullptr) return -30;
  device = std::make_unique<TSdlKeyboard>(owner_);
  return 0;
}

int TSdlInput::CreateMouse(int bufferSize, std::unique_ptr<TMouseDevice>& device) {
  if (owner_ == nullptr) return -33;
  device = std::make_unique<TSdlMouse>(owner_, bufferSize);
  return 0;
}

bool TSdlInput::EnumerateJoysticks(std::vector<TJoystickInstance>& found) {
  found.clear();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    startedJoystick_ = true;
  }
  if (!watching_) {
    SDL_AddEventWatch(&TSdlInput::WatchDevices, this);
    watching_ = true;
  }
  return ListSdlJoysticks(found);
}

int SDLCALL TSdlInput::WatchDevices(void* self, SDL_Event* e) {
  if (e->type == SDL_JOYDEVICEADDED || e->type == SDL_JOYDEVICEREMOVED)
    static_cast<TSdlInput*>(self)->joystickChange_ = true;
  return 0;
}

bool TSdlInput::TakeJoystickChange() {
  return joystickChange_.exchange(false);
}

int TSdlInput::CreateJoystick(const TJoystickInstance& instance, std::unique_ptr<TJoystickDevice>& device,
                              TJoystickCaps& caps) {
  TSdlController controller;
  if (const int r = controller.Open(instance.index, caps); r != 0) return r;
  device = std::make_unique<TSdlJoystick>(owner_, std::move(controller));
  return 0;
}

}  // namespace pelicarto
