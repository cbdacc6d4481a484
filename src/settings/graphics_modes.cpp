/*
 * Turns SDL's display modes into a sorted, filtered list with display text; GetGraphicsModes
 * queries SDL and BuildGraphicsModes does the rest without it.
 */
#include "settings/graphics_modes.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace pelicarto {

std::string FormatGraphicsMode(int x, int y, int bpp, int hz) {
  char text[96];
  std::snprintf(text, sizeof text, "%4d x %4d     %2d bpp     %3d Hz", x, y, bpp, hz);
  return text;
}

TGraphicsModeList BuildGraphicsModes(const std::vector<TGraphicsMode>& reported) {
  TGraphicsModeList modes;
  for (const auto& m : reported) {
    if (m.bpp <= 15) continue;
    modes.push_back({m.x, m.y, m.bpp, m.hz, FormatGraphicsMode(m.x, m.y, m.bpp, m.hz)});
  }
  // The order compares width first, so 800 x 600 precedes 1024 x 768; within one size, depth and
  // then rate decide.
  std::stable_sort(modes.begin(), modes.end(), [](const TGraphicsMode& a, const TGraphicsMode& b) {
    return std::tie(a.x, a.y, a.bpp, a.hz) < std::tie(b.x, b.y, b.bpp, b.hz);
  });
  return modes;
}

int BitsPerPixelOfFormat(uint32_t sdlPixelFormat) {
  // A format with 24 colour bits in four bytes gives 32, while a 16-bit format in two bytes gives
  // 16.
  if (SDL_BYTESPERPIXEL(sdlPixelFormat) == 4) return 32;
  return static_cast<int>(SDL_BITSPERPIXEL(sdlPixelFormat));
}

TGraphicsModeList GetGraphicsModes() {
  const bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0;
  if (started) {
    // The query must not take over the signals of the program around it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
  }
  std::vector<TGraphicsMode> reported;
  // A negative count signals an error; the loop then does not run and the list comes out empty.
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, i, &mode) != 0) break;
    reported.push_back({mode.w, mode.h, BitsPerPixelOfFormat(mode.format), mode.refresh_rate, {}});
  }
  if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return BuildGraphicsModes(reported);
}

}  // namespace pelicarto
