#pragma once
// Everything the game logic keeps between ticks, in one object: the run, the world, every entity
// table, the lander, the crowd, the game-state variables and the random generator, under their
// usual names. The program has one; each test makes its own. The outside world (sound, message
// boxes, renderer requests) is reached only through the interfaces held here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/crowd/smoke.h"
#include "game/crowd/survivor.h"
#include "game/player/cheats.h"
#include "game/player/lander.h"
#include "game/ports/messages.h"
#include "game/ports/render_requests.h"
#include "game/ports/sound.h"
#include "game/world/random.h"
#include "game/world/records.h"
#include "game/world/vectors.h"
#include "shared/config/config.h"
#include "shared/input/power_input.h"

namespace pelicarto {


// Menu screens (`menuScreen`).
enum : uint8_t {
  mainMenu = 0,
  saveGameScreen = 1,
  shopScreen = 2,
  loadGameScreen = 3,
  extraMissionsScreen = 4,
  sandboxSettingsScreen = 5,
  settingsScreen = 6,
};

struct TMothershipDoor {
  double x = 0, z = 0;
};

struct TGameContext {
  TGameContext();
  TGameContext(const TGameContext&) = delete;
  TGameContext& operator=(const TGameContext&) = delete;

  // Stand-ins for what the program attaches: an input component without devices (nothing is
  // ever down) and a configuration with the defaults and no file behind it, its controls bound
  // to that input.
  TPowerInput noInput;
  TConfig defaultConfig;

  // World and run.
  TGame game;
  TGround ground;
  std::vector<TLandfield> landfields;
  std::vector<TTurretGun> turrets;
  std::vector<TFighter> fighters;
  std::vector<TRocket> rockets;
  std::vector<TTrash> trash;
  std::vector<TSpark> sparks;
  std::vector<TLightsource> lights;
  std::array<Tobiekt, kObjectSlots> objects{};
  std::vector<TEpisode> episodes;
  std::array<TSaveGame, kSaveSlots> saveGames{};
  TPoint3 mothership;
  TMothershipDoor mothershipDoor;
  double wind = 0;
  double windDirection = 0;

  // Lander, cheats, crowd and particles.
  TPlayer player;
  TCheatCodes cheatCodes;
  std::vector<std::vector<uint8_t>> cheatKeyCodes;  // each cheat word as key codes
  TSurvivorList survivors;
  TSmokeList smokes;

  // The shared random generator. When `clockSeed` is set, every seed that would come from the
  // clock is this value instead (headless runs and the mission tool replay random games).
  TRandom random;
  std::optional<uint32_t> clockSeed;

  // Game-state variables.
  bool introActive = false;
  int32_t introTicks = 0;
  int32_t introSlideTicks = 0;
  int32_t introSlide = 0;
  bool menuActive = false;
  uint8_t menuScreen = mainMenu;
  int32_t menuItem = 0;
  int32_t menuTicks = 0;
  int32_t standardStartMission = 0, randomStartMission = 0;
  int32_t selectedEpisode = 0, episodeMission = 0;
  int32_t sequenceTicks = 0;
  int32_t sequenceStepTicks = 0;
  int32_t sequenceStep = 0;
  int32_t tickCount = 0;
  int32_t cameraMode = 0;       // 0..8
  double starsVisibility = 0;   // 0..1
  double deckLight = 0;         // the mothership's deck light, 0..1
  bool missionClockEnabled = false;  // the one-second mission clock runs

  // The program's configuration (sandbox settings, grass, volumes, control bindings) and its input
  // component (keys by DirectInput scan code). Both are owned by the program, which attaches its
  // own; until then they are the context's stand-ins below, never null.
  TConfig* config;
  TPowerInput* input;

  // The outside world.
  TSoundSystem* sfx = &NullSound();         // never null
  TMessageBoxes* messages = &NullMessages();  // never null
  TRenderRequests renderRequests;

  // Creates the entity tables at their fixed lengths (every record zeroed).
  void CreateTables();
  // Gives the game-state variables their start values after loading.
  void SetStartValues();
};

// Seeds the shared generator from the clock, or with `clockSeed` when one is set.
void SeedFromClock(TGameContext& ctx);

// Stops every looping sound the game owns: the flight sounds of rockets and the engines of
// fighters that are playing, then the lander's engine.
void StopLoopingSounds(TGameContext& ctx);

}  // namespace pelicarto
