// The effect textures: smoke puff, shadow blob, glow, light beam, crosshair, clouds, stars,
// shield, blood and bushes. They are light on transparent where the game tints them with a
// colour, and seamless where the game repeats them.

#include <cmath>

#include "art/catalog.h"
#include "art/rng.h"

namespace pelicarto::forge {
namespace {

constexpr double kTau = 6.283185307179586;

// Calls f once per pixel, row by row from the top, with the pixel's centre in 0..1; v therefore
// grows downwards.
template <class F>
TImage PerPixel(int w, int h, F f) {
  TImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.At(x, y) = f((x + 0.5) / w, (y + 0.5) / h);
  return img;
}

}  // namespace

TImage MakeSmoke() {
  // A billowing puff: soft round lobes clustered about the centre, lit from the upper left,
  // fading out well inside the square so that the billboard's edges never show.
  struct TLobe {
    double x, y, r;
  };
  // Centre and radius of each lobe, in the same 0..1 units as u and v.
  const TLobe lobes[] = {{0.5, 0.52, 0.3},  {0.36, 0.44, 0.19}, {0.63, 0.42, 0.2}, {0.44, 0.64, 0.2},
                         {0.62, 0.62, 0.18}, {0.5, 0.33, 0.17}, {0.3, 0.58, 0.15}, {0.7, 0.53, 0.15}};
  return PerPixel(128, 128, [&](double u, double v) {
    double density = 0, light = 0;
    for (const TLobe& l : lobes) {
      const double d = std::hypot(u - l.x, v - l.y) / l.r;
      // The lobe's weight falls from 1 at its centre to 0 at its rim; half way out it is 0.75^1.5,
      // about 0.65. The clamp must come before the power, since a negative base with exponent 1.5
      // gives NaN.
      const double w = std::pow(Clamp01(1 - d * d), 1.5);
      density += w;
      // each lobe brighter on its upper-left side
      light += w * Clamp01(0.65 - ((u - l.x) + (v - l.y)) / l.r * 0.45);
    }
    // The bounds are reversed on purpose: the result is 1 within 0.36 of the centre, 0.5 at 0.43
    // and 0 from 0.5 on, which is where the square's sides begin.
    const double edge = SmoothStep(0.5, 0.36, std::hypot(u - 0.5, v - 0.5));
    const double noise = 0.75 + 0.25 * Fbm(u, v, 6, 4, 50);
    const double alpha = Clamp01(density * 0.9) * edge * noise;
    // The mean brightness of the lobes, weighted by how strongly each covers the pixel. Outside
    // all lobes the division would be 0 / 0; any shade will do there because alpha is 0.
    const double shade = density > 0 ? light / density : 0.5;
    const float g = static_cast<float>(Clamp01(0.62 + 0.45 * shade + 0.08 * (noise - 0.75)));
    return TColor{g, g, g, static_cast<float>(alpha)};
  });
}

TImage MakeShadow() {
  return PerPixel(128, 128, [](double u, double v) {
    // r is 1 at the middle of a side and about 1.41 in the corners, so the clamp below leaves the
    // corners transparent. Half way out, alpha is 0.5^1.3 * 0.95, about 0.39.
    const double r = std::hypot(u - 0.5, v - 0.5) * 2;
    const double alpha = std::pow(Clamp01(1 - r), 1.3) * 0.95;
    return TColor{0, 0, 0, static_cast<float>(alpha)};
  });
}

TImage MakeGlow() {
  // A hot core, a soft halo and four faint rays.
  return PerPixel(128, 128, [](double u, double v) {
    const double dx = u - 0.5, dy = v - 0.5;
    const double r = std::hypot(dx, dy) * 2;
    const double core = std::exp(-r * r * 40);
    const double halo = std::pow(Clamp01(1 - r), 2.2);
    const double a = std::atan2(dy, dx);
    // |cos(2a)| peaks at 0, 90, 180 and 270 degrees, which gives the four rays along the image
    // axes. The power of 40 makes them narrow: 5 degrees off a ray about 0.54 is left, 10 degrees
    // off about 0.08.
    const double rays = std::pow(std::abs(std::cos(a * 2)), 40) * std::pow(Clamp01(1 - r), 1.5) * 0.35;
    const double alpha = Clamp01(core + halo * 0.75 + rays);
    // Away from the core, red and green are 0.85 and blue 0.8, a slightly warm halo; a core of 0.2
    // or more brings all three to full white.
    const float white = static_cast<float>(Clamp01(0.85 + core));
    return TColor{white, white, static_cast<float>(Clamp01(0.8 + core)), static_cast<float>(alpha)};
  });
}

TImage MakeBeam() {
  // v runs along the beam (bright at 0, gone at 1); u across it, with faint streaks that repeat
  // around a cone.
  return PerPixel(128, 128, [](double u, double v) {
    const double t = 1 - v;  // image rows from the top: v = 1 - t in texture space
    // In image rows this is v^1.4: nearly 1 in the lowest row, about 0.38 half way and nearly 0 at
    // the top.
    const double along = std::pow(Clamp01(1 - t), 1.4);
    // The factors 3 and 7 must stay whole numbers, so that both waves finish full turns and the
    // left and right sides match. The product lies in -1..1, which keeps the streak between 0.6
    // and 1.
    const double streak = 0.8 + 0.2 * std::sin(u * kTau * 3) * std::sin(u * kTau * 7 + 1);
    const double dust = 0.9 + 0.1 * Fbm(u, v, 4, 3, 60);
    return TColor{1, 1, 0.95f, static_cast<float>(Clamp01(along * streak * dust))};
  });
}

TImage MakeCrosshair() {
  // Everything is drawn k times larger and reduced at the end to smooth the edges. Sizes are
  // written in final pixels times k, so k can change without altering the design.
  constexpr int k = 4;
  TImage img(128 * k, 128 * k, {1, 1, 1, 0});
  const TPoint2 c{64.0 * k, 64.0 * k};
  const TColor white{1, 1, 1, 1};
  img.Ring(c, 40 * k, 3 * k, white);
  // A wider, faint ring on the same radius gives the sharp one a soft rim.
  img.Ring(c, 40 * k, 9 * k, {1, 1, 1, 0.18f});
  for (int i = 0; i < 4; ++i) {
    const double a = i * kTau / 4;
    const TPoint2 d{std::cos(a), std::sin(a)};
    // The tick runs from radius 26 to 54 and so crosses the ring at 40.
    img.Line({c.x + d.x * 26 * k, c.y + d.y * 26 * k}, {c.x + d.x * 54 * k, c.y + d.y * 54 * k}, 3.5 * k, white);
    // corner brackets
    const double b = a + kTau / 8;
    const TPoint2 e{std::cos(b), std::sin(b)};
    // The corner lies on the diagonal, about 41 pixels from the centre on each axis at final size.
    // Its two strokes run back towards the centre lines by about 10 pixels, as e is about 0.71 on
    // each axis.
    const TPoint2 corner{c.x + e.x * 58 * k, c.y + e.y * 58 * k};
    img.Line(corner, {corner.x - e.x * 14 * k, corner.y}, 3 * k, white);
    img.Line(corner, {corner.x, corner.y - e.y * 14 * k}, 3 * k, white);
  }
  img.Circle(c, 3.5 * k, white);
  return img.Downsample(k);
}

TImage MakeClouds() {
  // Seamless cumulus: a thresholded fractal, shaded darker underneath the bright tops.
  return PerPixel(256, 256, [](double u, double v) {
    const double n = Fbm(u, v, 4, 6, 70, 0.55);
    // Noise below -0.15 is clear sky, 0.1 is half dense and 0.35 or more is full cloud.
    const double density = SmoothStep(-0.15, 0.35, n);
    // The difference to a sample a little up and left acts as a slope for the shading: 0.02 more
    // noise there adds 0.08 brightness. Both calls need the same period, octaves, seed and last
    // argument, or the difference would be unrelated noise.
    const double lit = Fbm(u - 0.01, v - 0.01, 4, 6, 70, 0.55) - n;
    const double shade = Clamp01(0.88 + lit * 4 + 0.1 * density);
    const float g = static_cast<float>(shade);
    return TColor{g, g, static_cast<float>(Clamp01(shade * 1.03)), static_cast<float>(density * 0.95)};
  });
}

TImage MakeStars() {
  constexpr int kSize = 512;
  TImage img = PerPixel(kSize, kSize, [](double u, double v) {
    // A faint band of nebula.
    const double n = Fbm(u, v, 3, 6, 80, 0.6);
    const double band = SmoothStep(0.1, 0.6, n);
    return TColor{static_cast<float>(0.02 + 0.10 * band), static_cast<float>(0.015 + 0.04 * band),
                  static_cast<float>(0.04 + 0.13 * band)};
  });
  TRng rng(81);
  for (int i = 0; i < 2600; ++i) {
    // The generator runs on from star to star, so one more draw in this loop would move all the
    // stars after it.
    const double x = rng.Range(0, kSize), y = rng.Range(0, kSize);
    const double m = rng.Real();
    // The cube makes large stars rare: m 0.5 gives size 0.7, m 0.9 about 1.67, and the limit is
    // 2.1.
    const double size = 0.5 + 1.6 * m * m * m;
    const double hue = rng.Real();
    TColor col{1, 1, 1, static_cast<float>(0.45 + 0.55 * rng.Real())};
    // About 15 percent of the stars turn warm and another 15 percent bluish; the rest stay white.
    // The alpha drawn above is kept.
    if (hue < 0.15) col = {1, 0.8f, 0.6f, col.a};
    else if (hue < 0.3) col = {0.7f, 0.82f, 1, col.a};
    img.Spot({x, y}, size * 1.6, col, 1.5, true);
    // About 7 percent of the stars, some 180 of the 2600, get a wide faint halo as well.
    if (m > 0.93) img.Spot({x, y}, size * 5, {col.r, col.g, col.b, 0.25f}, 2.5, true);
  }
  return img;
}

TImage MakeShield() {
  // Hexagonal energy cells, bright at their borders, seamless around the sphere.
  constexpr int kSize = 256;
  return PerPixel(kSize, kSize, [](double u, double v) {
    const double cells = 8;  // must divide the repeat evenly
    // The centres repeat every 3 units in x and every sqrt(3) in y. With 8 cells x runs to 12,
    // four repeats, and y covers eight. An odd number of cells would end on half a repeat in x and
    // show a seam.
    double x = u * cells * 1.5, y = v * cells * std::sqrt(3.0);
    // axial hex distance
    auto hexDist = [](double px, double py) {
      const double qx = std::abs(px), qy = std::abs(py);
      return std::max(qx * 0.866025 + qy * 0.5, qy);
    };
    const double w = 1.5, h = std::sqrt(3.0);
    double best = 1e9;
    // The nearest centre may belong to a neighbouring repeat, so the repeats on each side are
    // tried too, each with its plain and its half-shifted centre: 18 candidates, of which the
    // smallest distance wins.
    for (int i = -1; i <= 1; ++i) {
      for (int j = -1; j <= 1; ++j) {
        for (int o = 0; o < 2; ++o) {
          const double cx = (std::floor(x / (2 * w)) + i) * 2 * w + o * w;
          const double cy = (std::floor(y / h) + j) * h + o * h / 2;
          best = std::min(best, hexDist(y - cy, x - cx));
        }
      }
    }
    const double edge = SmoothStep(0.62, 0.84, best);
    const double flicker = 0.6 + 0.4 * Fbm(u, v, 4, 3, 90);
    // Close to a centre only the base 0.12 remains; from a distance of 0.84 on, up to 0.85 more is
    // added, varied by the noise.
    const double alpha = Clamp01(0.12 + edge * 0.85 * flicker);
    return TColor{0.85f, 0.95f, 1, static_cast<float>(alpha)};
  });
}

TImage MakeBlood() {
  // The background has nearly the same red at zero alpha, so filtering at the outline brings in no
  // foreign colour.
  TImage img(128, 128, {0.45f, 0.02f, 0.02f, 0});
  TRng rng(100);
  const TColor dark{0.42f, 0.02f, 0.03f, 0.95f};
  img.Circle({64, 64}, 26, dark);
  for (int i = 0; i < 16; ++i) {
    const double a = rng.Range(0, kTau), d = rng.Range(18, 34);
    // Centres lie 12.6 to 23.8 pixels out, so these circles overlap the middle one and make its
    // outline uneven.
    img.Circle({64 + std::cos(a) * d * 0.7, 64 + std::sin(a) * d * 0.7}, rng.Range(8, 14), dark);
  }
  for (int i = 0; i < 30; ++i) {
    // Distance and drop radius together reach at most 58 + 4.5 = 62.5 of the 64 pixels to the
    // border, so the drops stay whole.
    const double a = rng.Range(0, kTau), d = rng.Range(32, 58);
    const TPoint2 p{64 + std::cos(a) * d, 64 + std::sin(a) * d};
    img.Line({64 + std::cos(a) * 30, 64 + std::sin(a) * 30}, p, rng.Range(1.5, 3.5), dark);
    img.Circle(p, rng.Range(2, 4.5), dark);
  }
  // A wet highlight.
  img.Spot({56, 56}, 18, {0.8f, 0.25f, 0.25f, 0.35f}, 2);
  return img;
}

namespace {

// Paints into a cell of 256 × 256 that is shown twice as wide as high: x is scaled by 1/2.
struct TBushCanvas {
  TImage& img;
  int cell;
  // Places a point in its cell without clipping: x 256 in cell 2 gives 512 + 128 = 640. An x
  // outside 0..512 lands in a neighbouring cell.
  TPoint2 P(double x, double y) const { return {cell * 256.0 + x / 2, y}; }  // x in 0..512, y in 0..256
};

void Blade(const TBushCanvas& c, TPoint2 root, double angle, double len, double width, const TColor& col) {
  const int n = 6;
  TPoint2 last = root;
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    // y grows downwards, so -1.5708 points straight up. The bend grows with t squared to 0.3
    // radians at the tip, away from the vertical on the side the blade already leans to.
    const double a = angle + 0.5 * t * t * (angle > -1.5708 ? 0.6 : -0.6);
    const TPoint2 p{root.x + std::cos(a) * len * t, root.y + std::sin(a) * len * t};
    // Tapers the blade: a width of 9 starts at about 8.7 and ends at 2.7.
    c.img.Line(c.P(last.x, last.y), c.P(p.x, p.y), width * (1.1 - 0.8 * t), col);
    last = p;
  }
}

TColor Leafy(TRng& rng, double light) {
  // One factor scales all three channels, so leaves differ in brightness but keep the same green.
  const double g = rng.Range(0.75, 1.0) * light;
  return {static_cast<float>(0.78 * g), static_cast<float>(0.95 * g), static_cast<float>(0.7 * g), 1};
}

}  // namespace

TImage MakeBushes() {
  TImage img(1024, 256, {0.6f, 0.7f, 0.5f, 0});
  TRng rng(110);
  // 0: a tuft of grass blades.
  {
    TBushCanvas c{img, 0};
    for (int i = 0; i < 70; ++i) {
      const double x = 256 + rng.Range(-120, 120);
      // Blades lean outwards the further their root is from the middle, by up to 0.3 radians at
      // 120 units, so the tuft opens like a fan.
      const double a = -1.5708 + rng.Range(-0.75, 0.75) + (x - 256) / 400;
      Blade(c, {x, 254}, a, rng.Range(120, 240), rng.Range(5, 9), Leafy(rng, 0.75 + 0.25 * rng.Real()));
    }
  }
  // 1: a round leafy shrub.
  {
    TBushCanvas c{img, 1};
    for (int i = 0; i < 8; ++i) c.img.Line(c.P(256, 256), c.P(256 + rng.Range(-150, 150), rng.Range(90, 170)), 4, {0.4f, 0.33f, 0.25f, 1});
    for (int layer = 0; layer < 3; ++layer) {
      for (int i = 0; i < 90; ++i) {
        // These angles have a negative sine, so the leaves lie above y 250 and form a dome.
        const double a = rng.Range(3.3, 6.1), d = rng.Range(0.2, 1.0);
        const double x = 256 + std::cos(a) * d * 210, y = 250 + std::sin(a) * d * 200;
        // Later layers cover earlier ones and are lighter, 0.6, 0.77 and 0.94, which gives the
        // shrub depth.
        const TColor col = Leafy(rng, 0.6 + 0.17 * layer);
        const double r = rng.Range(14, 24);
        img.Polygon({c.P(x - r, y), c.P(x, y - r * 0.6), c.P(x + r, y), c.P(x, y + r * 0.6)}, col);
      }
    }
  }
  // 2: fern fronds.
  {
    TBushCanvas c{img, 2};
    for (int f = 0; f < 9; ++f) {
      // The nine fronds spread from -1.2 to 1.2 radians about the vertical, plus a little jitter.
      const double a = -1.5708 + (f - 4) * 0.3 + rng.Range(-0.08, 0.08);
      const double len = rng.Range(170, 245);
      TPoint2 last{256, 254};
      for (int i = 1; i <= 14; ++i) {
        const double t = i / 14.0;
        // The lean from the vertical grows by 80 percent towards the tip: a frond starting near
        // 0.6 radians ends at 1.08, so it droops outwards.
        const double bend = a + (a + 1.5708) * 0.8 * t;
        const TPoint2 p{256 + std::cos(bend) * len * t, 254 + std::sin(bend) * len * t};
        c.img.Line(c.P(last.x, last.y), c.P(p.x, p.y), 4, {0.55f, 0.62f, 0.42f, 1});
        // Leaflets shrink from about 66 units at the first joint to 10 at the tip.
        const double leaf = 60 * (1 - t) + 10;
        for (int s = -1; s <= 1; s += 2) {
          const double la = bend + s * 1.1;
          // With the 0.25 taken back, each leaflet leaves the stem at 0.85 radians, one on each
          // side.
          Blade(c, p, la - 0.25 * s, leaf, 7, Leafy(rng, 0.8 + 0.2 * t));
        }
        last = p;
      }
    }
  }
  // 3: dry twigs with small flowers.
  {
    TBushCanvas c{img, 3};
    for (int i = 0; i < 26; ++i) {
      const double a = -1.5708 + rng.Range(-0.9, 0.9);
      const double len = rng.Range(100, 230);
      const TPoint2 root{256 + rng.Range(-40, 40), 254};
      const TPoint2 tip{root.x + std::cos(a) * len, root.y + std::sin(a) * len};
      c.img.Line(c.P(root.x, root.y), c.P(tip.x, tip.y), 4, {0.62f, 0.55f, 0.42f, 1});
      const TPoint2 mid{(root.x + tip.x) / 2, (root.y + tip.y) / 2};
      c.img.Line(c.P(mid.x, mid.y), c.P(mid.x + rng.Range(-50, 50), mid.y - rng.Range(20, 60)), 3,
                 {0.62f, 0.55f, 0.42f, 1});
      // Each third twig, starting with the first, gets yellowish petals and the others nearly
      // white ones.
      const TColor petal = i % 3 == 0 ? TColor{1, 0.95f, 0.6f, 1} : TColor{0.98f, 0.98f, 0.95f, 1};
      for (int k = 0; k < 5; ++k) {
        const double pa = k * kTau / 5;
        img.Circle(c.P(tip.x + std::cos(pa) * 9, tip.y + std::sin(pa) * 9), 5, petal);
      }
      // Drawn after the five petals so that it covers the place where they meet.
      img.Circle(c.P(tip.x, tip.y), 4, {0.9f, 0.6f, 0.2f, 1});
    }
  }
  // Cut the alpha so the bush edges stay crisp when the texture is filtered.
  for (int y = 0; y < img.Height(); ++y) {
    for (int x = 0; x < img.Width(); ++x) {
      TColor& p = img.At(x, y);
      // Alpha up to 0.35 becomes 0, 0.475 becomes 0.5 and 0.6 or more becomes 1. This has to
      // follow all four cells, as it works on the finished coverage.
      p.a = static_cast<float>(SmoothStep(0.35, 0.6, p.a));
    }
  }
  return img;
}

}  // namespace pelicarto::forge
