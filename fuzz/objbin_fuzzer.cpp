// The binary model reader on any bytes: TModelReadError / TModelConvertError for a broken
// file (the model unchanged), otherwise a model whose binary form is stable.

#include <span>
#include <vector>

#include "fuzz_check.h"
#include "game/assets/obj_model.h"

using namespace pelicarto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TOBJModel model;
  model.Vertices.push_back({1, 2, 3});
  const std::vector<uint8_t> before = model.ToObjBin();
  try {
    model.LoadFromObjBin(std::span<const uint8_t>(data, size), 1.0L);
  } catch (const TModelError&) {
    fuzz::Check(model.ToObjBin() == before, "a refused binary model leaves the model unchanged");
    return 0;
  }
  model.CalculateBounds();
  const std::vector<uint8_t> bin = model.ToObjBin();
  TOBJModel back;
  back.LoadFromObjBin(bin, 1.0L);
  fuzz::Check(back.ToObjBin() == bin, "a binary model read and written again is stable");
  return 0;
}
