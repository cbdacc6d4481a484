/*
 * Checks the conversion between UTF-8 and Windows-1250 in both directions, with known pairs, a
 * string of all 256 byte values and UTF-8 input that has no byte in the code page.
 */
#include "game/world/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace pelicarto {
namespace {

TEST(CodepageTest, PolishLettersMapToTheirWindows1250Bytes) {
  struct Case {
    const char* utf8;
    const char* bytes;
  };
  // The literal is split after \x84 because a hex escape takes in every hex digit that follows,
  // and the c of "cytat" is one.
  for (const Case& c : {Case{"ąćęłńóśźż", "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"},
                        Case{"ĄĆĘŁŃÓŚŹŻ", "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF"},
                        Case{"€ – „cytat”",
                             "\x80 \x96 \x84"
                             "cytat\x94"},
                        Case{"PLAIN ascii\r1", "PLAIN ascii\r1"}}) {
    EXPECT_EQ(Utf8ToCp1250(c.utf8), c.bytes) << c.utf8;
    EXPECT_EQ(Cp1250ToUtf8(c.bytes), c.utf8) << c.utf8;
  }
}

TEST(CodepageTest, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(all)), all) << "undefined bytes too must come back unchanged";
}

TEST(CodepageTest, WhatTheCodePageLacksBecomesOneQuestionMarkPerCharacter) {
  struct Case {
    std::string utf8;
    std::string bytes;
  };
  // A well-formed character costs one mark however many bytes it has, while the overlong form and
  // the surrogate cost one for each byte.
  for (const Case& c : {Case{"日本", "??"},                 // no byte for these
                        Case{"a\xF0\x9F\x9A\x80z", "a?z"},  // outside the BMP
                        Case{"\xC3", "?"},                  // sequence cut short
                        Case{"\xC0\xAF", "??"},             // overlong form
                        Case{"\xED\xA0\x80", "???"},        // encoded surrogate
                        Case{"\xBFx", "?x"}}) {             // stray continuation byte
    EXPECT_EQ(Utf8ToCp1250(c.utf8), c.bytes);
  }
}

}  // namespace
}  // namespace pelicarto
