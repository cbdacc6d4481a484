#pragma once
// Starting a run (standard, random, extra episode or sandbox, or resuming a save) and the ten
// save slots, all kept in one file in the per-user folder.
//
// Each slot in the file: in use (1 byte), kind of game (1), date of saving (8, days since
// 30 December 1899 with the time of day as fraction), six upgrade levels (6 x 4), points (8),
// cash (8), next mission, 1-based (4), episode title (text, see mission_file.h), landers (4).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/world/mission_file.h"
#include "game/world/records.h"

namespace pelicarto {

struct TGameContext;

// Kinds of run that StartNewGame starts.
enum : int32_t { newStandardGame = 0, newRandomGame = 1, newEpisodeGame = 2, newSandboxGame = 3 };

inline constexpr size_t kMaxSaveFileBytes = size_t{16} << 20;

// Slot -1 starts a new run of `kind` and sets up its first mission; slot 0..9 resumes that save
// in the shop with the menu music. `gameFolder` is passed on to SetupMission.
void StartNewGame(TGameContext& ctx, int32_t slot, int32_t kind,
                  const std::filesystem::path& gameFolder = {});

// Stores the current run in `slot` and rewrites the save file (atomically; the folder is created
// when missing). False when the slot is out of range or the file could not be written.
bool WriteSaveGames(TGameContext& ctx, int32_t slot);
bool WriteSaveGames(TGameContext& ctx, int32_t slot, const std::filesystem::path& file);

// Reads the save file into saveGames. Every slot starts free; a slot counts only when it was read
// completely. Episode saves whose episode is not in `episodes` stay free.
void ReadSaveGames(TGameContext& ctx);
void ReadSaveGames(TGameContext& ctx, const std::filesystem::path& file);

// Copies a slot into the run: upgrades, points, cash, next mission, landers, kind of game. An
// episode save picks the first episode with its title, or becomes a standard run without one.
void ApplySaveGame(TGameContext& ctx, int32_t slot);

// The file's bytes, and back. Parse fills the slots it reads completely; the others stay free.
std::string FormatSaveGames(const std::array<TSaveGame, kSaveSlots>& slots);
TFileResult ParseSaveGames(std::string_view bytes, std::array<TSaveGame, kSaveSlots>& slots);

// Now, local time, as days since 30 December 1899.
double SaveDateNow();

}  // namespace pelicarto
