/*
 * Creates the game window hidden, gives it the configured display mode and an OpenGL context, then
 * draws frames, follows resizing, answers the window's keys and restores the display on closing.
 * Create fixes the order: window, mode, context with its version check, then the renderer's
 * ContextReady. glReady_ turns true only at the end of a complete context set-up; drawing,
 * viewport changes, Alt+Enter and screenshots do nothing without it. fullscreenActive_ marks the
 * configured full-screen mode and desktopFullscreen_ the one at the desktop's resolution, because
 * each is left in its own way.
 */
#include "game/shell/sdl/main_window.h"

#include <GL/gl.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>

#include "game/shell/sdl/screenshot.h"
#include "game/world/context.h"
#include "shared/config/config.h"

namespace pelicarto {
namespace {

constexpr const char* kWindowTitle = "Pelicarto";

// The pixel format: RGB of 8 bits each without alpha, a depth buffer of at least 24 bits, no
// stencil, double buffered, on a compatibility context of OpenGL 2.1.
void RequestPixelFormat() {
  // SDL applies these attributes when it creates a window and a context, so they have to be set
  // before SDL_CreateWindow. The reset first drops any values set earlier.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Keeps each side of the window at 1 pixel or more: a configured 0 or -5 becomes 1, while 800
// stays 800.
int ClientExtent(int32_t configured) {
  return std::max(configured, 1);
}

// On an X display without a window manager nobody acts on the request for full screen at the
// desktop's size once the window is on the screen: the window is then moved over the whole
// display by hand. Nothing happens under a window manager or on other video drivers.
void CoverDisplayWithoutWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Window root = DefaultRootWindow(display);
  // With True as the last argument the atom is only looked up, not created: None means that no
  // client has ever used the name, so no window manager has announced itself.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data);
    // Xlib allocates this buffer, so it is freed before the return below; only the item count is
    // needed, not the window it names.
    if (data != nullptr) XFree(data);
    if (got == Success && count > 0) return;  // a window manager looks after it
  }
  // SDL reports a negative index when it cannot tell the display; the first display is used then.
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds) != 0) return;
  XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                    static_cast<unsigned>(bounds.h));
  XRaiseWindow(display, info.info.x11.window);
  // Xlib queues its requests, so the flush sends the move and the raise now instead of with some
  // later call.
  XFlush(display);
}

}  // namespace

// RGB888 has 24 significant bits but is stored in 4 bytes, so it gives 32. RGB565 takes 2 bytes
// and gives its own 16.
int32_t BitsPerPixelOf(uint32_t sdlPixelFormat) {
  if (SDL_BYTESPERPIXEL(sdlPixelFormat) == 4) return 32;
  return static_cast<int32_t>(SDL_BITSPERPIXEL(sdlPixelFormat));
}

// The first match in SDL's order wins, and `found` is written only then. Modes that SDL cannot
// describe are skipped, and a negative count from SDL simply leaves the loop unused.
bool FindDisplayMode(int display, const TScreenConfig& s, SDL_DisplayMode& found) {
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
    if (mode.w != s.Width || mode.h != s.Height || BitsPerPixelOf(mode.format) != s.BPP) continue;
    // With Hz at 60 a 75 Hz mode is skipped; with Hz at 0 or 1 this test never rejects a mode.
    if (s.Hz > 1 && mode.refresh_rate != s.Hz) continue;
    found = mode;
    return true;
  }
  return false;
}

// Reads only the leading numbers: "4.6.0" followed by driver text gives 4 and 6. The minor number
// counts only when the major ones are equal, so 2.0 passes a check for 1.2. Without a current
// context the string is null and the answer is false.
bool ContextVersionAtLeast(int major, int minor) {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version == nullptr) return false;
  int gotMajor = 0, gotMinor = 0;
  if (std::sscanf(version, "%d.%d", &gotMajor, &gotMinor) != 2) return false;
  return gotMajor > major || (gotMajor == major && gotMinor >= minor);
}

// Keeps references only, so the configuration, the boxes and the renderer must outlive this
// object. No window exists before Create.
TMainWindow::TMainWindow(TConfig& config, TProgramMessages& messages, TFrameRenderer& renderer)
    : config_(config), messages_(messages), renderer_(renderer) {}

TMainWindow::~TMainWindow() {
  screenshots_.reset();  // finishes the pictures still being written
  if (context_ != nullptr) {
    // The context is released from the thread and deleted while its window still exists; the
    // window goes last.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  // Destroying a full-screen window gives the display its desktop mode back.
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool TMainWindow::Create(std::string& error) {
  const TScreenConfig& s = config_.Screen;
  RequestPixelFormat();
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ClientExtent(s.Width),
                             ClientExtent(s.Height), SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  // Noted before the fallback below, which can make window_ non-null as well. CreateGLContext and
  // ClientSize need to know which kind of window they have.
  openglWindow_ = window_ != nullptr;
  if (window_ == nullptr) {
    // No visual with that pixel format: a plain window still takes the display mode, and the
    // context creation reports the pixel format.
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ClientExtent(s.Width),
                               ClientExtent(s.Height), SDL_WINDOW_HIDDEN);
  }
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  if (s.FullScreen) {
    EnableFullscreenOGL(s);
  } else {
    DisableFullscreenOGL(s);
  }
  // After a failed set-up this is skipped but the result is still true; the caller learns of the
  // failure from QuitPosted.
  if (glReady_) renderer_.ContextReady(SDL_GL_GetProcAddress);
  return true;
}

void TMainWindow::EnableFullscreenOGL(const TScreenConfig& s) {
  // The mode is applied before the context is made, so that InitGL gets the client size of the
  // final mode.
  ApplyFullscreenMode(s);
  CreateGLContext();
}

void TMainWindow::DisableFullscreenOGL(const TScreenConfig& s) {
  ApplyWindowedMode(s);
  CreateGLContext();
}

void TMainWindow::ApplyFullscreenMode(const TScreenConfig& s) {
  if (s.FullScreen) {
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_DisplayMode mode{};
    // The chain stops at the first step that fails, so a mode missing from the list and a mode SDL
    // refuses to set lead to the same question. Yes falls through to the windowed mode, No posts
    // the quit.
    if (FindDisplayMode(display, s, mode) && SDL_SetWindowDisplayMode(window_, &mode) == 0 &&
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0) {
      SDL_ShowCursor(SDL_DISABLE);
      fullscreenActive_ = true;
      return;
    }
    if (!messages_.Ask(kFullscreenRefusedCaption, kFullscreenRefusedText, TBoxIcon::Warning, true)) {
      messages_.Show("ERROR", kProgramWillCloseText, TBoxIcon::Error, true);
      PostQuit();
      return;
    }
  }
  ApplyWindowedMode(s);
}

void TMainWindow::ApplyWindowedMode(const TScreenConfig& s) {
  // Leaving full screen gives the display its desktop mode back.
  SDL_SetWindowFullscreen(window_, 0);
  fullscreenActive_ = false;
  // The window returns to its normal state first, so that the size and position set below apply to
  // that state.
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) SDL_RestoreWindow(window_);
  SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
  SDL_SetWindowBordered(window_, SDL_TRUE);
  // Players may resize the window; the configured size is only where it starts.
  SDL_SetWindowResizable(window_, SDL_TRUE);
  SDL_SetWindowSize(window_, ClientExtent(s.Width), ClientExtent(s.Height));
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowCursor(SDL_ENABLE);
}

void TMainWindow::GlError(const char* text) {
  messages_.Show("Error", text, TBoxIcon::Error, false);
  PostQuit();
}

// A failure after the context was created leaves context_ set for the destructor to delete. So a
// non-null context_ does not mean that frames may be drawn; glReady_ does.
bool TMainWindow::CreateGLContext() {
  if (!openglWindow_) {
    GlError(kPixelFormatError);
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    GlError(kCreateContextError);
    return false;
  }
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    GlError(kActivateContextError);
    return false;
  }
  const auto [width, height] = ClientSize();
  renderer_.InitGL(width, height);

  // The OpenGL 1.2 entry points. GLX hands out an address for any name, so the context's version
  // is checked as well.
  bool found = true;
  for (const char* name : {"glDrawRangeElements", "glTexImage3D", "glTexSubImage3D", "glCopyTexSubImage3D"})
    found = found && SDL_GL_GetProcAddress(name) != nullptr;
  if (!found || !ContextVersionAtLeast(1, 2)) {
    GlError(kOpenGL12Error);
    return false;
  }
  // Frames follow the display's refresh where the driver can wait for it.
  SDL_GL_SetSwapInterval(1);
  glReady_ = true;
  return true;
}

std::pair<int32_t, int32_t> TMainWindow::ClientSize() const {
  int w = 0, h = 0;
  // On a high-density display the drawable area can have more pixels than the window has units,
  // for example 1600 x 1200 for a window of 800 x 600. The viewport and the screenshots need the
  // pixels.
  if (openglWindow_) {
    SDL_GL_GetDrawableSize(window_, &w, &h);
  } else {
    SDL_GetWindowSize(window_, &w, &h);
  }
  return {w, h};
}

void TMainWindow::Show() {
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  if (context_ != nullptr) SDL_GL_MakeCurrent(window_, context_);
}

void TMainWindow::Resized() {
  if (!glReady_) return;
  const auto [width, height] = ClientSize();
  renderer_.SetupViewport(width, height);
}

void TMainWindow::Render(TGameContext& ctx) {
  if (!glReady_) return;
  const auto [width, height] = ClientSize();
  renderer_.RenderEvent(ctx, ctx.random, width, height);
  if (screenshotPending_) {
    // The frame as it is about to be shown; the worker does the rest.
    screenshotPending_ = false;
    if (!screenshots_) screenshots_ = std::make_unique<TScreenshotWriter>();
    screenshots_->Submit(ReadFrame(width, height), screenshotTime_);
  }
  // The swap comes last because the back buffer's contents are undefined after it; ReadFrame has
  // to run before.
  SDL_GL_SwapWindow(window_);
}

void TMainWindow::Close() {
  if (desktopFullscreen_) {
    SDL_SetWindowFullscreen(window_, 0);
    desktopFullscreen_ = false;
    SDL_ShowCursor(SDL_ENABLE);
  }
  // The display is restored before the configuration is saved, so an exception from SaveConfig
  // finds the desktop mode already back.
  if (fullscreenActive_) ApplyWindowedMode(config_.Screen);
  config_.SaveConfig();
}

bool TMainWindow::HandleKey(const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN || key.windowID != SDL_GetWindowID(window_)) return false;
  const SDL_Keycode sym = key.keysym.sym;
  if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0) {
    // Repeats of a held key still count as handled but do nothing, so holding Alt+Enter does not
    // flip the window back and forth.
    if (key.repeat == 0) ToggleFullscreen();
    return true;
  }
  if (sym == SDLK_F12) {
    if (key.repeat == 0) RequestScreenshot();
    return true;
  }
  return false;
}

// Leaves whichever full screen is active, or enters the desktop one from the window. From the
// configured mode the first Alt+Enter gives the window and the second the desktop's resolution.
void TMainWindow::ToggleFullscreen() {
  if (!glReady_) return;
  if (desktopFullscreen_) {
    SDL_SetWindowFullscreen(window_, 0);
    desktopFullscreen_ = false;
    if (windowedWidth_ > 0 && windowedHeight_ > 0) {
      SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
      SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    SDL_ShowCursor(SDL_ENABLE);
  } else if (fullscreenActive_) {
    ApplyWindowedMode(config_.Screen);
  } else {
    // Saved before the switch, as SDL reports the full-screen size afterwards. A window of 1024 x
    // 768 at 100, 50 comes back at just that size and place.
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
      if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0) CoverDisplayWithoutWindowManager(window_);
      desktopFullscreen_ = true;
      SDL_ShowCursor(SDL_DISABLE);
    } else {
      std::fprintf(stderr, "Pelicarto: no full screen: %s\n", SDL_GetError());
    }
  }
  // Runs after a refused switch too, where it only sets the viewport for the current size again.
  Resized();
}

void TMainWindow::RequestScreenshot() {
  if (!glReady_) return;
  // Several presses before the next frame give one picture, stamped with the time of the first
  // press.
  if (!screenshotPending_) screenshotTime_ = std::time(nullptr);
  screenshotPending_ = true;
}

// Covers pictures already handed to the writer; one requested but not yet drawn is not waited for.
void TMainWindow::FlushScreenshots() {
  if (screenshots_) screenshots_->Flush();
}

// In the configured full-screen mode the window's own mode is asked first; if that query fails,
// the display's current mode answers.
int32_t TMainWindow::RefreshRate() const {
  SDL_DisplayMode mode{};
  if (fullscreenActive_ && SDL_GetWindowDisplayMode(window_, &mode) == 0) return mode.refresh_rate;
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace pelicarto
