// Bitmap text and icons from the game's font and icon sheets, and the compass's vector letters:
// where glyphs land, line breaks, the character map, and UTF-8 input.

#include <GL/gl.h>

#include <algorithm>
#include <string>

#include "game/render/text.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

class TextTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    PrepareRenderer(10);
  }

  // A frame of white text on black in a pixel-exact projection (one unit = one pixel).
  template <typename Draw>
  TFrame Draw2D(Draw draw) {
    glViewport(0, 0, window->Width(), window->Height());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window->Width(), 0, window->Height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    draw();
    TFrame f{window->Width(), window->Height(), window->ReadBackBuffer()};
    window->Swap();
    return f;
  }

  // Pixels of the column range [x0, x1) and row range [y0, y1) of two frames agree.
  static bool SameRegion(const TFrame& a, const TFrame& b, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (a.At(x, y) != b.At(x, y)) return false;
    return true;
  }
  static int Ink(const TFrame& f, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += f.Red(x, y) > 100;
    return n;
  }
};

TEST_F(TextTest, RightAlignedTextEndsWithItsLastGlyphCentredOnX) {
  const TRenderState& state = renderer->State();
  const TFrame text = Draw2D([&] { DrawText(state, "LEFT:12", alignRight, 630, 200, 4); });
  const TFrame last = Draw2D([&] { DrawGlyph(state, GlyphOf(u'2'), 630, 200, 4); });
  const TFrame first = Draw2D([&] { DrawGlyph(state, GlyphOf(u'L'), 582, 200, 4); });
  EXPECT_GT(Ink(last, 626, 634, 196, 204), 0);
  EXPECT_TRUE(SameRegion(text, last, 627, 634, 190, 210));
  EXPECT_TRUE(SameRegion(text, first, 578, 585, 190, 210));
  EXPECT_EQ(Ink(text, 586, 640, 204, 230), 0) << "nothing above the line";
  EXPECT_EQ(Ink(text, 634, 640, 190, 210), 0) << "nothing right of the last glyph";
}

TEST_F(TextTest, CarriageReturnStartsALineLowerAtTheStartAndLineFeedIsIgnored) {
  const TRenderState& state = renderer->State();
  // "AB", a new line, then "C": C sits 10 units below A, at A's x.
  const TFrame text = Draw2D([&] { DrawText(state, "AB\r\nC", alignLeft, 10, 300, 5); });
  const TFrame c = Draw2D([&] { DrawGlyph(state, GlyphOf(u'C'), 10, 290, 5); });
  const TFrame a = Draw2D([&] { DrawGlyph(state, GlyphOf(u'A'), 10, 300, 5); });
  EXPECT_TRUE(SameRegion(text, a, 5, 15, 296, 305));
  EXPECT_TRUE(SameRegion(text, c, 5, 15, 285, 295));
  EXPECT_GT(Ink(text, 5, 15, 285, 295), 0);
}

TEST_F(TextTest, CentredTextIsShiftedByItsWholeLengthAndSpacesOnlyAdvance) {
  const TRenderState& state = renderer->State();
  // Three characters of size 5 centred on 100: the middle one (a space) at 100, X at 90 and 110.
  const TFrame text = Draw2D([&] { DrawText(state, "X X", alignCentre, 100, 100, 5); });
  EXPECT_GT(Ink(text, 86, 95, 95, 105), 0);
  EXPECT_EQ(Ink(text, 96, 105, 90, 110), 0);
  EXPECT_GT(Ink(text, 106, 115, 95, 105), 0);
}

TEST_F(TextTest, ShadowIsDrawnOneUnitRightAndDownInItsOwnColour) {
  const TRenderState& state = renderer->State();
  const TFrame f = Draw2D([&] {
    DrawTextShadowed(state, "I", alignLeft, {1, 0, 0, 1}, {0, 0, 1, 1}, 300, 200, 8);
  });
  int red = 0, blue = 0;
  for (int y = 190; y < 210; ++y)
    for (int x = 290; x < 312; ++x) {
      red += f.At(x, y)[0] > 100 && f.At(x, y)[2] < 60;
      blue += f.At(x, y)[2] > 100;
    }
  EXPECT_GT(blue, 0);
  EXPECT_GT(red, 0) << "the shadow shows beside the text";
}

TEST_F(TextTest, IconsComeFromTheIconSheet) {
  const TRenderState& state = renderer->State();
  const TFrame icon = Draw2D([&] { DrawIcon(state, 0, 100, 100, 10); });
  EXPECT_GT(Ink(icon, 90, 110, 90, 110) + [&] {
    int n = 0;  // icons may be coloured: count any lit pixel
    for (int y = 90; y < 110; ++y)
      for (int x = 90; x < 110; ++x) n += icon.At(x, y)[1] > 60 || icon.At(x, y)[2] > 60;
    return n;
  }(), 0);
  EXPECT_EQ(Ink(icon, 0, 85, 0, 360), 0);
}

TEST_F(TextTest, EachGlyphIsCutToItsInkAndDrawsTheSamePixels) {
  TRenderState& state = renderer->State();
  // Every glyph of the font has ink inside its cell and the texels just round it.
  ASSERT_EQ(state.glyphCellWidth, 64);
  ASSERT_EQ(state.glyphCellHeight, 64);
  for (size_t g = 0; g < 63; ++g) {
    const TGlyphInk& ink = state.glyphInk[g];
    EXPECT_LE(ink.x0, ink.x1) << "glyph " << g;
    EXPECT_LE(ink.y0, ink.y1) << "glyph " << g;
    EXPECT_GE(std::min(ink.x0, ink.y0), -1) << "glyph " << g;
    EXPECT_LE(std::max(ink.x1, ink.y1), 64) << "glyph " << g;
  }
  const TGlyphInk& i = state.glyphInk[static_cast<size_t>(GlyphOf(u'I'))];
  const TGlyphInk& w = state.glyphInk[static_cast<size_t>(GlyphOf(u'W'))];
  EXPECT_LT(i.x1 - i.x0, w.x1 - w.x0);

  const std::string all = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.:,?!\xC4\x84\xC5\x81\xC3\x93-/@+=()[]\\';`";
  struct TCase {
    std::string text;
    uint8_t align;
    double x, y, size;
    GLenum blendDst;
    bool depthWrites;
  };
  const TCase cases[] = {
      {all, alignLeft, 4, 180, 3, GL_ONE_MINUS_SRC_ALPHA, false},  // small: the cell shrunk on the screen
      {all, alignLeft, -20, 250, 8, GL_ONE, false},                // added, running off the right edge
      {"PELICARTO\rPELICARTO", alignCentre, 320, 200, 55, GL_ONE_MINUS_SRC_ALPHA, false},  // larger than the window
      {"QUIT 1.3", alignRight, 640, 8, 17, GL_ONE_MINUS_SRC_ALPHA, false},  // across the lower right corner
      {"WAVE", alignLeft, 100, 100, 20, GL_ONE_MINUS_SRC_ALPHA, true},      // writing depth: not cut
  };
  for (const TCase& c : cases) {
    const auto draw = [&](bool quick, const std::string& text) {
      state.cullHidden = quick;
      return Draw2D([&] {
        glBlendFunc(GL_SRC_ALPHA, c.blendDst);
        glDepthMask(c.depthWrites ? GL_TRUE : GL_FALSE);
        // Something to blend onto: a gradient under the text.
        glBegin(GL_QUADS);
        glColor4f(0.2f, 0.1f, 0.4f, 1);
        glVertex2d(0, 0);
        glVertex2d(640, 0);
        glColor4f(0.9f, 0.5f, 0.1f, 1);
        glVertex2d(640, 360);
        glVertex2d(0, 360);
        glEnd();
        glColor4f(0.3f, 1, 0.6f, 0.8f);
        DrawText(state, text, c.align, c.x, c.y, c.size);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << c.text;
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(box[2], 640) << c.text;
        EXPECT_EQ(box[3], 360) << c.text;
        glDepthMask(GL_TRUE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      });
    };
    const TFrame plain = draw(false, c.text);
    const TFrame quick = draw(true, c.text);
    EXPECT_EQ(DifferingPixels(plain, quick), 0u) << c.text << " at size " << c.size;
    EXPECT_GT(DifferingPixels(quick, draw(true, "")), 100u) << c.text << ": the text is on the picture";
  }
  state.cullHidden = true;
}

TEST(CharacterMap, GlyphsOfTheFont) {
  struct TCase {
    char16_t c;
    int32_t glyph;
  };
  const TCase cases[] = {{u'0', 0},   {u'9', 9},   {u'A', 10},  {u'a', 10},  {u'Z', 35},  {u'z', 35},
                         {u'.', 36},  {u'!', 40},  {u'Ą', 41},  {u'ą', 41},  {u'Ó', 46},  {u'ó', 46},
                         {u'Ż', 49},  {u'ż', 49},  {u'-', 50},  {u'@', 52},  {u')', 56},  {u'[', 57},
                         {u'\\', 59}, {u'`', 62},  {u' ', -1},  {u'\r', -1}, {u'\n', -1}, {u'#', -1},
                         {u'é', -1}};
  for (const TCase& c : cases) EXPECT_EQ(GlyphOf(c.c), c.glyph) << static_cast<int>(c.c);
}

TEST(CharacterMap, Utf8IsReadAsUtf16CodeUnits) {
  EXPECT_EQ(Utf16Of("Zażółć"), u"Zażółć");
  EXPECT_EQ(Utf16Of("a\xF0\x9F\x9A\x80"), std::u16string(u"a\U0001F680"));  // a surrogate pair: 2 units
  EXPECT_EQ(Utf16Of("\xC3"), u"\uFFFD");                                     // cut short
  EXPECT_EQ(Utf16Of("\x80x"), u"\uFFFDx");                                   // stray continuation
  EXPECT_EQ(Utf16Of("\xC0\xAF"), u"\uFFFD\uFFFD");                           // overlong
  EXPECT_EQ(Utf16Of("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");                 // a surrogate
}

TEST_F(TextTest, VectorLettersDrawOnlyTheCompassLetters) {
  const TSimpleLetters letters;
  EXPECT_EQ(letters.LineCount(u'E'), 4);
  EXPECT_EQ(letters.LineCount(u'N'), 3);
  EXPECT_EQ(letters.LineCount(u'S'), 7);
  EXPECT_EQ(letters.LineCount(u'W'), 4);
  for (const char16_t c : {u'A', u'Z', u'e', u'n', u'@', u'0'}) EXPECT_EQ(letters.LineCount(c), 0);

  // N fills its square: both verticals and the diagonal; A draws nothing.
  const TFrame n = Draw2D([&] { letters.Draw(u'N', 200, 200, 0, 40); });
  EXPECT_GT(Ink(n, 178, 183, 182, 218), 20) << "left stroke at x = 180";
  EXPECT_GT(Ink(n, 217, 222, 182, 218), 20) << "right stroke at x = 220";
  EXPECT_GT(Ink(n, 197, 203, 197, 203), 0) << "the diagonal through the centre";
  const TFrame a = Draw2D([&] { letters.Draw(u'A', 200, 200, 0, 40); });
  EXPECT_EQ(Ink(a, 0, a.width, 0, a.height), 0);
  const TFrame e = Draw2D([&] { letters.Draw(u'E', 200, 200, 0, 40); });
  EXPECT_EQ(Ink(e, 217, 222, 190, 210), 0) << "E is open on the right";
  EXPECT_GT(Ink(e, 178, 183, 182, 218), 20);
}

}  // namespace
}  // namespace pelicarto::test
