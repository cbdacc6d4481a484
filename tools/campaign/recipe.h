#pragma once
// A mission recipe: a JSON object with the header values of a mission file and the description
// of its world (terrain shaping, colours, landing fields, turrets, scenery), built into the
// mission file the game reads. data/missions/FORMAT.md describes every member.

#include <cstdint>
#include <string>

#include "game/world/mission_file.h"
#include "json_fields.h"

namespace pelicarto::campaign {

// The rules every built mission keeps (beyond what the game's own check asks).
inline constexpr int32_t kMinGridSide = 32;
inline constexpr int32_t kMaxGridSide = 400;
inline constexpr double kMothershipClearance = 450;  // the game raises a lower mothership to this
inline constexpr int32_t kMaxMothershipY = 2400;     // the lander is damaged above 3000
inline constexpr int32_t kFieldColour = 204;         // the grey of generated landing fields

// What a built mission holds, for listings and checks.
struct TMissionSummary {
  std::string name;
  std::string notes;
  int32_t friendly = 0;  // survivors on friendly fields
  int32_t hostile = 0;   // survivors on hostile fields
  int32_t rockets = 0;   // turrets with rocket launchers
  int32_t guns = 0;      // turrets with guns
  int32_t scenery = 0;   // grid points with a scenery object
  double lowest = 0, highest = 0;
};

struct TBuiltMission {
  TMissionFile file;
  TMissionSummary summary;
};

// Builds the mission a recipe describes. `where` names the recipe in error messages. Throws
// ERecipeError for a recipe that is malformed or breaks a rule (a landing field that is not
// clear, a turret on a field, an objective the world cannot meet, a mothership too low, a text
// the game's font cannot show, ...).
TBuiltMission BuildMission(const TJson& recipe, const std::string& where);

// "7:30" or a number of seconds, as the time of a recipe.
int32_t ParseClock(const TJson& value, const std::string& path);

// Fails unless the game's font can show `text`: capitals, digits, the Polish capitals, space,
// . : , ? ! - / @ + = ( ) [ ] \ ' ; ` and line breaks ("\r"); placeholders %1 to %6 are allowed
// when `placeholders` is set.
void CheckFontText(const std::string& text, const std::string& path, bool placeholders);

}  // namespace pelicarto::campaign
