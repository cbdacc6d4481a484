#pragma once
// Text on screen. The bitmap renderer draws strings and icons as textured quads from the 8 x 8
// glyph grid of the font texture (slot texFont) and the 4 x 4 grid of the icon texture (slot
// texIcons). TSimpleLetters draws the compass letters E, N, S and W as line segments in 3D.
//
// Colour, blending and projection are the caller's: these only bind the texture and send
// vertices. With GL_MODULATE the current colour tints the glyphs.
//
// Strings are UTF-8; a string's length for alignment is counted in UTF-16 code units, and every
// character without a glyph (a space, a line feed) still counts.

#include <array>
#include <cstdint>
#include <string_view>

#include "game/render/render_state.h"

namespace pelicarto {

// The glyph of a UTF-16 code unit, or -1 when the font has none.
int32_t GlyphOf(char16_t c);

// One glyph quad centred at (x, y) with half-side `size`.
void DrawGlyph(const TRenderState& state, int32_t glyph, double x, double y, double size);

// Reads the font image back from its texture (slot texFont) and notes where each glyph's image
// can colour a pixel (state.glyphInk, glyphCellWidth, glyphCellHeight).
void FindGlyphInk(TRenderState& state);
// One icon quad centred at (x, y) with half-side `size`.
void DrawIcon(const TRenderState& state, int32_t icon, double x, double y, double size);

enum : uint8_t { alignLeft = 0, alignCentre = 1, alignRight = 2 };

// A string, glyph centres 2*size apart: `align` shifts the start by the whole string's length;
// a carriage return starts a new line 2*size lower at the starting x; a line feed neither draws
// nor moves. With state.cullHidden each glyph is drawn with the scissor test round the pixels its
// image can colour, where the pixels outside would keep their colour anyway (see text.cpp).
void DrawText(const TRenderState& state, std::u16string_view text, uint8_t align, double x, double y, double size);
void DrawText(const TRenderState& state, std::string_view utf8, uint8_t align, double x, double y, double size);

using TTextColour = std::array<float, 4>;
// The text in `shadow` one unit right and down, then in `colour` in place.
void DrawTextShadowed(const TRenderState& state, std::string_view utf8, uint8_t align, const TTextColour& shadow,
                      const TTextColour& colour, double x, double y, double size);

// UTF-8 to UTF-16 code units (invalid bytes become U+FFFD).
std::u16string Utf16Of(std::string_view utf8);

// One character of a UTF-8 text from byte i (< size): the bytes it takes and its code point. A byte
// that starts no well-formed sequence (a stray continuation byte, a cut-off, overlong or surrogate
// sequence) is one character of its own, U+FFFD.
struct TUtf8Character {
  size_t bytes;
  char32_t codePoint;
  // UTF-16 code units it becomes.
  int32_t Units() const { return codePoint >= 0x10000 ? 2 : 1; }
};
TUtf8Character Utf8CharacterAt(std::string_view utf8, size_t i);

// The vector letters of the cockpit compass: 26 slots "A".."Z", only E, N, S and W drawn.
class TSimpleLetters {
 public:
  struct TLine {
    long double x1, y1, x2, y2;
  };
  TSimpleLetters();
  // Lines of the letter `c` (none for characters without a shape).
  int32_t LineCount(char16_t c) const;
  // The letter as GL_LINES: a size x size square centred on (x, y) in the plane z of the current
  // modelview.
  void Draw(char16_t c, long double x, long double y, long double z, long double size) const;

 private:
  static constexpr int kSlots = 26;
  std::array<std::array<TLine, 7>, kSlots> lines_{};
  std::array<int32_t, kSlots> count_{};
};

}  // namespace pelicarto
