// The save-game reader on any bytes: the slots it fills write back to a file that reads the same.

#include <array>

#include "fuzz_check.h"
#include "game/ports/messages.h"
#include "game/world/context.h"
#include "game/world/mission_file.h"
#include "game/world/savegame.h"

using namespace pelicarto;

namespace {

bool SameSlot(const TSaveGame& a, const TSaveGame& b) {
  // The date is compared bit for bit through its bytes in the file, so a NaN matches itself.
  return a.jest == b.jest && a.rodzajgry == b.rodzajgry && a.poziomupgrade == b.poziomupgrade &&
         a.pkt == b.pkt && a.kasa == b.kasa && a.planeta == b.planeta && a.zycia == b.zycia &&
         a.epizod == b.epizod;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<TSaveGame, kSaveSlots> slots{};
  (void)ParseSaveGames(fuzz::AsText(data, size), slots);
  const std::string bytes = FormatSaveGames(slots);
  std::array<TSaveGame, kSaveSlots> again{};
  fuzz::Check(ParseSaveGames(bytes, again).ok, "a written save file reads back");
  for (int i = 0; i < kSaveSlots; ++i)
    fuzz::Check(SameSlot(slots[static_cast<size_t>(i)], again[static_cast<size_t>(i)]),
                "a written save slot reads back the same");
  fuzz::Check(FormatSaveGames(again) == bytes, "a save file written twice gives the same bytes");

  // Resuming each slot puts the file's numbers into the run.
  TGameContext ctx;
  TNullMessages messages;
  ctx.messages = &messages;
  ctx.episodes.push_back(TEpisode{"Episode", {"a"}});
  ctx.saveGames = slots;
  for (int i = 0; i < kSaveSlots; ++i)
    if (slots[static_cast<size_t>(i)].jest) ApplySaveGame(ctx, i);
  return 0;
}
