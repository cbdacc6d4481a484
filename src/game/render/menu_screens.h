#pragma once
// The screens outside a mission: a slowly drifting space scene (star sphere, the orange planet and
// its moon, three nebula glows) and over it the 2D contents of the screen in `menuScreen`: the
// title menu with the credits scroller, the save-game and load-game slots, the shop, the list of
// extra-mission episodes, the sandbox settings and the game settings.
//
// The 2D contents are laid out by LayOutMenuScreen onto a TMenuCanvas (what text and quad goes
// where in which colour); DrawMenuScreen lays them out onto the OpenGL overlay. Nothing is kept
// between frames: the scroller, the pulsing title and the drift follow menuTicks and tickCount.

#include <locale.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "game/render/render_state.h"
#include "game/render/text.h"

namespace pelicarto {

class TRandom;
struct TGameContext;
struct TSandboxSettings;

// One frame of the current menu screen. Called while menuActive with LIGHT0 set up for the menu;
// leaves the GL state as it found it (the projection is left as the overlay's).
void DrawMenuScreen(const TGameContext& ctx, TRandom& random, TRenderState& state);

// A line of text formatted into a fixed buffer (no allocation while drawing); a longer text is cut.
class TMenuLine {
 public:
  [[gnu::format(printf, 2, 3)]] void Format(const char* format, ...);
  std::string_view View() const { return {buf_.data(), len_}; }

 private:
  std::array<char, 256> buf_{};
  size_t len_ = 0;
};

// --- Colours of the list items (RGBA) ---
enum class TMenuPalette : uint8_t {
  item,          // an ordinary entry
  unaffordable,  // a shop offer the cash does not cover
  randomSlot,    // a save slot of a random game
  extraSlot,     // a save slot of an extra-missions game
  emptySlot,     // a free save slot
};
TTextColour MenuColour(TMenuPalette palette, bool highlighted);
inline constexpr TTextColour kHeadingColour{0.5f, 0.7f, 1, 0.8f};
inline constexpr TTextColour kSettingsHeadingColour{0.1f, 0.6f, 0.1f, 0.8f};

// --- Where the 2D contents go ---
// Overlay coordinates: x to the right, y up, a nominal 640 x 480 screen.
struct TMenuVertex {
  double x, y;
  TTextColour colour;
};

class TMenuCanvas {
 public:
  virtual ~TMenuCanvas() = default;
  // `text` (UTF-8) aligned by `align` (alignLeft, alignCentre, alignRight) at (x, y) with glyph
  // half-size `size`, tinted `colour`.
  virtual void Text(std::string_view text, uint8_t align, double x, double y, double size,
                    const TTextColour& colour) = 0;
  // One filled quad with a colour at each corner.
  virtual void Quad(const std::array<TMenuVertex, 4>& corners) = 0;
  // Whether this part of the screen is to be laid out at all (the render benchmark leaves parts
  // out to measure them).
  virtual bool Draws(TScreenPart) const { return true; }
};

// Lays out the screen `ctx.menuScreen` of a width x height overlay (the game passes 640 x 480).
// A screen number above 6 lays out nothing.
void LayOutMenuScreen(const TGameContext& ctx, int32_t width, int32_t height, TMenuCanvas& canvas);

// --- The title menu's credits scroller ---
inline constexpr int32_t kCreditRows = 41;
extern const std::array<std::string_view, kCreditRows> kCreditLines;
// Height of credits row `row` at `menuTicks` on an overlay `height` high.
double CreditRowY(int32_t menuTicks, int32_t row, int32_t height);
// Whether a row at height y is drawn, and its opacity: it fades in over the lowest 40 units of
// the band H - 220 .. H - 40 and out over the highest 40.
bool CreditRowVisible(double y, int32_t height);
double CreditRowAlpha(double y, int32_t height);

// --- The extra-missions list ---
inline constexpr int32_t kEpisodeRows = 20;
// The first episode of the window of at most 20 rows that keeps `selected` in view.
int32_t FirstEpisodeRow(int32_t count, int32_t selected);

// --- The sandbox settings ---
// Row `row` (0..9) of the sandbox settings with its current value, e.g. "MAP SIZE: LARGE".
// A value outside its table shows "?".
void SandboxSettingText(const TSandboxSettings& s, int32_t row, TMenuLine& out);

// --- The save slots ---
// A save date (days since 30 December 1899, the fraction the time of day) broken down into the
// calendar fields of std::tm; false for a date before year 1 or after year 9999, or not a number.
bool SaveDateFields(double days, std::tm& fields);
// The date and time in the date and time formats of `locale` (the user's: LC_TIME of the
// environment, read once); empty when the date cannot be shown.
void FormatSaveDate(double days, locale_t locale, TMenuLine& out);
void FormatSaveDate(double days, TMenuLine& out);

}  // namespace pelicarto
