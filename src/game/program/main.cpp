// Pelicarto, the game. It runs from its game folder (the current directory holds Data/ and
// ExtraMissions/) and reads no arguments.

#include <functional>
#include <memory>

#include "game/audio/sfx.h"
#include "game/ports/messages.h"
#include "game/render/renderer.h"
#include "game/shell/sdl/game_program.h"
#include "shared/config/config.h"

int main() {
  pelicarto::TGameProgramSetup setup;
  setup.makeRenderer = [] { return std::make_unique<pelicarto::TRenderer>(); };
  setup.startSound = [](const pelicarto::TConfig& config, pelicarto::TMessageBoxes& messages,
                        const std::function<void()>& step) -> std::unique_ptr<pelicarto::TSoundSystem> {
    pelicarto::TSfxSetup sound;
    sound.output = config.Sound.Output;
    sound.soundVolume = config.Sound.SoundVolume;
    sound.musicVolume = config.Sound.MusicVolume;
    sound.dataFolder = "Data";
    auto sfx = std::make_unique<pelicarto::TSfx>(sound);
    if (!sfx->Start(messages, step)) return nullptr;
    return sfx;
  };
  return pelicarto::RunGameProgram(setup);
}
