// What each menu screen shows where: texts, highlight bars and gauges in overlay coordinates, laid
// out onto a TMenuCanvas (the OpenGL one in menu_screens.cpp, a recording one in the tests).

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "game/player/lander.h"
#include "game/render/menu_screens.h"
#include "game/shell/menus.h"
#include "game/world/context.h"
#include "shared/config/config.h"
#include "shared/math/numbers.h"

namespace pelicarto {

// The rows that scroll up under the title menu (the same rows as data/texts/credits.txt).
const std::array<std::string_view, kCreditRows> kCreditLines = {
    "GAME CONCEPT BY",
    "THE PELICARTO TEAM",
    "",
    "",
    "",
    "CODING",
    "THE PELICARTO TEAM",
    "",
    "",
    "",
    "GRAPHICS",
    "THE PELICARTO TEAM",
    "",
    "",
    "",
    "TITLE, INTRO AND OUTRO MUSIC",
    "THE PELICARTO TEAM / FLUIDSYNTH, FLUIDR3 GM, LAME",
    "",
    "USED SONGS:",
    "HIGH ABOVE THE CLOUDS (TITLE THEME)",
    "DESCENT (ARRIVAL)",
    "SAFE ON DECK (MISSION ACCOMPLISHED)",
    "SIGNAL LOST (MISSION FAILED)",
    "",
    "",
    "",
    "IN-GAME MUSIC",
    "THE PELICARTO TEAM",
    "",
    "",
    "",
    "GAME TESTING",
    "THE PELICARTO TEAM AND ITS TEST ROBOTS",
    "THE PELICARTO TEAM",
    "",
    "",
    "2026 THE PELICARTO TEAM",
    "VERSION 1.3",
    "GCC, CMAKE, SDL2, OPENAL SOFT, QT, DEJAVU SANS",
    "",
    "THIS GAME IS AN OPEN-SOURCE PROJECT",
};

namespace {

constexpr double kUnixEpochDay = 25569;  // 1 January 1970 in days since 30 December 1899
// The first day SaveDateFields accepts; kLastDay is the first one it refuses, so the years shown
// run from 1 to 9999.
constexpr double kFirstDay = -693593;    // 1 January of year 1
constexpr double kLastDay = 2958466;     // 1 January 10000

constexpr TTextColour kVersionColour{1, 0.2f, 0.1f, 0.6f};
constexpr TTextColour kCashColour{0.2f, 0.5f, 1, 0.95f};
constexpr TTextColour kNoEpisodesColour{0.8f, 0.2f, 0.1f, 0.6f};
constexpr TTextColour kTitleColour{0.5f, 0.7f, 1, 0.8f};

// The highlight bar behind the selected slot or shop row.
constexpr TTextColour kBarTop{0.2f, 0.2f, 0.3f, 0.4f};
constexpr TTextColour kBarBottomRight{0, 0, 0.05f, 0.2f};
constexpr TTextColour kBarBottomLeft{0.2f, 0.2f, 0.3f, 0.2f};

// Indexed by the same number as upgradeTable, poziomupgrade and the shop's menu items, so the
// order here must stay in step with all three.
constexpr std::array<const char*, kUpgradeKinds> kUpgradeNames = {
    "FUEL TANK", "ROCKETS", "MACHINE GUN", "SHIELDS", "COOLING SYSTEM", "LOAD CAPACITY"};

using TNames = std::array<const char*, 5>;
// These tables are indexed by the value stored in the sandbox settings. Tables with four names are
// padded with nullptr so that they can share one type, and NameOf treats the padding like an
// unknown value.
constexpr TNames kMapSizes = {"SMALL", "MEDIUM", "LARGE", "BIG", nullptr};
constexpr TNames kTerrainHeights = {"FLAT", "LOW", "MEDIUM", "HIGH", "VERY HIGH"};
constexpr TNames kWindStrengths = {"NO WIND", "LIGHT", "MEDIUM", "STRONG", nullptr};
constexpr TNames kLowToHigh = {"VERY LOW", "LOW", "MEDIUM", "HIGH", nullptr};  // gravity, air density
constexpr TNames kCounts = {"NONE", "FEW", "MEDIUM", "MANY", nullptr};

// The range test comes before the table is read, so a setting outside 0..4 never indexes it. With
// kWindStrengths, 3 gives "STRONG", while 4 (the padding) and -1 both give "?".
const char* NameOf(const TNames& names, int32_t value) {
  if (value < 0 || value >= static_cast<int32_t>(names.size()) ||
      names[static_cast<size_t>(value)] == nullptr)
    return "?";
  return names[static_cast<size_t>(value)];
}

// Overlay y grows upwards, so `top` is the upper edge and the bar hangs `height` below it. It
// keeps 20 units clear of each side: a width of 640 gives a bar from 20 to 620.
void Bar(TMenuCanvas& canvas, double width, double top, double height) {
  canvas.Quad({TMenuVertex{20, top, kBarTop}, TMenuVertex{width - 20, top, kBarTop},
               TMenuVertex{width - 20, top - height, kBarBottomRight},
               TMenuVertex{20, top - height, kBarBottomLeft}});
}

// One cell of a level gauge centred at x, from y - 5 to y + 5.
void GaugeCell(TMenuCanvas& canvas, double x, double y, bool lit, float alpha) {
  // Lit cells are green, the others dark red. A cell is 17 units wide and callers place them 20
  // apart, which leaves a gap of 3.
  const TTextColour top = lit ? TTextColour{0.3f, 1, 0.2f, alpha} : TTextColour{0.5f, 0.1f, 0.05f, alpha};
  const TTextColour bottom = lit ? TTextColour{0.2f, 0.6f, 0.05f, alpha} : TTextColour{0.3f, 0.05f, 0, alpha};
  canvas.Quad({TMenuVertex{x - 8, y + 5, top}, TMenuVertex{x + 9, y + 5, top},
               TMenuVertex{x + 9, y - 5, bottom}, TMenuVertex{x - 8, y - 5, bottom}});
}

// The menu items, the credits and the title are separate screen parts, and the canvas is asked
// about each one. One call may therefore lay out just some of them.
void LayOutTitleMenu(const TGameContext& ctx, double w, double h, TMenuCanvas& canvas) {
  const double centre = w / 2;
  TMenuLine line;
  for (int32_t i = 0; i <= kMainMenuLastItem && canvas.Draws(TScreenPart::menuContents); ++i) {
    switch (i) {
      case 0:
        line.Format("NEW STANDARD GAME: MISSION: %d", ctx.standardStartMission);
        break;
      case 1:
        line.Format("NEW RANDOM GAME: MISSION: %d", ctx.randomStartMission);
        break;
      case 2:
        line.Format("SANDBOX");
        break;
      case 3:
        line.Format("EXTRA MISSIONS");
        break;
      case 4:
        line.Format("LOAD GAME STATE");
        break;
      case 5:
        line.Format("SETTINGS");
        break;
      default:
        line.Format("QUIT");
        break;
    }
    const bool lit = ctx.menuItem == i;
    // Items go down in steps of 25: with h = 480, item 0 is at 230 and item 5 at 105.
    canvas.Text(line.View(), alignCentre, centre, h - 250 - 25 * i, lit ? 9 : 8,
                MenuColour(TMenuPalette::item, lit));
  }
  if (canvas.Draws(TScreenPart::menuContents))
    canvas.Text("VERSION 1.3", alignCentre, centre, 57, 4, kVersionColour);

  const auto height = static_cast<int32_t>(h);
  for (int32_t j = 0; j < kCreditRows && canvas.Draws(TScreenPart::credits); ++j) {
    const double y = CreditRowY(ctx.menuTicks, j, height);
    const std::string_view row = kCreditLines[static_cast<size_t>(j)];
    // Empty rows draw nothing but still take up their 15 units, which makes the gaps between the
    // credit sections.
    if (!CreditRowVisible(y, height) || row.empty()) continue;
    canvas.Text(row, alignCentre, centre, y, 6, {1, 1, 1, static_cast<float>(CreditRowAlpha(y, height))});
  }

  // The title bobs over two large pulsing ghosts of itself.
  if (!canvas.Draws(TScreenPart::title)) return;
  const double t = ctx.tickCount;
  // The absolute value keeps the size between 55 and 60 and makes it bounce at the lower end. The
  // second ghost swings smoothly between 34 and 42, and the title itself rises up to 5 units above
  // h - 50.
  canvas.Text("PELICARTO", alignCentre, centre, h - 50, std::fabs(5 * std::sin(0.003 * t)) + 55,
              {0.5f, 0.7f, 1, 0.07f});
  canvas.Text("PELICARTO", alignCentre, centre, h - 50, 4 * std::sin(0.0021 * t + 66) + 38,
              {0.5f, 0.7f, 1, 0.11f});
  canvas.Text("PELICARTO", alignCentre, centre, h - 50 + std::fabs(5 * std::sin(0.03 * t)), 17, kTitleColour);
}

// Slots are 35 units apart, and a used slot has text lines at h - r - 90 and h - r - 110. For slot
// 2 with h = 480 these are 320 and 300, inside a highlight bar that reaches from 330 down to 290.
void LayOutSlots(const TGameContext& ctx, double w, double h, bool saving, TMenuCanvas& canvas) {
  const double centre = w / 2;
  canvas.Text(saving ? "SAVE GAME" : "LOAD GAME", alignCentre, centre, h - 50, 13, kHeadingColour);
  // Items 0 to 9 are slots. Anything higher puts the bar around BACK, whose text is at h - 450.
  Bar(canvas, w, ctx.menuItem <= 9 ? h - 80 - 35.0 * ctx.menuItem : h - 430, 40);

  TMenuLine line;
  for (int32_t j = 0; j < kSaveSlots; ++j) {
    const TSaveGame& s = ctx.saveGames[static_cast<size_t>(j)];
    const double r = 35.0 * j;
    const bool lit = ctx.menuItem == j;
    // None of the other fields of an unused slot are read.
    if (!s.jest) {
      canvas.Text("-- EMPTY SLOT --", alignCentre, centre, h - r - 100, 8,
                  MenuColour(TMenuPalette::emptySlot, lit));
      continue;
    }
    TTextColour colour;
    // The kind of game picks both caption and colour, and the colour is then used for the whole
    // slot. Any kind other than random or episode is shown as a standard game.
    if (s.rodzajgry == randomGame) {
      colour = MenuColour(TMenuPalette::randomSlot, lit);
      line.Format("%d) RANDOM MISSIONS", j);
      canvas.Text(line.View(), alignLeft, 30, h - r - 90, 5, colour);
    } else if (s.rodzajgry == episodeGame) {
      colour = MenuColour(TMenuPalette::extraSlot, lit);
      line.Format("%d) EXTRA MISSIONS", j);
      canvas.Text(line.View(), alignLeft, 30, h - r - 90, 4, colour);
      // The episode title is squeezed in between the caption at h - r - 90 and the date at h - r -
      // 110.
      canvas.Text(s.epizod, alignLeft, 50, h - r - 99, 5, colour);
    } else {
      colour = MenuColour(TMenuPalette::item, lit);
      line.Format("%d) STANDARD GAME", j);
      canvas.Text(line.View(), alignLeft, 30, h - r - 90, 5, colour);
    }
    // The one line buffer is reused for every text, so each must be handed to the canvas before
    // the next Format overwrites it.
    FormatSaveDate(s.data, line);
    canvas.Text(line.View(), alignLeft, 60, h - r - 110, 5, colour);
    line.Format("MISSION:%d", s.planeta);
    canvas.Text(line.View(), alignLeft, 320, h - r - 90, 5, colour);
    line.Format("POINTS:%lld", static_cast<long long>(s.pkt));
    canvas.Text(line.View(), alignLeft, 320, h - r - 110, 5, colour);
    line.Format("LANDERS:%d", s.zycia);
    canvas.Text(line.View(), alignLeft, 510, h - r - 90, 5, colour);
    line.Format("CASH:%lld", static_cast<long long>(s.kasa));
    canvas.Text(line.View(), alignLeft, 510, h - r - 110, 5, colour);
  }
  canvas.Text("BACK", alignCentre, centre, h - 450, 8,
              MenuColour(TMenuPalette::item, ctx.menuItem == kSlotsLastItem));
}

// Menu items 0 to 5 are the upgrades, 6 is the extra lander and the last is BACK. The lander's
// fixed heights continue the upgrade spacing of 40: a row 6 would be at h - 40 * 6 - 130 = h -
// 370.
void LayOutShop(const TGameContext& ctx, double w, double h, TMenuCanvas& canvas) {
  const TGame& game = ctx.game;
  canvas.Text("THE SHOP", alignCentre, w / 2, h - 50, 13, kHeadingColour);
  TMenuLine line;
  line.Format("CASH: %lld", static_cast<long long>(game.kasa));
  canvas.Text(line.View(), alignLeft, 50, h - 90, 8, kCashColour);
  // The bar starts 10 above the row's name and is 35 high, so it also covers the second line, 15
  // below the name. The other branch frames BACK at h - 430.
  Bar(canvas, w, ctx.menuItem <= 6 ? h - 120 - 40.0 * ctx.menuItem : h - 412, 35);

  for (int32_t j = 0; j < kUpgradeKinds; ++j) {
    // A level beyond the top (only from a damaged save) shows as the top level.
    const int32_t n = std::min<int32_t>(game.poziomupgrade[static_cast<size_t>(j)], kTopUpgradeLevel);
    const auto& levels = upgradeTable[static_cast<size_t>(j)];
    // Shields and cooling are shown in percent.
    const double factor = j == upgradeShields || j == upgradeCooling ? 100 : 1;
    const double y0 = h - 40.0 * j - 130;
    const bool lit = ctx.menuItem == j;
    const TTextColour colour = MenuColour(TMenuPalette::item, lit);
    canvas.Text(kUpgradeNames[static_cast<size_t>(j)], alignLeft, 40, y0, 8, colour);
    // Rounding happens after scaling, so a shield or cooling value of 0.25 shows as 25 instead of
    // 0.
    line.Format("OWNED: %lld", static_cast<long long>(Round(levels[static_cast<size_t>(n)].value * factor)));
    canvas.Text(line.View(), alignLeft, 40, y0 - 15, 6, colour);
    // The top level has no successor in the table. This test keeps the read of n + 1 within it and
    // also drops the offer to buy.
    if (n < kTopUpgradeLevel) {
      const TUpgradeLevel& next = levels[static_cast<size_t>(n) + 1];
      // An offer the player cannot pay for is still shown; only its colour changes.
      const bool affordable = game.kasa >= next.price;
      line.Format("BUY: %lld, PRICE: %d", static_cast<long long>(Round(next.value * factor)), next.price);
      canvas.Text(line.View(), alignRight, w - 40, y0 - 15, 6,
                  MenuColour(affordable ? TMenuPalette::item : TMenuPalette::unaffordable, lit));
    }
    const float alpha = lit ? 0.7f : 0.4f;
    // Levels count from 0 and the cell of the owned level is lit too, so level 0 lights one cell
    // and the top level lights all of them.
    for (int32_t q = 0; q <= kTopUpgradeLevel; ++q) GaugeCell(canvas, w - 220 + 20.0 * q, y0, q <= n, alpha);
  }

  const bool landerLit = ctx.menuItem == 6;
  const TTextColour colour = MenuColour(TMenuPalette::item, landerLit);
  canvas.Text("EXTRA LANDER", alignLeft, 40, h - 370, 8, colour);
  line.Format("OWNED: %d", game.zycia);
  canvas.Text(line.View(), alignLeft, 40, h - 385, 6, colour);
  // With the maximum number of landers there is nothing to offer, so the price line is left out.
  if (game.zycia < kMaxLanders) {
    const bool affordable = game.kasa >= kLanderPrice;
    line.Format("BUY ONE FOR: %lld", static_cast<long long>(kLanderPrice));
    canvas.Text(line.View(), alignRight, w - 40, h - 385, 6,
                MenuColour(affordable ? TMenuPalette::item : TMenuPalette::unaffordable, landerLit));
  }
  const float alpha = landerLit ? 0.7f : 0.4f;
  // Unlike the upgrade gauges this one counts from 1: it lights one cell per lander owned, and
  // none when there are none.
  for (int32_t q = 1; q <= kMaxLanders; ++q)
    GaugeCell(canvas, w - 220 + 20.0 * q, h - 370, q <= game.zycia, alpha);

  canvas.Text("BACK", alignCentre, w / 2, h - 430, 8,
              MenuColour(TMenuPalette::item, ctx.menuItem == kShopLastItem));
}

void LayOutEpisodes(const TGameContext& ctx, double w, double h, TMenuCanvas& canvas) {
  const auto count = static_cast<int32_t>(std::min<size_t>(ctx.episodes.size(), INT32_MAX));
  if (count == 0) {
    canvas.Text("NO EXTRA MISSIONS IN YOUR LIBRARY", alignCentre, w / 2, 320, 10, kNoEpisodesColour);
  } else {
    TMenuLine line;
    // Only a window of the list is drawn. `first` is the episode in its top row, so j gives the
    // place on screen and i the episode.
    const int32_t first = FirstEpisodeRow(count, ctx.selectedEpisode);
    for (int32_t j = 0; j < kEpisodeRows && first + j < count; ++j) {
      const int32_t i = first + j;
      const TEpisode& e = ctx.episodes[static_cast<size_t>(i)];
      // The precision limits the title to 200 bytes, so a very long one cannot push the mission
      // count off the end of the line. Episodes are numbered from 1 on screen but from 0 in the
      // list.
      line.Format("%d: %.*s, MISSIONS: %zu", i + 1, static_cast<int>(std::min<size_t>(e.tytul.size(), 200)),
                  e.tytul.data(), e.misje.size());
      canvas.Text(line.View(), alignLeft, 50, h - 70 - 15.0 * j, 7,
                  MenuColour(TMenuPalette::item, i == ctx.selectedEpisode));
    }
  }
  // Escape leads back to the title only when no game is running (also with an empty list).
  if (ctx.game.koniecgry)
    canvas.Text("[ESC] BACK TO TITLE SCREEN", alignCentre, w / 2, 30, 8,
                MenuColour(TMenuPalette::item, false));
}

void LayOutSandboxSettings(const TGameContext& ctx, double w, double h, TMenuCanvas& canvas) {
  canvas.Text("SANDBOX GAME SETTINGS", alignCentre, w / 2, h - 90, 12, kSettingsHeadingColour);
  const TSandboxSettings& s = ctx.config->SandboxSettings;
  TMenuLine line;
  for (int32_t i = 0; i <= kSandboxLastItem; ++i) {
    // Rows 0 to 9 are 15 apart and end at h - 265. The two rows after them get fixed places of
    // their own, set apart from the settings.
    double y = h - 130 - 15.0 * i;
    if (i <= 9) {
      SandboxSettingText(s, i, line);
    } else if (i == 10) {
      y = h - 305;
      line.Format("BEGIN GAME");
    } else {
      y = h - 450;
      line.Format("[ESC] BACK TO TITLE SCREEN");
    }
    canvas.Text(line.View(), alignLeft, 85, y, i == 10 ? 10 : 8,
                MenuColour(TMenuPalette::item, ctx.menuItem == i));
  }
}

void LayOutGameSettings(const TGameContext& ctx, double w, double h, TMenuCanvas& canvas) {
  canvas.Text("GAME SETTINGS", alignCentre, w / 2, h - 90, 12, kSettingsHeadingColour);
  const int32_t sound = ctx.config->Sound.SoundVolume;
  const int32_t music = ctx.config->Sound.MusicVolume;
  const int32_t brightness = ctx.config->Display.Brightness;
  TMenuLine line;
  for (int32_t j = 0; j <= 3; ++j) {
    switch (j) {
      case 0:  // the volumes 0..255 as percent
        // The percentage is cut, not rounded: 255 gives 100, 128 gives 50 and 127 gives 49.
        line.Format("SOUND EFFECTS VOLUME: %lld", static_cast<long long>(Trunc(sound / 2.55)));
        break;
      case 1:
        line.Format("MUSIC VOLUME: %lld", static_cast<long long>(Trunc(music / 2.55)));
        break;
      case 2:
        line.Format("BRIGHTNESS: %lld", static_cast<long long>(brightness) * 10);
        break;
      default:
        // The same row serves both uses of this screen: koniecgry set means no game is running, so
        // leaving goes to the title instead of back into play.
        line.Format(ctx.game.koniecgry ? "[ESC] BACK TO TITLE SCREEN" : "[ESC] BACK TO GAME");
        break;
    }
    canvas.Text(line.View(), alignLeft, 85, j < 3 ? h - 270 - 20.0 * j : h - 450, 8,
                MenuColour(TMenuPalette::item, ctx.menuItem == j));
  }
}

// Days since 1 January 1970 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int64_t& year, int32_t& month, int32_t& day) {
  // Moves day 0 to 1 March of year 0. With years starting in March the leap day comes last, so it
  // never shifts the months before it.
  z += 719468;
  // The calendar repeats every 400 years, which is 146097 days. Division truncates towards zero,
  // so negative values are lowered first to get the floor; this keeps doe within 0..146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days passed so far, so that dividing by 365 gives the year within the era,
  // 0..399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March = 0, and each run of five has 153 days. For 1 January 1970, doe is
  // 135080, yoe 369 and doy 306, so mp is 10, which gives day 1 and month 1.
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next civil year: 369 +
  // 4 * 400 + 1 = 1970.
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

bool IsLeapYear(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Created on the first call and kept until the program ends. The empty name takes the locale from
// the environment, with "C" as the fallback. newlocale leaves the global locale alone, so other
// formatting is unaffected. The result can still be null if both attempts fail, which
// FormatSaveDate allows for.
locale_t UserTimeLocale() {
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (l == static_cast<locale_t>(nullptr)) l = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    return l;
  }();
  return locale;
}

}  // namespace

// Replaces the previous text. vsnprintf returns the length the full text would need, not what it
// stored, so the length is capped at the buffer size less the terminator: in a buffer of 64, a
// text of 100 characters gets length 63. An encoding error gives an empty line.
void TMenuLine::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf_.data(), buf_.size(), format, args);
  va_end(args);
  len_ = n < 0 ? 0 : std::min(static_cast<size_t>(n), buf_.size() - 1);
}

// The `item` case leaves the switch and shares the final return, so a palette value outside the
// enumeration also gets the green item colours.
TTextColour MenuColour(TMenuPalette palette, bool highlighted) {
  switch (palette) {
    case TMenuPalette::unaffordable:
      return highlighted ? TTextColour{1, 0.2f, 0.2f, 0.7f} : TTextColour{0.6f, 0.1f, 0.1f, 0.6f};
    case TMenuPalette::randomSlot:
      return highlighted ? TTextColour{0.2f, 0.6f, 1, 0.7f} : TTextColour{0.1f, 0.5f, 0.6f, 0.6f};
    case TMenuPalette::extraSlot:
      return highlighted ? TTextColour{1, 0.3f, 0.2f, 0.7f} : TTextColour{0.7f, 0.2f, 0.1f, 0.6f};
    case TMenuPalette::emptySlot:
      return highlighted ? TTextColour{0.6f, 0.6f, 0.6f, 0.7f} : TTextColour{0.4f, 0.4f, 0.4f, 0.6f};
    case TMenuPalette::item:
      break;
  }
  return highlighted ? TTextColour{0.2f, 1, 0.2f, 0.7f} : TTextColour{0.1f, 0.6f, 0.1f, 0.6f};
}

void LayOutMenuScreen(const TGameContext& ctx, int32_t width, int32_t height, TMenuCanvas& canvas) {
  const double w = width, h = height;
  // Only the title screen has parts besides menuContents. Every other screen is laid out as a
  // whole or not at all.
  if (ctx.menuScreen != mainMenu && !canvas.Draws(TScreenPart::menuContents)) return;
  switch (ctx.menuScreen) {
    case mainMenu:
      LayOutTitleMenu(ctx, w, h, canvas);
      break;
    case saveGameScreen:
    case loadGameScreen:
      LayOutSlots(ctx, w, h, ctx.menuScreen == saveGameScreen, canvas);
      break;
    case shopScreen:
      LayOutShop(ctx, w, h, canvas);
      break;
    case extraMissionsScreen:
      LayOutEpisodes(ctx, w, h, canvas);
      break;
    case sandboxSettingsScreen:
      LayOutSandboxSettings(ctx, w, h, canvas);
      break;
    case settingsScreen:
      LayOutGameSettings(ctx, w, h, canvas);
      break;
    default:
      break;
  }
}

// The integer division moves the rows up one unit every three ticks. Row 0 starts at height - 270,
// below the visible band, enters it after 150 ticks, and each later row follows 45 ticks behind.
double CreditRowY(int32_t menuTicks, int32_t row, int32_t height) {
  return menuTicks / 3 + height - 270 - 15.0 * row;
}

bool CreditRowVisible(double y, int32_t height) {
  return y >= height - 220 && y <= height - 40;
}

// The alpha runs between 0 at the band's outer edges and 0.4 inside it: 20 units in from either
// edge, at h - 200 or h - 60, it is 0.2. Heights outside the band also return 0.4, so callers must
// test CreditRowVisible first.
double CreditRowAlpha(double y, int32_t height) {
  const double h = height;
  if (y >= h - 220 && y <= h - 180) return 0.4 - (h - y - 180) / 40 * 0.4;  // fading in at the bottom
  if (y >= h - 80 && y <= h - 40) return (h - y - 40) / 40 * 0.4;           // fading out at the top
  return 0.4;
}

// Keeps the selected episode near the middle of the window, but stops at both ends of the list. If
// kEpisodeRows were 20, then with 50 episodes and number 45 selected, first would be 35, leaving
// only 15 rows, so it becomes 30. A list that fits does not scroll.
int32_t FirstEpisodeRow(int32_t count, int32_t selected) {
  if (count <= kEpisodeRows) return 0;
  int32_t first = std::max(0, selected - kEpisodeRows / 2);
  if (count - first < kEpisodeRows) first = count - kEpisodeRows;
  return first;
}

// The row numbers are the sandbox menu items 0 to 9. Any other row empties `out`, so no text from
// an earlier row stays in it.
void SandboxSettingText(const TSandboxSettings& s, int32_t row, TMenuLine& out) {
  switch (row) {
    case 0:
      out.Format("DIFFICULTY LEVEL: %d", s.difficultyLevel);
      break;
    case 1:
      out.Format("MAP SIZE: %s", NameOf(kMapSizes, s.mapSize));
      break;
    case 2:
      out.Format("TERRAIN HEIGHT: %s", NameOf(kTerrainHeights, s.terrainHeight));
      break;
    case 3:
      out.Format("WIND STRENGTH: %s", NameOf(kWindStrengths, s.windStrength));
      break;
    case 4:
      out.Format("GRAVITY: %s", NameOf(kLowToHigh, s.gravity));
      break;
    case 5:
      out.Format("AIR DENSITY: %s", NameOf(kLowToHigh, s.airDensity));
      break;
    case 6:
      out.Format("LANDFIELDS: %s", NameOf(kCounts, s.landfieldsCount));
      break;
    case 7:
      out.Format("SURVIVORS: %s", NameOf(kCounts, s.survivorsCount));
      break;
    case 8:
      out.Format("TURRETS: %s", NameOf(kCounts, s.turretsCount));
      break;
    case 9:
      out.Format("FIGHTERS: %s", NameOf(kCounts, s.fightersCount));
      break;
    default:
      out.Format("%s", "");
      break;
  }
}

// `days` counts from 30 December 1899 with the time of day as the fraction: 25569.5 is noon on 1
// January 1970. On failure `fields` is left untouched. The range test comes before the conversion
// to integers, which could not hold every double.
bool SaveDateFields(double days, std::tm& fields) {
  if (!(days >= kFirstDay && days < kLastDay)) return false;  // also NaN
  // Taking the floor keeps the fraction between 0 and 1 for negative days as well, so the seconds
  // are never negative.
  int64_t day = Trunc(std::floor(days));
  int64_t seconds = Round((days - std::floor(days)) * 86400);
  // For example, a fraction of 0.999999 is 86399.91 seconds and rounds to 86400. Without the carry
  // the hour would come out as 24.
  if (seconds >= 86400) {  // a time of day that rounds up to midnight
    seconds -= 86400;
    day += 1;
  }
  // Checked again because the carry may have moved the last second of 9999 into the year 10000.
  if (day >= static_cast<int64_t>(kLastDay)) return false;
  const int64_t unixDay = day - static_cast<int64_t>(kUnixEpochDay);
  int64_t year = 0;
  int32_t month = 0, dayOfMonth = 0;
  CivilFromDays(unixDay, year, month, dayOfMonth);
  static constexpr std::array<int32_t, 12> kDaysBefore = {0,   31,  59,  90,  120, 151,
                                                          181, 212, 243, 273, 304, 334};
  fields = std::tm{};
  fields.tm_year = static_cast<int>(year - 1900);
  fields.tm_mon = month - 1;
  fields.tm_mday = dayOfMonth;
  fields.tm_hour = static_cast<int>(seconds / 3600);
  fields.tm_min = static_cast<int>(seconds / 60 % 60);
  fields.tm_sec = static_cast<int>(seconds % 60);
  // Sunday is 0, so Thursday adds 4; the 7 offsets the negative remainder of days before 1970. Day
  // -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
  fields.tm_wday = static_cast<int>(((unixDay % 7) + 7 + 4) % 7);  // 1 January 1970 was a Thursday
  // Counts from 0, and the table holds a common year, so dates after February in a leap year get
  // one more: 1 March 2024 is 59 + 1 - 1 + 1 = 60.
  fields.tm_yday =
      kDaysBefore[static_cast<size_t>(month - 1)] + dayOfMonth - 1 + (month > 2 && IsLeapYear(year) ? 1 : 0);
  // Negative means that it is not known whether daylight saving time applies.
  fields.tm_isdst = -1;
  return true;
}

// A date out of range, or one whose text does not fit, gives an empty line. A null locale falls
// back to strftime with the program's current locale.
void FormatSaveDate(double days, locale_t locale, TMenuLine& out) {
  std::tm fields{};
  std::array<char, 128> text{};
  // The locale's own date and time representations, as the player knows them (some locales write
  // the year with two digits; that is their choice).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
  if (!SaveDateFields(days, fields) ||
      (locale != static_cast<locale_t>(nullptr)
           ? strftime_l(text.data(), text.size(), "%x %X", &fields, locale)
           : std::strftime(text.data(), text.size(), "%x %X", &fields)) == 0) {
    // When strftime returns 0 the contents of the array are unspecified, so it has to be emptied
    // before it is printed.
    text[0] = '\0';
  }
#pragma GCC diagnostic pop
  // The date goes in as an argument, not as the format, so a percent sign in it would be harmless.
  out.Format("%s", text.data());
}

void FormatSaveDate(double days, TMenuLine& out) {
  FormatSaveDate(days, UserTimeLocale(), out);
}

}  // namespace pelicarto
