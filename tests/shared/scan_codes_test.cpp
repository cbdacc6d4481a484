/*
 * Checks the key names and the tables that translate SDL, evdev, X11 and Qt key codes into one
 * common set of scan codes. A list of names written out by hand is the reference: a foreign code
 * is translated to a scan code, and the name of that code is compared with the one expected. Other
 * tests look at the tables as a whole, for repeated sources, rows that give zero and named keys
 * that no row reaches. Zero is the answer for an unknown code throughout, so no row may use it as
 * a result.
 */
#include "shared/input/scan_codes.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <map>
#include <set>
#include <string>

namespace pelicarto {
namespace {

// Every scan code with a name of its own, written out one by one.
const std::map<int, std::string>& NamedKeys() {
  // clang-format off
  static const std::map<int, std::string> names = {
      {1, "Escape"},  {2, "1"},   {3, "2"},   {4, "3"},   {5, "4"},   {6, "5"},
      {7, "6"},       {8, "7"},   {9, "8"},   {10, "9"},  {11, "0"},  {12, "-"},
      {13, "="},      {14, "Backspace"},      {15, "Tab"},            {16, "Q"},
      {17, "W"},      {18, "E"},  {19, "R"},  {20, "T"},  {21, "Y"},  {22, "U"},
      {23, "I"},      {24, "O"},  {25, "P"},  {26, "["},  {27, "]"},  {28, "Enter"},
      {29, "Left Ctrl"},          {30, "A"},  {31, "S"},  {32, "D"},  {33, "F"},
      {34, "G"},      {35, "H"},  {36, "J"},  {37, "K"},  {38, "L"},  {39, ";"},
      {40, "\u00B4"}, {41, "`"},  {42, "Left Shift"},     {43, "\\"}, {44, "Z"},
      {45, "X"},      {46, "C"},  {47, "V"},  {48, "B"},  {49, "N"},  {50, "M"},
      {51, ","},      {52, "."},  {53, "/"},  {54, "Right Shift"},    {55, "*"},
      {56, "Left Alt"},           {57, "Space"},          {58, "Caps Lock"},
      {59, "F1"},     {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"}, {64, "F6"},
      {65, "F7"},     {66, "F8"}, {67, "F9"}, {68, "F10"},
      {69, "Num Lock"},           {70, "Scroll Lock"},
      {71, "num7"},   {72, "num8"},           {73, "num9"},           {74, "num -"},
      {75, "num4"},   {76, "num5"},           {77, "num6"},           {78, "num +"},
      {79, "num1"},   {80, "num2"},           {81, "num3"},           {82, "num 0"},
      {83, "num ,"},  {87, "F11"},            {88, "F12"},
      {156, "num Enter"},         {157, "Right Ctrl"},    {181, "Num /"},
      {183, "Print Screen"},      {197, "Pause"},         {199, "Home"},
      {200, "Arrow Up"},          {201, "Page Up"},       {203, "Arrow Left"},
      {205, "Arrow Right"},       {207, "End"},           {208, "Arrow Down"},
      {209, "Page Down"},         {210, "Insert"},        {211, "Delete"},
      {219, "Left Windows key"},  {220, "Right Windows key"},
      {221, "AppMenu key"},       {222, "Power"},         {223, "Sleep"},
      {227, "System Wake"},
  };
  // clang-format on
  return names;
}

// The range runs past both ends of a byte, so codes such as -2 and 300 must also give the hash
// form, here "#-2" and "#300", instead of reading outside a table.
TEST(KeyNamesTest, EveryCodeHasItsNameOrHashForm) {
  for (int code = -2; code <= 300; ++code) {
    const auto it = NamedKeys().find(code);
    const std::string expected = it != NamedKeys().end() ? it->second : "#" + std::to_string(code);
    EXPECT_EQ(GetKeyName(code), expected) << code;
    EXPECT_EQ(HasKeyName(code), it != NamedKeys().end()) << code;
  }
  // These do not depend on the list above. If one of the codes got a name both there and in the
  // tested code, the loop would still pass but these lines would fail.
  EXPECT_EQ(GetKeyName(184), "#184");  // right Alt has no name of its own
  EXPECT_EQ(GetKeyName(84), "#84");
  EXPECT_EQ(GetKeyName(0), "#0");
}

// Cheat words are typed by key name: every letter and digit key is named by its character.
TEST(KeyNamesTest, LettersAndDigitsAreTheirCharacter) {
  // A set folds repeated names, so 36, that is 26 letters and 10 digits, is reached only with that
  // many different characters. Two codes sharing one letter would not make up for a missing one.
  std::set<std::string> seen;
  for (int code = 0; code < 256; ++code) {
    const std::string name = GetKeyName(code);
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 36u);
}

// The result is keyed by the scan code, with the source codes as values. It is a multimap because
// several source codes may lead to the same key.
std::multimap<uint8_t, uint32_t> BySource(std::span<const TScanCodeRow> rows) {
  std::multimap<uint8_t, uint32_t> out;
  for (const auto& r : rows) out.emplace(r.dik, r.source);
  return out;
}

TEST(ScanCodeTablesTest, NoSourceCodeIsListedTwiceOrMapsToZero) {
  for (auto table : {SdlScancodeTable(), EvdevKeyTable()}) {
    std::set<uint32_t> sources;
    for (const auto& r : table) {
      // With two rows for one source, the result would depend on how the table is searched.
      EXPECT_TRUE(sources.insert(r.source).second) << "duplicate source " << r.source;
      EXPECT_NE(r.dik, 0) << r.source;
    }
  }
  // For Qt the keypad flag is part of the source: 0x01000010 is num7 with the flag and Home
  // without it. The same key value may therefore stand in two rows, but not with the same flag.
  std::set<std::pair<uint32_t, bool>> qt;
  for (const auto& r : QtKeyTable()) {
    EXPECT_TRUE(qt.insert({r.qtKey, r.keypad}).second) << std::hex << r.qtKey;
    EXPECT_NE(r.dik, 0);
  }
}

// Which named keys a source cannot express at all.
TEST(ScanCodeTablesTest, EveryNamedKeyIsReachableFromEverySource) {
  const auto sdl = BySource(SdlScancodeTable());
  const auto evdev = BySource(EvdevKeyTable());
  std::multimap<uint8_t, uint32_t> qt;
  for (const auto& r : QtKeyTable()) qt.emplace(r.dik, r.qtKey);

  const std::set<int> notInSdl = {227};     // SDL has no scancode for the wake key
  const std::set<int> notInQt = {54, 157};  // Qt::Key does not tell right Shift / Ctrl apart
  for (const auto& [code, name] : NamedKeys()) {
    const auto dik = static_cast<uint8_t>(code);
    // Evdev must have exactly one row for each named key, while SDL and Qt need at least one.
    EXPECT_EQ(evdev.count(dik), 1u) << name;
    // The comparison works in both directions: a key missing from the table fails, and so does a
    // listed exception that has become reachable. A new row for such a key means taking it off the
    // list.
    EXPECT_EQ(sdl.count(dik) > 0, !notInSdl.contains(code)) << name;
    EXPECT_EQ(qt.count(dik) > 0, !notInQt.contains(code)) << name;
  }
}

TEST(ScanCodeTablesTest, EvdevLowCodesAreTheScanCodes) {
  // Up to 88 both numberings agree, except that 84 has no counterpart and gives 0. Codes 85 and 86
  // pass through although they have no name.
  for (uint32_t code = 1; code <= 88; ++code) EXPECT_EQ(DikFromEvdev(code), code == 84 ? 0 : code);
  // An X11 keycode is the evdev code plus 8: 9 becomes 1, Escape, and 105 becomes 97, the right
  // Ctrl key. 7 lies below that offset and must give 0 instead of wrapping around.
  EXPECT_EQ(DikFromX11Keycode(9), DIK_ESCAPE);
  EXPECT_EQ(DikFromX11Keycode(105), DIK_RCONTROL);
  EXPECT_EQ(DikFromX11Keycode(7), 0);
  EXPECT_EQ(DikFromEvdev(0), 0);
  EXPECT_EQ(DikFromEvdev(500), 0);
}

// The kernel's own key names against ours, for every named extended key.
TEST(ScanCodeTablesTest, EvdevExtendedKeysMatchTheirNames) {
  // The kernel's constants are used here because above 88 the two numberings part: KEY_RIGHTCTRL
  // is 97, but its scan code is 157.
  const std::pair<uint32_t, const char*> rows[] = {
      {KEY_KPENTER, "num Enter"},
      {KEY_RIGHTCTRL, "Right Ctrl"},
      {KEY_KPSLASH, "Num /"},
      {KEY_SYSRQ, "Print Screen"},
      {KEY_PAUSE, "Pause"},
      {KEY_HOME, "Home"},
      {KEY_UP, "Arrow Up"},
      {KEY_PAGEUP, "Page Up"},
      {KEY_LEFT, "Arrow Left"},
      {KEY_RIGHT, "Arrow Right"},
      {KEY_END, "End"},
      {KEY_DOWN, "Arrow Down"},
      {KEY_PAGEDOWN, "Page Down"},
      {KEY_INSERT, "Insert"},
      {KEY_DELETE, "Delete"},
      {KEY_LEFTMETA, "Left Windows key"},
      {KEY_RIGHTMETA, "Right Windows key"},
      {KEY_COMPOSE, "AppMenu key"},
      {KEY_POWER, "Power"},
      {KEY_SLEEP, "Sleep"},
      {KEY_WAKEUP, "System Wake"},
      {KEY_KPASTERISK, "*"},
      {KEY_KPMINUS, "num -"},
      {KEY_KPPLUS, "num +"},
      {KEY_KPDOT, "num ,"},
      {KEY_KP0, "num 0"},
      {KEY_KP7, "num7"},
      {KEY_APOSTROPHE, "\u00B4"},
      {KEY_GRAVE, "`"},
      {KEY_F11, "F11"},
      {KEY_F12, "F12"},
  };
  for (const auto& [evdev, name] : rows) EXPECT_EQ(GetKeyName(DikFromEvdev(evdev)), name) << evdev;
  // Right Alt has a scan code but no name, so the hash form is what proves the translation.
  EXPECT_EQ(GetKeyName(DikFromEvdev(KEY_RIGHTALT)), "#184");
}

// SDL numbers keys by USB usage: letters alphabetically from 4, digits 1..9 then 0 from 30,
// F1..F12 from 58, keypad 1..9 then 0 from 89.
TEST(ScanCodeTablesTest, SdlRegularBlocksMatchTheirNames) {
  // The letters need a row each, since scan codes follow the keyboard layout: A is 4 in SDL and 30
  // here, B is 5 and 48.
  for (char c = 'A'; c <= 'Z'; ++c)
    EXPECT_EQ(GetKeyName(DikFromSdlScancode(4u + static_cast<uint32_t>(c - 'A'))), std::string(1, c));
  for (int d = 1; d <= 9; ++d) {
    // The bases are one below the start of each block because d starts at 1: 29 + 1 is 30 and 88 +
    // 1 is 89. Zero comes after nine, at 39 and 98, and is checked on its own.
    EXPECT_EQ(GetKeyName(DikFromSdlScancode(29u + static_cast<uint32_t>(d))), std::to_string(d));
    EXPECT_EQ(GetKeyName(DikFromSdlScancode(88u + static_cast<uint32_t>(d))), "num" + std::to_string(d));
  }
  EXPECT_EQ(GetKeyName(DikFromSdlScancode(39)), "0");
  EXPECT_EQ(GetKeyName(DikFromSdlScancode(98)), "num 0");
  for (int f = 1; f <= 12; ++f)
    EXPECT_EQ(GetKeyName(DikFromSdlScancode(57u + static_cast<uint32_t>(f))), "F" + std::to_string(f));
  EXPECT_EQ(DikFromSdlScancode(0), 0);
  EXPECT_EQ(DikFromSdlScancode(230), DIK_RMENU);
}

// Qt reports a printable key by its character and flags keys of the keypad.
TEST(ScanCodeTablesTest, QtKeysMatchTheirNames) {
  for (const auto& [code, name] : NamedKeys()) {
    // The order of the branches matters: the letter F has one character and must be taken here,
    // before the test for function keys. The acute accent is two bytes in UTF-8, so it fits no
    // branch and is checked after the loop.
    if (name.size() == 1) {
      const bool keypad = code == 55;  // "*" is the keypad key
      EXPECT_EQ(DikFromQtKey(static_cast<unsigned char>(name[0]), keypad), code) << name;
    } else if (name.size() == 4 && name.starts_with("num")) {
      // Takes the digit out of names such as "num7". Names with a space, such as "num 0", are
      // longer than four characters and pass by unchecked.
      EXPECT_EQ(DikFromQtKey(static_cast<unsigned char>(name[3]), true), code) << name;
    } else if (name[0] == 'F' && name.size() <= 3) {
      const uint32_t f = static_cast<uint32_t>(std::stoi(name.substr(1)));
      // Function keys are consecutive in Qt from F1 at 0x01000030, so F12 is 0x0100003b.
      EXPECT_EQ(DikFromQtKey(0x01000030u + f - 1, false), code) << name;
    }
  }
  EXPECT_EQ(DikFromQtKey(0xB4, false), 40);                    // acute accent
  EXPECT_EQ(DikFromQtKey(0x01000005, true), DIK_NUMPADENTER);  // keypad Enter
  EXPECT_EQ(DikFromQtKey(0x01000004, false), DIK_RETURN);
  EXPECT_EQ(DikFromQtKey(0x01000010, true), 71);  // Home on the keypad = num7
  EXPECT_EQ(DikFromQtKey(0x01000010, false), DIK_HOME);
  EXPECT_EQ(DikFromQtKey(0x01ffffff, false), 0);
}

}  // namespace
}  // namespace pelicarto
