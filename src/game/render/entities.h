#pragma once
// The entity passes of a mission frame: the mothership with its docking-bay light, engine and
// approach lights; the ground turrets; the projectiles; the enemy fighters; the flying debris.
// Every entity on the ground is drawn on the copy of the wrapping world nearest to the lander.
//
// Each pass is called with the modelview holding the camera (see TPassFunction in renderer.h), leaves the
// matrix mode at GL_MODELVIEW and the stack balanced, and takes from random only the values
// its flicker and wreck shapes need, in drawing order.

#include "game/render/render_state.h"

namespace pelicarto {

class TRandom;
struct TGameContext;

// Flight, arrival and departure, while the star sky is seen (starsVisibility > 0). Sets LIGHT7
// as the bay light while the deck light is on, the fog mode to GL_EXP and its density to 0.0015.
void DrawMothership(const TGameContext& ctx, TRandom& random, TRenderState& state);
// Standing turrets within turretViewRange cells of the lander, while the atmosphere is seen.
void DrawTurrets(const TGameContext& ctx, TRenderState& state);
// Every projectile: rockets with their exhaust, tracer bullets, fireballs. Leaves
// GL_COLOR_MATERIAL off.
void DrawRockets(const TGameContext& ctx, TRandom& random, TRenderState& state);
// Fighters within viewRange cells of the lander, with their engine glows.
void DrawFighters(const TGameContext& ctx, TRandom& random, TRenderState& state);
// Debris within viewRange cells of the lander; wrecked parts are drawn dented.
void DrawDebris(const TGameContext& ctx, TRandom& random, TRenderState& state);

}  // namespace pelicarto
