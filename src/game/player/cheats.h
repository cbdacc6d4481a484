#pragma once
// Cheat words typed during flight.

#include <array>
#include <cstdint>
#include <vector>

namespace pelicarto {

struct TGameContext;

struct TCheatCodes {
  bool full = false;      // one-shot: everything to the top level and refilled
  bool god = false;       // invulnerable lander
  bool fuel = false;      // tank always full
  bool weapon = false;    // rockets and rounds always full
  bool lives = false;     // one-shot: nine landers
  bool load = false;      // 99 seats
  bool time = false;      // clock held at 99 minutes
  bool bigHeads = false;  // survivors drawn with big heads
  int32_t czas_od_ostatniej_litery = 0;  // ticks left to type the next letter
  std::vector<uint8_t> wpisany_tekst;    // key codes typed so far

  void Clear() { *this = TCheatCodes{}; }
};

// Scan codes of the letters A..Z, in alphabetical order.
inline constexpr std::array<uint8_t, 26> cheatLetterKeys = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The eleven words; the index selects the effect.
inline constexpr std::array<const char*, 11> cheatWords = {"QZPV",   "KXJ",  "WBRQ", "ZMYTKV", "PQHXW",   "VJZK",
                                                           "XQWM",   "KWZJPQ", "JXVQYB", "YZQJ", "QVXKZJWP"};

// Ticks the player has to type the next letter of a word.
inline constexpr int32_t kCheatLetterTicks = 100;

// Turns each word into key codes by the input component's key names: for every letter, the first
// key code 1..200 whose name is exactly that letter, else 0 (never typed). Without an input
// component every code is 0.
void PrepareCheatKeyCodes(TGameContext& ctx);

// One flight tick of cheat entry: the letter timer, the letters newly pressed this tick (A..Z),
// the word that completes, then the switches that act every tick.
void CheatTick(TGameContext& ctx);

}  // namespace pelicarto
