#pragma once
// How the spawners find a slot in an entity table: the first free one, or, for the tables that
// overwrite when full (sparks, lights), a random one drawn from the game's generator.

#include <cstdint>
#include <vector>

#include "game/world/random.h"

namespace pelicarto {

// First slot whose `jest` is false, or -1.
template <typename T>
int32_t FirstFreeSlot(const std::vector<T>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!table[i].jest) return static_cast<int32_t>(i);
  }
  return -1;
}

// A free slot, or a random occupied one when the table is full; -1 only for an empty table.
template <typename T>
int32_t FreeOrRandomSlot(TRandom& random, const std::vector<T>& table) {
  if (table.empty()) return -1;
  const int32_t slot = FirstFreeSlot(table);
  if (slot >= 0) return slot;
  return random.RandomInt(static_cast<int32_t>(table.size()));
}

}  // namespace pelicarto
