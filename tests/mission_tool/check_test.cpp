// The check command on good, truncated and hostile mission, episode and save-game files.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "game/world/mission_file.h"
#include "game/world/savegame.h"
#include "tool_runner.h"

namespace pelicarto::mission::test {
namespace {

// Plain substring search, so a test pins one line or phrase of the output without fixing the rest.
// The unnamed namespace keeps it local to this source file, which lets other tests define their
// own Has.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A 3 x 2 world with two turrets and two landing fields.
TMissionFile SmallMission() {
  // Baseline for the tests below: check accepts it without a single note, so whatever a test
  // reports comes from the one thing it changed. Keep the values consistent when editing. The
  // objective of 2 stays within the 3 friendly survivors, and the mothership at 1000 is well above
  // the highest point, 70.
  TMissionFile m;
  m.wx = 3;
  m.wz = 2;
  m.wlk = 40;
  m.kind = rescueMission;
  m.objective = 2;
  m.levelBase = 5;
  m.levelRange = 3;
  m.gravityBase = 0.002;
  m.gravityRange = 0.001;
  m.airBase = 0.99;
  m.airRange = 1;
  m.windBase = 0.003;
  m.mothershipY = 1000;
  m.time = 65;
  m.skyR = 25;
  m.skyG = 25;
  m.skyB = 25;
  m.title = "Title";
  m.grid.assign(6, TMissionPoint{10, 100, 100, 100, 0});
  // Points are stored row by row, index z * wx + x, so with wx = 3 index 4 is the point (1, 1). It
  // supplies the upper end of "heights 10 to 70" and the only scenery point.
  m.grid[4].height = 70;
  m.grid[4].scenery = 1;
  m.turrets = {{0, 0, 0}, {2, 1, 1}};
  m.fields = {{1, 0, 0, 0, 3, 1}, {2, 1, 0, 0, 4, 0}};
  m.music = "song";
  return m;
}

class CheckTest : public ToolTest {
 protected:
  // Writes the bytes into the test's folder and runs the tool on them. The name matters because
  // its extension tells the tool which kind of file to expect. Using a name again replaces the
  // earlier file.
  TRun Check(const std::string& name, std::string_view bytes) {
    WriteBytes(folder_ / name, bytes);
    return RunTool({"check", Path(name)});
  }
};

TEST_F(CheckTest, SummaryOfAMissionFile) {
  const TRun r = Check("small.map", FormatMissionFile(SmallMission()));
  // Stops here on failure and prints the tool's error text, since every later check would only
  // repeat that the summary is missing.
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind(Path("small.map") + ": mission file\n", 0), 0u) << r.out;
  EXPECT_TRUE(Has(r.out, "  kind        rescue (at least 2 survivors)\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  grid        3 x 2 points, spacing 40, heights 10 to 70\n")) << r.out;
  // The file's level is one higher than the difficulty and the range counts values: base 5 gives 5
  // - 1 = 4, and 3 values from there are 4, 5 and 6.
  EXPECT_TRUE(Has(r.out, "  difficulty  4 to 6\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  gravity     0.002 to 0.003\n")) << r.out;
  // An air range of 1 means no spread, so a single number is printed, whereas the gravity range of
  // 0.001 is added to its base and gives two ends.
  EXPECT_TRUE(Has(r.out, "  air         0.99\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  time        1:05\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  sky         25, 25, 25 (stars, no clouds)\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  turrets     2 (1 rocket launcher, 1 gun)\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  fields      2, survivors 3 friendly, 4 hostile\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  scenery     1 point\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  music       \"song\"\n")) << r.out;
  EXPECT_FALSE(Has(r.out, "note:")) << r.out;
}

// These oddities are tolerated: the exit code stays kExitOk and each one becomes a note. Compare
// the landing field centred outside the grid further down, which is rejected.
TEST_F(CheckTest, NotesOnWhatTheGameAdjusts) {
  TMissionFile m = SmallMission();
  m.objective = 9;
  // The new turret is the third, and notes count from 0, hence "turret 2". Column 7 lies beyond
  // the last column, 2.
  m.turrets.push_back({7, 0, 1});
  m.fields[0].rx = 3;
  // 100 is too close to the ground. The expected 520 is the highest point, 70, plus a clearance of
  // 450.
  m.mothershipY = 100;
  const TRun r = Check("notes.map", FormatMissionFile(m));
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(Has(r.out, "note: turret 2 stands in cell (7, 0), outside the grid")) << r.out;
  EXPECT_TRUE(Has(r.out, "note: landing field 0 reaches beyond the grid")) << r.out;
  EXPECT_TRUE(Has(r.out, "note: the objective asks for 9 survivors; only 3 are friendly")) << r.out;
  EXPECT_TRUE(Has(r.out, "note: the mothership is raised to 520")) << r.out;
}

TEST_F(CheckTest, EveryTruncationIsRejectedWithItsPlace) {
  const std::string bytes = FormatMissionFile(SmallMission());
  // Tries each length from the empty file to one byte short, so every field boundary and every
  // position inside a field is covered. The assertions are fatal so that one broken length doesn't
  // repeat its message for all the others.
  for (size_t n = 0; n < bytes.size(); ++n) {
    const TRun r = Check("cut.map", bytes.substr(0, n));
    ASSERT_EQ(r.code, kExitFailed) << "cut at " << n;
    ASSERT_TRUE(Has(r.err, Path("cut.map") + ": rejected: the file ends inside ")) << r.err;
    ASSERT_EQ(r.out, "");
  }
  EXPECT_TRUE(Has(Check("cut.map", bytes.substr(0, 20)).err, "inside the header"));
  // The file ends with the four letters of "song"; dropping three leaves its length intact but
  // only one letter to read.
  EXPECT_TRUE(Has(Check("cut.map", bytes.substr(0, bytes.size() - 3)).err, "inside the music name"));
  // Counterpart to the loop: the same bytes uncut must pass, so the rejections are due to the cuts
  // alone.
  EXPECT_EQ(Check("whole.map", bytes).code, kExitOk);
}

TEST_F(CheckTest, HostileMissionFilesAreRejectedWithAReason) {
  const std::string good = FormatMissionFile(SmallMission());
  // Overwrites bytes in a copy of the good file without changing its size, so the offsets of all
  // other fields stay put. The offsets used below are tied to the file layout and must move with
  // it.
  const auto patched = [&](size_t at, std::string_view with) {
    std::string b = good;
    b.replace(at, with.size(), with);
    return b;
  };
  // wx = 0x00100000: far beyond any grid the game allows.
  TRun r = Check("huge.map", patched(0, std::string("\x00\x00\x10\x00", 4)));
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_TRUE(Has(r.err, "rejected: grid of 1048576 x 2 points")) << r.err;

  // The title's length says two billion bytes.
  r = Check("text.map", patched(80, "\xff\xff\xff\x7f"));
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_TRUE(Has(r.err, "inside the texts")) << r.err;

  // Gravity is NaN.
  r = Check("nan.map", patched(19, std::string("\x00\x00\x00\x00\x00\x00\xf8\x7f", 8)));
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_TRUE(Has(r.err, "not a finite number")) << r.err;

  // A turret count of 2^31 - 1 in a file of a few hundred bytes.
  TMissionFile m = SmallMission();
  // Found by counting back from the end: turrets take 4 + 2 * 9 = 22 bytes, fields 4 + 2 * 18 =
  // 40, and the music name 4 + 4 = 8. The turret count therefore starts 70 bytes before the end.
  // Changing the turrets, fields or music of SmallMission changes this sum.
  const size_t turretsAt = FormatMissionFile(m).size() - (4 + 2 * 9) - (4 + 2 * 18) - (4 + 4);
  r = Check("turrets.map", patched(turretsAt, "\xff\xff\xff\x7f"));
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_TRUE(Has(r.err, "inside the turrets")) << r.err;

  // Columns run from 0 to 2, so 3 is the first one outside.
  m.fields[1].x = 3;
  r = Check("field.map", FormatMissionFile(m));
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_TRUE(Has(r.err, "landing field 1 is centred at (3, 1), outside the grid")) << r.err;

  m = SmallMission();
  // The kinds in use are 0, 1 and 2, which makes 3 the first unknown one.
  m.kind = 3;
  r = Check("kind.map", FormatMissionFile(m));
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_TRUE(Has(r.err, "unknown mission kind 3")) << r.err;
}

TEST_F(CheckTest, TextsFromAFileCannotReachTheTerminalAsControls) {
  TMissionFile m = SmallMission();
  // The literal is split after \x07 because B is a hexadecimal digit and would otherwise be taken
  // into the escape. The carriage return is expected as " | ", while the other control characters
  // appear as visible \x1B and \x07.
  m.title =
      "A\x1b]0;owned\x07"
      "B\rC";
  // Holds a backslash as well as an escape character. An unsuitable music name only earns a note,
  // so the exit code is still kExitOk.
  m.music = "..\\x\x1b[2J";
  const TRun r = Check("escape.map", FormatMissionFile(m));
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
  EXPECT_TRUE(Has(r.out, "\"A\\x1B]0;owned\\x07B | C\"")) << r.out;
  EXPECT_TRUE(Has(r.out, "note: the music name is not a plain file name")) << r.out;
}

TEST_F(CheckTest, EpisodeFiles) {
  WriteBytes(folder_ / "one.map", FormatMissionFile(SmallMission()));
  WriteBytes(folder_ / "bad.map", "nonsense");
  // One entry for each outcome: a good file, an empty name for a generated world, a file that is
  // rejected, and a file that doesn't exist. None of them makes the episode itself fail.
  TEpisode e{"Long way", {"one", "", "bad", "gone"}};
  TRun r = Check("ep.PCepz", FormatEpisodeFile(e));
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(Has(r.out, "  title     \"Long way\"\n  missions  4\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  1. one: 3 x 2 points\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  2. (generated world)\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  3. bad: its file is rejected: the file ends inside the header")) << r.out;
  EXPECT_TRUE(Has(r.out, "  4. gone: no file gone.map beside the episode\n")) << r.out;

  // A name that leads out of the folder rejects the whole episode, unlike a missing or damaged
  // mission file.
  e.misje = {"one", "../../secret"};
  r = Check("evil.PCepz", FormatEpisodeFile(e));
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_TRUE(Has(r.err, "rejected: mission 2 is named \"../../secret\", which is not a plain file name"))
      << r.err;

  const std::string bytes = FormatEpisodeFile(TEpisode{"T", {"one", "two"}});
  // Removes the last letter of "two". The truncation message counts names from 0, so this is name
  // 1, although the message above calls the second entry mission 2.
  r = Check("cut.PCepz", bytes.substr(0, bytes.size() - 1));
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_TRUE(Has(r.err, "ends inside mission name 1")) << r.err;

  std::string counted = FormatEpisodeFile(TEpisode{"T", {}});
  // With no missions the count is the last four bytes, so it can be replaced from the end. It
  // becomes 2147483647 with no names behind it, and the count itself must be blamed.
  counted.replace(counted.size() - 4, 4, "\xff\xff\xff\x7f");
  r = Check("count.PCepz", counted);
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_TRUE(Has(r.err, "the mission count does not fit the file")) << r.err;
}

// Fills two slots, one for each kind of game, and leaves the others free. Slot 2 has every printed
// field set, which is why the rejection test spoils that one.
std::array<TSaveGame, kSaveSlots> Saves() {
  std::array<TSaveGame, kSaveSlots> slots{};
  TSaveGame& s = slots[2];
  s.jest = true;
  s.rodzajgry = standardGame;
  // Whole days since 30 December 1899 plus a fraction of a day: 750 of 1440 minutes is 12 hours
  // 30.
  s.data = 45413 + 750.0 / 1440;  // 1 May 2024, 12:30
  s.poziomupgrade = {1, 2, 3, 4, 5, 9};
  s.pkt = 12345;
  s.kasa = 678;
  s.planeta = 4;
  s.zycia = 3;
  TSaveGame& e = slots[5];
  e.jest = true;
  e.rodzajgry = episodeGame;
  e.data = 45000;
  e.planeta = 2;
  e.zycia = 1;
  e.epizod = "Long way";
  // Level -50 would be rejected in a slot in use. Here jest is not set, so the slot must be listed
  // as free.
  slots[7].poziomupgrade = {-50, 0, 0, 0, 0, 0};  // a free slot holds anything
  return slots;
}

TEST_F(CheckTest, SaveGameFiles) {
  TRun r = Check("PelicartoSaveGame.config", FormatSaveGames(Saves()));
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(Has(r.out, "  slot 0  free\n")) << r.out;
  EXPECT_TRUE(Has(r.out,
                  "  slot 2  standard game, next mission 4, 3 landers, 12345 points, 678 cash, "
                  "upgrades 1 2 3 4 5 9, saved 2024-05-01 12:30\n"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "  slot 5  episode \"Long way\", next mission 2, 1 lander,")) << r.out;
  EXPECT_TRUE(Has(r.out, "  slot 7  free\n")) << r.out;
  EXPECT_FALSE(Has(r.out, "note:"));

  r = Check("extra.config", FormatSaveGames(Saves()) + "xyz");
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_TRUE(Has(r.out, "note: 3 bytes after the last slot are ignored")) << r.out;

  const std::string bytes = FormatSaveGames(Saves());
  // Covers the empty file, a cut in the first field, cuts further in and a single missing byte.
  // Too short is an error, whereas the three extra bytes above are only noted.
  for (const size_t n : {size_t{0}, size_t{1}, size_t{60}, bytes.size() / 2, bytes.size() - 1}) {
    r = Check("cut.config", bytes.substr(0, n));
    EXPECT_EQ(r.code, kExitFailed) << n;
    EXPECT_TRUE(Has(r.err, "rejected: the file ends inside slot")) << r.err;
  }
}

TEST_F(CheckTest, SaveSlotsTheGameNeverWritesAreRejected) {
  struct Case {
    // Lambdas without captures convert to plain function pointers, which keeps the table simple.
    void (*spoil)(TSaveGame&);
    const char* reason;
  };
  const Case cases[] = {
      {[](TSaveGame& s) { s.rodzajgry = 7; }, "slot 2: unknown kind of game 7"},
      {[](TSaveGame& s) { s.poziomupgrade[3] = 10; }, "slot 2: upgrade level 10"},
      {[](TSaveGame& s) { s.poziomupgrade[0] = -1; }, "slot 2: upgrade level -1"},
      {[](TSaveGame& s) { s.planeta = 0; }, "slot 2: next mission 0"},
      {[](TSaveGame& s) { s.planeta = std::numeric_limits<int32_t>::min(); },
       "slot 2: next mission -2147483648"},
      {[](TSaveGame& s) { s.planeta = 1000; }, "slot 2: next mission 1000"},
      {[](TSaveGame& s) { s.data = std::nan(""); }, "slot 2: the date is not a finite number"},
  };
  for (const Case& c : cases) {
    // Starts from fresh slots each time, so exactly one value is wrong and the reason can't come
    // from an earlier case.
    auto slots = Saves();
    c.spoil(slots[2]);
    const TRun r = Check("spoilt.config", FormatSaveGames(slots));
    EXPECT_EQ(r.code, kExitFailed) << c.reason;
    EXPECT_TRUE(Has(r.err, std::string("rejected: ") + c.reason)) << r.err;
    // Nothing may be printed for the slots before the bad one: the file is judged as a whole
    // before any output.
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CheckTest, KindOfFileAndCommandLine) {
  const std::string mission = FormatMissionFile(SmallMission());
  WriteBytes(folder_ / "mission.bin", mission);
  // The extension .bin names no known kind, so this is a usage error rather than a bad file. With
  // --as the same bytes pass as a mission and fail as an episode.
  EXPECT_EQ(RunTool({"check", Path("mission.bin")}).code, kExitUsage);
  EXPECT_EQ(RunTool({"check", "--as", "mission", Path("mission.bin")}).code, kExitOk);
  EXPECT_EQ(RunTool({"check", "--as=episode", Path("mission.bin")}).code, kExitFailed);
  EXPECT_EQ(RunTool({"check", "--as", "picture", Path("mission.bin")}).code, kExitUsage);
  EXPECT_EQ(Check("UPPER.MAP", mission).code, kExitOk);
  EXPECT_EQ(RunTool({"check"}).code, kExitUsage);
  EXPECT_EQ(RunTool({"check", Path("a.map"), Path("b.map")}).code, kExitUsage);

  const TRun missing = RunTool({"check", Path("missing.map")});
  EXPECT_EQ(missing.code, kExitFailed);
  EXPECT_TRUE(Has(missing.err, "rejected: cannot read the file")) << missing.err;
  // A folder with a fitting name gets past the choice of kind and must then fail as an unreadable
  // file, with an exit code and not a crash.
  std::filesystem::create_directories(folder_ / "folder.map");
  EXPECT_EQ(RunTool({"check", Path("folder.map")}).code, kExitFailed);
  std::filesystem::create_directories(folder_ / "folder.config");
  EXPECT_EQ(RunTool({"check", Path("folder.config")}).code, kExitFailed);
}

}  // namespace
}  // namespace pelicarto::mission::test
