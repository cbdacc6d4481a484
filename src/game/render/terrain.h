#pragma once
// The ground of a flight frame: the terrain surface of the heightfield with its landing-field
// outlines and its circular fade before the far plane, the shadows and models of the scenery, and
// the bushes. The world is a torus: grid indices wrap in both directions, and every pass draws a
// window of cells around the camera (terrain, scenery) or the lander (bushes).

#include "game/render/render_state.h"

namespace pelicarto {

struct TGameContext;
struct TGround;

// Compiles the terrain pass's display lists into `state`: the shadow quad, the four bush quads
// and the six scenery models (objects 13..18, drawn with the colour material kept).
void BuildTerrainLists(const TGameContext& ctx, TRenderState& state);

// Terrain surface, scenery shadows and scenery models; nothing when the atmosphere is not seen
// (widac <= 0: the frame draws the ground shadows in its place).
void DrawTerrain(const TGameContext& ctx, TRenderState& state);

// The bushes within 13 cells of the lander, swaying and fading out with distance from the camera.
// Nothing when `showGrass` is off or the atmosphere is not seen.
void DrawBushes(const TGameContext& ctx, TRenderState& state, bool showGrass);

// True when grid point (u, g) belongs to a landing field and one of its four neighbours inside the
// grid (no wrapping) does not: the point is drawn white.
bool IsLandfieldEdge(const TGround& ground, int32_t u, int32_t g);

}  // namespace pelicarto
