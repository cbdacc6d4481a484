/*
 * Turns text into textured quads and compass letters into line segments. A UTF-8 string goes
 * through Utf16Of, which decodes it with Utf8CharacterAt, and then DrawText maps each code unit to
 * a cell with GlyphOf and sends it through DrawGlyph. The pen moves through the current matrix
 * while x and y stay fixed, so the caller's matrix is pushed and popped around a string.
 * TSimpleLetters stands apart: it fills its line table once in the constructor and uses no
 * texture.
 */
#include "game/render/text.h"

#include <GL/gl.h>

#include "game/render/textures.h"

namespace pelicarto {
namespace {

// Polish letters in glyph order 41..49, capital and small.
constexpr char16_t kPolishUpper[9] = {u'Ą', u'Ć', u'Ę', u'Ł', u'Ń', u'Ó', u'Ś', u'Ź', u'Ż'};
// Both arrays must keep the same order, because the index alone gives the glyph: 'Ł' and 'ł' are
// at index 3 and share glyph 44.
constexpr char16_t kPolishLower[9] = {u'ą', u'ć', u'ę', u'ł', u'ń', u'ó', u'ś', u'ź', u'ż'};
// Punctuation and signs with their glyphs.
struct TSign {
  char16_t c;
  int32_t glyph;
};
constexpr TSign kSigns[] = {{u'.', 36}, {u':', 37}, {u',', 38}, {u'?', 39}, {u'!', 40}, {u'-', 50},
                            {u'/', 51}, {u'@', 52}, {u'+', 53}, {u'=', 54}, {u'(', 55}, {u')', 56},
                            {u'[', 57}, {u']', 58}, {u'\\', 59}, {u'\'', 60}, {u';', 61}, {u'`', 62}};

// One textured cell quad centred at (x, y): (u, v) is the cell's bottom-left texture coordinate.
void CellQuad(double u, double v, double cell, double x, double y, double s) {
  // The texture's v grows with y, so the lower edge of the cell lands on the lower edge of the
  // quad when y points up.
  glBegin(GL_QUADS);
  glTexCoord2d(u, v);
  glVertex2d(x - s, y - s);
  glTexCoord2d(u + cell, v);
  glVertex2d(x + s, y - s);
  glTexCoord2d(u + cell, v + cell);
  glVertex2d(x + s, y + s);
  glTexCoord2d(u, v + cell);
  glVertex2d(x - s, y + s);
  glEnd();
}

}  // namespace

// Capital and small letters share a glyph: 'C' and 'c' both give 12. Digits take 0..9 and letters
// 10..35.
int32_t GlyphOf(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'Z') return 10 + (c - u'A');
  if (c >= u'a' && c <= u'z') return 10 + (c - u'a');
  for (int32_t i = 0; i < 9; ++i)
    if (c == kPolishUpper[i] || c == kPolishLower[i]) return 41 + i;
  for (const TSign& sign : kSigns)
    if (c == sign.c) return sign.glyph;
  return -1;
}

void DrawGlyph(const TRenderState& state, int32_t glyph, double x, double y, double size) {
  BindTexture2D(state, texFont);
  // Cells count from the top row down, while v counts from the bottom, and the last 0.125 steps to
  // the cell's lower edge. Glyph 12 is column 4 of row 1: u = 0.5, v = 1 - 0.125 - 0.125 = 0.75. A
  // glyph of -1 must be filtered out before this call.
  const double u = (glyph % 8) / 8.0;
  const double v = 1.0 - (glyph / 8) / 8.0 - 0.125;
  CellQuad(u, v, 0.125, x, y, size);
  DisableTexturing();
}

void DrawIcon(const TRenderState& state, int32_t icon, double x, double y, double size) {
  BindTexture2D(state, texIcons);
  // The same reckoning with four cells a side: icon 5 is column 1 of row 1, so u = 0.25 and v =
  // 0.5.
  const double u = (icon % 4) / 4.0;
  const double v = 1.0 - (icon / 4) / 4.0 - 0.25;
  CellQuad(u, v, 0.25, x, y, size);
  DisableTexturing();
}

void DrawText(const TRenderState& state, std::u16string_view text, uint8_t align, double x, double y, double size) {
  const double n = static_cast<double>(text.size());
  // x is the centre of the first glyph, so n glyphs span n - 1 steps. Five glyphs of size 8 start
  // 32 to the left when centred, and 64 to the left when right-aligned, which puts the last one on
  // x.
  if (align == alignCentre) x -= size * (n - 1);
  if (align == alignRight) x -= 2 * size * (n - 1);
  glPushMatrix();
  double sum = 0;
  const auto step = static_cast<GLfloat>(2 * size);
  for (const char16_t c : text) {
    const int32_t glyph = GlyphOf(c);
    if (glyph >= 0) DrawGlyph(state, glyph, x, y, size);
    // The carriage return itself also advances, and `sum` includes that step. After "AB\r" at size
    // 8 the pen has moved 48, and going back 48 returns it to the line's start. Skipping the line
    // feed keeps "\r\n" from indenting the next line.
    if (c != u'\n') {
      glTranslatef(step, 0, 0);
      sum += 2 * size;
    }
    if (c == u'\r') {
      glTranslatef(static_cast<GLfloat>(-sum), -step, 0);
      sum = 0;
    }
  }
  glPopMatrix();
}

void DrawText(const TRenderState& state, std::string_view utf8, uint8_t align, double x, double y, double size) {
  DrawText(state, std::u16string_view(Utf16Of(utf8)), align, x, y, size);
}

void DrawTextShadowed(const TRenderState& state, std::string_view utf8, uint8_t align, const TTextColour& shadow,
                      const TTextColour& colour, double x, double y, double size) {
  // Converted once for both passes. The shadow goes first so that the text covers it, and `colour`
  // stays the current GL colour afterwards.
  const std::u16string text = Utf16Of(utf8);
  glColor4f(shadow[0], shadow[1], shadow[2], shadow[3]);
  DrawText(state, std::u16string_view(text), align, x + 1, y - 1, size);
  glColor4f(colour[0], colour[1], colour[2], colour[3]);
  DrawText(state, std::u16string_view(text), align, x, y, size);
}

// The lead byte gives the length and the top bits, and each continuation byte adds six more: C4 85
// gives 4, then 4 * 64 + 5 = 0x105, 'ą'. Bad input consumes one byte, so a caller's loop moves on
// and can pick up again at the next character.
TUtf8Character Utf8CharacterAt(std::string_view s, size_t i) {
  constexpr TUtf8Character kInvalid{1, 0xFFFD};
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {1, b};
  size_t length = 0;
  char32_t cp = 0;
  if ((b & 0xE0) == 0xC0) {
    length = 2, cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3, cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, cp = b & 0x07;
  } else {
    return kInvalid;
  }
  if (i + length > s.size()) return kInvalid;
  for (size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Smallest code point that needs each length. C0 AF decodes to 0x2F, below 0x80, and is refused
  // as overlong.
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
  return {length, cp};
}

std::u16string Utf16Of(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: a character yields no more units than it has bytes.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const TUtf8Character c = Utf8CharacterAt(utf8, i);
    char32_t cp = c.codePoint;
    if (cp >= 0x10000) {
      // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
      // D83D and lower ten bits DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += c.bytes;
  }
  return out;
}

// Shapes are given in a unit square with y upwards. A letter has room for seven lines, which S
// fills, so a longer shape needs a larger inner array.
TSimpleLetters::TSimpleLetters() {
  const auto add = [this](char16_t letter, std::initializer_list<TLine> lines) {
    const int slot = letter - u'A';
    for (const TLine& line : lines) lines_[slot][count_[slot]++] = line;
  };
  add(u'E', {{1, 1, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0.5L, 0.6L, 0.5L}});
  add(u'N', {{0, 0, 0, 1}, {0, 1, 1, 0}, {1, 0, 1, 1}});
  add(u'S', {{1, 1, 0.2L, 1},
             {0.2L, 1, 0, 0.75L},
             {0, 0.75L, 0.2L, 0.5L},
             {0.2L, 0.5L, 0.8L, 0.5L},
             {0.8L, 0.5L, 1, 0.25L},
             {1, 0.25L, 0.8L, 0},
             {0.8L, 0, 0, 0}});
  add(u'W', {{0, 1, 0.2L, 0}, {0.2L, 0, 0.5L, 0.8L}, {0.5L, 0.8L, 0.8L, 0}, {0.8L, 0, 1, 1}});
}

// Draw relies on this check: a character outside the slots gives 0 lines, so its loop does not
// touch the table.
int32_t TSimpleLetters::LineCount(char16_t c) const {
  if (c < u'A' || c - u'A' >= kSlots) return 0;
  return count_[c - u'A'];
}

void TSimpleLetters::Draw(char16_t c, long double x, long double y, long double z, long double size) const {
  const int32_t n = LineCount(c);
  for (int32_t i = 0; i < n; ++i) {
    // Subtracting 0.5 centres the unit square: at x = 10 and size 2, the letter spans 9 to 11.
    const TLine& l = lines_[c - u'A'][i];
    glBegin(GL_LINES);
    glVertex3d(static_cast<double>(x + (l.x1 - 0.5L) * size), static_cast<double>(y + (l.y1 - 0.5L) * size),
               static_cast<double>(z));
    glVertex3d(static_cast<double>(x + (l.x2 - 0.5L) * size), static_cast<double>(y + (l.y2 - 0.5L) * size),
               static_cast<double>(z));
    glEnd();
  }
}

}  // namespace pelicarto
