// The texts of the title sequence and the mission overlays: which characters of a text are typed
// out after k steps, the title lines, the closing texts, and the title slides.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/render/mission_overlays.h"
#include "game/render/title_sequence.h"
#include "game/world/context.h"

namespace pelicarto::test {
namespace {

TEST(TypedText, TheFirstKCharactersAsTheTextRendererCountsThem) {
  struct TCase {
    std::string text;
    int32_t k;
    std::string typed;
  };
  const std::vector<TCase> cases = {
      {"MISSION 4", 0, ""},
      {"MISSION 4", 3, "MIS"},
      {"MISSION 4", 9, "MISSION 4"},
      {"MISSION 4", 40, "MISSION 4"},     // never more than the text
      {"MISSION 4", -5, ""},              // nor less than nothing
      {"", 3, ""},
      {"\xC5\x81\xC3\x93" "D\xC5\xB9", 2, "\xC5\x81\xC3\x93"},  // ŁÓDŹ: a Polish capital is one character
      {"\xC5\x81\xC3\x93" "D\xC5\xB9", 3, "\xC5\x81\xC3\x93" "D"},
      {"A\rB", 2, "A\r"},                 // a line break is a character too
      {"\xF0\x9F\x98\x80X", 1, ""},       // beyond 16 bits: two code units, never half of one
      {"\xF0\x9F\x98\x80X", 2, "\xF0\x9F\x98\x80"},
      {"\xC5Z", 1, "\xC5"},               // a cut-off sequence: one character per byte
      {"\xE0\x80\x80Q", 2, "\xE0\x80"},   // an overlong sequence: likewise
  };
  for (const TCase& c : cases) EXPECT_EQ(TypedPrefix(c.text, c.k), c.typed) << c.text << " k=" << c.k;

  EXPECT_EQ(TextLength("MISSION 4"), 9);
  EXPECT_EQ(TextLength("\xC5\x81\xC3\x93" "D\xC5\xB9"), 4);
  EXPECT_EQ(TextLength("\xF0\x9F\x98\x80X"), 3);
  EXPECT_EQ(TextLength("\xE0\x80\x80Q"), 4);
}

TEST(MissionTexts, TitleLinesNameTheMissionByTheKindOfGame) {
  TGameContext ctx;
  ctx.game.planeta = 7;
  ctx.episodeMission = 2;
  ctx.game.nazwaplanety = "PLANET KRAG";
  struct TCase {
    uint8_t kind;
    bool sandbox, accomplished;
    std::string arrival, departure;
  };
  const std::vector<TCase> cases = {
      {standardGame, false, true, "MISSION 7, PLANET KRAG", "MISSION 7 ACCOMPLISHED!"},
      {randomGame, false, false, "MISSION 7, PLANET KRAG", "MISSION 7 FAILED..."},
      {episodeGame, false, true, "MISSION 2, PLANET KRAG", "MISSION 2 ACCOMPLISHED!"},
      {standardGame, true, false, "SANDBOX MODE", "MISSION 7 FAILED..."},
  };
  for (const TCase& c : cases) {
    ctx.game.jakiemisje = c.kind;
    ctx.game.sandboxMode = c.sandbox;
    ctx.game.misjawypelniona = c.accomplished;
    EXPECT_EQ(MissionTitleLine(ctx), c.arrival);
    EXPECT_EQ(MissionResultLine(ctx), c.departure);
  }
}

TEST(MissionTexts, TheClosingTextFollowsTheResultAndTheLandersLeft) {
  TGameContext ctx;
  ctx.game.tekstoutrowin = "WELL DONE.";
  ctx.game.tekstoutrolost = "TOO BAD.";
  struct TCase {
    bool accomplished;
    int32_t landers;
    std::string text;
  };
  const std::vector<TCase> cases = {
      {true, 2, "WELL DONE."},
      {true, 0, "WELL DONE.\rUNFORTUNATELY YOU DIED..."},
      {false, 2, "TOO BAD."},
      {false, 0, "TOO BAD."},
  };
  for (const TCase& c : cases) {
    ctx.game.misjawypelniona = c.accomplished;
    ctx.game.zycia = c.landers;
    EXPECT_EQ(ClosingText(ctx), c.text) << c.accomplished << " " << c.landers;
  }
}

// The slides are also written down in the game's text folder; the two must not drift apart.
TEST(TitleSlides, MatchTheTextsKeptWithTheGame) {
  const std::filesystem::path file =
      std::filesystem::path(PELICARTO_SOURCE_DIR) / "data/texts/title_slides.txt";
  std::ifstream in(file);
  ASSERT_TRUE(in.good()) << file;
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find('|'), b = line.find('|', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    const TTitleSlide slide = TitleSlide(std::stoi(line.substr(0, a)));
    EXPECT_EQ(slide.echoes, std::stoi(line.substr(a + 1, b - a - 1))) << line;
    EXPECT_EQ(slide.text, line.substr(b + 1));
    ++rows;
  }
  EXPECT_EQ(rows, 4);
  for (const int32_t none : {0, 5, 6, -1}) EXPECT_TRUE(TitleSlide(none).text.empty()) << none;
}

}  // namespace
}  // namespace pelicarto::test
