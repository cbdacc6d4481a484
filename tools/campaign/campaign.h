#pragma once
// The campaign's recipes as a whole: the standard game's missions, the sample episodes and the
// players' read-me for extra missions, read from the recipe folder and written into a game
// folder as the files the game loads.
//
// Recipe folder:
//   standard/NN.json                  mission NN of the standard game (01 .. 25, all but 04)
//   episodes/<Episode>/episode.json   {"title": ..., "missions": [names in play order]}
//   episodes/<Episode>/<name>.json    one mission of the episode
//   episodes/README.txt               the players' read-me for extra missions
// Game folder:
//   Data/N.dmp, ExtraMissions/<name>.map, ExtraMissions/<Episode>.PCepz, ExtraMissions/README.txt

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/world/records.h"
#include "recipe.h"

namespace pelicarto::campaign {

struct TStandardMission {
  int32_t number = 0;  // 1-based
  std::filesystem::path recipe;
  TBuiltMission mission;
};

struct TEpisodeMission {
  std::string name;  // the .map file's name without extension
  std::filesystem::path recipe;
  TBuiltMission mission;
};

struct TEpisodeRecipe {
  std::string fileName;  // the .PCepz file's name without extension
  TEpisode episode;
  std::vector<TEpisodeMission> missions;  // in play order
};

struct TCampaign {
  std::vector<TStandardMission> standard;  // by number
  std::vector<TEpisodeRecipe> episodes;    // by file name
  std::string extraMissionsReadme;
};

// Reads and builds every recipe. Throws ERecipeError naming the file and the fault.
TCampaign LoadCampaign(const std::filesystem::path& recipes);

// Writes the campaign's files into `gameFolder` (creating Data/ and ExtraMissions/ when
// missing) and returns them, relative to the folder. Throws ERecipeError when a file cannot be
// written.
std::vector<std::filesystem::path> WriteCampaign(const TCampaign& campaign, const std::filesystem::path& gameFolder);

// A table of the missions: kind, difficulty, objective, what the world holds, time, physics.
void PrintCampaign(const TCampaign& campaign, std::ostream& out);

}  // namespace pelicarto::campaign
