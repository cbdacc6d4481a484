#pragma once
// The flight camera and the 3D sound listener.
//
// game.kamera is the goal camera and game.jestkamera the one drawn; both hold eye x, y, z,
// look-at x, y, z and up x, y, z. Each flight tick the current camera glides one eleventh of the
// way towards the goal, and the camera mode (ctx.cameraMode, 0..8) sets the goal from the lander;
// modes 0 and 7 set the current eye and look-at directly.

#include "game/world/vectors.h"

namespace pelicarto {

struct TGameContext;

// The camera modes, in the order of the camera controls.
enum : int {
  cameraCloseBehind = 0,
  cameraLookUp = 1,
  cameraFarChase = 2,
  cameraFront = 3,
  cameraMiddleBehind = 4,
  cameraTop = 5,
  cameraLandfield = 6,
  cameraCockpit = 7,
  cameraObserver = 8,
};

// Glides the current camera, applies the camera mode and keeps the goal eye 3 above the ground.
// Returns the current eye as it was before the step; ListenerStep derives the listener's
// velocity from it.
TPoint3 CameraStep(TGameContext& ctx);

// Sets game.katkamera, hands the listener (at the current eye, moving from `eyeBefore`) to the
// sound system, then reads the camera controls; a newly pressed one selects its mode for the next
// tick.
void ListenerStep(TGameContext& ctx, const TPoint3& eyeBefore);

}  // namespace pelicarto
