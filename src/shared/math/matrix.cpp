#include "shared/math/matrix.h"
#include "shared/math/angles.h"

#include <cmath>
#include <numbers>

namespace pelicarto {

void TMatrix4f::LoadIdentity() {
  m = {1.0f, 0.0f, 0.0f, 0.0f,  //
       0.0f, 1.0f, 0.0f, 0.0f,  //
       0.0f, 0.0f, 1.0f, 0.0f,  //
       0.0f, 0.0f, 0.0f, 1.0f};
}

void TMatrix4f::Translate(float x, float y, float z) {
  // Only the fourth column changes: column 3 = col0*x + col1*y + col2*z + col3, summed in that
  // order in single precision.
  for (int r = 0; r < 4; ++r) {
    m[12 + r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
  }
}

void TMatrix4f::Rotate(float angle, float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length == 0.0f) return;
  x /= length;
  y /= length;
  z /= length;

  // The angle is converted to radians once and rounded to single; sine and cosine are taken in
  // single precision.
  const float radians = static_cast<float>(static_cast<double>(angle) * kRadPerDeg);
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const float t = 1.0f - c;

  TMatrix4f r;
  // Column-major: element (row, column) is m[column * 4 + row].
  r.m[0] = x * x * t + c;
  r.m[4] = x * y * t - z * s;
  r.m[8] = x * z * t + y * s;

  r.m[1] = y * x * t + z * s;
  r.m[5] = y * y * t + c;
  r.m[9] = y * z * t - x * s;

  r.m[2] = x * z * t - y * s;
  r.m[6] = y * z * t + x * s;
  r.m[10] = z * z * t + c;
  Multiply(r);
}

void TMatrix4f::Multiply(const TMatrix4f& other) {
  // `other` may be this matrix itself, so the product is built apart first.
  std::array<float, 16> product;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      product[c * 4 + r] = m[r] * other.m[c * 4] + m[4 + r] * other.m[c * 4 + 1] +
                           m[8 + r] * other.m[c * 4 + 2] + m[12 + r] * other.m[c * 4 + 3];
    }
  }
  m = product;
}

std::array<float, 3> TMatrix4f::TransformPoint(float x, float y, float z) const {
  return {m[0] * x + m[4] * y + m[8] * z + m[12],  //
          m[1] * x + m[5] * y + m[9] * z + m[13],  //
          m[2] * x + m[6] * y + m[10] * z + m[14]};
}

std::array<float, 3> TMatrix4f::TransformDirection(float x, float y, float z) const {
  return {m[0] * x + m[4] * y + m[8] * z,  //
          m[1] * x + m[5] * y + m[9] * z,  //
          m[2] * x + m[6] * y + m[10] * z};
}

}  // namespace pelicarto
