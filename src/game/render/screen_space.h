#pragma once
// The 2D overlay space (a virtual 640 x 480 screen widened to the window's aspect ratio) and the
// letterbox bars of the title sequence and the mission sequences.

#include "game/render/render_state.h"

namespace pelicarto {

// Loads the overlay projection onto the current matrix: x from -offsetX to 640 + offsetX, y from
// 0 (bottom) to 480. Callers select GL_PROJECTION and load the identity first, and go back to
// GL_MODELVIEW afterwards. Gives the nominal size, 640 x 480.
void Begin2D(const TOverlaySpace& metrics, int32_t& width, int32_t& height);

// The billboard basis of the camera in force: right and up read back from the modelview matrix.
void StoreBillboardBasis(TRenderState& state);

// The overlay of the title sequence and the menu: texture matrix and projection reset, the overlay
// projection of Begin2D (its nominal size in width x height), modelview identity with its basis
// stored, then unlit, unculled, filled, blended text without depth writes.
void BeginTextOverlay(TRenderState& state, int32_t& width, int32_t& height);

// Two black bars, 90 overlay units high, across the whole width at the bottom and the top of a
// W x H overlay (the callers pass 640 x 480).
void DrawLetterbox(const TOverlaySpace& metrics, int32_t width, int32_t height);

// Restricts drawing (the scissor test) to the window rows between the letterbox bars, with a row
// to spare on each side, for what the bars will cover anyway. The caller switches GL_SCISSOR_TEST
// off again before the bars (or pops the attributes).
void ScissorToLetterboxGap(const TOverlaySpace& metrics);

}  // namespace pelicarto
