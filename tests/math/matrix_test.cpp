#include "shared/math/matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace pelicarto {
namespace {

constexpr float kTolerance = 1e-5f;

void ExpectPointNear(const std::array<float, 3>& got, float x, float y, float z) {
  EXPECT_NEAR(got[0], x, kTolerance);
  EXPECT_NEAR(got[1], y, kTolerance);
  EXPECT_NEAR(got[2], z, kTolerance);
}

void ExpectMatrixNear(const TMatrix4f& a, const TMatrix4f& b, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

TEST(MatrixTest, StartsAsIdentityAndIsColumnMajor) {
  TMatrix4f m;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_EQ(m.m[c * 4 + r], r == c ? 1.0f : 0.0f) << r << "," << c;
  }

  m.Translate(4, 5, 6);
  // The translation is the fourth column, m[12..14].
  EXPECT_EQ(m.m[12], 4.0f);
  EXPECT_EQ(m.m[13], 5.0f);
  EXPECT_EQ(m.m[14], 6.0f);
  EXPECT_EQ(m.m[3], 0.0f);

  // 90 degrees about z: the first column is the image of the x axis, (0, 1, 0), so row 1 of
  // column 0 (m[1]) is +1 and row 0 of column 1 (m[4]) is -1.
  TMatrix4f r;
  r.Rotate(90, 0, 0, 1);
  EXPECT_NEAR(r.m[1], 1.0f, kTolerance);
  EXPECT_NEAR(r.m[4], -1.0f, kTolerance);
  EXPECT_NEAR(r.m[0], 0.0f, kTolerance);
  EXPECT_EQ(r.m[15], 1.0f);
}

TEST(MatrixTest, RotationIsWorkedOutInSinglePrecision) {
  // 90 degrees is pi/2 rounded to single, 1.57079637, which lies 4.37e-8 past pi/2, so its single
  // cosine is -4.37113883e-8 (a double cosine would be 6.1e-17). About y, m[0] = y-free cosine.
  TMatrix4f m;
  m.Rotate(90, 0, 1, 0);
  EXPECT_FLOAT_EQ(m.m[0], -4.37113883e-08f);
  EXPECT_FLOAT_EQ(m.m[10], -4.37113883e-08f);
}

struct RotationCase {
  const char* name;
  float angle, ax, ay, az;     // the rotation
  float px, py, pz;            // the point
  float ex, ey, ez;            // where it lands, worked out by hand
};

TEST(MatrixTest, RotationsMoveAxesWhereExpected) {
  const RotationCase cases[] = {
      // About y, x goes to -z: R_y = [c 0 s; 0 1 0; -s 0 c] applied to (1, 0, 0) is (c, 0, -s).
      {"y 90", 90, 0, 1, 0, 1, 0, 0, 0, 0, -1},
      // About x, y goes to z: (0, c, s).
      {"x 90", 90, 1, 0, 0, 0, 1, 0, 0, 0, 1},
      // About z, x goes to y: (c, s, 0).
      {"z 90", 90, 0, 0, 1, 1, 0, 0, 0, 1, 0},
      // A half turn about y negates x and z.
      {"y 180", 180, 0, 1, 0, 1, 2, 3, -1, 2, -3},
      // About -y is the opposite turn: x goes to +z.
      {"-y 90", 90, 0, -1, 0, 1, 0, 0, 0, 0, 1},
      // A third of a turn about the diagonal cycles the axes x -> y -> z.
      {"diagonal 120", 120, 1, 1, 1, 1, 0, 0, 0, 1, 0},
      {"diagonal 120 of y", 120, 1, 1, 1, 0, 1, 0, 0, 0, 1},
      // A negative angle about a long z axis: y goes to +x.
      {"z -90 long axis", -90, 0, 0, 2, 0, 1, 0, 1, 0, 0},
      {"no angle", 0, 0.3f, 0.4f, 0.5f, 1, 2, 3, 1, 2, 3},
      {"full turn", 360, 0.3f, 0.4f, 0.5f, 1, 2, 3, 1, 2, 3},
  };
  for (const RotationCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMatrix4f m;
    m.Rotate(c.angle, c.ax, c.ay, c.az);
    ExpectPointNear(m.TransformPoint(c.px, c.py, c.pz), c.ex, c.ey, c.ez);
    // Without a translation a direction turns the same way.
    ExpectPointNear(m.TransformDirection(c.px, c.py, c.pz), c.ex, c.ey, c.ez);
  }
}

TEST(MatrixTest, AxisLengthDoesNotMatter) {
  struct AxisCase {
    float lx, ly, lz;  // any length
    float ux, uy, uz;  // the same direction, unit length (by hand)
  };
  const AxisCase cases[] = {
      {0, 5, 0, 0, 1, 0},
      {3, 0, 4, 0.6f, 0, 0.8f},
      {2, -4, 4, 1.0f / 3, -2.0f / 3, 2.0f / 3},
      {0.001f, 0, 0, 1, 0, 0},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lx << "," << c.ly << "," << c.lz);
    TMatrix4f scaled;
    TMatrix4f unit;
    scaled.Translate(1, -2, 3);
    unit.Translate(1, -2, 3);
    scaled.Rotate(37, c.lx, c.ly, c.lz);
    unit.Rotate(37, c.ux, c.uy, c.uz);
    ExpectMatrixNear(scaled, unit, 1e-6f);
  }
}

TEST(MatrixTest, ZeroAxisLeavesTheMatrixAlone) {
  TMatrix4f m;
  m.Translate(1, 2, 3);
  m.Rotate(30, 1, 0, 0);
  const TMatrix4f before = m;
  m.Rotate(45, 0, 0, 0);
  EXPECT_EQ(m.m, before.m);
}

TEST(MatrixTest, OperationsPostMultiply) {
  // Translate then rotate: the point is turned first, then moved.
  // Rz(90) maps (1, 0, 0) to (0, 1, 0); adding (1, 2, 3) gives (1, 3, 3).
  TMatrix4f tr;
  tr.Translate(1, 2, 3);
  tr.Rotate(90, 0, 0, 1);
  ExpectPointNear(tr.TransformPoint(1, 0, 0), 1, 3, 3);
  // Directions ignore the translation.
  ExpectPointNear(tr.TransformDirection(1, 0, 0), 0, 1, 0);

  // Rotate then translate: the point is moved first to (2, 2, 3), then turned: (-2, 2, 3).
  TMatrix4f rt;
  rt.Rotate(90, 0, 0, 1);
  rt.Translate(1, 2, 3);
  ExpectPointNear(rt.TransformPoint(1, 0, 0), -2, 2, 3);
  // The translation column of Rz(90)*T(1, 2, 3) is the turned offset (-2, 1, 3).
  EXPECT_NEAR(rt.m[12], -2.0f, kTolerance);
  EXPECT_NEAR(rt.m[13], 1.0f, kTolerance);
  EXPECT_NEAR(rt.m[14], 3.0f, kTolerance);
}

TEST(MatrixTest, MultiplyMatchesTheOperationsItStandsFor) {
  TMatrix4f a;
  a.Translate(5, 0, -1);
  a.Rotate(30, 1, 0, 0);
  TMatrix4f b;
  b.Rotate(60, 0, 1, 0);
  b.Translate(0, 2, 0);

  TMatrix4f product = a;
  product.Multiply(b);
  TMatrix4f chained = a;
  chained.Rotate(60, 0, 1, 0);
  chained.Translate(0, 2, 0);
  ExpectMatrixNear(product, chained, 1e-5f);

  // Multiplying by itself: two quarter turns about z make a half turn, (1, 0, 0) -> (-1, 0, 0).
  TMatrix4f q;
  q.Rotate(90, 0, 0, 1);
  q.Multiply(q);
  ExpectPointNear(q.TransformPoint(1, 0, 0), -1, 0, 0);

  // LoadIdentity resets.
  q.LoadIdentity();
  ExpectPointNear(q.TransformPoint(1, 2, 3), 1, 2, 3);
}

}  // namespace
}  // namespace pelicarto
