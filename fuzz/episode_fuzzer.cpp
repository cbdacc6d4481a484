// The episode file reader on any bytes: what it accepts writes back to the same episode.

#include "fuzz_check.h"
#include "game/world/mission_file.h"

using namespace pelicarto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TEpisode e;
  if (!ParseEpisodeFile(fuzz::AsText(data, size), e)) return 0;
  TEpisode again;
  fuzz::Check(ParseEpisodeFile(FormatEpisodeFile(e), again).ok, "a written episode reads back");
  fuzz::Check(again.tytul == e.tytul && again.misje == e.misje, "a written episode reads back the same");
  return 0;
}
