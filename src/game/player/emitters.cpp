/*
 * Turns a point and a direction given in a body's own frame into a world position and velocity,
 * and creates a smoke puff or a rocket there. AddExhaust and FireFromBody take the same path:
 * normalise the direction, turn it together with the offset, then derive the start point and the
 * velocity. They differ in the jitter and in what they finally add. Each call draws three random
 * numbers from ctx.random.
 */
#include "game/player/emitters.h"

#include <cmath>

#include "game/crowd/smoke.h"
#include "game/enemies/rockets.h"
#include "game/world/context.h"

namespace pelicarto {

// The matrix works in float, so the extended values are narrowed on the way in. An empty `proc` is
// allowed and is simply not called.
TTurned TransformByProc(const TExtVector& offset, const TExtVector& direction, const TTransformProc& proc) {
  TMatrix4f m;
  if (proc) proc(m);
  const auto p = m.TransformPoint(static_cast<float>(offset.x), static_cast<float>(offset.y),
                                  static_cast<float>(offset.z));
  const auto d = m.TransformDirection(static_cast<float>(direction.x), static_cast<float>(direction.y),
                                      static_cast<float>(direction.z));
  TTurned t;
  t.offset = {p[0], p[1], p[2]};
  t.direction = {d[0], d[1], d[2]};
  return t;
}

namespace {

// Unit vector in extended precision; a zero vector stays zero.
void NormalizeExt(TExtVector& v) {
  const long double sq = v.x * v.x + v.y * v.y + v.z * v.z;
  long double l = sq == 0 ? 0 : std::sqrt(sq);
  // Dividing by 1 leaves a zero vector unchanged instead of producing NaN. Otherwise (3, 0, 4)
  // becomes (0.6, 0, 0.8).
  if (l == 0) l = 1;
  v.x /= l;
  v.y /= l;
  v.z /= l;
}

// Where a puff or shot leaves a body: the turned offset from the body's centre, one tick back.
TExtVector EmitPoint(const TExtVector& C, const TTurned& t, const TExtVector& V) {
  // With C.x 10, a turned offset of 2 and V.x 0.5 the start is at 11.5.
  return {C.x + t.offset.x - V.x, C.y + t.offset.y - V.y, C.z + t.offset.z - V.z};
}

// Turned direction times the speed plus the body's velocity and a jitter of size `spread`,
// drawn for x, y and z in that order.
TExtVector EmitVelocity(TGameContext& ctx, const TTurned& t, double s, const TExtVector& V, double spread) {
  TExtVector v;
  // With spread 0.02 a draw of 0.75 adds 0.005. One statement per axis fixes the order of the
  // draws; as arguments of a single call they could be evaluated in any order.
  v.x = t.direction.x * s + V.x + (ctx.random.RandomReal() - 0.5) * spread;
  v.y = t.direction.y * s + V.y + (ctx.random.RandomReal() - 0.5) * spread;
  v.z = t.direction.z * s + V.z + (ctx.random.RandomReal() - 0.5) * spread;
  return v;
}

}  // namespace

void AddExhaust(TGameContext& ctx, const TExtVector& offset, const TExtVector& V, const TExtVector& C, double s,
                TExtVector direction, const TTransformProc& proc, double size, double fade) {
  // Makes `s` alone decide the speed, whatever length the caller's direction has. The parameter is
  // a copy, so the caller's vector is not changed.
  NormalizeExt(direction);
  const TTurned t = TransformByProc(offset, direction, proc);
  const TExtVector p = EmitPoint(C, t, V);
  const TExtVector v = EmitVelocity(ctx, t, s, V, 0.02);
  AddSmoke(ctx, smokeFlame, static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z),
           static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z), size, fade, 1);
}

void FireFromBody(TGameContext& ctx, const TExtVector& offset, const TExtVector& V, const TExtVector& C, double s,
                  TExtVector direction, const TTransformProc& proc, uint8_t owner, uint8_t kind, double puffSize,
                  double spread) {
  NormalizeExt(direction);
  const TTurned t = TransformByProc(offset, direction, proc);
  const TExtVector p = EmitPoint(C, t, V);
  // With s 5, a turned direction of (0, 0, -1) and V.z -2, the shot leaves at -7 along z before
  // jitter, so it keeps its speed relative to the body.
  const TExtVector v = EmitVelocity(ctx, t, s, V, spread);
  // Holds the body's velocity, not its position, despite the point type.
  const TPoint3 shooter{static_cast<double>(V.x), static_cast<double>(V.y), static_cast<double>(V.z)};
  AddRocket(ctx, owner, kind, shooter, static_cast<double>(p.x), static_cast<double>(p.y),
            static_cast<double>(p.z), static_cast<double>(v.x), static_cast<double>(v.y),
            static_cast<double>(v.z), puffSize);
}

}  // namespace pelicarto
