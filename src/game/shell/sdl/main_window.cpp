/*
 * Creates the game window, puts it into the configured display mode and gives it an OpenGL context
 * that the renderer then draws through. Create does this in a fixed order: window, mode, context,
 * and only then the resources for the renderer, so InitGL sees the final client size. Failures
 * after the window exists show a box and set quitPosted_, which the caller has to check. Resizing
 * and rendering do nothing until glReady_ is set, at the very end of a successful context set-up.
 */
#include "game/shell/sdl/main_window.h"

#include <algorithm>
#include <cstdio>

#include "shared/config/config.h"

namespace pelicarto {
namespace {

constexpr const char* kWindowTitle = "Pelicarto";

// The pixel format: RGB of 8 bits each without alpha, a depth buffer of at least 24 bits, no
// stencil, double buffered, on a compatibility context of OpenGL 2.1.
void RequestPixelFormat() {
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both; the reset clears earlier requests.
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

template <typename Proc>
Proc GetProc(const char* name) {
  return reinterpret_cast<Proc>(SDL_GL_GetProcAddress(name));
}

// Raises a configured size of zero or less to 1, so SDL is not asked for an empty window.
int ClientExtent(int32_t configured) {
  return std::max(configured, 1);
}

}  // namespace

int32_t BitsPerPixelOf(uint32_t sdlPixelFormat) {
  // SDL counts only the used bits: a format of 8-8-8 colour padded to 4 bytes reports 24 but must
  // match a configured 32. A 16-bit format takes the line below and stays 16.
  if (SDL_BYTESPERPIXEL(sdlPixelFormat) == 4) return 32;
  return static_cast<int32_t>(SDL_BITSPERPIXEL(sdlPixelFormat));
}

// Takes the first match in SDL's order and leaves `found` untouched when there is none. A negative
// count, SDL's error result, simply skips the loop.
bool FindDisplayMode(int display, const TScreenConfig& s, SDL_DisplayMode& found) {
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
    if (mode.w != s.Width || mode.h != s.Height || BitsPerPixelOf(mode.format) != s.BPP) continue;
    // With Hz = 60 only 60 Hz modes pass, while 0 or 1 skips the test. SDL lists higher refresh
    // rates first, so the highest one then wins.
    if (s.Hz > 1 && mode.refresh_rate != s.Hz) continue;
    found = mode;
    return true;
  }
  return false;
}

bool ContextVersionAtLeast(int major, int minor) {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString gives null when no context is current, which counts as too old.
  if (version == nullptr) return false;
  int gotMajor = 0, gotMinor = 0;
  if (std::sscanf(version, "%d.%d", &gotMajor, &gotMinor) != 2) return false;
  // The minor number matters only when the majors are equal: against 1.2, "2.1" passes by its
  // major, "1.4" by its minor, and "1.1" fails.
  return gotMajor > major || (gotMajor == major && gotMinor >= minor);
}

TMainWindow::TMainWindow(TConfig& config, TProgramMessages& messages, TFrameRenderer& renderer)
    : config_(config), messages_(messages), renderer_(renderer) {}

TMainWindow::~TMainWindow() {
  // Goes from the inside out: the quadric, then the context, released from the thread before it is
  // deleted, then the window it was bound to.
  if (resources_.quadric != nullptr) gluDeleteQuadric(resources_.quadric);
  if (context_ != nullptr) {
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
  // Remembers which of the two attempts made the window. CreateGLContext and ClientSize depend on
  // it, since OpenGL calls on a plain window would fail.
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
  resources_.quadric = gluNewQuadric();
  // Comes after InitGL, which CreateGLContext has already called, and is skipped when the context
  // failed, so the renderer never receives an incomplete set of entry points.
  if (glReady_) renderer_.ContextReady(resources_);
  return true;
}

// The mode comes first so that the context starts at the final size. The context is attempted even
// if the mode step has posted a quit.
void TMainWindow::EnableFullscreenOGL(const TScreenConfig& s) {
  ApplyFullscreenMode(s);
  CreateGLContext();
}

void TMainWindow::DisableFullscreenOGL(const TScreenConfig& s) {
  ApplyWindowedMode(s);
  CreateGLContext();
}

void TMainWindow::ApplyFullscreenMode(const TScreenConfig& s) {
  if (s.FullScreen) {
    // SDL returns a negative index on error; the first display is used then.
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_DisplayMode mode{};
    // The order matters: the mode must be found, then set on the window, before full screen is
    // entered. A failure at any of the three leads to the same question.
    if (FindDisplayMode(display, s, mode) && SDL_SetWindowDisplayMode(window_, &mode) == 0 &&
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0) {
      SDL_ShowCursor(SDL_DISABLE);
      fullscreenActive_ = true;
      return;
    }
    // "No" posts the quit and leaves the window as it is; "Yes" falls through to the windowed mode
    // below.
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
  // A maximised or minimised window would not take the new size, so it is restored before the size
  // and position are set.
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) SDL_RestoreWindow(window_);
  SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowResizable(window_, SDL_FALSE);
  SDL_SetWindowSize(window_, ClientExtent(s.Width), ClientExtent(s.Height));
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowCursor(SDL_ENABLE);
}

void TMainWindow::GlError(const char* text) {
  messages_.Show("Error", text, TBoxIcon::Error, false);
  PostQuit();
}

// Each failure leaves glReady_ false. A context that was created but failed a later step stays in
// context_ for the destructor to delete.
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

  TGl12Procs& p = resources_.gl12;
  p.DrawRangeElements = GetProc<PFNGLDRAWRANGEELEMENTSPROC>("glDrawRangeElements");
  p.TexImage3D = GetProc<PFNGLTEXIMAGE3DPROC>("glTexImage3D");
  p.TexSubImage3D = GetProc<PFNGLTEXSUBIMAGE3DPROC>("glTexSubImage3D");
  p.CopyTexSubImage3D = GetProc<PFNGLCOPYTEXSUBIMAGE3DPROC>("glCopyTexSubImage3D");
  // GLX hands out an address for any name, so the context's version is checked as well.
  if (p.DrawRangeElements == nullptr || p.TexImage3D == nullptr || p.TexSubImage3D == nullptr ||
      p.CopyTexSubImage3D == nullptr || !ContextVersionAtLeast(1, 2)) {
    // Clears all four, so no partly usable set of entry points remains in Resources().
    p = TGl12Procs{};
    GlError(kOpenGL12Error);
    return false;
  }
  // Frames follow the display's refresh where the driver can wait for it.
  SDL_GL_SetSwapInterval(1);
  glReady_ = true;
  return true;
}

// Asks for the drawable's size in pixels, the unit glViewport works in; a plain window has no
// drawable, so its window size stands in.
std::pair<int32_t, int32_t> TMainWindow::ClientSize() const {
  int w = 0, h = 0;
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
  // Other windows may have been shown since the context was created; without this, the renderer's
  // calls could miss this window.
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
  renderer_.RenderEvent(ctx, width, height);
  SDL_GL_SwapWindow(window_);
}

// Restores the desktop before saving, so an exception from SaveConfig still leaves the display in
// its normal mode.
void TMainWindow::Close() {
  if (fullscreenActive_) ApplyWindowedMode(config_.Screen);
  config_.SaveConfig();
}

}  // namespace pelicarto
