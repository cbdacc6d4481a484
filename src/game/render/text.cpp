#include "game/render/text.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Cuts each glyph of a text to the window pixels its image can colour, with the scissor test.
// A pixel left out would have been drawn with texels of alpha 0 only: with the colour modulated
// or replaced by the texture, blended by the source alpha onto itself (or added) and no depth
// written, it keeps its colour. Those inside are drawn from the whole quad as before, so they come
// out the same to the last bit. It cuts nothing unless all that holds, the texture coordinates are
// the ones sent (no texture matrix, no generation) and the caller uses no scissor of its own.
class TGlyphScissor {
 public:
  explicit TGlyphScissor(const TRenderState& state) : state_(state) {
    if (!state.cullHidden || state.glyphCellWidth <= 0 || state.glyphCellHeight <= 0) return;
    if (!glIsEnabled(GL_BLEND) || glIsEnabled(GL_SCISSOR_TEST) || glIsEnabled(GL_TEXTURE_GEN_S) ||
        glIsEnabled(GL_TEXTURE_GEN_T))
      return;
    GLint src = 0, dst = 0, equation = 0, env = 0;
    GLboolean depthMask = GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetIntegerv(GL_BLEND_EQUATION, &equation);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    if (src != GL_SRC_ALPHA || (dst != GL_ONE_MINUS_SRC_ALPHA && dst != GL_ONE) || equation != GL_FUNC_ADD ||
        depthMask || (env != GL_MODULATE && env != GL_REPLACE))
      return;
    GLdouble texture[16];
    glGetDoublev(GL_TEXTURE_MATRIX, texture);
    for (int i = 0; i < 16; ++i)
      if (texture[i] != (i % 5 == 0 ? 1 : 0)) return;
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview_);
    glGetDoublev(GL_PROJECTION_MATRIX, projection_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glGetIntegerv(GL_SCISSOR_BOX, box_);
    on_ = true;
    glEnable(GL_SCISSOR_TEST);
  }
  ~TGlyphScissor() {
    if (!on_) return;
    glDisable(GL_SCISSOR_TEST);
    glScissor(box_[0], box_[1], box_[2], box_[3]);
  }
  TGlyphScissor(const TGlyphScissor&) = delete;
  TGlyphScissor& operator=(const TGlyphScissor&) = delete;

  // Sets the scissor round glyph `glyph` centred at (x, y) with half-side `size`, the text's frame
  // moved by (dx, dy) so far; false when the glyph can colour no pixel at all.
  bool Cut(int32_t glyph, double x, double y, double size, double dx, double dy) {
    if (!on_) return true;
    const TGlyphInk& ink = state_.glyphInk[static_cast<size_t>(glyph)];
    if (ink.x0 > ink.x1 || ink.y0 > ink.y1) return false;
    // Linear filtering reads the texels on both sides of a sample: a sample at s (in texels of the
    // cell) reads columns floor(s - 0.5) and the next, so only samples from x0 - 0.5 to x1 + 1.5
    // reach ink.
    const double cw = state_.glyphCellWidth, ch = state_.glyphCellHeight;
    const double s0 = std::max(0.0, ink.x0 - 0.5) / cw, s1 = std::min(cw, ink.x1 + 1.5) / cw;
    const double t0 = std::max(0.0, ink.y0 - 0.5) / ch, t1 = std::min(ch, ink.y1 + 1.5) / ch;
    double lowX = 1e300, lowY = 1e300, highX = -1e300, highY = -1e300;
    for (const double s : {s0, s1})
      for (const double t : {t0, t1}) {
        const double ox = x - size + 2 * size * s + dx, oy = y - size + 2 * size * t + dy;
        double eye[4], clip[4];
        for (int k = 0; k < 4; ++k) eye[k] = modelview_[k] * ox + modelview_[4 + k] * oy + modelview_[12 + k];
        for (int k = 0; k < 4; ++k)
          clip[k] = projection_[k] * eye[0] + projection_[4 + k] * eye[1] + projection_[8 + k] * eye[2] +
                    projection_[12 + k] * eye[3];
        if (!(clip[3] > 0)) {
          // Behind the eye: no overlay, so no cut.
          glScissor(box_[0], box_[1], box_[2], box_[3]);
          glDisable(GL_SCISSOR_TEST);
          on_ = false;
          return true;
        }
        const double wx = viewport_[0] + (clip[0] / clip[3] + 1) * viewport_[2] / 2;
        const double wy = viewport_[1] + (clip[1] / clip[3] + 1) * viewport_[3] / 2;
        lowX = std::min(lowX, wx), highX = std::max(highX, wx);
        lowY = std::min(lowY, wy), highY = std::max(highY, wy);
      }
    // A pixel to spare on every side for the rounding of GL's own arithmetic.
    const double limit = 1 << 20;
    const auto left = static_cast<GLint>(std::floor(std::clamp(lowX, -limit, limit))) - 1;
    const auto bottom = static_cast<GLint>(std::floor(std::clamp(lowY, -limit, limit))) - 1;
    const auto right = static_cast<GLint>(std::ceil(std::clamp(highX, -limit, limit))) + 1;
    const auto top = static_cast<GLint>(std::ceil(std::clamp(highY, -limit, limit))) + 1;
    if (right <= left || top <= bottom) return false;
    glScissor(left, bottom, right - left, top - bottom);
    return true;
  }

 private:
  const TRenderState& state_;
  bool on_ = false;
  GLdouble modelview_[16] = {}, projection_[16] = {};
  GLint viewport_[4] = {}, box_[4] = {};
};

}  // namespace

void FindGlyphInk(TRenderState& state) {
  state.glyphCellWidth = state.glyphCellHeight = 0;
  BindTexture2D(state, texFont);
  GLint width = 0, height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  DisableTexturing();
  if (width < 8 || height < 8) return;
  std::vector<uint8_t> alpha(static_cast<size_t>(width) * static_cast<size_t>(height));
  BindTexture2D(state, texFont);
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  DisableTexturing();
  const int32_t cw = width / 8, ch = height / 8;
  const auto at = [&](int32_t x, int32_t y) {  // the texture repeats
    x = ((x % width) + width) % width;
    y = ((y % height) + height) % height;
    return alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  };
  for (int32_t g = 0; g < 64; ++g) {
    // The cell's lower left texel, as DrawGlyph maps it.
    const int32_t cx = (g % 8) * cw, cy = (7 - g / 8) * ch;
    TGlyphInk ink{static_cast<int16_t>(cw), -1, static_cast<int16_t>(ch), -1};
    for (int32_t y = -1; y <= ch; ++y)
      for (int32_t x = -1; x <= cw; ++x) {
        if (at(cx + x, cy + y) == 0) continue;
        ink.x0 = static_cast<int16_t>(std::min<int32_t>(ink.x0, x));
        ink.x1 = static_cast<int16_t>(std::max<int32_t>(ink.x1, x));
        ink.y0 = static_cast<int16_t>(std::min<int32_t>(ink.y0, y));
        ink.y1 = static_cast<int16_t>(std::max<int32_t>(ink.y1, y));
      }
    state.glyphInk[static_cast<size_t>(g)] = ink;
  }
  state.glyphCellWidth = cw;
  state.glyphCellHeight = ch;
}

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

namespace {

void GlyphQuad(int32_t glyph, double x, double y, double size) {
  const double u = (glyph % 8) / 8.0;
  const double v = 1.0 - (glyph / 8) / 8.0 - 0.125;
  CellQuad(u, v, 0.125, x, y, size);
}

}  // namespace

void DrawGlyph(const TRenderState& state, int32_t glyph, double x, double y, double size) {
  BindTexture2D(state, texFont);
  GlyphQuad(glyph, x, y, size);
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
  if (align == alignCentre) x -= size * (n - 1);
  if (align == alignRight) x -= 2 * size * (n - 1);
  glPushMatrix();
  TGlyphScissor scissor(state);
  double sum = 0, dx = 0, dy = 0;  // dx, dy: how far the frame has moved
  const auto step = static_cast<GLfloat>(2 * size);
  // Every glyph is drawn in the state DrawGlyph leaves for the next one (the font bound, texture
  // generation off), so after the first the texture stays bound until the text ends: the same
  // draws in the same state without switching texturing off and on again for each glyph.
  bool bound = false;
  for (const char16_t c : text) {
    const int32_t glyph = GlyphOf(c);
    if (glyph >= 0 && scissor.Cut(glyph, x, y, size, dx, dy)) {
      if (bound) {
        GlyphQuad(glyph, x, y, size);
      } else {
        DrawGlyph(state, glyph, x, y, size);
        BindTexture2D(state, texFont);
        bound = true;
      }
    }
    if (c != u'\n') {
      glTranslatef(step, 0, 0);
      sum += 2 * size;
      dx += step;
    }
    if (c == u'\r') {
      glTranslatef(static_cast<GLfloat>(-sum), -step, 0);
      dx -= static_cast<GLfloat>(sum);
      dy -= step;
      sum = 0;
    }
  }
  if (bound) DisableTexturing();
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
