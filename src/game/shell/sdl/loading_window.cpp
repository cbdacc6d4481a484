/*
 * Draws a progress window in software while loading blocks the event loop. Show creates the window
 * and renders both texts once into surfaces that Paint reuses, so the font is closed again at
 * once. Each Step raises position_ and repaints the whole window from it. Missing fonts or a
 * missing window only reduce what is seen, and Close can be called in any state.
 */
#include "game/shell/sdl/loading_window.h"

#include <filesystem>

namespace pelicarto {
namespace {

constexpr int kFontPixels = 20;

// Colours, as 0xRRGGBB.
constexpr Uint32 kBackground = 0xFFFFFF;
constexpr Uint32 kBarBorder = 0xBCBCBC;
constexpr Uint32 kBarTrack = 0xE6E6E6;
constexpr Uint32 kBarFill = 0x06B025;

// Shifts each channel into the low byte and lets the cast drop the rest: 0x06B025 gives 0x06, 0xB0
// and 0x25. SDL_MapRGB then packs them for the surface's own pixel format.
Uint32 Colour(const SDL_Surface* surface, Uint32 rgb) {
  return SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                    static_cast<Uint8>(rgb));
}

void Fill(SDL_Surface* surface, SDL_Rect r, Uint32 rgb) {
  SDL_FillRect(surface, &r, Colour(surface, rgb));
}

// Centres `text` in the strip of the given top and height.
void DrawCentred(SDL_Surface* target, SDL_Surface* text, int top, int height) {
  // Null when no font was found or rendering failed; the strip then stays blank.
  if (text == nullptr) return;
  // Half of the spare room goes on each side: a text 200 x 24 in the strip at 36 of height 36
  // lands at x = (433 - 200) / 2 = 116, y = 36 + 6 = 42.
  SDL_Rect where{(kLoadingWindowWidth - text->w) / 2, top + (height - text->h) / 2, text->w, text->h};
  SDL_BlitSurface(text, nullptr, target, &where);
}

// The caller owns the new surface, which is null on failure.
SDL_Surface* RenderText(TTF_Font* font, const char* text) {
  const SDL_Color black{0, 0, 0, 255};
  return TTF_RenderUTF8_Blended(font, text, black);
}

}  // namespace

std::string FindLoadingFont() {
  static const char* const kFonts[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/TTF/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
  };
  for (const char* path : kFonts) {
    // The error_code overload reports an unreadable path as false instead of throwing, so the
    // search moves on.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

TLoadingWindow::~TLoadingWindow() {
  Close();
}

bool TLoadingWindow::Show(std::string& error) {
  if (window_ != nullptr) return true;
  // The window surface must be plain memory: an accelerated one would bring its own OpenGL
  // context and take the main window's context away.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_ = SDL_CreateWindow(kLoadingTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kLoadingWindowWidth,
                             kLoadingWindowHeight,
                             SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  position_ = 0;
  if (TTF_Init() == 0) {
    ttfStarted_ = true;
    const std::string path = FindLoadingFont();
    if (TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), kFontPixels)) {
      title_ = RenderText(font, kLoadingTitle);
      status_ = RenderText(font, kLoadingStatus);
      TTF_CloseFont(font);
    }
  }
  Paint();
  SDL_PumpEvents();
  return true;
}

void TLoadingWindow::Step() {
  // Counts even without a window and stops at the maximum, so the fill can never run past the
  // track.
  if (position_ < Maximum()) ++position_;
  if (window_ == nullptr) return;
  Paint();
  // Keeps the window responsive to the window system while loading blocks the event loop.
  SDL_PumpEvents();
}

// Resets each pointer and flag after releasing it, so a second call, such as the destructor's
// after an explicit Close, does nothing. TTF_Quit runs only to match a successful TTF_Init.
void TLoadingWindow::Close() {
  if (title_ != nullptr) SDL_FreeSurface(title_);
  if (status_ != nullptr) SDL_FreeSurface(status_);
  title_ = status_ = nullptr;
  if (ttfStarted_) TTF_Quit();
  ttfStarted_ = false;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void TLoadingWindow::Paint() {
  // Fetched anew for each paint because SDL may replace a window's surface, for instance after a
  // resize.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  SDL_FillRect(surface, nullptr, Colour(surface, kBackground));
  DrawCentred(surface, title_, 0, 36);
  DrawCentred(surface, status_, 36, 36);

  const SDL_Rect bar = kProgressBarRect;
  Fill(surface, bar, kBarBorder);
  // One pixel smaller on every side, which leaves the border colour as a frame: the bar of 403 x
  // 14 holds a track of 401 x 12.
  const SDL_Rect track{bar.x + 1, bar.y + 1, bar.w - 2, bar.h - 2};
  Fill(surface, track, kBarTrack);
  // Multiplies before dividing, as position_ / Maximum() alone would be 0 until the end. Step 23
  // of 69 gives 401 * 23 / 69 = 133 pixels, and step 69 the full 401.
  const int filled = track.w * position_ / Maximum();
  if (filled > 0) Fill(surface, {track.x, track.y, filled, track.h}, kBarFill);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace pelicarto
