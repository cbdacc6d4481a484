#include "game/shell/sdl/game_program.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "game/ports/frame_renderer.h"
#include "game/ports/sound.h"
#include "game/shell/debug_log.h"
#include "game/shell/loading.h"
#include "game/shell/menus.h"
#include "game/shell/mission_clock.h"
#include "game/shell/object_table.h"
#include "game/shell/sdl/frame_pacer.h"
#include "game/shell/sdl/loading_window.h"
#include "game/shell/sdl/main_window.h"
#include "game/shell/sdl/message_boxes.h"
#include "game/shell/tick.h"
#include "game/world/context.h"
#include "shared/config/config.h"
#include "shared/config/folders.h"
#include "shared/input/power_input.h"
#include "shared/input/sdl/sdl_input.h"
#include "shared/timer/power_timer.h"

namespace pelicarto {
namespace {

// A file of the loading sequence could not be read: its box has been shown and the program
// ends at once, saving nothing.
struct EProgramHalt {};

// The input component needs its backend before the configuration is read, and the SDL backend
// needs the main window, which exists only after that: this stands in until the window is there.
class TDeferredInputBackend final : public TInputBackend {
 public:
  // Takes ownership of the real backend. Run does this as soon as the window exists, before the
  // loading sequence initialises the input.
  void Attach(std::unique_ptr<TSdlInput> target) { target_ = std::move(target); }
  void Detach() { target_.reset(); }

  // Before Attach and after Detach the calls still get an answer: false here and in
  // EnumerateJoysticks, the matching failure code from the Create methods.
  bool Open() override { return target_ != nullptr && target_->Open(); }
  void Close() override {
    if (target_) target_->Close();
  }
  int CreateKeyboard(std::unique_ptr<TKeyboardDevice>& device) override {
    return target_ ? target_->CreateKeyboard(device) : kKeyboardCreateFailed;
  }
  int CreateMouse(int bufferSize, std::unique_ptr<TMouseDevice>& device) override {
    return target_ ? target_->CreateMouse(bufferSize, device) : kMouseCreateFailed;
  }
  bool EnumerateJoysticks(std::vector<TJoystickInstance>& found) override {
    return target_ != nullptr && target_->EnumerateJoysticks(found);
  }
  int CreateJoystick(const TJoystickInstance& instance, std::unique_ptr<TJoystickDevice>& device,
                     TJoystickCaps& caps) override {
    return target_ ? target_->CreateJoystick(instance, device, caps) : kJoystickCreateFailed;
  }

 private:
  std::unique_ptr<TSdlInput> target_;
};

// Seconds on the steady clock, for the frame pacing.
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class TGameProgram;

// Borrows the program and the loading window and must not outlive them. Load creates it after the
// window in the same scope, so it is destroyed first.
class TProgramLoadingHooks final : public TLoadingHooks {
 public:
  TProgramLoadingHooks(TGameProgram& program, TLoadingWindow& window) : program_(program), window_(window) {}

  void Step() override { window_.Step(); }
  void LoadSounds(TGameContext& ctx) override;
  void LoadTextures(TGameContext& ctx) override;
  void LoadModels(TGameContext& ctx) override;
  void SetFixedRenderState(TGameContext& ctx) override;
  void BuildDisplayLists(TGameContext& ctx) override;
  void InitInput(TGameContext& ctx) override;
  void CreateFont(TGameContext& ctx) override;
  void StartFrameTimer(TGameContext& ctx) override;

 private:
  // The returned function holds a bare `this`, so it may be called only while these hooks exist.
  // Loaders receive it to move the progress bar while they work.
  std::function<void()> StepFunction() {
    return [this] { Step(); };
  }

  TGameProgram& program_;
  TLoadingWindow& window_;
};

class TGameProgram {
 public:
  // boxes_ can bind to sdlBoxes_ because that member is declared, and so constructed, before it.
  // setup_ is kept as a reference, so the caller's setup must outlive the program.
  explicit TGameProgram(const TGameProgramSetup& setup)
      : setup_(setup), boxes_(setup.messages != nullptr ? *setup.messages : sdlBoxes_) {}
  TGameProgram(const TGameProgram&) = delete;
  TGameProgram& operator=(const TGameProgram&) = delete;
  ~TGameProgram() {
    // The main window's destruction, in the order its parts depend on each other: the input
    // devices and the sound object go before the window they belong to.
    input_.Finalize();
    // ctx_.sfx may still point at the object in sound_, so it is turned to the null sound before
    // that object is destroyed.
    ctx_.sfx = &NullSound();
    sound_.reset();
    // Comes after input_.Finalize because input_ reaches its devices through this backend, and
    // before window_.reset because the backend was made from the window's handle.
    inputBackend_.Detach();
    sdlBoxes_.SetOwner(nullptr);
    window_.reset();
  }

  int Run();

 private:
  friend class TProgramLoadingHooks;

  bool ReadConfiguration();
  void Load();
  int EventLoop();
  void HandleEvent(const SDL_Event& e);
  int CloseMainWindow();

  const TGameProgramSetup& setup_;
  TSdlMessageBoxes sdlBoxes_;
  TProgramMessages& boxes_;
  TDeferredInputBackend inputBackend_;
  TPowerInput input_{&inputBackend_};
  std::unique_ptr<TConfig> config_;
  std::unique_ptr<TFrameRenderer> renderer_;
  TGameContext ctx_;
  std::unique_ptr<TSoundSystem> sound_;
  std::unique_ptr<TMainWindow> window_;
  TPowerTimer timer_;
  TMissionClock missionClock_{timer_.Clock()};
  TShellEnvironment env_;
  std::unique_ptr<TDebugLog> debugLog_;  // only with PELICARTO_DEBUG_LOG set
  TFramePacer pacer_;
  bool closeRequested_ = false;
};

void TProgramLoadingHooks::LoadSounds(TGameContext& ctx) {
  // Without a starter the base class handles the step and sound_ stays null.
  if (!program_.setup_.startSound) {
    TLoadingHooks::LoadSounds(ctx);
    return;
  }
  std::unique_ptr<TSoundSystem> sound = program_.setup_.startSound(*program_.config_, program_.boxes_, StepFunction());
  if (!sound) throw EProgramHalt{};
  // Ownership moves to the program first, so ctx.sfx points at an object that lives until the
  // program's destructor.
  program_.sound_ = std::move(sound);
  ctx.sfx = program_.sound_.get();
}

void TProgramLoadingHooks::LoadTextures(TGameContext&) {
  if (!program_.renderer_->LoadTextures(program_.boxes_, StepFunction())) throw EProgramHalt{};
}

void TProgramLoadingHooks::LoadModels(TGameContext& ctx) {
  if (!LoadObjectTable(ctx, program_.env_.gameFolder, program_.boxes_, StepFunction())) throw EProgramHalt{};
}

void TProgramLoadingHooks::SetFixedRenderState(TGameContext&) {
  program_.renderer_->SetFixedRenderState();
}

void TProgramLoadingHooks::BuildDisplayLists(TGameContext& ctx) {
  program_.renderer_->BuildDisplayLists(ctx);
}

void TProgramLoadingHooks::InitInput(TGameContext&) {
  // Game pads and joysticks too, so that the joystick halves of the bindings act (and pads
  // plugged in later are picked up). The game goes on without a keyboard when the devices
  // cannot be opened.
  program_.input_.SetDoJoystick(true);
  program_.input_.Initialize();
}

void TProgramLoadingHooks::CreateFont(TGameContext&) {
  program_.renderer_->CreateFont();
}

// Called from the loading sequence, so a start without a usable OpenGL context never sets these
// permissions.
void TProgramLoadingHooks::StartFrameTimer(TGameContext&) {
  program_.timer_.SetMayProcess(true);
  program_.timer_.SetMayRender(true);
}

// Works on a local object and catches whatever standard exception a step throws, showing its text
// under the fixed message. The defaults go in before LoadConfig, so the values from the file come
// last.
bool TGameProgram::ReadConfiguration() {
  try {
    const std::filesystem::path file = setup_.configFile.empty() ? GetConfigFileName() : setup_.configFile;
    auto config = std::make_unique<TConfig>(file);
    config->JsonHeader = kGameConfigHeader;
    // The controller is tied to input_ while the backend behind it is still empty; InitInput
    // initialises the input later, during loading.
    config->GameController.SetInput(&input_);
    config->PrepareControls();
    config->SetDefaults();
    config->LoadConfig();
    // Stored only after a complete load: when a step throws, config_ stays null and the half-built
    // object is destroyed.
    config_ = std::move(config);
    return true;
  } catch (const std::exception& e) {
    boxes_.Show(kConfigErrorCaption, std::string(kConfigErrorText) + e.what(), TBoxIcon::Error, false);
    return false;
  }
}

int TGameProgram::Run() {
  if (!ReadConfiguration()) return 0;

  renderer_ = setup_.makeRenderer();
  renderer_->ConfigLoaded(*config_);

  ctx_.config = config_.get();
  ctx_.input = &input_;
  ctx_.messages = &boxes_;
  env_.gameFolder = setup_.gameFolder;
  env_.closeMainWindow = [this] { closeRequested_ = true; };

  window_ = std::make_unique<TMainWindow>(*config_, boxes_, *renderer_);
  std::string error;
  if (!window_->Create(error)) {
    boxes_.Show("Error", error, TBoxIcon::Error, false);
    return 0;
  }
  sdlBoxes_.SetOwner(window_->Handle());
  inputBackend_.Attach(std::make_unique<TSdlInput>(window_->Handle()));

  timer_.SetFPS(60);
  timer_.SetOnRender([this] {
    const double now = Seconds();
    if (!pacer_.FrameDue(now)) return;  // drawn at the display's rate; the ticks still run
    window_->Render(ctx_);
    pacer_.FrameDrawn(Seconds());
    if (debugLog_) debugLog_->AfterFrame();
  });
  debugLog_ = TDebugLog::FromEnvironment();
  timer_.SetOnProcess([this] {
    GameTick(ctx_, env_);
    if (debugLog_) debugLog_->AfterTick(ctx_);
  });

  // Without a usable context the loading sequence has nothing to load into; the quit request
  // is already posted.
  if (window_->GlReady()) {
    try {
      Load();
    } catch (const EProgramHalt&) {
      return 0;
    }
  }
  if (window_->QuitPosted()) return 0;
  return EventLoop();
}

// A missing loading window is only reported on stderr, and Step then just counts. If a hook
// throws, the destructor of `loading` removes the window on the way out.
void TGameProgram::Load() {
  TLoadingWindow loading;
  std::string error;
  if (!loading.Show(error)) std::fprintf(stderr, "Pelicarto: no loading window: %s\n", error.c_str());
  TProgramLoadingHooks hooks(*this, loading);
  RunLoadingSequence(ctx_, hooks, env_);
  loading.Close();
}

int TGameProgram::EventLoop() {
  window_->Show();
  window_->Resized();
  pacer_.SetRefreshRate(window_->RefreshRate());
  pacer_.SetSwapInterval(SDL_GL_GetSwapInterval());
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) HandleEvent(e);
    if (closeRequested_) break;
    missionClock_.Poll(ctx_);
    // Without vertical sync, wait for the next frame or tick instead of drawing the same frame
    // again and again.
    if (const double wait = pacer_.SleepBefore(Seconds()); wait > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    pacer_.PassStarting(Seconds());
    timer_.Idle();
    if (closeRequested_) break;
  }
  return CloseMainWindow();
}

void TGameProgram::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    closeRequested_ = true;
    return;
  }
  if (e.type == SDL_KEYDOWN) {
    // Alt+Enter and F12 belong to the window; the game's keyboard sees every key anyway.
    if (window_->HandleKey(e.key)) pacer_.SetRefreshRate(window_->RefreshRate());  // the mode may have changed
    return;
  }
  if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window_->Handle())) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window_->Resized();
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      pacer_.SetRefreshRate(window_->RefreshRate());
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      timer_.AppActivate();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      timer_.AppDeactivate();
      break;
    default:
      break;
  }
}

// Saves through the window but does not destroy it; that is left to the program's destructor, so
// the error box can still have an owner.
int TGameProgram::CloseMainWindow() {
  try {
    window_->Close();
  } catch (const std::exception& e) {
    // The configuration could not be written: say so rather than end silently.
    boxes_.Show("Error", e.what(), TBoxIcon::Error, false);
    return 1;
  }
  return 0;
}

}  // namespace

int RunGameProgram(const TGameProgramSetup& setup) {
  if (!setup.makeRenderer) {
    std::fprintf(stderr, "Pelicarto: no renderer was given to the program\n");
    return 1;
  }
  SDL_SetHint(SDL_HINT_APP_NAME, "Pelicarto");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const std::string reason = SDL_GetError();
    std::fprintf(stderr, "Pelicarto: SDL could not start: %s\n", reason.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", reason.c_str(), nullptr);
    return 1;
  }
  int code = 0;
  {
    TGameProgram program(setup);
    code = program.Run();
  }
  SDL_Quit();
  return code;
}

}  // namespace pelicarto
