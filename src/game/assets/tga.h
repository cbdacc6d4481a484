#pragma once
// Truevision TGA reader for the game's textures: true-colour images only, uncompressed (type 2)
// or run-length encoded (type 10), 24 or 32 bits per pixel. The result is tightly packed
// R, G, B (, A) bytes, bottom row first, ready for texture upload.
//
// Problems are shown to the player at once through the message boxes, from inside the reader;
// the reader itself never throws.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "game/ports/messages.h"

namespace pelicarto {

// OpenGL pixel formats, as plain numbers so that the reader needs no GL header.
inline constexpr uint32_t kPixelFormatRGB = 0x1907;   // GL_RGB
inline constexpr uint32_t kPixelFormatRGBA = 0x1908;  // GL_RGBA

struct TTGAImage {
  std::vector<uint8_t> data;  // width * height * (bpp / 8) bytes, bottom row first
  uint32_t bpp = 0;           // 24 or 32
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;  // kPixelFormatRGB for 24 bits, kPixelFormatRGBA for 32 bits
};

// Reads `fileName` into `image`. True when `image` holds the picture; otherwise one message
// has been shown and `image` is empty. The file is closed before returning.
bool LoadTGA(TTGAImage& image, const std::filesystem::path& fileName, TMessageBoxes& messages);

// The same reading from the bytes of a whole file (every message except "Cannot open file!").
bool LoadTGAFromMemory(TTGAImage& image, std::span<const uint8_t> file, TMessageBoxes& messages);

}  // namespace pelicarto
