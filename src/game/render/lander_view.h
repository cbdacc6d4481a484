#pragma once
// The player's lander seen from outside (every camera but the cockpit, and while paused) and the
// cockpit view: the articulated lander with its damage deformation, the sheen of strong shields,
// thruster glows, the searchlight beam and lamp, the status light, the shield flash sphere, and in
// the cockpit the cockpit model, the gun sight, the compass tape and the ground shadow.
//
// Drawing the lander's bent parts reseeds and advances the shared generator (random), as every
// deformed model does; nothing else in the context is changed.

#include <cstdint>

#include "game/render/render_state.h"

namespace pelicarto {

class TRandom;
struct TGameContext;
class TSimpleLetters;

// Lander model groups with a role of their own.
inline constexpr int kLanderFirstLeg = 2;    // groups 2..7 are the landing legs
inline constexpr int kLanderLastLeg = 7;
inline constexpr int kLanderStatusLight = 15;
inline constexpr int kLanderSearchlight = 17;
inline constexpr int kCockpitObject = 11;

// The shield sphere around the lander while the shields flash (oslonablysk > 0) and are strong
// (sila > 0.8), seen from outside or, in the cockpit, from inside.
void DrawShieldFlash(const TGameContext& ctx, TRenderState& state, bool outside);

// The lander from outside, with its glows and lights.
void DrawLander(const TGameContext& ctx, TRandom& random, TRenderState& state);

// The cockpit view: cockpit model, gun sight, compass tape (with `letters`) and the lander's
// shadow on the ground below.
void DrawCockpit(const TGameContext& ctx, TRenderState& state, const TSimpleLetters& letters);

// The compass marks of the tape for a heading: every multiple of 5 degrees from
// 5 * (round(kier - 25) div 5) while below round(kier + 30). `Letter` is the compass letter of a
// multiple of 90 (0 shows S, 90 W, 180 N, 270 and -90 E), or 0 for a tick.
struct TCompassRange {
  int64_t first = 0;  // the first mark
  int64_t end = 0;    // marks are below this
};
TCompassRange CompassRange(double kier);
char16_t CompassLetter(int64_t degrees);

}  // namespace pelicarto
