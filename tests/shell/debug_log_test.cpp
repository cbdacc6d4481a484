/*
 * Checks the text log of the game state: the name given to each state, the fields of a line, when
 * a line is written, and when a log can be opened at all. Tests change a TGameContext by hand,
 * pass it to TDebugLog once per tick through Ticks, and read the file back with ReadLines and
 * Field. A line is expected when a watched value changes, and once per 60 ticks in flight. Each
 * test works in its own temporary folder.
 */
#include "game/shell/debug_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/context.h"

namespace pelicarto {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, so a missing log shows up as a wrong line
// count in the caller.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value of `key` in a "key=value ..." line, or "<none>".
std::string Field(const std::string& line, const std::string& key) {
  // Words are split at white space, so this works only for values that contain no spaces. The
  // comma lists in upgrades and pos stay whole.
  std::istringstream words(line);
  for (std::string word; words >> word;) {
    // Searching backwards from position 0 can match only at the start of the word. The added "="
    // keeps a key from matching a longer one that begins the same way.
    if (word.rfind(key + "=", 0) == 0) return word.substr(key.size() + 1);
  }
  return "<none>";
}

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture running side by side do not
    // delete each other's files.
    dir = fs::temp_directory_path() /
          ("pelicarto-debug-log-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted run may have left behind, because TearDown would not have run then.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "state.log";
  }
  void TearDown() override { fs::remove_all(dir); }

  // A mission in flight: the lander stands on the deck of the mothership.
  void InFlight() {
    ctx.menuActive = false;
    ctx.introActive = false;
    ctx.game.etap = missionFlight;
    ctx.game.koniecgry = false;
    ctx.game.zycia = 5;
    ctx.game.minimum = 3;
    ctx.player.zyje = ctx.player.stoi = ctx.player.namatce = true;
    ctx.player.paliwo = 100;
  }

  void Ticks(TDebugLog& log, int n) {
    for (int i = 0; i < n; ++i) log.AfterTick(ctx);
  }

  fs::path dir;
  fs::path file;
  TGameContext ctx;
};

TEST_F(DebugLogTest, NamesEveryStateThePlayerCanBeIn) {
  ctx.introActive = true;
  ctx.menuActive = true;
  EXPECT_EQ(DebugStateName(ctx), "title");
  ctx.introActive = false;
  const char* screens[] = {"menu:main", "menu:save", "menu:shop", "menu:load",
                           "menu:extra", "menu:sandbox", "menu:settings"};
  // The screen number indexes the array directly, so the names must stand in the order of the
  // screen constants, from mainMenu as 0 to settingsScreen as 6.
  for (uint8_t s = mainMenu; s <= settingsScreen; ++s) {
    ctx.menuScreen = s;
    EXPECT_EQ(DebugStateName(ctx), screens[s]);
  }
  ctx.menuActive = false;
  ctx.game.etap = missionArrival;
  EXPECT_EQ(DebugStateName(ctx), "arrival");
  ctx.game.etap = missionFlight;
  EXPECT_EQ(DebugStateName(ctx), "flight");
  ctx.game.pauza = true;
  EXPECT_EQ(DebugStateName(ctx), "pause");
  ctx.game.pauza = false;
  ctx.game.koniecgry = true;
  EXPECT_EQ(DebugStateName(ctx), "gameover");
  // koniecgry is still true here, so this also shows that the departure stage takes precedence
  // over the game over state.
  ctx.game.etap = missionDeparture;
  EXPECT_EQ(DebugStateName(ctx), "departure");
  // The settings screen opened from the pause is a menu screen, not the pause.
  ctx.game.etap = missionFlight;
  ctx.game.pauza = true;
  ctx.menuActive = true;
  ctx.menuScreen = settingsScreen;
  EXPECT_EQ(DebugStateName(ctx), "menu:settings");
}

TEST_F(DebugLogTest, LineCarriesTheCountersTheTestsRead) {
  InFlight();
  ctx.game.planeta = 4;
  ctx.game.kasa = 12345678901LL;  // cash is 64-bit
  ctx.game.pkt = 77;
  ctx.game.czas = 300;
  ctx.game.zabranych = 2;
  ctx.game.pilotowbiegniedomatki = 1;
  ctx.game.poziomupgrade = {1, 0, 0, 9, 0, 2};
  ctx.player.pilotow = 3;
  ctx.player.sila = 42.25;
  // One decimal is written, so 99.96 rounds up to 100.0.
  ctx.player.paliwo = 99.96;
  ctx.player.x = -1.25;
  ctx.player.y = 460;
  ctx.player.z = 3;
  ctx.menuItem = 6;
  const std::string line = DebugStateLine(ctx, 81, "change");
  EXPECT_EQ(Field(line, "tick"), "81");
  EXPECT_EQ(Field(line, "why"), "change");
  EXPECT_EQ(Field(line, "state"), "flight");
  EXPECT_EQ(Field(line, "item"), "6");
  EXPECT_EQ(Field(line, "mission"), "4");
  EXPECT_EQ(Field(line, "lives"), "5");
  EXPECT_EQ(Field(line, "cash"), "12345678901");
  EXPECT_EQ(Field(line, "points"), "77");
  EXPECT_EQ(Field(line, "time"), "300");
  EXPECT_EQ(Field(line, "fuel"), "100.0");
  // 42.25 is exact in binary and lies halfway between 42.2 and 42.3, so the even digit wins. The x
  // position of -1.25 becomes -1.2 for the same reason.
  EXPECT_EQ(Field(line, "shield"), "42.2");  // %.1f, halves to even in binary
  EXPECT_EQ(Field(line, "aboard"), "3");
  EXPECT_EQ(Field(line, "running"), "1");
  EXPECT_EQ(Field(line, "delivered"), "2");
  EXPECT_EQ(Field(line, "required"), "3");
  EXPECT_EQ(Field(line, "ground"), "1");
  EXPECT_EQ(Field(line, "deck"), "1");
  EXPECT_EQ(Field(line, "upgrades"), "1,0,0,9,0,2");
  EXPECT_EQ(Field(line, "pos"), "-1.2,460.0,3.0");
  EXPECT_EQ(Field(line, "god"), "0");
  ctx.cheatCodes.god = true;
  EXPECT_EQ(Field(DebugStateLine(ctx, 81, "second"), "god"), "1");
  EXPECT_EQ(line.find('\n'), std::string::npos);

  // The requirement follows the kind of mission.
  ctx.game.rodzajmisji = turretMission;
  // minimum still holds 3 from InFlight, so reading 7 here and 4 below proves that another field
  // was chosen for each kind of mission.
  ctx.game.dzialekminimum = 7;
  EXPECT_EQ(Field(DebugStateLine(ctx, 1, "change"), "required"), "7");
  ctx.game.rodzajmisji = fighterMission;
  ctx.game.fightersMinimum = 4;
  EXPECT_EQ(Field(DebugStateLine(ctx, 1, "change"), "required"), "4");
}

TEST_F(DebugLogTest, WritesChangesAndOneLineASecondInFlight) {
  auto log = TDebugLog::Open(file.string());
  ASSERT_NE(log, nullptr);
  ctx.menuActive = true;
  ctx.menuScreen = mainMenu;
  Ticks(*log, 200);  // the first tick writes; an unchanged menu writes nothing more
  ASSERT_EQ(ReadLines(file).size(), 1u);  // flushed: readable while the game runs
  ctx.menuItem = 6;  // the highlight moves
  Ticks(*log, 1);
  InFlight();  // a mission starts
  // These are ticks 202 to 321. The first writes the change to flight, and the 60th and 120th,
  // ticks 261 and 321, write the periodic lines.
  Ticks(*log, 120);
  ctx.game.kasa = 30;  // cash rises
  ctx.player.paliwo = 50;  // fuel is written, not watched
  Ticks(*log, 1);
  // Pausing changes the state name, which gives the seventh and last line at tick 323.
  ctx.game.pauza = true;
  Ticks(*log, 1);
  // Destroying the log closes its file before the lines are read back.
  log.reset();
  const std::vector<std::string> lines = ReadLines(file);
  // The seven lines come from ticks 1, 201, 202, 261, 321, 322 and 323.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(Field(lines[0], "state"), "menu:main");
  EXPECT_EQ(Field(lines[0], "tick"), "1");
  EXPECT_EQ(Field(lines[1], "item"), "6");
  EXPECT_EQ(Field(lines[1], "tick"), "201");
  EXPECT_EQ(Field(lines[2], "state"), "flight");
  EXPECT_EQ(Field(lines[2], "why"), "change");
  EXPECT_EQ(Field(lines[3], "why"), "second");
  EXPECT_EQ(Field(lines[3], "tick"), "261");
  EXPECT_EQ(Field(lines[4], "why"), "second");
  EXPECT_EQ(Field(lines[4], "tick"), "321");
  EXPECT_EQ(Field(lines[5], "cash"), "30");
  EXPECT_EQ(Field(lines[5], "fuel"), "50.0");
  EXPECT_EQ(Field(lines[6], "state"), "pause");
}

TEST_F(DebugLogTest, LandingAndBoardingAreChanges) {
  auto log = TDebugLog::Open(file.string());
  ASSERT_NE(log, nullptr);
  InFlight();
  // The first tick writes the starting state. Each of the four steps below then changes something
  // watched, and with only five ticks in total no periodic line can mix in.
  Ticks(*log, 1);
  ctx.player.namatce = false;
  ctx.player.stoi = false;  // lift-off
  Ticks(*log, 1);
  ctx.player.stoi = true;  // landed on a field
  Ticks(*log, 1);
  ctx.player.pilotow = 1;
  Ticks(*log, 1);
  ctx.game.planeta = 1;
  Ticks(*log, 1);
  log.reset();
  const std::vector<std::string> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(Field(lines[1], "ground"), "0");
  EXPECT_EQ(Field(lines[1], "deck"), "0");
  EXPECT_EQ(Field(lines[2], "ground"), "1");
  EXPECT_EQ(Field(lines[3], "aboard"), "1");
  EXPECT_EQ(Field(lines[4], "mission"), "1");
}

TEST_F(DebugLogTest, OpensOnlyWhenTheEnvironmentNamesAWritableFile) {
  ::unsetenv(kDebugLogVariable);
  EXPECT_EQ(TDebugLog::FromEnvironment(), nullptr);
  ::setenv(kDebugLogVariable, "", 1);
  EXPECT_EQ(TDebugLog::FromEnvironment(), nullptr);
  // An empty variable counts as unset, so no file may appear in the folder.
  EXPECT_TRUE(fs::is_empty(dir));

  // A folder that does not exist: no log, no crash, nothing created.
  ::setenv(kDebugLogVariable, (dir / "missing" / "state.log").c_str(), 1);
  EXPECT_EQ(TDebugLog::FromEnvironment(), nullptr);
  EXPECT_FALSE(fs::exists(dir / "missing"));

  // An existing file is replaced, not appended to.
  {
    std::ofstream old(file);
    old << "from an earlier run\n";
  }
  ::setenv(kDebugLogVariable, file.c_str(), 1);
  auto log = TDebugLog::FromEnvironment();
  ::unsetenv(kDebugLogVariable);
  // The variable is already removed at this point, which keeps it from reaching later tests even
  // if this assertion ends the test early.
  ASSERT_NE(log, nullptr);
  ctx.introActive = true;
  log->AfterTick(ctx);
  log.reset();
  const std::vector<std::string> lines = ReadLines(file);
  // A single line means that the old text was dropped when the file was opened.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Field(lines[0], "state"), "title");
}

}  // namespace
}  // namespace pelicarto
