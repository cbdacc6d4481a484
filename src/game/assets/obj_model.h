#pragma once
// A triangle mesh read from a Wavefront OBJ file: shared vertex, normal and texture-coordinate
// arrays and a list of named groups, each a list of triangles with the centre of its bounding box.

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/vectors.h"

namespace pelicarto {

struct TTexCoords {
  float u = 0, v = 0;
  float w = 0;  // never set
};

// One triangle: per corner, in file order, 0-based indices; -1 means none.
struct TOBJFace {
  int32_t UV[3] = {-1, -1, -1};
  int32_t Normal[3] = {-1, -1, -1};
  int32_t XYZ[3] = {-1, -1, -1};
};

struct TOBJGroup {
  std::string Name;
  std::vector<TOBJFace> Faces;
  uint32_t Texture = 0;  // GL texture name; the loader sets 0
  long double srx = 0, sry = 0, srz = 0;  // centre of the group's bounding box
};

class TOBJModel {
 public:
  TVector FExtMin, FExtMax;
  std::vector<TVector> Vertices;
  std::vector<TVector> Normals;
  std::vector<TTexCoords> TexCoords;
  std::vector<TOBJGroup> Groups;

  const TVector& ExtentsMin() const { return FExtMin; }
  const TVector& ExtentsMax() const { return FExtMax; }
  int32_t GroupCount() const { return static_cast<int32_t>(Groups.size()); }
};

}  // namespace pelicarto
