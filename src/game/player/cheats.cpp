/*
 * Recognises secret words typed in flight and applies their effects to the lander and the game.
 * PrepareCheatKeyCodes fills ctx.cheatKeyCodes and has to run first, as no word can match an empty
 * table. CheatTick then collects letters in ctx.cheatCodes, where a completed word either acts at
 * once or flips a switch. The switches are read by ApplySwitches, which is skipped in the tick
 * that completes a word, so they take effect from a later tick.
 */
#include "game/player/cheats.h"

#include <algorithm>
#include <string>

#include "game/player/lander.h"
#include "game/world/context.h"
#include "game/world/ground.h"
#include "shared/input/power_input.h"
#include "shared/math/numbers.h"

namespace pelicarto {

namespace {

// Must stay within 255, because codes are stored as uint8_t.
constexpr int kLastKeyCode = 200;
// Has to equal cameraCockpit of the camera modes.
constexpr int kCockpitCamera = 7;

// Positions in cheatWords: a word moved there needs its number moved here as well.
enum : size_t {
  cheatFull = 0,
  cheatGod = 1,
  cheatFuel = 2,
  cheatWeapon = 3,
  cheatLives = 4,
  cheatLoad = 5,
  cheatTime = 6,
  cheatFinishMission = 7,
  cheatOnMothership = 8,
  cheatUnderMothership = 9,
  cheatBigHeads = 10,
};

// The result 0 marks a letter without a key. No entry of cheatLetterKeys is 0, so a word
// containing it cannot be completed.
uint8_t KeyCodeOfLetter(const TPowerInput* input, char letter) {
  if (input == nullptr) return 0;
  for (int code = 1; code <= kLastKeyCode; ++code) {
    const std::string name = input->GetKeyName(code);
    // The length test keeps longer key names that merely start with the letter from matching.
    if (name.size() == 1 && name[0] == letter) return static_cast<uint8_t>(code);
  }
  return 0;
}

// How many leading codes of the typed text equal those of the word.
size_t MatchingPrefix(const std::vector<uint8_t>& typed, const std::vector<uint8_t>& word) {
  size_t n = 0;
  while (n < typed.size() && n < word.size() && typed[n] == word[n]) ++n;
  return n;
}

void PlaceLander(TGameContext& ctx, double y) {
  TPlayer& p = ctx.player;
  p.x = ctx.mothership.x;
  p.z = ctx.mothership.z;
  p.y = y;
  // Old speed is dropped, or the lander would carry it on from its new place.
  p.dx = p.dy = p.dz = 0;
}

void ApplyWord(TGameContext& ctx, size_t word) {
  TCheatCodes& c = ctx.cheatCodes;
  switch (word) {
    case cheatFull:
      c.full = !c.full;
      break;
    case cheatGod:
      c.god = !c.god;
      // There is nothing to protect while the next lander is awaited.
      if (c.god && !ctx.player.zyje) c.god = false;
      break;
    case cheatFuel:
      c.fuel = !c.fuel;
      break;
    case cheatWeapon:
      c.weapon = !c.weapon;
      break;
    case cheatLives:
      c.lives = !c.lives;
      break;
    case cheatLoad:
      c.load = !c.load;
      break;
    case cheatTime:
      c.time = !c.time;
      break;
    case cheatFinishMission:
      ctx.game.misjawypelniona = true;
      ctx.game.moznakonczyc = true;
      ctx.game.returnToMothership = true;
      break;
    case cheatOnMothership:
      PlaceLander(ctx, ctx.mothership.y + 5);
      break;
    case cheatUnderMothership: {
      PlaceLander(ctx, ctx.mothership.y - 200);
      TPlayer& p = ctx.player;
      // At 200 below the mothership the point is outside its deck zone, which reaches 60 down, so
      // this yields the terrain height and not the deck.
      const double floor = GroundHeightAt(ctx, p.x, p.z, p.y) + 30;
      if (p.y < floor) p.y = floor;
      break;
    }
    case cheatBigHeads:
      c.bigHeads = !c.bigHeads;
      break;
    default:
      break;
  }
}

// Takes one newly pressed letter; true when it completed a word.
bool TypeLetter(TGameContext& ctx, uint8_t code) {
  TCheatCodes& c = ctx.cheatCodes;
  c.czas_od_ostatniej_litery = kCheatLetterTicks;
  c.wpisany_tekst.push_back(code);

  // Guards against a table that is not filled yet or is shorter than the word list.
  const size_t words = std::min(ctx.cheatKeyCodes.size(), cheatWords.size());
  bool beginsAWord = false;
  for (size_t k = 0; k < words; ++k) {
    const std::vector<uint8_t>& word = ctx.cheatKeyCodes[k];
    if (word.empty()) continue;  // not prepared: can never be typed
    const size_t matched = MatchingPrefix(c.wpisany_tekst, word);
    // The first complete word wins, so a new word must not be the beginning of another: the longer
    // one could then never be finished.
    if (matched >= word.size()) {
      ApplyWord(ctx, k);
      c.wpisany_tekst.clear();
      return true;
    }
    // After K, X the text still begins KXJ and is kept; after K, X, W only two of three codes
    // match and no word begins so.
    if (matched == c.wpisany_tekst.size()) beginsAWord = true;
  }
  // The whole text goes, including the letter just typed, which is not tried as the start of a new
  // word.
  if (!beginsAWord) c.wpisany_tekst.clear();
  return false;
}

int32_t TopUpgrade(int kind) {
  return CheckedToInt<int32_t>(Round(upgradeTable[static_cast<size_t>(kind)][9].value));
}

// The order matters: the full upgrade raises the maxima first, so the refills after it in the same
// tick use the new values, and the 99 seats override its load level.
void ApplySwitches(TGameContext& ctx) {
  TCheatCodes& c = ctx.cheatCodes;
  TPlayer& p = ctx.player;
  if (c.full) {
    ctx.game.poziomupgrade.fill(9);
    p.maxsila = upgradeTable[upgradeShields][9].value;
    p.maxpaliwa = upgradeTable[upgradeFuel][9].value;
    p.maxrakiet = TopUpgrade(upgradeRockets);
    p.maxdzialko = TopUpgrade(upgradeGun);
    p.chlodz = upgradeTable[upgradeCooling][9].value;
    p.ladownosc = TopUpgrade(upgradeLoad);
    // Refills come after the maxima they copy.
    p.sila = p.maxsila;
    p.paliwo = p.maxpaliwa;
    p.ilerakiet = p.maxrakiet;
    p.iledzialko = p.maxdzialko;
    c.full = false;
  }
  if (c.god) {
    p.sila = p.maxsila;
    p.zyje = true;
    p.temp = 0;
    p.uszkodzenia = false;
    // Renewed every tick to keep the shield glow lit, but left out in the cockpit view.
    if (ctx.cameraMode != kCockpitCamera) p.oslonablysk = 0.4;
  }
  if (c.fuel) p.paliwo = p.maxpaliwa;
  if (c.weapon) {
    p.ilerakiet = p.maxrakiet;
    p.iledzialko = p.maxdzialko;
  }
  if (c.lives) {
    ctx.game.zycia = 9;
    c.lives = false;
  }
  if (c.load) p.ladownosc = 99;
  if (c.time) ctx.game.czas = 5940;
}

}  // namespace

void PrepareCheatKeyCodes(TGameContext& ctx) {
  ctx.cheatKeyCodes.clear();
  ctx.cheatKeyCodes.reserve(cheatWords.size());
  for (const char* word : cheatWords) {
    std::vector<uint8_t> codes;
    // Letters without a key still add a 0, and each word gets an entry, so the table's indices
    // stay equal to those of cheatWords.
    for (const char* letter = word; *letter != '\0'; ++letter) codes.push_back(KeyCodeOfLetter(ctx.input, *letter));
    ctx.cheatKeyCodes.push_back(std::move(codes));
  }
}

void CheatTick(TGameContext& ctx) {
  TCheatCodes& c = ctx.cheatCodes;
  // Runs before the keys are read: a letter pressed in the tick when the timer reaches 0 starts a
  // new text.
  if (c.czas_od_ostatniej_litery > 0) {
    --c.czas_od_ostatniej_litery;
    if (c.czas_od_ostatniej_litery == 0) c.wpisany_tekst.clear();
  }

  // Letters pressed in the same tick are taken in alphabetical order, not in the order of typing.
  for (uint8_t key : cheatLetterKeys) {
    if (!ctx.input->GetKPressed(key)) continue;
    // A completed word ends the tick: no further letters and no switches until the next one.
    if (TypeLetter(ctx, key)) return;
  }

  ApplySwitches(ctx);
}

}  // namespace pelicarto
