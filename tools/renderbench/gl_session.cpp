/*
 * Opens an SDL window with an OpenGL context and reads its frames back. Failures throw nothing:
 * the constructor stops at the first one, keeps SDL's message in error_ and leaves context_ null,
 * which Ok() reports. Drawing and reading act on the current context, so check Ok() first.
 */
#include "gl_session.h"

#include <GL/gl.h>

#include <cstdlib>
#include <string>

namespace pelicarto::tools {

TGlWindow::TGlWindow(int width, int height, const char* title) : width_(width), height_(height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  // SDL applies these attributes when the window and context are created, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (window_ == nullptr) {
    error_ = SDL_GetError();
    return;
  }
  NewContext();
}

TGlWindow::~TGlWindow() {
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Everything the old context held, such as textures and display lists, must be built again
// afterwards.
bool TGlWindow::NewContext() {
  if (window_ == nullptr) return false;
  if (context_ != nullptr) {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    error_ = SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // With no wait for the display's refresh, Swap does not cap a measured frame rate.
  SDL_GL_SetSwapInterval(0);
  return true;
}

void TGlWindow::Swap() { SDL_GL_SwapWindow(window_); }

std::vector<uint8_t> TGlWindow::ReadBackBuffer() const {
  std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  glFinish();
  glReadBuffer(GL_BACK);
  // Rows are packed without padding; the default alignment of 4 would pad a 1279-pixel row from
  // 3837 to 3840 bytes and overrun the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

std::string TGlWindow::Renderer() const {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r != nullptr ? r : "";
}

}  // namespace pelicarto::tools
