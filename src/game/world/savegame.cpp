/*
 * Moves a run between play and ten save records, and puts a fresh or resumed run into its starting
 * state. Saving copies the run into the table in the context and rewrites the whole file from that
 * table; loading fills the table from the file, and a separate step copies one record into the
 * run. The table must therefore be read before a slot is resumed. The episode list must be filled
 * before the table is read, because episode saves are matched to it by title.
 */
#include "game/world/savegame.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <system_error>

#include "game/world/context.h"
#include "game/world/setup.h"
#include "shared/config/atomic_file.h"
#include "shared/config/config.h"
#include "shared/config/folders.h"
#include "shared/math/numbers.h"

namespace pelicarto {
namespace fs = std::filesystem;
namespace {

constexpr double kUnixEpochDay = 25569;  // 1 January 1970 in days since 30 December 1899

// Takes the fields in exactly the order WriteSlot puts them out, as nothing in the data marks
// where a field starts. The in-use flag reaches `s` only after the last field, so a record cut
// short never counts as used.
bool ReadSlot(TByteReader& in, TSaveGame& s) {
  uint8_t used = 0;
  if (!in.ReadUInt8(used) || !in.ReadUInt8(s.rodzajgry) || !in.ReadDouble(s.data)) return false;
  for (int32_t& level : s.poziomupgrade) {
    if (!in.ReadInt32(level)) return false;
  }
  if (!in.ReadInt64(s.pkt) || !in.ReadInt64(s.kasa) || !in.ReadInt32(s.planeta) || !ReadText(in, s.epizod) ||
      !in.ReadInt32(s.zycia)) {
    return false;
  }
  s.jest = used != 0;
  return true;
}

// The title has a varying length, so a slot has no fixed offset in the file and can only be found
// by reading the ones before it.
void WriteSlot(TByteWriter& out, const TSaveGame& s) {
  out.WriteUInt8(s.jest ? 1 : 0);
  out.WriteUInt8(s.rodzajgry);
  out.WriteDouble(s.data);
  for (const int32_t level : s.poziomupgrade) out.WriteInt32(level);
  out.WriteInt64(s.pkt);
  out.WriteInt64(s.kasa);
  out.WriteInt32(s.planeta);
  WriteText(out, s.epizod);
  out.WriteInt32(s.zycia);
}

const TEpisode* SelectedEpisode(const TGameContext& ctx) {
  if (ctx.selectedEpisode < 0 || static_cast<size_t>(ctx.selectedEpisode) >= ctx.episodes.size())
    return nullptr;
  return &ctx.episodes[static_cast<size_t>(ctx.selectedEpisode)];
}

// A save holds the title and no index, so it still finds its episode after the list changes order.
// Among equal titles the lowest index wins.
int32_t FindEpisode(const TGameContext& ctx, const std::string& title) {
  for (size_t i = 0; i < ctx.episodes.size(); ++i) {
    if (ctx.episodes[i].tytul == title) return static_cast<int32_t>(i);
  }
  return -1;
}

bool ValidSlot(int32_t slot) {
  return slot >= 0 && slot < kSaveSlots;
}

// Assigns the switches in both directions, so those of a sandbox run do not carry over into the
// next one. It relies on sandboxMode, which SetStartValues must have set first.
void SetCheatSwitches(TGameContext& ctx) {
  TCheatCodes& c = ctx.cheatCodes;
  const bool on = ctx.game.sandboxMode;
  c.full = c.god = c.fuel = c.weapon = c.lives = c.load = c.time = on;
  c.wpisany_tekst.clear();
}

// planeta is set one below the chosen start because it counts from 0: a standard start at 1 gives
// 0, and BuildWorld then loads file "1". A new episode run has episodeMission 0 and so begins at
// -1.
void SetStartValues(TGameContext& ctx, int32_t kind) {
  TGame& game = ctx.game;
  game.sandboxMode = kind == newSandboxGame;
  switch (kind) {
    case newRandomGame:
      game.jakiemisje = randomGame;
      game.planeta = ctx.randomStartMission - 1;
      break;
    case newEpisodeGame:
      game.jakiemisje = episodeGame;
      game.planeta = ctx.episodeMission - 1;
      break;
    case newSandboxGame:
      game.jakiemisje = randomGame;
      game.planeta = ctx.config->SandboxSettings.difficultyLevel - 1;
      break;
    default:
      game.jakiemisje = standardGame;
      game.planeta = ctx.standardStartMission - 1;
      break;
  }
  game.koniecgry = false;
  game.zycia = 5;
  game.pauza = false;
  game.kasa = 0;
  game.pkt = 0;
  // A later start brings better upgrades: planeta 7 gives level 3, and from 18 on the level stays
  // at 9. For -1 the division already truncates to 0.
  const auto level = static_cast<uint8_t>(std::clamp(game.planeta / 2, 0, 9));
  game.poziomupgrade.fill(level);
}

}  // namespace

double SaveDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is the local offset from UTC in seconds, positive to the east. Adding it gives
  // wall-clock time, so local noon on 1 January 1970 becomes 25569.5.
  const double localSeconds = static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
  return kUnixEpochDay + localSeconds / 86400.0;
}

std::string FormatSaveGames(const std::array<TSaveGame, kSaveSlots>& slots) {
  TByteWriter out;
  for (const TSaveGame& s : slots) WriteSlot(out, s);
  return std::move(out.bytes);
}

TFileResult ParseSaveGames(std::string_view bytes, std::array<TSaveGame, kSaveSlots>& slots) {
  TByteReader in(bytes);
  // Freeing the slots first keeps old saves from surviving a short file. If the data ends inside
  // slot 3, slots 0 to 2 hold what was read and 3 to 9 stay free.
  for (TSaveGame& s : slots) s.jest = false;
  for (size_t i = 0; i < slots.size(); ++i) {
    TSaveGame s;
    if (!ReadSlot(in, s)) return TFileResult::Fail("the file ends inside slot " + std::to_string(i));
    slots[i] = std::move(s);
  }
  return {};
}

void StartNewGame(TGameContext& ctx, int32_t slot, int32_t kind, const fs::path& gameFolder) {
  // A new run starts at its first mission: the counter left by an earlier episode must not leak
  // into the start values (upgrade levels and the first world's difficulty).
  if (slot < 0) ctx.episodeMission = 0;
  // Needed for a resumed save too: ApplySaveGame replaces the counters and upgrades, but the
  // game-over, pause and sandbox flags are settled only here.
  SetStartValues(ctx, kind);
  if (slot < 0) {
    std::string first;
    if (ctx.game.jakiemisje == episodeGame) {
      // An episode without missions gets a generated world rather than a missing file.
      const TEpisode* e = SelectedEpisode(ctx);
      if (e != nullptr && !e->misje.empty()) first = e->misje.front();
    }
    SetupMission(ctx, first, gameFolder);
  } else {
    ApplySaveGame(ctx, slot);
    ctx.menuActive = true;
    ctx.sfx->muzyke_wlacz(musicMenu, MusicTrackFile(musicMenu, ctx.game.nazwamp3, ctx.game.planeta), true);
    ctx.menuScreen = shopScreen;
  }
  SetCheatSwitches(ctx);
}

bool WriteSaveGames(TGameContext& ctx, int32_t slot) {
  return WriteSaveGames(ctx, slot, GetSaveGameFileName());
}

bool WriteSaveGames(TGameContext& ctx, int32_t slot, const fs::path& file) {
  if (!ValidSlot(slot)) return false;
  const TGame& game = ctx.game;
  TSaveGame& s = ctx.saveGames[static_cast<size_t>(slot)];
  s.jest = true;
  s.rodzajgry = game.jakiemisje;
  s.data = SaveDateNow();
  for (size_t k = 0; k < s.poziomupgrade.size(); ++k) s.poziomupgrade[k] = game.poziomupgrade[k];
  s.pkt = game.pkt;
  s.kasa = game.kasa;
  if (game.jakiemisje == episodeGame) {
    // SetupMission has already moved episodeMission on to the next mission's index. After the
    // first mission it is 1 and is saved as 2; ApplySaveGame takes the one off again.
    s.planeta = ctx.episodeMission + 1;
    const TEpisode* e = SelectedEpisode(ctx);
    s.epizod = e != nullptr ? e->tytul : std::string();
  } else {
    s.planeta = game.planeta + 1;
    s.epizod.clear();
  }
  s.zycia = game.zycia;

  if (file.has_parent_path()) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
  }
  try {
    WriteFileAtomically(file, FormatSaveGames(ctx.saveGames));
  } catch (const std::exception&) {
    return false;  // the old file stays as it was
  }
  return true;
}

void ReadSaveGames(TGameContext& ctx) {
  ReadSaveGames(ctx, GetSaveGameFileName());
}

void ReadSaveGames(TGameContext& ctx, const fs::path& file) {
  for (TSaveGame& s : ctx.saveGames) s.jest = false;
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::string bytes;
    try {
      bytes = ReadSmallFile(file, kMaxSaveFileBytes);
    } catch (const std::exception&) {
      // An unreadable file is handled as an empty one: parsing stops at slot 0 and the table stays
      // free.
      bytes.clear();
    }
    (void)ParseSaveGames(bytes, ctx.saveGames);
  }
  for (TSaveGame& s : ctx.saveGames) {
    if (s.jest && s.rodzajgry == episodeGame && FindEpisode(ctx, s.epizod) < 0) s.jest = false;
  }
}

void ApplySaveGame(TGameContext& ctx, int32_t slot) {
  if (!ValidSlot(slot)) return;
  const TSaveGame& s = ctx.saveGames[static_cast<size_t>(slot)];
  TGame& game = ctx.game;
  for (size_t k = 0; k < game.poziomupgrade.size(); ++k) {
    game.poziomupgrade[k] = static_cast<uint8_t>(s.poziomupgrade[k]);
  }
  game.pkt = s.pkt;
  game.kasa = s.kasa;
  // Subtracting in 64 bits keeps the smallest 32-bit value from overflowing before it is narrowed.
  game.planeta = CheckedToInt<int32_t>(int64_t{s.planeta} - 1);
  game.zycia = s.zycia;
  game.jakiemisje = s.rodzajgry;
  if (game.jakiemisje == episodeGame) {
    const int32_t e = FindEpisode(ctx, s.epizod);
    if (e >= 0) {
      ctx.selectedEpisode = e;
      ctx.episodeMission = game.planeta;
    } else {
      // planeta keeps the saved number, so the standard run goes on from the same mission count.
      game.jakiemisje = standardGame;
    }
  }
}

}  // namespace pelicarto
