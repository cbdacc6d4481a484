/*
 * Tests saving, reading and resuming runs, and starting new ones. WriteSaveGames puts the current
 * run into one slot and writes all ten to disk, ReadSaveGames fills the slots from that file, and
 * ApplySaveGame copies a slot into the game. StartNewGame either resumes a slot or, with slot -1,
 * begins a run of the requested kind. Many tests write with ctx_ and read into a second prepared
 * context, so nothing can pass through memory by accident. Episodes must be in place before the
 * slots are read, since an episode save is matched by title.
 */
#include "game/world/savegame.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/ports/messages.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/mission_file.h"
#include "shared/config/config.h"

namespace pelicarto {
namespace {
namespace fs = std::filesystem;

// Leaves out the title's length prefix as well. An empty title adds 6 bytes, 4 of length and 2 of
// marker, which makes a slot 64 bytes; the title starts at offset 54 and 4 more bytes follow it.
constexpr size_t kSlotBytes = 58;  // without the episode title

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("save-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "ExtraMissions");
    // The user folder is not created here, so the first write has to create it.
    file_ = folder_ / "user" / "PelicartoSaveGame.config";
    Prepare(ctx_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Also used for a test's second context. Both then share the message recorder, the sound
  // recorder and config_, and each call resets config_ to its defaults.
  void Prepare(TGameContext& ctx) {
    ctx.CreateTables();
    ctx.SetStartValues();
    ctx.messages = &messages_;
    ctx.sfx = &sound_;
    config_.SetDefaults();
    config_.SandboxSettings.mapSize = 0;
    ctx.config = &config_;
  }

  void Run(uint8_t kind, int32_t planeta) {
    TGame& g = ctx_.game;
    g.jakiemisje = kind;
    g.planeta = planeta;
    // The levels all differ, so swapped entries show up, and the points below need more than 32
    // bits.
    g.poziomupgrade = {1, 2, 3, 4, 5, 9};
    g.pkt = 1234567890123;
    g.kasa = 4321;
    g.zycia = 3;
  }

  fs::path folder_, file_;
  TGameContext ctx_;
  TRecordingMessages messages_;
  TRecordingSound sound_;
  TConfig config_{fs::path(::testing::TempDir()) / "unused.config"};
};

TEST_F(SaveGameTest, RoundTripKeepsEverySlotAndTheNextMission) {
  Run(standardGame, 3);  // after mission 3
  const double before = SaveDateNow();
  ASSERT_TRUE(WriteSaveGames(ctx_, 3, file_)) << "the folder is created when missing";
  Run(randomGame, 10);
  // The second write must keep slot 3, which the first one filled.
  ASSERT_TRUE(WriteSaveGames(ctx_, 0, file_));

  const std::string bytes = Slurp(file_);
  ASSERT_EQ(bytes.size(), 10 * (kSlotBytes + 6)) << "ten slots, each with an empty title";
  EXPECT_EQ(bytes.substr(3 * (kSlotBytes + 6) + 54, 6), std::string("\x02\0\0\0\x01\x02", 6))
      << "the empty title is stored as the two-character marker";

  TGameContext loaded;
  Prepare(loaded);
  // Marks a slot that is free in the file, to prove that reading clears old flags.
  loaded.saveGames[5].jest = true;
  ReadSaveGames(loaded, file_);
  for (int i = 0; i < kSaveSlots; ++i) EXPECT_EQ(loaded.saveGames[i].jest, i == 0 || i == 3) << i;
  const TSaveGame& s = loaded.saveGames[3];
  EXPECT_EQ(s.rodzajgry, standardGame);
  // A slot stores the mission to play next, 3 + 1 = 4. ApplySaveGame takes the 1 off again,
  // because setting up a mission counts planeta up first.
  EXPECT_EQ(s.planeta, 4);
  EXPECT_EQ(loaded.saveGames[0].planeta, 11);
  EXPECT_EQ(s.poziomupgrade, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 9}));
  EXPECT_EQ(s.pkt, 1234567890123);
  EXPECT_EQ(s.kasa, 4321);
  EXPECT_EQ(s.zycia, 3);
  EXPECT_EQ(s.epizod, "");
  EXPECT_EQ(s.data, ctx_.saveGames[3].data);
  EXPECT_GE(s.data, before);
  // The date counts in days, so 1.0 / 24 allows one hour between the two readings of the clock.
  EXPECT_LT(s.data - before, 1.0 / 24) << "days since 1899, local time";
  EXPECT_GT(before, 44000) << "a date after 2020";

  ApplySaveGame(loaded, 3);
  EXPECT_EQ(loaded.game.planeta, 3) << "the next set-up plays mission 4";
  EXPECT_EQ(loaded.game.jakiemisje, standardGame);
  EXPECT_EQ(loaded.game.poziomupgrade, (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 9}));
  EXPECT_EQ(loaded.game.pkt, 1234567890123);
  EXPECT_EQ(loaded.game.zycia, 3);
  ApplySaveGame(loaded, 0);
  EXPECT_EQ(loaded.game.planeta, 10);
  EXPECT_EQ(loaded.game.jakiemisje, randomGame);
}

TEST_F(SaveGameTest, EpisodeSavesFollowTheEpisodeTitle) {
  ctx_.episodes = {{"Alpha", {"a1"}}, {"Beta", {"b1"}}, {"Alpha", {"c1", "c2", "c3"}}};
  // The 40 is a decoy: an episode save must store episodeMission + 1 = 3, not 41.
  Run(episodeGame, 40);
  ctx_.selectedEpisode = 2;
  ctx_.episodeMission = 2;
  ASSERT_TRUE(WriteSaveGames(ctx_, 1, file_));
  EXPECT_EQ(ctx_.saveGames[1].planeta, 3) << "episode runs store the mission within the episode";
  EXPECT_EQ(ctx_.saveGames[1].epizod, "Alpha");

  TGameContext loaded;
  Prepare(loaded);
  // Has to come before ReadSaveGames, which frees episode slots whose title it cannot find among
  // the loaded episodes.
  loaded.episodes = ctx_.episodes;
  ReadSaveGames(loaded, file_);
  ASSERT_TRUE(loaded.saveGames[1].jest);
  ApplySaveGame(loaded, 1);
  EXPECT_EQ(loaded.game.jakiemisje, episodeGame);
  // The save holds just the title, so of the two episodes named Alpha the run resumes in the
  // first, not in number 2 where it was made.
  EXPECT_EQ(loaded.selectedEpisode, 0) << "the first episode with that title";
  EXPECT_EQ(loaded.episodeMission, 2);

  // The episode's file has gone: the slot reads as free, and applying it starts a standard run.
  loaded.episodes = {{"Beta", {"b1"}}};
  ReadSaveGames(loaded, file_);
  EXPECT_FALSE(loaded.saveGames[1].jest);
  ApplySaveGame(loaded, 1);
  EXPECT_EQ(loaded.game.jakiemisje, standardGame);
  loaded.episodes.clear();
  ReadSaveGames(loaded, file_);
  EXPECT_FALSE(loaded.saveGames[1].jest);
}

TEST_F(SaveGameTest, PartlyReadSlotStaysFree) {
  Run(standardGame, 5);
  for (int slot = 0; slot < 3; ++slot) ASSERT_TRUE(WriteSaveGames(ctx_, slot, file_));
  const std::string full = Slurp(file_);
  const size_t slot = kSlotBytes + 6;

  struct Case {
    const char* what;
    std::string bytes;
    int usable;  // slots 0 .. usable - 1 read completely
  };
  std::string hostileTitle = full;
  // Offset 54 + 3 is the top byte of the little-endian title length, turning 2 into 0x7F000002.
  // Reading must stop there and keep slots 0 and 1.
  hostileTitle[2 * slot + 54 + 3] = '\x7F';  // slot 2's title claims 2 GB
  const Case cases[] = {
      {"cut inside slot 2", full.substr(0, 2 * slot + 30), 2},
      {"cut right after slot 1", full.substr(0, 2 * slot), 2},
      {"cut inside the first slot", full.substr(0, 1), 0},
      {"hostile title length", hostileTitle, 2},
      {"empty file", "", 0},
  };
  for (const Case& c : cases) {
    { std::ofstream(file_, std::ios::binary | std::ios::trunc) << c.bytes; }
    TGameContext loaded;
    Prepare(loaded);
    // All flags start set, so a slot that reading fails to clear is noticed.
    for (TSaveGame& s : loaded.saveGames) s.jest = true;
    ReadSaveGames(loaded, file_);
    for (int i = 0; i < kSaveSlots; ++i)
      EXPECT_EQ(loaded.saveGames[i].jest, i < c.usable) << c.what << " slot " << i;
  }

  fs::remove(file_);
  for (TSaveGame& s : ctx_.saveGames) s.jest = true;
  ReadSaveGames(ctx_, file_);
  for (const TSaveGame& s : ctx_.saveGames) EXPECT_FALSE(s.jest) << "a missing file leaves every slot free";
}

TEST_F(SaveGameTest, FailedWriteLeavesNoPartialFile) {
  Run(standardGame, 2);
  fs::create_directories(file_);  // a folder where the file should be: the rename cannot succeed
  EXPECT_FALSE(WriteSaveGames(ctx_, 0, file_));
  EXPECT_TRUE(fs::is_directory(file_));
  // The one entry expected is the folder made above.
  EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file left behind";
  // Valid slots are 0 to 9. Other numbers are refused before any file is created.
  EXPECT_FALSE(WriteSaveGames(ctx_, 10, folder_ / "other.config"));
  EXPECT_FALSE(WriteSaveGames(ctx_, -1, folder_ / "other.config"));
  EXPECT_FALSE(fs::exists(folder_ / "other.config"));
}

TEST_F(SaveGameTest, UpgradeLevelsFollowTheStartMission) {
  struct Case {
    int32_t start;
    uint8_t level;
  };
  // The levels fit integer halving with a ceiling of 9: 13 / 2 gives 6, while 25 / 2 would be 12
  // and stops at 9.
  for (const Case& c : {Case{1, 0}, Case{13, 6}, Case{25, 9}}) {
    ctx_.standardStartMission = c.start;
    // Leftovers of an earlier run, which StartNewGame has to clear.
    ctx_.game.kasa = ctx_.game.pkt = 77;
    ctx_.game.koniecgry = ctx_.game.pauza = true;
    StartNewGame(ctx_, -1, newStandardGame, folder_);
    const TGame& g = ctx_.game;
    EXPECT_EQ(g.poziomupgrade, (std::array<uint8_t, 6>{c.level, c.level, c.level, c.level, c.level, c.level}))
        << c.start;
    EXPECT_EQ(g.planeta, c.start) << "the first mission is set up";
    EXPECT_EQ(g.jakiemisje, standardGame);
    EXPECT_FALSE(g.koniecgry || g.pauza);
    EXPECT_EQ(g.zycia, 5);
    EXPECT_EQ(g.kasa + g.pkt, 0);
  }
}

TEST_F(SaveGameTest, SandboxRunsWithEveryCheatButBigHeads) {
  ctx_.cheatCodes.bigHeads = true;
  ctx_.cheatCodes.wpisany_tekst = {16, 44};
  config_.SandboxSettings.difficultyLevel = 5;
  StartNewGame(ctx_, -1, newSandboxGame, folder_);
  // A reference, so the checks after the second StartNewGame see the new state. That run switches
  // off the sandbox cheats but again leaves bigHeads as it was.
  const TCheatCodes& c = ctx_.cheatCodes;
  EXPECT_TRUE(c.full && c.god && c.fuel && c.weapon && c.lives && c.load && c.time);
  EXPECT_TRUE(c.bigHeads);
  EXPECT_TRUE(c.wpisany_tekst.empty());
  EXPECT_TRUE(ctx_.game.sandboxMode);
  EXPECT_EQ(ctx_.game.jakiemisje, randomGame);
  EXPECT_EQ(ctx_.game.planeta, 5);
  EXPECT_EQ(ctx_.game.poziomupgrade[0], 2);
  EXPECT_EQ(ctx_.game.nazwaplanety, "");

  ctx_.randomStartMission = 1;
  StartNewGame(ctx_, -1, newRandomGame, folder_);
  EXPECT_FALSE(c.full || c.god || c.fuel || c.weapon || c.lives || c.load || c.time);
  EXPECT_TRUE(c.bigHeads);
  EXPECT_FALSE(ctx_.game.sandboxMode);
}

TEST_F(SaveGameTest, ResumingASlotOpensTheShop) {
  Run(randomGame, 7);
  ASSERT_TRUE(WriteSaveGames(ctx_, 4, file_));
  TGameContext loaded;
  Prepare(loaded);
  ReadSaveGames(loaded, file_);
  loaded.cheatCodes.god = true;
  // With a slot number the requested kind is ignored: newStandardGame is passed, but the run stays
  // the random game from the save.
  StartNewGame(loaded, 4, newStandardGame, folder_);
  EXPECT_TRUE(loaded.menuActive);
  EXPECT_EQ(loaded.menuScreen, shopScreen);
  EXPECT_EQ(loaded.game.planeta, 7);
  EXPECT_EQ(loaded.game.jakiemisje, randomGame);
  EXPECT_EQ(loaded.game.kasa, 4321) << "the saved cash, not a new run's";
  EXPECT_EQ(loaded.ground.wx, 0) << "the next mission is set up from the shop";
  EXPECT_FALSE(loaded.cheatCodes.god);
  EXPECT_EQ(sound_.MusicTrack(), musicMenu);
  EXPECT_EQ(sound_.MusicFile(), "muzmenu");
  ASSERT_FALSE(sound_.Calls().empty());
  // For a music call the recorder's positional flag tells whether the track loops.
  EXPECT_TRUE(sound_.Calls().back().positional) << "looped";
}

TEST_F(SaveGameTest, EpisodeRunStartsWithItsFirstMission) {
  TMissionFile m;
  m.wx = m.wz = 8;
  m.wlk = 30;
  m.levelBase = 21;
  m.airRange = 1;
  m.grid.assign(64, TMissionPoint{});
  m.title = "x";
  std::ofstream(folder_ / "ExtraMissions" / "first.map", std::ios::binary) << FormatMissionFile(m);

  // The first episode has no missions; starting it must still give a playable state with an intro
  // text, without an error message.
  ctx_.episodes = {{"Empty", {}}, {"Trip", {"first", "second"}}};
  // The counter an earlier episode run left behind (here: stopped at its seventh mission) must not
  // carry over into the new run's upgrades or first world.
  for (const int32_t leftOver : {0, 7}) {
    // The real mission goes first and loads with difficulty 21 - 1 = 20. The empty episode follows
    // in the same context, so it has to bring the difficulty down to 0 itself.
    for (const auto& [episode, difficulty] : {std::pair{1, 20}, std::pair{0, 0}}) {
      SCOPED_TRACE(testing::Message() << "episode " << episode << ", left over " << leftOver);
      ctx_.selectedEpisode = episode;
      ctx_.episodeMission = leftOver;
      StartNewGame(ctx_, -1, newEpisodeGame, folder_);
      EXPECT_TRUE(messages_.shown.empty());
      EXPECT_EQ(ctx_.game.jakiemisje, episodeGame);
      EXPECT_EQ(ctx_.episodeMission, 1);
      EXPECT_EQ(ctx_.game.difficultyLevel, difficulty);
      EXPECT_EQ(ctx_.game.poziomupgrade, (std::array<uint8_t, 6>{})) << "level-0 upgrades";
      EXPECT_FALSE(ctx_.game.tekstintro.empty());
    }
  }
}

}  // namespace
}  // namespace pelicarto
