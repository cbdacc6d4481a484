/*
 * Checks how display modes become the lines a user chooses from: filtered by colour depth, sorted
 * and formatted. Hand-made modes go into BuildGraphicsModes with an empty text and come out with
 * it filled in as visual. The last two tests go through SDL instead, with the driver picked by an
 * environment variable, and check that the video subsystem ends up shut down.
 */
#include "settings/graphics_modes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "shared/test_support.h"

namespace pelicarto {
namespace {

TEST(GraphicsModes, FormatPadsEachNumberToItsField) {
  struct TCase {
    int x, y, bpp, hz;
    const char* text;
  };
  // Numbers are right-aligned: 60 and 144 Hz end in the same column, while 1000 Hz needs one digit
  // more and pushes its unit one column to the right.
  const TCase cases[] = {
      {800, 600, 16, 60, " 800 x  600     16 bpp      60 Hz"},
      {1024, 768, 32, 1, "1024 x  768     32 bpp       1 Hz"},
      {1920, 1080, 32, 144, "1920 x 1080     32 bpp     144 Hz"},
      {10000, 768, 32, 1000, "10000 x  768     32 bpp     1000 Hz"},  // wider than the field: in full
      {640, 480, 8, 0, " 640 x  480      8 bpp       0 Hz"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGraphicsMode(c.x, c.y, c.bpp, c.hz), c.text);
}

TEST(GraphicsModes, DropsModesBelowSixteenBitsAndSortsTheRest) {
  // Nine modes go in and seven come out: the 8-bit and 15-bit ones are dropped, and 16 bits is
  // just enough to stay.
  const std::vector<TGraphicsMode> reported = {
      {1024, 768, 32, 60, {}}, {1024, 768, 16, 75, {}}, {800, 600, 32, 60, {}},  {1024, 600, 32, 60, {}},
      {640, 480, 8, 60, {}},   {640, 480, 15, 60, {}},  {640, 480, 16, 60, {}},  {1024, 768, 32, 60, {}},
      {1024, 768, 32, 59, {}},
  };
  const TGraphicsModeList modes = BuildGraphicsModes(reported);
  // Width decides first, then height, depth and refresh rate, so 16 bpp at 75 Hz comes before 32
  // bpp at 59 Hz.
  const std::vector<std::string> expected = {
      " 640 x  480     16 bpp      60 Hz", " 800 x  600     32 bpp      60 Hz", "1024 x  600     32 bpp      60 Hz",
      "1024 x  768     16 bpp      75 Hz", "1024 x  768     32 bpp      59 Hz", "1024 x  768     32 bpp      60 Hz",
      "1024 x  768     32 bpp      60 Hz",  // reported twice: listed twice, side by side
  };
  ASSERT_EQ(modes.size(), expected.size());
  for (std::size_t i = 0; i < modes.size(); ++i) EXPECT_EQ(modes[i].visual, expected[i]) << i;
  EXPECT_EQ(modes.back().x, 1024);
  EXPECT_EQ(modes.back().y, 768);
  EXPECT_EQ(modes.back().bpp, 32);
  EXPECT_EQ(modes.back().hz, 60);
}

TEST(GraphicsModes, NothingReportedGivesAnEmptyList) {
  EXPECT_TRUE(BuildGraphicsModes({}).empty());
  EXPECT_TRUE(BuildGraphicsModes({{320, 200, 8, 70, {}}}).empty());
}

TEST(GraphicsModes, ColourDepthOfPixelFormats) {
  struct TCase {
    uint32_t format;
    int bpp;
  };
  const TCase cases[] = {
      {SDL_PIXELFORMAT_RGB888, 32},  // 24 bits of colour stored in four bytes
      {SDL_PIXELFORMAT_ARGB8888, 32},   {SDL_PIXELFORMAT_ARGB2101010, 32}, {SDL_PIXELFORMAT_RGB24, 24},
      {SDL_PIXELFORMAT_RGB565, 16},     {SDL_PIXELFORMAT_RGB555, 15},      {SDL_PIXELFORMAT_INDEX8, 8},
  };
  for (const auto& c : cases) EXPECT_EQ(BitsPerPixelOfFormat(c.format), c.bpp) << SDL_GetPixelFormatName(c.format);
}

TEST(GraphicsModes, ReadsTheDisplayModesThroughSdlAndLeavesVideoAsItWas) {
  test::TScopedEnv driver("SDL_VIDEODRIVER", "dummy");  // one fixed mode, no display needed
  // Video must be off beforehand, or the same check after the call would not show that
  // GetGraphicsModes closed what it opened.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  const TGraphicsModeList modes = GetGraphicsModes();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(modes.empty());
  for (const auto& m : modes) {
    EXPECT_GE(m.bpp, 16);
    EXPECT_EQ(m.visual, FormatGraphicsMode(m.x, m.y, m.bpp, m.hz));
  }
}

TEST(GraphicsModes, NoVideoGivesAnEmptyList) {
  test::TScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
  EXPECT_TRUE(GetGraphicsModes().empty());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
}  // namespace pelicarto
