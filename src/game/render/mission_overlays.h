#pragma once
// The 2D overlays of the arrival and the departure: the letterbox bars, the mission title and the
// briefing typed out letter by letter over a turning wire-frame miniature of the mission's terrain,
// and after the mission the result, the bonuses earned and the closing text, typed out the same way.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/render/render_state.h"

namespace pelicarto {

class TRandom;
struct TGameContext;

// The length of a UTF-8 text in characters as the text renderer counts them (UTF-16 code units).
int32_t TextLength(std::string_view utf8);
// The first k characters of a UTF-8 text: the text typed out up to k (k is held to 0..length).
std::string_view TypedPrefix(std::string_view utf8, int32_t k);

// The title line of the arrival ("MISSION 3, PLANET ..." or "SANDBOX MODE") and of the departure
// ("MISSION 3 ACCOMPLISHED!" or "MISSION 3 FAILED...").
std::string MissionTitleLine(const TGameContext& ctx);
std::string MissionResultLine(const TGameContext& ctx);
// The departure's closing text: the debriefing, with a second line when the last lander was lost
// in a mission that was nevertheless accomplished.
std::string ClosingText(const TGameContext& ctx);

// The overlay of the arrival stage, including the terrain miniature. Leaves the 70-degree
// projection of the frame with the identity modelview, lighting, depth test and fog on.
void DrawMissionTitle(const TGameContext& ctx, TRenderState& state);
// The turning wire-frame miniature of the mission's terrain (the caller's projection is in force).
// With state.cullHidden (the default) it is drawn on the processor into an image blended over the
// frame in one piece, the picture GL's lines give within the rounding of 8-bit blending; without,
// or when GL's state is not the one the frame sets up, GL draws the wire frame itself.
void DrawMissionMap(const TGameContext& ctx, TRenderState& state);
// How the last miniature was drawn (for the tests and the benchmark).
enum class TMiniatureDrawing { image, lines };
TMiniatureDrawing LastMiniatureDrawing();
// The overlay of the departure stage.
void DrawMissionResult(const TGameContext& ctx, TRenderState& state);

}  // namespace pelicarto
