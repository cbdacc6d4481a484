/*
 * Turns the bytes of a TGA file into tightly packed RGB or RGBA rows, bottom row first. LoadTGA
 * reads the whole file into memory and hands it to LoadTGAFromMemory, which checks the header,
 * takes the pixels through a bounds-checked reader and flips the rows when the file stores them
 * top first. Failures in both functions leave through Fail, so the image is emptied and one
 * message is shown. Size and format are filled in after the last pixel has been decoded.
 */
#include "game/assets/tga.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <system_error>

namespace pelicarto {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kTopToBottom = 0x20;  // image descriptor: rows stored top row first

// The whole file, or nothing when it cannot be opened or read. Memory is bounded by the file.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& fileName) {
  // The error_code overload keeps this test from throwing. A path that does not exist gives false
  // here and is turned away by the failed open below.
  std::error_code ec;
  if (std::filesystem::is_directory(fileName, ec)) return std::nullopt;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes;
  char chunk[1 << 16];
  while (in) {
    in.read(chunk, sizeof chunk);
    // The last read usually comes up short and sets the fail state; gcount still tells how much
    // arrived, so the tail is kept. An empty file gives an empty vector, not nullopt.
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Sequential reads from the file's bytes; a read that cannot be satisfied takes nothing.
class TByteReader {
 public:
  // Clamping the start keeps Left() from wrapping below zero when the image ID length points past
  // the end of a short file.
  TByteReader(std::span<const uint8_t> bytes, size_t pos)
      : bytes_(bytes), pos_(std::min(pos, bytes.size())) {}

  size_t Left() const { return bytes_.size() - pos_; }

  bool Read(uint8_t* dst, size_t n) {
    if (n > Left()) return false;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), n, dst);
    pos_ += n;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_;
};

bool Fail(TTGAImage& image, TMessageBoxes& messages, const std::string& text,
          const std::string& title = "ERROR") {
  // Also drops pixels decoded before the failure, so a partial picture never reaches the caller.
  image = TTGAImage{};
  messages.ShowMessage(title, text);
  return false;
}

// Appends one file pixel (B, G, R (, A)) as R, G, B (, A).
void StorePixel(std::vector<uint8_t>& data, const uint8_t* pixel, uint32_t bytesPerPixel) {
  data.push_back(pixel[2]);
  data.push_back(pixel[1]);
  data.push_back(pixel[0]);
  if (bytesPerPixel == 4) data.push_back(pixel[3]);
}

void FlipRows(std::vector<uint8_t>& data, size_t rowBytes, size_t rows) {
  // Needs at least one row, or rows - 1 would wrap; the caller has already refused height 0. With
  // 5 rows it swaps 0 with 4 and 1 with 3 and leaves row 2.
  for (size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
    const auto a = data.begin() + static_cast<std::ptrdiff_t>(top * rowBytes);
    const auto b = data.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes);
    std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(rowBytes), b);
  }
}

}  // namespace

bool LoadTGAFromMemory(TTGAImage& image, std::span<const uint8_t> file, TMessageBoxes& messages) {
  image = TTGAImage{};
  if (file.size() < 12) return Fail(image, messages, "Could not read file header");
  const uint8_t type = file[2];
  if (type != 2 && type != 10) {
    return Fail(image, messages, "TGA file be type 2 or type 10\r\nIs = " + std::to_string(type),
                "Invalid Image");
  }
  if (file.size() < kHeaderSize) return Fail(image, messages, "Could not read info header");

  // Sizes are little-endian 16-bit values: bytes 0x00, 0x02 give 0 + 256 * 2 = 512.
  const uint32_t width = file[12] + 256u * file[13];
  const uint32_t height = file[14] + 256u * file[15];
  const uint32_t bpp = file[16];
  if (width == 0 || height == 0 || (bpp != 24 && bpp != 32)) {
    return Fail(image, messages, "Invalid texture information");
  }
  const uint32_t bytesPerPixel = bpp / 8;
  // 64-bit arithmetic, because 65535 * 65535 pixels of 4 bytes do not fit in 32 bits.
  const uint64_t pixelCount = uint64_t{width} * height;
  const uint64_t imageSize = pixelCount * bytesPerPixel;

  // The image ID field (its length is header byte 0) comes between the header and the pixels.
  TByteReader in(file, kHeaderSize + file[0]);

  // Memory is reserved only for what the rest of the file can describe: uncompressed pixels
  // take b bytes each, and a run-length chunk of 1 + b bytes gives at most 128 pixels.
  const uint64_t describable = type == 2 ? in.Left() / bytesPerPixel : in.Left() / (1 + bytesPerPixel) * 128;
  try {
    // With 400 bytes left in a 24-bit run-length file, at most 400 / 4 * 128 = 12800 pixels are
    // reserved, whatever size the header claims.
    image.data.reserve(std::min(pixelCount, describable) * bytesPerPixel);
  } catch (const std::bad_alloc&) {
    return Fail(image, messages, "Could not allocate memory for image");
  } catch (const std::length_error&) {
    return Fail(image, messages, "Could not allocate memory for image");
  }

  uint8_t pixel[4] = {};
  if (type == 2) {
    // This one check covers the whole loop, which is why the results of Read are ignored there.
    if (in.Left() < imageSize) return Fail(image, messages, "Could not read image data");
    for (uint64_t p = 0; p < pixelCount; ++p) {
      in.Read(pixel, bytesPerPixel);
      StorePixel(image.data, pixel, bytesPerPixel);
    }
  } else {
    uint64_t p = 0;
    while (p < pixelCount) {
      uint8_t chunkHeader = 0;
      if (!in.Read(&chunkHeader, 1)) return Fail(image, messages, "Could not read RLE header");
      const bool repeated = chunkHeader >= 128;
      // A header of 130 means one pixel repeated 130 - 127 = 3 times; a header of 2 means 2 + 1 =
      // 3 separate pixels follow.
      const uint32_t run = repeated ? chunkHeader - 127u : chunkHeader + 1u;
      // Tested before anything is stored, so the data cannot outgrow the picture. A run may cross
      // the end of a row, but one reaching past the last pixel is refused, not cut.
      if (p + run > pixelCount) return Fail(image, messages, "Too many pixels read");
      if (repeated) {
        if (!in.Read(pixel, bytesPerPixel)) return Fail(image, messages, "Could not read from file");
        for (uint32_t i = 0; i < run; ++i) StorePixel(image.data, pixel, bytesPerPixel);
      } else {
        for (uint32_t i = 0; i < run; ++i) {
          if (!in.Read(pixel, bytesPerPixel)) return Fail(image, messages, "Could not read image data");
          StorePixel(image.data, pixel, bytesPerPixel);
        }
      }
      p += run;
    }
  }

  if (file[17] & kTopToBottom) FlipRows(image.data, size_t{width} * bytesPerPixel, height);
  image.bpp = bpp;
  image.width = width;
  image.height = height;
  image.format = bpp == 24 ? kPixelFormatRGB : kPixelFormatRGBA;
  return true;
}

bool LoadTGA(TTGAImage& image, const std::filesystem::path& fileName, TMessageBoxes& messages) {
  std::optional<std::vector<uint8_t>> file;
  try {
    file = ReadWholeFile(fileName);
  } catch (const std::bad_alloc&) {
    // Running out of memory while reading is reported like a file that cannot be opened.
    file.reset();
  }
  if (!file) return Fail(image, messages, "Cannot open file! " + fileName.string());
  return LoadTGAFromMemory(image, *file, messages);
}

}  // namespace pelicarto
