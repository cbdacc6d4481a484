#pragma once
// Random numbers and noise for building worlds from recipes. Everything is integer hashing and
// plain arithmetic (no library distributions, no transcendental functions), so a recipe gives
// the same world, byte for byte, on every run.

#include <cstdint>

namespace pelicarto::campaign {

// The splitmix64 finaliser: a well-mixed 64-bit value from any 64-bit value.
uint64_t Mix64(uint64_t x);
// A seed made of a base seed and one or two further numbers.
uint64_t SeedOf(uint64_t base, int64_t a, int64_t b = 0);

// A small sequence of random numbers (splitmix64).
class TRecipeRandom {
 public:
  explicit TRecipeRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // A real in [0, 1).
  double Real();
  // A real in [lo, hi).
  double Between(double lo, double hi);
  // An integer from lo to hi, both included (lo <= hi).
  int32_t Int(int32_t lo, int32_t hi);

 private:
  uint64_t state_;
};

// A value in [0, 1) that depends only on (x, z, seed).
double HashReal(int64_t x, int64_t z, uint64_t seed);

// Gradient noise at (u, v), in lattice cells, repeating every `periodU` cells along u and
// `periodV` along v (both 1 or more). About -1 to 1, 0 at every lattice point.
double PeriodicNoise(double u, double v, int32_t periodU, int32_t periodV, uint64_t seed);

// Fractal sum of `octaves` layers of PeriodicNoise, each with twice the cells of the one
// before and `gain` times its weight, over a torus of wx × wz grid points with `cellsU` ×
// `cellsV` cells in the first layer; (x, z) in grid points. Normalised to about -1 to 1.
double FractalNoise(double x, double z, int32_t wx, int32_t wz, int32_t cellsU, int32_t cellsV,
                    int32_t octaves, double gain, uint64_t seed);

}  // namespace pelicarto::campaign
