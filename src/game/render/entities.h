#pragma once
// The entity passes of a mission frame: the mothership with its docking-bay light, engine and
// approach lights; the ground turrets; the projectiles; the enemy fighters; the flying debris.
// Every entity on the ground is drawn on the copy of the wrapping world nearest to the lander.
//
// Each pass is called with the modelview holding the camera (see render_passes.h), leaves the
// matrix mode at GL_MODELVIEW and the stack balanced, and takes from ctx.random only the values
// its flicker and wreck shapes need, in drawing order.

#include "game/render/render_state.h"

namespace pelicarto {

struct TGameContext;

// Flight, arrival and departure, while the star sky is seen (starsVisibility > 0). Sets LIGHT7
// as the bay light while the deck light is on, the fog mode to GL_EXP and its density to 0.0015.
void DrawMothership(TGameContext& ctx, TRenderState& state);
// Standing turrets within turretViewRange cells of the lander, while the atmosphere is seen.
void DrawTurrets(TGameContext& ctx, TRenderState& state);
// Every projectile: rockets with their exhaust, tracer bullets, fireballs. Leaves
// GL_COLOR_MATERIAL off.
void DrawRockets(TGameContext& ctx, TRenderState& state);
// Fighters within viewRange cells of the lander, with their engine glows.
void DrawFighters(TGameContext& ctx, TRenderState& state);
// Debris within viewRange cells of the lander; wrecked parts are drawn dented.
void DrawDebris(TGameContext& ctx, TRenderState& state);

}  // namespace pelicarto
