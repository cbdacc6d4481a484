#pragma once
// Exhaust puffs and shots leaving a point of a turned body (the lander, a fighter).

#include <cstdint>

#include "game/world/vectors.h"
#include "shared/math/matrix.h"

namespace pelicarto {

struct TGameContext;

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
