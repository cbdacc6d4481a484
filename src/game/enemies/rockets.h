#pragma once
// Projectiles: the player's and the enemy's rockets and bullets, and the signal flares that rise
// over landing fields with friendly survivors as the lander approaches.

#include <cstdint>

#include "game/world/vectors.h"

namespace pelicarto {

struct TGameContext;

// One flight tick of every projectile: flight, thrust and fall, hits on scenery, ground, turrets,
// fighters, survivors and the lander, damage and rewards, and the flight sound. `showGrass` is the
// display setting: only then are bushes knocked about by ground hits.
void RocketsUpdate(TGameContext& ctx, bool showGrass);

// Launches a flare from each landing field with friendly survivors when the lander has just come
// within 900 of it (one chance in four).
void FlaresUpdate(TGameContext& ctx);

// Fires a projectile of `kind` (rocket, bullet or flare) for `owner` into a free slot (none free:
// not fired), with a puff of muzzle smoke of `puffSize` drifting with the shooter (not for flares).
void AddRocket(TGameContext& ctx, uint8_t owner, uint8_t kind, const TPoint3& shooterVelocity, double x, double y,
               double z, double dx, double dy, double dz, double puffSize);

}  // namespace pelicarto
