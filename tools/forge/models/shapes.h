#pragma once
// Shapes shared by the model builders: tiled plates for large surfaces and lumpy rocks.

#include <cstdint>
#include <vector>

#include "art/mesh.h"

namespace pelicarto::forge {

// A four-sided face a, b, c, d cut into cols × rows cells; every cell shows the whole `uv`
// rectangle, so that a small swatch repeats across a large surface.
// When `facing` is given, the face is turned to look that way (in the frame before m).
void TiledQuad(TMesh& mesh, const TMat4& m, TVec3 a, TVec3 b, TVec3 c, TVec3 d, int cols, int rows,
               const TUvRect& uv, TVec3 facing = {});

// A convex polygon in the x-z plane at height y, facing up (or down), cut along a grid of
// `tile` units; every grid cell shows the whole rectangle.
void TiledPolygon(TMesh& mesh, const TMat4& m, const std::vector<TPoint2>& polygon, double y, double tile,
                  bool up, const TUvRect& uv);

// A lumpy rock: a sphere of `segments` × `rings` pushed in and out by noise, with radii
// (rx, ry, rz), flat-shaded facets; texture coordinates repeat `repeat` times round it.
void Rock(TMesh& mesh, const TMat4& m, TVec3 radii, double roughness, int segments, int rings, uint32_t seed,
          double repeat = 1);

}  // namespace pelicarto::forge
