#pragma once
// The top of the renderer: one complete frame per render event of the frame timer, and the
// renderer's part of the loading sequence (textures, fixed render state, display lists).
//
// How a program drives it, in this order, always with the GL context current:
//   TRenderer renderer;                         // before the window
//   renderer.SetPasses(&myPasses);              // the model, entity and overlay passes (optional)
//   renderer.ConfigLoaded(config.Display.VisibilityRange);
//   renderer.InitGL(width, height);             // once, right after the context was created
//   renderer.Initialize(SDL_GL_GetProcAddress); // once the context passed the OpenGL 1.2 check
//   -- loading sequence --
//   renderer.LoadTextures(ctx, messages, step); // false: an image could not be read, end the program
//   renderer.SetFixedState();
//   renderer.BuildDisplayLists(ctx);            // after the models are loaded
//   renderer.CreateFont(ctx);
//   -- every render event --
//   renderer.RenderEvent(ctx, clientWidth, clientHeight);  then swap the buffers
//   -- on window resize --
//   renderer.SetupViewport(clientWidth, clientHeight);
//
// The frame only reads the game context (the passes of TRenderPasses make the random draws that
// drawing is known to make). Fog and clear colours that the game logic requested are applied at
// the start of every frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "game/ports/messages.h"
#include "game/ports/render_requests.h"
#include "game/render/render_passes.h"
#include "game/render/render_state.h"

namespace pelicarto {

struct TGameContext;

// Looks up an OpenGL entry point of the current context (SDL_GL_GetProcAddress has this shape).
using TGlProcLoader = void* (*)(const char*);

class TRenderer {
 public:
  TRenderer();
  ~TRenderer();
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  // The passes drawn besides sky and terrain; nullptr (the default) draws none of them. The object
  // must outlive the renderer's use of it.
  void SetPasses(TRenderPasses* passes);
  // Where the images are read from ("Data" relative to the current directory by default).
  void SetDataFolder(const std::filesystem::path& folder) { dataFolder_ = folder; }

  // The drawing distances follow the configuration's VisibilityRange (computed once).
  void ConfigLoaded(int32_t visibilityRange);
  // One-time GL state after the context exists.
  void InitGL(int32_t width, int32_t height);
  // Fetches glTexImage3D through `getProcAddress` and takes `quadric` as the one quadric of the
  // renderer (one is created, and owned, when none is given).
  void Initialize(TGlProcLoader getProcAddress, GLUquadric* quadric = nullptr);
  // The same with glTexImage3D already fetched.
  void Initialize(PFNGLTEXIMAGE3DPROC texImage3D, GLUquadric* quadric);

  // Loading steps.
  // Generates the 19 texture names and loads every slot, calling `step` after each of the 19
  // loads. False when a 2D image could not be read (its reader has shown why): end the program.
  [[nodiscard]] bool LoadTextures(TGameContext& ctx, TMessageBoxes& messages, const std::function<void()>& step);
  // The render state that stays fixed for the whole run.
  void SetFixedState();
  // The shadow, scenery and bush lists of the terrain pass, then the passes' own lists.
  void BuildDisplayLists(TGameContext& ctx);
  // The passes' font.
  void CreateFont(TGameContext& ctx);

  // Viewport and 60-degree projection for a client area; on resize and at the start of every frame.
  void SetupViewport(int32_t width, int32_t height);
  // One frame of a client area of width x height, up to (not including) the buffer swap.
  void RenderEvent(TGameContext& ctx, int32_t width, int32_t height);

  TRenderState& State() { return state_; }
  const TRenderState& State() const { return state_; }

  // For measuring what each pass of a mission frame costs (the render benchmark leaves one out at
  // a time; the game never sets this). Bit n leaves out drawing step n of RenderMission's numbered
  // list: 5, 6 star sphere, 8 and 14 mothership, 9 sky and clouds, 10 terrain and bushes, 12 planet,
  // 15 lander, 16 turrets to fighters, 17 cockpit, 18 ground shadows, 20 smoke and sparks, 22 the
  // 2D overlay. The steps that only set state are always done. 0 (the default) draws everything.
  void SetSkippedSteps(uint32_t steps) { skippedSteps_ = steps; }
  uint32_t SkippedSteps() const { return skippedSteps_; }

 private:
  void ApplyRenderRequests(const TRenderRequests& requests);
  void RenderFrame(TGameContext& ctx);
  void RenderMission(TGameContext& ctx, float brightness);
  void SetupCamera(const TGameContext& ctx);
  void SetupLights(const TGameContext& ctx);
  void SetupScreenLight(float brightness, bool menu);

  TRenderState state_;
  TRenderPasses nonePasses_;
  TRenderPasses* passes_ = &nonePasses_;
  std::filesystem::path dataFolder_ = "Data";
  GLUquadric* ownQuadric_ = nullptr;
  // The fog mode and range last applied from the requests (they are applied when they change).
  struct TAppliedFog {
    TFogMode mode;
    float density, start, end;
  };
  std::optional<TAppliedFog> appliedFog_;
  uint32_t skippedSteps_ = 0;
};

}  // namespace pelicarto
