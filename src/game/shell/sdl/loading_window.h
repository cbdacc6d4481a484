#pragma once
// The small loading window shown while the game loads: no border, on top of the others, centred
// on the screen, a white client area of 433 x 101 pixels with the title "Pelicarto ver. 1.3",
// the status "Loading data..." and a progress bar of range 0..69 that moves one step at a time.
//
// It is drawn in software into the window's own surface (never through OpenGL, so the main
// window's context stays untouched) and repainted at once on every step, because loading keeps
// the event loop from running. The texts use a free sans-serif font of the system (DejaVu Sans
// or Liberation Sans); without one the window shows the bar alone.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>

namespace pelicarto {

inline constexpr int32_t kLoadingWindowWidth = 433;
inline constexpr int32_t kLoadingWindowHeight = 101;
inline constexpr const char* kLoadingTitle = "Pelicarto ver. 1.3";
inline constexpr const char* kLoadingStatus = "Loading data...";

// Where the progress bar lies in the client area.
inline constexpr SDL_Rect kProgressBarRect{15, kLoadingWindowHeight - 7 - 14, kLoadingWindowWidth - 30, 14};

// The first of the known font files that exists; empty when there is none.
std::string FindLoadingFont();

class TLoadingWindow {
 public:
  TLoadingWindow() = default;
  TLoadingWindow(const TLoadingWindow&) = delete;
  TLoadingWindow& operator=(const TLoadingWindow&) = delete;
  ~TLoadingWindow();

  // Creates the window, shows it and paints it at once. False (with SDL's reason in `error`)
  // when no window could be made; loading then goes on without one.
  bool Show(std::string& error);
  // The progress bar moves on by one (up to its maximum) and the window is repainted.
  void Step();
  void Close();

  int32_t Position() const { return position_; }
  static constexpr int32_t Maximum() { return 69; }
  SDL_Window* Handle() const { return window_; }
  bool HasText() const { return title_ != nullptr; }

 private:
  void Paint();

  SDL_Window* window_ = nullptr;
  bool ttfStarted_ = false;
  SDL_Surface* title_ = nullptr;
  SDL_Surface* status_ = nullptr;
  int32_t position_ = 0;
};

}  // namespace pelicarto
