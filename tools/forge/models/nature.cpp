// Stones and scenery, textured with ground layer 1 (any texture coordinates repeat) and tinted by
// the game with the colour of the ground they stand on.
//   kamo.obj (loaded ×2.4): six stones, each its own group about the origin (debris draws a
//     stone centred on itself).
//   sc1 … sc6 (size 1): about 16 across and up to 13 high, standing on y = 0 with roots a few
//     units below it (the game tilts them up to 25°). sc2 and sc6 sway in the wind: a tree and a
//     fern; the others are a boulder pile, crystals, a ruined tower and a rock spire.
//     A world holds hundreds of them within sight, so each keeps to a few hundred triangles:
//     coarse flat-shaded facets read well at the distance they are mostly seen from.

#include <algorithm>
#include <cmath>

#include "art/catalog.h"
#include "art/rng.h"
#include "models/shapes.h"

namespace pelicarto::forge {
namespace {

constexpr double kPi = 3.14159265358979323846;

TUvRect Repeat(double k) {
  return {0, 0, k, k};
}

// A leaf or frond: a strip along a quadratic curve, visible from both sides.
void Leaf(TMesh& mesh, TVec3 root, TVec3 mid, TVec3 tip, double width, TVec3 side, int steps) {
  std::vector<TVec3> centre;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    centre.push_back(root * ((1 - t) * (1 - t)) + mid * (2 * t * (1 - t)) + tip * (t * t));
  }
  const TVec3 s = Normalized(side);
  for (int i = 0; i < steps; ++i) {
    const double t0 = static_cast<double>(i) / steps, t1 = static_cast<double>(i + 1) / steps;
    const double w0 = width * std::sin(kPi * std::max(t0, 0.08)), w1 = width * std::sin(kPi * t1);
    const TVec3 a = centre[static_cast<size_t>(i)], b = centre[static_cast<size_t>(i) + 1];
    const TVec3 along = Normalized(b - a);
    const TVec3 n = Normalized(Cross(s, along));
    // a slight fold along the midrib
    const TVec3 fold = n * (0.15 * width);
    const TVec3 l0 = a - s * w0 - fold * 0.0, r0 = a + s * w0, l1 = b - s * w1, r1 = b + s * w1;
    const TVec3 m0 = a + fold * std::sin(kPi * t0), m1 = b + fold * std::sin(kPi * t1);
    for (int face = 0; face < 2; ++face) {
      const TVec3 nn = face == 0 ? n : n * -1.0;
      const TVertex vl0{l0, nn, 0, t0}, vm0{m0, nn, 0.5, t0}, vr0{r0, nn, 1, t0};
      const TVertex vl1{l1, nn, 0, t1}, vm1{m1, nn, 0.5, t1}, vr1{r1, nn, 1, t1};
      mesh.Triangle(vl0, vm0, vm1);
      mesh.Triangle(vl0, vm1, vl1);
      mesh.Triangle(vm0, vr0, vr1);
      mesh.Triangle(vm0, vr1, vm1);
    }
  }
}

// A six-sided crystal from `base` along `dir`, `length` long with a pointed tip; its foot is open
// (it is buried in the rock it grows from).
void Crystal(TMesh& mesh, TVec3 base, TVec3 dir, double radius, double length) {
  TLatheOptions o;
  o.segments = 6;
  o.smoothAround = false;
  mesh.Lathe(TMat4::Along(base, base + dir),
             {{radius, -1.5}, {radius, length * 0.78}, {radius * 0.25, length * 0.97}, {0, length}},
             Repeat(1.5), o);
}

// A box of half sizes h without its bottom face (it rests on something), for stacked masonry.
void Block(TMesh& mesh, const TMat4& m, TVec3 h, const TUvRect& uv) {
  const TVec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                      {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  const int faces[5][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6}, {0, 4, 7, 3}, {7, 6, 2, 3}};
  for (const auto& f : faces)
    mesh.Quad(m.Point(c[f[0]]), m.Point(c[f[1]]), m.Point(c[f[2]]), m.Point(c[f[3]]), uv);
}

// Scales a scenery model down, if needed, to stand at most 12.8 high and 16.5 across.
TMesh Fit(const TMesh& mesh) {
  TVec3 lo, hi;
  mesh.Bounds(lo, hi);
  const double across = std::max(hi.x - lo.x, hi.z - lo.z);
  const double k = std::min({1.0, 12.8 / hi.y, 16.5 / across});
  TMesh out;
  out.Group(mesh.Groups().front().name);
  out.Append(mesh, TMat4::Scale(k));
  return out;
}

}  // namespace

TMesh MakeStones() {
  TMesh mesh;
  const TMat4 f = TMat4::Scale(1 / 2.4);
  const TVec3 sizes[6] = {{1.2, 0.8, 1.0}, {0.9, 0.6, 1.3}, {1.6, 1.0, 1.2}, {0.7, 0.5, 0.6}, {1.3, 1.2, 1.0}, {1.0, 0.5, 0.8}};
  for (int i = 0; i < 6; ++i) {
    mesh.Group("stone" + std::to_string(i + 1));
    Rock(mesh, f * TMat4::RotateY(i * 47.0), sizes[i], 0.35, 9, 6, 900 + static_cast<uint32_t>(i), 1.5);
  }
  return mesh;
}

TMesh MakeScenery1() {
  // A pile of boulders.
  TMesh mesh;
  mesh.Group("boulders");
  Rock(mesh, TMat4::Translate(-2.5, 2.0, 0.5), {5.5, 4.8, 4.6}, 0.3, 9, 6, 1001, 3);
  Rock(mesh, TMat4::Translate(3.6, 1.2, 2.4) * TMat4::RotateY(40), {3.8, 3.2, 3.0}, 0.35, 8, 5, 1002, 2);
  Rock(mesh, TMat4::Translate(2.0, 0.6, -3.6) * TMat4::RotateY(-20), {3.0, 2.4, 2.6}, 0.35, 7, 5, 1003, 2);
  Rock(mesh, TMat4::Translate(-6.0, 0.2, -3.0), {1.8, 1.4, 1.6}, 0.4, 6, 4, 1004, 1);
  Rock(mesh, TMat4::Translate(6.2, 0.0, -1.0), {1.4, 1.0, 1.2}, 0.4, 6, 4, 1005, 1);
  Rock(mesh, TMat4::Translate(-1.0, 6.4, 0.0) * TMat4::RotateY(70), {2.2, 1.6, 2.0}, 0.35, 7, 4, 1006, 1);
  return Fit(mesh);
}

TMesh MakeScenery2() {
  // A broad tree: a leaning trunk with branches and lumpy crowns.
  TMesh mesh;
  mesh.Group("tree");
  TRng rng(1100);
  const TVec3 base{0, -2.5, 0}, knee{0.4, 2.6, 0.2}, top{-0.2, 6.0, 0.1};
  mesh.Tube({}, base, knee, 1.4, 1.0, 7, Repeat(2), false);
  mesh.Tube({}, knee, top, 1.0, 0.7, 7, Repeat(2), false);
  TLatheOptions roots;
  roots.segments = 7;
  mesh.Lathe(TMat4::Translate(0, -1.0, 0), {{2.6, 0}, {1.3, 1.3, true}, {1.3, 1.7}}, Repeat(2), roots);
  // Branches out to the clumps of leaves, then the clumps: one on top, six round it.
  Rock(mesh, TMat4::Translate(-0.2, 9.2, 0.1), {4.4, 3.2, 4.2}, 0.35, 9, 6, 1101, 2);
  for (int i = 0; i < 6; ++i) {
    const double a = i * kPi / 3 + rng.Range(-0.2, 0.2);
    const double r = rng.Range(3.4, 4.2), h = rng.Range(6.2, 8.2), size = rng.Range(2.5, 3.1);
    const TVec3 c{r * std::sin(a), h, r * std::cos(a)};
    mesh.Tube({}, knee + TVec3{0, 1.6, 0}, c * 0.8 + TVec3{0, 0.4, 0}, 0.45, 0.25, 4, Repeat(1), false);
    Rock(mesh, TMat4::Translate(c) * TMat4::RotateY(rng.Range(0, 360)), {size * 1.15, size * 0.85, size * 1.1}, 0.4,
         7, 4, 1102 + static_cast<uint32_t>(i), 2);
  }
  return Fit(mesh);
}

TMesh MakeScenery3() {
  // A cluster of crystals rising from a rocky base.
  TMesh mesh;
  mesh.Group("crystals");
  Rock(mesh, TMat4::Translate(0, -0.5, 0), {5.5, 2.2, 5.0}, 0.3, 9, 5, 1200, 2);
  struct TC {
    double ax, az, tilt, r, len;
  } crystals[] = {{0, 0, 0, 1.4, 12.0},    {1.6, 0.8, 18, 1.0, 8.5},  {-1.8, 0.6, 22, 1.1, 9.0},
                  {0.4, -1.8, 25, 0.9, 7.0}, {-0.8, 2.0, 30, 0.8, 6.0}, {2.6, -1.4, 35, 0.7, 5.0},
                  {-2.8, -1.6, 32, 0.75, 5.5}};
  for (const TC& c : crystals) {
    const double heading = std::atan2(c.ax, c.az);
    const double t = c.tilt * kPi / 180;
    const TVec3 dir{std::sin(t) * std::sin(heading), std::cos(t), std::sin(t) * std::cos(heading)};
    Crystal(mesh, {c.ax, 0.5, c.az}, dir, c.r, c.len);
  }
  return Fit(mesh);
}

TMesh MakeScenery4() {
  // A ruined round tower of big stone blocks, broken at the top, with fallen blocks about it.
  TMesh mesh;
  mesh.Group("ruin");
  TRng rng(1300);
  const int perRing = 9;
  const double radius = 4.6, course = 1.8;
  for (int c = 0; c < 7; ++c) {
    const double y = -1.5 + c * course;
    for (int k = 0; k < perRing; ++k) {
      const double a = 2 * kPi * (k + (c % 2) * 0.5) / perRing;
      // The doorway: two courses high, the course above bridges it.
      if (c < 2 && std::abs(std::remainder(a - 0.17, 2 * kPi)) < 0.3) continue;
      // The broken top: fewer blocks the higher the course, on one side.
      const double side = std::cos(2 * kPi * k / perRing + 0.6);
      if (c > 3 && side < (c - 3) * 0.5 - 0.7 + 0.3 * rng.Real()) continue;
      const TMat4 m = TMat4::Translate(radius * std::sin(a), y + 0.87, radius * std::cos(a)) *
                      TMat4::RotateY(a * 180 / kPi) * TMat4::RotateZ(rng.Range(-3, 3));
      Block(mesh, m, {1.55 + rng.Range(-0.05, 0.05), 0.85, 0.6}, Repeat(0.8));
    }
  }
  for (int i = 0; i < 5; ++i) {
    const double a = rng.Range(0, 2 * kPi), d = rng.Range(5.8, 7.6);
    mesh.Box(TMat4::Translate(d * std::sin(a), 0.1, d * std::cos(a)) * TMat4::RotateY(rng.Range(0, 90)) *
                 TMat4::RotateX(rng.Range(-20, 20)),
             {1.3, 0.8, 0.6}, Repeat(0.8));
  }
  return Fit(mesh);
}

TMesh MakeScenery5() {
  // A weathered rock spire with a shoulder of smaller rocks.
  TMesh mesh;
  mesh.Group("spire");
  Rock(mesh, TMat4::Translate(0, 4.5, 0), {3.4, 8.6, 3.0}, 0.3, 9, 8, 1400, 3);
  Rock(mesh, TMat4::Translate(0.6, 10.8, 0.4) * TMat4::RotateY(30), {2.2, 2.6, 2.0}, 0.35, 7, 5, 1401, 1.5);
  Rock(mesh, TMat4::Translate(4.0, 0.8, 1.5), {2.8, 2.4, 2.5}, 0.35, 7, 4, 1402, 1.5);
  Rock(mesh, TMat4::Translate(-3.6, 0.5, -2.2), {2.4, 1.8, 2.2}, 0.35, 7, 4, 1403, 1.5);
  Rock(mesh, TMat4::Translate(-1.0, 0.2, 4.6), {1.8, 1.3, 1.6}, 0.4, 6, 4, 1404, 1);
  return Fit(mesh);
}

TMesh MakeScenery6() {
  // An alien fern: arching fronds round a knotted base.
  TMesh mesh;
  mesh.Group("fern");
  TRng rng(1500);
  Rock(mesh, TMat4::Translate(0, 0.2, 0), {1.8, 1.6, 1.8}, 0.4, 7, 5, 1501, 1);
  const int fronds = 7;
  for (int i = 0; i < fronds; ++i) {
    const double a = 2 * kPi * i / fronds + rng.Range(-0.15, 0.15);
    const double reach = rng.Range(6.0, 8.0), height = rng.Range(7.5, 11.5);
    const TVec3 out{std::sin(a), 0, std::cos(a)};
    const TVec3 root{out.x * 0.6, 1.0, out.z * 0.6};
    const TVec3 mid = out * (reach * 0.35) + TVec3{0, height, 0};
    const TVec3 tip = out * reach + TVec3{0, height * 0.55, 0};
    const TVec3 side{std::cos(a), 0, -std::sin(a)};
    Leaf(mesh, root, mid, tip, 1.5, side, 5);
  }
  // A few short curled shoots in the middle.
  for (int i = 0; i < 3; ++i) {
    const double a = 2 * kPi * i / 3 + 0.5;
    const TVec3 out{std::sin(a), 0, std::cos(a)};
    Leaf(mesh, {0, 1.2, 0}, out * 0.8 + TVec3{0, 5.5, 0}, out * 2.2 + TVec3{0, 6.0, 0}, 0.5,
         {std::cos(a), 0, -std::sin(a)}, 4);
  }
  return Fit(mesh);
}

}  // namespace pelicarto::forge
