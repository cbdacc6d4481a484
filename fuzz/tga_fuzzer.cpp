// The TGA reader on any bytes: either a whole picture of the size the header gives, or no
// picture and exactly one message.

#include <span>

#include "fuzz_check.h"
#include "game/assets/tga.h"

using namespace pelicarto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TTGAImage image;
  TRecordingMessages messages;
  const bool ok = LoadTGAFromMemory(image, std::span<const uint8_t>(data, size), messages);
  if (ok) {
    fuzz::Check(messages.shown.empty(), "a picture that was read shows no message");
    fuzz::Check(image.bpp == 24 || image.bpp == 32, "24 or 32 bits per pixel");
    fuzz::Check(image.format == (image.bpp == 24 ? kPixelFormatRGB : kPixelFormatRGBA),
                "the pixel format follows the depth");
    fuzz::Check(image.data.size() == size_t{image.width} * image.height * (image.bpp / 8),
                "the pixels fill width x height exactly");
  } else {
    fuzz::Check(messages.shown.size() == 1, "a refused picture shows one message");
    fuzz::Check(image.data.empty(), "a refused picture leaves the image empty");
  }
  return 0;
}
