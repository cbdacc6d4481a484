#pragma once
// An OpenGL context for programs that render without the game's window: the render tests and the
// render benchmark. It runs on a private virtual X server (Xvfb) started for the session, so it
// never touches the user's display, and it uses Mesa's software OpenGL there.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/private_x_server.h"

namespace pelicarto::tools {

// The private X server the session runs on.
using test::TPrivateXServer;

// An SDL window of width x height with a double-buffered OpenGL 2.1 compatibility context (depth
// buffer of 24 bits) made current.
class TGlWindow {
 public:
  TGlWindow(int width, int height, const char* title);
  ~TGlWindow();
  TGlWindow(const TGlWindow&) = delete;
  TGlWindow& operator=(const TGlWindow&) = delete;

  bool Ok() const { return context_ != nullptr; }
  const std::string& Error() const { return error_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Throws the context away and makes a fresh one current (every GL state back to its default).
  bool NewContext();
  void Swap();
  // RGB bytes of the back buffer, bottom row first (what glReadPixels gives).
  std::vector<uint8_t> ReadBackBuffer() const;
  // The GL_RENDERER string of the context.
  std::string Renderer() const;

 private:
  int width_, height_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string error_;
};

}  // namespace pelicarto::tools
