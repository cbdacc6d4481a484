// The generate and episode commands: what they write, and that check and dump accept it.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "game/world/mission_file.h"
#include "tool_runner.h"

namespace pelicarto::mission::test {
namespace {

using nlohmann::json;

// Looks for a fragment anywhere in the text, which leaves tests independent of the wording around
// it.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class GenerateTest : public ToolTest {
 protected:
  // Reads the file back with the game's own reader, so the tests check the meaning of what was
  // written and not its raw bytes. A failed read is recorded as a failure but doesn't stop the
  // test, and the caller then sees whatever was filled in.
  TMissionFile Read(const std::string& name) {
    TMissionFile m;
    const TFileResult r = ReadMissionFile(folder_ / name, m);
    EXPECT_TRUE(r.ok) << r.error;
    return m;
  }
};

TEST_F(GenerateTest, DefaultsAreTheSetUpWorldWithoutSpread) {
  const TRun r = RunTool({"generate", "--mission", "3", "--seed", "5", Path("w.map")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "wrote " + Path("w.map") + ": mission 3 of a random game, seed 5, " +
                       std::to_string(Read("w.map").wx) + " x " + std::to_string(Read("w.map").wz) +
                       " points, fighters\n");
  const TMissionFile m = Read("w.map");
  // Mission and seed match the generate call, so this is the very world the file was made from,
  // and real numbers can be compared exactly.
  const json w = Dump({"--random", "3", "--seed", "5"});

  EXPECT_EQ(m.wx, w["ground"]["wx"].get<int>());
  EXPECT_EQ(m.wz, w["ground"]["wz"].get<int>());
  EXPECT_EQ(m.wlk, w["ground"]["wlk"].get<int>());
  EXPECT_EQ(m.kind, 2);
  // The loader takes 1 off the file's level, so the writer has to add it for the difficulty to
  // come back unchanged.
  EXPECT_EQ(m.levelBase, w["game"]["difficultyLevel"].get<int>() + 1);
  EXPECT_EQ(m.levelRange, 0);
  EXPECT_EQ(m.gravityBase, w["ground"]["grawitacja"].get<double>());
  EXPECT_EQ(m.gravityRange, 0);
  EXPECT_EQ(m.airBase, w["ground"]["gestoscpowietrza"].get<double>());
  // The neutral value differs from the other ranges: with range 1 the factor 1 - range is 0, while
  // a range of 0 would give the full spread.
  EXPECT_EQ(m.airRange, 1) << "air = base - r x (1 - range): no spread";
  EXPECT_EQ(m.windBase, w["wind"].get<double>());
  EXPECT_EQ(m.windRange, 0);
  EXPECT_EQ(m.fightersBase, w["fighters"].get<int>());
  // The file holds the height as a whole number, so the dumped value is rounded first.
  EXPECT_EQ(m.mothershipY, std::lround(w["mothership"]["y"].get<double>()));
  EXPECT_EQ(m.time, w["game"]["czas"].get<int>());
  EXPECT_EQ(m.title, w["game"]["nazwaplanety"].get<std::string>());
  // Fatal because the loop computes indexes from wx and wz.
  ASSERT_EQ(m.grid.size(), static_cast<size_t>(m.wx * m.wz));
  for (int x = 0; x < m.wx; ++x) {
    for (int z = 0; z < m.wz; ++z) {
      // The file is ordered row by row while the dump is indexed [x][z]. In a world 119 points
      // wide, x = 2 and z = 1 is file index 1 * 119 + 2 = 121.
      ASSERT_EQ(m.grid[static_cast<size_t>(z * m.wx + x)].height, w["grid"]["p"][x][z].get<double>());
    }
  }
  EXPECT_EQ(m.turrets.size(), w["turrets"].size());
  ASSERT_EQ(m.fields.size(), w["landfields"].size());
  for (size_t i = 0; i < m.fields.size(); ++i) {
    EXPECT_EQ(m.fields[i].x, w["landfields"][i]["x"].get<int>());
    EXPECT_EQ(m.fields[i].rz, w["landfields"][i]["rz"].get<int>());
    EXPECT_EQ(m.fields[i].friendly != 0, w["landfields"][i]["dobre"].get<bool>());
  }

  const TRun check = RunTool({"check", Path("w.map")});
  EXPECT_EQ(check.code, kExitOk) << check.err;
  EXPECT_TRUE(Has(check.out, "  kind        fighters\n")) << check.out;
}

TEST_F(GenerateTest, HeaderOptionsGoIntoTheFile) {
  // Every value differs from its default or neutral setting, so an option that was dropped or
  // stored in the wrong field shows up. --wind-range=0.001 covers the form with an equals sign,
  // and --win with an empty text must count as given.
  const TRun r = RunTool({"generate",
                          "--seed",
                          "1",
                          "--kind",
                          "turrets",
                          "--objective",
                          "3",
                          "--level-base",
                          "20",
                          "--level-range",
                          "4",
                          "--gravity-base",
                          "0.0025",
                          "--gravity-range",
                          "0.0005",
                          "--air-base",
                          "0.98",
                          "--air-range",
                          "0.99",
                          "--wind-base",
                          "0.002",
                          "--wind-range=0.001",
                          "--fighters-base",
                          "3",
                          "--fighters-range",
                          "2",
                          "--mothership-y",
                          "1200",
                          "--time",
                          "600",
                          "--sky",
                          "10,20,25",
                          "--music",
                          "storm.mp3",
                          "--title",
                          "Red dust",
                          "--intro",
                          "Go\rnow",
                          "--win",
                          "",
                          "--lost",
                          "Lost",
                          Path("h.map")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
  // No --mission was passed, so the tool picks the first mission whose kind matches --kind: turret
  // missions begin with number 2.
  EXPECT_TRUE(Has(r.out, "mission 2 of a random game")) << "turrets by default on the first turret mission";
  const TMissionFile m = Read("h.map");
  EXPECT_EQ(m.kind, 1);
  EXPECT_EQ(m.objective, 3);
  EXPECT_EQ(m.levelBase, 20);
  EXPECT_EQ(m.levelRange, 4);
  // Exact comparison works because the option's text and this literal are converted to the same
  // nearest double.
  EXPECT_EQ(m.gravityBase, 0.0025);
  EXPECT_EQ(m.gravityRange, 0.0005);
  EXPECT_EQ(m.airBase, 0.98);
  EXPECT_EQ(m.airRange, 0.99);
  EXPECT_EQ(m.windBase, 0.002);
  EXPECT_EQ(m.windRange, 0.001);
  EXPECT_EQ(m.fightersBase, 3);
  EXPECT_EQ(m.fightersRange, 2);
  EXPECT_EQ(m.mothershipY, 1200);
  EXPECT_EQ(m.time, 600);
  EXPECT_EQ(m.skyR, 10);
  EXPECT_EQ(m.skyG, 20);
  EXPECT_EQ(m.skyB, 25);
  EXPECT_EQ(m.music, "storm.mp3");
  EXPECT_EQ(m.title, "Red dust");
  EXPECT_EQ(m.intro, "Go\rnow");
  EXPECT_EQ(m.win, "");
  EXPECT_EQ(m.lost, "Lost");

  // The game's set-up of that file: difficulty in 19 .. 22, its own texts, the file's time.
  const json w = Dump({"--file", Path("h.map"), "--seed", "3"});
  // 20 - 1 = 19 is the lowest difficulty, and a range of 4 values ends at 22. The seed decides
  // which one is used, so only the bounds are checked.
  EXPECT_GE(w["game"]["difficultyLevel"].get<int>(), 19);
  EXPECT_LE(w["game"]["difficultyLevel"].get<int>(), 22);
  EXPECT_EQ(w["game"]["czas"].get<int>(), 600);
  EXPECT_EQ(w["game"]["nazwamp3"].get<std::string>(), "storm.mp3");
  // The intro comes from the mission kind, so the file's own "Go" text must not appear at its
  // start.
  EXPECT_EQ(w["game"]["tekstintro"].get<std::string>().rfind("DESTROY AT LEAST ", 0), 0u);
  // The limit is 25.6, so the largest part, 25, just fits.
  EXPECT_TRUE(w["ground"]["showStars"].get<bool>()) << "every part of sky 10, 20, 25 is at most 0.1 x 256";
  EXPECT_EQ(RunTool({"check", Path("h.map")}).code, kExitOk);
}

// The kind decides which objective is needed, and a world generated for another kind doesn't
// supply it. An explicit --objective fills that gap, so the same pair is then accepted.
TEST_F(GenerateTest, KindAndMissionMustAgreeUnlessTheObjectiveIsGiven) {
  const TRun clash =
      RunTool({"generate", "--seed", "1", "--kind", "rescue", "--mission", "2", Path("k.map")});
  EXPECT_EQ(clash.code, kExitUsage);
  EXPECT_TRUE(Has(clash.err, "mission 2 of a random game is a turret mission")) << clash.err;
  // The clash is found before anything is written, so no file may be left behind.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "k.map"));

  const TRun given = RunTool(
      {"generate", "--seed", "1", "--kind", "0", "--mission", "2", "--objective", "4", Path("k.map")});
  ASSERT_EQ(given.code, kExitOk) << given.err;
  EXPECT_EQ(Read("k.map").kind, 0);
  EXPECT_EQ(Read("k.map").objective, 4);
}

// The seed taken from the clock is printed, which makes even an unseeded run repeatable. The
// comparison is byte by byte, so nothing else that varies with time may enter the file.
TEST_F(GenerateTest, WithoutASeedTheClockChoosesOneThatReproducesTheFile) {
  const TRun r = RunTool({"generate", Path("c.map")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  std::smatch seed;
  // The match refers to characters inside r.out, which must outlive it; searching a temporary
  // string would leave it dangling.
  ASSERT_TRUE(std::regex_search(r.out, seed, std::regex("seed ([0-9]+),"))) << r.out;
  ASSERT_EQ(RunTool({"generate", "--seed", seed[1].str(), Path("again.map")}).code, kExitOk);
  EXPECT_EQ(ReadBytes(folder_ / "c.map"), ReadBytes(folder_ / "again.map"));
}

TEST_F(GenerateTest, WrongValuesWriteNothing) {
  // Each entry is one option with one bad value: malformed lists, numbers outside their range,
  // names with a path, and an unknown option. 1e999 is too large for a double, and 2147483648 is
  // one more than a signed 32-bit integer holds.
  const std::vector<std::vector<std::string>> wrong = {
      {"--sky", "1,2"},
      {"--sky", "1,2,3,4"},
      {"--sky", "256,0,0"},
      {"--sky", "1,,3"},
      {"--time", "0"},
      {"--level-base", "256"},
      {"--level-range", "-1"},
      {"--gravity-base", "nan"},
      {"--air-base", "inf"},
      {"--wind-range", "1e999"},
      {"--objective", "-2"},
      {"--music", "../up.mp3"},
      {"--music", "a/b"},
      {"--mission", "27"},
      {"--mission", "0"},
      {"--seed", "x"},
      {"--kind", "bombers"},
      {"--colour", "1"},
      {"--mothership-y", "2147483648"},
  };
  for (const auto& option : wrong) {
    std::vector<std::string> args = {"generate", "--seed", "1"};
    // The usual --seed 1 is dropped here. Otherwise the run could fail for giving the option
    // twice, and the bad value would go untested.
    if (option[0] == "--seed") args = {"generate"};
    args.insert(args.end(), option.begin(), option.end());
    args.push_back(Path("bad.map"));
    const TRun r = RunTool(args);
    EXPECT_EQ(r.code, kExitUsage) << option[0] << " " << option[1];
    EXPECT_NE(r.err, "") << option[0];
    EXPECT_FALSE(std::filesystem::exists(folder_ / "bad.map")) << option[0] << " " << option[1];
  }
  EXPECT_EQ(RunTool({"generate", "--seed", "1"}).code, kExitUsage);
  EXPECT_EQ(RunTool({"generate", "--seed", "1", Path("a.map"), Path("b.map")}).code, kExitUsage);
  const TRun unwritable = RunTool({"generate", "--seed", "1", Path("no/such/folder.map")});
  // The command line is correct and only the write fails, so the code is kExitFailed and not
  // kExitUsage.
  EXPECT_EQ(unwritable.code, kExitFailed);
  EXPECT_TRUE(Has(unwritable.err, "cannot write the file")) << unwritable.err;
}

TEST_F(GenerateTest, TextsBeyondTheCodePageAreNoted) {
  // The first word exists in Windows-1250 and must survive the way into the file and back. Each of
  // the two Japanese characters becomes one question mark, and the loss is noted without failing
  // the run.
  const TRun r = RunTool({"generate", "--seed", "1", "--title", "Zażółć 日本", Path("t.map")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(Has(r.err, "note: --title holds characters that Windows-1250 lacks")) << r.err;
  EXPECT_EQ(Read("t.map").title, "Zażółć ??");
}

class EpisodeTest : public ToolTest {};

TEST_F(EpisodeTest, WritesWhatTheGameReadsAndCheckAccepts) {
  ASSERT_EQ(RunTool({"generate", "--seed", "2", Path("first.map")}).code, kExitOk);
  // Only first.map exists. Writing an episode doesn't require its missions to be there, so second
  // is accepted here and reported as missing only by check.
  const TRun r = RunTool({"episode", "Dark side", Path("ep.PCepz"), "first", "", "second"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "wrote " + Path("ep.PCepz") + ": episode with 3 missions\n");
  TEpisode e;
  ASSERT_TRUE(ReadEpisodeFile(folder_ / "ep.PCepz", e).ok);
  EXPECT_EQ(e.tytul, "Dark side");
  EXPECT_EQ(e.misje, (std::vector<std::string>{"first", "", "second"}));

  const TRun check = RunTool({"check", Path("ep.PCepz")});
  ASSERT_EQ(check.code, kExitOk) << check.err;
  EXPECT_TRUE(Has(check.out, "  1. first: ")) << check.out;
  EXPECT_TRUE(Has(check.out, "  3. second: no file second.map")) << check.out;

  ASSERT_EQ(RunTool({"episode", "", Path("empty.PCepz")}).code, kExitOk);
  // Reads into the same object as before, so this also shows that the reader replaces the earlier
  // three missions instead of adding to them.
  ASSERT_TRUE(ReadEpisodeFile(folder_ / "empty.PCepz", e).ok);
  EXPECT_EQ(e.tytul, "");
  EXPECT_TRUE(e.misje.empty());
}

TEST_F(EpisodeTest, NamesMustStayInTheEpisodeFolder) {
  // Both kinds of slash are refused, as is the parent folder on its own. The first mission, "ok",
  // is valid, so a bad name further along must still prevent the file from being written.
  for (const char* name : {"../x", "a/b", "a\\b", ".."}) {
    const TRun r = RunTool({"episode", "T", Path("bad.PCepz"), "ok", name});
    EXPECT_EQ(r.code, kExitUsage) << name;
    EXPECT_TRUE(Has(r.err, "not a plain file name")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "bad.PCepz"));
  }
  // A title may lose characters with a note, but a mission name may not: with question marks in
  // their place it would no longer name the same file.
  EXPECT_EQ(RunTool({"episode", "T", Path("bad.PCepz"), "日本"}).code, kExitUsage);
  EXPECT_EQ(RunTool({"episode", "T"}).code, kExitUsage);

  // Allowed, because level.map is a plain name, but .map is added when the mission is looked up.
  // The warning shows the resulting level.map.map.
  const TRun suffixed = RunTool({"episode", "T", Path("map.PCepz"), "level.map"});
  EXPECT_EQ(suffixed.code, kExitOk);
  EXPECT_TRUE(Has(suffixed.err, "looks for level.map.map")) << suffixed.err;

  const TRun unwritable = RunTool({"episode", "T", Path("no/such/ep.PCepz"), "a"});
  EXPECT_EQ(unwritable.code, kExitFailed);
}

}  // namespace
}  // namespace pelicarto::mission::test
