/*
 * Runs the loading sequence on a game context and checks both its order and what it leaves behind.
 * Recording hooks log the calls and look at the context while loading is under way; the other
 * tests use the plain hooks and read the context afterwards. Episode and save files are written to
 * a temporary folder that the environment names as the game folder. The order matters to the
 * result: a save slot that names an episode is kept only if that episode has already been read.
 */
#include "game/shell/loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/player/cheats.h"
#include "game/world/context.h"
#include "game/world/mission_file.h"
#include "game/world/savegame.h"
#include "shared/input/scan_codes.h"
#include "support/game_rig.h"

namespace pelicarto {
namespace {
namespace fs = std::filesystem;

// Keeps the order of the hooks and of the progress steps between them.
class TRecordingHooks : public TLoadingHooks {
 public:
  void Step() override {
    ++steps;
    log.push_back("step");
  }
  // The three Load hooks log first and then call the base class, so its own loading work still
  // runs; the hooks below them replace the base version.
  void LoadSounds(TGameContext& ctx) override {
    log.push_back("sounds");
    TLoadingHooks::LoadSounds(ctx);
  }
  void LoadTextures(TGameContext& ctx) override {
    log.push_back("textures");
    TLoadingHooks::LoadTextures(ctx);
  }
  void LoadModels(TGameContext& ctx) override {
    log.push_back("models");
    // A real loader sizes the lander's parts after object 0; the tables do not exist yet.
    tablesBeforeModels = !ctx.sparks.empty();
    TLoadingHooks::LoadModels(ctx);
  }
  void SetFixedRenderState(TGameContext& ctx) override {
    log.push_back("render state");
    // Together with the check in LoadModels this places the building of the tables between the
    // models and the render state.
    tablesBeforeRenderState = ctx.sparks.size() == static_cast<size_t>(kSparkSlots);
  }
  void BuildDisplayLists(TGameContext&) override { log.push_back("display lists"); }
  void InitInput(TGameContext&) override { log.push_back("input"); }
  void CreateFont(TGameContext& ctx) override {
    log.push_back("font");
    cheatsPreparedBeforeFont = !ctx.cheatKeyCodes.empty();
  }
  void StartFrameTimer(TGameContext&) override { log.push_back("timer"); }

  int steps = 0;
  std::vector<std::string> log;
  // The three flags start with the opposite of what the test expects, so a hook that is not called
  // at all makes the test fail too.
  bool tablesBeforeModels = true;
  bool tablesBeforeRenderState = false;
  bool cheatsPreparedBeforeFont = false;
};

// Members are public because the lambdas in the episode test reach them through a LoadingTest&,
// which protected access would not allow from the derived test class.
class LoadingTest : public ::testing::Test {
 public:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("loading-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since the folder name depends only on
    // the test name.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    env.gameFolder = folder_;
    env.saveGameFile = folder_ / "saves";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // `cut` drops that many bytes from the end to make a damaged file. It must not exceed the
  // formatted size, because the subtraction is unsigned.
  void WriteEpisode(const std::string& name, const TEpisode& e, size_t cut = 0) {
    std::string bytes = FormatEpisodeFile(e);
    bytes.resize(bytes.size() - cut);
    fs::create_directories(folder_ / "ExtraMissions");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // loading reads it.
    std::ofstream(folder_ / "ExtraMissions" / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const TEpisode& e : ctx.episodes) titles.push_back(e.tytul);
    return titles;
  }

  test::TGameRig rig;
  // Refers into rig, which therefore has to be declared first.
  TGameContext& ctx = rig.ctx;
  TShellEnvironment env;
  fs::path folder_;
};

TEST_F(LoadingTest, RunsItsStepsInOrderAndTheBarReachesItsEnd) {
  TRecordingHooks hooks;
  ctx.sparks.clear();  // as before loading: no tables yet
  RunLoadingSequence(ctx, hooks, env);
  EXPECT_EQ(hooks.steps, kLoadingSteps);
  // The literal fixes the constant itself, so adding or removing a step has to be repeated here.
  EXPECT_EQ(kLoadingSteps, 68);
  EXPECT_LT(kLoadingSteps, kLoadingProgressMax);

  std::vector<std::string> order;
  for (const std::string& e : hooks.log) {
    if (e != "step") order.push_back(e);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"sounds", "textures", "models", "render state", "display lists", "input",
                                             "font", "timer"}));
  // The last three steps (start values, episodes, save slots) come between the input and the font.
  const std::vector<std::string> tail(hooks.log.end() - 6, hooks.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"input", "step", "step", "step", "font", "timer"}));
  EXPECT_FALSE(hooks.tablesBeforeModels);
  EXPECT_TRUE(hooks.tablesBeforeRenderState);
  EXPECT_TRUE(hooks.cheatsPreparedBeforeFont);
}

TEST_F(LoadingTest, GivesTheGameStateItsStartValues) {
  // These fields are set to other values first, so the checks below prove a reset and not just
  // untouched defaults.
  ctx.cheatCodes.god = true;
  ctx.cheatCodes.wpisany_tekst = {DIK_Q};
  ctx.renderRequests.clearColor = {1, 1, 1, 1};
  ctx.clockSeed = 1234;  // in place of the clock
  TLoadingHooks hooks;
  RunLoadingSequence(ctx, hooks, env);
  EXPECT_EQ(ctx.random.randomSeed, 1234u);

  EXPECT_TRUE(ctx.introActive);
  EXPECT_TRUE(ctx.menuActive);
  EXPECT_EQ(ctx.menuScreen, mainMenu);
  EXPECT_EQ(ctx.menuItem, 0);
  EXPECT_EQ(ctx.menuTicks, 0);
  EXPECT_EQ(ctx.standardStartMission, 1);
  EXPECT_EQ(ctx.randomStartMission, 1);
  EXPECT_EQ(ctx.selectedEpisode, 0);
  EXPECT_EQ(ctx.episodeMission, 0);
  EXPECT_TRUE(ctx.game.koniecgry);
  EXPECT_EQ(ctx.cameraMode, 2);
  EXPECT_FALSE(ctx.cheatCodes.god);
  EXPECT_TRUE(ctx.cheatCodes.wpisany_tekst.empty());
  EXPECT_EQ(ctx.renderRequests.clearColor, (std::array<float, 4>{0, 0, 0, 0}));

  EXPECT_EQ(ctx.lights.size(), 5u);
  EXPECT_EQ(ctx.sparks.size(), 500u);
  EXPECT_EQ(ctx.trash.size(), 250u);
  EXPECT_EQ(ctx.rockets.size(), 400u);
  EXPECT_EQ(ctx.fighters.size(), 1u);

  // Fatal on failure, as the next line reads element 0. The lists hold scan codes, the same form
  // in which wpisany_tekst keeps its keys.
  ASSERT_EQ(ctx.cheatKeyCodes.size(), cheatWords.size());
  EXPECT_EQ(ctx.cheatKeyCodes[0], (std::vector<uint8_t>{DIK_Q, DIK_Z, DIK_P, DIK_V}));
}

TEST_F(LoadingTest, ReadsTheEpisodesInNameOrderLeavingOutWhatCannotBeRead) {
  const TEpisode a{"Alpha", {"a1", "a2"}};
  const TEpisode b{"Beta", {"b1"}};
  const TEpisode e{"Echo", {"e1"}};
  struct Case {
    const char* name;
    void (*prepare)(LoadingTest&, const TEpisode&, const TEpisode&, const TEpisode&);
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"no folder", [](LoadingTest&, const TEpisode&, const TEpisode&, const TEpisode&) {}, {}},
      {"empty folder",
       [](LoadingTest& t, const TEpisode&, const TEpisode&, const TEpisode&) {
         fs::create_directories(t.folder_ / "ExtraMissions");
       },
       {}},
      {"several, one damaged",
       [](LoadingTest& t, const TEpisode& a, const TEpisode& b, const TEpisode& e) {
         // Written before a.PCepz, so the expected order cannot come from the order of creation.
         t.WriteEpisode("b.PCepz", b);
         t.WriteEpisode("a.PCepz", a);
         t.WriteEpisode("c.PCepz", a, 3);  // cut short
         // The content is valid, so the extension alone keeps it out. The next file shows that the
         // extension's case does not matter, and the folder after it that a matching name is not
         // enough.
         t.WriteEpisode("d.txt", b);
         t.WriteEpisode("e.pcepz", e);
         fs::create_directories(t.folder_ / "ExtraMissions" / "f.PCepz");
       },
       {"Alpha", "Beta", "Echo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the files of the one before; the first relies on there being no
    // folder at all.
    fs::remove_all(folder_ / "ExtraMissions");
    c.prepare(*this, a, b, e);
    TLoadingHooks hooks;
    RunLoadingSequence(ctx, hooks, env);
    EXPECT_EQ(Titles(), c.titles);
  }
  // Reads what the last case left in ctx, so the case with three episodes has to stay at the end
  // of the table.
  ASSERT_EQ(ctx.episodes.size(), 3u);
  EXPECT_EQ(ctx.episodes[0].misje, a.misje);
}

TEST_F(LoadingTest, EpisodeFilesAreSortedWithoutRegardToCase) {
  for (const char* name : {"beta.PCepz", "Beta.pcepz", "alpha.PCepz", "Gamma.PCepz", "_first.PCepz", "Zulu.PCepz"})
    WriteEpisode(name, TEpisode{name, {"m"}});
  // Plain byte order would put the capitals before "alpha". The underscore comes first because it
  // sorts below the small letters, though above the capitals, so names compare as if in lower
  // case. The two beta names differ only in case, and the capital one is expected first.
  EXPECT_EQ(EpisodeFileNames(folder_ / "ExtraMissions"),
            (std::vector<std::string>{"_first.PCepz", "alpha.PCepz", "Beta.pcepz", "beta.PCepz", "Gamma.PCepz",
                                      "Zulu.PCepz"}));
}

TEST_F(LoadingTest, ReadsTheSaveSlotsAfterTheEpisodes) {
  WriteEpisode("a.PCepz", TEpisode{"Alpha", {"a1"}});
  // Value-initialised, so slots not filled below stay unused; slot 0 is checked for that at the
  // end.
  std::array<TSaveGame, kSaveSlots> slots{};
  slots[3].jest = true;
  slots[3].kasa = 4321;
  slots[5].jest = true;
  slots[5].rodzajgry = episodeGame;
  // Matches the episode's title, not its file name a.PCepz.
  slots[5].epizod = "Alpha";
  slots[6].jest = true;
  slots[6].rodzajgry = episodeGame;
  // No loaded episode has this title, so the slot must come back unused although the file marks it
  // as used. Slot 3 sets no episode and is kept.
  slots[6].epizod = "Gone";
  std::ofstream(env.saveGameFile, std::ios::binary) << FormatSaveGames(slots);

  TLoadingHooks hooks;
  RunLoadingSequence(ctx, hooks, env);
  EXPECT_TRUE(ctx.saveGames[3].jest);
  EXPECT_EQ(ctx.saveGames[3].kasa, 4321);
  EXPECT_TRUE(ctx.saveGames[5].jest) << "its episode was read before the slots";
  EXPECT_FALSE(ctx.saveGames[6].jest);
  EXPECT_FALSE(ctx.saveGames[0].jest);
}

}  // namespace
}  // namespace pelicarto
