#pragma once
// The backdrop of a mission: the star sphere (flight and the arrival and departure sequences), the
// sky ceiling and the two cloud layers (flight).

#include "game/render/render_state.h"

namespace pelicarto {

struct TGameContext;

// The star sky: a textured sphere seen from inside, around the camera in flight (where it also
// loads the flight projection at its end) and around the mothership in the sequences, slowly
// turning there. With `clip` it is the larger sphere cut 300 units below its centre.
void DrawStarSphere(const TGameContext& ctx, TRenderState& state, bool clip);

// Flight, when the atmosphere is seen: the sky ceiling, the fog of the sky, and the two cloud
// layers; ends with the flight projection and the world's fog colour in GL_EXP mode.
void DrawSkyAndClouds(const TGameContext& ctx, TRenderState& state);

// Loads gluPerspective(70, aspect, 0.2, far) as the projection and returns to the modelview.
void LoadFlightProjection(const TRenderState& state, double farPlane);

}  // namespace pelicarto
