/*
 * Drives MenuTick one tick at a time with simulated keys and checks what the menu screens leave in
 * the game context, the sound record and the save file. The fixture holds a game rig, a shell
 * environment and a temporary folder. A test places a screen and its highlighted item with Show,
 * which also empties the sound record, then calls Press and compares the outcome, so key sounds
 * are counted from the last Show. Tests that need a run start it with MenuStartNewGame, which
 * closes the menu, and then put a screen back in front.
 */
#include "game/shell/menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "game/player/lander.h"
#include "game/world/context.h"
#include "game/world/savegame.h"
#include "shared/input/scan_codes.h"
#include "support/game_rig.h"

namespace pelicarto {
namespace {
namespace fs = std::filesystem;
using Op = TRecordingSound::Op;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests running side by side do not delete each
    // other's saves.
    folder_ = fs::path(::testing::TempDir()) /
              ("menus-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "ExtraMissions");
    env.gameFolder = folder_;
    env.saveGameFile = folder_ / "saves";
    // The callback only counts, so the quit test can tell that closing was asked for without a
    // window to close.
    env.closeMainWindow = [this] { ++closed; };
    ctx.SetStartValues();
    ctx.introActive = false;
    rig.Config().SandboxSettings.mapSize = 0;  // small worlds keep the tests quick
    ctx.player.elementy.assign(13, TGraczElement{});
  }
  void TearDown() override { fs::remove_all(folder_); }

  // One menu tick with exactly these keys newly pressed (all keys are released first).
  void Press(std::initializer_list<int> keys = {}) {
    // Without the release, the same key in two successive calls would count as held, and the
    // second Escape in the episode test would not be a press.
    rig.ReleaseAll();
    rig.Keyboard().SetKeysDown(keys);
    ctx.input->Update();
    MenuTick(ctx, env);
  }
  // Sets the state directly instead of walking there by keys. The run, the settings and menuTicks
  // keep their values, so a test that depends on those sets them itself.
  void Show(uint8_t screen, int32_t item) {
    ctx.menuActive = true;
    ctx.menuScreen = screen;
    ctx.menuItem = item;
    rig.sound.Clear();
  }
  // A standard run between two missions, in the shop.
  void RunInShop() {
    MenuStartNewGame(ctx, env, newStandardGame);
    // Starting a game closes the menu, so the shop has to be opened again by hand.
    Show(shopScreen, 0);
  }
  int KeySounds() const { return rig.sound.PlayCount(sndService); }

  test::TGameRig rig;
  // Refers into rig, so rig must stay declared before it.
  TGameContext& ctx = rig.ctx;
  TShellEnvironment env;
  int closed = 0;
  fs::path folder_;
};

// Arrows step by 1 and the page keys by 10 on a ring of 25 values that starts at 1, not 0: 20 + 10
// = 30 becomes 5, and 3 - 10 = -7 becomes 18. The cases 15 to 25 and 11 to 1 land exactly on the
// ends, where a remainder without the offset would give 0.
TEST_F(MenuTest, NumbersStepRoundOneToTwentyFive) {
  using TField = int32_t& (*)(TGameContext&);
  // Lambdas without captures convert to the plain function pointer TField. A pointer to a member
  // of TGameContext could not serve for difficultyLevel, which lies behind the config pointer.
  const TField standard = [](TGameContext& c) -> int32_t& { return c.standardStartMission; };
  const TField random = [](TGameContext& c) -> int32_t& { return c.randomStartMission; };
  const TField difficulty = [](TGameContext& c) -> int32_t& { return c.config->SandboxSettings.difficultyLevel; };
  struct Case {
    uint8_t screen;
    int32_t item;
    TField field;
    int key;
    int32_t from, to;
  };
  const Case cases[] = {
      {mainMenu, 0, standard, DIK_NEXT, 20, 5},          {mainMenu, 0, standard, DIK_PRIOR, 3, 18},
      {mainMenu, 0, standard, DIK_RIGHT, 25, 1},         {mainMenu, 0, standard, DIK_LEFT, 1, 25},
      {mainMenu, 1, random, DIK_NEXT, 15, 25},           {mainMenu, 1, random, DIK_PRIOR, 11, 1},
      {sandboxSettingsScreen, 0, difficulty, DIK_NEXT, 20, 5},
      {sandboxSettingsScreen, 0, difficulty, DIK_LEFT, 1, 25},
  };
  for (const Case& c : cases) {
    Show(c.screen, c.item);
    c.field(ctx) = c.from;
    Press({c.key});
    EXPECT_EQ(c.field(ctx), c.to) << "screen " << int{c.screen} << " key " << c.key << " from " << c.from;
    EXPECT_EQ(KeySounds(), 1);
  }
}

// These settings start at 0 and have different lengths: mapSize wraps from 3 to 0, while
// terrainHeight still goes from 3 to 4 and wraps one step later. The last two cases show that the
// page keys leave such a field alone.
TEST_F(MenuTest, SandboxSettingsStepRoundTheirRanges) {
  TSandboxSettings& s = rig.Config().SandboxSettings;
  struct Case {
    int32_t item;
    int32_t* field;
    int key;
    int32_t from, to;
  };
  const Case cases[] = {
      {1, &s.mapSize, DIK_RIGHT, 3, 0},       {1, &s.mapSize, DIK_LEFT, 0, 3},
      {2, &s.terrainHeight, DIK_RIGHT, 3, 4}, {2, &s.terrainHeight, DIK_RIGHT, 4, 0},
      {2, &s.terrainHeight, DIK_LEFT, 0, 4},  {9, &s.fightersCount, DIK_RIGHT, 3, 0},
      {5, &s.airDensity, DIK_NEXT, 1, 1},     {7, &s.survivorsCount, DIK_PRIOR, 2, 2},
  };
  for (const Case& c : cases) {
    Show(sandboxSettingsScreen, c.item);
    *c.field = c.from;
    Press({c.key});
    EXPECT_EQ(*c.field, c.to) << "item " << c.item << " key " << c.key;
    // A key that changes nothing is silent here, unlike on the settings screen, where a key at the
    // bound still sounds.
    EXPECT_EQ(KeySounds(), c.from != c.to ? 1 : 0);
  }
}

TEST_F(MenuTest, TheHighlightWrapsRoundEveryScreen) {
  struct Case {
    uint8_t screen;
    int32_t last;
  };
  // The second number is the index of the last item, so 6 stands for seven items. The extra
  // missions list is absent because Up and Down move selectedEpisode there; it has its own test.
  const Case cases[] = {{mainMenu, 6},     {saveGameScreen, 10},        {shopScreen, 7},
                        {loadGameScreen, 10}, {sandboxSettingsScreen, 11}, {settingsScreen, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "screen " << int{c.screen});
    Show(c.screen, 0);
    Press({DIK_UP});
    EXPECT_EQ(ctx.menuItem, c.last);
    EXPECT_EQ(KeySounds(), 1);
    Press({DIK_DOWN});
    EXPECT_EQ(ctx.menuItem, 0);
    // On the title menu this is item 9 with 6 as the last. The tick must bring it back to 0
    // without a key and without a sound.
    Show(c.screen, c.last + 3);  // left over from a longer screen
    Press();
    EXPECT_EQ(ctx.menuItem, 0);
    EXPECT_EQ(KeySounds(), 0);
  }
}

TEST_F(MenuTest, TitleMenuOpensTheOtherScreensAndQuits) {
  struct Case {
    int32_t item;
    uint8_t screen;
    int32_t highlight;
  };
  // The sandbox screen opens on item 10, its begin item, so a second Return starts at once; the
  // other screens open on their first item.
  const Case cases[] = {{2, sandboxSettingsScreen, 10}, {3, extraMissionsScreen, 0}, {4, loadGameScreen, 0},
                        {5, settingsScreen, 0}};
  for (const Case& c : cases) {
    Show(mainMenu, c.item);
    Press({DIK_RETURN});
    EXPECT_EQ(ctx.menuScreen, c.screen) << "item " << c.item;
    EXPECT_EQ(ctx.menuItem, c.highlight);
    EXPECT_EQ(KeySounds(), 0);
  }
  Show(mainMenu, 6);
  // Space chooses like Return. Quitting goes through the callback alone and leaves the title menu
  // in place.
  Press({DIK_SPACE});
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ctx.menuScreen, mainMenu);
}

TEST_F(MenuTest, TitleMenuTicksRestartAfter2774) {
  Show(mainMenu, 0);
  // Starting one below the limit shows both sides of it: 2774 is still reached, and the tick after
  // it gives 0, not 2775.
  ctx.menuTicks = 2773;
  Press();
  EXPECT_EQ(ctx.menuTicks, 2774);
  Press();
  EXPECT_EQ(ctx.menuTicks, 0);
}

TEST_F(MenuTest, TitleMenuStartsStandardAndRandomGamesAtTheChosenMission) {
  struct Case {
    int32_t item;
    int key;
    uint8_t kind;
  };
  for (const Case c : {Case{0, DIK_RETURN, standardGame}, Case{1, DIK_SPACE, randomGame}}) {
    Show(mainMenu, c.item);
    // The two start missions differ, so a game that read the wrong one would show up in planeta as
    // 7 instead of 9 or the reverse.
    ctx.standardStartMission = 7;
    ctx.randomStartMission = 9;
    Press({c.key});
    EXPECT_FALSE(ctx.menuActive);
    EXPECT_FALSE(ctx.game.koniecgry);
    EXPECT_EQ(ctx.game.jakiemisje, c.kind);
    EXPECT_EQ(ctx.game.planeta, c.kind == standardGame ? 7 : 9) << "the chosen mission, set up and counted";
    EXPECT_EQ(ctx.game.etap, missionArrival);
    EXPECT_TRUE(rig.sound.MusicPaused());
  }
}

TEST_F(MenuTest, SaveScreenStoresTheRunAndGoesBackToTheShop) {
  RunInShop();
  ctx.game.kasa = 1234;
  Show(saveGameScreen, 2);
  Press({DIK_RETURN});
  EXPECT_EQ(ctx.menuScreen, saveGameScreen);
  EXPECT_TRUE(ctx.saveGames[2].jest);
  EXPECT_EQ(ctx.saveGames[2].kasa, 1234);
  ASSERT_TRUE(fs::exists(env.saveGameFile));
  // Reading into a fresh context proves that the slot reached the file and not just the memory of
  // the running game.
  TGameContext reread;
  ReadSaveGames(reread, env.saveGameFile);
  EXPECT_TRUE(reread.saveGames[2].jest);

  for (const auto& keys : {std::initializer_list<int>{DIK_ESCAPE}, std::initializer_list<int>{DIK_SPACE}}) {
    Show(saveGameScreen, 10);
    Press(keys);
    EXPECT_EQ(ctx.menuScreen, shopScreen);
    // Item 4 is the shop entry the player returns to, whether by Escape or by choosing the back
    // item 10.
    EXPECT_EQ(ctx.menuItem, 4);
  }
}

TEST_F(MenuTest, LoadScreenOpensASavedRunInTheShopAndIgnoresEmptySlots) {
  // Slot 3 was never filled. Choosing it must neither leave the screen nor start a run, so
  // koniecgry keeps its start value of true.
  Show(loadGameScreen, 3);
  Press({DIK_RETURN});
  EXPECT_TRUE(ctx.menuActive);
  EXPECT_EQ(ctx.menuScreen, loadGameScreen);
  EXPECT_TRUE(ctx.game.koniecgry);

  TSaveGame& slot = ctx.saveGames[4];
  slot.jest = true;
  slot.rodzajgry = randomGame;
  slot.kasa = 500;
  slot.planeta = 6;
  slot.zycia = 2;
  Show(loadGameScreen, 4);
  Press({DIK_RETURN});
  EXPECT_TRUE(ctx.menuActive);
  EXPECT_EQ(ctx.menuScreen, shopScreen);
  EXPECT_FALSE(ctx.game.koniecgry);
  EXPECT_EQ(ctx.game.kasa, 500);
  // The slot holds 6 but the loaded run holds 5, because leaving the shop sets up the next mission
  // and counts planeta up by one, which leads back to mission 6.
  EXPECT_EQ(ctx.game.planeta, 5);
  EXPECT_EQ(ctx.game.zycia, 2);
  EXPECT_EQ(rig.sound.MusicTrack(), musicMenu);

  Show(loadGameScreen, 7);
  Press({DIK_ESCAPE});
  EXPECT_EQ(ctx.menuScreen, mainMenu);
  EXPECT_EQ(ctx.menuItem, 4);
  EXPECT_EQ(ctx.menuTicks, 0);
}

TEST_F(MenuTest, ShopSellsUpgradesAndLandersAtSixtyFourBitWidth) {
  // The level is the one being bought, so a lander at level 3 pays price(kind, 4).
  const auto price = [](int kind, int level) -> int64_t {
    return upgradeTable[static_cast<size_t>(kind)][static_cast<size_t>(level)].price;
  };
  // Both amounts need more than 32 bits: 2^32 is 4294967296. They show that cash is compared and
  // subtracted at full width.
  constexpr int64_t kBeyond32Bits = int64_t{5'000'000'000};
  constexpr int64_t kTwoTo32 = int64_t{1} << 32;
  struct Case {
    const char* name;
    int32_t item;
    uint8_t level;
    int32_t landers;
    int64_t cash;
    bool sold;
    int64_t left;
  };
  const Case cases[] = {
      {"exactly the price", 1, 3, 3, price(1, 4), true, 0},
      {"one short", 4, 0, 3, price(4, 1) - 1, false, price(4, 1) - 1},
      {"top level", 0, 9, 3, kBeyond32Bits, false, kBeyond32Bits},
      {"cash of 2^32", 5, 8, 3, kTwoTo32, true, kTwoTo32 - price(5, 9)},  // 0 in its low 32 bits
      {"lander at exactly 3000", 6, 0, 8, 3000, true, 0},
      {"lander short of cash", 6, 0, 3, 2999, false, 2999},
      {"nine landers", 6, 0, 9, kBeyond32Bits, false, kBeyond32Bits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunInShop();
    TGame& g = ctx.game;
    // Fills the levels of all kinds alike, so the case's level holds for whichever upgrade its
    // item buys.
    g.poziomupgrade.fill(c.level);
    g.zycia = c.landers;
    g.kasa = c.cash;
    Show(shopScreen, c.item);
    Press({DIK_RETURN});
    EXPECT_EQ(g.kasa, c.left);
    // Items below kUpgradeKinds index the upgrade levels directly; item 6 is the lander, sold for
    // 3000 up to a stock of nine, so 8 becomes 9 and 9 is refused.
    if (c.item < kUpgradeKinds) {
      EXPECT_EQ(g.poziomupgrade[static_cast<size_t>(c.item)], c.level + (c.sold ? 1 : 0));
    } else {
      EXPECT_EQ(g.zycia, c.landers + (c.sold ? 1 : 0));
    }
    EXPECT_TRUE(ctx.menuActive);
    EXPECT_EQ(KeySounds(), 0);
  }
}

TEST_F(MenuTest, EscapeInTheShopContinuesLikeBack) {
  struct Outcome {
    bool menuActive;
    int32_t menuItem, planeta, etap;
    std::string planet;
  };
  Outcome outcomes[2];
  int n = 0;
  // Escape is pressed on item 3 to show that the highlight plays no part in it; item 7 is the back
  // item chosen with Return.
  for (const auto& [item, key] : {std::pair{3, int{DIK_ESCAPE}}, std::pair{7, int{DIK_RETURN}}}) {
    ctx.standardStartMission = 4;
    RunInShop();
    Show(shopScreen, item);
    Press({key});
    outcomes[n++] = {ctx.menuActive, ctx.menuItem, ctx.game.planeta, ctx.game.etap, ctx.game.nazwaplanety};
    EXPECT_TRUE(rig.sound.MusicPaused());
  }
  for (const Outcome& o : outcomes) {
    EXPECT_FALSE(o.menuActive);
    EXPECT_EQ(o.menuItem, 0);
    // The run starts at mission 4 and leaving the shop counts it up to 5.
    EXPECT_EQ(o.planeta, 5) << "the next mission is set up";
    EXPECT_EQ(o.etap, missionArrival);
    EXPECT_EQ(o.planet, outcomes[0].planet);
  }
}

TEST_F(MenuTest, AFinishedEpisodeOpensTheListThatOnlyAChoiceLeaves) {
  // The first episode has a single mission, so its run is at the end as soon as it has started,
  // and leaving the shop has no next mission to set up.
  ctx.episodes = {TEpisode{"First", {"a"}}, TEpisode{"Second", {"b", "c"}}};
  ctx.selectedEpisode = 0;
  MenuStartNewGame(ctx, env, newEpisodeGame);
  ASSERT_EQ(ctx.episodeMission, 1);
  ctx.game.kasa = 777;
  ctx.game.zycia = 4;
  Show(shopScreen, 7);
  Press({DIK_ESCAPE});
  EXPECT_TRUE(ctx.menuActive);
  EXPECT_EQ(ctx.menuScreen, extraMissionsScreen);
  Press({DIK_ESCAPE});
  EXPECT_TRUE(ctx.menuActive);
  EXPECT_EQ(ctx.menuScreen, extraMissionsScreen) << "Escape cannot leave the list during a run";
  Press({DIK_DOWN});
  EXPECT_EQ(ctx.selectedEpisode, 1);
  Press({DIK_RETURN});
  EXPECT_FALSE(ctx.menuActive);
  EXPECT_EQ(ctx.menuItem, 0);
  EXPECT_EQ(ctx.episodeMission, 1) << "the chosen episode's first mission is set up";
  // The run carries on into the chosen episode with its cash and landers. Without a run the same
  // choice starts from 0 cash, as the next test shows.
  EXPECT_EQ(ctx.game.kasa, 777);
  EXPECT_EQ(ctx.game.zycia, 4);
  EXPECT_FALSE(ctx.game.koniecgry);
}

TEST_F(MenuTest, ExtraMissionsWithoutARun) {
  ctx.episodes = {TEpisode{"A", {"a"}}, TEpisode{"B", {"b"}}, TEpisode{"C", {"c"}}};
  Show(extraMissionsScreen, 0);
  ctx.selectedEpisode = 0;
  Press({DIK_UP});
  EXPECT_EQ(ctx.selectedEpisode, 2);
  Press({DIK_DOWN});
  EXPECT_EQ(ctx.selectedEpisode, 0);
  EXPECT_EQ(KeySounds(), 2);
  Press({DIK_ESCAPE});
  EXPECT_EQ(ctx.menuScreen, mainMenu);
  EXPECT_EQ(ctx.menuItem, 3);
  EXPECT_EQ(ctx.menuTicks, 0);

  Show(extraMissionsScreen, 0);
  ctx.selectedEpisode = 1;
  // Cash left from before must not survive into the new run.
  ctx.game.kasa = 99;
  Press({DIK_SPACE});
  EXPECT_FALSE(ctx.menuActive);
  EXPECT_FALSE(ctx.game.koniecgry);
  EXPECT_EQ(ctx.game.jakiemisje, episodeGame);
  EXPECT_EQ(ctx.game.kasa, 0) << "a new run";

  ctx.episodes.clear();
  // The run started above is still on, so it is marked as over to get back to a list without a
  // run.
  ctx.game.koniecgry = true;
  Show(extraMissionsScreen, 0);
  Press({DIK_RETURN});
  EXPECT_TRUE(ctx.menuActive) << "nothing to start";
}

TEST_F(MenuTest, SandboxSettingsBeginAndBack) {
  Show(sandboxSettingsScreen, 10);
  Press({DIK_RETURN});
  EXPECT_FALSE(ctx.menuActive);
  EXPECT_TRUE(ctx.game.sandboxMode);
  EXPECT_EQ(ctx.game.etap, missionArrival);

  // Item 11 is the back item; Escape does the same from any highlight, here from 3.
  for (const auto& [item, key] : {std::pair{11, int{DIK_SPACE}}, std::pair{3, int{DIK_ESCAPE}}}) {
    Show(sandboxSettingsScreen, item);
    Press({key});
    EXPECT_EQ(ctx.menuScreen, mainMenu);
    EXPECT_EQ(ctx.menuItem, 2);
    EXPECT_EQ(ctx.menuTicks, 0);
  }
}

TEST_F(MenuTest, SettingsClampTheirValuesAndApplyTheVolumesAtOnce) {
  TConfig& config = rig.Config();
  struct Case {
    int32_t item;
    int key;
    int32_t from, to;
  };
  // Volumes run from 0 to 255 with arrow steps of 10, so 250 + 10 stops at 255. Brightness ends at
  // 10 and its page step is 5: 7 becomes 2, and 8 + 5 stops at 10. Nothing wraps here.
  const Case cases[] = {
      {0, DIK_RIGHT, 250, 255}, {0, DIK_PRIOR, 5, 0},   {0, DIK_LEFT, 100, 90}, {1, DIK_NEXT, 200, 255},
      {1, DIK_LEFT, 0, 0},      {2, DIK_RIGHT, 10, 10}, {2, DIK_PRIOR, 7, 2},   {2, DIK_NEXT, 8, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "item " << c.item << " key " << c.key << " from " << c.from);
    int32_t* fields[] = {&config.Sound.SoundVolume, &config.Sound.MusicVolume, &config.Display.Brightness};
    config.Sound.SoundVolume = config.Sound.MusicVolume = 120;
    // No setting has the value -1, so finding the configured volumes later proves that the key
    // itself passed them on.
    rig.sound.SetVolumes(-1, -1);
    *fields[c.item] = c.from;
    Show(settingsScreen, c.item);
    Press({c.key});
    EXPECT_EQ(*fields[c.item], c.to);
    EXPECT_EQ(KeySounds(), 1) << "every key sounds, also at the bound";
    if (c.item < 2) {
      EXPECT_EQ(rig.sound.SoundVolume(), config.Sound.SoundVolume);
      EXPECT_EQ(rig.sound.MusicVolume(), config.Sound.MusicVolume);
    }
  }
}

TEST_F(MenuTest, SettingsLeaveToTheTitleOrToThePausedFlight) {
  for (const bool running : {false, true}) {
    // koniecgry alone decides where Escape leads: a run in progress gets its flight back,
    // otherwise the title opens on item 5, the one that leads here.
    ctx.game.koniecgry = !running;
    Show(settingsScreen, 1);
    Press({DIK_ESCAPE});
    if (running) {
      EXPECT_FALSE(ctx.menuActive);
    } else {
      EXPECT_TRUE(ctx.menuActive);
      EXPECT_EQ(ctx.menuScreen, mainMenu);
      EXPECT_EQ(ctx.menuItem, 5);
      EXPECT_EQ(ctx.menuTicks, 0);
    }
  }
}

TEST_F(MenuTest, AScreenNumberBeyondTheLastDoesNothing) {
  // Highlight 3 must stay as it is, neither moved by Down nor reset to 0.
  Show(7, 3);
  Press({DIK_DOWN, DIK_RETURN});
  EXPECT_EQ(ctx.menuItem, 3);
  EXPECT_TRUE(ctx.menuActive);
}

}  // namespace
}  // namespace pelicarto
