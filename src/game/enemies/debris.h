#pragma once
// Short-lived effects: flying debris, sparks, light flashes and the mothership's engine smoke.

#include <cstdint>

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

// Spawners. A spark or a light flash takes a free slot or, with the table full, overwrites a
// random one; debris finds a free slot or is dropped.
void AddSpark(TGameContext& ctx, double x, double y, double z, double dx, double dy, double dz);
void AddLight(TGameContext& ctx, double x, double y, double z, double brightness, double fade);
void AddTrash(TGameContext& ctx, uint8_t element, uint8_t model, uint8_t kind, double x, double y, double z,
              double dx, double dy, double dz, int32_t randuszkodzenia, double silaskrzywien);

}  // namespace pelicarto
