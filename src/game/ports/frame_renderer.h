#pragma once
// What the main window and the loading sequence ask of the renderer. The game's renderer
// (TRenderer, game/render/renderer.h) implements it; the platform library knows only this, so it
// needs no GL type and no drawing code.
//
// A frame reads the game context and may change nothing but the shared random generator, which
// is handed over on its own: drawing makes random draws (deformed models, glow sizes, flicker, the
// planet, the title stones) that the game's later sequence depends on.

#include <cstdint>
#include <functional>

namespace pelicarto {

class TConfig;
class TMessageBoxes;
class TRandom;
struct TGameContext;

// Looks up an OpenGL entry point of the current context (SDL_GL_GetProcAddress has this shape).
using TGlProcLoader = void* (*)(const char*);

class TFrameRenderer {
 public:
  virtual ~TFrameRenderer() = default;

  // The configuration has been read and checked.
  virtual void ConfigLoaded(const TConfig& config) = 0;
  // Once, right after the rendering context became current, with the client size.
  virtual void InitGL(int32_t width, int32_t height) = 0;
  // The context passed the OpenGL 1.2 check; `getProcAddress` finds its entry points.
  virtual void ContextReady(TGlProcLoader getProcAddress) = 0;
  // Viewport and projection for a client area of width x height (resize, and every frame).
  virtual void SetupViewport(int32_t width, int32_t height) = 0;
  // One frame of a client area of width x height, up to (not including) the buffer swap.
  virtual void RenderEvent(const TGameContext& ctx, TRandom& random, int32_t width, int32_t height) = 0;

  // Loading steps. `step` moves the progress bar on by one.
  // The 19 texture slots, one step each; false when an image could not be read (`messages` has
  // shown why) and the program is to end.
  [[nodiscard]] virtual bool LoadTextures(TMessageBoxes& messages, const std::function<void()>& step) = 0;
  // The render state that stays fixed for the whole run.
  virtual void SetFixedRenderState() = 0;
  // The display lists of the terrain and the models, and the survivors renderer (after the models
  // are loaded).
  virtual void BuildDisplayLists(const TGameContext& ctx) = 0;
  // The vector-letter font.
  virtual void CreateFont() = 0;
};

}  // namespace pelicarto
