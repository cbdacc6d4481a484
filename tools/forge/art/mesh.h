#pragma once
// Models of the forge: a triangle mesh in named groups, built from a few shaped primitives
// (surfaces of revolution, boxes, extruded outlines, tubes), written as an OBJ file that the
// game's reader takes (a comment line first, every group opened by its "g" line, numbers with a
// decimal point, triangles only, every corner with vertex, texture and normal numbers).

#include <string>
#include <vector>

#include "art/image.h"

namespace pelicarto::forge {

struct TVec3 {
  double x = 0, y = 0, z = 0;
};
TVec3 operator+(TVec3 a, TVec3 b);
TVec3 operator-(TVec3 a, TVec3 b);
TVec3 operator*(TVec3 a, double k);
double Dot(TVec3 a, TVec3 b);
TVec3 Cross(TVec3 a, TVec3 b);
double Length(TVec3 a);
TVec3 Normalized(TVec3 a);

// An affine transform (3 × 4); composition reads like GL: A * B applies B first.
struct TMat4 {
  double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  static TMat4 Translate(TVec3 t);
  static TMat4 Translate(double x, double y, double z) { return Translate(TVec3{x, y, z}); }
  static TMat4 Scale(double x, double y, double z);
  static TMat4 Scale(double k) { return Scale(k, k, k); }
  static TMat4 RotateX(double degrees);
  static TMat4 RotateY(double degrees);
  static TMat4 RotateZ(double degrees);
  // A frame whose local +y runs from `a` to `b` (length kept as 1: scale y yourself).
  static TMat4 Along(TVec3 a, TVec3 b);

  TVec3 Point(TVec3 p) const;
  TVec3 Normal(TVec3 n) const;  // by the inverse transpose, normalised
};
TMat4 operator*(const TMat4& a, const TMat4& b);

// A rectangle of texture space: u0..u1, v0..v1 (v = 0 at the bottom of the image).
struct TUvRect {
  double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  double U(double s) const { return u0 + (u1 - u0) * s; }
  double V(double t) const { return v0 + (v1 - v0) * t; }
};
// The rectangle of pixels x, y (top-left, rows from the top), w × h of a tex_w × tex_h image,
// shrunk by `inset` pixels on every side so that filtering does not reach the neighbours.
TUvRect PixelRect(int x, int y, int w, int h, int texW, int texH, double inset = 2);
// A part of a rectangle: s0..s1 across, t0..t1 up, as fractions.
TUvRect SubRect(const TUvRect& r, double s0, double t0, double s1, double t1);

struct TVertex {
  TVec3 p, n;
  double u = 0, v = 0;
};

// A point of a profile turned about the y axis: radius r at height y. `smooth` blends the
// normals of the two profile segments that meet here (a rounded edge instead of a crease).
struct TProfilePoint {
  double r = 0, y = 0;
  bool smooth = false;
};

struct TLatheOptions {
  int segments = 16;
  bool smoothAround = true;   // false: flat facets (boxes, hexagons)
  double startDegrees = 0;    // turns the facets about y
  double sweepDegrees = 360;  // less than 360 for an open shell
};

class TMesh {
 public:
  // Starts a new group; the following triangles go into it.
  void Group(const std::string& name);
  int GroupCount() const { return static_cast<int>(groups_.size()); }

  // One triangle; its winding is made to agree with the given normals.
  void Triangle(const TVertex& a, const TVertex& b, const TVertex& c);
  // A flat quad a, b, c, d (in order around it) with texture corners of `uv`: a at (u0, v0),
  // b at (u1, v0), c at (u1, v1), d at (u0, v1).
  void Quad(TVec3 a, TVec3 b, TVec3 c, TVec3 d, const TUvRect& uv);

  // A profile turned about the local y axis; angle 0 faces +z and the texture's seam is at -z.
  void Lathe(const TMat4& m, const std::vector<TProfilePoint>& profile, const TUvRect& uv,
             const TLatheOptions& options = {});
  // A box of half sizes h about the local origin; every face takes the whole rectangle.
  void Box(const TMat4& m, TVec3 half, const TUvRect& uv);
  // A box whose edges are bevelled by `bevel` (shades like machined metal).
  void BevelBox(const TMat4& m, TVec3 half, double bevel, const TUvRect& uv);
  // An outline in the local x-y plane pushed out from z = -depth/2 to +depth/2, capped.
  void Extrude(const TMat4& m, const std::vector<TPoint2>& outline, double depth, const TUvRect& capUv,
               const TUvRect& sideUv);
  // A round tube (with flat caps when `caps`) from a to b in the frame m.
  void Tube(const TMat4& m, TVec3 a, TVec3 b, double ra, double rb, int segments, const TUvRect& uv,
            bool caps = true);
  // A sphere, squashed or stretched by m.
  void Sphere(const TMat4& m, double radius, int segments, int rings, const TUvRect& uv);
  // Every triangle of `other` (all its groups into the current group), transformed.
  void Append(const TMesh& other, const TMat4& m);

  // Bounds of the vertices of one group, or of all.
  void Bounds(int group, TVec3& lo, TVec3& hi) const;
  void Bounds(TVec3& lo, TVec3& hi) const;

  struct TGroup {
    std::string name;
    std::vector<TVertex> corners;  // three per triangle
  };
  const std::vector<TGroup>& Groups() const { return groups_; }

  // The OBJ text; `title` goes into the first comment line.
  std::string ToObj(const std::string& title) const;

 private:
  TGroup& Current();
  std::vector<TGroup> groups_;
};

}  // namespace pelicarto::forge
