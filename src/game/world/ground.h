#pragma once
// The ground under any point of the wrapping world: its grid cell, the mothership's deck, the
// height of the terrain (or deck) and the bounce off it.

#include <cstdint>

#include "game/world/vectors.h"

namespace pelicarto {

struct TGameContext;

struct TCell {
  int32_t i = 0, j = 0;
};
// The grid cell of a point; may lie outside the grid.
TCell CellOf(const TGameContext& ctx, double x, double z);
// The mothership's deck: a wedge behind and around the mothership, down to 60 below the deck.
bool InsideMothership(const TGameContext& ctx, double x, double y, double z);
// Deck height when inside the mothership, else the interpolated terrain height (wrapping).
double GroundHeightAt(const TGameContext& ctx, double x, double z, double y);
// The velocity reflected off the ground plane at the position, its vertical part made non-negative.
TPoint3 BounceOffTerrain(const TGameContext& ctx, const TPoint3& position, const TPoint3& velocity);

}  // namespace pelicarto
