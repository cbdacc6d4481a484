#include "shared/input/scan_codes.h"

#include <array>
#include <optional>

namespace pelicarto {
namespace {

std::optional<std::string> OwnKeyName(int k) {
  static constexpr const char* kTopRow = "QWERTYUIOP";
  static constexpr const char* kHomeRow = "ASDFGHJKL";
  static constexpr const char* kBottomRow = "ZXCVBNM";
  if (k >= 2 && k <= 10) return std::to_string(k - 1);
  if (k >= 16 && k <= 25) return std::string(1, kTopRow[k - 16]);
  if (k >= 30 && k <= 38) return std::string(1, kHomeRow[k - 30]);
  if (k >= 44 && k <= 50) return std::string(1, kBottomRow[k - 44]);
  if (k >= 59 && k <= 68) return "F" + std::to_string(k - 58);
  if (k >= 71 && k <= 73) return "num" + std::to_string(k - 64);
  if (k >= 75 && k <= 77) return "num" + std::to_string(k - 71);
  if (k >= 79 && k <= 81) return "num" + std::to_string(k - 78);
  if (k == 87 || k == 88) return "F" + std::to_string(k - 76);
  switch (k) {
    case 1:
      return "Escape";
    case 11:
      return "0";
    case 12:
      return "-";
    case 13:
      return "=";
    case 14:
      return "Backspace";
    case 15:
      return "Tab";
    case 26:
      return "[";
    case 27:
      return "]";
    case 28:
      return "Enter";
    case 29:
      return "Left Ctrl";
    case 39:
      return ";";
    case 40:
      return "\xC2\xB4";  // acute accent
    case 41:
      return "`";
    case 42:
      return "Left Shift";
    case 43:
      return "\\";
    case 51:
      return ",";
    case 52:
      return ".";
    case 53:
      return "/";
    case 54:
      return "Right Shift";
    case 55:
      return "*";
    case 56:
      return "Left Alt";
    case 57:
      return "Space";
    case 58:
      return "Caps Lock";
    case 69:
      return "Num Lock";
    case 70:
      return "Scroll Lock";
    case 74:
      return "num -";
    case 78:
      return "num +";
    case 82:
      return "num 0";
    case 83:
      return "num ,";
    case 156:
      return "num Enter";
    case 157:
      return "Right Ctrl";
    case 181:
      return "Num /";
    case 183:
      return "Print Screen";
    case 197:
      return "Pause";
    case 199:
      return "Home";
    case 200:
      return "Arrow Up";
    case 201:
      return "Page Up";
    case 203:
      return "Arrow Left";
    case 205:
      return "Arrow Right";
    case 207:
      return "End";
    case 208:
      return "Arrow Down";
    case 209:
      return "Page Down";
    case 210:
      return "Insert";
    case 211:
      return "Delete";
    case 219:
      return "Left Windows key";
    case 220:
      return "Right Windows key";
    case 221:
      return "AppMenu key";
    case 222:
      return "Power";
    case 223:
      return "Sleep";
    case 227:
      return "System Wake";
    default:
      return std::nullopt;
  }
}

// SDL_Scancode -> scan code. SDL numbers keys by their USB HID usage.
// clang-format off
constexpr TScanCodeRow kSdlRows[] = {
    {4, 0x1E},   {5, 0x30},   {6, 0x2E},   {7, 0x20},   {8, 0x12},   {9, 0x21},   {10, 0x22},
    {11, 0x23},  {12, 0x17},  {13, 0x24},  {14, 0x25},  {15, 0x26},  {16, 0x32},  {17, 0x31},
    {18, 0x18},  {19, 0x19},  {20, 0x10},  {21, 0x13},  {22, 0x1F},  {23, 0x14},  {24, 0x16},
    {25, 0x2F},  {26, 0x11},  {27, 0x2D},  {28, 0x15},  {29, 0x2C},  // A..Z
    {30, 0x02},  {31, 0x03},  {32, 0x04},  {33, 0x05},  {34, 0x06},  {35, 0x07},  {36, 0x08},
    {37, 0x09},  {38, 0x0A},  {39, 0x0B},  // 1..9, 0
    {40, 0x1C},   // return
    {41, 0x01},   // escape
    {42, 0x0E},   // backspace
    {43, 0x0F},   // tab
    {44, 0x39},   // space
    {45, 0x0C},   // minus
    {46, 0x0D},   // equals
    {47, 0x1A},   // left bracket
    {48, 0x1B},   // right bracket
    {49, 0x2B},   // backslash
    {50, 0x2B},   // non-US hash: the same key position as backslash
    {51, 0x27},   // semicolon
    {52, 0x28},   // apostrophe
    {53, 0x29},   // grave
    {54, 0x33},   // comma
    {55, 0x34},   // period
    {56, 0x35},   // slash
    {57, 0x3A},   // caps lock
    {58, 0x3B},  {59, 0x3C},  {60, 0x3D},  {61, 0x3E},  {62, 0x3F},  {63, 0x40},  {64, 0x41},
    {65, 0x42},  {66, 0x43},  {67, 0x44},  // F1..F10
    {68, 0x57},  {69, 0x58},  // F11, F12
    {70, 0xB7},   // print screen
    {71, 0x46},   // scroll lock
    {72, 0xC5},   // pause
    {73, 0xD2},   // insert
    {74, 0xC7},   // home
    {75, 0xC9},   // page up
    {76, 0xD3},   // delete
    {77, 0xCF},   // end
    {78, 0xD1},   // page down
    {79, 0xCD},   // right
    {80, 0xCB},   // left
    {81, 0xD0},   // down
    {82, 0xC8},   // up
    {83, 0x45},   // num lock
    {84, 0xB5},   // keypad /
    {85, 0x37},   // keypad *
    {86, 0x4A},   // keypad -
    {87, 0x4E},   // keypad +
    {88, 0x9C},   // keypad enter
    {89, 0x4F},  {90, 0x50},  {91, 0x51},  {92, 0x4B},  {93, 0x4C},  {94, 0x4D},  {95, 0x47},
    {96, 0x48},  {97, 0x49},  {98, 0x52},  // keypad 1..9, 0
    {99, 0x53},   // keypad period
    {100, 0x56},  // the extra key left of Z on ISO keyboards
    {101, 0xDD},  // application (menu)
    {102, 0xDE},  // power
    {103, 0x8D},  // keypad =
    {104, 0x64}, {105, 0x65}, {106, 0x66},  // F13..F15
    {127, 0xA0},  // mute
    {128, 0xB0},  // volume up
    {129, 0xAE},  // volume down
    {133, 0xB3},  // keypad comma
    {135, 0x73},  // ro
    {136, 0x70},  // katakana/hiragana
    {137, 0x7D},  // yen
    {138, 0x79},  // henkan (convert)
    {139, 0x7B},  // muhenkan (no convert)
    {224, 0x1D},  // left ctrl
    {225, 0x2A},  // left shift
    {226, 0x38},  // left alt
    {227, 0xDB},  // left GUI (Windows key)
    {228, 0x9D},  // right ctrl
    {229, 0x36},  // right shift
    {230, 0xB8},  // right alt
    {231, 0xDC},  // right GUI
    {258, 0x99},  // next track
    {259, 0x90},  // previous track
    {260, 0xA4},  // media stop
    {261, 0xA2},  // play/pause
    {262, 0xA0},  // mute (media keyboards)
    {263, 0xED},  // media select
    {265, 0xEC},  // mail
    {266, 0xA1},  // calculator
    {267, 0xEB},  // my computer
    {268, 0xE5},  // web search
    {269, 0xB2},  // web home
    {270, 0xEA},  // web back
    {271, 0xE9},  // web forward
    {272, 0xE8},  // web stop
    {273, 0xE7},  // web refresh
    {274, 0xE6},  // web favourites
    {282, 0xDF},  // sleep
};
// clang-format on

// Linux evdev key code -> scan code. Codes 1..88 are the same numbers; the rest are extended
// keys that the PC keyboard sends with a prefix byte.
// (84 is not a key: X servers put a virtual Level3 shift there.)
constexpr std::array<TScanCodeRow, 87> IdentityRows() {
  std::array<TScanCodeRow, 87> rows{};
  std::size_t n = 0;
  for (uint32_t code = 1; code <= 88; ++code)
    if (code != 84) rows[n++] = {code, static_cast<uint8_t>(code)};
  return rows;
}
constexpr auto kEvdevLowRows = IdentityRows();
// clang-format off
constexpr TScanCodeRow kEvdevHighRows[] = {
    {89, 0x73},   // ro
    {93, 0x70},   // katakana/hiragana
    {92, 0x79},   // henkan
    {94, 0x7B},   // muhenkan
    {96, 0x9C},   // keypad enter
    {97, 0x9D},   // right ctrl
    {98, 0xB5},   // keypad /
    {99, 0xB7},   // SysRq / print screen
    {100, 0xB8},  // right alt
    {102, 0xC7},  // home
    {103, 0xC8},  // up
    {104, 0xC9},  // page up
    {105, 0xCB},  // left
    {106, 0xCD},  // right
    {107, 0xCF},  // end
    {108, 0xD0},  // down
    {109, 0xD1},  // page down
    {110, 0xD2},  // insert
    {111, 0xD3},  // delete
    {113, 0xA0},  // mute
    {114, 0xAE},  // volume down
    {115, 0xB0},  // volume up
    {116, 0xDE},  // power
    {117, 0x8D},  // keypad =
    {119, 0xC5},  // pause
    {121, 0xB3},  // keypad comma
    {124, 0x7D},  // yen
    {125, 0xDB},  // left meta (Windows key)
    {126, 0xDC},  // right meta
    {127, 0xDD},  // compose (menu key)
    {140, 0xA1},  // calculator
    {142, 0xDF},  // sleep
    {143, 0xE3},  // wake up
    {155, 0xEC},  // mail
    {156, 0xE6},  // bookmarks
    {157, 0xEB},  // computer
    {158, 0xEA},  // back
    {159, 0xE9},  // forward
    {163, 0x99},  // next song
    {164, 0xA2},  // play/pause
    {165, 0x90},  // previous song
    {166, 0xA4},  // stop (CD)
    {172, 0xB2},  // home page
    {173, 0xE7},  // refresh
    {183, 0x64}, {184, 0x65}, {185, 0x66},  // F13..F15
    {217, 0xE5},  // search
    {226, 0xED},  // media
};
// clang-format on

constexpr std::array<TScanCodeRow, std::size(kEvdevLowRows) + std::size(kEvdevHighRows)> EvdevRows() {
  std::array<TScanCodeRow, std::size(kEvdevLowRows) + std::size(kEvdevHighRows)> rows{};
  std::size_t n = 0;
  for (const auto& r : kEvdevLowRows) rows[n++] = r;
  for (const auto& r : kEvdevHighRows) rows[n++] = r;
  return rows;
}
constexpr auto kEvdevRows = EvdevRows();

// Qt::Key values used below.
constexpr uint32_t kQtSpecial = 0x01000000;
constexpr uint32_t QtKey(uint32_t offset) {
  return kQtSpecial + offset;
}

// clang-format off
constexpr TQtKeyRow kQtRows[] = {
    // Letters and digits (main block).
    {'A', false, 0x1E}, {'B', false, 0x30}, {'C', false, 0x2E}, {'D', false, 0x20},
    {'E', false, 0x12}, {'F', false, 0x21}, {'G', false, 0x22}, {'H', false, 0x23},
    {'I', false, 0x17}, {'J', false, 0x24}, {'K', false, 0x25}, {'L', false, 0x26},
    {'M', false, 0x32}, {'N', false, 0x31}, {'O', false, 0x18}, {'P', false, 0x19},
    {'Q', false, 0x10}, {'R', false, 0x13}, {'S', false, 0x1F}, {'T', false, 0x14},
    {'U', false, 0x16}, {'V', false, 0x2F}, {'W', false, 0x11}, {'X', false, 0x2D},
    {'Y', false, 0x15}, {'Z', false, 0x2C},
    {'1', false, 0x02}, {'2', false, 0x03}, {'3', false, 0x04}, {'4', false, 0x05},
    {'5', false, 0x06}, {'6', false, 0x07}, {'7', false, 0x08}, {'8', false, 0x09},
    {'9', false, 0x0A}, {'0', false, 0x0B},
    // Punctuation, unshifted and shifted (US layout).
    {'-', false, 0x0C}, {'_', false, 0x0C}, {'=', false, 0x0D}, {'+', false, 0x0D},
    {'[', false, 0x1A}, {'{', false, 0x1A}, {']', false, 0x1B}, {'}', false, 0x1B},
    {';', false, 0x27}, {':', false, 0x27}, {'\'', false, 0x28}, {'"', false, 0x28},
    {0xB4, false, 0x28},  // acute accent
    {'`', false, 0x29}, {'~', false, 0x29}, {'\\', false, 0x2B}, {'|', false, 0x2B},
    {',', false, 0x33}, {'<', false, 0x33}, {'.', false, 0x34}, {'>', false, 0x34},
    {'/', false, 0x35}, {'?', false, 0x35},
    {'!', false, 0x02}, {'@', false, 0x03}, {'#', false, 0x04}, {'$', false, 0x05},
    {'%', false, 0x06}, {'^', false, 0x07}, {'&', false, 0x08}, {'*', false, 0x09},
    {'(', false, 0x0A}, {')', false, 0x0B},
    {' ', false, 0x39},
    // Special keys of the main block.
    {QtKey(0x00), false, 0x01},  // Escape
    {QtKey(0x01), false, 0x0F},  // Tab
    {QtKey(0x02), false, 0x0F},  // Backtab (Shift+Tab)
    {QtKey(0x03), false, 0x0E},  // Backspace
    {QtKey(0x04), false, 0x1C},  // Return
    {QtKey(0x05), false, 0x1C},  // Enter outside the keypad
    {QtKey(0x06), false, 0xD2},  // Insert
    {QtKey(0x07), false, 0xD3},  // Delete
    {QtKey(0x08), false, 0xC5},  // Pause
    {QtKey(0x09), false, 0xB7},  // Print
    {QtKey(0x0A), false, 0xB7},  // SysReq
    {QtKey(0x10), false, 0xC7},  // Home
    {QtKey(0x11), false, 0xCF},  // End
    {QtKey(0x12), false, 0xCB},  // Left
    {QtKey(0x13), false, 0xC8},  // Up
    {QtKey(0x14), false, 0xCD},  // Right
    {QtKey(0x15), false, 0xD0},  // Down
    {QtKey(0x16), false, 0xC9},  // PageUp
    {QtKey(0x17), false, 0xD1},  // PageDown
    {QtKey(0x20), false, 0x2A},  // Shift (left and right alike)
    {QtKey(0x21), false, 0x1D},  // Control (left and right alike)
    {QtKey(0x22), false, 0xDB},  // Meta
    {QtKey(0x23), false, 0x38},  // Alt
    {QtKey(0x24), false, 0x3A},  // CapsLock
    {QtKey(0x25), false, 0x45},  // NumLock
    {QtKey(0x25), true, 0x45},   // NumLock reported with the keypad flag
    {QtKey(0x26), false, 0x46},  // ScrollLock
    {QtKey(0x30), false, 0x3B}, {QtKey(0x31), false, 0x3C}, {QtKey(0x32), false, 0x3D},
    {QtKey(0x33), false, 0x3E}, {QtKey(0x34), false, 0x3F}, {QtKey(0x35), false, 0x40},
    {QtKey(0x36), false, 0x41}, {QtKey(0x37), false, 0x42}, {QtKey(0x38), false, 0x43},
    {QtKey(0x39), false, 0x44},  // F1..F10
    {QtKey(0x3A), false, 0x57}, {QtKey(0x3B), false, 0x58},  // F11, F12
    {QtKey(0x3C), false, 0x64}, {QtKey(0x3D), false, 0x65}, {QtKey(0x3E), false, 0x66},  // F13..F15
    {QtKey(0x53), false, 0xDB},  // Super_L
    {QtKey(0x54), false, 0xDC},  // Super_R
    {QtKey(0x55), false, 0xDD},  // Menu
    {QtKey(0x1103), false, 0xB8},  // AltGr
    {QtKey(0xB7), false, 0xDE},    // PowerOff
    {0x01020004, false, 0xDF},     // Sleep
    {QtKey(0xB8), false, 0xE3},    // WakeUp
    {QtKey(0x70), false, 0xAE},    // VolumeDown
    {QtKey(0x71), false, 0xA0},    // VolumeMute
    {QtKey(0x72), false, 0xB0},    // VolumeUp
    // Keypad, with Num Lock on.
    {'0', true, 0x52}, {'1', true, 0x4F}, {'2', true, 0x50}, {'3', true, 0x51},
    {'4', true, 0x4B}, {'5', true, 0x4C}, {'6', true, 0x4D}, {'7', true, 0x47},
    {'8', true, 0x48}, {'9', true, 0x49},
    {'.', true, 0x53}, {',', true, 0x53},  // the decimal key prints either by locale
    {'/', true, 0xB5}, {'*', true, 0x37}, {'-', true, 0x4A}, {'+', true, 0x4E},
    {'=', true, 0x8D},
    {QtKey(0x05), true, 0x9C},  // Enter
    // Keypad with Num Lock off: the keys report their second meaning.
    {QtKey(0x06), true, 0x52},  // Insert = keypad 0
    {QtKey(0x11), true, 0x4F},  // End = keypad 1
    {QtKey(0x15), true, 0x50},  // Down = keypad 2
    {QtKey(0x17), true, 0x51},  // PageDown = keypad 3
    {QtKey(0x12), true, 0x4B},  // Left = keypad 4
    {QtKey(0x0B), true, 0x4C},  // Clear = keypad 5
    {QtKey(0x14), true, 0x4D},  // Right = keypad 6
    {QtKey(0x10), true, 0x47},  // Home = keypad 7
    {QtKey(0x13), true, 0x48},  // Up = keypad 8
    {QtKey(0x16), true, 0x49},  // PageUp = keypad 9
    {QtKey(0x07), true, 0x53},  // Delete = keypad decimal
};
// clang-format on

uint8_t Lookup(std::span<const TScanCodeRow> rows, uint32_t source) {
  for (const auto& r : rows)
    if (r.source == source) return r.dik;
  return 0;
}

}  // namespace

std::string GetKeyName(int keyNum) {
  if (auto own = OwnKeyName(keyNum)) return *own;
  return "#" + std::to_string(keyNum);
}

bool HasKeyName(int keyNum) {
  return OwnKeyName(keyNum).has_value();
}

std::span<const TScanCodeRow> SdlScancodeTable() {
  return kSdlRows;
}
std::span<const TScanCodeRow> EvdevKeyTable() {
  return kEvdevRows;
}
std::span<const TQtKeyRow> QtKeyTable() {
  return kQtRows;
}

uint8_t DikFromSdlScancode(uint32_t scancode) {
  return Lookup(kSdlRows, scancode);
}
uint8_t DikFromEvdev(uint32_t evdevCode) {
  return Lookup(kEvdevRows, evdevCode);
}
uint8_t DikFromX11Keycode(uint32_t x11Keycode) {
  return x11Keycode < 8 ? 0 : DikFromEvdev(x11Keycode - 8);
}
uint8_t DikFromQtKey(uint32_t qtKey, bool keypad) {
  for (const auto& r : kQtRows)
    if (r.qtKey == qtKey && r.keypad == keypad) return r.dik;
  return 0;
}

}  // namespace pelicarto
