#pragma once
// The forge's own random numbers: a fixed-seed generator, so that every run makes the same art.

#include <cstdint>

namespace pelicarto::forge {

class TRng {
 public:
  explicit TRng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

  uint64_t Next() {
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // [0, 1)
  double Real() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Real(); }
  // [0, n)
  int Int(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

// A hash of integer coordinates to [0, 1), for lattice noise.
inline double HashReal(int32_t x, int32_t y, uint32_t seed) {
  uint64_t h = static_cast<uint32_t>(x) * 0x8DA6B343ull ^ static_cast<uint32_t>(y) * 0xD8163841ull ^
               seed * 0xCB1AB31Full;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace pelicarto::forge
