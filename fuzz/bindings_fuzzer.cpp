// The bindings section of the configuration on any text: the tolerant JSON reader, then the
// 19 controls and the dead zone. A section that reads without error must write out as JSON
// that reads back to the same bindings.

#include "fuzz_check.h"
#include "shared/config/config.h"
#include "shared/config/json_access.h"

using namespace pelicarto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TJson json = ParseJsonTolerant(fuzz::AsText(data, size));
  TConfig config("unused");
  config.GameController.SetInput(nullptr);
  config.PrepareControls();
  try {
    config.GameController.FromJson(JsonSection(json, "GameController"));
  } catch (const EConfigError&) {
    return 0;
  }
  const TJson written = config.GameController.AsJson();
  TConfig again("unused");
  again.GameController.SetInput(nullptr);
  again.PrepareControls();
  again.GameController.FromJson(ParseJsonTolerant(DumpJsonCompact(written)));
  fuzz::Check(again.GameController.AsJson() == written, "written bindings read back the same");
  return 0;
}
