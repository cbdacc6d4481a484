/*
 * Each frame DrawHud computes virtual-screen sizes, switches GL to a flat projection, and draws
 * the parts back to front with blending on and the depth test off, so later parts cover earlier
 * ones. Wording, position and colour come from functions that read the game state and return
 * THudTexts, which DrawTexts then paints; gauges, temperature bar, landing indicator, radar and
 * wind arrow are drawn directly with immediate-mode GL. The drawing helpers set neither projection
 * nor blending themselves, so they rely on DrawHud's setup. Game state is only read here.
 */
#include "game/render/hud.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "game/player/lander_tick.h"
#include "game/world/context.h"
#include "game/world/ground.h"
#include "shared/config/config.h"
#include "shared/math/numbers.h"

namespace pelicarto {
namespace {

// Half of the 80-unit square that the whole world is scaled to. RadarPointOf and DrawRadar write
// that 80 as a literal, so the three must change together.
constexpr double kRadarRadius = 40;

constexpr TTextColour kMissionColour{1, 1, 1, 0.5f};
constexpr TTextColour kCheatColour{0.4f, 0.8f, 1, 0.8f};
constexpr TTextColour kBottomRowColour{1, 1, 1, 0.7f};
constexpr TTextColour kScoreColour{0.3f, 0.7f, 1, 0.6f};
constexpr TTextColour kRed{1, 0, 0, 1};
constexpr TTextColour kYellow{1, 1, 0, 1};
constexpr TTextColour kPromptColour{0.7f, 0.3f, 1, 0.8f};

// Flight instruments. The labels sit beside the bottom ends of the gauges and under the height,
// the readout between the landing indicator and the warnings above it.
constexpr TTextColour kInstrumentLabelColour{1, 1, 1, 0.5f};
constexpr TTextColour kSafeSinkColour{0.2f, 1, 0.1f, 0.8f};
constexpr TTextColour kCrashSinkColour{1, 0.2f, 0.1f, 0.9f};
constexpr double kInstrumentLabelSize = 3.5;
constexpr double kGaugeLabelY = 103;
// The lowest gauge segment reaches 10 units in from the screen edge, so a label starting at 16
// stands 6 units clear of it.
constexpr double kGaugeLabelInset = 16;
constexpr double kHeightLabelX = 116.5;  // its first letter lines up with the height's first digit
constexpr double kHeightLabelY = 6;
constexpr double kReadoutX = 140;  // over the landing indicator
constexpr double kReadoutY = 76;
constexpr double kReadoutSize = 4;
// Turns speeds per tick into speeds per second for the readout.
constexpr double kTicksPerSecond = 60;

std::string Num(int64_t v) {
  return std::to_string(v);
}

void SetColour(const TTextColour& c) {
  glColor4f(c[0], c[1], c[2], c[3]);
}

// DrawText has no colour parameter, so the GL colour is set afresh before each text.
void DrawTexts(const TRenderState& state, const THudTexts& texts) {
  for (const THudText& t : texts) {
    SetColour(t.colour);
    DrawText(state, t.text, t.align, t.x, t.y, t.size);
  }
}

bool StandingOnMothership(const TPlayer& p) {
  return p.stoi && p.namatce;
}

// Splits a gauge into segments of 20 value units within about 320 screen units. With v = 50 and
// full = 100: n = 5, s = 320 / 5 - 1 = 63, k = 2, and three segments are shown, the third half
// filled. An early return leaves shown at 0, so nothing is drawn.
THudGauge GaugeOf(int64_t v, int64_t full) {
  THudGauge g;
  g.v = v;
  g.n = full / 20;
  // A maximum below one segment would divide the gauge's height by zero: no gauge then.
  if (g.n <= 0) return g;
  // Integer division: s reaches 0 once n exceeds 160, which the test below turns into an empty
  // gauge before 322 / g.s could divide by zero.
  g.s = 320 / g.n - 1;
  g.k = g.v / 20;
  // Segment j is drawn while (j + 1) s + 93 <= 415; with no height left nothing would show.
  if (g.s <= 0 || g.k < 0) return g;
  // The second limit cuts off the top. A full gauge of 100 has k = 5 and would ask for a sixth,
  // wholly transparent segment, but 322 / 63 = 5 stops it.
  g.shown = std::min<int64_t>(g.k + 1, 322 / g.s);
  return g;
}

// Quad corners are given counter-clockwise, so that face culling keeps them.
void GradientQuad(double x0, double y0, double x1, double y1, float a00, float a10, float a11, float a01) {
  // Black throughout; only the opacity varies, and GL interpolates it between the corners. The
  // alphas follow the vertices: lower left, lower right, upper right, upper left. Must be called
  // between glBegin(GL_QUADS) and glEnd.
  glColor4f(0, 0, 0, a00);
  glVertex2d(x0, y0);
  glColor4f(0, 0, 0, a10);
  glVertex2d(x1, y0);
  glColor4f(0, 0, 0, a11);
  glVertex2d(x1, y1);
  glColor4f(0, 0, 0, a01);
  glVertex2d(x0, y1);
}

// Both gauges go into one quad batch, fuel along the right edge and shield along the left.
// Segments are stacked upwards from y = 95, and each is one unit wider than the one below it,
// growing towards the middle of the screen.
void DrawGauges(const TGameContext& ctx, int32_t W) {
  const TPlayer& p = ctx.player;
  const THudGauge fuel = FuelGauge(p.paliwo, p.maxpaliwa);
  const THudGauge shield = ShieldGauge(p.sila, p.maxsila);
  glBegin(GL_QUADS);
  for (int64_t j = 0; j < fuel.shown; ++j) {
    const double f = static_cast<double>(j) / static_cast<double>(fuel.n);
    // The colour follows the segment's place in the gauge, not the amount left: red at the bottom,
    // nearing yellow at the top.
    glColor4d(1, 0.1 + 0.9 * f, 0.1, GaugeSegmentAlpha(fuel, j));
    // Segment j ends at (j + 1) s + 93 and the next starts at (j + 1) s + 95, which leaves a gap
    // of 2 units. For s = 63 the lowest one spans 95 to 156.
    const double top = static_cast<double>((j + 1) * fuel.s + 93),
                 bottom = static_cast<double>(j * fuel.s + 95);
    const double left = static_cast<double>(W - 10 - j);
    glVertex2d(left, top);
    glVertex2d(left, bottom);
    glVertex2d(W - 5, bottom);
    glVertex2d(W - 5, top);
  }
  for (int64_t j = 0; j < shield.shown; ++j) {
    const double f = static_cast<double>(j) / static_cast<double>(shield.n);
    glColor4d(0.5 * f, 0.4 + 0.5 * f, 0.9 + 0.1 * f, GaugeSegmentAlpha(shield, j));
    const double top = static_cast<double>((j + 1) * shield.s + 93),
                 bottom = static_cast<double>(j * shield.s + 95);
    // The mirror image of the fuel side: the outer edge stays at 5 and the inner one moves right,
    // from 10 for the lowest segment.
    const double right = static_cast<double>(j + 10);
    glVertex2d(5, top);
    glVertex2d(5, bottom);
    glVertex2d(right, bottom);
    glVertex2d(right, top);
  }
  glEnd();
}

void DrawTemperatureBar(const TGameContext& ctx) {
  const double temp = ctx.player.temp;
  // A temperature of 280 gives a bar about 67 units high, and 420 one of 100 units.
  const double h = temp / 4.2;
  glBegin(GL_QUADS);
  // Same threshold and same blink phase as the high-temperature warning in WarningTexts, so the
  // bar's foot and the text flash together.
  if (temp >= 240 && Mod(ctx.tickCount, 20) <= 10)
    glColor4d(0.6, 0, 0, 0.7);
  else
    glColor4d(0, 0, 0.3, 0.4);
  glVertex2d(100, 10);
  glVertex2d(110, 10);
  // The upper edge grows more opaque with heat: 0.4 at zero, 0.8 at 280.
  glColor4d(1, 0.3, 0, temp / 700 + 0.4);
  glVertex2d(110, 10 + h);
  glVertex2d(100, 10 + h);
  glEnd();
}

void DrawLandingIndicator(const TRenderState& state, const TGameContext& ctx, int64_t height) {
  if (LandingIndicatorGreen(ctx))
    glColor4d(0.2, 1, 0.1, 0.4);
  else
    glColor4d(1, 0.2, 0.1, 0.4);
  DrawIcon(state, 0, 140, 60, 10);
  // The line climbs towards the icon as the lander descends: height 75 puts it at y = 25, height 0
  // at y = 50. From 76 up it is left out.
  if (height < 76) {
    const double y = 50 - static_cast<double>(height) / 3;
    glBegin(GL_LINES);
    glVertex2d(132, y);
    glVertex2d(148, y);
    glEnd();
  }
}

// Everything is drawn in a frame centred at (50, 50) and turned by the lander's kier, so blips can
// be plotted straight from RadarPointOf without being rotated one by one.
void DrawRadar(const TGameContext& ctx) {
  const TGround& g = ctx.ground;
  const TPlayer& p = ctx.player;
  const int32_t t = ctx.tickCount;
  glPushMatrix();
  glTranslated(50, 50, 0);
  glRotated(p.kier + 180, 0, 0, 1);
  // The disc: 24 slices of 15 degrees, bright at the centre.
  glPushMatrix();
  // The slice's other rim corner, 15 degrees (pi / 12) from the top: about (10.4, 38.6). One
  // triangle is reused for the whole disc by turning the matrix after each slice.
  const double edgeX = kRadarRadius * std::sin(std::numbers::pi / 12),
               edgeY = kRadarRadius * std::cos(std::numbers::pi / 12);
  for (int i = 0; i < 24; ++i) {
    glBegin(GL_TRIANGLES);
    glColor4d(0.4, 0.4, 0.7, 0.5);
    glVertex2d(0, 0);
    glColor4d(0.2, 0.2, 0.4, 0.3);
    glVertex2d(edgeX, edgeY);
    glVertex2d(0, kRadarRadius);
    glEnd();
    glRotated(15, 0, 0, 1);
  }
  glPopMatrix();
  // The heading mark, in the colour of the disc's rim.
  glBegin(GL_TRIANGLES);
  // This lies in the turned frame too, so it travels round the rim together with the blips.
  glVertex2d(0, 48);
  glVertex2d(-4, 40);
  glVertex2d(4, 40);
  glEnd();

  // Blip opacity before blinking: 0.2 when widac is 0, 0.7 when it is 1. Survivors and turrets use
  // it; the mothership and the fighters do not.
  const double visible = g.widac / 2 + 0.2;
  glPointSize(1);
  glBegin(GL_POINTS);
  if (ctx.game.rodzajmisji == rescueMission || ctx.game.sandboxMode) {
    // BlinkFactor can go below zero. GL clamps a negative alpha to 0, so the blip is simply
    // invisible for those ticks.
    const double a = visible * BlinkFactor(t);
    for (const auto& s : ctx.survivors) {
      if (!s->jest || s->nalotnisku < 0) continue;
      // The point is empty when the world has no grid, so it must be tested before it is
      // dereferenced.
      const auto q = RadarPointOf(g, p, s->x, s->z);
      if (!q || !InsideRadar(*q)) continue;
      glColor4d(0.5, 1, 0.5, a);
      glVertex2d(q->x, q->y);
    }
  }
  if (ctx.game.rodzajmisji == turretMission || ctx.game.rodzajmisji == fighterMission ||
      ctx.game.sandboxMode) {
    // Ten ticks is half the blink period, which sets turrets in opposite phase to survivors when
    // the sandbox shows both.
    const double a = visible * BlinkFactor(t + 10);
    for (const TTurretGun& d : ctx.turrets) {
      if (!d.jest || d.rozwalone) continue;
      const auto q = RadarPointOf(g, p, d.x, d.z);
      if (!q || !InsideRadar(*q)) continue;
      glColor4d(1, 0.5, 0.5, a);
      glVertex2d(q->x, q->y);
    }
  }
  glEnd();

  // The mothership, wherever its point falls.
  if (const auto m = RadarPointOf(g, p, ctx.mothership.x, ctx.mothership.z)) {
    // Radar units per world unit along each axis; the divisions are guarded because RadarPointOf
    // yields nothing for a zero-sized grid. In a world of 100 cells of 40 units, sx is 0.02 and
    // the tip lies 10.6 units from the mothership's point.
    const double sx = 80.0 / g.wx / g.wlk, sz = 80.0 / g.wz / g.wlk;
    glColor4d(0, 1, 0, BlinkFactor(t + 10) / 2 + 0.1);
    glBegin(GL_TRIANGLES);
    glVertex2d(m->x + 530 * sx, m->y);
    glVertex2d(m->x - 410 * sx, m->y + 300 * sz);
    glVertex2d(m->x - 410 * sx, m->y - 300 * sz);
    glEnd();
  }

  // The point size cannot be changed between glBegin and glEnd, so the fighters need a batch of
  // their own. They are drawn larger for 7 ticks out of 12.
  glPointSize(Mod(t, 12) > 4 ? 2.0f : 1.0f);
  glBegin(GL_POINTS);
  glColor4d(1, 0.3, 1, BlinkFactor(t + 10));
  for (const TFighter& f : ctx.fighters) {
    if (!f.jest || f.zniszczony) continue;
    const auto q = RadarPointOf(g, p, f.x, f.z);
    if (!q || !InsideRadar(*q)) continue;
    glVertex2d(q->x, q->y);
  }
  glEnd();

  // The lander itself, at the centre and drawn last so that no blip hides it. The size of 3 stays
  // set until DrawHud restores the saved one.
  glPointSize(3);
  glColor3d(1, 0.3, 0.1);
  glBegin(GL_POINTS);
  glVertex2d(0, 0);
  glEnd();
  glPopMatrix();
}

void DrawWindAndPhysics(const TRenderState& state, const TGameContext& ctx, int32_t W) {
  glPushMatrix();
  glTranslated(W - 90, 26, 0);
  // Written before the rotation so that the number stays upright while the arrow turns. A wind of
  // 0.0123 is shown as 123.
  DrawText(state, Num(Round(ctx.wind * 10000)), alignCentre, 0, 0, 4);
  glRotated(ctx.player.kier - ctx.windDirection, 0, 0, 1);
  glColor4d(1, 1, 0.4, 0.4);
  glBegin(GL_TRIANGLES);
  glVertex2d(-5, -15);
  glVertex2d(5, -15);
  glVertex2d(0, 15);
  glEnd();
  glPopMatrix();
  SetColour(kBottomRowColour);
  DrawIcon(state, 3, W - 50, 28, 7);
  DrawIcon(state, 4, W - 50, 17, 7);
  SetColour(kScoreColour);
  DrawText(state, Num(Round(ctx.ground.grawitacja * 10000)), alignLeft, W - 30, 28, 4);
  // This figure falls as gestoscpowietrza rises: 0 is shown as 1000, 0.05 as 950.
  DrawText(state, Num(Round(1000 - ctx.ground.gestoscpowietrza * 1000)), alignLeft, W - 30, 17, 4);
}

void DrawBottomRow(const TRenderState& state, const TGameContext& ctx, int32_t W, int64_t height) {
  const TGame& game = ctx.game;
  const TPlayer& p = ctx.player;
  SetColour(kBottomRowColour);
  // Up to three lives are drawn as icons at x = 200, 217 and 234. A fourth would stand at 251,
  // crowding the icon at 270, so from four on a single icon and a number are used.
  if (game.zycia < 4) {
    for (int32_t i = 0; i < game.zycia; ++i) DrawIcon(state, 0, 200 + 17 * i, 18, 10);
  } else {
    DrawIcon(state, 0, 200, 18, 10);
    DrawText(state, Num(game.zycia), alignLeft, 220, 18, 7);
  }
  DrawText(state, Num(height), alignLeft, 120, 18, 7);
  DrawIcon(state, 1, 270, 18, 10);
  DrawText(state, Num(p.ilerakiet), alignLeft, 290, 18, 7);
  DrawIcon(state, 2, 340, 18, 10);
  DrawText(state, Num(p.iledzialko), alignLeft, 360, 18, 7);
  DrawIcon(state, 5, W - 220, 28, 7);
  DrawIcon(state, 6, W - 220, 17, 7);
  SetColour(kScoreColour);
  DrawText(state, Num(game.kasa), alignLeft, W - 200, 28, 4);
  DrawText(state, Num(game.pkt), alignLeft, W - 200, 17, 4);
}

}  // namespace

// Texts beyond kCapacity are dropped silently, which keeps end() inside the array. A part that
// needs more than 12 texts must raise the capacity.
void THudTexts::Add(std::string text, uint8_t align, double x, double y, double size,
                    const TTextColour& colour) {
  if (count_ >= kCapacity) return;
  THudText& t = items_[static_cast<size_t>(count_++)];
  t.text = std::move(text);
  t.align = align;
  t.x = x;
  t.y = y;
  t.size = size;
  t.colour = colour;
}

// The pointer refers to an item inside this object, so it must not outlive it. Adding further
// texts does not move the earlier ones.
const THudText* THudTexts::Find(std::string_view text) const {
  for (const THudText& t : *this)
    if (t.text == text) return &t;
  return nullptr;
}

// Falls in a straight line over 13 ticks, then stays at full strength for 7: phase 4 gives 0.5,
// phase 8 gives 0, phase 12 gives -0.5, phases 13 to 19 give 1. Callers use it as an opacity, so
// the values below zero form the dark part of the blink.
double BlinkFactor(int32_t t) {
  const int32_t phase = Mod(t, 20);
  return phase > 12 ? 1.0 : (8.0 - phase) / 8.0;
}

// Minutes are not folded into hours: 3605 gives "60:05". The leading zero is added only for
// remainders 0 to 9.
std::string ClockText(int32_t czas) {
  const int32_t seconds = Mod(czas, 60);
  std::string text = Num(czas / 60) + ":";
  if (seconds >= 0 && seconds < 10) text += "0";
  return text + Num(seconds);
}

// The change from white comes at the same 60 seconds at which WarningTexts begins to warn about
// the time.
TTextColour ClockColour(int32_t czas) {
  if (czas > 59) return {1, 1, 1, 0.7f};
  if (czas >= 20) return {1, 0.7f, 0.4f, 0.7f};
  return {1, 0.2f, 0, 0.9f};
}

// The sandbox is tested first, so its full list of counters replaces the block of whatever mission
// kind is set. A kind that matches no branch gives an empty result.
THudTexts MissionBlockTexts(const TGame& game, const TPlayer& player, int32_t W, int32_t H) {
  THudTexts t;
  const double right = W - 10;
  // Row 0 is the top line, 10 units below the screen's upper edge; each further row is 10 units
  // lower.
  const auto line = [&](int row, std::string text) {
    t.Add(std::move(text), alignRight, right, H - 10 - 10 * row, 4, kMissionColour);
  };
  const std::string boarded = "BOARDED:" + Num(player.pilotow) + "/" + Num(player.ladownosc);
  // People already on board still count as left. The sum is widened to 64 bits first so that it
  // cannot overflow.
  const std::string left = "LEFT:" + Num(static_cast<int64_t>(game.ilepilotow) + player.pilotow);
  const std::string mission = "MISSION " + Num(game.planeta) + ":\r";
  if (game.sandboxMode) {
    t.Add("SANDBOX MODE", alignLeft, 10, H - 10, 5, kMissionColour);
    line(0, boarded);
    line(1, left);
    line(2, "KILLED:" + Num(game.zginelo));
    line(3, "TURRETS DESTROYED:" + Num(game.dzialekzniszczonych));
    line(4, "LEFT:" + Num(game.iledzialek));
    line(5, "FIGHTERS DESTROYED:" + Num(game.fightersDestroyed));
  } else if (game.rodzajmisji == rescueMission) {
    t.Add(mission + "RESCUE SURVIVORS", alignLeft, 10, H - 10, 5, kMissionColour);
    line(0, boarded);
    line(1, left);
    line(2, "RESCUED:" + Num(game.zabranych) + "/" + Num(game.minimum));
    line(3, "KILLED:" + Num(game.zginelo));
  } else if (game.rodzajmisji == turretMission) {
    t.Add(mission + "DESTROY ENEMY TURRETS", alignLeft, 10, H - 10, 5, kMissionColour);
    line(0, "LEFT:" + Num(game.iledzialek));
    line(1, "TURRETS DESTROYED:" + Num(game.dzialekzniszczonych) + "/" + Num(game.dzialekminimum));
  } else if (game.rodzajmisji == fighterMission) {
    t.Add(mission + "DESTROY ENEMY FIGHTERS", alignLeft, 10, H - 10, 5, kMissionColour);
    line(1, "FIGHTERS DESTROYED:" + Num(game.fightersDestroyed) + "/" + Num(game.fightersMinimum));
  }
  return t;
}

THudTexts CheatLabelTexts(const TCheatCodes& cheats, int32_t H) {
  THudTexts t;
  const std::pair<bool, const char*> labels[] = {
      {cheats.god, "MAX SHIELDS"},        {cheats.fuel, "MAX FUEL"}, {cheats.weapon, "MAX WEAPONS"},
      {cheats.load, "MAX LOAD CAPACITY"}, {cheats.time, "MAX TIME"}, {cheats.bigHeads, "BIG HEADS"}};
  // The row depends on the place in the table, not on how many cheats are on: with H = 480, MAX
  // FUEL stays at y = 439 even when MAX SHIELDS is off. The loop bound must match the table's
  // length.
  for (int i = 0; i < 6; ++i)
    if (labels[i].first) t.Add(labels[i].second, alignLeft, 10, H - 35 - 6 * i, 3.2, kCheatColour);
  return t;
}

// Each condition is tested on its own, so several warnings can be present at once. Some share a
// height, such as fuel and temperature at y = 60, and there the later one is drawn over the
// earlier. Different blink periods and phases are taken from the same tick counter.
THudTexts WarningTexts(const TGameContext& ctx, int32_t W, int32_t H) {
  THudTexts t;
  const TPlayer& p = ctx.player;
  const int32_t tick = ctx.tickCount;
  const int32_t czas = ctx.game.czas;
  const bool alive = p.zyje;
  const bool flash = Mod(tick, 20) <= 10;
  const double x = W / 2;
  // Blinks for 25 of every 50 ticks while some fuel is left; at zero the steady text below takes
  // over.
  if (alive && p.paliwo > 0 && p.paliwo < 40 && Mod(tick, 50) <= 24)
    t.Add("LOW FUEL!", alignCentre, x, 60, 7, kRed);
  if (alive && p.paliwo <= 0) t.Add("FUEL TANK EMPTY", alignCentre, x, 60, 7, kRed);
  if (alive && flash && p.temp >= 280) t.Add("CRITICAL TEMPERATURE", alignCentre, x, 60, 7, kYellow);
  if (alive && flash && p.temp >= 240 && p.temp < 280)
    t.Add("HIGH TEMPERATURE!", alignCentre, x, 60, 7, kYellow);
  if (alive && flash && p.y >= 2800) t.Add("YOU ARE TOO HIGH!", alignCentre, x, 80, 7, kYellow);
  if (alive && czas > 0 && czas < 60 && Mod(tick, 40) <= 20)
    t.Add("TIME IS RUNNING OUT!", alignCentre, x, 90, 7, kRed);
  if (p.zlywsrodku && Mod(tick, 20) <= 13)
    t.Add("ALERT! THE ENEMY ON BOARD!", alignCentre, x, 90, 9, {1, 0.2f, 0.1f, 1});
  if (czas == 0) t.Add("OUT OF TIME", alignCentre, x, 90, 7, kRed);
  if (!alive) t.Add("LANDER DESTROYED!", alignCentre, x, H - 60, 7, kRed);
  return t;
}

// The branches run from strongest to weakest: game over, then the prompt to finish, then the cases
// in which no return is asked for, and last the call to return. Their order matters, because the
// last branch relies on the earlier ones having excluded the sandbox, a destroyed lander and a
// docked one.
THudTexts EndOfMissionTexts(const TGameContext& ctx, int32_t W, int32_t H, std::string_view finishKey) {
  THudTexts t;
  const TGame& game = ctx.game;
  const TPlayer& p = ctx.player;
  const double x = W / 2.0;
  // Standing on the deck counts as docked only once mothershipTime has reached 20, so a brief
  // touch does not bring up the prompt.
  const bool docked = StandingOnMothership(p) && p.mothershipTime > 19;
  // Opacity swings between 0.8 and 0.2; the absolute value halves the sine's period, to about 94
  // ticks.
  const double pulse = 0.8 - std::fabs(0.6 * std::sin(ctx.tickCount / 30.0));
  if (game.koniecgry) {
    t.Add("GAME OVER", alignCentre, x, H / 2.0, 12, {0.3f, 0.8f, 1, 1});
  } else if (!game.sandboxMode && game.moznakonczyc && (docked || !p.zyje)) {
    t.Add("MISSION FINISHED", alignCentre, x, H / 2.0 + 70, 7, kPromptColour);
    t.Add("PRESS [" + std::string(finishKey) + "] TO CONTINUE", alignCentre, x, H / 2.0 + 45, 6,
          kPromptColour);
  } else if (game.sandboxMode || !game.returnToMothership || !p.zyje || docked) {
    // This branch mainly keeps the return prompt away. It has a text of its own only for a lander
    // on the mothership with no points yet.
    if (p.zyje && StandingOnMothership(p) && game.pkt == 0)
      t.Add("PULL UP AND FLY UNDER THE MOTHERSHIP", alignCentre, x, H - 90, 5,
            {1, 1, 1, static_cast<float>(pulse)});
  } else {
    const TTextColour colour{0.7f, 0.3f, 1, static_cast<float>(pulse)};
    t.Add("MISSION FINISHED", alignCentre, x, H - 76, 6, colour);
    t.Add("RETURN TO THE MOTHERSHIP", alignCentre, x, H - 90, 6, colour);
  }
  return t;
}

THudTexts PauseTexts(int32_t W, int32_t H) {
  THudTexts t;
  const double x = W / 2.0;
  const TTextColour keys{0.4f, 0.8f, 0.3f, 0.8f};
  t.Add("PAUSED", alignCentre, x, H / 2.0 + 40, 10, {1, 0.8f, 0.1f, 0.8f});
  t.Add("PRESS [ESC] TO CONTINUE", alignCentre, x, H / 2.0, 7, keys);
  t.Add("PRESS [Q] TO QUIT", alignCentre, x, H / 2.0 - 30, 7, keys);
  t.Add("PRESS [S] FOR SETTINGS SCREEN", alignCentre, x, H / 2.0 - 60, 7, keys);
  return t;
}

std::string FinishMissionKeyText(const TGameContext& ctx) {
  // The controller's list may be shorter than the control's index; the check keeps the lookup
  // within it.
  if (ctx.config->GameController.Count() <= kCtlFinishMission) return {};
  return ctx.config->GameController.Control(kCtlFinishMission).GetAsString();
}

bool FlightInstrumentsOn(const TGameContext& ctx) {
  return ctx.config->Extensions.FlightInstruments;
}

// Passengers add to the pull, but only up to kMaxWeighedPassengers, and a negative count is
// treated as none.
TSinkLimits SinkLimits(double gravity, int32_t passengers) {
  const int32_t weighed = std::clamp(passengers, 0, kMaxWeighedPassengers);
  // The most the next tick can add before the touch-down is judged: gravity in the air.
  const double pull = gravity + kPassengerWeight * weighed;
  TSinkLimits limits;
  // Vertical speed dy is positive upwards while these limits are positive downwards, hence the
  // change of sign. The safe limit is lower by one tick's pull: if crash were 0.5 and the pull
  // 0.02, safe would be 0.48.
  limits.crash = -kMaxLandingSink;
  limits.safe = limits.crash - pull;
  return limits;
}

// Rounds to whole tenths first and takes sign and digits from that integer. A dy of 0.04 gives 24
// and "+2.4/S"; a dy of -0.0005 rounds to 0 and gives "0.0/S", without a minus.
std::string VerticalSpeedText(double dy) {
  const int64_t tenths = Round(static_cast<long double>(dy) * kTicksPerSecond * 10);
  // Negating as unsigned stays defined even for the smallest int64_t, where a signed negation
  // would overflow.
  const uint64_t size = tenths < 0 ? 0 - static_cast<uint64_t>(tenths) : static_cast<uint64_t>(tenths);
  std::string text = tenths > 0 ? "+" : (tenths < 0 ? "-" : "");
  return text + std::to_string(size / 10) + "." + std::to_string(size % 10) + "/S";
}

// Both comparisons are strict, so a speed exactly on either limit gets the colour in between.
TTextColour VerticalSpeedColour(double dy, const TSinkLimits& limits) {
  const double sink = -dy;
  if (sink < limits.safe) return kSafeSinkColour;
  if (sink > limits.crash) return kCrashSinkColour;
  return kBottomRowColour;
}

THudTexts FlightInstrumentTexts(const TGameContext& ctx, int32_t W) {
  THudTexts t;
  const double s = kInstrumentLabelSize;
  t.Add("SHIELD", alignLeft, kGaugeLabelInset, kGaugeLabelY, s, kInstrumentLabelColour);
  t.Add("FUEL", alignRight, W - kGaugeLabelInset, kGaugeLabelY, s, kInstrumentLabelColour);
  t.Add("HEIGHT", alignLeft, kHeightLabelX, kHeightLabelY, s, kInstrumentLabelColour);
  const TPlayer& p = ctx.player;
  if (p.zyje) {
    t.Add(VerticalSpeedText(p.dy), alignCentre, kReadoutX, kReadoutY, kReadoutSize,
          VerticalSpeedColour(p.dy, SinkLimits(ctx.ground.grawitacja, p.pilotow)));
  }
  return t;
}

THudGauge FuelGauge(double paliwo, double maxpaliwa) {
  return GaugeOf(Round(paliwo), Round(maxpaliwa));
}

// The factor 120 makes a strength of 1 worth six segments of 20. At 0.5 the value is 60: three
// segments are solid and the fourth has opacity 0.
THudGauge ShieldGauge(double sila, double maxsila) {
  return GaugeOf(Round(120 * sila), Round(120 * maxsila));
}

// For v = 50 the top segment, number 2, holds 10 of its 20 units and gets opacity 0.2. Meant for
// segments up to k, the ones DrawGauges draws.
double GaugeSegmentAlpha(const THudGauge& g, int64_t j) {
  if (j < g.k) return 0.4;
  return static_cast<double>(g.v % 20) / 20 * 0.4;
}

// DrawHud calls this once and passes the result on, so the number in the bottom row and the line
// under the landing icon agree. With y = 100 over ground at 20 it gives 75.
int64_t HudHeight(const TGameContext& ctx) {
  const TPlayer& p = ctx.player;
  return Round(p.y - GroundHeightAt(ctx, p.x, p.z, p.y) - 5);
}

// Two separate tests: the kind of cell below the lander, then the distance from the mothership.
// The cell is read only after its indices pass both the world's size and the size of the pk grid.
bool LandingIndicatorGreen(const TGameContext& ctx) {
  const TPlayer& p = ctx.player;
  const TGround& g = ctx.ground;
  const TCell c = CellOf(ctx, p.x, p.z);
  const bool inside =
      c.i >= 0 && c.j >= 0 && c.i < g.wx && c.j < g.wz && c.i < g.pk.SizeX() && c.j < g.pk.SizeZ();
  if (inside && g.pk[c.i][c.j].rodzaj == 1 && !p.namatce) return true;
  const TPoint3& m = ctx.mothership;
  const double dx = p.x - m.x, dz = p.z - m.z;
  // The distance is horizontal and compared as squares, which spares the root. Height has only a
  // lower bound, 10 units below the mothership's y.
  return p.y >= m.y - 10 && dx * dx + dz * dz <= 35.0 * 35.0;
}

// A difference of half the world's width lands on the centre, and radar x runs against world x.
// With 100 cells of 10 units, differences of 500, 750 and -100 give x = 0, -20 and 48, the last
// wrapped to -32, just as 900 would give.
std::optional<TRadarPoint> RadarPointOf(const TGround& g, const TPlayer& player, double x, double z) {
  if (g.wx <= 0 || g.wz <= 0 || g.wlk <= 0) return std::nullopt;
  const double R = kRadarRadius;
  // Shifts by one period at most, so it brings back values between -120 and 120 but none further
  // out.
  const auto wrap = [R](double v) { return v < -R ? v + 2 * R : (v > R ? v - 2 * R : v); };
  TRadarPoint q;
  q.x = wrap(R - ((x - g.px - player.x) / g.wlk) * (80.0 / g.wx));
  q.y = wrap(((z - g.pz - player.z) / g.wlk) * (80.0 / g.wz) - R);
  return q;
}

// The world fills a square, so its corners fall outside the disc: (30, 30) is hidden, while (24,
// 32), exactly on the rim, is kept.
bool InsideRadar(const TRadarPoint& p) {
  return p.x * p.x + p.y * p.y <= kRadarRadius * kRadarRadius;
}

// The bands reach one unit past the screen so that no bright edge is left. They overlap in the
// corners, which come out darker, and they need blending to be on.
void DrawDarkFrame(int32_t W, int32_t H) {
  glBegin(GL_QUADS);
  GradientQuad(-1, -1, W + 1, 50, 0.7f, 0.7f, 0, 0);         // bottom
  GradientQuad(-1, H - 30, W + 1, H + 1, 0, 0, 0.7f, 0.7f);  // top
  GradientQuad(-1, -1, 20, H + 1, 0.5f, 0, 0, 0.5f);         // left
  GradientQuad(W - 20, -1, W + 1, H + 1, 0, 0.5f, 0.5f, 0);  // right
  glEnd();
}

void DrawHud(const TGameContext& ctx, TRenderState& state) {
  const int32_t W = CheckedToInt<int32_t>(Trunc(state.metrics.virtualWidth));
  const int32_t H = CheckedToInt<int32_t>(Trunc(state.metrics.virtualHeight));
  // Saved because DrawRadar changes the point size several times; it is put back at the end.
  GLfloat pointSize = 1;
  glGetFloatv(GL_POINT_SIZE, &pointSize);

  // The projection is overwritten, not pushed, so the flight projection has to be rebuilt at the
  // end. gluOrtho2D multiplies the current matrix, which is why the identity is loaded first.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, W, 0, H);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_FOG);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glPolygonMode(GL_FRONT, GL_FILL);

  DrawDarkFrame(W, H);
  DrawTexts(state, MissionBlockTexts(ctx.game, ctx.player, W, H));
  DrawTexts(state, CheatLabelTexts(ctx.cheatCodes, H));
  SetColour(ClockColour(ctx.game.czas));
  DrawText(state, ClockText(ctx.game.czas), alignCentre, W / 2.0, H - 12, 7);
  const int64_t height = HudHeight(ctx);
  DrawBottomRow(state, ctx, W, height);
  DrawGauges(ctx, W);
  DrawTemperatureBar(ctx);
  DrawLandingIndicator(state, ctx, height);
  DrawRadar(ctx);
  DrawWindAndPhysics(state, ctx, W);
  // Placed before the warnings so that those stay on top.
  if (FlightInstrumentsOn(ctx)) DrawTexts(state, FlightInstrumentTexts(ctx, W));
  DrawTexts(state, WarningTexts(ctx, W, H));
  DrawTexts(state, EndOfMissionTexts(ctx, W, H, FinishMissionKeyText(ctx)));
  if (ctx.game.pauza) DrawTexts(state, PauseTexts(W, H));

  glPopMatrix();
  glPointSize(pointSize);
  glEnable(GL_LIGHTING);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // Rebuilds the view for the 3D passes from the current aspect and far plane; these values must
  // match the projection those passes expect.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(70, state.metrics.aspect, 0.2, state.ranges.farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_FOG);
}

}  // namespace pelicarto
