// The shipped campaign: the recipes of data/missions and the files the build made from them in
// the game folder, read and set up with the game's own code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "campaign.h"
#include "game/ports/messages.h"
#include "game/world/context.h"
#include "game/world/ground.h"
#include "game/world/mission_file.h"
#include "game/world/setup.h"
#include "program.h"
#include "shared/config/atomic_file.h"
#include "shared/config/config.h"

namespace pelicarto::campaign {
namespace {
namespace fs = std::filesystem;

// Both folders come from macros, so the paths are fixed when the tests are compiled.
const fs::path kRecipes = PELICARTO_RECIPES;
const fs::path kGame = PELICARTO_GAME_FOLDER;

// Loads the recipes at the first call and hands every test the same const object. A throw from
// LoadCampaign leaves the static unset, so the next test that asks would try the load again.
const TCampaign& Campaign() {
  static const TCampaign c = LoadCampaign(kRecipes);
  return c;
}

// The limit passed along is 64 * 1,048,576 = 67,108,864 bytes.
std::string Bytes(const fs::path& file) {
  return ReadSmallFile(file, size_t{64} << 20);
}

// Equal bytes, or where they first differ (the files are too large to print).
::testing::AssertionResult SameBytes(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  // If one string is the start of the other, the loop stops at the shorter length: "abc" against
  // "abcd" reports sizes 3 and 4 and a first difference at byte 3.
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at byte "
                                       << at;
}

// A game context as a new player has it, ready for SetupMission.
class TWorld {
 public:
  // The context is given the addresses of this object's own config and messages, so a TWorld has
  // to stay where it was built. A copy would still point into the original.
  TWorld() {
    config.SetDefaults();
    ctx.CreateTables();
    ctx.SetStartValues();
    ctx.config = &config;
    ctx.messages = &messages;
    // A constant here lets a setup that seeds itself from this value repeat from run to run.
    ctx.clockSeed = 5;
  }
  // config and messages are declared before ctx, so they are destroyed after it and its pointers
  // hold for its whole life.
  TConfig config{fs::path(::testing::TempDir()) / "campaign-unused.config"};
  TRecordingMessages messages;
  TGameContext ctx;
};

// Sets up mission n (1-based) of a standard game from the built game folder.
void SetUpStandard(TWorld& w, int32_t n) {
  w.ctx.game.jakiemisje = standardGame;
  w.ctx.game.sandboxMode = false;
  // The counter goes in zero-based and SetupMission moves it on: mission 7 is set as 6 and reads 7
  // afterwards, which EveryStandardMissionCanBeWon checks.
  w.ctx.game.planeta = n - 1;
  SetupMission(w.ctx, "", kGame);
}

// The mission is chosen by its name, so both counters simply stay at 0.
void SetUpEpisodeMission(TWorld& w, const std::string& name) {
  w.ctx.game.jakiemisje = episodeGame;
  w.ctx.game.sandboxMode = false;
  w.ctx.game.planeta = 0;
  w.ctx.episodeMission = 0;
  SetupMission(w.ctx, name, kGame);
}

// Joins the recorded messages, one per line, so that a failed check can print what the game
// complained about.
std::string Messages(const TWorld& w) {
  std::string text;
  for (const auto& s : w.messages.shown) text += s.title + ": " + s.text + "\n";
  return text;
}

// What a mission file promises must hold once the game has set the mission up: the file's
// objective kept and within what the world offers, the mothership where the file puts it,
// every field flat with its survivors on it, every turret on the ground beside the fields.
void ExpectPlayable(const TWorld& w, const TMissionFile& m, const std::string& label) {
  SCOPED_TRACE(label);
  const TGameContext& ctx = w.ctx;
  const TGame& game = ctx.game;
  // Setup reports trouble through messages, so a single one already counts as a failure.
  EXPECT_TRUE(w.messages.shown.empty()) << Messages(w);
  EXPECT_EQ(game.rodzajmisji, m.kind);
  EXPECT_EQ(game.czas, m.time);
  EXPECT_EQ(ctx.mothership.y, m.mothershipY) << "the game had to raise the mothership";
  if (m.kind == rescueMission) {
    // The value after setup is compared with the one in the file, because a world with too few
    // friendly survivors would lower it without failing.
    EXPECT_EQ(game.minimum, m.objective) << "the game cut the objective to the friendly survivors";
    EXPECT_GE(game.ilepilotow, game.minimum);
    // An objective of 0 would satisfy the two checks above and still leave nothing to do.
    EXPECT_GT(game.minimum, 0);
  } else {
    // A failed ASSERT leaves this helper but not the test that called it, so the remaining
    // missions are still checked.
    ASSERT_EQ(m.kind, turretMission);
    EXPECT_EQ(game.dzialekminimum, m.objective);
    EXPECT_GE(game.iledzialek, game.dzialekminimum);
    EXPECT_GT(game.dzialekminimum, 0);
  }
  const TGround& g = ctx.ground;
  for (size_t i = 0; i < ctx.landfields.size(); ++i) {
    const TLandfield& f = ctx.landfields[i];
    // The centre vertex sets the level for the whole field. rx and rz are half-widths counted in
    // vertices with both ends included, so rx = 2 and rz = 1 cover 5 x 3 vertices.
    const double level = g.pk[f.x][f.z].p;
    for (int32_t x = f.x - f.rx; x <= f.x + f.rx; ++x) {
      for (int32_t z = f.z - f.rz; z <= f.z + f.rz; ++z) {
        EXPECT_EQ(g.pk[x][z].p, level) << "field " << i << " is not flat at " << x << "," << z;
      }
    }
  }
  for (const auto& item : ctx.survivors) {
    const TSurvivor& s = *item;
    // Has to stop here on a negative value, because the next line uses it as an index.
    ASSERT_GE(s.nalotnisku, 0);
    const TLandfield& f = ctx.landfields[static_cast<size_t>(s.nalotnisku)];
    // Vertex numbers become world positions by index * wlk + px. With wlk 10 and px -50, a field
    // at x = 4 with rx = 1 reaches from -20 to 0.
    EXPECT_GE(s.x, (f.x - f.rx) * g.wlk + g.px);
    EXPECT_LE(s.x, (f.x + f.rx) * g.wlk + g.px);
    EXPECT_GE(s.z, (f.z - f.rz) * g.wlk + g.pz);
    EXPECT_LE(s.z, (f.z + f.rz) * g.wlk + g.pz);
    EXPECT_EQ(s.y, g.pk[f.x][f.z].p) << "a survivor is not standing on its field";
  }
  for (size_t i = 0; i < ctx.turrets.size(); ++i) {
    const TTurretGun& t = ctx.turrets[i];
    // The turret's origin sits 2 above the ground under it.
    EXPECT_DOUBLE_EQ(t.y, GroundHeightAt(ctx, t.x, t.z, 0) + 2);
    // The way back from a world position to its cell: with px -50 and wlk 10, x = -13 gives 3.7
    // and so cell 3. The cell's corners are then cx and cx + 1.
    const int32_t cx = static_cast<int32_t>(std::floor((t.x - g.px) / g.wlk));
    const int32_t cz = static_cast<int32_t>(std::floor((t.z - g.pz) / g.wlk));
    // Its pad is flat and no part of a landing field.
    EXPECT_EQ(g.pk[cx][cz].p, g.pk[cx + 1][cz + 1].p) << "turret " << i;
    // All four corners of the cell must have kind 0, since a pad that shares one vertex with a
    // field would already overlap it.
    for (int32_t x = cx; x <= cx + 1; ++x) {
      for (int32_t z = cz; z <= cz + 1; ++z) EXPECT_EQ(g.pk[x][z].rodzaj, 0) << "turret " << i << " on a field";
    }
  }
}

// The vectors are compared whole, so the recipes must also be in ascending order without
// duplicates. Other tests rely on that order when they index standard[0] or compare neighbours.
TEST(CampaignTest, TheRecipesHoldEveryStandardMissionWithAFile) {
  std::vector<int32_t> numbers;
  for (const TStandardMission& s : Campaign().standard) numbers.push_back(s.number);
  std::vector<int32_t> expected;
  for (int32_t n = 1; n <= 25; ++n) {
    if (IsStandardMissionFile(n)) expected.push_back(n);
  }
  EXPECT_EQ(numbers, expected);
  // Pins the count on its own, because a change in IsStandardMissionFile would otherwise move the
  // expected list along with it.
  EXPECT_EQ(expected.size(), 24u);
  ASSERT_FALSE(Campaign().episodes.empty());
  for (const TEpisodeRecipe& e : Campaign().episodes) {
    EXPECT_GE(e.missions.size(), 3u);
    EXPECT_LE(e.missions.size(), 4u);
  }
}

// Formats each recipe again in memory and compares it with the file on disk. After a change to a
// recipe or to the format, the game folder has to be rebuilt before this passes.
TEST(CampaignTest, TheGameFolderHoldsWhatTheRecipesMakeNow) {
  const TCampaign& c = Campaign();
  for (const TStandardMission& s : c.standard) {
    const fs::path file = kGame / "Data" / (std::to_string(s.number) + ".dmp");
    // Stops before Bytes tries to read a file that is not there.
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(SameBytes(Bytes(file), FormatMissionFile(s.mission.file))) << file << " is out of date";
  }
  for (const TEpisodeRecipe& e : c.episodes) {
    for (const TEpisodeMission& m : e.missions) {
      const fs::path file = kGame / "ExtraMissions" / (m.name + ".map");
      ASSERT_TRUE(fs::exists(file)) << file;
      EXPECT_TRUE(SameBytes(Bytes(file), FormatMissionFile(m.mission.file))) << file << " is out of date";
    }
    const fs::path file = kGame / "ExtraMissions" / (e.fileName + ".PCepz");
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(Bytes(file), FormatEpisodeFile(e.episode));
  }
  EXPECT_EQ(Bytes(kGame / "ExtraMissions" / "README.txt"), c.extraMissionsReadme);
}

TEST(CampaignTest, TwoBuildsWriteTheSameBytes) {
  const fs::path a = fs::path(::testing::TempDir()) / "campaign-build-a";
  const fs::path b = fs::path(::testing::TempDir()) / "campaign-build-b";
  // Leftovers of an earlier run would be counted among the files below.
  fs::remove_all(a);
  fs::remove_all(b);
  // Through the program's own command line, each from a fresh read of the recipes.
  for (const fs::path& folder : {a, b}) {
    // args holds string views, so the strings behind them need names that outlive the call.
    const std::string recipes = kRecipes.string(), out = folder.string();
    const std::vector<std::string_view> args = {"build", "-q", recipes, out};
    std::ostringstream o, e;
    ASSERT_EQ(RunCampaignTool(args, o, e), kExitOk) << e.str();
    // With -q a successful build prints nothing to its output stream.
    EXPECT_EQ(o.str(), "");
  }
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(a)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const fs::path other = b / fs::relative(entry.path(), a);
    ASSERT_TRUE(fs::exists(other)) << other;
    EXPECT_TRUE(SameBytes(Bytes(entry.path()), Bytes(other))) << entry.path();
  }
  // Each episode adds its own file and one per mission, so a single episode of three missions
  // would make 25 + 4 = 29.
  size_t expected = 24 + 1;  // the standard missions and the read-me
  for (const TEpisodeRecipe& e : Campaign().episodes) expected += 1 + e.missions.size();
  EXPECT_EQ(files, expected);
  fs::remove_all(a);
  fs::remove_all(b);
}

// Works from the files found on disk and not from the recipes, so a stray mission file in the game
// folder is checked too.
TEST(CampaignTest, EveryShippedFilePassesTheGamesChecks) {
  size_t missions = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kGame)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".dmp" || ext == ".map") {
      TMissionFile m;
      const TFileResult r = ReadMissionFile(entry.path(), m);
      EXPECT_TRUE(r.ok) << entry.path() << ": " << r.error;
      EXPECT_TRUE(CheckMission(m).ok) << entry.path();
      ++missions;
    }
  }
  // 24 standard missions plus at least one episode of three.
  EXPECT_GE(missions, 27u);
  TWorld w;
  // The slots must exist before LoadEpisodeFile is given an index into them.
  w.ctx.episodes.assign(Campaign().episodes.size(), TEpisode{});
  for (size_t i = 0; i < Campaign().episodes.size(); ++i) {
    const TEpisodeRecipe& e = Campaign().episodes[i];
    ASSERT_TRUE(LoadEpisodeFile(w.ctx, static_cast<int32_t>(i), e.fileName + ".PCepz", kGame)) << e.fileName;
    EXPECT_EQ(w.ctx.episodes[i].tytul, e.episode.tytul);
    EXPECT_EQ(w.ctx.episodes[i].misje, e.episode.misje);
    // Follows the names as the game would, from the loaded episode to a path and then to a
    // readable mission.
    for (const std::string& name : w.ctx.episodes[i].misje) {
      TMissionFile m;
      EXPECT_TRUE(ReadMissionFile(MissionFilePath(name, missionFromEpisode, kGame), m).ok) << name;
    }
  }
}

TEST(CampaignTest, EveryStandardMissionCanBeWon) {
  const TCampaign& c = Campaign();
  for (int32_t n = 1; n <= 25; ++n) {
    // A fresh world for each mission keeps the state of one setup out of the next.
    TWorld w;
    SetUpStandard(w, n);
    const auto it = std::find_if(c.standard.begin(), c.standard.end(),
                                 [&](const TStandardMission& s) { return s.number == n; });
    // A number without a recipe is accepted for mission 4 alone. Its world has no file to compare
    // with, so the difficulty is what gets checked.
    if (it == c.standard.end()) {
      // Mission 4 is the generated one.
      EXPECT_EQ(n, 4);
      EXPECT_EQ(w.ctx.game.difficultyLevel, 9);
      continue;
    }
    ExpectPlayable(w, it->mission.file, "mission " + std::to_string(n));
    // The counter now holds the mission's 1-based number, as the game shows it.
    EXPECT_EQ(w.ctx.game.planeta, n);
  }
}

TEST(CampaignTest, EveryEpisodeMissionCanBeWon) {
  for (const TEpisodeRecipe& e : Campaign().episodes) {
    for (const TEpisodeMission& m : e.missions) {
      TWorld w;
      SetUpEpisodeMission(w, m.name);
      ExpectPlayable(w, m.mission.file, e.fileName + "/" + m.name);
    }
  }
}

TEST(CampaignTest, DifficultyRisesOverTheCampaign) {
  // The difficulty each mission is set up with, and the span its file allows.
  std::vector<int32_t> levels;
  for (int32_t n = 1; n <= 25; ++n) {
    TWorld w;
    SetUpStandard(w, n);
    levels.push_back(w.ctx.game.difficultyLevel);
  }
  for (size_t i = 1; i < levels.size(); ++i) {
    // Strictly greater: two neighbouring missions of equal difficulty fail.
    EXPECT_GT(levels[i], levels[i - 1]) << "mission " << i + 1;
  }
  EXPECT_LE(levels.front(), 2);
  EXPECT_GE(levels.back(), 60);
  // Whatever the draw, a mission is never easier than any possible draw of the one before.
  int32_t lastHighest = -1;
  for (const TStandardMission& s : Campaign().standard) {
    const TMissionFile& m = s.mission.file;
    // The draw adds 0 to levelRange - 1 to levelBase - 1. Base 10 with range 3 spans 9 to 11, so
    // the next mission needs a base of at least 13. A range of 0 or 1 leaves a single level.
    const int32_t lowest = m.levelBase - 1;
    const int32_t highest = m.levelBase - 1 + std::max(0, m.levelRange - 1);
    // lastHighest starts at -1 so that a first mission with a lowest level of 0 passes.
    EXPECT_GT(lowest, lastHighest) << "mission " << s.number;
    lastHighest = highest;
    if (s.number == 3) {
      EXPECT_LT(highest, 9);  // the generated mission 4 has difficulty 9
    }
    if (s.number == 5) {
      EXPECT_GT(lowest, 9);
    }
  }
  // Mission 26 continues as a generated world of difficulty 75.
  EXPECT_LT(lastHighest, 75);
}

TEST(CampaignTest, TheCampaignMixesKindsSkiesAndPhysics) {
  std::map<int, int> kinds;
  int starry = 0, ownMusic = 0, windless = 0, windy = 0, heavy = 0, light = 0;
  std::set<int32_t> ships;
  for (const TStandardMission& s : Campaign().standard) {
    const TMissionFile& m = s.mission.file;
    ++kinds[m.kind];
    // Counts as starry when all three sky channels are at most 25; the wind check below uses the
    // same test.
    starry += m.skyR <= 25 && m.skyG <= 25 && m.skyB <= 25 ? 1 : 0;
    ownMusic += m.music.empty() ? 0 : 1;
    windless += m.windBase + m.windRange == 0 ? 1 : 0;
    // Windy and heavy look at the base alone and light at base plus range, so a mission counts by
    // the end of its span that is hardest to qualify with.
    windy += m.windBase >= 0.003 ? 1 : 0;
    heavy += m.gravityBase >= 0.003 ? 1 : 0;
    light += m.gravityBase + m.gravityRange <= 0.0015 ? 1 : 0;
    // A set, so missions that share a mothership height count once.
    ships.insert(m.mothershipY);
    // Airless worlds have no wind.
    if (m.skyR <= 25 && m.skyG <= 25 && m.skyB <= 25) {
      EXPECT_EQ(m.windBase + m.windRange, 0) << s.number;
    }
  }
  EXPECT_GE(kinds[rescueMission], 10);
  EXPECT_GE(kinds[turretMission], 10);
  EXPECT_GE(starry, 3);
  EXPECT_LE(starry, 8);
  EXPECT_GE(ownMusic, 4);
  EXPECT_GE(windless, 3);
  EXPECT_GE(windy, 3);
  EXPECT_GE(heavy, 3);
  EXPECT_GE(light, 3);
  EXPECT_GE(ships.size(), 6u);
  // The first missions are gentle: no turrets in the first rescue, few in the first turret mission.
  const TMissionFile& first = Campaign().standard[0].mission.file;
  // Indexes 0 and 1 are missions 1 and 2 because the recipes are in ascending order.
  EXPECT_EQ(first.kind, rescueMission);
  EXPECT_TRUE(first.turrets.empty());
  const TMissionFile& second = Campaign().standard[1].mission.file;
  EXPECT_EQ(second.kind, turretMission);
  EXPECT_LE(second.turrets.size(), 5u);
}

TEST(CampaignTest, TheReadMeForExtraMissionsExplainsTheTool) {
  const std::string text = Bytes(kGame / "ExtraMissions" / "README.txt");
  for (const char* word : {"pelicarto-mission generate", "pelicarto-mission episode", "pelicarto-mission check",
                           ".PCepz", ".map"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

TEST(CampaignTest, ABrokenRecipeFolderIsReportedByTheProgram) {
  const fs::path folder = fs::path(::testing::TempDir()) / "campaign-broken";
  fs::remove_all(folder);
  fs::create_directories(folder / "standard");
  fs::create_directories(folder / "episodes");
  for (const TStandardMission& s : Campaign().standard) {
    // Leaves out mission 7 alone, so the error can be matched down to the file name and number.
    if (s.number != 7) fs::copy_file(s.recipe, folder / "standard" / s.recipe.filename());
  }
  const std::string path = folder.string(), out = (folder / "game").string();
  const std::vector<std::string_view> args = {"build", path, out};
  std::ostringstream o, e;
  EXPECT_EQ(RunCampaignTool(args, o, e), kExitFailed);
  EXPECT_NE(e.str().find("07.json: missing (mission 7 of the standard game)"), std::string::npos) << e.str();
  // The failure must come before anything is written: not even the output folder may exist.
  EXPECT_FALSE(fs::exists(folder / "game"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace pelicarto::campaign
