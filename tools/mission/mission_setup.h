#pragma once
// Setting up one mission the way the game does, for the dump and generate commands.

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/ports/messages.h"
#include "game/world/context.h"
#include "game/world/mission_file.h"
#include "shared/config/config.h"

namespace pelicarto::mission {

// Where the mission comes from.
enum class TMissionSource {
  standard,  // mission N of a standard game: Data/N.dmp, or generated when there is none
  random,    // mission N of a random game (always generated)
  file,      // an extra-mission file, as the first mission of an episode
};

struct TMissionRequest {
  TMissionSource source = TMissionSource::standard;
  int32_t mission = 1;               // 1-based, for standard and random
  std::filesystem::path file;        // for file
  std::filesystem::path gameFolder;  // holds Data/ (standard); empty: the current directory
  uint32_t clockSeed = 0;            // takes the place of every seed the game takes from the clock
  bool grass = false;                // the configuration's ShowGrass
};

// The first and last mission number that a game of the standard or random kind sets up.
inline constexpr int32_t kFirstMission = 1;
inline constexpr int32_t kLastMission = 26;

// A game context with the default configuration attached; message boxes are kept.
class TMissionWorld {
 public:
  TMissionWorld();
  TMissionWorld(const TMissionWorld&) = delete;
  TMissionWorld& operator=(const TMissionWorld&) = delete;

  TConfig config;
  TRecordingMessages messages;
  TGameContext ctx;
};

// Runs SetupMission for the request. Fails, with the reason, when the mission's file is rejected
// (the game would show an error and generate a world in its place) or the set-up showed a
// message.
TFileResult SetUpMission(TMissionWorld& world, const TMissionRequest& request);

}  // namespace pelicarto::mission
