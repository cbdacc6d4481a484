#pragma once
// The object table filled during loading: objects 0..12 (lander, survivor, mothership, turrets,
// rocket, fighter, cockpit, camouflage) and the six scenery models 13..18, each with its model
// file, scale, texture slot and material. Objects 19..24 stay empty.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "game/ports/messages.h"

namespace pelicarto {

struct TGameContext;

struct TObjectEntry {
  int32_t object;
  const char* file;  // under Data/
  long double scale;  // as the loader takes it, in extended precision
  uint8_t texture;
  std::array<float, 4> ambient, diffuse, specular;
  int32_t shininess;
};

// The 19 entries in loading order: 0, 1, 2, 3, 6, 7, 9, 4, 10, 5, 8, 11, 12, then 13..18.
const std::array<TObjectEntry, 19>& ObjectLoadingTable();

// Loads every entry of the table into ctx.objects (the models from `gameFolder`/Data), sizing
// player.elementy by the group count of object 0 right after it is loaded; `step` runs after
// each model. False when a model could not be read: a box has said which, and the program is to
// end.
[[nodiscard]] bool LoadObjectTable(TGameContext& ctx, const std::filesystem::path& gameFolder,
                                   TMessageBoxes& messages, const std::function<void()>& step);

}  // namespace pelicarto
