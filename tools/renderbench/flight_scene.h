#pragma once
// A game in a known state for drawing it outside the game's window: a context wired to a
// configuration with the default settings and a scripted keyboard, the models the terrain pass
// draws, and a flight over a generated world or the arrival and departure of a mission (the render
// tests and the render benchmark).

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/shell/menus.h"
#include "game/world/context.h"
#include "shared/config/config.h"
#include "shared/input/power_input.h"
#include "shared/input/scripted_input.h"

namespace pelicarto::tools {

class TSceneRig {
 public:
  // `gameFolder` holds Data/ (images and models); the configuration file is never written.
  explicit TSceneRig(std::filesystem::path gameFolder);
  TSceneRig(const TSceneRig&) = delete;
  TSceneRig& operator=(const TSceneRig&) = delete;

  // Loads every model of the object table as the loading sequence does (object 0 sizes the
  // lander's part table). False when one cannot be read.
  bool LoadModels();

  // Starts a random game of `mission` (its difficulty) with the generator seeded by `seed`, runs
  // the arrival until it may be skipped and skips it, so the flight has begun; then moves the
  // lander `height` units above the ground at the grid point (gridX, gridZ) and lets `ticks`
  // flight ticks pass so that the camera has followed it.
  void StartFlight(uint32_t seed, int32_t mission, int32_t gridX, int32_t gridZ, double height, int32_t ticks);

  // Starts a standard game at `mission` (1 to 25; the world is read from Data/<mission>.dmp, or
  // generated for the missions that have no file), or a sandbox game with the map size
  // `sandboxSize` (0 small to 3 big) when that is not negative, with the clock seed `seed` (so
  // the sandbox's world and every draw of the run are the same each time), and runs its arrival
  // until sequenceTicks is `ticks`.
  void StartArrival(uint32_t seed, int32_t mission, int32_t sandboxSize, int32_t ticks);
  // Runs the arrival of a started standard mission until it may be skipped and skips it, ends
  // the mission as accomplished with the lander on the deck (some survivors, turrets or fighters
  // beyond the minimum, time left) and runs its departure until sequenceTicks is `ticks`.
  void StartDeparture(int32_t ticks);

  // Runs one game tick with no key held.
  void Tick();

  TConfig& Config() { return config_; }
  const std::filesystem::path& GameFolder() const { return folder_; }

  TGameContext ctx;
  TRecordingMessages messages;

 private:
  std::filesystem::path folder_;
  TScriptedInput keyboard_;
  TPowerInput input_;
  TConfig config_;
  TShellEnvironment env_;
};

}  // namespace pelicarto::tools
