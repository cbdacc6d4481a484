#pragma once
// The HUD of the flight: the 2D overlay drawn last in every flight frame, over the 3D scene. It
// shows the mission goal and counters, the clock, lives, height, ammunition, cash and points, the
// fuel and shield gauges, the temperature bar, the landing indicator, the radar, the wind arrow,
// gravity and air density, the warnings, the end-of-mission prompts and the pause screen.
//
// HUD units: x from 0 to W = trunc(virtualWidth), y from 0 (bottom) to H = 480.
//
// What is written where and in which colour is decided by the pure functions below (no GL), and
// DrawHud draws from them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/render/render_state.h"
#include "game/render/text.h"

namespace pelicarto {

class TRandom;
struct TGameContext;
struct TGame;
struct TGround;
struct TPlayer;
struct TCheatCodes;

// One line of HUD text as DrawText takes it, with its colour.
struct THudText {
  std::string text;
  uint8_t align = alignLeft;
  double x = 0, y = 0, size = 0;
  TTextColour colour{1, 1, 1, 1};
};

// The texts of one part of the HUD, in drawing order (later ones overdraw earlier ones).
class THudTexts {
 public:
  static constexpr int kCapacity = 12;
  void Add(std::string text, uint8_t align, double x, double y, double size, const TTextColour& colour);
  int Count() const { return count_; }
  const THudText& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
  const THudText* begin() const { return items_.data(); }
  const THudText* end() const { return items_.data() + count_; }
  // The first text equal to `text`, or nullptr.
  const THudText* Find(std::string_view text) const;

 private:
  std::array<THudText, kCapacity> items_{};
  int count_ = 0;
};

// The radar's blink factor: 1 while t mod 20 > 12, else (8 - t mod 20) / 8 (from 1 down to -0.5).
double BlinkFactor(int32_t t);

// The clock: minutes, ":", seconds with two digits ("1:15", "0:05").
std::string ClockText(int32_t czas);
// White above 59 s, orange from 20 s to 59 s, red below 20 s.
TTextColour ClockColour(int32_t czas);

// The mission title (left) and the counters (right column) of the mission kind or the sandbox.
THudTexts MissionBlockTexts(const TGame& game, const TPlayer& player, int32_t W, int32_t H);
// A label for each active cheat.
THudTexts CheatLabelTexts(const TCheatCodes& cheats, int32_t H);
// The warnings, in drawing order.
THudTexts WarningTexts(const TGameContext& ctx, int32_t W, int32_t H);
// The end-of-mission prompt that applies (at most one case); `finishKey` names the binding of the
// "finish mission" control.
THudTexts EndOfMissionTexts(const TGameContext& ctx, int32_t W, int32_t H, std::string_view finishKey);
// The pause screen's texts.
THudTexts PauseTexts(int32_t W, int32_t H);
// The text of the binding of the "finish mission (on mothership)" control; empty without a
// configuration.
std::string FinishMissionKeyText(const TGameContext& ctx);

// A fuel or shield gauge: value v and n segments of height s for a full gauge; k is the top
// (partly filled) segment. `shown` is how many segments are drawn (none when the maximum gives no
// segment at all).
struct THudGauge {
  int64_t v = 0, n = 0, s = 0, k = 0;
  int64_t shown = 0;
};
// Fuel: v = round(paliwo), n = round(maxpaliwa) div 20.
THudGauge FuelGauge(double paliwo, double maxpaliwa);
// Shields: v = round(120 sila), n = round(120 maxsila) div 20.
THudGauge ShieldGauge(double sila, double maxsila);
// Opacity of segment j: 0.4 below the top segment, the filled part of 0.4 for the top one.
double GaugeSegmentAlpha(const THudGauge& g, int64_t j);

// Height of the lander above what is under it, as shown: round(y - ground - 5).
int64_t HudHeight(const TGameContext& ctx);
// The landing indicator is green: over a landing field (and not on the mothership), or level with
// the mothership's deck and close to it.
bool LandingIndicatorGreen(const TGameContext& ctx);

// Flight instruments, an option of the configuration (off by default, and then the HUD is drawn
// without them): small labels on the shield, fuel and height gauges and a vertical-speed readout
// above the landing indicator, all placed clear of the rest of the HUD.
bool FlightInstrumentsOn(const TGameContext& ctx);

// Sinking speeds that colour the readout, in units per tick (positive is down). A touch-down is
// judged after that tick's gravity: a lander sinking slower than `safe` is slow enough for a
// landing if it touches down in the next tick (unless the top nozzle pushes it down), one sinking
// faster than `crash` is too fast (unless the main engine brakes in that very tick). Landing
// fields and the deck share these limits.
struct TSinkLimits {
  double safe = 0;
  double crash = 0;
};
TSinkLimits SinkLimits(double gravity, int32_t passengers);
// The vertical speed in units per second with one decimal and its sign: "+2.4/S",
// "0.0/S", "-10.2/S".
std::string VerticalSpeedText(double dy);
// Green while sinking slower than the safe speed (or climbing), red while sinking faster than
// the crash limit, the bottom row's white between.
TTextColour VerticalSpeedColour(double dy, const TSinkLimits& limits);
// The labels and (while the lander exists) the readout, in drawing order.
THudTexts FlightInstrumentTexts(const TGameContext& ctx, int32_t W);

// A world point on the radar (before the radar's turn), relative to its centre; the torus wraps
// onto an 80-unit square centred on the lander. Nothing without a world grid.
struct TRadarPoint {
  double x = 0, y = 0;
};
std::optional<TRadarPoint> RadarPointOf(const TGround& ground, const TPlayer& player, double x, double z);
// A blip is drawn only inside the radar's disc.
bool InsideRadar(const TRadarPoint& p);

// The dark gradient bands along the four edges.
void DrawDarkFrame(int32_t W, int32_t H);

// The whole HUD. Leaves the 70-degree flight projection, the modelview identity, lighting, depth
// test and fog on and blending off.
void DrawHud(const TGameContext& ctx, TRenderState& state);

}  // namespace pelicarto
