// The four ground layers (ziemia0 … ziemia3): 512 × 512, seamless in both directions, light and
// nearly neutral so that the terrain's vertex colours decide the hue and these give the detail.
// Layer 1 also covers the planet, the stones and the scenery.

#include <cmath>
#include <vector>

#include "art/catalog.h"
#include "art/rng.h"

namespace pelicarto::forge {
namespace {

constexpr int kSize = 512;

// Calls f with the centre of a pixel in 0..1 units, row by row. The first sample lies at 0.5 / 512
// and the last at 511.5 / 512, so u and v never reach 0 or 1.
template <class F>
TImage PerPixel(F f) {
  TImage img(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      img.At(x, y) = f((x + 0.5) / kSize, (y + 0.5) / kSize);
    }
  }
  return img;
}

TColor Grey(double v, double warm = 0) {
  return {static_cast<float>(Clamp01(v * (1 + warm))), static_cast<float>(Clamp01(v)),
          static_cast<float>(Clamp01(v * (1 - warm)))};
}

}  // namespace

namespace {

// Fields sampled once per pixel, for bump shading by differences of neighbours.
double FieldAt(const std::vector<double>& f, int x, int y) {
  // In C++ the % of a negative number is negative or zero, hence the added kSize and second %: -1
  // becomes 511 and 512 becomes 0. Neighbours across an edge thus come from the opposite side,
  // which keeps the shading seamless.
  x = (x % kSize + kSize) % kSize;
  y = (y % kSize + kSize) % kSize;
  return f[static_cast<size_t>(y) * kSize + x];
}

// Light from the upper left on a sampled height field, about -1..1.
double FieldShade(const std::vector<double>& f, int x, int y, double strength) {
  // Central differences over two pixels; a flat stretch gives 0 and leaves the colour it is added
  // to unchanged.
  const double dx = FieldAt(f, x + 1, y) - FieldAt(f, x - 1, y), dy = FieldAt(f, x, y + 1) - FieldAt(f, x, y - 1);
  return (-dx - dy) * strength;
}

}  // namespace

TImage MakeGround0() {
  // Gravel: pebbles of a cellular pattern over dusty soil.
  std::vector<double> pebbles(static_cast<size_t>(kSize) * kSize), tone(pebbles.size()), small(pebbles.size());
  // The fields must be complete before any colour is worked out, because FieldShade also reads the
  // pixels to the right and below.
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x + 0.5) / kSize, v = (y + 0.5) / kSize;
      const TCellular c = Cellular(u, v, 24, 11);
      const size_t i = static_cast<size_t>(y) * kSize + x;
      // f2 - f1 falls to 0 on the border between two cells, so the height sinks there and levels
      // off once the gap reaches 0.35.
      const double shape = SmoothStep(0.0, 0.35, c.f2 - c.f1);
      // Hashing the cell's id gives a whole pebble one height; the tone below uses other keys, so
      // that it doesn't simply follow the height.
      pebbles[i] = shape * (0.6 + 0.4 * HashReal(static_cast<int>(c.id), 3, 12));
      tone[i] = 0.82 + 0.1 * HashReal(static_cast<int>(c.id), 5, 15);
      const TCellular s = Cellular(u, v, 64, 14);
      small[i] = SmoothStep(0.05, 0.2, s.f2 - s.f1);
    }
  }
  TImage img(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x + 0.5) / kSize, v = (y + 0.5) / kSize;
      const size_t i = static_cast<size_t>(y) * kSize + x;
      const double soil = 0.72 + 0.08 * Fbm(u, v, 4, 5, 10) + 0.05 * Fbm(u, v, 32, 2, 13);
      const double p = pebbles[i];
      // On bare ground (p = 0) this is the soil alone; at p = 1 it is half soil, half pebble tone:
      // 0.72 and 0.82 give 0.77.
      double value = soil * (1 - 0.5 * p) + tone[i] * 0.5 * p;
      value += 0.07 * FieldShade(pebbles, x, y, 6.0) - 0.05 * (1 - small[i]);
      img.At(x, y) = Grey(value, 0.04);
    }
  }
  return img;
}

TImage MakeGround1() {
  // Rock grain: layered noise, fine speckle and a few hair cracks.
  TImage img = PerPixel([](double u, double v) {
    const double base = 0.76 + 0.1 * Fbm(u, v, 4, 6, 20, 0.55);
    // Brightest where the noise crosses zero, which draws thin ridges instead of soft blobs.
    const double ridge = 1 - std::abs(Fbm(u, v, 8, 4, 21));
    const TCellular c = Cellular(u, v, 10, 22);
    const double crack = 1 - SmoothStep(0.0, 0.035, c.f2 - c.f1);
    // u * kSize is x + 0.5, which the cast cuts back to x, so the speckle changes from pixel to
    // pixel.
    const double speck = (HashReal(static_cast<int>(u * kSize), static_cast<int>(v * kSize), 23) - 0.5) * 0.06;
    // The last noise varies the depth of the cracks along their length, so that they fade in
    // places instead of forming a complete net.
    double value = base + 0.06 * (ridge - 0.5) + speck - 0.22 * crack * (0.5 + 0.5 * Fbm(u, v, 6, 2, 24));
    return Grey(value, 0.02);
  });
  return img;
}

TImage MakeGround2() {
  // Grass and moss: soft green-tinted patches with blades.
  TImage img = PerPixel([](double u, double v) {
    const double patch = 0.5 + 0.5 * Fbm(u, v, 4, 5, 30);
    const double value = 0.74 + 0.1 * Fbm(u, v, 16, 3, 31);
    const TColor soil = Grey(value * 0.95, 0.05);
    const TColor moss{static_cast<float>(value * 0.86), static_cast<float>(value * 1.0), static_cast<float>(value * 0.72)};
    // Patches below 0.35 stay soil and those above 0.65 are full moss, with a soft edge between.
    return Mix(soil, moss, SmoothStep(0.35, 0.65, patch));
  });
  // The fixed seed makes the blades repeat from run to run. A blade takes five draws, g included
  // even when the dark colour ignores it; adding or reordering draws moves the blades that follow.
  TRng rng(32);
  for (int i = 0; i < 2600; ++i) {
    const double x = rng.Range(0, kSize), y = rng.Range(0, kSize);
    const double len = rng.Range(4, 11), lean = rng.Range(-0.5, 0.5);
    const double g = rng.Range(0.8, 1.05);
    const TColor col = i % 3 == 0 ? TColor{0.45f, 0.5f, 0.35f, 0.45f}
                                  : TColor{static_cast<float>(0.82 * g), static_cast<float>(0.95 * g),
                                           static_cast<float>(0.66 * g), 0.5f};
    // lean is a share of the length: len 10 and lean 0.5 put the tip 5 pixels sideways and 10
    // towards smaller y.
    img.Line({x, y}, {x + lean * len, y - len}, 1.2, col, true);
  }
  return img;
}

TImage MakeGround3() {
  // High ground: cracked slabs with snow in the hollows.
  std::vector<double> slabs(static_cast<size_t>(kSize) * kSize), rockTone(slabs.size());
  // As in MakeGround0, the heights are stored first because the shading below needs their
  // neighbours.
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const TCellular c = Cellular((x + 0.5) / kSize, (y + 0.5) / kSize, 8, 40);
      const size_t i = static_cast<size_t>(y) * kSize + x;
      slabs[i] = SmoothStep(0.0, 0.12, c.f2 - c.f1);
      rockTone[i] = HashReal(static_cast<int>(c.id), 1, 41);
    }
  }
  TImage img(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x + 0.5) / kSize, v = (y + 0.5) / kSize;
      const size_t i = static_cast<size_t>(y) * kSize + x;
      const double s = slabs[i];
      const double rock = 0.66 + 0.08 * rockTone[i] + 0.08 * Fbm(u, v, 8, 4, 42);
      // In a crack (s = 0) the rock keeps 0.55 of its brightness, on a slab's flat part all of it.
      double value = rock * (0.55 + 0.45 * s) + 0.06 * FieldShade(slabs, x, y, 5.0);
      // Cracks get a bonus of up to 0.25, so snow settles there first: noise of 0.1 gives 0.35 in
      // a crack, full snow, but only about a tenth of full cover on a slab.
      const double snowField = Fbm(u, v, 4, 5, 43) + 0.25 * (1 - s);
      const double snow = SmoothStep(0.05, 0.3, snowField);
      const double snowValue = 0.93 + 0.05 * Fbm(u, v, 16, 2, 44);
      value = value * (1 - snow) + snowValue * snow;
      // Red sits 1% under green, and blue gains up to 3% with the snow, so snow looks colder than
      // bare rock.
      img.At(x, y) = TColor{static_cast<float>(Clamp01(value * 0.99)), static_cast<float>(Clamp01(value)),
                            static_cast<float>(Clamp01(value * (1.0 + 0.03 * snow)))};
    }
  }
  return img;
}

}  // namespace pelicarto::forge
