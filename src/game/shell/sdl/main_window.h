#pragma once
// The game's one window "Pelicarto" on SDL2: windowed at the configured client size or full
// screen in the configured display mode (with the Yes/No fallback when the mode is refused), the
// OpenGL compatibility context with its OpenGL 1.2 check, the viewport kept in step with the
// window size, the frames, and on closing the desktop mode restored and the configuration saved.
//
// Beyond that, a desktop game's keys: Alt+Enter switches between the window and full screen at
// the desktop's resolution, F12 saves a screenshot. The window can be resized by the player. None
// of this touches the configuration: what is saved on closing is what was configured.
//
// The window is created hidden; Show() puts it on the screen when loading is over. A refused
// full-screen mode or a failed OpenGL set-up posts a quit request: the program then ends at its
// event loop without running a tick or a frame.

#include <SDL.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "game/ports/frame_renderer.h"
#include "game/shell/sdl/message_boxes.h"

namespace pelicarto {

class TConfig;
class TScreenshotWriter;
struct TScreenConfig;
struct TGameContext;

// Texts of the window's boxes.
inline constexpr const char* kFullscreenRefusedText =
    "The requested fullscreen mode is not supported by your video card. Use windowed mode instead?";
inline constexpr const char* kFullscreenRefusedCaption = "Pelicarto";
inline constexpr const char* kProgramWillCloseText = "Program will now close.";
inline constexpr const char* kPixelFormatError = "Can't Find A Suitable PixelFormat.";
inline constexpr const char* kCreateContextError = "Can't Create A GL Rendering Context.";
inline constexpr const char* kActivateContextError = "Can't activate GLRC.";
inline constexpr const char* kOpenGL12Error = "Wymagany jest OpenGL w wersji 1.2";

// Bits per pixel of an SDL pixel format as the configuration counts them: a 4-byte format is 32
// (the 24-bit-depth visual of X counts as 32).
int32_t BitsPerPixelOf(uint32_t sdlPixelFormat);

// The display mode of `display` that is exactly `s` (width, height, bits per pixel and refresh
// rate; a refresh rate of 0 or 1 means the display's default and matches any).
bool FindDisplayMode(int display, const TScreenConfig& s, SDL_DisplayMode& found);

// The version of the current context is at least major.minor (read from GL_VERSION).
bool ContextVersionAtLeast(int major, int minor);

class TMainWindow {
 public:
  TMainWindow(TConfig& config, TProgramMessages& messages, TFrameRenderer& renderer);
  TMainWindow(const TMainWindow&) = delete;
  TMainWindow& operator=(const TMainWindow&) = delete;
  ~TMainWindow();

  // The window part of the start-up, after the configuration was read: the window, the display
  // mode (full screen or windowed) with its context, then the renderer's ContextReady. False only when not even
  // a plain window could be made (SDL's error in `error`); every other failure posts the quit
  // request after its box.
  bool Create(std::string& error);

  // Full screen in mode `s` when the display has it; else the fallback question.
  void EnableFullscreenOGL(const TScreenConfig& s);
  void DisableFullscreenOGL(const TScreenConfig& s);
  void ApplyFullscreenMode(const TScreenConfig& s);
  void ApplyWindowedMode(const TScreenConfig& s);
  // Context, InitGL, the OpenGL 1.2 check. False (after the error box and the quit request)
  // when one of them failed.
  bool CreateGLContext();

  // Puts the window on the screen, on top, and makes its context current again.
  void Show();
  // The client area changed size: viewport and projection follow at once.
  void Resized();
  // One frame: the renderer's render event, then the buffer swap.
  void Render(TGameContext& ctx);
  // Closing: the desktop mode comes back (when this program changed it), then the configuration
  // is saved. Raises what SaveConfig raises.
  void Close();

  // The window's own keys, seen in the event stream before the game reads its keyboard (which
  // still sees them): Alt+Enter toggles full screen, F12 asks for a screenshot of the next
  // frame. True when the key was one of them.
  bool HandleKey(const SDL_KeyboardEvent& key);
  // Window <-> full screen at the desktop's resolution. A game started in its configured
  // full-screen mode goes to the configured window first.
  void ToggleFullscreen();
  // The next frame drawn is also saved as a picture (see screenshot.h).
  void RequestScreenshot();
  bool ScreenshotPending() const { return screenshotPending_; }
  // Waits until the screenshots taken so far are on disk (for the tests and the close).
  void FlushScreenshots();
  // Full screen at the desktop's resolution through Alt+Enter.
  bool DesktopFullscreen() const { return desktopFullscreen_; }
  // The refresh rate of the window's display; 0 when unknown.
  int32_t RefreshRate() const;

  SDL_Window* Handle() const { return window_; }
  // The client area in pixels.
  std::pair<int32_t, int32_t> ClientSize() const;
  bool FullscreenActive() const { return fullscreenActive_; }
  bool QuitPosted() const { return quitPosted_; }
  // A current context that passed the OpenGL 1.2 check.
  bool GlReady() const { return glReady_; }

 private:
  void PostQuit() { quitPosted_ = true; }
  void GlError(const char* text);

  TConfig& config_;
  TProgramMessages& messages_;
  TFrameRenderer& renderer_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool openglWindow_ = false;  // the window has a visual that OpenGL can draw to
  bool fullscreenActive_ = false;
  bool quitPosted_ = false;
  bool glReady_ = false;
  bool desktopFullscreen_ = false;
  int windowedWidth_ = 0, windowedHeight_ = 0;  // the window's size and place before Alt+Enter
  int windowedX_ = 0, windowedY_ = 0;
  bool screenshotPending_ = false;
  std::time_t screenshotTime_ = 0;  // when F12 was pressed
  std::unique_ptr<TScreenshotWriter> screenshots_;  // started at the first screenshot
};

}  // namespace pelicarto
