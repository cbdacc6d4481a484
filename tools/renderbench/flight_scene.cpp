/*
 * Plays the game from code: a scripted keyboard feeds the ordinary GameTick, and a scene is
 * reached by starting a game through the menu's function, ticking it and pressing SPACE to skip
 * the arrival. LoadModels has to come before a scene, because the starts carry the lander's part
 * count over. StartDeparture continues a game that StartArrival has begun.
 */
#include "flight_scene.h"

#include <memory>

#include "game/assets/obj_model.h"
#include "game/shell/menus.h"
#include "game/shell/object_table.h"
#include "game/shell/tick.h"
#include "game/world/ground.h"
#include "game/world/savegame.h"
#include "shared/input/scan_codes.h"

namespace pelicarto::tools {

namespace fs = std::filesystem;

// ctx keeps raw pointers to config_, input_ and messages, and input_ one to keyboard_, so these
// members must outlive every tick and a copied rig would point into the old one.
TSceneRig::TSceneRig(fs::path gameFolder)
    : folder_(std::move(gameFolder)),
      input_(&keyboard_),
      config_(fs::temp_directory_path() / "pelicarto-render-scene.config") {
  keyboard_.SetFocus(true);
  input_.Initialize();
  config_.GameController.SetInput(&input_);
  config_.PrepareControls();
  config_.SetDefaults();
  ctx.config = &config_;
  ctx.input = &input_;
  ctx.messages = &messages;
  ctx.CreateTables();
  env_.gameFolder = folder_;
  env_.saveGameFile = fs::temp_directory_path() / "pelicarto-render-scene.saves";
}

bool TSceneRig::LoadModels() {
  return LoadObjectTable(ctx, folder_, messages, {});
}

void TSceneRig::Tick() {
  keyboard_.ReleaseAllKeys();
  GameTick(ctx, env_);
}

void TSceneRig::StartFlight(uint32_t seed, int32_t mission, int32_t gridX, int32_t gridZ, double height,
                            int32_t ticks) {
  // The part count is taken before SetStartValues, which may resize the list; blank parts of the
  // same number then replace it.
  const size_t parts = ctx.player.elementy.size();
  ctx.SetStartValues();
  ctx.introActive = false;
  if (ctx.player.elementy.size() != parts) ctx.player.elementy.assign(parts, TGraczElement{});
  ctx.clockSeed = seed;
  ctx.randomStartMission = mission;
  MenuStartNewGame(ctx, env_, randomGame);
  for (int32_t i = 0; i < kSequenceSkipAfter - 1; ++i) Tick();
  // Tick would release SPACE before the game saw it, so this tick calls GameTick directly.
  keyboard_.SetKeysDown({DIK_SPACE});
  GameTick(ctx, env_);
  keyboard_.ReleaseAllKeys();

  TGround& g = ctx.ground;
  TPlayer& p = ctx.player;
  // Wraps the grid point into the map, negative ones too: with wx = 64, -1 % 64 gives -1, adding
  // 64 gives 63, and the last remainder keeps 63.
  const int32_t x = ((gridX % g.wx) + g.wx) % g.wx, z = ((gridZ % g.wz) + g.wz) % g.wz;
  p.x = g.px + static_cast<double>(x) * g.wlk;
  p.z = g.pz + static_cast<double>(z) * g.wlk;
  p.y = GroundHeightAt(ctx, p.x, p.z, g.pk[x][z].p) + height;
  p.dx = p.dy = p.dz = 0;
  p.stoi = false;
  p.namatce = false;
  for (int32_t i = 0; i < ticks; ++i) {
    Tick();
    // Hovering: the lander keeps its height while the camera settles behind it.
    p.y = GroundHeightAt(ctx, p.x, p.z, p.y) + height;
    p.dx = p.dy = p.dz = 0;
  }
}

// A stage that ends early also stops the loop, so the caller must check etap before relying on
// `ticks`.
void TSceneRig::StartArrival(uint32_t seed, int32_t mission, int32_t sandboxSize, int32_t ticks) {
  const size_t parts = ctx.player.elementy.size();
  ctx.SetStartValues();
  ctx.introActive = false;
  if (ctx.player.elementy.size() != parts) ctx.player.elementy.assign(parts, TGraczElement{});
  ctx.clockSeed = seed;
  if (sandboxSize >= 0) {
    config_.SandboxSettings.mapSize = sandboxSize;
    MenuStartNewGame(ctx, env_, newSandboxGame);
  } else {
    ctx.standardStartMission = mission;
    MenuStartNewGame(ctx, env_, newStandardGame);
  }
  while (ctx.game.etap == missionArrival && ctx.sequenceTicks < ticks) Tick();
}

void TSceneRig::StartDeparture(int32_t ticks) {
  for (int32_t i = ctx.sequenceTicks; i < kSequenceSkipAfter - 1; ++i) Tick();
  keyboard_.SetKeysDown({DIK_SPACE});
  GameTick(ctx, env_);
  keyboard_.ReleaseAllKeys();
  // Back on the deck with the objective met and more: what the end of the mission leaves.
  TGame& game = ctx.game;
  TPlayer& p = ctx.player;
  p.stoi = true;
  p.namatce = true;
  game.misjawypelniona = true;
  game.czas = 95;
  game.zabranych = game.minimum + 3;
  game.dzialekzniszczonych = game.dzialekminimum + 2;
  game.fightersDestroyed = game.fightersMinimum + 1;
  ctx.missionClockEnabled = false;
  game.etap = missionDeparture;
  // Without this reset the arrival's count would carry over and could end the loop below too soon.
  ctx.sequenceTicks = ctx.sequenceStepTicks = ctx.sequenceStep = 0;
  while (game.etap == missionDeparture && !ctx.menuActive && ctx.sequenceTicks < ticks) Tick();
}

}  // namespace pelicarto::tools
