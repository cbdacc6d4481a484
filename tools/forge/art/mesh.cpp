/*
 * Builds triangle meshes from solid primitives and writes them as OBJ text. The shapes place their
 * corners through a TMat4 and hand them to TMesh::Triangle, the one place that adds corners, three
 * at a time, to the group opened last. Box and the sides of BevelBox get there through Quad, Tube
 * and Sphere only prepare a profile for Lathe, and flat caps with many corners are first cut up by
 * Triangulate. The list of groups is the only state of a mesh, so a caller opens a group, adds its
 * shapes and goes on to the next. ToObj comes last, and it throws when a group received no
 * triangles.
 */
#include "art/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <tuple>

namespace pelicarto::forge {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) {
  return degrees * kPi / 180.0;
}

// Text of one number for the model file: at most `digits` decimals, trailing zeros dropped but
// one digit after the point kept, no negative zero.
std::string Number(double v, int digits) {
  // Rounding before printing lets a tiny negative value become zero while it is still a number, so
  // that its sign can be removed. With 5 digits, -0.000001 gives 0.0, 1.5 is printed as 1.50000
  // and cut to 1.5, and 2 ends as 2.0. The cutting relies on a decimal point in the text, so
  // `digits` has to be at least 1.
  const double scale = std::pow(10.0, digits);
  double r = std::round(v * scale) / scale;
  if (r == 0) r = 0;  // -0 to 0
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, r);
  std::string s = buffer;
  while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
  if (s == "-0.0") s = "0.0";
  return s;
}

using TKey = std::array<long long, 3>;

// Rounds three values to whole steps of the last decimal, to serve as a map key. With 5 digits
// 0.123456 and 0.123459 both become 12346, so corners whose printed numbers agree count as one.
// ToObj must use the same digits here as for Number, or different texts could end up under one
// index.
TKey KeyOf(double a, double b, double c, int digits) {
  const double scale = std::pow(10.0, digits);
  auto k = [&](double v) {
    const long long r = std::llround(v * scale);
    return r == 0 ? 0LL : r;
  };
  return {k(a), k(b), k(c)};
}

// Ear clipping of a simple polygon; returns index triples.
std::vector<std::array<int, 3>> Triangulate(const std::vector<TPoint2>& poly) {
  std::vector<std::array<int, 3>> out;
  const int n = static_cast<int>(poly.size());
  if (n < 3) return out;
  // Twice the signed area by the shoelace formula, positive for a counter-clockwise outline. A
  // clockwise one is walked backwards through idx, so that a positive cross product marks a convex
  // corner in both cases, and the triangles come out counter-clockwise.
  double area = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) area += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
  std::vector<int> idx(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = area >= 0 ? i : n - 1 - i;
  auto cross = [&](int a, int b, int c) {
    const TPoint2 &p = poly[a], &q = poly[b], &r = poly[c];
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  // Expects a counter-clockwise triangle. Points on its border count as inside, so a vertex lying
  // on the cut line also blocks the ear.
  auto inside = [&](int a, int b, int c, int p) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
  };
  int guard = 0;
  // Each round cuts off one ear, so a simple polygon of n corners gives n - 2 triangles: the
  // eight-cornered cap of BevelBox gives 6.
  while (idx.size() > 3 && guard < 10000) {
    ++guard;
    bool clipped = false;
    const size_t m = idx.size();
    for (size_t i = 0; i < m; ++i) {
      const int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
      // Reflex and straight corners cannot be ears. A straight one stays in the list and may serve
      // as the neighbour of a later ear.
      if (cross(a, b, c) <= 1e-12) continue;
      bool ear = true;
      for (size_t k = 0; k < m && ear; ++k) {
        const int p = idx[k];
        if (p == a || p == b || p == c) continue;
        if (inside(a, b, c, p)) ear = false;
      }
      if (!ear) continue;
      out.push_back({a, b, c});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    // When a whole round finds no ear, as can happen with an outline that crosses itself, the
    // triangles found so far are returned and the rest stays unfilled.
    if (!clipped) break;
  }
  if (idx.size() == 3) out.push_back({idx[0], idx[1], idx[2]});
  return out;
}

}  // namespace

TVec3 operator+(TVec3 a, TVec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
TVec3 operator-(TVec3 a, TVec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
TVec3 operator*(TVec3 a, double k) {
  return {a.x * k, a.y * k, a.z * k};
}
double Dot(TVec3 a, TVec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
TVec3 Cross(TVec3 a, TVec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(TVec3 a) {
  return std::sqrt(Dot(a, a));
}
// A vector too short to have a direction becomes +y instead of dividing by zero, so callers always
// get unit length for finite input.
TVec3 Normalized(TVec3 a) {
  const double l = Length(a);
  return l > 1e-12 ? a * (1.0 / l) : TVec3{0, 1, 0};
}

// The fourth row is not stored but taken as 0, 0, 0, 1. That is why the translation of `a` is
// added only in the last column, where b's own translation has first been turned and scaled by
// `a`.
TMat4 operator*(const TMat4& a, const TMat4& b) {
  TMat4 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = j == 3 ? a.m[i][3] : 0;
      for (int k = 0; k < 3; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  }
  return r;
}

TMat4 TMat4::Translate(TVec3 t) {
  TMat4 r;
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

TMat4 TMat4::Scale(double x, double y, double z) {
  TMat4 r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

TMat4 TMat4::RotateX(double degrees) {
  const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
  TMat4 r;
  r.m[1][1] = c;
  r.m[1][2] = -s;
  r.m[2][1] = s;
  r.m[2][2] = c;
  return r;
}

TMat4 TMat4::RotateY(double degrees) {
  const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
  TMat4 r;
  r.m[0][0] = c;
  r.m[0][2] = s;
  r.m[2][0] = -s;
  r.m[2][2] = c;
  return r;
}

TMat4 TMat4::RotateZ(double degrees) {
  const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
  TMat4 r;
  r.m[0][0] = c;
  r.m[0][1] = -s;
  r.m[1][0] = s;
  r.m[1][1] = c;
  return r;
}

// When `a` and `b` coincide, y falls back to +y and the frame is still valid.
TMat4 TMat4::Along(TVec3 a, TVec3 b) {
  const TVec3 y = Normalized(b - a);
  // The helper must not be parallel to y, or the cross product would vanish. For directions within
  // about 26 degrees of vertical, the x axis takes over.
  const TVec3 helper = std::abs(y.y) < 0.9 ? TVec3{0, 1, 0} : TVec3{1, 0, 0};
  const TVec3 x = Normalized(Cross(helper, y));
  // Already of unit length, because x and y are perpendicular unit vectors. The order x, y, z is
  // right-handed, so the frame does not mirror.
  const TVec3 z = Cross(x, y);
  TMat4 r;
  r.m[0][0] = x.x;
  r.m[1][0] = x.y;
  r.m[2][0] = x.z;
  r.m[0][1] = y.x;
  r.m[1][1] = y.y;
  r.m[2][1] = y.z;
  r.m[0][2] = z.x;
  r.m[1][2] = z.y;
  r.m[2][2] = z.z;
  r.m[0][3] = a.x;
  r.m[1][3] = a.y;
  r.m[2][3] = a.z;
  return r;
}

TVec3 TMat4::Point(TVec3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Normals need other factors than points when the scale is uneven. Under Scale(2, 1, 1) the normal
// (1, 1, 0) becomes (1, 2, 0) before normalising: the surface is stretched along x, so its normal
// leans towards y.
TVec3 TMat4::Normal(TVec3 n) const {
  // Cofactors of the 3 × 3 part: the inverse transpose up to a positive or negative factor.
  const double a = m[0][0], b = m[0][1], c = m[0][2];
  const double d = m[1][0], e = m[1][1], f = m[1][2];
  const double g = m[2][0], h = m[2][1], i = m[2][2];
  const double c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
  const double c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
  const double c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
  const double det = a * c00 + b * c01 + c * c02;
  TVec3 r{c00 * n.x + c10 * n.y + c20 * n.z, c01 * n.x + c11 * n.y + c21 * n.z,
          c02 * n.x + c12 * n.y + c22 * n.z};
  // The cofactors equal the inverse transpose times the determinant, so a mirroring transform
  // would turn the normal round. Scale(-1, 1, 1) has determinant -1 and gives (1, 0, 0) for the
  // normal (1, 0, 0); the flip makes it (-1, 0, 0), on the mirrored side.
  if (det < 0) r = r * -1.0;
  return Normalized(r);
}

// Pixel rows count down from the top while v counts up, so the lower pixel edge y + h gives v0.
// For the 64 × 64 pixels at (0, 0) of a 256 × 256 image with inset 2, u runs from 2/256 to 62/256
// and v from 194/256 to 254/256.
TUvRect PixelRect(int x, int y, int w, int h, int texW, int texH, double inset) {
  TUvRect r;
  r.u0 = (x + inset) / texW;
  r.u1 = (x + w - inset) / texW;
  r.v0 = 1.0 - (y + h - inset) / texH;
  r.v1 = 1.0 - (y + inset) / texH;
  return r;
}

TUvRect SubRect(const TUvRect& r, double s0, double t0, double s1, double t1) {
  return {r.U(s0), r.V(t0), r.U(s1), r.V(t1)};
}

// Shapes added before the first call of Group go into a group named "default".
TMesh::TGroup& TMesh::Current() {
  if (groups_.empty()) Group("default");
  return groups_.back();
}

// A new group is added even when the name was used before; groups of the same name are not merged.
void TMesh::Group(const std::string& name) {
  groups_.push_back({name, {}});
}

void TMesh::Triangle(const TVertex& a, const TVertex& b, const TVertex& c) {
  // The length of g is twice the area, and its direction follows the order a, b, c.
  const TVec3 g = Cross(b.p - a.p, c.p - a.p);
  // The square of the longest side is an area too, so the sliver test does not depend on the size
  // of the model: with a longest side of 10, triangles lower than 0.00001 are dropped. The second
  // limit drops triangles whose sides are all shorter than 1e-7.
  const double scale = std::max({Dot(b.p - a.p, b.p - a.p), Dot(c.p - a.p, c.p - a.p), Dot(c.p - b.p, c.p - b.p)});
  // Slivers (no area next to their size) would turn over when the file rounds their corners.
  if (Length(g) < 1e-6 * scale || scale < 1e-14) return;
  // The sum stands for the mean direction of the three normals; only its direction is used. The
  // limit 0.02 is the cosine of about 88.9 degrees.
  const TVec3 s = a.n + b.n + c.n;
  // A face seen edge-on by its own normals is folded: drop it rather than shade it wrongly.
  if (std::abs(Dot(Normalized(g), Normalized(s))) < 0.02) return;
  // Fetched only after the tests above, so a dropped triangle does not open the default group.
  auto& corners = Current().corners;
  corners.push_back(a);
  // The face has to turn the way its normals point. Swapping two whole corners reverses the
  // winding while each position keeps its own normal and texture coordinates.
  if (Dot(g, s) >= 0) {
    corners.push_back(b);
    corners.push_back(c);
  } else {
    corners.push_back(c);
    corners.push_back(b);
  }
}

// The normal comes from the order of the corners, so they must run counter-clockwise as seen from
// the side that is to be lit. Adding the cross products of both halves weights them by area, and a
// half without area does no harm.
void TMesh::Quad(TVec3 a, TVec3 b, TVec3 c, TVec3 d, const TUvRect& uv) {
  const TVec3 n = Normalized(Cross(b - a, c - a) + Cross(c - a, d - a));
  const TVertex va{a, n, uv.u0, uv.v0}, vb{b, n, uv.u1, uv.v0}, vc{c, n, uv.u1, uv.v1}, vd{d, n, uv.u0, uv.v1};
  Triangle(va, vb, vc);
  Triangle(va, vc, vd);
}

void TMesh::Lathe(const TMat4& m, const std::vector<TProfilePoint>& profile, const TUvRect& uv,
                  const TLatheOptions& options) {
  const size_t np = profile.size();
  if (np < 2) return;
  // Profile segment normals in (r, y) and lengths along the profile.
  std::vector<double> nr(np - 1), ny(np - 1), along(np, 0.0);
  for (size_t j = 0; j + 1 < np; ++j) {
    const double dr = profile[j + 1].r - profile[j].r, dy = profile[j + 1].y - profile[j].y;
    const double len = std::hypot(dr, dy);
    // The normal is the profile's direction turned by a quarter, (dy, -dr). A profile that climbs
    // in y therefore faces away from the axis, one that runs outwards at constant height faces
    // down, and one that runs inwards faces up. List the points from the bottom to the top for an
    // outer surface.
    nr[j] = len > 0 ? dy / len : 0;
    ny[j] = len > 0 ? -dr / len : 1;
    along[j + 1] = along[j] + len;
  }
  const double total = along.back() > 0 ? along.back() : 1;
  const int n = std::max(3, options.segments);
  const double start = Radians(options.startDegrees);
  const double sweep = Radians(options.sweepDegrees);
  const bool closed = options.sweepDegrees >= 360;
  // A full turn starts at -180 degrees, which puts the seam at -z: with 16 segments and no start
  // angle, i = 8 is angle 0, facing +z in the middle of the texture. An open shell starts at
  // startDegrees itself. Fractions of i are allowed, for the middle of a facet.
  auto angle = [&](double i) {
    return closed ? -kPi + start + sweep * i / n : start + sweep * i / n;
  };
  for (int i = 0; i < n; ++i) {
    const double a0 = angle(i), a1 = angle(i + 1), am = angle(i + 0.5);
    for (size_t j = 0; j + 1 < np; ++j) {
      auto corner = [&](size_t k, double a) {
        const TProfilePoint& p = profile[k];
        double r2 = nr[j], y2 = ny[j];
        if (p.smooth) {
          // The neighbour is the other segment that meets at point k: the one before for the lower
          // end, the one after for the upper end. Both segments thus compute the same sum at their
          // shared point, and the crease disappears. At the ends of the profile the segment is
          // added to itself, which normalising cancels.
          const size_t other = k == j ? (j > 0 ? j - 1 : j) : (j + 1 < np - 1 ? j + 1 : j);
          r2 += nr[other];
          y2 += ny[other];
        }
        // Flat facets take the normal at their middle angle for both edges. With 4 segments the
        // first facet spans -180 to -90 degrees and is lit as -135; a startDegrees of 45 turns it
        // to face -x.
        const double na = options.smoothAround ? a : am;
        TVertex v;
        v.p = m.Point({p.r * std::sin(a), p.y, p.r * std::cos(a)});
        v.n = m.Normal(Normalized({r2 * std::sin(na), y2, r2 * std::cos(na)}));
        // u follows the angle and v the distance along the profile, not the height, so flat discs
        // get their share of the texture as well.
        v.u = uv.U((a - angle(0)) / sweep);
        v.v = uv.V(along[k] / total);
        return v;
      };
      // Where the profile touches the axis, two of the four corners coincide and one of the
      // triangles has no area. Triangle drops it, so poles and disc centres need no special case.
      const TVertex p00 = corner(j, a0), p01 = corner(j, a1), p10 = corner(j + 1, a0), p11 = corner(j + 1, a1);
      Triangle(p00, p01, p11);
      Triangle(p00, p11, p10);
    }
  }
}

void TMesh::Box(const TMat4& m, TVec3 h, const TUvRect& uv) {
  // Corners 0 to 3 lie at -z and 4 to 7 at +z, both in the same order around. Each face below
  // lists its corners counter-clockwise from outside, as Quad needs, and for the four upright
  // faces the first two are the bottom edge, which keeps the texture upright.
  const TVec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                      {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  const int faces[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6}, {0, 4, 7, 3}, {7, 6, 2, 3}, {0, 1, 5, 4}};
  for (const auto& f : faces) Quad(m.Point(c[f[0]]), m.Point(c[f[1]]), m.Point(c[f[2]]), m.Point(c[f[3]]), uv);
}

void TMesh::BevelBox(const TMat4& m, TVec3 h, double bevel, const TUvRect& uv) {
  // Eight-sided prism along z with bevelled ends: the cross-section has cut corners and the
  // two ends are inset by the bevel.
  const double b = std::min({bevel, h.x * 0.9, h.y * 0.9, h.z * 0.9});
  const std::vector<TPoint2> outline = {{-h.x + b, -h.y}, {h.x - b, -h.y}, {h.x, -h.y + b}, {h.x, h.y - b},
                                        {h.x - b, h.y},   {-h.x + b, h.y}, {-h.x, h.y - b}, {-h.x, -h.y + b}};
  const size_t n = outline.size();
  // Sides.
  for (size_t i = 0; i < n; ++i) {
    const TPoint2 p = outline[i], q = outline[(i + 1) % n];
    const TVec3 a{p.x, p.y, -h.z + b}, bb{q.x, q.y, -h.z + b}, c{q.x, q.y, h.z - b}, d{p.x, p.y, h.z - b};
    // The eight sides share the width of the rectangle equally, whatever their real widths, and
    // use its height from 0.1 to 0.9.
    const TUvRect face = SubRect(uv, static_cast<double>(i) / n, 0.1, static_cast<double>(i + 1) / n, 0.9);
    Quad(m.Point(a), m.Point(bb), m.Point(c), m.Point(d), face);
  }
  // Ends: a bevel ring and a flat cap on each side.
  for (int side = -1; side <= 1; side += 2) {
    const double zOut = side * (h.z - b), zIn = side * h.z;
    std::vector<TPoint2> inner;
    // Scaling towards the centre moves the straight sides in by exactly b: for h.x = 1 and b = 0.1
    // the factor is 0.9 and the side at 1 goes to 0.9. The ends of the cuts move less evenly, from
    // 0.9 to 0.81.
    const double kx = (h.x - b) / std::max(h.x, 1e-9), ky = (h.y - b) / std::max(h.y, 1e-9);
    for (const TPoint2& p : outline) inner.push_back({p.x * kx, p.y * ky});
    for (size_t i = 0; i < n; ++i) {
      const TPoint2 p = outline[i], q = outline[(i + 1) % n];
      const TPoint2 pi = inner[i], qi = inner[(i + 1) % n];
      const TVec3 a{p.x, p.y, zOut}, bb{q.x, q.y, zOut}, c{qi.x, qi.y, zIn}, d{pi.x, pi.y, zIn};
      const TUvRect face = SubRect(uv, static_cast<double>(i) / n, 0, static_cast<double>(i + 1) / n, 0.1);
      // The ring's quads may be twisted: each half gets its own flat normal.
      const TVec3 pa = m.Point(a), pb = m.Point(bb), pc = m.Point(c), pd = m.Point(d);
      const TVec3 n1 = Normalized(Cross(pb - pa, pc - pa)), n2 = Normalized(Cross(pc - pa, pd - pa));
      Triangle({pa, n1, face.u0, face.v0}, {pb, n1, face.u1, face.v0}, {pc, n1, face.u1, face.v1});
      Triangle({pa, n2, face.u0, face.v0}, {pc, n2, face.u1, face.v1}, {pd, n2, face.u0, face.v1});
    }
    const double w = std::max(h.x, 1e-9), hh = std::max(h.y, 1e-9);
    const TVec3 nrm = m.Normal({0, 0, static_cast<double>(side)});
    for (const auto& t : Triangulate(inner)) {
      TVertex v[3];
      for (int k = 0; k < 3; ++k) {
        const TPoint2 p = inner[static_cast<size_t>(t[static_cast<size_t>(k)])];
        // The cap is projected flat onto the whole rectangle, measured by the full half sizes. In
        // the example above its u runs from 0.05 to 0.95.
        v[k] = {m.Point({p.x, p.y, zIn}), nrm, uv.U(0.5 + p.x / (2 * w)), uv.V(0.5 + p.y / (2 * hh))};
      }
      Triangle(v[0], v[1], v[2]);
    }
  }
}

void TMesh::Extrude(const TMat4& m, const std::vector<TPoint2>& outline, double depth, const TUvRect& capUv,
                    const TUvRect& sideUv) {
  const size_t n = outline.size();
  if (n < 3) return;
  // One pass gathers the bounding box, which maps the caps, and the perimeter, which spreads the
  // side texture evenly by length.
  double x0 = outline[0].x, x1 = x0, y0 = outline[0].y, y1 = y0, perimeter = 0;
  for (size_t i = 0; i < n; ++i) {
    const TPoint2 p = outline[i], q = outline[(i + 1) % n];
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
    perimeter += std::hypot(q.x - p.x, q.y - p.y);
  }
  const double w = std::max(x1 - x0, 1e-9), h = std::max(y1 - y0, 1e-9);
  const double z0 = -depth / 2, z1 = depth / 2;
  // Centre of the outline, to point the side normals outwards whatever its orientation.
  double area = 0;
  for (size_t i = 0, j = n - 1; i < n; j = i++) area += outline[j].x * outline[i].y - outline[i].x * outline[j].y;
  // The sign of the area tells the outline's direction, so the side normals point outwards on
  // concave outlines too. For a counter-clockwise square the bottom edge from (0, 0) to (1, 0)
  // gets (0, -1).
  const double orient = area >= 0 ? 1 : -1;
  double run = 0;
  for (size_t i = 0; i < n; ++i) {
    const TPoint2 p = outline[i], q = outline[(i + 1) % n];
    const double len = std::hypot(q.x - p.x, q.y - p.y);
    // A repeated point, such as a closing copy of the first one, has no direction to derive a
    // normal from.
    if (len < 1e-12) continue;
    const TVec3 nrm = m.Normal(TVec3{(q.y - p.y) / len * orient, -(q.x - p.x) / len * orient, 0});
    const double s0 = run / perimeter, s1 = (run + len) / perimeter;
    run += len;
    const TVertex a{m.Point({p.x, p.y, z0}), nrm, sideUv.U(s0), sideUv.v0};
    const TVertex b{m.Point({q.x, q.y, z0}), nrm, sideUv.U(s1), sideUv.v0};
    const TVertex c{m.Point({q.x, q.y, z1}), nrm, sideUv.U(s1), sideUv.v1};
    const TVertex d{m.Point({p.x, p.y, z1}), nrm, sideUv.U(s0), sideUv.v1};
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // One triangulation serves both caps: Triangle reverses the winding at the -z end to suit its
  // normal. The two ends also share the x to u mapping, so a picture on the -z cap appears
  // mirrored from behind.
  const auto tris = Triangulate(outline);
  for (int side = -1; side <= 1; side += 2) {
    const TVec3 nrm = m.Normal({0, 0, static_cast<double>(side)});
    const double z = side < 0 ? z0 : z1;
    for (const auto& t : tris) {
      TVertex v[3];
      for (int k = 0; k < 3; ++k) {
        const TPoint2 p = outline[static_cast<size_t>(t[static_cast<size_t>(k)])];
        v[k] = {m.Point({p.x, p.y, z}), nrm, capUv.U((p.x - x0) / w), capUv.V((p.y - y0) / h)};
      }
      Triangle(v[0], v[1], v[2]);
    }
  }
}

void TMesh::Tube(const TMat4& m, TVec3 a, TVec3 b, double ra, double rb, int segments, const TUvRect& uv,
                 bool caps) {
  const double len = Length(b - a);
  std::vector<TProfilePoint> profile;
  // The caps are profile segments from the axis to the rim and back, and they take part in the
  // texture's height. With both radii 1 and length 8, the wall gets v from 0.1 to 0.9. The points
  // are not smooth, which keeps the rims sharp.
  if (caps) profile.push_back({0, 0});
  profile.push_back({ra, 0});
  profile.push_back({rb, len});
  if (caps) profile.push_back({0, len});
  TLatheOptions o;
  o.segments = segments;
  // Along is applied first and does not scale, so the profile carries the length itself, measured
  // before `m` stretches it.
  Lathe(m * TMat4::Along(a, b), profile, uv, o);
}

void TMesh::Sphere(const TMat4& m, double radius, int segments, int rings, const TUvRect& uv) {
  std::vector<TProfilePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    // Latitude from the south pole to the north pole, the upward order that makes Lathe's normals
    // point outwards. With 8 rings the steps are 22.5 degrees.
    const double t = -kPi / 2 + kPi * i / rings;
    profile.push_back({radius * std::cos(t), radius * std::sin(t), true});
  }
  TLatheOptions o;
  o.segments = segments;
  Lathe(m, profile, uv, o);
}

// Sending the corners through Triangle again restores the winding when `m` mirrors, and drops
// triangles that `m` has flattened. The group names of `other` are not carried over.
void TMesh::Append(const TMesh& other, const TMat4& m) {
  for (const TGroup& g : other.groups_) {
    for (size_t i = 0; i + 2 < g.corners.size(); i += 3) {
      TVertex v[3];
      for (size_t k = 0; k < 3; ++k) {
        v[k] = g.corners[i + k];
        v[k].p = m.Point(v[k].p);
        v[k].n = m.Normal(v[k].n);
      }
      Triangle(v[0], v[1], v[2]);
    }
  }
}

// A group number out of range throws. An empty group leaves lo above hi, which has no effect when
// the version for the whole mesh merges it; a mesh without corners returns those same reversed
// bounds.
void TMesh::Bounds(int group, TVec3& lo, TVec3& hi) const {
  lo = {1e30, 1e30, 1e30};
  hi = {-1e30, -1e30, -1e30};
  for (const TVertex& v : groups_.at(static_cast<size_t>(group)).corners) {
    lo = {std::min(lo.x, v.p.x), std::min(lo.y, v.p.y), std::min(lo.z, v.p.z)};
    hi = {std::max(hi.x, v.p.x), std::max(hi.y, v.p.y), std::max(hi.z, v.p.z)};
  }
}

void TMesh::Bounds(TVec3& lo, TVec3& hi) const {
  lo = {1e30, 1e30, 1e30};
  hi = {-1e30, -1e30, -1e30};
  for (size_t g = 0; g < groups_.size(); ++g) {
    TVec3 a, b;
    Bounds(static_cast<int>(g), a, b);
    lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
    hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
  }
}

std::string TMesh::ToObj(const std::string& title) const {
  std::string out = "# " + title + "\n";
  // The maps live across all groups because OBJ numbers count through the whole file, so a later
  // group can reuse earlier corners. Positions, texture coordinates and normals are counted
  // separately.
  std::map<TKey, int> vIndex, tIndex, nIndex;
  for (const TGroup& g : groups_) {
    if (g.corners.empty()) throw std::runtime_error("model group '" + g.name + "' has no triangles");
    std::string records, faces;
    for (size_t i = 0; i + 2 < g.corners.size(); i += 3) {
      faces += "f";
      for (size_t k = 0; k < 3; ++k) {
        const TVertex& c = g.corners[i + k];
        // Returns the number of a known value, or adds its line and the next number, counted from
        // 1. Line and number must be added together, since a reader numbers the records by their
        // order. A flat quad with four different texture corners, first in the file, gives "f
        // 1/1/1 2/2/1 3/3/1" and then "f 1/1/1 3/3/1 4/4/1".
        auto take = [&](std::map<TKey, int>& index, const TKey& key, const std::string& line) {
          auto it = index.find(key);
          if (it != index.end()) return it->second;
          const int id = static_cast<int>(index.size()) + 1;
          index.emplace(key, id);
          records += line;
          return id;
        };
        const int vi = take(vIndex, KeyOf(c.p.x, c.p.y, c.p.z, 5),
                            "v " + Number(c.p.x, 5) + " " + Number(c.p.y, 5) + " " + Number(c.p.z, 5) + "\n");
        const int ti = take(tIndex, KeyOf(c.u, c.v, 0, 5), "vt " + Number(c.u, 5) + " " + Number(c.v, 5) + "\n");
        const int ni = take(nIndex, KeyOf(c.n.x, c.n.y, c.n.z, 4),
                            "vn " + Number(c.n.x, 4) + " " + Number(c.n.y, 4) + " " + Number(c.n.z, 4) + "\n");
        faces += " " + std::to_string(vi) + "/" + std::to_string(ti) + "/" + std::to_string(ni);
      }
      faces += "\n";
    }
    // The group's new records go before its faces, so a face refers only to lines already written.
    out += "g " + g.name + "\n" + records + faces;
  }
  return out;
}

}  // namespace pelicarto::forge
