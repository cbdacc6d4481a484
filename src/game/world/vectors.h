#pragma once
// Small vector records shared by the game logic, the model reader and the renderer.

namespace pelicarto {

// Three singles: the model unit's vector (vertices, normals).
struct TVector {
  float x = 0, y = 0, z = 0;
};

// Four singles: a unit normal x, y, z and a fourth value that is carried along (usually 0).
struct TWektor {
  float x = 0, y = 0, z = 0, w = 0;
};

// Positions and velocities of transformed bodies, in extended precision.
struct TExtVector {
  long double x = 0, y = 0, z = 0;
};

// A plain point of the world in doubles.
struct TPoint3 {
  double x = 0, y = 0, z = 0;
};

// NormalizeVector(a x b) with a fourth component 0.
TWektor PlaneNormal(const TVector& a, const TVector& b);

}  // namespace pelicarto
