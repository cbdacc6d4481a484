/*
 * Fills object slots of the game context from a fixed table of model files, scales, texture slots
 * and materials. The loader walks the table in order, reads a model into a fresh object and stores
 * it with its material only once the read has succeeded. A failure therefore ends the pass with
 * the earlier slots filled and the failing one untouched.
 */
#include "game/shell/object_table.h"

#include <memory>
#include <string>

#include "game/assets/obj_model.h"
#include "game/world/context.h"

namespace pelicarto {
namespace {

using C = std::array<float, 4>;
constexpr C kLanderAmbient{0.2f, 0.2f, 0.2f, 1.0f};
constexpr C kLanderDiffuse{0.8f, 0.8f, 0.8f, 1.0f};
constexpr C kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr C kAmbient{0.3f, 0.3f, 0.3f, 0.4f};  // object 1, shared by most others
constexpr C kDiffuse{0.5f, 0.5f, 0.5f, 0.6f};
constexpr C kGreen{0.3f, 0.4f, 0.3f, 1.0f};
constexpr C kGrey08{0.8f, 0.8f, 0.8f, 0.8f};
constexpr C kNone{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

const std::array<TObjectEntry, 19>& ObjectLoadingTable() {
  // Keep the array size equal to the number of rows: a shorter list still compiles and leaves
  // zeroed entries, with object 0 and a null file name.
  static const std::array<TObjectEntry, 19> table{{
      {0, "l3.obj", 5.0L, 3, kLanderAmbient, kLanderDiffuse, kWhite, 20},
      {1, "pilot.obj", 0.4L, 5, kAmbient, kDiffuse, kWhite, 100},
      {2, "moth2.obj", 1.0L, 6, kAmbient, kDiffuse, kWhite, 100},
      {3, "dzn0.obj", 2.0L, 8, kAmbient, kDiffuse, kWhite, 70},
      {6, "dzkaw.obj", 2.0L, 8, kAmbient, kDiffuse, kWhite, 70},
      {7, "dzn1.obj", 2.0L, 8, kGreen, kGreen, kWhite, 120},
      {9, "dzn12.obj", 2.0L, 8, kGreen, kGreen, kGrey08, 120},
      {4, "dzn2.obj", 2.0L, 8, kAmbient, kDiffuse, kWhite, 100},
      {10, "dzn22.obj", 2.0L, 8, kAmbient, kDiffuse, kWhite, 120},
      {5, "rakieta.obj", 0.3L, 5, kAmbient, kDiffuse, kWhite, 100},
      {8, "lat.obj", 1.3L, 8, kAmbient, kDiffuse, kWhite, 100},
      {11, "kokpit.obj", 1.0L, 14, kAmbient, kDiffuse, kWhite, 100},
      {12, "kamo.obj", 2.4L, 1, kAmbient, kDiffuse, kWhite, 100},
      {13, "sc1.obj", 1.0L, 1, kNone, kNone, kNone, 0},
      {14, "sc2.obj", 1.0L, 1, kNone, kNone, kNone, 0},
      {15, "sc3.obj", 1.0L, 1, kNone, kNone, kNone, 0},
      {16, "sc4.obj", 1.0L, 1, kNone, kNone, kNone, 0},
      {17, "sc5.obj", 1.0L, 1, kNone, kNone, kNone, 0},
      {18, "sc6.obj", 1.0L, 1, kNone, kNone, kNone, 0},
  }};
  return table;
}

bool LoadObjectTable(TGameContext& ctx, const std::filesystem::path& gameFolder, TMessageBoxes& messages,
                     const std::function<void()>& step) {
  for (const TObjectEntry& e : ObjectLoadingTable()) {
    const std::filesystem::path file = gameFolder / "Data" / e.file;
    auto model = std::make_shared<TOBJModel>();
    try {
      // LoadFromFile gets `messages` for its own reports, so only the thrown case shows a box from
      // here.
      if (!model->LoadFromFile(file, e.scale, messages)) return false;
    } catch (const TModelError& error) {
      // A malformed number in the file: reported like a file that cannot be read.
      messages.ShowMessage("ERROR", "Nie wczytano obiektu! " + file.string() + "\r\n" + error.what());
      return false;
    }
    // The slot comes from the entry, not from its position: the fifth row fills slot 6.
    Tobiekt& o = ctx.objects[static_cast<std::size_t>(e.object)];
    o.o = std::move(model);
    o.tex = e.texture;
    o.mat_a = e.ambient;
    o.mat_d = e.diffuse;
    o.mat_s = e.specular;
    o.mat_shin = e.shininess;
    // The count is read through `o.o` because `model` was moved from above. `assign` also replaces
    // elements left from an earlier load.
    if (e.object == 0) ctx.player.elementy.assign(static_cast<std::size_t>(o.o->GroupCount()), TGraczElement{});
    // An empty `step` is allowed here.
    if (step) step();
  }
  return true;
}

}  // namespace pelicarto
