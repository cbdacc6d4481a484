// The mission file reader on any bytes. A file it accepts passes the playability check, writes
// back to a file that reads the same, and builds a world without fault.

#include "fuzz_check.h"
#include "game/ports/messages.h"
#include "game/world/context.h"
#include "game/world/mission_file.h"

using namespace pelicarto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMissionFile m;
  if (!ParseMissionFile(fuzz::AsText(data, size), m)) return 0;
  fuzz::Check(CheckMission(m).ok, "an accepted mission passes CheckMission");

  TMissionFile again;
  fuzz::Check(ParseMissionFile(FormatMissionFile(m), again).ok, "a written mission reads back");
  fuzz::Check(again == m, "a written mission reads back the same");

  TGameContext ctx;
  ctx.CreateTables();
  TNullMessages messages;
  ctx.messages = &messages;
  ApplyMissionFile(ctx, m);
  return 0;
}
