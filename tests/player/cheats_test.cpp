/*
 * Types cheat words on a simulated keyboard and checks what they do to the game state. Letters are
 * turned into key codes through the game's own table, held on the rig's keyboard for a tick, read
 * by the input update and then handed to CheatTick. The context is shared by all the steps of a
 * test, so switches and typed text carry over from one word to the next unless they are cleared.
 * Expected values depend on which tick a word completes in, because a switch takes effect on the
 * tick after its last letter.
 */
#include "game/player/cheats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/player/lander.h"
#include "game/world/context.h"
#include "support/world_builder.h"
#include "support/game_rig.h"

namespace pelicarto {
namespace {

// Only capitals A to Z are valid: the letter's distance from 'A' indexes the table directly, with
// no range check.
int ScanCode(char letter) { return cheatLetterKeys[static_cast<size_t>(letter - 'A')]; }

std::vector<uint8_t> Codes(const std::string& letters) {
  std::vector<uint8_t> codes;
  for (char c : letters) codes.push_back(static_cast<uint8_t>(ScanCode(c)));
  return codes;
}

class CheatTest : public ::testing::Test {
 protected:
  // The key codes must be prepared before anything is typed. The four maxima differ from one
  // another, so a refill that used the wrong one would show.
  void SetUp() override {
    PrepareCheatKeyCodes(ctx);
    ctx.player.zyje = true;
    ctx.player.maxsila = 2;
    ctx.player.maxpaliwa = 250;
    ctx.player.maxrakiet = 40;
    ctx.player.maxdzialko = 280;
  }

  // One tick with exactly these letters held.
  void Tick(const std::string& letters = "") {
    // Releasing everything first makes the held set exact. The input update has to sit between the
    // key changes and CheatTick, or the tick would see the previous keyboard state.
    rig.Keyboard().ReleaseAllKeys();
    for (char c : letters) rig.Keyboard().SetKeyDown(ScanCode(c), true);
    rig.Input().Update();
    CheatTick(ctx);
  }
  // Types the word one letter per `gap` ticks, each key held for one tick.
  void Type(const std::string& word, int gap = 2) {
    // With the default gap of 2 an empty tick follows the last letter too, so the completed word's
    // switch has already acted once when this returns. A test that needs the moment before that
    // holds the last letter with Tick instead.
    for (char c : word) {
      Tick(std::string(1, c));
      for (int i = 1; i < gap; ++i) Tick();
    }
  }

  // The rig is declared first because members are initialised in order and ctx refers into it.
  test::TGameRig rig;
  TGameContext& ctx = rig.ctx;
};

TEST_F(CheatTest, WordsAreSpelledWithTheLetterKeys) {
  ASSERT_EQ(ctx.cheatKeyCodes.size(), cheatWords.size());
  for (size_t k = 0; k < cheatWords.size(); ++k) EXPECT_EQ(ctx.cheatKeyCodes[k], Codes(cheatWords[k])) << k;
}

TEST_F(CheatTest, UnpreparedWordsCannotBeTyped) {
  // A context no program set up reads keys through its stand-in input, whose key names are the
  // game's: the words come out as with the real keyboard.
  TGameContext bare;
  PrepareCheatKeyCodes(bare);
  ASSERT_EQ(bare.cheatKeyCodes.size(), cheatWords.size());
  for (size_t k = 0; k < cheatWords.size(); ++k) EXPECT_EQ(bare.cheatKeyCodes[k], ctx.cheatKeyCodes[k]) << k;

  // Words that were never prepared do not complete on the first letter either.
  ctx.cheatKeyCodes.clear();
  Type("WBRQ");
  Type("QVXKZJWP");
  EXPECT_FALSE(ctx.cheatCodes.fuel);
  EXPECT_FALSE(ctx.cheatCodes.bigHeads);
  EXPECT_TRUE(ctx.cheatCodes.wpisany_tekst.empty());
}

TEST_F(CheatTest, LettersMustFollowWithinHundredTicks) {
  struct Case {
    int gap;
    bool completes;
  };
  // A letter leaves the timer at 100 and each empty tick takes one off. Gap 99 has 98 empty ticks,
  // so the next letter still finds the text. Gap 100 has 99, leaving 1, and the next letter's own
  // tick runs it out before the letter is read.
  for (const Case& c : {Case{1, true}, Case{50, true}, Case{99, true}, Case{100, false}, Case{101, false},
                        Case{400, false}}) {
    // Typing a word again flips its switch, so without this the second passing case would turn
    // fuel off.
    ctx.cheatCodes.Clear();
    Type("WBRQ", c.gap);
    EXPECT_EQ(ctx.cheatCodes.fuel, c.completes) << "gap " << c.gap;
  }
}

TEST_F(CheatTest, TheLetterTimerEmptiesTheTypedText) {
  Type("WB");
  EXPECT_EQ(ctx.cheatCodes.wpisany_tekst, Codes("WB"));
  EXPECT_EQ(ctx.cheatCodes.czas_od_ostatniej_litery, 99);
  // The count goes from 99 to 1, one short of emptying the text.
  for (int i = 0; i < 98; ++i) Tick();
  EXPECT_EQ(ctx.cheatCodes.wpisany_tekst, Codes("WB"));
  Tick();
  EXPECT_TRUE(ctx.cheatCodes.wpisany_tekst.empty());
  EXPECT_EQ(ctx.cheatCodes.czas_od_ostatniej_litery, 0);
}

TEST_F(CheatTest, AWrongLetterClearsTheAttempt) {
  Type("WBR");
  Tick("X");  // "WBRX" begins no word
  EXPECT_TRUE(ctx.cheatCodes.wpisany_tekst.empty());
  Type("Q");
  EXPECT_FALSE(ctx.cheatCodes.fuel) << "the rest of the word alone";
  EXPECT_EQ(ctx.cheatCodes.wpisany_tekst, Codes("Q")) << "begins another word";
  // The lone Q would otherwise still be the start of the next attempt; its timer has 99 ticks
  // left, so 100 are enough.
  for (int i = 0; i < 100; ++i) Tick();
  Type("WBW");  // the wrong letter is dropped too, even when it begins the word
  EXPECT_TRUE(ctx.cheatCodes.wpisany_tekst.empty());
  Type("WBRQ");
  EXPECT_TRUE(ctx.cheatCodes.fuel) << "a new attempt from the first letter";
}

TEST_F(CheatTest, LettersOfOneTickAreTakenInAlphabeticalOrder) {
  struct Case {
    const char* held;
    const char* typed;
  };
  // K before X begins "KXJ"; M before Z begins nothing, then Z begins "ZMYTKV" afresh.
  for (const Case& c : {Case{"KX", "KX"}, Case{"XK", "KX"}, Case{"ZM", "Z"}}) {
    ctx.cheatCodes.Clear();
    // An empty tick between cases keeps K and X from looking held straight through from one case
    // to the next.
    Tick();
    Tick(c.held);
    EXPECT_EQ(ctx.cheatCodes.wpisany_tekst, Codes(c.typed)) << c.held;
  }
  // Two letters taken in one tick count as two steps of the word, so J alone finishes "KXJ".
  ctx.cheatCodes.Clear();
  Tick("KX");
  Tick("J");
  EXPECT_TRUE(ctx.cheatCodes.god);
}

TEST_F(CheatTest, ACompletedWordEndsTheTick) {
  ctx.game.zycia = 2;
  Type("PQHX");
  Tick("WZ");  // W completes the word; Z is not read
  EXPECT_TRUE(ctx.cheatCodes.lives);
  EXPECT_TRUE(ctx.cheatCodes.wpisany_tekst.empty());
  EXPECT_EQ(ctx.game.zycia, 2) << "the switches wait for the next tick";
  Tick();
  EXPECT_EQ(ctx.game.zycia, 9);
  EXPECT_FALSE(ctx.cheatCodes.lives);
}

TEST_F(CheatTest, LivesGivesNineLanders) {
  // Starting from 12 shows that the count is set to nine, not merely raised to it.
  for (int before : {0, 2, 9, 12}) {
    ctx.game.zycia = before;
    Type("PQHXW");
    Tick();
    EXPECT_EQ(ctx.game.zycia, 9) << before;
    EXPECT_FALSE(ctx.cheatCodes.lives);
  }
}

TEST_F(CheatTest, GodNeedsALander) {
  ctx.player.zyje = false;
  // The word is typed in full but the switch stays off while zyje is false.
  Type("KXJ");
  EXPECT_FALSE(ctx.cheatCodes.god);
  Tick();
  EXPECT_FALSE(ctx.player.zyje) << "no lander appears";

  ctx.player.zyje = true;
  Type("KXJ");
  EXPECT_TRUE(ctx.cheatCodes.god);
  Type("KXJ");
  EXPECT_FALSE(ctx.cheatCodes.god);
}

TEST_F(CheatTest, GodKeepsTheLanderWhole) {
  for (int mode : {2, 7}) {
    ctx.cheatCodes.Clear();
    ctx.cameraMode = mode;
    TPlayer& p = ctx.player;
    p.zyje = true;
    Type("KXJ");
    // The damage is done after typing, since the empty tick that ends Type already runs the switch
    // and would repair anything set earlier.
    p.sila = 0.1;
    p.zyje = false;  // destroyed by something this tick
    p.temp = 200;
    p.uszkodzenia = true;
    p.oslonablysk = 0;
    Tick();
    EXPECT_EQ(p.sila, 2);
    EXPECT_TRUE(p.zyje);
    EXPECT_EQ(p.temp, 0);
    EXPECT_FALSE(p.uszkodzenia);
    EXPECT_EQ(p.oslonablysk, mode == 7 ? 0 : 0.4) << "no shield flash seen from the cockpit";
  }
}

TEST_F(CheatTest, SwitchesActEveryTick) {
  TPlayer& p = ctx.player;
  Type("WBRQ");    // fuel
  Type("ZMYTKV");  // weapon
  Type("VJZK");    // load
  Type("XQWM");    // time
  // Set after all four words, because the earlier switches are already refilling while the later
  // words are typed. Fuel, rockets and gun return to the maxima from SetUp, while load and time
  // get fixed values.
  p.paliwo = 3;
  p.ilerakiet = 1;
  p.iledzialko = 0;
  p.ladownosc = 8;
  ctx.game.czas = 12;
  Tick();
  EXPECT_EQ(p.paliwo, 250);
  EXPECT_EQ(p.ilerakiet, 40);
  EXPECT_EQ(p.iledzialko, 280);
  EXPECT_EQ(p.ladownosc, 99);
  EXPECT_EQ(ctx.game.czas, 5940);

  // Turning one switch off leaves the others running, which the load of 99 confirms.
  Type("WBRQ");  // fuel off again
  p.paliwo = 3;
  Tick();
  EXPECT_EQ(p.paliwo, 3);
  EXPECT_EQ(p.ladownosc, 99);
}

TEST_F(CheatTest, FullGivesTheTopUpgradesOnce) {
  TPlayer& p = ctx.player;
  ctx.game.poziomupgrade = {1, 2, 3, 4, 5, 6};
  Type("QZPV");
  Tick();
  for (uint8_t level : ctx.game.poziomupgrade) EXPECT_EQ(level, 9);
  // The maxima from SetUp are replaced before the stocks are filled, so fuel ends at 550 and not
  // at 250.
  EXPECT_EQ(p.maxpaliwa, 550);
  EXPECT_EQ(p.maxrakiet, 140);
  EXPECT_EQ(p.maxdzialko, 700);
  EXPECT_EQ(p.maxsila, 5.0);
  EXPECT_EQ(p.chlodz, 3.0);
  EXPECT_EQ(p.ladownosc, 24);
  EXPECT_EQ(p.sila, 5.0);
  EXPECT_EQ(p.paliwo, 550);
  EXPECT_EQ(p.ilerakiet, 140);
  EXPECT_EQ(p.iledzialko, 700);
  EXPECT_FALSE(ctx.cheatCodes.full);

  p.paliwo = 1;
  Tick();
  EXPECT_EQ(p.paliwo, 1) << "a one-shot";
}

TEST_F(CheatTest, BigHeadsToggles) {
  Type("QVXKZJWP");
  EXPECT_TRUE(ctx.cheatCodes.bigHeads);
  Type("QVXKZJWP");
  EXPECT_FALSE(ctx.cheatCodes.bigHeads);
}

TEST_F(CheatTest, FinishWordCompletesTheMission) {
  Type("KWZJPQ");
  EXPECT_TRUE(ctx.game.misjawypelniona);
  EXPECT_TRUE(ctx.game.moznakonczyc);
  EXPECT_TRUE(ctx.game.returnToMothership);
}

TEST_F(CheatTest, WordsThatMoveTheLanderToTheMothership) {
  struct Case {
    const char* word;
    double ground;
    double mothershipY;
    double y;
  };
  // "JXVQYB" ends 5 above the mothership's height: 1000 + 5. "YZQJ" ends 200 below it, 1000 - 200
  // = 800, but over ground at 500 the same sum gives 600 - 200 = 400, which is underground, so the
  // lander is put 30 above the ground at 530.
  for (const Case& c : {Case{"JXVQYB", 0, 1000, 1005}, Case{"YZQJ", 0, 1000, 800},
                        Case{"YZQJ", 500, 600, 530}}) {
    test::BuildFlatWorld(ctx, 20, 20, 100, c.ground);
    ctx.mothership = {120, c.mothershipY, -40};
    TPlayer& p = ctx.player;
    p.x = p.z = 300;
    // The start differs from the target in all three coordinates and the lander is moving, so each
    // field checked below has to be written.
    p.y = 200;
    p.dx = p.dy = p.dz = 1.5;
    Type(c.word);
    EXPECT_EQ(p.x, 120) << c.word;
    EXPECT_EQ(p.z, -40) << c.word;
    EXPECT_DOUBLE_EQ(p.y, c.y) << c.word << " ground " << c.ground;
    EXPECT_EQ(p.dx, 0);
    EXPECT_EQ(p.dy, 0);
    EXPECT_EQ(p.dz, 0);
  }
}

}  // namespace
}  // namespace pelicarto
