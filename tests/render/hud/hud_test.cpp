// The flight HUD: what it writes and in which colour (without GL), and where it lands in real
// frames read back. Frames are compared with reference drawings of the expected text and icons
// made in a second frame over the same black scene.

#include "game/render/hud.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/player/lander_tick.h"
#include "game/render/text.h"
#include "game/world/ground.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

using TOverlay = std::function<void(const TGameContext&, TRenderState&)>;

// The HUD pass, or instead of it a reference drawing in the HUD's coordinates.
void DrawHudOrReference(const TOverlay& reference, const TGameContext& ctx, TRenderState& state) {
  if (!reference) {
    DrawHud(ctx, state);
    return;
  }
  const double W = std::trunc(state.metrics.virtualWidth), H = std::trunc(state.metrics.virtualHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, W, 0, H);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_FOG);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  reference(ctx, state);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
}

// Lets a reference take its colour from the same function as the HUD, so that a comparison then
// tests only shape and place.
void Colour(const TTextColour& c) {
  glColor4f(c[0], c[1], c[2], c[3]);
}

// A rectangle in HUD units.
struct TBox {
  // y grows upwards from the bottom of the window, as in the HUD's projection.
  double x0, y0, x1, y1;
};

class HudTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    PrepareRenderer(rig->Config().Display.VisibilityRange);
    if (HasFatalFailure()) return;
    renderer->SetPass(TPass::Hud, [this](const TGameContext& c, TRandom&, TRenderState& state) {
      DrawHudOrReference(reference_, c, state);
    });
    // A black world seen from above: the HUD is all that shows.
    MakeFlatWorld(64, 30, {0, 0, 0});
    ctx->renderRequests.clearColor = {0, 0, 0, 1};
    rig->Config().Display.Brightness = 0;
    TLightArrays& lights = renderer->State().lights;
    lights.sunAmbient = lights.sunDiffuse = lights.sunSpecular = {0, 0, 0, 1};
    ctx->mothership = {0, 900, 0};
    TPlayer& p = ctx->player;
    p.zyje = true;
    p.uszkodzenia = true;  // the searchlight is out, so that the ground stays black
    p.x = 300;
    p.z = 300;
    p.y = 105;
    p.kier = 0;
    p.paliwo = 200;
    p.maxpaliwa = 400;
    p.sila = 1;
    p.maxsila = 1;
    p.temp = 0;
    ctx->game.czas = 300;
    ctx->game.zycia = 2;
    ctx->game.rodzajmisji = rescueMission;
    ctx->game.planeta = 1;
    ctx->game.koniecgry = false;
    ctx->tickCount = 5;
    SetCamera({300, 400, 301}, {300, 0, 300});
  }

  // One frame in a viewport of w x 360 pixels (480 wide is 4:3, so that the HUD is 640 units
  // wide), with the HUD or with `reference` in its place.
  TFrame Shot(int w, const TOverlay& reference = {}) {
    reference_ = reference;
    renderer->RenderEvent(*ctx, ctx->random, w, kShotHeight);
    TFrame f{window->Width(), window->Height(), window->ReadBackBuffer()};
    window->Swap();
    reference_ = {};
    viewportWidth_ = w;
    if (const char* folder = std::getenv("PELICARTO_RENDER_SHOTS")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      const std::string name = std::string("Hud.") + info->name() + "-" + std::to_string(++shots_) + ".ppm";
      if (FILE* out = std::fopen((std::filesystem::path(folder) / name).c_str(), "wb")) {
        std::fprintf(out, "P6\n%d %d\n255\n", f.width, f.height);
        for (int y = f.height - 1; y >= 0; --y)
          std::fwrite(f.rgb.data() + static_cast<size_t>(y) * f.width * 3, 1,
                      static_cast<size_t>(f.width) * 3, out);
        std::fclose(out);
      }
    }
    return f;
  }

  // Cut to whole units like the HUD's own width. It changes with each shot, as the metrics follow
  // the viewport.
  double HudWidth() const { return std::trunc(renderer->State().metrics.virtualWidth); }
  // Window pixel of a HUD point (of the last shot's viewport).
  double PixelX(double x) const { return x * viewportWidth_ / HudWidth(); }
  // The height is 480 units in any viewport, so at 360 rows a unit is 0.75 pixels.
  double PixelY(double y) const { return y * kShotHeight / 480.0; }

  // The pixels that a HUD box touches.
  void Bounds(const TBox& b, int& x0, int& y0, int& x1, int& y1) const {
    // Rounds outwards and clamps to the viewport; both ends belong to the box, so loops run with
    // <=. In a viewport 480 wide, x from 626 to 634 is 469.5 to 475.5 and covers pixels 469 to
    // 476.
    x0 = std::max(0, static_cast<int>(std::floor(PixelX(b.x0))));
    y0 = std::max(0, static_cast<int>(std::floor(PixelY(b.y0))));
    x1 = std::min(viewportWidth_ - 1, static_cast<int>(std::ceil(PixelX(b.x1))));
    y1 = std::min(kShotHeight - 1, static_cast<int>(std::ceil(PixelY(b.y1))));
  }
  // The largest channel difference between two frames inside a box.
  int Diff(const TFrame& a, const TFrame& b, const TBox& box) const {
    // Takes the largest difference, not a sum or a mean, so a single wrong pixel is enough to
    // fail. Tests accept up to 3 levels for rounding.
    int x0, y0, x1, y1, worst = 0;
    Bounds(box, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
    return worst;
  }
  // How many pixels of a box are lit (some channel above `level`).
  int Lit(const TFrame& f, const TBox& box, int level = 40) const {
    // Used mainly on the reference: two empty boxes would also match, so a test first makes sure
    // that something was drawn there.
    int x0, y0, x1, y1, n = 0;
    Bounds(box, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const auto c = f.At(x, y);
        if (std::max({c[0], c[1], c[2]}) > level) ++n;
      }
    return n;
  }
  // The box of a text as DrawText lays it out (one line).
  static TBox TextBox(const std::string& text, uint8_t align, double x, double y, double s) {
    // Letters advance by 2 * s and are placed by their centres. "PAUSED" centred on 320 at size 10
    // starts at 320 - 10 * 5 = 270, and the box runs from 260 to 380. Counting UTF-16 units keeps
    // a letter of several bytes one letter wide.
    const double n = static_cast<double>(Utf16Of(text).size());
    if (align == alignCentre) x -= s * (n - 1);
    if (align == alignRight) x -= 2 * s * (n - 1);
    return {x - s, y - s, x + 2 * s * (n - 1) + s, y + s};
  }

 private:
  TOverlay reference_;
  // Set by each shot; until the first one the helpers assume the full window.
  int viewportWidth_ = kShotWidth;
  int shots_ = 0;
};

// ---------------------------------------------------------------------------------------------
// What is written, without GL.

TEST(HudText, ClockShowsMinutesAndPaddedSecondsInTheColourOfTheTimeLeft) {
  const TTextColour white{1, 1, 1, 0.7f}, orange{1, 0.7f, 0.4f, 0.7f}, red{1, 0.2f, 0, 0.9f};
  struct Case {
    int32_t czas;
    const char* text;
    TTextColour colour;
  };
  // The pairs 60 and 59, and 20 and 19, sit on both sides of the colour limits: orange starts
  // below a minute, red below 20 seconds. Minutes are not turned into hours, so 6000 seconds read
  // "100:00".
  const Case cases[] = {{75, "1:15", white},  {60, "1:00", white},    {59, "0:59", orange},
                        {20, "0:20", orange}, {19, "0:19", red},      {5, "0:05", red},
                        {0, "0:00", red},     {5999, "99:59", white}, {6000, "100:00", white}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClockText(c.czas), c.text) << c.czas;
    EXPECT_EQ(ClockColour(c.czas), c.colour) << c.czas;
  }
}

TEST(HudText, BlinkFactorFallsFromOneToMinusAHalfAndJumpsBack) {
  // The values repeat every 20 ticks. For the first 12 the factor falls by 1/8 a tick, from 1 to
  // -0.5, then it stays at 1 from tick 13 to 19. Tick 45 is tick 5 of its round: 1 - 5 / 8 =
  // 0.375.
  const std::pair<int32_t, double> cases[] = {{0, 1},  {4, 0.5}, {8, 0},     {12, -0.5}, {13, 1},
                                              {19, 1}, {20, 1},  {32, -0.5}, {45, 0.375}};
  for (const auto& [t, b] : cases) EXPECT_DOUBLE_EQ(BlinkFactor(t), b) << t;
}

// One expected text with its place. Colours are checked apart from this, because the lines of a
// block share one.
struct TLine {
  const char* text;
  uint8_t align;
  double x, y, size;
};

void ExpectTexts(const THudTexts& texts, const std::vector<TLine>& lines, const std::string& what) {
  // Has to be fatal: with fewer texts than lines the loop would index past the end. It leaves only
  // this function, so the calling test carries on.
  ASSERT_EQ(texts.Count(), static_cast<int>(lines.size())) << what;
  for (size_t i = 0; i < lines.size(); ++i) {
    const THudText& t = texts[static_cast<int>(i)];
    EXPECT_EQ(t.text, lines[i].text) << what << " #" << i;
    EXPECT_EQ(t.align, lines[i].align) << what << " " << t.text;
    EXPECT_DOUBLE_EQ(t.x, lines[i].x) << what << " " << t.text;
    EXPECT_DOUBLE_EQ(t.y, lines[i].y) << what << " " << t.text;
    EXPECT_DOUBLE_EQ(t.size, lines[i].size) << what << " " << t.text;
  }
}

TEST(HudText, MissionBlockPerKindOfMissionAndTheSandbox) {
  // The counts differ from each other, so a line that takes the wrong field shows the wrong
  // number. "LEFT:12" is a sum: 9 survivors still out plus the 3 on board.
  TGame game;
  game.planeta = 7;
  game.ilepilotow = 9;
  game.zginelo = 2;
  game.zabranych = 4;
  game.minimum = 10;
  game.iledzialek = 6;
  game.dzialekzniszczonych = 3;
  game.dzialekminimum = 8;
  game.fightersDestroyed = 5;
  game.fightersMinimum = 12;
  TPlayer player;
  player.pilotow = 3;
  player.ladownosc = 8;
  // The expected places follow from this size: the left column starts at x = 10, the right one
  // ends at 640 - 10 = 630, and the first line is at 480 - 10 = 470.
  const int32_t W = 640, H = 480;
  struct Case {
    bool sandbox;
    uint8_t kind;
    std::vector<TLine> lines;
  };
  // The heading holds both of its lines in one text, split by a carriage return, so it counts
  // once. The fighter mission leaves the place at 470 free. The sandbox lists all three kinds of
  // progress without the goals after the slash.
  const Case cases[] = {
      {false,
       rescueMission,
       {{"MISSION 7:\rRESCUE SURVIVORS", 0, 10, 470, 5},
        {"BOARDED:3/8", 2, 630, 470, 4},
        {"LEFT:12", 2, 630, 460, 4},
        {"RESCUED:4/10", 2, 630, 450, 4},
        {"KILLED:2", 2, 630, 440, 4}}},
      {false,
       turretMission,
       {{"MISSION 7:\rDESTROY ENEMY TURRETS", 0, 10, 470, 5},
        {"LEFT:6", 2, 630, 470, 4},
        {"TURRETS DESTROYED:3/8", 2, 630, 460, 4}}},
      {false,
       fighterMission,
       {{"MISSION 7:\rDESTROY ENEMY FIGHTERS", 0, 10, 470, 5}, {"FIGHTERS DESTROYED:5/12", 2, 630, 460, 4}}},
      {true,
       fighterMission,
       {{"SANDBOX MODE", 0, 10, 470, 5},
        {"BOARDED:3/8", 2, 630, 470, 4},
        {"LEFT:12", 2, 630, 460, 4},
        {"KILLED:2", 2, 630, 450, 4},
        {"TURRETS DESTROYED:3", 2, 630, 440, 4},
        {"LEFT:6", 2, 630, 430, 4},
        {"FIGHTERS DESTROYED:5", 2, 630, 420, 4}}},
  };
  // The same game and player serve every case; only the mode and the kind of mission change. The
  // sandbox case keeps a kind set to show that the mode overrides it.
  for (const Case& c : cases) {
    game.sandboxMode = c.sandbox;
    game.rodzajmisji = c.kind;
    const THudTexts texts = MissionBlockTexts(game, player, W, H);
    ExpectTexts(texts, c.lines, c.sandbox ? "sandbox" : "kind " + std::to_string(c.kind));
    for (const THudText& t : texts) EXPECT_EQ(t.colour, (TTextColour{1, 1, 1, 0.5f}));
  }
}

TEST(HudText, CheatLabelsOnlyForTheActiveCheats) {
  TCheatCodes cheats;
  EXPECT_EQ(CheatLabelTexts(cheats, 480).Count(), 0);
  // Labels run down from 480 - 35 = 445 in steps of 6.
  cheats.god = cheats.fuel = cheats.weapon = cheats.load = cheats.time = cheats.bigHeads = true;
  cheats.full = cheats.lives = true;  // one-shot cheats have no label
  ExpectTexts(CheatLabelTexts(cheats, 480),
              {{"MAX SHIELDS", 0, 10, 445, 3.2},
               {"MAX FUEL", 0, 10, 439, 3.2},
               {"MAX WEAPONS", 0, 10, 433, 3.2},
               {"MAX LOAD CAPACITY", 0, 10, 427, 3.2},
               {"MAX TIME", 0, 10, 421, 3.2},
               {"BIG HEADS", 0, 10, 415, 3.2}},
              "all");
  cheats = TCheatCodes{};
  // Each label has its own fixed place. "MAX TIME" alone stays at 421, where it stood in the full
  // list, and does not move up into the gap.
  cheats.time = true;
  ExpectTexts(CheatLabelTexts(cheats, 480), {{"MAX TIME", 0, 10, 421, 3.2}}, "time");
}

TEST(HudText, WarningsInTheirOrder) {
  TGameContext ctx;
  // Holds the context by reference, so each call sees the values set just before it.
  const auto texts = [&] {
    std::vector<std::string> v;
    for (const THudText& t : WarningTexts(ctx, 853, 480)) v.push_back(t.text);
    return v;
  };
  // Starts again from a healthy lander at tick 0, where the blinking warnings are visible.
  const auto reset = [&] {
    ctx.player = TPlayer{};
    ctx.player.zyje = true;
    ctx.player.paliwo = 100;
    ctx.game.czas = 300;
    ctx.tickCount = 0;
  };
  using V = std::vector<std::string>;
  reset();
  EXPECT_EQ(texts(), V{});
  ctx.player.paliwo = 39;
  EXPECT_EQ(texts(), V{"LOW FUEL!"});
  ctx.tickCount = 25;  // the low-fuel warning blinks
  EXPECT_EQ(texts(), V{});
  // The tick is still 25, where the low-fuel warning was blinked off: the text for an empty tank
  // does not blink with it.
  ctx.player.paliwo = 0;
  EXPECT_EQ(texts(), V{"FUEL TANK EMPTY"});
  reset();
  // 280 is the lowest temperature that counts as critical; 279.9 below brings only the milder
  // text. The order checked is temperature, height, clock, then the alert.
  ctx.player.temp = 280;
  ctx.player.y = 2800;
  ctx.game.czas = 30;
  ctx.player.zlywsrodku = true;
  EXPECT_EQ(texts(), (V{"CRITICAL TEMPERATURE", "YOU ARE TOO HIGH!", "TIME IS RUNNING OUT!",
                        "ALERT! THE ENEMY ON BOARD!"}));
  ctx.player.temp = 279.9;
  EXPECT_EQ(texts(), (V{"HIGH TEMPERATURE!", "YOU ARE TOO HIGH!", "TIME IS RUNNING OUT!",
                        "ALERT! THE ENEMY ON BOARD!"}));
  ctx.tickCount = 11;  // temperature and height blink off; the clock warning and the alert not yet
  EXPECT_EQ(texts(), (V{"TIME IS RUNNING OUT!", "ALERT! THE ENEMY ON BOARD!"}));
  reset();
  // Fuel and temperature are set to values that would warn, but a destroyed lander gets neither
  // text. The clock still reports, and at 0 its text changes from running out to out of time.
  ctx.player.zyje = false;
  ctx.player.paliwo = 0;
  ctx.player.temp = 300;
  ctx.game.czas = 0;
  EXPECT_EQ(texts(), (V{"OUT OF TIME", "LANDER DESTROYED!"}));
  // Centred on the integer half of the width; the lander's loss near the top.
  const THudTexts t = WarningTexts(ctx, 853, 480);
  EXPECT_DOUBLE_EQ(t[0].x, 426);
  EXPECT_DOUBLE_EQ(t[1].y, 420);
  EXPECT_EQ(t[1].colour, (TTextColour{1, 0, 0, 1}));
}

TEST(HudText, EndOfMissionPromptFirstMatchingCase) {
  TGameContext ctx;
  using V = std::vector<std::string>;
  // The key name is passed in as "W", so this test does not depend on a configuration.
  const auto texts = [&] {
    V v;
    for (const THudText& t : EndOfMissionTexts(ctx, 640, 480, "W")) v.push_back(t.text);
    return v;
  };
  ctx.player.zyje = true;
  EXPECT_EQ(texts(), V{});
  ctx.game.returnToMothership = true;
  EXPECT_EQ(texts(), (V{"MISSION FINISHED", "RETURN TO THE MOTHERSHIP"}));
  // Permission to finish is not enough for a living lander: it also has to stand on the deck with
  // mothershipTime at 20 or more. At 19 the prompt still asks it to return.
  ctx.game.moznakonczyc = true;
  ctx.player.stoi = ctx.player.namatce = true;
  ctx.player.mothershipTime = 19;  // not yet docked long enough
  EXPECT_EQ(texts(), (V{"MISSION FINISHED", "RETURN TO THE MOTHERSHIP"}));
  ctx.player.mothershipTime = 20;
  EXPECT_EQ(texts(), (V{"MISSION FINISHED", "PRESS [W] TO CONTINUE"}));
  // The lander is still docked and the goal still reached, so it is the sandbox flag alone that
  // suppresses the continue prompt. The hint goes away with the first point.
  ctx.game.sandboxMode = true;  // a sandbox has no end: only the hint while no point was scored
  EXPECT_EQ(texts(), V{"PULL UP AND FLY UNDER THE MOTHERSHIP"});
  ctx.game.pkt = 1;
  EXPECT_EQ(texts(), V{});
  ctx.game.sandboxMode = false;
  // A fresh player has no docking flags and no docked time. The continue prompt appears all the
  // same, since a destroyed lander cannot return to the deck.
  ctx.player = TPlayer{};  // destroyed with the goal reached
  EXPECT_EQ(texts(), (V{"MISSION FINISHED", "PRESS [W] TO CONTINUE"}));
  // The goal is still marked as reached, so this shows that the end of the game is asked first and
  // replaces both other lines.
  ctx.game.koniecgry = true;
  EXPECT_EQ(texts(), V{"GAME OVER"});
  const THudTexts over = EndOfMissionTexts(ctx, 640, 480, "W");
  EXPECT_DOUBLE_EQ(over[0].y, 240);
  EXPECT_DOUBLE_EQ(over[0].size, 12);
}

TEST(HudText, ThePromptsPulse) {
  TGameContext ctx;
  ctx.player.zyje = true;
  ctx.game.returnToMothership = true;
  ctx.tickCount = 0;
  EXPECT_FLOAT_EQ(EndOfMissionTexts(ctx, 640, 480, "")[0].colour[3], 0.8f);
  // At tick 47 the sine is practically at its peak, so the alpha is down to about 0.8 - 0.6 = 0.2.
  ctx.tickCount = 47;  // sin(47 / 30) is almost 1
  EXPECT_NEAR(EndOfMissionTexts(ctx, 640, 480, "")[0].colour[3], 0.8 - 0.6 * std::sin(47 / 30.0), 1e-6);
}

TEST(HudText, TheContinuePromptNamesTheKeyOfTheFinishControl) {
  tools::TSceneRig rig(PELICARTO_GAME_FOLDER);
  EXPECT_EQ(FinishMissionKeyText(rig.ctx), "W");                      // the default key
  rig.Config().GameController.Control(kCtlFinishMission).SetKey(57);  // space bar
  EXPECT_EQ(FinishMissionKeyText(rig.ctx),
            rig.Config().GameController.Control(kCtlFinishMission).GetAsString());
  EXPECT_NE(FinishMissionKeyText(rig.ctx), "W");
  // A context no program configured has the default configuration; one whose bindings were
  // never made names no key.
  TGameContext bare;
  EXPECT_EQ(FinishMissionKeyText(bare), "W");
  bare.config->GameController.Clear();
  EXPECT_EQ(FinishMissionKeyText(bare), "");
}

TEST(HudText, GaugesCountSegmentsAndSkipAGaugeWithoutAny) {
  // v is the amount, n the number of segments, s the height of one, k the number of full ones, and
  // shown how many are drawn, the partly filled one included.
  struct Case {
    const char* what;
    THudGauge g;
    int64_t v, n, s, k, shown;
  };
  // A segment stands for 20 units and the column is 300 high: 400 / 20 = 20 segments of 15.
  // Shields are first multiplied by 120, so 2 becomes 240 and gives 12 segments of 25. An overfull
  // tank stops at n + 1 = 21. With 5000 segments the height rounds down to 0, and nothing is
  // drawn.
  const Case cases[] = {
      {"half a tank", FuelGauge(210, 400), 210, 20, 15, 10, 11},
      {"full tank", FuelGauge(400, 400), 400, 20, 15, 20, 21},
      {"more fuel than the gauge holds", FuelGauge(1000, 400), 1000, 20, 15, 50, 21},
      {"empty", FuelGauge(0, 400), 0, 20, 15, 0, 1},
      {"tank below one segment", FuelGauge(10, 19), 10, 0, 0, 0, 0},
      {"no tank", FuelGauge(0, 0), 0, 0, 0, 0, 0},
      {"shields", ShieldGauge(1, 2), 120, 12, 25, 6, 7},
      {"shields below one segment", ShieldGauge(0.1, 0.16), 12, 0, 0, 0, 0},
      {"huge tank", FuelGauge(100000, 100000), 100000, 5000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.g.v, c.v) << c.what;
    EXPECT_EQ(c.g.n, c.n) << c.what;
    EXPECT_EQ(c.g.shown, c.shown) << c.what;
    // Without segments, or with segments of no height, the remaining numbers are not used for
    // drawing and are left unchecked.
    if (c.n > 0 && c.s > 0) {
      EXPECT_EQ(c.g.s, c.s) << c.what;
      EXPECT_EQ(c.g.k, c.k) << c.what;
      // No segment reaches above 415.
      EXPECT_LE(c.g.shown * c.g.s + 93, 415) << c.what;
    }
  }
  const THudGauge g = FuelGauge(210, 400);
  // Full segments share an alpha of 0.4. The one on top is scaled by what is left over: 210 mod 20
  // = 10 of 20 gives 0.2.
  EXPECT_DOUBLE_EQ(GaugeSegmentAlpha(g, 0), 0.4);
  EXPECT_DOUBLE_EQ(GaugeSegmentAlpha(g, 9), 0.4);
  EXPECT_DOUBLE_EQ(GaugeSegmentAlpha(g, 10), 10.0 / 20 * 0.4);  // the top segment is half full
}

TEST(HudText, RadarMapsTheTorusOntoASquareAroundTheLander) {
  TGround g;
  // Each axis is scaled by its own extent, so this world of 2 to 1 still fills a square of 80 by
  // 80 radar units: 480 of 1920 and 240 of 960 both become 20.
  g.Resize(64, 32, 30);  // 1920 x 960 units
  TPlayer p;
  // The lander is placed away from the origin, so that a point measured from the world's centre
  // instead of the lander would fail.
  p.x = 100;
  p.z = -50;
  struct Case {
    double x, z, rx, ry;
  };
  // Distances wrap to the nearer way round: 1440 back in a world of 1920 is the same as 480 ahead,
  // and 720 back of 960 is 240 ahead. The x axis is mirrored, the z axis is not.
  const Case cases[] = {
      {100, -50, 0, 0},           // the lander itself
      {100 + 480, -50, -20, 0},   // a quarter of the world to +x: left before the turn
      {100, -50 + 240, 0, 20},    // a quarter of the world to +z
      {100 + 1920, -50, 0, 0},    // one world further is the same place
      {100 - 1440, -50, -20, 0},  // three quarters back wraps round to a quarter ahead
      {100, -50 - 720, 0, 20},
  };
  for (const Case& c : cases) {
    const auto q = RadarPointOf(g, p, c.x, c.z);
    // Fatal, because reading an empty optional below would be undefined.
    ASSERT_TRUE(q.has_value());
    EXPECT_NEAR(q->x, c.rx, 1e-9) << c.x << "," << c.z;
    EXPECT_NEAR(q->y, c.ry, 1e-9) << c.x << "," << c.z;
  }
  EXPECT_TRUE(InsideRadar({40, 0}));
  // The distance is the square root of 1800, about 42.4, while 40 is still inside.
  EXPECT_FALSE(InsideRadar({30, 30}));  // a corner of the square lies outside the disc
  // A ground without a size has no extent to scale by, so there is no point at all.
  EXPECT_FALSE(RadarPointOf(TGround{}, p, 0, 0).has_value());
}

TEST(HudText, LandingIndicatorIsGreenOverALandingFieldOrAtTheDeck) {
  TGameContext ctx;
  ctx.ground.Resize(10, 10, 30);  // x and z from -150 to 150
  // The cell under x = 35, z = 65: (35 + 150) / 30 is 6 and (65 + 150) / 30 is 7, both rounded
  // down.
  ctx.ground.pk[6][7].rodzaj = 1;
  // Far outside the grid, so that a case over the ground can never count as being at the deck.
  ctx.mothership = {1000, 500, 1000};
  TPlayer& p = ctx.player;
  struct Case {
    double x, y, z;
    bool namatce, green;
  };
  // The deck counts from 10 units below the mothership's y: 490 is green, 489 is not. The distance
  // is measured in a straight line: 20 and 20 give 28.3, within 35, while 30 and 30 give 42.4,
  // although each alone would fit.
  const Case cases[] = {
      {35, 50, 65, false, true},       // over the landing field's cell
      {35, 50, 65, true, false},       // ... but resting on the deck
      {5, 50, 65, false, false},       // open ground
      {500, 50, 500, false, false},    // outside the grid
      {1020, 490, 1020, false, true},  // level with the deck, within 35 units
      {1030, 490, 1030, false, false}, {1000, 489, 1000, false, false},  // too low
  };
  for (const Case& c : cases) {
    p.x = c.x;
    p.y = c.y;
    p.z = c.z;
    p.namatce = c.namatce;
    EXPECT_EQ(LandingIndicatorGreen(ctx), c.green) << c.x << "," << c.y << "," << c.z;
  }
}

TEST(HudText, HeightIsMeasuredFromTheGroundOrTheDeckUnderTheLander) {
  TGameContext ctx;
  ctx.ground.Resize(10, 10, 30);
  // Every point gets the same height, so the result does not depend on interpolation between them.
  for (TZiemiaPunkt& pt : ctx.ground.pk.Points()) pt.p = 20;
  ctx.mothership = {1000, 500, 1000};
  struct Case {
    double x, y, z;
    int64_t height;
  };
  // The height is y less the ground's 20 and another 5 for the lander, so 125 gives 100 and 24
  // gives -1. Halves go to the even number: 0.5 becomes 0 and 1.5 becomes 2.
  const Case cases[] = {{0, 125, 0, 100}, {0, 24, 0, -1}, {0, 25.5, 0, 0}, {0, 26.5, 0, 2}};
  for (const Case& c : cases) {
    ctx.player.x = c.x;
    ctx.player.y = c.y;
    ctx.player.z = c.z;
    EXPECT_EQ(HudHeight(ctx), c.height) << c.y;
  }
}

// ---------------------------------------------------------------------------------------------
// Flight instruments, without GL.

TEST(HudText, FlightInstrumentsOnlyWhenTheConfigurationAsksForThem) {
  TGameContext bare;
  EXPECT_FALSE(FlightInstrumentsOn(bare));
  tools::TSceneRig rig(PELICARTO_GAME_FOLDER);
  EXPECT_FALSE(FlightInstrumentsOn(rig.ctx));  // off by default
  rig.Config().Extensions.FlightInstruments = true;
  EXPECT_TRUE(FlightInstrumentsOn(rig.ctx));
}

TEST(HudText, VerticalSpeedInUnitsPerSecondWithOneDecimal) {
  const std::pair<double, const char*> cases[] = {
      {0, "0.0/S"},
      {-0.17, "-10.2/S"},  // the crash limit
      {0.04, "+2.4/S"},    // climbing
      {-1.0 / 60, "-1.0/S"},
      {-0.04 / 60, "0.0/S"},  // no "-0.0"
      {-0.06 / 60, "-0.1/S"},
      {-0.17 / 60, "-0.2/S"},
      {-2.5, "-150.0/S"},
      {1e300, "+922337203685477580.7/S"},  // beyond any flight: clamped, not undefined
      {std::nan(""), "0.0/S"},
  };
  for (const auto& [dy, text] : cases) EXPECT_EQ(VerticalSpeedText(dy), text) << dy;
}

TEST(HudText, VerticalSpeedColourAtTheSafeAndTheCrashSpeed) {
  const TTextColour green{0.2f, 1, 0.1f, 0.8f}, white{1, 1, 1, 0.7f}, red{1, 0.2f, 0.1f, 0.9f};
  const double gravity = 0.0022;
  for (const int32_t passengers : {0, 7, 30}) {
    const TSinkLimits limits = SinkLimits(gravity, passengers);
    // The crash limit is the touch-down test's; the safe speed leaves room for one more tick of
    // gravity on the loaded lander before the touch-down is judged.
    EXPECT_DOUBLE_EQ(limits.crash, -kMaxLandingSink);
    EXPECT_NEAR(limits.safe, 0.17 - gravity - 0.0004 * passengers, 1e-12) << passengers;
    struct Case {
      double sink;  // positive is down
      TTextColour colour;
    };
    const double e = 1e-9;
    const Case cases[] = {
        {-0.5, green},  // climbing
        {0, green},
        {limits.safe - e, green},
        {limits.safe, white},
        {limits.safe + e, white},
        {limits.crash - e, white},
        {limits.crash, white},  // still a landing in the touch-down test
        {limits.crash + e, red},
        {3, red},
    };
    for (const Case& c : cases)
      EXPECT_EQ(VerticalSpeedColour(-c.sink, limits), c.colour) << passengers << " sink " << c.sink;
  }
  // Gravity counts no more than 30 passengers, as in flight.
  EXPECT_DOUBLE_EQ(SinkLimits(gravity, 45).safe, SinkLimits(gravity, 30).safe);
  EXPECT_DOUBLE_EQ(SinkLimits(gravity, -3).safe, SinkLimits(gravity, 0).safe);
}

// The readout's colours tell the truth about the lander's own touch-down test, on a landing field
// and on the deck, empty and loaded.
TEST(HudText, GreenTouchesDownAndRedCrashesOnAFieldAndOnTheDeck) {
  tools::TSceneRig rig(PELICARTO_GAME_FOLDER);
  rig.StartFlight(20261215u, 5, 40, 40, 30, 0);
  TGameContext& ctx = rig.ctx;
  const TGround& g = ctx.ground;
  ASSERT_EQ(ctx.game.etap, missionFlight);
  ASSERT_FALSE(ctx.landfields.empty());
  ASSERT_GT(g.grawitacja, 0);
  const TLandfield& field = ctx.landfields[0];
  const double fieldX = g.px + (field.x + 0.5) * g.wlk, fieldZ = g.pz + (field.z + 0.5) * g.wlk;
  ASSERT_EQ(g.pk[field.x][field.z].rodzaj, 1);
  struct Place {
    const char* name;
    double x, z, ground;
  };
  const Place places[] = {
      {"field", fieldX, fieldZ, GroundHeightAt(ctx, fieldX, fieldZ, g.pk[field.x][field.z].p)},
      {"deck", ctx.mothership.x, ctx.mothership.z, ctx.mothership.y},
  };
  const TTextColour green{0.2f, 1, 0.1f, 0.8f}, red{1, 0.2f, 0.1f, 0.9f};
  for (const Place& where : places) {
    for (const int32_t passengers : {0, 12, 40}) {
      for (const bool fast : {false, true}) {
        const TSinkLimits limits = SinkLimits(g.grawitacja, passengers);
        const double sink = fast ? limits.crash + 1e-4 : limits.safe - 1e-4;
        TPlayer& p = ctx.player;
        p.zyje = true;
        p.stoi = p.namatce = false;
        p.x = where.x;
        p.z = where.z;
        p.y = where.ground + 5 + sink / 2;  // this tick takes it below standing height
        p.dx = p.dz = p.szybkier = 0;
        p.dy = -sink;
        p.pilotow = passengers;
        p.zlywsrodku = false;
        p.oslonablysk = 0;
        p.sila = p.maxsila;
        const std::string what =
            std::string(where.name) + " " + std::to_string(passengers) + (fast ? " fast" : " slow");
        EXPECT_EQ(VerticalSpeedColour(p.dy, limits), fast ? red : green) << what;
        LanderTick(ctx);
        EXPECT_EQ(p.stoi, !fast) << what;
        EXPECT_EQ(p.oslonablysk > 1, fast) << what;  // a crash flashes the shield
      }
    }
  }
}

TEST(HudText, FlightInstrumentLabelsAndTheReadoutAboveTheLandingIndicator) {
  TGameContext ctx;
  ctx.player.zyje = true;
  ctx.player.dy = -0.1;
  ctx.ground.grawitacja = 0.002;
  const THudTexts t = FlightInstrumentTexts(ctx, 853);
  ExpectTexts(t,
              {{"SHIELD", alignLeft, 16, 103, 3.5},
               {"FUEL", alignRight, 837, 103, 3.5},
               {"HEIGHT", alignLeft, 116.5, 6, 3.5},
               {"-6.0/S", alignCentre, 140, 76, 4}},
              "flying");
  EXPECT_EQ(t[3].colour, (TTextColour{0.2f, 1, 0.1f, 0.8f}));
  // A lander that is gone has no speed to show.
  ctx.player.zyje = false;
  EXPECT_EQ(FlightInstrumentTexts(ctx, 640).Count(), 3);
  EXPECT_EQ(FlightInstrumentTexts(ctx, 640).Find("-6.0/S"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Frames.

TEST_F(HudTest, RightColumnEndsTenUnitsFromTheRightEdge) {
  ctx->game.ilepilotow = 12;
  ctx->player.pilotow = 0;
  const TFrame hud = Shot(480);  // 4:3: the HUD is 640 units wide
  ASSERT_DOUBLE_EQ(HudWidth(), 640);
  ASSERT_NE(MissionBlockTexts(ctx->game, ctx->player, 640, 480).Find("LEFT:12"), nullptr);
  // "LEFT:12" (second line, size 4): the "2" centred on x = 630 and the "L" on 630 - 6 * 8 = 582.
  const TFrame ref = Shot(480, [](const TGameContext&, TRenderState& state) {
    glColor4f(1, 1, 1, 0.5f);
    DrawText(state, "2", alignLeft, 630, 460, 4);
    DrawText(state, "L", alignLeft, 582, 460, 4);
  });
  const TBox two{626, 456, 634, 464}, ell{578, 456, 586, 464};
  EXPECT_GT(Lit(ref, two), 3);
  EXPECT_GT(Lit(ref, ell), 3);
  EXPECT_LE(Diff(hud, ref, two), 3);
  EXPECT_LE(Diff(hud, ref, ell), 3);

  // On a wide window the column moves with the right edge: W - 10 = 843.
  const TFrame wide = Shot(kShotWidth);
  ASSERT_DOUBLE_EQ(HudWidth(), 853);
  const TFrame wideRef = Shot(kShotWidth, [](const TGameContext&, TRenderState& state) {
    glColor4f(1, 1, 1, 0.5f);
    DrawText(state, "2", alignLeft, 843, 460, 4);
  });
  EXPECT_GT(Lit(wideRef, {839, 456, 847, 464}), 3);
  EXPECT_LE(Diff(wide, wideRef, {839, 456, 847, 464}), 3);
}

TEST_F(HudTest, ClockReadsMinutesAndSecondsAndTurnsRed) {
  const TBox clock{320 - 60, 468 - 8, 320 + 60, 468 + 8};
  for (const auto& [czas, text] : {std::pair{75, "1:15"}, std::pair{5, "0:05"}}) {
    ctx->game.czas = czas;
    const TFrame hud = Shot(480);
    const std::string expected = text;
    const TFrame ref = Shot(480, [&](const TGameContext&, TRenderState& state) {
      Colour(ClockColour(czas));
      DrawText(state, expected, alignCentre, 320, 468, 7);
    });
    EXPECT_GT(Lit(ref, clock), 20) << text;
    EXPECT_LE(Diff(hud, ref, clock), 3) << text;
    // And not some other time.
    const TFrame other = Shot(480, [&](const TGameContext&, TRenderState& state) {
      Colour(ClockColour(czas));
      DrawText(state, czas == 75 ? "1:16" : "0:06", alignCentre, 320, 468, 7);
    });
    EXPECT_GT(Diff(hud, other, clock), 60) << text;
  }
  // At 5 s the digits are red: the brightest pixel of the clock is red with a little green.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ctx->game.czas = 5;
  const TFrame red = Shot(480);
  Bounds(clock, x0, y0, x1, y1);
  std::array<int, 3> brightest{};
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (red.Red(x, y) > brightest[0]) brightest = red.At(x, y);
  EXPECT_GT(brightest[0], 180);
  EXPECT_LT(brightest[1], brightest[0] / 3);
  EXPECT_LT(brightest[2], 20);
}

TEST_F(HudTest, LivesAsIconsUpToThreeThenOneIconAndTheNumber) {
  const TBox lives{189, 8, 246, 29};
  ctx->game.zycia = 3;
  const TFrame three = Shot(480);
  const TFrame threeRef = Shot(480, [](const TGameContext&, TRenderState& state) {
    glColor4f(1, 1, 1, 0.7f);
    for (double x : {200.0, 217.0, 234.0}) DrawIcon(state, 0, x, 18, 10);
  });
  EXPECT_GT(Lit(threeRef, lives), 30);
  EXPECT_LE(Diff(three, threeRef, lives), 3);
  ctx->game.zycia = 4;
  const TFrame four = Shot(480);
  const TFrame fourRef = Shot(480, [](const TGameContext&, TRenderState& state) {
    glColor4f(1, 1, 1, 0.7f);
    DrawIcon(state, 0, 200, 18, 10);
    DrawText(state, "4", alignLeft, 220, 18, 7);
  });
  EXPECT_LE(Diff(four, fourRef, lives), 3);
  EXPECT_GT(Diff(three, four, lives), 60);
  ctx->game.zycia = 0;
  EXPECT_EQ(Lit(Shot(480), lives), 0);
}

TEST_F(HudTest, AFighterStraightAheadShowsAboveTheRadarCentre) {
  ctx->tickCount = 5;  // fully lit blips, two pixels wide
  // Only entry 1 is switched on, so the blip must be found although it is not the first in the
  // list.
  ctx->fighters.assign(3, TFighter{});
  // Four headings, two of them oblique, so a turn in the wrong direction or a swapped axis cannot
  // go unnoticed.
  for (double kier : {0.0, 90.0, 225.0, 300.0}) {
    TPlayer& p = ctx->player;
    p.kier = kier;
    const double rad = kier * std::acos(-1.0) / 180;
    TFighter& f = ctx->fighters[1];
    f.jest = true;
    // Straight ahead is (sin, -cos): heading 0 looks along -z, heading 90 along +x. The radar
    // turns with the lander, so the blip must stay above the centre for each heading.
    f.x = p.x + 480 * std::sin(rad);  // a quarter of the radar's reach ahead: 20 units
    f.z = p.z - 480 * std::cos(rad);
    const TFrame frame = Shot(480);
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const auto c = frame.At(x, y);
        // Picks out the blip by its colour, strong in red and blue and weaker in green. The centre
        // point has little blue and is not counted.
        if (c[0] > 200 && c[1] < 130 && c[2] > 200) {
          sx += x + 0.5;
          sy += y + 0.5;
          ++n;
        }
      }
    ASSERT_GT(n, 0) << kier;
    // The mean of the blip's pixels, taken at their centres, should be (37.5, 52.5): HUD point
    // (50, 70) at 0.75 pixels a unit. The tolerance covers rounding to whole pixels.
    EXPECT_NEAR(sx / n, PixelX(50), 1.5) << kier;
    EXPECT_NEAR(sy / n, PixelY(70), 1.5) << kier;
  }
  // A shot-down fighter is not shown.
  ctx->fighters[1].zniszczony = true;
  // The fighter still has jest set, so it is the zniszczony flag that hides it.
  const TFrame none = Shot(480);
  int n = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const auto c = none.At(x, y);
      if (c[0] > 200 && c[1] < 130 && c[2] > 200) ++n;
    }
  EXPECT_EQ(n, 0);
}

TEST_F(HudTest, DestroyedWithTheGoalReachedShowsLossAndTheContinuePrompt) {
  ctx->player.zyje = false;
  ctx->game.moznakonczyc = true;
  const std::string key = FinishMissionKeyText(*ctx);
  ASSERT_EQ(key, "W");
  const TFrame hud = Shot(480);
  const std::string prompt = "PRESS [" + key + "] TO CONTINUE";
  const TFrame ref = Shot(480, [&](const TGameContext&, TRenderState& state) {
    glColor4f(1, 0, 0, 1);
    DrawText(state, "LANDER DESTROYED!", alignCentre, 320, 420, 7);
    glColor4f(0.7f, 0.3f, 1, 0.8f);
    DrawText(state, "MISSION FINISHED", alignCentre, 320, 310, 7);
    DrawText(state, prompt, alignCentre, 320, 285, 6);
  });
  for (const TBox& b :
       {TextBox("LANDER DESTROYED!", alignCentre, 320, 420, 7),
        TextBox("MISSION FINISHED", alignCentre, 320, 310, 7), TextBox(prompt, alignCentre, 320, 285, 6)}) {
    EXPECT_GT(Lit(ref, b), 50);
    EXPECT_LE(Diff(hud, ref, b), 3);
  }
  // With no landers left the game is over.
  ctx->game.koniecgry = true;
  const TFrame over = Shot(480);
  const TFrame overRef = Shot(480, [](const TGameContext&, TRenderState& state) {
    glColor4f(0.3f, 0.8f, 1, 1);
    DrawText(state, "GAME OVER", alignCentre, 320, 240, 12);
  });
  const TBox b = TextBox("GAME OVER", alignCentre, 320, 240, 12);
  EXPECT_GT(Lit(overRef, b), 100);
  EXPECT_LE(Diff(over, overRef, b), 3);
}

TEST_F(HudTest, PauseScreen) {
  const TBox paused = TextBox("PAUSED", alignCentre, 320, 280, 10);
  const TBox quit = TextBox("PRESS [Q] TO QUIT", alignCentre, 320, 210, 7);
  EXPECT_EQ(Lit(Shot(480), paused), 0);
  ctx->game.pauza = true;
  const TFrame hud = Shot(480);
  const TFrame ref = Shot(480, [](const TGameContext&, TRenderState& state) {
    glColor4f(1, 0.8f, 0.1f, 0.8f);
    DrawText(state, "PAUSED", alignCentre, 320, 280, 10);
    glColor4f(0.4f, 0.8f, 0.3f, 0.8f);
    DrawText(state, "PRESS [ESC] TO CONTINUE", alignCentre, 320, 240, 7);
    DrawText(state, "PRESS [Q] TO QUIT", alignCentre, 320, 210, 7);
    DrawText(state, "PRESS [S] FOR SETTINGS SCREEN", alignCentre, 320, 180, 7);
  });
  for (const TBox& b : {paused, quit, TextBox("PRESS [ESC] TO CONTINUE", alignCentre, 320, 240, 7),
                        TextBox("PRESS [S] FOR SETTINGS SCREEN", alignCentre, 320, 180, 7)}) {
    EXPECT_GT(Lit(ref, b), 50);
    EXPECT_LE(Diff(hud, ref, b), 3);
  }
}

TEST_F(HudTest, FuelGaugeAtTheRightEdgeAndNoGaugeWithoutSegments) {
  const TBox fuel{620, 95, 635, 415};
  const TBox shield{5, 95, 20, 415};
  const TFrame full = Shot(480);
  // The threshold is lowered to 20 because segments have an alpha of at most 0.4, so even a full
  // channel reaches only about 102.
  EXPECT_GT(Lit(full, fuel, 20), 40);
  EXPECT_GT(Lit(full, shield, 20), 40);
  // The bottom of the fuel gauge is red, its top (full tank) yellow.
  ctx->player.paliwo = 400;
  const TFrame tank = Shot(480);
  const auto bottom = tank.At(static_cast<int>(PixelX(632)), static_cast<int>(PixelY(100)));
  // The top segment of a full tank is empty (its fill is v mod 20); the one below is almost yellow.
  const auto top = tank.At(static_cast<int>(PixelX(632)), static_cast<int>(PixelY(386)));
  // Red has far more red than green; yellow has green close to red and little blue. Ratios are
  // used because the alpha dims all channels alike.
  EXPECT_GT(bottom[0], 2 * bottom[1]);
  EXPECT_GT(top[1], top[0] / 2);
  EXPECT_GT(top[0], 2 * top[2]);
  // A tank or shield too small for one segment draws no gauge (and no division by zero).
  ctx->player.maxpaliwa = 19;
  ctx->player.paliwo = 19;
  // 0.1 * 120 = 12 is less than the 20 of one segment, as is the tank of 19 above.
  ctx->player.maxsila = 0.1;
  ctx->player.sila = 0.1;
  const TFrame none = Shot(480);
  EXPECT_EQ(Lit(none, fuel, 20), 0);
  EXPECT_EQ(Lit(none, shield, 20), 0);
}

// The instruments cover nothing of the HUD as it is drawn without them, and change no pixel
// outside their own texts: with the option off the frame is the plain HUD. Checked in a quiet
// flight and in states that crowd the bottom of the screen.
TEST_F(HudTest, FlightInstrumentsAddTheirTextsAndNothingElse) {
  struct State {
    const char* name;
    std::function<void(TGameContext&)> set;
    int viewport;
  };
  const State states[] = {
      {"quiet", [](TGameContext&) {}, 480},
      {"crowded",
       [](TGameContext& c) {
         TPlayer& p = c.player;
         p.maxsila = p.sila = 5;  // the widest gauges
         p.maxpaliwa = p.paliwo = 550;
         p.temp = 420;  // the temperature bar at its highest, and the warning
         p.y = 2905;    // a four-digit height and "too high"
         p.kier = 190;  // the radar's heading mark points up towards the shield label
         p.zlywsrodku = true;
         p.dy = -0.4;
         c.game.czas = 30;
         c.game.zycia = 7;
         c.cheatCodes.god = c.cheatCodes.fuel = c.cheatCodes.weapon = true;
         c.cheatCodes.load = c.cheatCodes.time = c.cheatCodes.bigHeads = true;
       },
       480},
      {"low, on a wide window",
       [](TGameContext& c) {
         c.player.y = 5 + 40;  // the height line under the landing indicator
         c.player.dy = -0.169;
         c.player.paliwo = 30;  // "LOW FUEL!"
       },
       kShotWidth},
  };
  const TPlayer player = ctx->player;
  const TGame game = ctx->game;
  for (const State& state : states) {
    ctx->player = player;
    ctx->game = game;
    ctx->cheatCodes.Clear();
    state.set(*ctx);
    rig->Config().Extensions.FlightInstruments = false;
    const TFrame off = Shot(state.viewport);
    rig->Config().Extensions.FlightInstruments = true;
    const TFrame on = Shot(state.viewport);
    const THudTexts texts = FlightInstrumentTexts(*ctx, static_cast<int32_t>(HudWidth()));
    ASSERT_EQ(texts.Count(), 4) << state.name;
    const TFrame ref = Shot(state.viewport, [&](const TGameContext&, TRenderState& s) {
      for (const THudText& t : texts) {
        Colour(t.colour);
        DrawText(s, t.text, t.align, t.x, t.y, t.size);
      }
    });
    std::vector<TBox> boxes;
    for (const THudText& t : texts) {
      const TBox b = TextBox(t.text, t.align, t.x, t.y, t.size);
      boxes.push_back(b);
      EXPECT_EQ(Lit(off, b, 20), 0) << state.name << ": " << t.text << " covers the HUD";
      EXPECT_GT(Lit(on, b), 8) << state.name << ": " << t.text;
      EXPECT_LE(Diff(on, ref, b), 3) << state.name << ": " << t.text;
    }
    // Outside the texts' boxes nothing changed.
    std::vector<uint8_t> inside(static_cast<size_t>(on.width) * on.height, 0);
    for (const TBox& b : boxes) {
      int x0, y0, x1, y1;
      Bounds(b, x0, y0, x1, y1);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) inside[static_cast<size_t>(y) * on.width + x] = 1;
    }
    size_t changedOutside = 0;
    for (int y = 0; y < on.height; ++y)
      for (int x = 0; x < on.width; ++x)
        if (!inside[static_cast<size_t>(y) * on.width + x] && on.At(x, y) != off.At(x, y)) ++changedOutside;
    EXPECT_EQ(changedOutside, 0u) << state.name;
    EXPECT_GT(DifferingPixels(on, off), 0u) << state.name;
  }
}

// The readout's colour in a frame: green sinking gently, white on the edge, red too fast.
TEST_F(HudTest, TheVerticalSpeedReadoutTurnsGreenOrRed) {
  rig->Config().Extensions.FlightInstruments = true;
  ctx->ground.grawitacja = 0.002;
  const TSinkLimits limits = SinkLimits(ctx->ground.grawitacja, 0);
  struct Case {
    double dy;
    int dominant;  // 0 red, 1 green, -1 white
  };
  const Case cases[] = {{-(limits.safe - 0.01), 1}, {-(limits.safe + limits.crash) / 2, -1}, {-0.25, 0}};
  for (const Case& c : cases) {
    ctx->player.dy = c.dy;
    const TFrame f = Shot(480);
    const TBox box = TextBox(VerticalSpeedText(c.dy), alignCentre, 140, 76, 4);
    int x0, y0, x1, y1;
    Bounds(box, x0, y0, x1, y1);
    std::array<int, 3> brightest{};
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const auto p = f.At(x, y);
        if (p[0] + p[1] + p[2] > brightest[0] + brightest[1] + brightest[2]) brightest = p;
      }
    if (c.dominant < 0) {
      EXPECT_GT(std::min({brightest[0], brightest[1], brightest[2]}), 120) << c.dy;
    } else {
      const int other = 1 - c.dominant;
      EXPECT_GT(brightest[static_cast<size_t>(c.dominant)], 150) << c.dy;
      EXPECT_LT(brightest[static_cast<size_t>(other)], brightest[static_cast<size_t>(c.dominant)] / 3)
          << c.dy;
      EXPECT_LT(brightest[2], brightest[static_cast<size_t>(c.dominant)] / 3) << c.dy;
    }
  }
}

TEST_F(HudTest, LeavesTheFlightStateForTheNextFrame) {
  // The HUD is the last pass of a flight frame, so what it leaves behind is what the next frame
  // starts with.
  Shot(kShotWidth);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  // Starts as the opposite of what is expected, so a query that writes nothing cannot pass.
  GLboolean depthMask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  EXPECT_TRUE(depthMask);
  GLfloat pointSize = 0;
  glGetFloatv(GL_POINT_SIZE, &pointSize);
  EXPECT_EQ(pointSize, 1);
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  // A depth of 1 is the bare stack: every push during the frame had its pop.
  EXPECT_EQ(depth, 1);
  // The projection is the 70-degree flight projection.
  GLdouble projection[16], expected[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  // GL computes the expected matrix itself, on a pushed copy that is popped afterwards, so the
  // projection under test is not lost. It was read before this, as the two would otherwise share
  // the same slot.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  const TRenderState& s = renderer->State();
  gluPerspective(70, s.metrics.aspect, 0.2, s.ranges.farPlane);
  glGetDoublev(GL_PROJECTION_MATRIX, expected);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(projection[i], expected[i], 1e-5) << i;
}

TEST_F(HudTest, BusyFlight) {
  ASSERT_TRUE(rig->LoadModels());
  renderer->State().lights = TLightArrays{};
  rig->Config().Display.Brightness = 5;
  rig->StartFlight(20261215u, 5, 40, 40, 30, 240);
  ASSERT_EQ(ctx->game.etap, missionFlight);
  // Fighters around the lander.
  const TPlayer& p = ctx->player;
  ctx->fighters.assign(std::max<size_t>(ctx->fighters.size(), 6), TFighter{});
  for (int i = 0; i < 6; ++i) {
    TFighter& f = ctx->fighters[static_cast<size_t>(i)];
    f.jest = true;
    f.x = p.x + (600 + 300 * i) * std::sin(i * 1.1);
    f.z = p.z + (600 + 300 * i) * std::cos(i * 1.1);
    f.y = p.y + 50;
  }
  ctx->player.paliwo = 35;
  ctx->game.czas = 45;
  ctx->tickCount = 5;  // the blips are fully lit
  ctx->cheatCodes.god = true;
  ctx->cheatCodes.bigHeads = true;
  const TFrame cool = Shot(kShotWidth);
  ctx->player.temp = 250;
  const TFrame hot = Shot(kShotWidth);
  // The HUD is there over the flight: the radar's centre point, and the warning that the
  // temperature brings.
  const auto centre = hot.At(static_cast<int>(PixelX(50)), static_cast<int>(PixelY(50)));
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[2], 80);
  const TBox warning = TextBox("HIGH TEMPERATURE!", alignCentre, 426, 60, 7);
  EXPECT_GT(Diff(cool, hot, warning), 100);
  // The flight instruments show over the scene too.
  rig->Config().Extensions.FlightInstruments = true;
  const TFrame instruments = Shot(kShotWidth);
  rig->Config().Extensions.FlightInstruments = false;
  for (const THudText& t : FlightInstrumentTexts(*ctx, 853))
    EXPECT_GT(Diff(hot, instruments, TextBox(t.text, t.align, t.x, t.y, t.size)), 60) << t.text;
  ctx->game.pauza = true;
  const TFrame paused = Shot(kShotWidth);
  EXPECT_GT(Diff(hot, paused, TextBox("PAUSED", alignCentre, 426.5, 280, 10)), 100);
}

}  // namespace
}  // namespace pelicarto::test
