#pragma once
// A game context wired to a scripted keyboard and a configuration with the default bindings, for
// tests that drive the game logic through its controls.

#include <filesystem>
#include <initializer_list>

#include "game/ports/messages.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "shared/config/config.h"
#include "shared/input/power_input.h"
#include "shared/input/scripted_input.h"

namespace pelicarto::test {

class TGameRig {
 public:
  TGameRig() : input_(&keyboard_), config_(std::filesystem::temp_directory_path() / "pelicarto-rig.config") {
    keyboard_.SetFocus(true);
    input_.Initialize();
    config_.GameController.SetInput(&input_);
    config_.PrepareControls();
    config_.SetDefaults();
    ctx.config = &config_;
    ctx.input = &input_;
    ctx.sfx = &sound;
    ctx.messages = &messages;
    ctx.CreateTables();
  }
  TGameRig(const TGameRig&) = delete;
  TGameRig& operator=(const TGameRig&) = delete;

  // Exactly these scan codes are held for the next input update; then the update runs, as at the
  // start of a tick.
  void Hold(std::initializer_list<int> scanCodes) {
    keyboard_.SetKeysDown(scanCodes);
    input_.Update();
  }
  // Exactly the default keys of these controls are held, then the input update runs.
  void HoldControls(std::initializer_list<int> controls) {
    keyboard_.ReleaseAllKeys();
    for (int c : controls) keyboard_.SetKeyDown(GameControlDefault(c).key, true);
    input_.Update();
  }
  void ReleaseAll() {
    keyboard_.ReleaseAllKeys();
    input_.Update();
  }

  TScriptedInput& Keyboard() { return keyboard_; }
  TPowerInput& Input() { return input_; }
  TConfig& Config() { return config_; }

  TGameContext ctx;
  TRecordingSound sound;
  TRecordingMessages messages;

 private:
  TScriptedInput keyboard_;
  TPowerInput input_;
  TConfig config_;
};

}  // namespace pelicarto::test
