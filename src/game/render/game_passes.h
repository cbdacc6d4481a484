#pragma once
// The game's drawing passes: every hook of the frame bound to the pass that draws it (models and
// entities, survivors, lander and cockpit, effects, HUD, menus, title and mission overlays), and
// what those passes keep for the whole run (the vector letters of the compass, the survivors
// renderer).

#include <memory>

#include "game/render/render_passes.h"

namespace pelicarto {

class TSimpleLetters;
class TSurvivorsRenderer;

class TGamePasses final : public TRenderPasses {
 public:
  TGamePasses();
  ~TGamePasses() override;
  TGamePasses(const TGamePasses&) = delete;
  TGamePasses& operator=(const TGamePasses&) = delete;

  void BuildDisplayLists(TGameContext& ctx, TRenderState& state) override;
  void CreateFont(TGameContext& ctx, TRenderState& state) override;

  void DrawTitleSequence(TGameContext& ctx, TRenderState& state) override;
  void DrawMenuScreen(TGameContext& ctx, TRenderState& state) override;

  void DrawMothership(TGameContext& ctx, TRenderState& state) override;
  void DrawPlanet(TGameContext& ctx, TRenderState& state, bool near, double scale) override;
  void DrawLander(TGameContext& ctx, TRenderState& state) override;
  void DrawTurrets(TGameContext& ctx, TRenderState& state) override;
  void DrawSurvivors(TGameContext& ctx, TRenderState& state) override;
  void DrawDebris(TGameContext& ctx, TRenderState& state) override;
  void DrawRockets(TGameContext& ctx, TRenderState& state) override;
  void DrawFighters(TGameContext& ctx, TRenderState& state) override;
  void DrawCockpit(TGameContext& ctx, TRenderState& state) override;
  void DrawGroundShadows(TGameContext& ctx, TRenderState& state) override;
  void DrawSmoke(TGameContext& ctx, TRenderState& state) override;
  void DrawSparks(TGameContext& ctx, TRenderState& state) override;
  void DrawMissionTitle(TGameContext& ctx, TRenderState& state) override;
  void DrawMissionResult(TGameContext& ctx, TRenderState& state) override;
  void DrawHud(TGameContext& ctx, TRenderState& state) override;

 private:
  // Made by the loading sequence (CreateFont, BuildDisplayLists); the cockpit and the survivors
  // are not drawn before.
  std::unique_ptr<TSimpleLetters> letters_;
  std::unique_ptr<TSurvivorsRenderer> survivors_;
};

}  // namespace pelicarto
