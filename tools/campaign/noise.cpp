/*
 * Produces repeatable pseudo-random values by hashing integers, and builds tiling noise from them.
 * FractalNoise adds up layers of PeriodicNoise, which takes a hashed gradient at each of the four
 * lattice corners around a point and blends their contributions. The only state is the counter in
 * TRecipeRandom, so its results depend on the order of calls, while the free functions depend on
 * their arguments alone.
 */
#include "noise.h"

#include <array>
#include <cmath>

namespace pelicarto::campaign {
namespace {

constexpr double kHalfRoot2 = 0.70710678118654752;

// Eight unit gradients: the axes and the diagonals.
constexpr std::array<std::array<double, 2>, 8> kGradients = {{
    {1, 0}, {-1, 0}, {0, 1}, {0, -1},
    {kHalfRoot2, kHalfRoot2}, {-kHalfRoot2, kHalfRoot2}, {kHalfRoot2, -kHalfRoot2}, {-kHalfRoot2, -kHalfRoot2},
}};

// The noise of eight gradients peaks near 0.7; this brings it to about 1.
constexpr double kNoiseScale = 1.41;

// Brings a negative index into 0 .. n - 1, which % alone does not: Modulo(-1, 8) is 7. n must be
// positive.
int64_t Modulo(int64_t i, int64_t n) {
  const int64_t m = i % n;
  return m < 0 ? m + n : m;
}

// 6t^5 - 15t^4 + 10t^3: zero slope and curvature at both ends.
double Fade(double t) {
  return t * t * t * (t * (t * 6 - 15) + 10);
}

double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

double Corner(int64_t iu, int64_t iv, double du, double dv, uint64_t seed) {
  const auto& g = kGradients[Mix64(SeedOf(seed, iu, iv)) & 7];
  return g[0] * du + g[1] * dv;
}

}  // namespace

uint64_t Mix64(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The two multipliers differ, so the order of the numbers counts: (1, 2) and (2, 1) give different
// seeds.
uint64_t SeedOf(uint64_t base, int64_t a, int64_t b) {
  return Mix64(Mix64(base ^ 0x5851F42D4C957F2Dull) + static_cast<uint64_t>(a) * 0xD6E8FEB86659FD93ull +
               static_cast<uint64_t>(b) * 0xA0761D6478BD642Full);
}

uint64_t TRecipeRandom::Next() {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double TRecipeRandom::Real() {
  // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and nothing rounds up
  // to 1.
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

double TRecipeRandom::Between(double lo, double hi) {
  return lo + (hi - lo) * Real();
}

int32_t TRecipeRandom::Int(int32_t lo, int32_t hi) {
  // Widened before subtracting, so even the full int32_t range fits. For lo = -2 and hi = 3 the
  // span is 6, and the remainders 0 to 5 give -2 to 3.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  return static_cast<int32_t>(lo + static_cast<int64_t>(Next() % span));
}

double HashReal(int64_t x, int64_t z, uint64_t seed) {
  return static_cast<double>(Mix64(SeedOf(seed, x, z)) >> 11) * 0x1.0p-53;
}

double PeriodicNoise(double u, double v, int32_t periodU, int32_t periodV, uint64_t seed) {
  const double fu0 = std::floor(u), fv0 = std::floor(v);
  const double du = u - fu0, dv = v - fv0;
  const int64_t u0 = Modulo(static_cast<int64_t>(fu0), periodU);
  const int64_t v0 = Modulo(static_cast<int64_t>(fv0), periodV);
  // The far corner wraps too, which closes the seam: with a period of 4, u = 3.5 lies between
  // columns 3 and 0.
  const int64_t u1 = Modulo(u0 + 1, periodU);
  const int64_t v1 = Modulo(v0 + 1, periodV);
  const double n00 = Corner(u0, v0, du, dv, seed);
  const double n10 = Corner(u1, v0, du - 1, dv, seed);
  const double n01 = Corner(u0, v1, du, dv - 1, seed);
  const double n11 = Corner(u1, v1, du - 1, dv - 1, seed);
  const double su = Fade(du), sv = Fade(dv);
  return kNoiseScale * Lerp(Lerp(n00, n10, su), Lerp(n01, n11, su), sv);
}

double FractalNoise(double x, double z, int32_t wx, int32_t wz, int32_t cellsU, int32_t cellsV,
                    int32_t octaves, double gain, uint64_t seed) {
  double sum = 0, weight = 1, total = 0;
  int32_t pu = cellsU, pv = cellsV;
  for (int32_t k = 0; k < octaves; ++k) {
    // With wx = 256 and pu = 4, x = 64 gives u = 1 and x = 256 gives u = 4, which wraps to 0. The
    // period doubles along with the cells, so each layer still meets itself at the edge.
    const double u = x * pu / wx, v = z * pv / wz;
    sum += weight * PeriodicNoise(u, v, pu, pv, SeedOf(seed, k));
    total += weight;
    weight *= gain;
    pu *= 2;
    pv *= 2;
  }
  return total > 0 ? sum / total : 0;
}

}  // namespace pelicarto::campaign
