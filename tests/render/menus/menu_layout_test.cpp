// What the menu screens show where, read off a recording canvas: the credits scroller, the
// highlighted entries, the shop's offers and gauges, the episode window, the save slots and the
// settings rows.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/player/lander.h"
#include "game/render/menu_screens.h"
#include "game/world/context.h"
#include "shared/config/config.h"

namespace pelicarto::test {
namespace {

// Heights count upward from the bottom edge, so expected positions read as kH minus a distance
// from the top: kH - 250 is 230.
constexpr int32_t kW = 640, kH = 480;

// One recorded Text call. The colour holds red, green, blue and opacity, so colour[3] is what the
// fading checks read.
struct TTextItem {
  std::string text;
  uint8_t align;
  double x, y, size;
  TTextColour colour;
};

// Keeps what a layout sends instead of drawing it. Both lists stay in call order, so quads[0] lies
// under the later quads.
class TRecordingCanvas final : public TMenuCanvas {
 public:
  std::vector<TTextItem> texts;
  std::vector<std::array<TMenuVertex, 4>> quads;

  void Text(std::string_view text, uint8_t align, double x, double y, double size,
            const TTextColour& colour) override {
    // The view need not outlive the call, so the text is copied into a string.
    texts.push_back({std::string(text), align, x, y, size, colour});
  }
  void Quad(const std::array<TMenuVertex, 4>& corners) override { quads.push_back(corners); }
  // A part's enum value is its bit number: with refused = 4 the part of value 2 is left out, and
  // with 0 none is. The values have to stay below 32 for the shift.
  bool Draws(TScreenPart part) const override { return ((refused >> static_cast<unsigned>(part)) & 1u) == 0; }

  uint32_t refused = 0;  // bits of the parts this canvas does not want

  // Gives the first text that matches completely, or nullopt. The result is a copy, so a test may
  // keep what LayOut().Find(...) returns after the temporary canvas is gone.
  std::optional<TTextItem> Find(std::string_view text) const {
    for (const TTextItem& t : texts)
      if (t.text == text) return t;
    return std::nullopt;
  }
  // The texts that start with `prefix`, in the order drawn.
  std::vector<TTextItem> Starting(std::string_view prefix) const {
    std::vector<TTextItem> out;
    for (const TTextItem& t : texts)
      if (t.text.starts_with(prefix)) out.push_back(t);
    return out;
  }
};

// Compares channel by channel so that a failure names the channel. The checks are not fatal: the
// calling test goes on after a mismatch.
void ExpectColour(const TTextColour& actual, const TTextColour& expected, const std::string& what) {
  for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << what << " channel " << i;
}

// googletest builds a new fixture for each test, so nothing set in ctx or config carries over to
// another test. Within a test a change stays for later LayOut calls until it is overwritten.
class MenuLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    config.SetDefaults();
    ctx.config = &config;
    ctx.menuActive = true;
  }
  // Lays out ctx as it is now on a fresh canvas. A canvas recorded earlier does not follow later
  // changes, so LayOut has to be called again after each one.
  TRecordingCanvas LayOut(uint32_t refused = 0) {
    TRecordingCanvas canvas;
    canvas.refused = refused;
    LayOutMenuScreen(ctx, kW, kH, canvas);
    return canvas;
  }

  // ctx holds a bare pointer to config, so config is declared first and is therefore destroyed
  // last.
  TConfig config{std::filesystem::temp_directory_path() / "pelicarto-menu-layout.config"};  // never written
  TGameContext ctx;
};

// The expected colours are literals and not results of MenuColour, so a changed palette fails the
// tests. Lit belongs to the selected entry, dim to the others; the dear pair marks offers that the
// cash does not cover.
const TTextColour kItemLit{0.2f, 1, 0.2f, 0.7f};
const TTextColour kItemDim{0.1f, 0.6f, 0.1f, 0.6f};
const TTextColour kDearLit{1, 0.2f, 0.2f, 0.7f};
const TTextColour kDearDim{0.6f, 0.1f, 0.1f, 0.6f};

TEST(MenuColours, EachPaletteHasAHighlightedAndAPlainColour) {
  struct TCase {
    TMenuPalette palette;
    TTextColour lit, dim;
  };
  const TCase cases[] = {
      {TMenuPalette::item, kItemLit, kItemDim},
      {TMenuPalette::unaffordable, kDearLit, kDearDim},
      {TMenuPalette::randomSlot, {0.2f, 0.6f, 1, 0.7f}, {0.1f, 0.5f, 0.6f, 0.6f}},
      {TMenuPalette::extraSlot, {1, 0.3f, 0.2f, 0.7f}, {0.7f, 0.2f, 0.1f, 0.6f}},
      {TMenuPalette::emptySlot, {0.6f, 0.6f, 0.6f, 0.7f}, {0.4f, 0.4f, 0.4f, 0.6f}},
  };
  for (const TCase& c : cases) {
    const std::string name = "palette " + std::to_string(static_cast<int>(c.palette));
    ExpectColour(MenuColour(c.palette, true), c.lit, name + " lit");
    ExpectColour(MenuColour(c.palette, false), c.dim, name + " dim");
  }
}

TEST(CreditsScroller, RowsFadeInAtTheBottomAndOutAtTheTop) {
  struct TCase {
    double belowTop;  // y = H - belowTop
    bool visible;
    double alpha;
  };
  // The band reaches from 220 to 40 units below the top edge, both ends included. Opacity grows by
  // 0.01 a unit over the lowest 40 units, up to 0.4, and falls the same way over the highest 40:
  // at H - 200 a row is 20 units in, which gives 0.2.
  const TCase cases[] = {
      {221, false, 0}, {220, true, 0},  {200, true, 0.2}, {180, true, 0.4}, {130, true, 0.4},
      {80, true, 0.4}, {60, true, 0.2}, {50, true, 0.1},  {40, true, 0},    {39, false, 0},
  };
  for (const TCase& c : cases) {
    const double y = kH - c.belowTop;
    EXPECT_EQ(CreditRowVisible(y, kH), c.visible) << "y = H - " << c.belowTop;
    // The zeros of the hidden rows only fill the table; the opacity is not checked for them.
    if (c.visible) {
      EXPECT_NEAR(CreditRowAlpha(y, kH), c.alpha, 1e-9) << "y = H - " << c.belowTop;
    }
  }
  // Row j starts 15 units below row j - 1 and rises one unit every third tick.
  EXPECT_EQ(CreditRowY(0, 0, kH), kH - 270);
  // The division by three drops the remainder: two ticks still give 0, the third gives 1.
  EXPECT_EQ(CreditRowY(2, 0, kH), kH - 270);
  EXPECT_EQ(CreditRowY(3, 0, kH), kH - 269);
  // 300 ticks lift the rows by 100 and row 4 starts 60 lower, which makes H - 230.
  EXPECT_EQ(CreditRowY(300, 4, kH), kH - 270 + 100 - 60);
}

TEST_F(MenuLayout, TheTitleMenuScrollsTheCreditsWithTheirOpacity) {
  ctx.menuScreen = mainMenu;
  ctx.menuTicks = 210;  // row 0 at H - 200, row 1 at H - 215, row 5 below the band
  const TRecordingCanvas canvas = LayOut();
  const auto conceptRow = canvas.Find("GAME CONCEPT BY");
  ASSERT_TRUE(conceptRow);
  EXPECT_NEAR(conceptRow->colour[3], 0.2, 1e-6);
  EXPECT_EQ(conceptRow->y, kH - 200);
  EXPECT_EQ(conceptRow->x, 320);
  EXPECT_EQ(conceptRow->size, 6);
  const auto team = canvas.Find("THE PELICARTO TEAM");
  ASSERT_TRUE(team);
  // Row 1 is 5 units into the band, 35 short of full opacity, so it has 0.4 - 0.35 = 0.05.
  EXPECT_NEAR(team->colour[3], 0.4 - 35.0 / 40 * 0.4, 1e-6);
  EXPECT_FALSE(canvas.Find("CODING"));
  // Late in the scroll the last row rises into view, the first has left at the top.
  ctx.menuTicks = 3 * (15 * 40 + 60);  // row 40 at H - 210
  const TRecordingCanvas late = LayOut();
  EXPECT_TRUE(late.Find("THIS GAME IS AN OPEN-SOURCE PROJECT"));
  EXPECT_FALSE(late.Find("GAME CONCEPT BY"));
}

TEST_F(MenuLayout, TheTitleMenuHighlightsTheSelectedItem) {
  ctx.menuScreen = mainMenu;
  ctx.standardStartMission = 7;
  ctx.randomStartMission = 12;
  ctx.menuItem = 3;
  const TRecordingCanvas canvas = LayOut();
  // The order matters: the loop index is both the item number and the row, counted from 0. The
  // selected item 3 is "EXTRA MISSIONS" at H - 325.
  const char* labels[] = {"NEW STANDARD GAME: MISSION: 7",
                          "NEW RANDOM GAME: MISSION: 12",
                          "SANDBOX",
                          "EXTRA MISSIONS",
                          "LOAD GAME STATE",
                          "SETTINGS",
                          "QUIT"};
  for (int i = 0; i < 7; ++i) {
    const auto item = canvas.Find(labels[i]);
    ASSERT_TRUE(item) << labels[i];
    EXPECT_EQ(item->y, kH - 250 - 25 * i);
    EXPECT_EQ(item->align, alignCentre);
    EXPECT_EQ(item->size, i == 3 ? 9 : 8) << labels[i];
    ExpectColour(item->colour, i == 3 ? kItemLit : kItemDim, labels[i]);
  }
  const auto version = canvas.Find("VERSION 1.3");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->y, 57);
  // The title: two faint pulsing ghosts and the bobbing title itself.
  const auto titles = canvas.Starting("PELICARTO");
  // The search is by prefix, so the credits' "THE PELICARTO TEAM" is not counted as a title.
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_NEAR(titles[0].colour[3], 0.07, 1e-6);
  EXPECT_NEAR(titles[1].colour[3], 0.11, 1e-6);
  EXPECT_EQ(titles[2].size, 17);
  ctx.tickCount = 50;  // |5 sin(1.5)| above its place
  // sin(1.5) is positive, about 0.997, so the expected height needs no absolute value: the title
  // stands about 4.99 above H - 50.
  EXPECT_NEAR(LayOut().Starting("PELICARTO")[2].y, kH - 50 + 5 * std::sin(1.5), 1e-9);
}

TEST_F(MenuLayout, APartTheCanvasDoesNotWantIsLeftOutAndNothingElse) {
  ctx.menuScreen = mainMenu;
  ctx.menuTicks = 210;  // "GAME CONCEPT BY" in the credits' band
  // Has to match the shift in TRecordingCanvas::Draws, or the cases would refuse other parts than
  // they name.
  const auto bit = [](TScreenPart p) { return 1u << static_cast<unsigned>(p); };
  struct TCase {
    uint32_t refused;
    bool title, credits, items;
  };
  const TCase cases[] = {
      {0, true, true, true},
      {bit(TScreenPart::title), false, true, true},
      {bit(TScreenPart::credits), true, false, true},
      {bit(TScreenPart::menuContents), true, true, false},
      // The space scene's parts are not laid out: refusing them changes nothing here.
      {bit(TScreenPart::stars) | bit(TScreenPart::planet) | bit(TScreenPart::nebula), true, true, true},
  };
  for (const TCase& c : cases) {
    const TRecordingCanvas canvas = LayOut(c.refused);
    EXPECT_EQ(canvas.Starting("PELICARTO").size(), c.title ? 3u : 0u) << "refused " << c.refused;
    EXPECT_EQ(canvas.Find("GAME CONCEPT BY").has_value(), c.credits) << "refused " << c.refused;
    EXPECT_EQ(canvas.Find("SANDBOX").has_value(), c.items) << "refused " << c.refused;
    // The version line goes with the menu contents and not with the title.
    EXPECT_EQ(canvas.Find("VERSION 1.3").has_value(), c.items) << "refused " << c.refused;
  }
  // Every other screen is contents only.
  ctx.menuScreen = shopScreen;
  // Shows that the shop draws texts when nothing is refused; without this the checks below would
  // also pass on a blank screen.
  EXPECT_FALSE(LayOut().texts.empty());
  const TRecordingCanvas shop = LayOut(bit(TScreenPart::menuContents));
  EXPECT_TRUE(shop.texts.empty());
  EXPECT_TRUE(shop.quads.empty());
}

TEST(CreditsScroller, TheRowsAreThoseOfTheCreditsFile) {
  // The game's credits file sits in the source tree.
  const std::string root = PELICARTO_SOURCE_DIR;
  std::ifstream in(root + "/data/texts/credits.txt");
  ASSERT_TRUE(in) << root;
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // Keeps what follows the first '|'. A line without one is kept whole, because npos + 1 wraps
    // round to 0.
    rows.push_back(line.substr(line.find('|') + 1));
  }
  // Fatal because the loop below indexes kCreditLines by the file's rows: a file with more rows
  // would read beyond the kCreditRows entries.
  ASSERT_EQ(rows.size(), static_cast<size_t>(kCreditRows));
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(kCreditLines[i], rows[i]) << "row " << i;
}

// The gauge cells drawn at height y (their centre), left to right, as lit or not.
std::vector<bool> GaugeAt(const TRecordingCanvas& canvas, double y) {
  std::vector<bool> lit;
  for (const auto& q : canvas.quads) {
    // A cell is known by its shape, 17 wide and 10 high around y, which keeps the highlight bar
    // out. Corner 0 is top left, 1 top right and 3 bottom left. Full green means lit. If the cell
    // size changes, the result comes out empty and the callers' comparisons fail.
    if (q[0].y == y + 5 && q[3].y == y - 5 && q[1].x - q[0].x == 17) lit.push_back(q[0].colour[1] == 1.0f);
  }
  return lit;
}

TEST_F(MenuLayout, TheShopOffersTheNextLevelUntilTheTop) {
  ctx.menuScreen = shopScreen;
  ctx.game.kasa = 700;
  // The levels stand in the order of the shop's rows: index 0 is the fuel tank at its top level 9,
  // index 4 the cooling at level 2.
  ctx.game.poziomupgrade = {9, 0, 0, 0, 2, 0};
  ctx.game.zycia = 3;
  ctx.menuItem = 4;
  const TRecordingCanvas canvas = LayOut();

  // The fuel tank at the top level: no offer, ten lit cells.
  const double fuelY = kH - 130;
  EXPECT_EQ(GaugeAt(canvas, fuelY), std::vector<bool>(10, true));
  // A row's texts stand 15 units below the centre of its gauge, so an offer for the fuel tank
  // would have exactly this height.
  for (const TTextItem& t : canvas.Starting("BUY: ")) EXPECT_NE(t.y, fuelY - 15) << t.text;
  // Relies on the fuel row being drawn before the other rows.
  const auto fuelOwned = canvas.Starting("OWNED: ")[0];
  EXPECT_EQ(fuelOwned.text, "OWNED: 550");

  // Cooling at level 2 shows percent, highlighted; its next level costs 690 and 700 covers it.
  const double coolY = kH - 4 * 40 - 130;
  const auto owned = canvas.Find("OWNED: 60");
  ASSERT_TRUE(owned);
  // Rows are 40 units apart, so row 4 has its gauge at H - 290 and its texts at H - 305.
  EXPECT_EQ(owned->y, coolY - 15);
  ExpectColour(owned->colour, kItemLit, "cooling owned");
  const auto offer = canvas.Find("BUY: 70, PRICE: 690");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->align, alignRight);
  EXPECT_EQ(offer->x, kW - 40);
  ExpectColour(offer->colour, kItemLit, "cooling offer");
  // Level n lights n + 1 cells: three at level 2, all ten at level 9. The extra parentheses keep
  // the macro from splitting the list at its commas.
  EXPECT_EQ(GaugeAt(canvas, coolY),
            (std::vector<bool>{true, true, true, false, false, false, false, false, false, false}));
  // The highlighted gauge is the more opaque one.
  for (const auto& q : canvas.quads) {
    // The check above has already required ten cells at this height, so the loop does not pass for
    // want of quads. The highlight bar starts 5 units higher and is not picked up.
    if (q[0].y == coolY + 5) {
      EXPECT_FLOAT_EQ(q[0].colour[3], 0.7f);
    }
  }

  // Shields at level 0: 80 %, the next level (120 %, 360) also affordable but not highlighted;
  // the machine gun's 240 is affordable, the load capacity's 600 too, the rockets' 270 too.
  const auto shields = canvas.Find("BUY: 120, PRICE: 360");
  ASSERT_TRUE(shields);
  ExpectColour(shields->colour, kItemDim, "shields offer");
  EXPECT_TRUE(canvas.Find("OWNED: 80"));

  // With 300 the shields' 360 is out of reach and drawn in the unaffordable colour.
  ctx.game.kasa = 300;
  const auto dear = LayOut().Find("BUY: 120, PRICE: 360");
  ASSERT_TRUE(dear);
  // Cooling is still the selected row, so the shields keep the dim variant and only the palette
  // changes.
  ExpectColour(dear->colour, kDearDim, "shields offer with 300");
  EXPECT_TRUE(LayOut().Find("CASH: 300"));
}

TEST_F(MenuLayout, TheExtraLanderCostsThreeThousand) {
  ctx.menuScreen = shopScreen;
  struct TCase {
    int64_t cash;
    int32_t landers;
    int32_t item;
    std::optional<TTextColour> offer;  // none: no offer drawn
  };
  // Exactly 3000 is enough and 2999 is not. Item 6 is the lander row, so the same cash gives a lit
  // or a dim offer depending on the item. With nine landers there is no offer even for a million.
  const TCase cases[] = {
      {2999, 3, 0, kDearDim}, {3000, 3, 0, kItemDim},        {2999, 3, 6, kDearLit},
      {3000, 3, 6, kItemLit}, {1000000, 9, 6, std::nullopt},
  };
  for (const TCase& c : cases) {
    ctx.game.kasa = c.cash;
    ctx.game.zycia = c.landers;
    ctx.menuItem = c.item;
    const TRecordingCanvas canvas = LayOut();
    const std::string what = std::to_string(c.cash) + " cash, " + std::to_string(c.landers) + " landers";
    const auto offer = canvas.Find("BUY ONE FOR: 3000");
    // Fails both when an expected offer is missing and when an unexpected one is drawn, and so
    // makes *c.offer below valid.
    ASSERT_EQ(offer.has_value(), c.offer.has_value()) << what;
    if (offer) {
      ExpectColour(offer->colour, *c.offer, what);
      // The lander row keeps the spacing of the upgrades: its gauge is at 130 + 6 * 40 = 370 below
      // the top, its texts 15 lower.
      EXPECT_EQ(offer->y, kH - 385);
    }
    // One gauge cell per possible lander, lit up to the landers owned.
    const auto gauge = GaugeAt(canvas, kH - 370);
    ASSERT_EQ(gauge.size(), 9u) << what;
    for (int q = 1; q <= 9; ++q) EXPECT_EQ(gauge[static_cast<size_t>(q - 1)], q <= c.landers) << what;
    EXPECT_TRUE(canvas.Find("OWNED: " + std::to_string(c.landers))) << what;
  }
}

TEST_F(MenuLayout, TheHighlightBarFollowsTheItem) {
  struct TCase {
    uint8_t screen;
    int32_t item;
    double top, bottom;
  };
  // Slots are 35 apart, so item 9 lies 315 below item 0 and item 10 lies 350 below it. Shop rows
  // are 40 apart: item 2 starts at 120 + 80 = 200. Item 7 stands 12 lower than this spacing gives,
  // at 412 instead of 400.
  const TCase cases[] = {
      {loadGameScreen, 0, kH - 80, kH - 120},   {loadGameScreen, 9, kH - 80 - 315, kH - 120 - 315},
      {saveGameScreen, 10, kH - 430, kH - 470}, {shopScreen, 2, kH - 200, kH - 235},
      {shopScreen, 7, kH - 412, kH - 447},
  };
  for (const TCase& c : cases) {
    ctx.menuScreen = c.screen;
    ctx.menuItem = c.item;
    const TRecordingCanvas canvas = LayOut();
    ASSERT_FALSE(canvas.quads.empty());
    const auto& bar = canvas.quads[0];  // the bar is drawn under everything else
    EXPECT_EQ(bar[0].x, 20);
    EXPECT_EQ(bar[1].x, kW - 20);
    EXPECT_EQ(bar[0].y, c.top) << "item " << c.item;
    EXPECT_EQ(bar[2].y, c.bottom) << "item " << c.item;
    // The bar fades downward, from 0.4 at its upper corners to 0.2 at its lower ones.
    EXPECT_FLOAT_EQ(bar[0].colour[3], 0.4f);
    EXPECT_FLOAT_EQ(bar[2].colour[3], 0.2f);
  }
}

TEST(EpisodeWindow, KeepsTheSelectionInViewWithTwentyRows) {
  struct TCase {
    int32_t count, selected, first;
  };
  // The first row is the selection minus ten, held between 0 and count - 20, or 0 for a list that
  // fits. Of 25 episodes, selection 12 gives 2, while 24 would give 14 and is held to 5.
  const TCase cases[] = {{25, 24, 5}, {25, 3, 0}, {25, 12, 2}, {25, 15, 5},
                         {20, 19, 0}, {5, 4, 0},  {40, 20, 10}};
  for (const TCase& c : cases)
    EXPECT_EQ(FirstEpisodeRow(c.count, c.selected), c.first)
        << c.count << " episodes, selected " << c.selected;
}

TEST_F(MenuLayout, TheEpisodeListShowsTheWindowAroundTheSelection) {
  ctx.menuScreen = extraMissionsScreen;
  for (int i = 0; i < 25; ++i)
    ctx.episodes.push_back({"EPISODE " + std::to_string(i + 1), {"a.dmp", "b.dmp"}});
  struct TCase {
    int32_t selected, firstShown, lastShown;
  };
  // The selection counts from 0 and the numbers on screen from 1: with 24 selected the window
  // begins at index 5, shown as 6.
  for (const TCase& c : {TCase{24, 6, 25}, TCase{3, 1, 20}}) {
    ctx.selectedEpisode = c.selected;
    const TRecordingCanvas canvas = LayOut();
    std::vector<TTextItem> rows;
    // The mission count marks the episode rows and leaves the screen's other texts out.
    for (const TTextItem& t : canvas.texts)
      if (t.text.find(", MISSIONS: 2") != std::string::npos) rows.push_back(t);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.front().text,
              std::to_string(c.firstShown) + ": EPISODE " + std::to_string(c.firstShown) + ", MISSIONS: 2");
    EXPECT_EQ(rows.back().text,
              std::to_string(c.lastShown) + ": EPISODE " + std::to_string(c.lastShown) + ", MISSIONS: 2");
    for (size_t j = 0; j < rows.size(); ++j) {
      EXPECT_EQ(rows[j].y, kH - 70 - 15.0 * static_cast<double>(j));
      // Turns the place in the window into an episode index: the last row of the first case is 19
      // + 6 - 1 = 24.
      const bool lit = static_cast<int32_t>(j) + c.firstShown - 1 == c.selected;
      ExpectColour(rows[j].colour, lit ? kItemLit : kItemDim, rows[j].text);
    }
  }
  // During a game the list cannot be left, so no way back is offered.
  ctx.game.koniecgry = true;
  EXPECT_TRUE(LayOut().Find("[ESC] BACK TO TITLE SCREEN"));
  ctx.game.koniecgry = false;
  EXPECT_FALSE(LayOut().Find("[ESC] BACK TO TITLE SCREEN"));

  ctx.episodes.clear();
  const auto none = LayOut().Find("NO EXTRA MISSIONS IN YOUR LIBRARY");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->y, 320);
}

TEST_F(MenuLayout, GameSettingsShowVolumesInPercent) {
  ctx.menuScreen = settingsScreen;
  struct TCase {
    int32_t sound, music, brightness;
    const char *soundText, *musicText, *brightnessText;
  };
  // Volumes go from 0..255 to percent with the fraction cut off: 128 is 50.2 and shows 50, 5 is
  // 1.96 and shows 1, where rounding would give 2. A brightness step is worth ten percent.
  const TCase cases[] = {
      {255, 128, 5, "SOUND EFFECTS VOLUME: 100", "MUSIC VOLUME: 50", "BRIGHTNESS: 50"},
      {128, 255, 10, "SOUND EFFECTS VOLUME: 50", "MUSIC VOLUME: 100", "BRIGHTNESS: 100"},
      {0, 5, 0, "SOUND EFFECTS VOLUME: 0", "MUSIC VOLUME: 1", "BRIGHTNESS: 0"},
  };
  for (const TCase& c : cases) {
    config.Sound.SoundVolume = c.sound;
    config.Sound.MusicVolume = c.music;
    config.Display.Brightness = c.brightness;
    // Item 1 is the music row, so the sound row above it has to stay dim.
    ctx.menuItem = 1;
    const TRecordingCanvas canvas = LayOut();
    const auto sound = canvas.Find(c.soundText);
    const auto music = canvas.Find(c.musicText);
    const auto brightness = canvas.Find(c.brightnessText);
    ASSERT_TRUE(sound && music && brightness) << c.soundText << " / " << c.musicText;
    EXPECT_EQ(sound->y, kH - 270);
    EXPECT_EQ(music->y, kH - 290);
    EXPECT_EQ(brightness->y, kH - 310);
    ExpectColour(sound->colour, kItemDim, "sound");
    ExpectColour(music->colour, kItemLit, "music");
  }
  ctx.game.koniecgry = true;
  EXPECT_TRUE(LayOut().Find("[ESC] BACK TO TITLE SCREEN"));
  ctx.game.koniecgry = false;
  const auto back = LayOut().Find("[ESC] BACK TO GAME");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->y, kH - 450);
}

TEST_F(MenuLayout, SandboxSettingsNameEveryValue) {
  ctx.menuScreen = sandboxSettingsScreen;
  // A reference into config, so the layout sees the values set through it.
  TSandboxSettings& s = config.SandboxSettings;
  s = {};
  s.difficultyLevel = 17;
  s.mapSize = 3;
  s.terrainHeight = 4;
  s.windStrength = 0;
  s.gravity = 0;
  s.airDensity = 3;
  s.landfieldsCount = 0;
  s.survivorsCount = 1;
  s.turretsCount = 2;
  s.fightersCount = 3;
  // The settings are items 0 to 9 and item 10 is "BEGIN GAME", so the ten rows are all dim.
  ctx.menuItem = 10;
  const TRecordingCanvas canvas = LayOut();
  const char* rows[] = {"DIFFICULTY LEVEL: 17",   "MAP SIZE: BIG",     "TERRAIN HEIGHT: VERY HIGH",
                        "WIND STRENGTH: NO WIND", "GRAVITY: VERY LOW", "AIR DENSITY: HIGH",
                        "LANDFIELDS: NONE",       "SURVIVORS: FEW",    "TURRETS: MEDIUM",
                        "FIGHTERS: MANY"};
  for (int i = 0; i < 10; ++i) {
    const auto row = canvas.Find(rows[i]);
    ASSERT_TRUE(row) << rows[i];
    EXPECT_EQ(row->y, kH - 130 - 15 * i);
    EXPECT_EQ(row->x, 85);
    EXPECT_EQ(row->size, 8);
    ExpectColour(row->colour, kItemDim, rows[i]);
  }
  const auto begin = canvas.Find("BEGIN GAME");
  ASSERT_TRUE(begin);
  EXPECT_EQ(begin->size, 10);
  EXPECT_EQ(begin->y, kH - 305);
  ExpectColour(begin->colour, kItemLit, "begin");
  EXPECT_TRUE(canvas.Find("SANDBOX GAME SETTINGS"));

  // The names by value, and a value the tables do not know (a hand-edited configuration).
  struct TCase {
    int32_t row, value;
    const char* text;
  };
  // Map sizes have names for 0 to 3 and terrain heights for 0 to 4, so 4 and 5 are the first
  // values beyond their tables. The -1 tests the lower end, where checking the upper bound alone
  // would not be enough.
  const TCase cases[] = {
      {1, 0, "MAP SIZE: SMALL"},      {1, 1, "MAP SIZE: MEDIUM"},      {1, 2, "MAP SIZE: LARGE"},
      {2, 0, "TERRAIN HEIGHT: FLAT"}, {2, 1, "TERRAIN HEIGHT: LOW"},   {2, 3, "TERRAIN HEIGHT: HIGH"},
      {3, 1, "WIND STRENGTH: LIGHT"}, {3, 3, "WIND STRENGTH: STRONG"}, {4, 2, "GRAVITY: MEDIUM"},
      {5, 1, "AIR DENSITY: LOW"},     {1, 4, "MAP SIZE: ?"},           {2, 5, "TERRAIN HEIGHT: ?"},
      {9, -1, "FIGHTERS: ?"}};
  for (const TCase& c : cases) {
    TSandboxSettings t{};
    // Indexed by menu row, so the order has to be that of the rows on the screen: row 1 is
    // mapSize, row 9 fightersCount.
    int32_t* fields[] = {&t.difficultyLevel, &t.mapSize,      &t.terrainHeight,   &t.windStrength,
                         &t.gravity,         &t.airDensity,   &t.landfieldsCount, &t.survivorsCount,
                         &t.turretsCount,    &t.fightersCount};
    *fields[c.row] = c.value;
    TMenuLine line;
    SandboxSettingText(t, c.row, line);
    EXPECT_EQ(line.View(), c.text);
  }
}

TEST(SaveDate, DaysSince1899BecomeTheCalendarDate) {
  struct TCase {
    double days;
    int year, month, day, hour, minute, second, weekday;
  };
  // Day 0 is 30 December 1899, which puts 1 January 1900 at day 2. The fraction is the time of
  // day: 0.75 is 18:00, and 3723 seconds are 01:02:03. The value ending in .999999999 is under a
  // millisecond short of midnight, so rounding to seconds has to carry into the date and the
  // weekday too.
  const TCase cases[] = {
      {2, 1900, 1, 1, 0, 0, 0, 1},                // 1 January 1900, a Monday
      {25569.5, 1970, 1, 1, 12, 0, 0, 4},         // noon, a Thursday
      {45351.75, 2024, 2, 29, 18, 0, 0, 4},       // a leap day
      {45356.999999999, 2024, 3, 6, 0, 0, 0, 3},  // rounds up to the next midnight
      {45356 + 3723.0 / 86400, 2024, 3, 5, 1, 2, 3, 2},
  };
  for (const TCase& c : cases) {
    std::tm tm{};
    ASSERT_TRUE(SaveDateFields(c.days, tm)) << c.days;
    // std::tm counts years from 1900, months from 0 and weekdays from Sunday as 0.
    EXPECT_EQ(tm.tm_year + 1900, c.year) << c.days;
    EXPECT_EQ(tm.tm_mon + 1, c.month) << c.days;
    EXPECT_EQ(tm.tm_mday, c.day) << c.days;
    EXPECT_EQ(tm.tm_hour, c.hour) << c.days;
    EXPECT_EQ(tm.tm_min, c.minute) << c.days;
    EXPECT_EQ(tm.tm_sec, c.second) << c.days;
    EXPECT_EQ(tm.tm_wday, c.weekday) << c.days;
  }
  std::tm tm{};
  // NaN and 1e300 fit no integer time, and converting them would be undefined behaviour. 3e6 days
  // lies beyond the year 10000 and -700000 before the year 1; these are refused as well.
  for (const double bad : {std::nan(""), 1e300, -1e300, 3e6, -700000.0})
    EXPECT_FALSE(SaveDateFields(bad, tm)) << bad;

  // Shown in the locale's date and time formats; a damaged date shows nothing.
  const locale_t c = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  // The fixed "C" locale makes the expected text the same on every machine: month, day, two-digit
  // year, then the time.
  ASSERT_NE(c, static_cast<locale_t>(nullptr));
  TMenuLine line;
  FormatSaveDate(45356 + 3723.0 / 86400, c, line);
  EXPECT_EQ(line.View(), "03/05/24 01:02:03");
  // The line still holds the date from before, so this also shows that a damaged date clears it.
  FormatSaveDate(std::nan(""), c, line);
  EXPECT_EQ(line.View(), "");
  // The checks since newlocale succeeded are not fatal, so the locale is freed even when one of
  // them fails.
  freelocale(c);
}

TEST_F(MenuLayout, SaveSlotsShowKindDateAndNumbers) {
  ctx.menuScreen = saveGameScreen;
  ctx.menuItem = 2;
  TSaveGame standard;
  // Marks the slot as used; the two copies made below take it over with the date and the numbers.
  standard.jest = true;
  standard.rodzajgry = standardGame;
  standard.data = 45356.5;
  standard.planeta = 7;
  // Too large for 32 bits, so a narrower conversion on the way to the screen would show.
  standard.pkt = 123456789012LL;
  standard.zycia = 3;
  standard.kasa = 4500;
  TSaveGame random = standard;
  random.rodzajgry = randomGame;
  TSaveGame episode = standard;
  episode.rodzajgry = episodeGame;
  episode.epizod = "MOON RUN";
  ctx.saveGames[0] = standard;
  ctx.saveGames[1] = random;
  ctx.saveGames[2] = episode;
  const TRecordingCanvas canvas = LayOut();

  EXPECT_TRUE(canvas.Find("SAVE GAME"));
  struct TCase {
    const char* kind;
    double size;
    TTextColour colour;
  };
  // Slot 2 is selected, so only its kind has the lit colour of its palette; the other two have the
  // dim ones.
  const TCase kinds[] = {{"0) STANDARD GAME", 5, kItemDim},
                         {"1) RANDOM MISSIONS", 5, {0.1f, 0.5f, 0.6f, 0.6f}},
                         {"2) EXTRA MISSIONS", 4, {1, 0.3f, 0.2f, 0.7f}}};
  for (int j = 0; j < 3; ++j) {
    const auto kind = canvas.Find(kinds[j].kind);
    ASSERT_TRUE(kind) << kinds[j].kind;
    EXPECT_EQ(kind->size, kinds[j].size);
    EXPECT_EQ(kind->x, 30);
    EXPECT_EQ(kind->y, kH - 35 * j - 90);
    ExpectColour(kind->colour, kinds[j].colour, kinds[j].kind);
  }
  const auto episodeTitle = canvas.Find("MOON RUN");
  ASSERT_TRUE(episodeTitle);
  EXPECT_EQ(episodeTitle->y, kH - 70 - 99);
  // Every used slot shows its numbers, plain, right after the colon.
  EXPECT_EQ(canvas.Starting("MISSION:7").size(), 3u);
  EXPECT_EQ(canvas.Starting("POINTS:123456789012").size(), 3u);
  EXPECT_EQ(canvas.Starting("LANDERS:3").size(), 3u);
  const auto cash = canvas.Starting("CASH:4500");
  ASSERT_EQ(cash.size(), 3u);
  EXPECT_EQ(cash[1].x, 510);
  EXPECT_EQ(cash[1].y, kH - 35 - 110);
  // The date line, in the user's format, holds the year.
  size_t dates = 0;
  // The date lines are the texts at x = 60. Day 45356.5 is noon on 5 March 2024, and "24" is found
  // whether the locale writes the year with two digits or four.
  for (const TTextItem& t : canvas.texts)
    dates += t.x == 60 && t.text.find("24") != std::string::npos ? 1 : 0;
  EXPECT_EQ(dates, 3u);

  const auto empty = canvas.Starting("-- EMPTY SLOT --");
  // Ten slots less the three filled above; the first empty one is slot 3.
  ASSERT_EQ(empty.size(), 7u);
  EXPECT_EQ(empty[0].y, kH - 3 * 35 - 100);
  ExpectColour(empty[0].colour, {0.4f, 0.4f, 0.4f, 0.6f}, "empty slot");
  const auto back = canvas.Find("BACK");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->y, kH - 450);

  ctx.menuScreen = loadGameScreen;
  // Item 10 follows the ten slots and is "BACK" on this screen too.
  ctx.menuItem = 10;
  const TRecordingCanvas load = LayOut();
  EXPECT_TRUE(load.Find("LOAD GAME"));
  ExpectColour(load.Find("BACK")->colour, kItemLit, "back");
}

TEST_F(MenuLayout, AnUnknownScreenShowsNothing) {
  // Not the number of a screen with contents, so neither a text nor a highlight bar may appear.
  ctx.menuScreen = 7;
  const TRecordingCanvas canvas = LayOut();
  EXPECT_TRUE(canvas.texts.empty());
  EXPECT_TRUE(canvas.quads.empty());
}

}  // namespace
}  // namespace pelicarto::test
