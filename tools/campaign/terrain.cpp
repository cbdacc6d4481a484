/*
 * Shapes a height map by applying recipe steps one after another, each changing the heights left
 * by the one before. A step's name selects an operation, which reads its settings from the JSON
 * fields and calls Done before it touches the map. Shapes turn distance into a weight between 0
 * and 1 and use it to add height or to pull towards a level. The map wraps round at its edges for
 * both lookups and distances, so shapes may cross an edge and continue on the opposite side.
 */
#include "terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "noise.h"

namespace pelicarto::campaign {
namespace {

// Limits each height a recipe gives, not the map itself: several steps can add up to more unless a
// "clamp" follows.
constexpr double kMaxHeight = 5000;
constexpr int32_t kMaxSeed = 1000000;

// An S-curve, level at both ends and clamped outside 0 to 1: 0.5 stays 0.5 and 0.75 becomes
// 0.84375.
double Smooth01(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// The % operator keeps the sign of i, so -1 % 64 is -1; adding n turns it into 63, a valid index.
// n must be positive.
int64_t Modulo(int64_t i, int64_t n) {
  const int64_t m = i % n;
  return m < 0 ? m + n : m;
}

// Shortest signed difference b - a on a circle of n.
double CircleStep(double a, double b, int32_t n) {
  // fmod leaves a value between -n and n, so one correction is enough. On a circle of 64, going
  // from 60 to 4 gives -56 and then 8, the short way across the edge.
  double d = std::fmod(b - a, static_cast<double>(n));
  if (d > n / 2.0) d -= n;
  if (d < -n / 2.0) d += n;
  return d;
}

// Distance from p to the segment a-b.
double SegmentDistance(double px, double pz, double ax, double az, double bx, double bz) {
  const double vx = bx - ax, vz = bz - az;
  const double len2 = vx * vx + vz * vz;
  // Projects p on the line and holds the foot within the segment. For (0,0)-(10,0) and p = (13,4),
  // t is cut from 1.3 to 1 and the distance is 5. Two equal end points make len2 zero, and the
  // distance is then to that point.
  double t = len2 > 0 ? ((px - ax) * vx + (pz - az) * vz) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = px - (ax + t * vx), dz = pz - (az + t * vz);
  return std::sqrt(dx * dx + dz * dz);
}

// What a shape does to the heights it covers: adds a height or pulls them to a level.
struct TShapeEffect {
  bool toLevel = false;
  double amount = 0;  // the height added, or the level
  double rough = 0;   // relative variation of the effect, 0 to 1
  uint64_t roughSeed = 0;
  double roughWavelength = 8;

  // Changes one point by the shape's weight there. A weight of 0.5 moves a height of 40 to 70 when
  // the level is 100, or adds half of the amount.
  void Apply(THeightMap& map, int64_t x, int64_t z, double weight) const {
    if (weight <= 0) return;
    if (rough > 0) {
      // Whole numbers of noise cells across the grid let the pattern meet itself at the edges: 100
      // / 8 = 12.5 becomes 13. At least one cell is kept for wavelengths longer than the grid.
      const int32_t cu = std::max(1, static_cast<int32_t>(std::lround(map.Wx() / roughWavelength)));
      const int32_t cv = std::max(1, static_cast<int32_t>(std::lround(map.Wz() / roughWavelength)));
      const double n = FractalNoise(static_cast<double>(x), static_cast<double>(z), map.Wx(), map.Wz(), cu, cv,
                                    3, 0.5, roughSeed);
      // With rough = 0.5, noise of -0.4 scales the weight by 0.6. The lower limit stops strong
      // noise from turning a hill into a hole.
      weight *= std::clamp(1 + rough * 2 * n, 0.0, 2.0);
    }
    double& h = map.At(x, z);
    if (toLevel) {
      // Roughness can lift the weight up to 2. Uncapped, a weight of 1.5 would carry 40 past the
      // level 100 to 130.
      h += (amount - h) * std::min(weight, 1.0);
    } else {
      h += amount * weight;
    }
  }
};

TShapeEffect ReadEffect(TFields& f, uint64_t seed, double size) {
  TShapeEffect e;
  const bool height = f.Has("height"), level = f.Has("level");
  // The two flags are equal both when neither member is given and when both are, so one test
  // refuses both cases.
  if (height == level) RecipeFail(f.Path(), "give either \"height\" (added) or \"level\" (pulled to)");
  e.toLevel = level;
  e.amount = f.Number(level ? "level" : "height", -kMaxHeight, kMaxHeight);
  e.rough = f.Number("rough", 0, 1, 0);
  e.roughSeed = SeedOf(seed, f.Int("seed", 0, kMaxSeed, 0), 77);
  // Roughness scales with the shape, but its wavelength is kept at 3 grid points or more.
  e.roughWavelength = std::max(3.0, size);
  return e;
}

TProfile ReadProfile(TFields& f, TProfile fallback) {
  static const std::vector<std::string_view> names = {"round", "flat", "cone"};
  // The place in the list is cast to TProfile, so the names must stay in the order of its
  // enumerators.
  return static_cast<TProfile>(f.Choice("profile", names, static_cast<size_t>(fallback)));
}

// "hill" and "plateau": a round or elliptic shape around a point.
void Hill(THeightMap& map, TFields& f, uint64_t seed, TProfile fallbackProfile) {
  const TOffset at = f.Offset("at", map.Wx());
  double rx = 0, rz = 0;
  const TJson& r = f.Need("radius");
  if (r.is_array()) {
    const TJson& a = ArrayValue(r, f.PathOf("radius"), 2, 2);
    rx = NumberValue(a[0], f.PathOf("radius") + "[0]", 1, map.Wx() / 2.0);
    rz = NumberValue(a[1], f.PathOf("radius") + "[1]", 1, map.Wz() / 2.0);
  } else {
    // A single radius is limited by the shorter side, so the circle does not overlap itself round
    // the edge.
    rx = rz = NumberValue(r, f.PathOf("radius"), 1, std::min(map.Wx(), map.Wz()) / 2.0);
  }
  const TProfile profile = ReadProfile(f, fallbackProfile);
  // The default edge is a third of the smaller radius, at least 1: radii 12 and 6 give 2. Only the
  // flat profile makes use of it.
  const double edge = f.Number("edge", 0.5, std::max(rx, rz), std::max(1.0, std::min(rx, rz) / 3));
  const TShapeEffect effect = ReadEffect(f, seed, std::min(rx, rz));
  f.Done();
  const double cx = map.PointX(at.x), cz = map.PointZ(at.z);
  const double scale = std::max(rx, rz);
  for (int32_t z = 0; z < map.Wz(); ++z) {
    for (int32_t x = 0; x < map.Wx(); ++x) {
      // Dividing by the radii turns the ellipse into a unit circle. With radii 20 and 10, a point
      // 5 away along z has 0.5, which becomes 10 of 20 once scaled.
      const double dx = map.StepX(cx, x) / rx, dz = map.StepZ(cz, z) / rz;
      // Distance in the units of the larger radius, so the edge width keeps its meaning.
      const double d = std::sqrt(dx * dx + dz * dz) * scale;
      effect.Apply(map, x, z, ProfileWeight(profile, d, scale, edge));
    }
  }
}

void Ridge(THeightMap& map, TFields& f, uint64_t seed) {
  const TJson& path = ArrayValue(f.Need("path"), f.PathOf("path"), 2, 64);
  std::vector<std::pair<double, double>> points;
  for (size_t i = 0; i < path.size(); ++i) {
    const TOffset o = OffsetValue(path[i], f.PathOf("path") + "[" + std::to_string(i) + "]", map.Wx());
    // Kept unwrapped on purpose: wrapping one end of a segment that crosses an edge would send it
    // back across the whole map.
    points.emplace_back(map.CentreX() + o.x, map.CentreZ() + o.z);
  }
  const double width = f.Number("width", 1, map.Wx() / 2.0);
  const TProfile profile = ReadProfile(f, TProfile::round);
  const double edge = f.Number("edge", 0.5, width, std::max(1.0, width / 3));
  // The width is measured from the path to one side, so the shape's full size is twice that.
  const TShapeEffect effect = ReadEffect(f, seed, width * 2);
  f.Done();
  for (int32_t z = 0; z < map.Wz(); ++z) {
    for (int32_t x = 0; x < map.Wx(); ++x) {
      double d = std::numeric_limits<double>::max();
      // The path may run across the edges of the world: try the point's nearby images.
      for (int32_t iz = -1; iz <= 1; ++iz) {
        // Compares the point and its eight copies, one world away in each direction, with each
        // segment and keeps the least distance. This is what closes a ridge over an edge, as
        // SegmentDistance itself does not wrap.
        for (int32_t ix = -1; ix <= 1; ++ix) {
          const double px = x + ix * map.Wx(), pz = z + iz * map.Wz();
          for (size_t i = 0; i + 1 < points.size(); ++i) {
            d = std::min(d, SegmentDistance(px, pz, points[i].first, points[i].second, points[i + 1].first,
                                            points[i + 1].second));
          }
        }
      }
      effect.Apply(map, x, z, ProfileWeight(profile, d, width, edge));
    }
  }
}

// `floor` is the fraction of the radius that stays level at the bottom. A negative depth makes a
// mound in place of a bowl.
struct TCrater {
  double cx = 0, cz = 0, radius = 1, depth = 0, rim = 0, floor = 0;
};

void PutCrater(THeightMap& map, const TCrater& c) {
  // The rim is a hump centred on the crater's radius and reaching this far to both sides. For
  // radius 10 it runs from 5 to 15, so it also lifts part of the bowl.
  const double rimWidth = std::max(2.0, c.radius / 2);
  for (int32_t z = 0; z < map.Wz(); ++z) {
    for (int32_t x = 0; x < map.Wx(); ++x) {
      const double dx = map.StepX(c.cx, x), dz = map.StepZ(c.cz, z);
      const double d = std::sqrt(dx * dx + dz * dz);
      double change = 0;
      if (d < c.radius) {
        // Rescales the distance so that the level floor counts as 0. With radius 10 and floor 0.5,
        // a point at 7.5 has t = 0.5 and sinks by three quarters of the depth. Crater limits the
        // floor to 0.9, which keeps the divisor above zero.
        const double t = std::max(0.0, (d / c.radius - c.floor) / (1 - c.floor));
        change -= c.depth * (1 - t * t);
      }
      const double r = (d - c.radius) / rimWidth;
      if (r > -1 && r < 1) change += c.rim * (1 - r * r) * (1 - r * r);
      map.At(x, z) += change;
    }
  }
}

void Crater(THeightMap& map, TFields& f) {
  const TOffset at = f.Offset("at", map.Wx());
  TCrater c;
  c.cx = map.PointX(at.x);
  c.cz = map.PointZ(at.z);
  c.radius = f.Number("radius", 1, std::min(map.Wx(), map.Wz()) / 2.0);
  c.depth = f.Number("depth", -kMaxHeight, kMaxHeight);
  c.rim = f.Number("rim", -kMaxHeight, kMaxHeight, c.depth / 3);
  c.floor = f.Number("floor", 0, 0.9, 0);
  f.Done();
  PutCrater(map, c);
}

// Many craters, hills or cones at random places, kept out of the given circles.
void Scatter(THeightMap& map, TFields& f, uint64_t seed) {
  static const std::vector<std::string_view> shapes = {"crater", "hill", "cone"};
  const size_t shape = f.Choice("shape", shapes);
  const int32_t count = f.Int("count", 1, 500);
  const auto radius = f.Span("radius", 1, std::min(map.Wx(), map.Wz()) / 4.0);
  std::pair<double, double> amount, rim{0, 0};
  if (shape == 0) {
    amount = f.Span("depth", -kMaxHeight, kMaxHeight);
    // Without a "rim" its range is a third of the depth's range, in line with the default in
    // Crater.
    rim = f.Has("rim") ? f.Span("rim", -kMaxHeight, kMaxHeight) : std::pair{amount.first / 3, amount.second / 3};
  } else {
    amount = f.Span("height", -kMaxHeight, kMaxHeight);
  }
  struct TCircle {
    double x, z, r;
  };
  std::vector<TCircle> avoid;
  if (const TJson* a = f.Find("avoid")) {
    ArrayValue(*a, f.PathOf("avoid"), 0, 64);
    for (size_t i = 0; i < a->size(); ++i) {
      const std::string p = f.PathOf("avoid") + "[" + std::to_string(i) + "]";
      const TJson& c = ArrayValue((*a)[i], p, 3, 3);
      avoid.push_back({static_cast<double>(map.PointX(IntValue(c[0], p + "[0]", -map.Wx(), map.Wx()))),
                       static_cast<double>(map.PointZ(IntValue(c[1], p + "[1]", -map.Wz(), map.Wz()))),
                       NumberValue(c[2], p + "[2]", 0, map.Wx())});
    }
  }
  // Each shape draws from this one sequence in a fixed order: place and radius, then amount, then
  // a crater's rim. Adding or moving a draw would change the shapes that follow.
  TRecipeRandom random(SeedOf(seed, f.Int("seed", 0, kMaxSeed, 0), 31));
  f.Done();
  for (int32_t n = 0; n < count; ++n) {
    double x = 0, z = 0, r = 0;
    for (int32_t tries = 0;; ++tries) {
      // The limit is per shape. The radius is drawn again with each try, so a smaller one may fit
      // where a larger did not.
      if (tries == 1000) RecipeFail(f.Path(), "no room for the shapes outside the \"avoid\" circles");
      x = random.Between(0, map.Wx());
      z = random.Between(0, map.Wz());
      r = random.Between(radius.first, radius.second);
      bool clear = true;
      for (const TCircle& c : avoid) {
        const double dx = map.StepX(c.x, x), dz = map.StepZ(c.z, z);
        // Adding the new shape's radius keeps its whole circle out of the avoided one, not just
        // its centre.
        if (std::sqrt(dx * dx + dz * dz) < c.r + r) clear = false;
      }
      if (clear) break;
    }
    const double a = random.Between(amount.first, amount.second);
    if (shape == 0) {
      TCrater c;
      c.cx = x;
      c.cz = z;
      c.radius = r;
      c.depth = a;
      c.rim = random.Between(rim.first, rim.second);
      PutCrater(map, c);
    } else {
      const TProfile profile = shape == 1 ? TProfile::round : TProfile::cone;
      for (int32_t pz = 0; pz < map.Wz(); ++pz) {
        for (int32_t px = 0; px < map.Wx(); ++px) {
          const double dx = map.StepX(x, px), dz = map.StepZ(z, pz);
          // The edge of 1 has no effect, because ProfileWeight reads it only for the flat profile.
          // Overlapping shapes add up.
          map.At(px, pz) += a * ProfileWeight(profile, std::sqrt(dx * dx + dz * dz), r, 1);
        }
      }
    }
  }
}

void Noise(THeightMap& map, TFields& f, uint64_t seed) {
  static const std::vector<std::string_view> styles = {"smooth", "ridged", "billow"};
  const double amplitude = f.Number("amplitude", -kMaxHeight, kMaxHeight);
  const double wavelength = f.Number("wavelength", 2, std::max(map.Wx(), map.Wz()));
  const int32_t octaves = f.Int("octaves", 1, 8, 4);
  const double gain = f.Number("gain", 0.1, 0.9, 0.5);
  const size_t style = f.Choice("style", styles, 0);
  const uint64_t s = SeedOf(seed, f.Int("seed", 0, kMaxSeed, 0), 11);
  f.Done();
  const int32_t cu = std::max(1, static_cast<int32_t>(std::lround(map.Wx() / wavelength)));
  const int32_t cv = std::max(1, static_cast<int32_t>(std::lround(map.Wz() / wavelength)));
  for (int32_t z = 0; z < map.Wz(); ++z) {
    for (int32_t x = 0; x < map.Wx(); ++x) {
      double v = 0;
      if (style == 0) {
        v = FractalNoise(x, z, map.Wx(), map.Wz(), cu, cv, octaves, gain, s);
      } else {
        // Ridged: sharp crests where the noise crosses zero; billow: rounded humps.
        double sum = 0, weight = 1, total = 0;
        int32_t pu = cu, pv = cv;
        for (int32_t k = 0; k < octaves; ++k) {
          // Each octave has its own seed, so the finer layers are not shrunken copies of the
          // first.
          const double n = PeriodicNoise(static_cast<double>(x) * pu / map.Wx(),
                                         static_cast<double>(z) * pv / map.Wz(), pu, pv, SeedOf(s, k));
          const double a = std::min(1.0, std::fabs(n));
          // With a = 0 the ridged style gives 1 and with a = 0.5 it gives 0.25, which makes narrow
          // crests. Both styles stay within 0 to 1, so they move heights only in the direction of
          // the amplitude's sign.
          sum += weight * (style == 1 ? (1 - a) * (1 - a) : a);
          total += weight;
          weight *= gain;
          // Doubling keeps the cell counts whole, so each finer octave still meets itself at the
          // edges.
          pu *= 2;
          pv *= 2;
        }
        // Dividing by the weights used keeps the amplitude's meaning whatever the number of
        // octaves; two octaves with gain 0.5 are divided by 1.5.
        v = sum / total;
      }
      map.At(x, z) += amplitude * v;
    }
  }
}

// Heights beyond `level` (below it for "floor", above for "cap") move towards it.
void Squash(THeightMap& map, TFields& f, bool below) {
  const double level = f.Number("level", -kMaxHeight, kMaxHeight);
  // The share of the excess that remains. For a floor at 0 with keep 0.25, a height of -40 becomes
  // -10; 0 cuts flat and 1 changes nothing.
  const double keep = f.Number("keep", 0, 1);
  f.Done();
  for (int32_t z = 0; z < map.Wz(); ++z) {
    for (int32_t x = 0; x < map.Wx(); ++x) {
      double& h = map.At(x, z);
      if (below ? h < level : h > level) h = level + (h - level) * keep;
    }
  }
}

void Terrace(THeightMap& map, TFields& f) {
  const double step = f.Number("step", 5, 2000);
  const double rise = f.Number("rise", 0.05, 1, 0.3);
  f.Done();
  for (int32_t z = 0; z < map.Wz(); ++z) {
    for (int32_t x = 0; x < map.Wx(); ++x) {
      double& h = map.At(x, z);
      const double k = std::floor(h / step);
      const double frac = h / step - k;
      // Each step is level first and climbs in its last `rise` part. With step 100 and rise 0.3,
      // 250 drops to 200 and 285 becomes 250. Because floor rounds down, -50 goes to -100 in the
      // same way.
      h = step * (k + Smooth01((frac - (1 - rise)) / rise));
    }
  }
}

void SmoothPasses(THeightMap& map, TFields& f) {
  const int32_t passes = f.Int("passes", 1, 50);
  f.Done();
  for (int32_t n = 0; n < passes; ++n) {
    // Neighbours are read from this copy; reading the map itself would mix in points already
    // smoothed in this pass.
    const THeightMap old = map;
    for (int32_t z = 0; z < map.Wz(); ++z) {
      for (int32_t x = 0; x < map.Wx(); ++x) {
        double sum = 0;
        for (int32_t dz = -1; dz <= 1; ++dz) {
          for (int32_t dx = -1; dx <= 1; ++dx) {
            // The weights are 4 for the point, 2 for its sides and 1 for its corners, 16 in total.
            // A lone peak of 160 on flat ground at 0 becomes 40, with 20 beside it and 10 at the
            // corners.
            sum += old.At(x + dx, z + dz) * (dx == 0 ? 2 : 1) * (dz == 0 ? 2 : 1);
          }
        }
        map.At(x, z) = sum / 16;
      }
    }
  }
}

void Clamp(THeightMap& map, TFields& f) {
  const double lo = f.Number("min", -kMaxHeight, kMaxHeight, -kMaxHeight);
  // The lowest "max" accepted is "min" itself, because std::clamp needs its bounds in order. A
  // bound left out still limits the heights to 5000 on its side.
  const double hi = f.Number("max", lo, kMaxHeight, kMaxHeight);
  f.Done();
  for (int32_t z = 0; z < map.Wz(); ++z) {
    for (int32_t x = 0; x < map.Wx(); ++x) map.At(x, z) = std::clamp(map.At(x, z), lo, hi);
  }
}

void Scale(THeightMap& map, TFields& f) {
  const double factor = f.Number("factor", -10, 10);
  const double around = f.Number("around", -kMaxHeight, kMaxHeight, 0);
  f.Done();
  for (int32_t z = 0; z < map.Wz(); ++z) {
    // Stretches heights away from `around`, or towards it for factors below 1. A negative factor
    // mirrors them: around 100 with factor -1, 130 becomes 70.
    for (int32_t x = 0; x < map.Wx(); ++x) map.At(x, z) = around + (map.At(x, z) - around) * factor;
  }
}

}  // namespace

// Heights are stored row by row along x, one row for each z.
THeightMap::THeightMap(int32_t wx, int32_t wz, double fill)
    : wx_(wx), wz_(wz), h_(static_cast<size_t>(wx) * static_cast<size_t>(wz), fill) {}

// Takes any coordinates and wraps both, so callers may step past an edge: on a grid 64 wide, x =
// -1 is column 63. The reference writes straight into the map.
double& THeightMap::At(int64_t x, int64_t z) {
  return h_[static_cast<size_t>(Modulo(z, wz_) * wx_ + Modulo(x, wx_))];
}

double THeightMap::At(int64_t x, int64_t z) const {
  return h_[static_cast<size_t>(Modulo(z, wz_) * wx_ + Modulo(x, wx_))];
}

// Widened to 64 bits before the addition so that a large offset cannot overflow; the result is
// wrapped to a valid column.
int32_t THeightMap::PointX(int32_t offset) const {
  return static_cast<int32_t>(Modulo(int64_t{CentreX()} + offset, wx_));
}

int32_t THeightMap::PointZ(int32_t offset) const {
  return static_cast<int32_t>(Modulo(int64_t{CentreZ()} + offset, wz_));
}

double THeightMap::StepX(double a, double b) const {
  return CircleStep(a, b, wx_);
}

double THeightMap::StepZ(double a, double b) const {
  return CircleStep(a, b, wz_);
}

// The greatest height difference to the four direct neighbours, not an angle. At an edge the
// neighbour is the point on the opposite side.
double THeightMap::Slope(int64_t x, int64_t z) const {
  const double h = At(x, z);
  return std::max({std::fabs(h - At(x + 1, z)), std::fabs(h - At(x - 1, z)), std::fabs(h - At(x, z + 1)),
                   std::fabs(h - At(x, z - 1))});
}

// Needs a map with at least one point, as it dereferences what the searches return.
void THeightMap::Range(double& lowest, double& highest) const {
  lowest = *std::min_element(h_.begin(), h_.end());
  highest = *std::max_element(h_.begin(), h_.end());
}

// Gives 1 at the centre and 0 from the radius outwards. The first test also protects the
// divisions: for a distance of 0 or more, passing it means the radius is positive.
double ProfileWeight(TProfile profile, double d, double radius, double edge) {
  if (d >= radius) return 0;
  switch (profile) {
    case TProfile::flat: {
      // With radius 10 and edge 4 the top is level up to 6, and a distance of 8 gives 0.5. An edge
      // as wide as the radius leaves only the centre at full weight.
      const double inner = radius - edge;
      if (d <= inner) return 1;
      return 1 - Smooth01((d - inner) / edge);
    }
    case TProfile::cone:
      return 1 - d / radius;
    default: {
      const double t = d / radius;
      // Falls off gently at the top and at the foot; half way out the weight is 0.5625, against
      // 0.5 for the cone.
      return (1 - t * t) * (1 - t * t);
    }
  }
}

void ApplyTerrainStep(THeightMap& map, const TJson& step, const std::string& path, uint64_t seed) {
  TFields f(step, path);
  static const std::vector<std::string_view> ops = {"base",   "noise", "hill",    "plateau", "ridge",
                                                    "crater", "scatter", "floor", "cap",     "terrace",
                                                    "smooth", "clamp", "scale"};
  // The case numbers are places in the list above, so a new name belongs at the end, with a case
  // of its own before the default, which stands for "scale".
  switch (f.Choice("op", ops)) {
    case 0: {
      // Overwrites the whole map, discarding whatever earlier steps made.
      const double h = f.Number("height", -kMaxHeight, kMaxHeight);
      f.Done();
      for (int32_t z = 0; z < map.Wz(); ++z) {
        for (int32_t x = 0; x < map.Wx(); ++x) map.At(x, z) = h;
      }
      break;
    }
    case 1: Noise(map, f, seed); break;
    // "hill" and "plateau" share their code and differ only in the default profile, which a recipe
    // can still replace.
    case 2: Hill(map, f, seed, TProfile::round); break;
    case 3: Hill(map, f, seed, TProfile::flat); break;
    case 4: Ridge(map, f, seed); break;
    case 5: Crater(map, f); break;
    case 6: Scatter(map, f, seed); break;
    case 7: Squash(map, f, true); break;
    case 8: Squash(map, f, false); break;
    case 9: Terrace(map, f); break;
    case 10: SmoothPasses(map, f); break;
    case 11: Clamp(map, f); break;
    default: Scale(map, f); break;
  }
}

}  // namespace pelicarto::campaign
