#pragma once
// The drawing passes that the frame (TRenderer::RenderFrame) calls besides its own sky and terrain
// passes: models and entities, survivors, lander and cockpit, billboards, particles and shadows,
// the HUD, the menu screens, the title sequence and the mission overlays.
//
// Each hook does nothing here. The passes are written in a class derived from TRenderPasses and
// handed to the renderer with TRenderer::SetPasses, so the frame's order and GL state stay in one
// place and nothing of the frame needs editing when a pass is added.
//
// When a hook is called: the projection is the frame's current one and the modelview holds the
// camera (world coordinates), the matrix mode is GL_MODELVIEW, and `state` holds this frame's
// screen metrics, visibility ranges, billboard basis, lights and textures. A hook leaves the
// matrix mode at GL_MODELVIEW and the modelview stack as it found it. The game context is
// writable only for the random draws that drawing is known to make (glow sizes, flicker); the
// passes change nothing else in it.

#include "game/render/render_state.h"

namespace pelicarto {

struct TGameContext;

class TRenderPasses {
 public:
  virtual ~TRenderPasses() = default;

  // --- Loading (once, with the context current) ---
  // After the models are loaded and after TRenderer's own lists (shadow, scenery, bushes): the
  // turret, rocket, fighter and survivor body-part lists, then the survivors renderer.
  virtual void BuildDisplayLists(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  // The vector-letter font.
  virtual void CreateFont(TGameContext& /*ctx*/, TRenderState& /*state*/) {}

  // --- Screens outside a mission ---
  // While introActive: LIGHT0 is set up in eye space; the modelview is the identity.
  virtual void DrawTitleSequence(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  // While menuActive (and no title sequence): LIGHT0 is the spot light of the menu.
  virtual void DrawMenuScreen(TGameContext& /*ctx*/, TRenderState& /*state*/) {}

  // --- Passes of a mission frame, in the order the frame calls them ---
  // Flight (before the sky) and the arrival and departure stages (after the planet).
  virtual void DrawMothership(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  // Arrival step 0 (far, scale 0.3) and departure step 2 (near, shrinking as the planet goes).
  virtual void DrawPlanet(TGameContext& /*ctx*/, TRenderState& /*state*/, bool /*near*/, double /*scale*/) {}
  // Arrival step 1, and flight outside the cockpit view (or paused) while the lander is alive.
  virtual void DrawLander(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  // Flight, in this order.
  virtual void DrawTurrets(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  virtual void DrawSurvivors(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  virtual void DrawDebris(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  virtual void DrawRockets(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  virtual void DrawFighters(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  // Flight in the cockpit view (camera mode 7) while the lander is alive.
  virtual void DrawCockpit(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  // Every mission frame; also from the terrain pass when the ground is not drawn (widac <= 0).
  virtual void DrawGroundShadows(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  // Every mission frame, smoke first (fog is off here in the arrival and departure stages).
  virtual void DrawSmoke(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  virtual void DrawSparks(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  // The last pass, the 2D overlay of the stage: arrival, departure, flight.
  virtual void DrawMissionTitle(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  virtual void DrawMissionResult(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
  virtual void DrawHud(TGameContext& /*ctx*/, TRenderState& /*state*/) {}
};

}  // namespace pelicarto
