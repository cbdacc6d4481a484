/*
 * Turns the camera's height relative to the mothership into the sky colour, the ground and star
 * fades and the cloud scroll. AtmosphereTick calls SkyColourUpdate first and then derives the
 * other values from the same two heights. SpaceColours ignores height and sets fixed values.
 * Results stay in ctx, and the colour is also handed to ctx.renderRequests.
 */
#include "game/shell/atmosphere.h"

#include <cmath>
#include <numbers>

#include "game/world/context.h"
#include "game/world/gamemath.h"
#include "shared/math/angles.h"

namespace pelicarto {

namespace {

// The air ends 100 below the deck; the sky fades over the 250 beneath that.
constexpr double kAirTopBelowDeck = 100;
constexpr double kFadeDepth = 250;
constexpr double kFullAirBelowDeck = kAirTopBelowDeck + kFadeDepth;
// Stars fade in over 400, reaching full strength at the top of the air.
constexpr double kStarFadeDepth = 400;

double CameraHeight(const TGameContext& ctx) { return ctx.game.jestkamera[1]; }

}  // namespace

void SkyColourUpdate(TGameContext& ctx) {
  const double m = ctx.mothership.y;
  const double e = CameraHeight(ctx);
  TGround& g = ctx.ground;
  // Only red, green and blue follow the height; the fourth component of jestkoltla keeps its
  // value.
  for (size_t i = 0; i < 3; ++i) {
    const double full = g.koltla[i];
    // With the mothership at 1000 and the camera at 775, (1000 - 100 - 775) / 250 gives half the
    // full colour.
    double c = e > m - kFullAirBelowDeck ? (m - kAirTopBelowDeck - e) / kFadeDepth * full : full;
    if (c > full) c = full;
    if (c < 0) c = 0;
    g.jestkoltla[i] = static_cast<float>(c);
  }
  ctx.renderRequests.SetSkyColour(g.jestkoltla);
}

void AtmosphereTick(TGameContext& ctx) {
  ctx.windDirection += ctx.random.RandomReal() - 0.5;

  SkyColourUpdate(ctx);

  const double m = ctx.mothership.y;
  const double e = CameraHeight(ctx);
  TGround& g = ctx.ground;
  g.widac = e <= m - kFullAirBelowDeck ? 1.0 : ClampValue((m - kAirTopBelowDeck - e) / kFadeDepth, 0.0, 1.0);
  // Stars start to show 500 below the mothership: with it at 1000, a camera at 700 gives 1 - 200 /
  // 400 = 0.5. showStars overrides the height.
  ctx.starsVisibility =
      g.showStars ? 1.0 : ClampValue(1 - (m - kAirTopBelowDeck - e) / kStarFadeDepth, 0.0, 1.0);

  const double wind = ctx.windDirection * kRadPerDeg;
  g.chmuryx = g.chmuryx - std::sin(wind) * ctx.wind / 20 + 0.0001 * ctx.player.dx;
  g.chmuryz = g.chmuryz - std::cos(wind) * ctx.wind / 20 - 0.0001 * ctx.player.dz;

  ctx.renderRequests.SetSkyColour(g.jestkoltla);
}

void SpaceColours(TGameContext& ctx) {
  ctx.ground.jestkoltla = {0, 0, 0, 1};
  ctx.renderRequests.SetSkyColour(ctx.ground.jestkoltla);
  ctx.renderRequests.fogMode = TFogMode::Exp;
  ctx.renderRequests.fogDensity = 0.0005f;
}

}  // namespace pelicarto
