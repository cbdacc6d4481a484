#pragma once

// DirectInput scan codes, the names shown to users, and the tables that turn each platform's
// key codes into them. Every key in the game and the settings program is addressed by one of
// these codes (1..255); nothing else ever reaches the game logic.

#include <cstdint>
#include <span>
#include <string>

namespace pelicarto {

// The DirectInput codes the game and its defaults name explicitly.
inline constexpr uint8_t DIK_ESCAPE = 0x01;
inline constexpr uint8_t DIK_1 = 0x02;
inline constexpr uint8_t DIK_2 = 0x03;
inline constexpr uint8_t DIK_3 = 0x04;
inline constexpr uint8_t DIK_4 = 0x05;
inline constexpr uint8_t DIK_5 = 0x06;
inline constexpr uint8_t DIK_6 = 0x07;
inline constexpr uint8_t DIK_7 = 0x08;
inline constexpr uint8_t DIK_8 = 0x09;
inline constexpr uint8_t DIK_9 = 0x0A;
inline constexpr uint8_t DIK_0 = 0x0B;
inline constexpr uint8_t DIK_RETURN = 0x1C;
inline constexpr uint8_t DIK_Q = 0x10;
inline constexpr uint8_t DIK_W = 0x11;
inline constexpr uint8_t DIK_E = 0x12;
inline constexpr uint8_t DIK_R = 0x13;
inline constexpr uint8_t DIK_T = 0x14;
inline constexpr uint8_t DIK_Y = 0x15;
inline constexpr uint8_t DIK_U = 0x16;
inline constexpr uint8_t DIK_I = 0x17;
inline constexpr uint8_t DIK_O = 0x18;
inline constexpr uint8_t DIK_P = 0x19;
inline constexpr uint8_t DIK_LCONTROL = 0x1D;
inline constexpr uint8_t DIK_A = 0x1E;
inline constexpr uint8_t DIK_S = 0x1F;
inline constexpr uint8_t DIK_D = 0x20;
inline constexpr uint8_t DIK_F = 0x21;
inline constexpr uint8_t DIK_G = 0x22;
inline constexpr uint8_t DIK_H = 0x23;
inline constexpr uint8_t DIK_J = 0x24;
inline constexpr uint8_t DIK_K = 0x25;
inline constexpr uint8_t DIK_L = 0x26;
inline constexpr uint8_t DIK_LSHIFT = 0x2A;
inline constexpr uint8_t DIK_Z = 0x2C;
inline constexpr uint8_t DIK_X = 0x2D;
inline constexpr uint8_t DIK_C = 0x2E;
inline constexpr uint8_t DIK_V = 0x2F;
inline constexpr uint8_t DIK_B = 0x30;
inline constexpr uint8_t DIK_N = 0x31;
inline constexpr uint8_t DIK_M = 0x32;
inline constexpr uint8_t DIK_RSHIFT = 0x36;
inline constexpr uint8_t DIK_LMENU = 0x38;
inline constexpr uint8_t DIK_SPACE = 0x39;
inline constexpr uint8_t DIK_F1 = 0x3B;
inline constexpr uint8_t DIK_F10 = 0x44;
inline constexpr uint8_t DIK_F11 = 0x57;
inline constexpr uint8_t DIK_F12 = 0x58;
inline constexpr uint8_t DIK_NUMPADENTER = 0x9C;
inline constexpr uint8_t DIK_RCONTROL = 0x9D;
inline constexpr uint8_t DIK_RMENU = 0xB8;
inline constexpr uint8_t DIK_HOME = 0xC7;
inline constexpr uint8_t DIK_UP = 0xC8;
inline constexpr uint8_t DIK_PRIOR = 0xC9;
inline constexpr uint8_t DIK_LEFT = 0xCB;
inline constexpr uint8_t DIK_RIGHT = 0xCD;
inline constexpr uint8_t DIK_END = 0xCF;
inline constexpr uint8_t DIK_DOWN = 0xD0;
inline constexpr uint8_t DIK_NEXT = 0xD1;
inline constexpr uint8_t DIK_INSERT = 0xD2;
inline constexpr uint8_t DIK_DELETE = 0xD3;

// The name of a key as shown to users ("Escape", "A", "num7", "Arrow Up"); keys without a
// name of their own are "#" followed by the decimal code ("#184"), as is any code outside 0..255.
std::string GetKeyName(int keyNum);

// True when the key has a name of its own (not the "#n" form).
bool HasKeyName(int keyNum);

// One row of a translation table: a platform key code and the scan code it stands for.
struct TScanCodeRow {
  uint32_t source;
  uint8_t dik;
};

// SDL_Scancode values (USB HID usages) -> scan codes.
std::span<const TScanCodeRow> SdlScancodeTable();
// Linux evdev key codes (KEY_*) -> scan codes. X11 keycodes are evdev codes + 8.
std::span<const TScanCodeRow> EvdevKeyTable();

// Qt::Key values -> scan codes, for platforms whose key events carry no native code. A Qt key
// says nothing about which of two equal keys was pressed, so this table needs the keypad flag
// and can never produce the right-hand Shift or Ctrl.
struct TQtKeyRow {
  uint32_t qtKey;
  bool keypad;
  uint8_t dik;
};
std::span<const TQtKeyRow> QtKeyTable();

// Translations; 0 when the code has no scan code.
uint8_t DikFromSdlScancode(uint32_t scancode);
uint8_t DikFromEvdev(uint32_t evdevCode);
uint8_t DikFromX11Keycode(uint32_t x11Keycode);
uint8_t DikFromQtKey(uint32_t qtKey, bool keypad);

}  // namespace pelicarto
