#pragma once
// The screens outside a mission: the title menu, the save-game and load-game slots, the shop, the
// extra-missions list, the sandbox settings and the game settings. One menu tick runs the screen
// of `menuScreen`; it reads the keyboard and changes the game-state variables, the run and the
// configuration, and draws nothing (the renderer shows the same variables).

#include <cstdint>
#include <filesystem>
#include <functional>

namespace pelicarto {

struct TGameContext;

// What the game logic needs from the program around it.
struct TShellEnvironment {
  // Holds Data/ and ExtraMissions/; the current directory when empty.
  std::filesystem::path gameFolder;
  // The save-game file; the per-user one when empty.
  std::filesystem::path saveGameFile;
  // "QUIT" on the title menu: closes the main window, which ends the program.
  std::function<void()> closeMainWindow;
};

// Key codes the menus and the tick procedure test (newly pressed).
enum : int {
  keyEscape = 1,
  keyQ = 16,
  keyEnter = 28,
  keyS = 31,
  keySpace = 57,
  keyUp = 200,
  keyPageUp = 201,
  keyLeft = 203,
  keyRight = 205,
  keyDown = 208,
  keyPageDown = 209,
};

// The last item of each screen with a highlight (the extra-missions list has none).
inline constexpr int32_t kMainMenuLastItem = 6;
inline constexpr int32_t kSlotsLastItem = 10;  // ten slots, then "BACK"
inline constexpr int32_t kShopLastItem = 7;
inline constexpr int32_t kSandboxLastItem = 11;
inline constexpr int32_t kSettingsLastItem = 2;

inline constexpr int32_t kMenuTicksPeriod = 2774;  // the title screen's animation restarts after it
inline constexpr int32_t kMaxLanders = 9;
inline constexpr int64_t kLanderPrice = 3000;
inline constexpr int32_t kTopUpgradeLevel = 9;

// One tick of the screen `menuScreen`; a screen number above 6 does nothing.
void MenuTick(TGameContext& ctx, const TShellEnvironment& env);

// What the title menu, the sandbox settings and the extra-missions list do to start a run of
// `kind` (newStandardGame, newRandomGame, newEpisodeGame, newSandboxGame): leave the menus,
// silence the music, start the run and set up its first mission.
void MenuStartNewGame(TGameContext& ctx, const TShellEnvironment& env, int32_t kind);
// What the load-game screen does with a slot in use: the saved run opens in the shop. False (and
// nothing changes) when the slot is out of range or empty.
bool MenuLoadGame(TGameContext& ctx, const TShellEnvironment& env, int32_t slot);

}  // namespace pelicarto
