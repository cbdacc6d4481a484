/*
 * Binds the hooks of TRenderPasses to the free drawing functions of the render modules. The
 * drawing hooks hold no logic beyond the call itself. BuildDisplayLists and CreateFont, run while
 * loading, make the two objects kept between frames, the survivors renderer and the letters. The
 * two hooks that need them test the pointer first and draw nothing until it is set.
 */
#include "game/render/game_passes.h"

#include "game/render/effects.h"
#include "game/render/entities.h"
#include "game/render/hud.h"
#include "game/render/lander_view.h"
#include "game/render/menu_screens.h"
#include "game/render/mission_overlays.h"
#include "game/render/objects.h"
#include "game/render/planet.h"
#include "game/render/survivors_renderer.h"
#include "game/render/text.h"
#include "game/render/title_sequence.h"

namespace pelicarto {

// Defined here rather than in the header, which only forward-declares TSimpleLetters and
// TSurvivorsRenderer: unique_ptr needs the complete types to delete them.
TGamePasses::TGamePasses() = default;
TGamePasses::~TGamePasses() = default;

void TGamePasses::BuildDisplayLists(TGameContext& ctx, TRenderState& state) {
  BuildModelLists(ctx, state);
  // A second call replaces the renderer and destroys the earlier one, so no reference to it may be
  // kept elsewhere.
  survivors_ = std::make_unique<TSurvivorsRenderer>();
}

void TGamePasses::CreateFont(TGameContext&, TRenderState&) {
  letters_ = std::make_unique<TSimpleLetters>();
}

void TGamePasses::DrawTitleSequence(TGameContext& ctx, TRenderState& state) {
  // The namespace must be spelled out here and in the hooks below: the bare name would find this
  // member first, and it would call itself without end.
  pelicarto::DrawTitleSequence(ctx, state);
}

void TGamePasses::DrawMenuScreen(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawMenuScreen(ctx, state);
}

void TGamePasses::DrawMothership(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawMothership(ctx, state);
}

void TGamePasses::DrawPlanet(TGameContext& ctx, TRenderState& state, bool near, double scale) {
  pelicarto::DrawPlanet(ctx, state, near, scale);
}

void TGamePasses::DrawLander(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawLander(ctx, state);
}

void TGamePasses::DrawTurrets(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawTurrets(ctx, state);
}

void TGamePasses::DrawSurvivors(TGameContext& ctx, TRenderState& state) {
  if (survivors_) survivors_->RenderSurvivors(ctx, state);
}

void TGamePasses::DrawDebris(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawDebris(ctx, state);
}

void TGamePasses::DrawRockets(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawRockets(ctx, state);
}

void TGamePasses::DrawFighters(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawFighters(ctx, state);
}

void TGamePasses::DrawCockpit(TGameContext& ctx, TRenderState& state) {
  if (letters_) pelicarto::DrawCockpit(ctx, state, *letters_);
}

void TGamePasses::DrawGroundShadows(TGameContext& ctx, TRenderState& state) {
  DrawShadows(ctx, state);
}

void TGamePasses::DrawSmoke(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawSmoke(ctx, state);
}

void TGamePasses::DrawSparks(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawSparks(ctx, state);
}

void TGamePasses::DrawMissionTitle(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawMissionTitle(ctx, state);
}

void TGamePasses::DrawMissionResult(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawMissionResult(ctx, state);
}

void TGamePasses::DrawHud(TGameContext& ctx, TRenderState& state) {
  pelicarto::DrawHud(ctx, state);
}

}  // namespace pelicarto
