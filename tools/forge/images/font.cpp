// font.tga: the 64 glyph cells of the text renderer, 8 × 8, white on transparent, rendered with
// FreeType from DejaVu Sans Bold. Every glyph stands on one baseline and is centred in its cell;
// the pixel size is the largest at which every glyph keeps a margin inside its cell.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "art/catalog.h"
#include "art/font_glyphs.h"

namespace pelicarto::forge {
namespace {

constexpr int kCell = 64;
constexpr int kImage = kCell * 8;
constexpr int kMargin = 3;
constexpr int kOversample = 2;  // rendered at twice the size, then averaged down

const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
};

class TFace {
 public:
  TFace() {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType cannot start");
    for (const char* file : kFontFiles) {
      if (FT_New_Face(library_, file, 0, &face_) == 0) return;
    }
    FT_Done_FreeType(library_);
    throw std::runtime_error("DejaVu Sans Bold not found (install the package fonts-dejavu-core)");
  }
  ~TFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  TFace(const TFace&) = delete;
  TFace& operator=(const TFace&) = delete;

  FT_Face get() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

struct TInk {
  int left, top, right, bottom;  // relative to the pen at the baseline, y up
};

TInk Measure(FT_Face face, char32_t c) {
  if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) throw std::runtime_error("glyph missing from the font");
  const FT_GlyphSlot g = face->glyph;
  return {g->bitmap_left, g->bitmap_top, g->bitmap_left + static_cast<int>(g->bitmap.width),
          g->bitmap_top - static_cast<int>(g->bitmap.rows)};
}

}  // namespace

TImage MakeFont() {
  TFace face;
  const auto& glyphs = FontGlyphs();
  // Largest pixel size at which every glyph fits its cell with the margin, on a common baseline.
  const int cell = kCell * kOversample, margin = kMargin * kOversample;
  int size = 60 * kOversample;
  int baseline = 0;
  for (; size > 8; size -= 1) {
    FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(size));
    int top = -1000, bottom = 1000;
    bool fits = true;
    for (const char32_t c : glyphs) {
      if (c == 0) continue;
      const TInk ink = Measure(face.get(), c);
      top = std::max(top, ink.top);
      bottom = std::min(bottom, ink.bottom);
      if (ink.right - ink.left > cell - 2 * margin) fits = false;
    }
    if (fits && top - bottom <= cell - 2 * margin) {
      // Baseline placed so that the tallest and the deepest glyph keep equal margins.
      baseline = margin + top + ((cell - 2 * margin) - (top - bottom)) / 2;
      break;
    }
  }

  TImage big(kImage * kOversample, kImage * kOversample, {1, 1, 1, 0});
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (glyphs[i] == 0) continue;
    const TInk ink = Measure(face.get(), glyphs[i]);
    const FT_Bitmap& bm = face.get()->glyph->bitmap;
    const int cx = static_cast<int>(i % 8) * cell, cy = static_cast<int>(i / 8) * cell;
    const int x0 = cx + (cell - (ink.right - ink.left)) / 2;
    const int y0 = cy + baseline - ink.top;
    for (unsigned int r = 0; r < bm.rows; ++r) {
      for (unsigned int col = 0; col < bm.width; ++col) {
        const uint8_t a = bm.buffer[static_cast<long>(r) * bm.pitch + col];
        big.At(x0 + static_cast<int>(col), y0 + static_cast<int>(r)) = {1, 1, 1, a / 255.0f};
      }
    }
  }
  return big.Downsample(kOversample);
}

}  // namespace pelicarto::forge
