#pragma once
// Setting up the next mission of a run: the world (built or read from a mission file), the
// objective, the time limit, the briefing and debriefing texts, and a clean mission state.

#include <cstdint>
#include <filesystem>
#include <string>

namespace pelicarto {

struct TGame;
struct TGameContext;

// Briefing and debriefing texts; "\r" breaks a line. Placeholders of the briefings:
// %1 survivors required, %2 friendly survivors, %3 turrets required, %4 turrets,
// %5 the time as m:ss, %6 fighters required.
inline constexpr const char* kRescueBriefing =
    "RESCUE AT LEAST %1 OF SURVIVORS OF ALL %2\rBEFORE WE BLOW UP THE PLANET. YOU HAVE %5 FOR YOUR "
    "MISSION.\rGOOD LUCK!";
inline constexpr const char* kTurretBriefing =
    "DESTROY AT LEAST %3 ENEMY TURRETS OF ALL %4.\rYOU HAVE %5 FOR YOUR MISSION.\rGOOD LUCK!";
inline constexpr const char* kFighterBriefing =
    "DESTROY AT LEAST %6 ENEMY FIGHTERS.\rYOU HAVE %5 FOR YOUR MISSION.\rGOOD LUCK!";
inline constexpr const char* kSandboxBriefing =
    "DO WHATEVER YOU WANT. HAVE FUN! YOU'RE IMMORTAL\rAND YOU HAVE UNLIMITED AMMO AND FUEL.";
inline constexpr const char* kMissionWon = "YOU HAVE SUCCESSFULLY COMPLETED THE MISSION.\rGOOD WORK.";
inline constexpr const char* kRescueLost =
    "YOU HAVEN'T COMPLETED THE MISSION.\rTHE CREW OF THE MOTHERSHIP DON'T WANT TO SEE YOU AGAIN\rBECAUSE "
    "YOU DIDN'T SAVE THEIR PEOPLE...\rALL SURVIVORS ON THE PLANET WILL DIE\rAND IT'S ALL YOUR FAULT.";
inline constexpr const char* kTurretLost =
    "YOU HAVEN'T COMPLETED THE MISSION.\rOUR PLANET HAS BEEN CONQUERED BY THE ENEMY BECAUSE\rYOU FAILED. "
    "IT' ALL YOUR FAULT.";

// The standard game's missions that come from "Data/<n>.dmp" (1-based n): 1..25 except 4.
bool IsStandardMissionFile(int32_t mission);

// Prepares the next mission: `name` is the episode mission's file name in an episode game (empty
// generates a world) and is ignored in the standard game. game.planeta is the 0-based number of
// the mission on entry and is advanced on exit. `gameFolder` holds Data/ and ExtraMissions/ (the
// current directory when empty).
void SetupMission(TGameContext& ctx, const std::string& name, const std::filesystem::path& gameFolder = {});

// A made-up planet name such as KAROVE or TUB-17 (draws from the game's generator).
std::string PlanetName(TGameContext& ctx);

// The briefing with its placeholders filled in from the objective counts and the time.
std::string FillBriefing(const std::string& text, const TGame& game);
// Start height of the briefing on the screen: 50 plus 10 per line break.
int32_t BriefingTop(const std::string& text);

}  // namespace pelicarto
