// The OBJ reader on any text. A malformed number may raise TModelConvertError; anything else
// must come out as a model whose binary form reads back to the same bytes.

#include <vector>

#include "fuzz_check.h"
#include "game/assets/obj_model.h"

using namespace pelicarto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TOBJModel model;
  try {
    model.LoadFromText(fuzz::AsText(data, size), 1.0L);
  } catch (const TModelConvertError&) {
    // What was read before the bad number stays; the rest must still behave.
  }
  model.CalculateBounds();
  std::vector<uint8_t> bin;
  try {
    bin = model.ToObjBin();
  } catch (const TModelError&) {
    return 0;  // e.g. a value the binary form cannot hold
  }
  TOBJModel back;
  back.LoadFromObjBin(bin, 1.0L);  // our own bytes: no exception allowed
  fuzz::Check(back.ToObjBin() == bin, "the binary form of a text model reads back the same");
  return 0;
}
