/*
 * Seeds the generator by mixing two clocks and folding the 64-bit result, high half onto low, into
 * its state.
 */
#include "game/world/random.h"

#include <chrono>

namespace pelicarto {

void TRandom::RandomizeSeed() noexcept {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
                   std::chrono::system_clock::now().time_since_epoch().count();
  randomSeed = static_cast<uint32_t>(now) ^ static_cast<uint32_t>(static_cast<uint64_t>(now) >> 32);
}

}  // namespace pelicarto
