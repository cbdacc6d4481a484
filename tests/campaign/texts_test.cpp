// The credits rows and title-slide texts kept for the title menu and the title sequence.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "recipe.h"
#include "shared/config/atomic_file.h"

namespace pelicarto::campaign {
namespace {
namespace fs = std::filesystem;

// The folder with the text files comes from the build as a macro, so the tests do not depend on
// the working directory.
const fs::path kTexts = PELICARTO_TEXTS;

// The lines of a text file that are not comments, split at "|".
std::vector<std::vector<std::string>> Rows(const fs::path& file) {
  std::istringstream in(ReadSmallFile(file, 1 << 20));
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    // Only a wholly empty line is skipped. A blank credits row must still be written with its
    // number and bar, as in "2|", which gives the fields "2" and "".
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', from)) {
      fields.push_back(line.substr(from, bar - from));
      from = bar + 1;
    }
    // What follows the last bar is added even when it is empty, so a line with n bars always gives
    // n + 1 fields.
    fields.push_back(line.substr(from));
    rows.push_back(fields);
  }
  return rows;
}

// The characters a glyph of the font takes (a Polish capital is two bytes of UTF-8).
size_t Glyphs(const std::string& text) {
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted. "Ż" is the bytes C5 BB:
  // C5 counts, BB does not, so the result is 1.
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

TEST(TextsTest, CreditsHaveFortyOneRowsWithTheFixedOnesInPlace) {
  const auto rows = Rows(kTexts / "credits.txt");
  // The count is asserted before anything else because the checks at the end index rows directly.
  ASSERT_EQ(rows.size(), 41u);
  const std::map<int, std::string> fixed = {
      {0, "GAME CONCEPT BY"}, {5, "CODING"},        {10, "GRAPHICS"},     {15, "TITLE, INTRO AND OUTRO MUSIC"},
      {18, "USED SONGS:"},    {26, "IN-GAME MUSIC"}, {31, "GAME TESTING"}, {37, "VERSION 1.3"},
      {40, "THIS GAME IS AN OPEN-SOURCE PROJECT"}};
  const std::vector<int> empty = {2, 3, 4, 7, 8, 9, 12, 13, 14, 17, 23, 24, 25, 28, 29, 30, 34, 35, 39};
  // With nine fixed rows and nineteen empty ones, these thirteen complete the numbers 0 to 40. A
  // row added to the file needs a place in one of the three lists.
  const std::vector<int> ours = {1, 6, 11, 16, 19, 20, 21, 22, 27, 32, 33, 36, 38};
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 2u) << "row " << i;
    EXPECT_EQ(std::stoi(rows[i][0]), static_cast<int>(i));
    const std::string& text = rows[i][1];
    const int row = static_cast<int>(i);
    if (fixed.contains(row)) {
      EXPECT_EQ(text, fixed.at(row));
    } else if (std::find(empty.begin(), empty.end(), row) != empty.end()) {
      EXPECT_EQ(text, "") << "row " << i;
    } else {
      EXPECT_NE(std::find(ours.begin(), ours.end(), row), ours.end()) << "row " << i;
      EXPECT_NE(text, "") << "row " << i;
    }
    EXPECT_NO_THROW(CheckFontText(text, "row " + std::to_string(i), false));
    EXPECT_LE(Glyphs(text), 50u) << "row " << i << " is wider than the menu";
  }
  // The makers are the team; no person is named.
  for (const int i : {1, 6, 11, 27, 33}) EXPECT_EQ(rows[static_cast<size_t>(i)][1], "THE PELICARTO TEAM");
}

TEST(TextsTest, TitleSlidesOneToFour) {
  const auto rows = Rows(kTexts / "title_slides.txt");
  ASSERT_EQ(rows.size(), 4u);
  // The expected second column, in slide order. Slides are numbered from 1 in the file, while the
  // rows here count from 0.
  const int echoes[] = {3, 2, 2, 4};
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 3u);
    EXPECT_EQ(std::stoi(rows[i][0]), static_cast<int>(i + 1));
    EXPECT_EQ(std::stoi(rows[i][1]), echoes[i]);
    EXPECT_FALSE(rows[i][2].empty());
    EXPECT_NO_THROW(CheckFontText(rows[i][2], "slide", false));
    EXPECT_LE(Glyphs(rows[i][2]), 28u);
  }
  EXPECT_EQ(rows[1][2], "PRESENTS");
  EXPECT_EQ(rows[3][2], "PELICARTO");
}

}  // namespace
}  // namespace pelicarto::campaign
