#pragma once
// Helpers every part of the game logic uses: headings and lengths, the ground (or deck) height
// under any point of the wrapping world, grid cells, the bounce off the terrain, and the spawners
// of sparks, light flashes, debris, projectiles, fighters, exhaust puffs and mounted shots.

#include <array>
#include <cstdint>
#include <string>

#include "game/world/vectors.h"
#include "shared/math/matrix.h"

namespace pelicarto {

struct TGameContext;

// Heading in [0, 360) of a horizontal vector; (0, 0) gives 0.
double HeadingOf(double dx, double dz);
// 0 for 0, else sqrt(x).
double SafeSqrt(double x);
// Divides v by its length (a zero vector is divided by 1).
void NormalizeVector(float& x, float& y, float& z);
// NormalizeVector(a x b) with a fourth component 0.
TWektor PlaneNormal(const TVector& a, const TVector& b);
// Decimal text of value with "0" in front until it is at least `width` characters long.
std::string PadNumber(uint8_t width, int64_t value);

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

// Offset and direction turned by the rotation that `proc` applies.
struct TTurned {
  TExtVector offset;
  TExtVector direction;
};
TTurned TransformByProc(const TExtVector& offset, const TExtVector& direction, const TTransformProc& proc);
// One exhaust puff of a body at C moving with V.
void AddExhaust(TGameContext& ctx, const TExtVector& offset, const TExtVector& V, const TExtVector& C, double s,
                TExtVector direction, const TTransformProc& proc, double size, double fade);
// A shot from a point of a body at C moving with V.
void FireFromBody(TGameContext& ctx, const TExtVector& offset, const TExtVector& V, const TExtVector& C, double s,
                  TExtVector direction, const TTransformProc& proc, uint8_t owner, uint8_t kind, double puffSize,
                  double spread);

}  // namespace pelicarto
