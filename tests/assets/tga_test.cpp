/*
 * Builds small TGA files byte by byte in memory, hands them to LoadTGAFromMemory and checks either
 * the decoded pixels or the one message shown. Header makes the fixed part, operator+ appends
 * pixels or run-length chunks, and Load returns result, image and recorded messages together for
 * ExpectLoaded or ExpectRejected to judge. Load fills the image with leftovers first, so these
 * checks also show that old contents are gone. The last test goes through LoadTGA and a temporary
 * folder instead.
 */
#include "game/assets/tga.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/temp_folder.h"
#include "game/ports/messages.h"

namespace pelicarto {
namespace {

using Bytes = std::vector<uint8_t>;

// The 18-byte header followed by `idLength` bytes of image ID ('I').
Bytes Header(uint8_t type, uint16_t width, uint16_t height, uint8_t bpp, uint8_t descriptor = 0,
             uint8_t idLength = 0) {
  // Width (bytes 12 and 13) and height (14 and 15) are stored low byte first: a width of 2 gives
  // 02 00.
  Bytes b = {idLength,
             0,
             type,
             0,
             0,
             0,
             0,
             0,
             0,
             0,
             0,
             0,
             static_cast<uint8_t>(width & 0xFF),
             static_cast<uint8_t>(width >> 8),
             static_cast<uint8_t>(height & 0xFF),
             static_cast<uint8_t>(height >> 8),
             bpp,
             descriptor};
  b.insert(b.end(), idLength, 'I');
  return b;
}

// n must not exceed b.size(), or the end iterator would lie beyond the vector.
Bytes Prefix(const Bytes& b, size_t n) {
  return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Loaded {
  bool ok = false;
  TTGAImage image;
  TRecordingMessages messages;
};

Loaded Load(const Bytes& file) {
  Loaded r;
  r.image.data = {1, 2, 3};  // whatever was there before must not survive
  r.image.width = 99;
  r.ok = LoadTGAFromMemory(r.image, file, r.messages);
  return r;
}

// The ASSERT leaves only this helper, so the calling test goes on to its next case. The first
// message is printed on failure to show why the reader refused.
void ExpectLoaded(const Loaded& r, const Bytes& data, uint32_t width, uint32_t height, uint32_t bpp) {
  ASSERT_TRUE(r.ok) << (r.messages.shown.empty() ? "" : r.messages.shown[0].text);
  EXPECT_TRUE(r.messages.shown.empty());
  EXPECT_EQ(r.image.data, data);
  EXPECT_EQ(r.image.width, width);
  EXPECT_EQ(r.image.height, height);
  EXPECT_EQ(r.image.bpp, bpp);
  EXPECT_EQ(r.image.format, bpp == 24 ? kPixelFormatRGB : kPixelFormatRGBA);
}

// Exactly one message, and nothing left in the image.
void ExpectRejected(const Loaded& r, const std::string& text, const std::string& title = "ERROR") {
  EXPECT_FALSE(r.ok);
  // Has to be an ASSERT: the lines below index shown[0], which does not exist when no message
  // came.
  ASSERT_EQ(r.messages.shown.size(), 1u);
  EXPECT_EQ(r.messages.shown[0].title, title);
  EXPECT_EQ(r.messages.shown[0].text, text);
  EXPECT_FALSE(r.messages.shown[0].question);
  EXPECT_TRUE(r.image.data.empty());
  EXPECT_EQ(r.image.width, 0u);
}

TEST(TGATest, UncompressedPixelsBecomeRGB) {
  // The file stores blue, green, red: 10, 20, 30 comes out as 30, 20, 10.
  ExpectLoaded(Load(Header(2, 1, 1, 24) + Bytes{10, 20, 30}), {30, 20, 10}, 1, 1, 24);
  // 32 bits keep alpha last; pixels stay in file order.
  ExpectLoaded(Load(Header(2, 2, 1, 32) + Bytes{1, 2, 3, 4, 5, 6, 7, 8}), {3, 2, 1, 4, 7, 6, 5, 8}, 2, 1, 32);
}

// In a chunk header the top bit marks a repeated pixel and the low seven bits hold the count minus
// one. So 0x83 is four copies, 0x01 two raw pixels and 0x80 a single copy.
TEST(TGATest, RunLengthChunks) {
  // One repeated chunk 0x83: four copies of one pixel.
  ExpectLoaded(Load(Header(10, 2, 2, 32) + Bytes{0x83, 1, 2, 3, 4}),
               {3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4}, 2, 2, 32);
  // A raw chunk of two pixels, then a repeated chunk of one; bytes after the last pixel are ignored.
  ExpectLoaded(Load(Header(10, 3, 1, 24) + Bytes{0x01, 1, 2, 3, 4, 5, 6, 0x80, 7, 8, 9, 0x85, 0}),
               {3, 2, 1, 6, 5, 4, 9, 8, 7}, 3, 1, 24);
}

TEST(TGATest, RunsBeyondThePixelCountAreRejected) {
  struct Case {
    const char* what;
    Bytes file;
  };
  // Each file carries all the bytes its chunks ask for, so only the count can be at fault. In the
  // first, 0x84 means five copies for 2 x 2 = 4 pixels; in the last, 1 + 2 pixels exceed 2.
  const Case cases[] = {
      {"repeated run one too long", Header(10, 2, 2, 24) + Bytes{0x84, 1, 2, 3}},
      {"raw run one too long", Header(10, 2, 1, 24) + Bytes{0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"second run one too long", Header(10, 2, 1, 24) + Bytes{0x80, 1, 2, 3, 0x81, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRejected(Load(c.file), "Too many pixels read");
  }
}

TEST(TGATest, OnlyTrueColourTypesAndDepthsAreAccepted) {
  for (const uint8_t type : {0, 1, 3, 9, 11, 32, 255}) {
    SCOPED_TRACE(type);
    ExpectRejected(Load(Header(type, 1, 1, 24) + Bytes{0, 0, 0}),
                   "TGA file be type 2 or type 10\r\nIs = " + std::to_string(type), "Invalid Image");
  }
  struct Case {
    uint16_t width, height;
    uint8_t bpp;
  };
  for (const uint8_t type : {2, 10}) {
    // The 64 bytes of 0x80 are ample as plain pixels and also read as valid one-pixel runs, so the
    // refusal must come from the header fields.
    for (const Case& c : {Case{1, 1, 8}, Case{1, 1, 15}, Case{1, 1, 16}, Case{0, 1, 24}, Case{1, 0, 32}}) {
      SCOPED_TRACE(testing::Message()
                   << int{type} << ": " << c.width << "x" << c.height << "x" << int{c.bpp});
      ExpectRejected(Load(Header(type, c.width, c.height, c.bpp) + Bytes(64, 0x80)),
                     "Invalid texture information");
    }
  }
}

TEST(TGATest, ShortFilesGiveTheMessageOfWhatIsMissing) {
  const Bytes full2 = Header(2, 2, 1, 24) + Bytes{1, 2, 3, 4, 5, 6};
  struct Case {
    const char* what;
    Bytes file;
    const char* message;
  };
  // The message depends on where the data stops: within the first 12 bytes, within the next 6, or
  // in the pixels. With a 5-byte ID the header is 23 bytes long, so a cut at 20 ends inside the
  // ID.
  const Case cases[] = {
      {"empty", {}, "Could not read file header"},
      {"11 bytes", Prefix(full2, 11), "Could not read file header"},
      {"12 bytes", Prefix(full2, 12), "Could not read info header"},
      {"17 bytes", Prefix(full2, 17), "Could not read info header"},
      {"pixels one byte short", Prefix(full2, full2.size() - 1), "Could not read image data"},
      {"ID field beyond the end", Prefix(Header(2, 1, 1, 24, 0, 5), 20), "Could not read image data"},
      {"no chunk header", Header(10, 1, 1, 24), "Could not read RLE header"},
      {"chunk header after the first run", Header(10, 2, 1, 24) + Bytes{0x80, 1, 2, 3},
       "Could not read RLE header"},
      {"repeated run without its pixel", Header(10, 1, 1, 32) + Bytes{0x80, 1, 2, 3},
       "Could not read from file"},
      {"raw run one pixel short", Header(10, 2, 1, 24) + Bytes{0x01, 1, 2, 3, 4, 5},
       "Could not read image data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRejected(Load(c.file), c.message);
  }
}

// A file claiming the largest size but holding a few bytes is refused by what it lacks; the
// reader never sets aside memory for pixels the file cannot hold.
TEST(TGATest, HugeClaimedSizesAreBoundedByTheFile) {
  ExpectRejected(Load(Header(2, 65535, 65535, 32) + Bytes{1, 2, 3, 4}), "Could not read image data");
  // 0xFF is a run of 128 pixels, far fewer than 65535 x 65535, so the reader next looks for
  // another chunk header and finds the end.
  ExpectRejected(Load(Header(10, 65535, 65535, 32) + Bytes{0xFF, 1, 2, 3, 4}), "Could not read RLE header");
}

TEST(TGATest, ImageIdFieldIsSkipped) {
  ExpectLoaded(Load(Header(2, 1, 1, 24, 0, 3) + Bytes{10, 20, 30}), {30, 20, 10}, 1, 1, 24);
  // 255 is the longest ID the length byte can state. An ID byte taken for a chunk header or a
  // pixel would change the result.
  ExpectLoaded(Load(Header(10, 2, 1, 24, 0, 255) + Bytes{0x81, 10, 20, 30}), {30, 20, 10, 30, 20, 10}, 2, 1,
               24);
}

// Rows come out bottom row first: top-to-bottom files (descriptor bit 5) are turned over.
TEST(TGATest, TopToBottomFilesAreTurnedToBottomUp) {
  // 2 x 3 pixels, 24 bits; the file's rows hold grey levels 1, 2 | 3, 4 | 5, 6.
  const Bytes raw = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6};
  const Bytes rle = {0x80, 1, 1, 1, 0x80, 2, 2, 2, 0x01, 3, 3, 3, 4, 4, 4, 0x80, 5, 5, 5, 0x80, 6, 6, 6};
  // Only whole rows of 2 x 3 = 6 bytes change places; pixels within a row keep their order.
  const Bytes flipped = {5, 5, 5, 6, 6, 6, 3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2};
  struct Case {
    uint8_t type, descriptor;
    const Bytes& pixels;
    const Bytes& expected;
  };
  // 0x28 sets bit 3 besides bit 5, so the row order must be decided by that one bit and not by
  // comparing the whole descriptor.
  for (const Case& c : {Case{2, 0x00, raw, raw}, Case{2, 0x20, raw, flipped}, Case{10, 0x00, rle, raw},
                        Case{10, 0x28, rle, flipped}}) {
    SCOPED_TRACE(testing::Message() << int{c.type} << " descriptor " << int{c.descriptor});
    ExpectLoaded(Load(Header(c.type, 2, 3, 24, c.descriptor) + c.pixels), c.expected, 2, 3, 24);
  }
}

TEST(TGATest, ReadsFilesAndNamesOnesItCannotOpen) {
  TTempFolder folder;
  const auto file = folder.Write("one.tga", Header(2, 1, 1, 24) + Bytes{10, 20, 30});
  TTGAImage image;
  TRecordingMessages messages;
  ASSERT_TRUE(LoadTGA(image, file, messages));
  EXPECT_EQ(image.data, (Bytes{30, 20, 10}));

  // The folder itself exists but is no readable file, and must give the same message as a missing
  // one. On the first round the image still holds the pixel loaded above, which shows that a
  // failed open clears it.
  for (const std::filesystem::path& bad : {folder.Path() / "missing.tga", folder.Path()}) {
    TRecordingMessages m;
    EXPECT_FALSE(LoadTGA(image, bad, m));
    ASSERT_EQ(m.shown.size(), 1u);
    EXPECT_EQ(m.shown[0].title, "ERROR");
    EXPECT_EQ(m.shown[0].text, "Cannot open file! " + bad.string());
    EXPECT_TRUE(image.data.empty());
  }
}

}  // namespace
}  // namespace pelicarto
