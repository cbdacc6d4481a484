// Pelicarto, the game. It runs from its game folder (the current directory holds Data/ and
// ExtraMissions/) and reads no arguments.

#include <functional>
#include <memory>

#include "game/ports/messages.h"
#include "game/render/game_passes.h"
#include "game/render/renderer.h"
#include "game/shell/sdl/frame_renderer.h"
#include "game/shell/sdl/game_program.h"
#include "game/world/context.h"
#include "shared/config/config.h"

#ifdef PELICARTO_WITH_AUDIO
#include "game/audio/sfx.h"
#endif

namespace {

// The window's frame and loading steps, drawn by the OpenGL renderer.
class TGameRenderer final : public pelicarto::TFrameRenderer {
 public:
  TGameRenderer() { renderer_.SetPasses(&passes_); }
  void ConfigLoaded(const pelicarto::TConfig& config) override {
    renderer_.ConfigLoaded(config.Display.VisibilityRange);
  }
  void InitGL(int32_t width, int32_t height) override { renderer_.InitGL(width, height); }
  void ContextReady(const pelicarto::TGlResources& resources) override {
    renderer_.Initialize(resources.gl12.TexImage3D, resources.quadric);
  }
  void SetupViewport(int32_t width, int32_t height) override { renderer_.SetupViewport(width, height); }
  void RenderEvent(pelicarto::TGameContext& ctx, int32_t width, int32_t height) override {
    renderer_.RenderEvent(ctx, width, height);
  }
  bool LoadTextures(pelicarto::TGameContext& ctx, const std::function<void()>& step) override {
    return renderer_.LoadTextures(ctx, *ctx.messages, step);
  }
  void SetFixedRenderState(pelicarto::TGameContext&) override { renderer_.SetFixedState(); }
  void BuildDisplayLists(pelicarto::TGameContext& ctx) override { renderer_.BuildDisplayLists(ctx); }
  void CreateFont(pelicarto::TGameContext& ctx) override { renderer_.CreateFont(ctx); }

 private:
  pelicarto::TGamePasses passes_;
  pelicarto::TRenderer renderer_;
};

}  // namespace

int main() {
  pelicarto::TGameProgramSetup setup;
  setup.makeRenderer = [] { return std::unique_ptr<pelicarto::TFrameRenderer>(new TGameRenderer); };
#ifdef PELICARTO_WITH_AUDIO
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
#endif
  return pelicarto::RunGameProgram(setup);
}
