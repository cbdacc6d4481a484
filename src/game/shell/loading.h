#pragma once
// The loading sequence that runs once between showing and closing the loading window: sounds,
// textures, models, the entity tables, the fixed render state, display lists, input, the
// game-state start values, the extra-mission episodes, the save slots and the cheat words.
//
// The steps that need the platform (sound device, GL, window, input devices) are hooks; the
// program supplies them, tests and the headless runner leave them at their defaults. A hook that
// is left alone still advances the progress bar by its steps, so the bar always ends at
// kLoadingSteps of kLoadingProgressMax.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/menus.h"

namespace pelicarto {

struct TGameContext;

inline constexpr int32_t kSoundSteps = 27;           // one per sound effect
inline constexpr int32_t kTextureSteps = 19;         // slots 0..16, the terrain layers of 17, slot 18
inline constexpr int32_t kModelSteps = 13;           // objects 0..12
inline constexpr int32_t kSceneryModelSteps = 6;     // objects 13..18
inline constexpr int32_t kLoadingSteps =
    kSoundSteps + kTextureSteps + kModelSteps + kSceneryModelSteps + 3;  // + start values, episodes, saves
inline constexpr int32_t kLoadingProgressMax = 69;   // the bar's range is 0..69

class TLoadingHooks {
 public:
  virtual ~TLoadingHooks() = default;

  // The progress bar moves on by one.
  virtual void Step() {}

  // Starts the sound system and loads the 27 effects, one Step() each.
  virtual void LoadSounds(TGameContext& ctx);
  // Creates the 19 texture names and loads slots 0..16, the four terrain layers of slot 17 and
  // slot 18, one Step() each (19 in all).
  virtual void LoadTextures(TGameContext& ctx);
  // Loads objects 0, 1, 2, 3, 6, 7, 9, 4, 10, 5, 8, 11, 12 with their texture slots and materials,
  // sizing player.elementy right after object 0, then the scenery models 13..18; one Step() each
  // (19 in all).
  virtual void LoadModels(TGameContext& ctx);
  // The render state that stays fixed for the whole run (fog, blending, line smoothing, lighting
  // model, texture environment, global ambient light).
  virtual void SetFixedRenderState(TGameContext&) {}
  // The renderer's display lists and the survivors renderer.
  virtual void BuildDisplayLists(TGameContext&) {}
  // Opens the input devices.
  virtual void InitInput(TGameContext&) {}
  // The vector-letter font.
  virtual void CreateFont(TGameContext&) {}
  // Lets the frame timer process and render from its next idle pass on.
  virtual void StartFrameTimer(TGameContext&) {}

 protected:
  // What a hook that loads nothing does: the bar moves on by `steps`.
  void Skip(int32_t steps);
};

// Runs the sequence in its fixed order. `env` names the game folder (for ExtraMissions/) and the
// save-game file.
void RunLoadingSequence(TGameContext& ctx, TLoadingHooks& hooks, const TShellEnvironment& env);

// The episode files of `folder` ("*.PCepz", the extension in any case), sorted by name without
// regard to case, so that every file system gives the same order and "alpha" comes before "Beta".
std::vector<std::string> EpisodeFileNames(const std::filesystem::path& folder);

// Fills `episodes` from ExtraMissions/ under the game folder; a file that cannot be read leaves
// no entry behind.
void ScanExtraMissions(TGameContext& ctx, const std::filesystem::path& gameFolder);

}  // namespace pelicarto
