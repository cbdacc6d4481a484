#pragma once
// Short-lived effects: flying debris, sparks, light flashes and the mothership's engine smoke.

namespace pelicarto {

struct TGameContext;

// Debris tumbles, bounces off the ground, smokes, burns and finally sinks into the ground.
void TrashUpdate(TGameContext& ctx);
// Sparks fly, cool from white through orange to dark red, bounce and fade.
void SparksUpdate(TGameContext& ctx);
// Light flashes fade out.
void LightsUpdate(TGameContext& ctx);
// Smoke from the mothership's engines: the hover jets while the lander is near it in flight,
// the main drive while it arrives and leaves.
void MothershipExhaust(TGameContext& ctx);

}  // namespace pelicarto
