/*
 * Builds plates and rocks as triangles and quads added to the caller's mesh. Each shape is worked
 * out in its own frame and carried through the matrix m only as it is emitted, so facing tests and
 * grid lines refer to the frame before m. TiledQuad interpolates between four corners, while
 * TiledPolygon clips grid squares against the outline with ClipEdge. Nothing is kept between
 * calls: a rock's noise comes wholly from its seed, so the same arguments give the same rock.
 */
#include "models/shapes.h"

#include <cmath>
#include <utility>

#include "art/rng.h"

namespace pelicarto::forge {
namespace {

constexpr double kPi = 3.14159265358979323846;

// s runs from a to b (and d to c), t from edge ab to edge dc: (0, 0) gives a and (1, 1) gives c.
TVec3 Bilinear(TVec3 a, TVec3 b, TVec3 c, TVec3 d, double s, double t) {
  const TVec3 bottom = a + (b - a) * s;
  const TVec3 top = d + (c - d) * s;
  return bottom + (top - bottom) * t;
}

// Sutherland–Hodgman clip of `poly` by the half-plane where (p - a) × (b - a) <= 0.
std::vector<TPoint2> ClipEdge(const std::vector<TPoint2>& poly, TPoint2 a, TPoint2 b) {
  std::vector<TPoint2> out;
  // Positive to the left of a→b, so the clipping outline must run counter-clockwise for its inside
  // to be kept.
  auto side = [&](TPoint2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
  for (size_t i = 0; i < poly.size(); ++i) {
    const TPoint2 p = poly[i], q = poly[(i + 1) % poly.size()];
    const double sp = side(p), sq = side(q);
    if (sp >= 0) out.push_back(p);
    if ((sp >= 0) != (sq >= 0)) {
      // The signs differ here, so the divisor cannot be zero; sp = 1 and sq = -3 cut a quarter of
      // the way from p to q.
      const double t = sp / (sp - sq);
      out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
  return out;
}

}  // namespace

void TiledQuad(TMesh& mesh, const TMat4& m, TVec3 a, TVec3 b, TVec3 c, TVec3 d, int cols, int rows,
               const TUvRect& uv, TVec3 facing) {
  // The sum is the normal of both halves of the face. Swapping in pairs reverses the winding yet
  // leaves cols along edge ab. The default zero facing gives 0, which keeps the order as passed.
  if (Dot(Cross(b - a, c - a) + Cross(c - a, d - a), facing) < 0) {
    std::swap(a, b);
    std::swap(c, d);
  }
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      const double s0 = static_cast<double>(i) / cols, s1 = static_cast<double>(i + 1) / cols;
      const double t0 = static_cast<double>(j) / rows, t1 = static_cast<double>(j + 1) / rows;
      mesh.Quad(m.Point(Bilinear(a, b, c, d, s0, t0)), m.Point(Bilinear(a, b, c, d, s1, t0)),
                m.Point(Bilinear(a, b, c, d, s1, t1)), m.Point(Bilinear(a, b, c, d, s0, t1)), uv);
    }
  }
}

void TiledPolygon(TMesh& mesh, const TMat4& m, const std::vector<TPoint2>& polygon, double y, double tile,
                  bool up, const TUvRect& uv) {
  // Reads the first point unchecked: the polygon must not be empty.
  double x0 = polygon[0].x, x1 = x0, z0 = polygon[0].y, z1 = z0;
  for (const TPoint2& p : polygon) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    z0 = std::min(z0, p.y);
    z1 = std::max(z1, p.y);
  }
  // Counter-clockwise order for the clipping.
  double area = 0;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    area += polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y;
  std::vector<TPoint2> clipper = polygon;
  if (area < 0) clipper.assign(polygon.rbegin(), polygon.rend());
  const TVec3 normal = m.Normal({0, up ? 1.0 : -1.0, 0});
  // Cells lie on multiples of tile, not on the polygon's corner: x from -3 to 5 with tile 4 visits
  // cells -1, 0 and 1.
  const int ix0 = static_cast<int>(std::floor(x0 / tile)), ix1 = static_cast<int>(std::ceil(x1 / tile));
  const int iz0 = static_cast<int>(std::floor(z0 / tile)), iz1 = static_cast<int>(std::ceil(z1 / tile));
  for (int iz = iz0; iz < iz1; ++iz) {
    for (int ix = ix0; ix < ix1; ++ix) {
      std::vector<TPoint2> cell = {{ix * tile, iz * tile}, {(ix + 1) * tile, iz * tile},
                                   {(ix + 1) * tile, (iz + 1) * tile}, {ix * tile, (iz + 1) * tile}};
      // Cutting by one edge after another is right only for a convex outline.
      for (size_t k = 0; k < clipper.size() && cell.size() >= 3; ++k)
        cell = ClipEdge(cell, clipper[k], clipper[(k + 1) % clipper.size()]);
      if (cell.size() < 3) continue;
      auto vertex = [&](TPoint2 p) {
        TVertex v;
        v.p = m.Point({p.x, y, p.y});
        v.n = normal;
        v.u = uv.U(p.x / tile - ix);
        v.v = uv.V(p.y / tile - iz);
        return v;
      };
      // A fan from the first corner suffices, as a clipped square stays convex.
      for (size_t k = 1; k + 1 < cell.size(); ++k) mesh.Triangle(vertex(cell[0]), vertex(cell[k]), vertex(cell[k + 1]));
    }
  }
}

void Rock(TMesh& mesh, const TMat4& m, TVec3 radii, double roughness, int segments, int rings, uint32_t seed,
          double repeat) {
  // Neighbouring facets recompute their shared corners, so the result must depend on i and j
  // alone; wrapping i closes the seam.
  auto point = [&](int i, int j) {
    const int wi = ((i % segments) + segments) % segments;
    const double a = 2 * kPi * wi / segments;
    const double t = -kPi / 2 + kPi * j / rings;
    const TVec3 d{std::cos(t) * std::sin(a), std::sin(t), std::cos(t) * std::cos(a)};
    // Lumps from a few random directions, plus a small jitter per vertex.
    double k = 1;
    // Reseeded on every call so that all vertices see the same seven lumps; a generator shared
    // between calls would tear the facets apart.
    TRng rng(seed);
    for (int n = 0; n < 7; ++n) {
      const TVec3 dir = Normalized({rng.Range(-1, 1), rng.Range(-1, 1), rng.Range(-1, 1)});
      const double w = rng.Range(0.4, 1.0);
      // Even lumps swell and odd ones dent at 0.7 strength; the cube narrows them, leaving an
      // eighth at 60° from dir.
      k += roughness * w * std::pow(std::max(0.0, Dot(d, dir)), 3) * (n % 2 == 0 ? 1 : -0.7);
    }
    // A pole is one point reached from every segment, so jitter that varies with wi would split
    // it.
    const bool pole = j == 0 || j == rings;
    if (!pole) k *= 1 + roughness * 0.25 * (HashReal(wi, j, seed) - 0.5);
    // Flatter underside, so that the rock sits on the ground.
    TVec3 p{d.x * radii.x * k, d.y * radii.y * k, d.z * radii.z * k};
    // Depth beyond 0.55 of the radius shrinks to 30%: with radius 2 the limit is -1.1, and -2
    // becomes -1.37.
    if (p.y < -radii.y * 0.55) p.y = -radii.y * 0.55 + (p.y + radii.y * 0.55) * 0.3;
    return p;
  };
  for (int j = 0; j < rings; ++j) {
    for (int i = 0; i < segments; ++i) {
      const TVec3 p00 = point(i, j), p10 = point(i + 1, j), p11 = point(i + 1, j + 1), p01 = point(i, j + 1);
      const double u0 = repeat * i / segments, u1 = repeat * (i + 1) / segments;
      const double v0 = repeat * 0.5 * j / rings, v1 = repeat * 0.5 * (j + 1) / rings;
      auto tri = [&](TVec3 a, double ua, double va, TVec3 b, double ub, double vb, TVec3 c, double uc, double vc) {
        const TVec3 n = Normalized(Cross(b - a, c - a));
        // Outward from the rock's centre.
        const TVec3 centre = (a + b + c) * (1.0 / 3);
        const TVec3 nn = Dot(n, centre) >= 0 ? n : n * -1.0;
        mesh.Triangle({m.Point(a), m.Normal(nn), ua, va}, {m.Point(b), m.Normal(nn), ub, vb},
                      {m.Point(c), m.Normal(nn), uc, vc});
      };
      tri(p00, u0, v0, p10, u1, v0, p11, u1, v1);
      tri(p00, u0, v0, p11, u1, v1, p01, u0, v1);
    }
  }
}

}  // namespace pelicarto::forge
