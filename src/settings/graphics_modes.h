#pragma once

// The screen modes offered in the settings window: every display mode of the primary display
// with 16 or more bits per pixel, as text for the user, sorted by width, height, depth and rate.

#include <cstdint>
#include <string>
#include <vector>

namespace pelicarto {

struct TGraphicsMode {
  int x = 0;    // width in pixels
  int y = 0;    // height in pixels
  int bpp = 0;  // colour bits per pixel
  int hz = 0;   // refresh rate as the system reports it
  std::string visual;  // the text shown to the user
};

using TGraphicsModeList = std::vector<TGraphicsMode>;

// "%4d x %4d     %2d bpp     %3d Hz"
std::string FormatGraphicsMode(int x, int y, int bpp, int hz);

// Builds the list from raw modes in the order the system reports them (only x, y, bpp and hz
// are read): drops modes below 16 bits per pixel, formats the rest and sorts them. Modes equal
// in all four numbers are all kept, next to each other.
TGraphicsModeList BuildGraphicsModes(const std::vector<TGraphicsMode>& reported);

// Colour depth of an SDL pixel format as the game counts it: a format stored in four bytes
// counts 32 bits even when only 24 of them carry colour.
int BitsPerPixelOfFormat(uint32_t sdlPixelFormat);

// The display modes of the primary display through SDL video; empty when SDL cannot tell.
// Starts SDL video only for the query when nobody else has started it.
TGraphicsModeList GetGraphicsModes();

}  // namespace pelicarto
