#pragma once
// A single-precision 4x4 matrix that reproduces the fixed-function matrix stack
// (glLoadIdentity, glTranslatef, glRotatef, glMultMatrixf): column-major like OpenGL, every
// operation post-multiplies the current matrix, and every value passes through single precision.
// The game logic evaluates body transforms with it, and the renderer builds its GL matrices with
// the same procedures, so logic and drawing agree.

#include <array>
#include <functional>

namespace pelicarto {

class TMatrix4f {
 public:
  // Column-major: element (row r, column c) is m[c * 4 + r]; the translation is m[12..14].
  std::array<float, 16> m;

  TMatrix4f() { LoadIdentity(); }
  void LoadIdentity();
  // this = this * T(x, y, z), as glTranslatef.
  void Translate(float x, float y, float z);
  // this = this * R(angle degrees about (x, y, z)), as glRotatef (the axis is normalised; a zero
  // axis leaves the matrix unchanged).
  void Rotate(float angle, float x, float y, float z);
  // this = this * other, as glMultMatrixf.
  void Multiply(const TMatrix4f& other);
  // The point (x, y, z, 1) transformed by this matrix.
  std::array<float, 3> TransformPoint(float x, float y, float z) const;
  // The direction (x, y, z, 0) transformed by this matrix.
  std::array<float, 3> TransformDirection(float x, float y, float z) const;
};

// A transform procedure multiplies rotations (and translations) onto the current matrix, as
// LanderTransform or a fighter's own transform do.
using TTransformProc = std::function<void(TMatrix4f&)>;

}  // namespace pelicarto
