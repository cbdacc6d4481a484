#pragma once
// The game's one random generator: a 32-bit linear congruential generator,
//   state <- state * 134775813 + 1  (mod 2^32),
// advanced once before every draw. Worlds of the standard game are rebuilt from fixed seeds,
// so the recurrence and the draw formulas must stay exactly as they are.

#include <cstdint>

namespace pelicarto {

class TRandom {
 public:
  uint32_t randomSeed = 0;

  void SetRandomSeed(uint32_t seed) noexcept { randomSeed = seed; }
  // Seeds from the clock (any changing value will do).
  void RandomizeSeed() noexcept;

  // Advances the state and returns it.
  uint32_t Next() noexcept {
    randomSeed = randomSeed * 134775813u + 1u;
    return randomSeed;
  }

  // High 32 bits of state * n, n taken as an unsigned 32-bit number: [0, n) for n > 0,
  // 0 for n = 0 (a draw is still made).
  int32_t RandomInt(int32_t n) noexcept {
    const uint64_t product = static_cast<uint64_t>(Next()) * static_cast<uint32_t>(n);
    return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
  }

  // state / 2^32: a real in [0, 1).
  double RandomReal() noexcept { return static_cast<double>(Next()) / 4294967296.0; }
};

}  // namespace pelicarto
