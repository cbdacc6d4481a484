#pragma once
// Camera-facing sprites and the effect passes built from them: the textured billboard, the light
// glow (engines, lamps, muzzle flashes, guide lights), spark streaks, smoke and fire puffs, and
// the soft ground shadows under debris, fighters, rockets and the lander.

#include <array>

#include "game/render/render_state.h"

namespace pelicarto {

class TRandom;
struct TGameContext;

// A textured quad of half-side `size` at (x, y, z) spanned by `right` and `up`, its texture turned
// by `angle` degrees about its centre. The caller binds the texture and sets colour and blending;
// the matrix mode is GL_MODELVIEW afterwards.
void DrawBillboard(const std::array<GLfloat, 3>& right, const std::array<GLfloat, 3>& up, double x, double y,
                   double z, double size, double angle);

// A glow sprite (texture slot texGlow) at (x, y, z) in the current frame. It reads its basis from
// the modelview in force, so it faces the camera inside a model's transformed frame too. The
// blend function is the caller's (normally alpha blending; additive for sparks).
void DrawGlow(const TRenderState& state, double x, double y, double z, double size, float r, float g, float b,
              float a);
// The same with the texture turned by an explicit angle.
void DrawGlowRotated(const TRenderState& state, double x, double y, double z, double size, double angle, float r,
                     float g, float b, float a);

// The spark pass: streaks along the last eight ticks of motion, bright sparks with a glow (one
// random draw each).
void DrawSparks(const TGameContext& ctx, TRandom& random, const TRenderState& state);
// The smoke pass: every puff but the invisible burning sources; fire is additive.
void DrawSmoke(const TGameContext& ctx, const TRenderState& state);
// Ground shadows of debris, fighters, rockets and the lander, in this order.
void DrawShadows(const TGameContext& ctx, const TRenderState& state);
// One shadow blob of an object at (x, y, z): it grows and fades as the object rises and vanishes
// above maxHeight or below the ground.
void DrawGroundShadow(const TGameContext& ctx, double alpha, double maxHeight, double growth, double baseSize,
                      double x, double y, double z);

}  // namespace pelicarto
