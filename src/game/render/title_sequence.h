#pragma once
// The opening title sequence: four text slides with their drifting echoes over a field of tumbling
// stones and a slowly turning star sphere, fading in and out with the light.

#include <cstdint>
#include <string_view>

#include "game/render/render_state.h"

namespace pelicarto {

class TRandom;
struct TGameContext;

// One slide of the sequence: its text and how many scattered echoes (beyond the first) it has.
struct TTitleSlide {
  std::string_view text;
  int32_t echoes = 0;
};
// Slides 1 to 4; every other slide (0 and 5) shows no text and gives an empty slide.
TTitleSlide TitleSlide(int32_t slide);

// One frame of the title sequence from introTicks, introSlide and introSlideTicks. Reseeds the
// shared generator with 561 and draws the stones from it, so they stay in place from frame to
// frame.
void DrawTitleSequence(const TGameContext& ctx, TRandom& random, TRenderState& state);

}  // namespace pelicarto
