#pragma once
// The game program from start to end: the configuration, the main window with its display mode
// and OpenGL context, the loading window and the loading sequence, then the event loop that
// drains SDL's events, polls the one-second mission clock and runs the frame timer's idle pass
// (render, then the due ticks), until the window is closed and the configuration saved.
//
// Exit codes: 0 for every documented end (closing the window, a configuration error, a refused
// full-screen mode, a failed OpenGL set-up, a file that could not be loaded); 1 when SDL cannot
// start or the configuration cannot be saved on closing.

#include <filesystem>
#include <functional>
#include <memory>

namespace pelicarto {

class TConfig;
class TMessageBoxes;
class TSoundSystem;
class TFrameRenderer;
class TProgramMessages;

inline constexpr const char* kGameConfigHeader = "Pelicarto configuration file";
inline constexpr const char* kConfigErrorCaption = "Configuration error";
inline constexpr const char* kConfigErrorText =
    "No config file or file is corrupted. Please, run the configuration first.\r\n";

struct TGameProgramSetup {
  // Holds Data/ and ExtraMissions/; the current directory when empty.
  std::filesystem::path gameFolder;
  // The configuration file; the per-user one when empty.
  std::filesystem::path configFile;
  // Starts the sound system for the configuration and loads its effects, calling `step` once
  // per effect (27 in all). Null when it failed: it has shown why and the program ends. Without
  // a starter the game runs without sound.
  std::function<std::unique_ptr<TSoundSystem>(const TConfig& config, TMessageBoxes& messages,
                                              const std::function<void()>& step)>
      startSound;
  // The renderer (required: without one the program ends at once with exit code 1).
  std::function<std::unique_ptr<TFrameRenderer>()> makeRenderer;
  // The boxes; real SDL boxes when null.
  TProgramMessages* messages = nullptr;
};

int RunGameProgram(const TGameProgramSetup& setup);

}  // namespace pelicarto
