#pragma once
// The top of the renderer: one complete frame per render event of the frame timer, and the
// renderer's part of the loading sequence (textures, fixed render state, display lists, font).
//
// How a program drives it (TFrameRenderer, in this order, always with the GL context current):
//   TRenderer renderer;                         // before the window
//   renderer.ConfigLoaded(config);
//   renderer.InitGL(width, height);             // once, right after the context was created
//   renderer.ContextReady(SDL_GL_GetProcAddress);  // once the context passed the OpenGL 1.2 check
//   -- loading sequence --
//   renderer.LoadTextures(messages, step);      // false: an image could not be read, end the program
//   renderer.SetFixedRenderState();
//   renderer.BuildDisplayLists(ctx);            // after the models are loaded
//   renderer.CreateFont();
//   -- every render event --
//   renderer.RenderEvent(ctx, ctx.random, clientWidth, clientHeight);  then swap the buffers
//   -- on window resize --
//   renderer.SetupViewport(clientWidth, clientHeight);
//
// A frame only reads the game context; the passes make the random draws that drawing is known to
// make from the generator handed to RenderEvent. Fog and clear colours that the game logic
// requested are applied at the start of every frame.
//
// The frame draws the title sequence, the menu screen or the passes of a mission frame. Which of
// them a frame draws, and in which order, is one table (renderer.cpp) that FramePasses reads
// without drawing; each pass is one function of the pass table, which a test or the render
// benchmark may replace or leave empty (SetPass).

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/ports/frame_renderer.h"
#include "game/ports/render_requests.h"
#include "game/render/render_state.h"

namespace pelicarto {

class TSimpleLetters;
class TSurvivorsRenderer;

// The drawing passes of the frame.
enum class TPass : uint8_t {
  TitleSequence,  // while the title sequence runs
  MenuScreen,     // while a menu is up
  // The passes of a mission frame.
  SpaceStars,     // the star sphere behind the arrival and the departure
  FlightStars,    // the star sphere in flight, where the stars show through the sky
  Mothership,     // in flight before the sky; in the arrival and departure after the planet
  SkyAndClouds,   // the star sphere clipped to the sky, the sky ceiling and the two cloud layers
  Terrain,        // surface, scenery shadows and models (the ground shadows where no ground is drawn)
  Bushes,
  Planet,         // far in the arrival's first step; near, and collapsing, in the departure
  Lander,
  Turrets,
  Survivors,
  Debris,
  Rockets,
  Fighters,
  Cockpit,        // the cockpit view (camera mode 7)
  GroundShadows,
  Smoke,
  Sparks,
  MissionTitle,   // the arrival's overlay: letterbox, miniature, title and briefing
  MissionResult,  // the departure's overlay: result, bonus lines, closing text
  Hud,            // the flight's overlay
};
inline constexpr std::size_t kPassCount = static_cast<std::size_t>(TPass::Hud) + 1;
// What a pass draws, in a few words ("sky and clouds").
const char* PassName(TPass pass);

// One pass. When it is called the projection is the frame's current one and the modelview holds
// the camera (world coordinates), the matrix mode is GL_MODELVIEW, and `state` holds this frame's
// screen metrics, visibility ranges, billboard basis, lights and textures. A pass leaves the
// matrix mode at GL_MODELVIEW and the modelview stack as it found it.
using TPassFunction = std::function<void(const TGameContext& ctx, TRandom& random, TRenderState& state)>;

// The passes a frame of `ctx` draws, in order.
std::vector<TPass> FramePasses(const TGameContext& ctx);

// The planet pass of a mission frame: far and small in the arrival; near in the departure, whole,
// then shrinking to nothing as a rescue mission's planet collapses (sequence ticks 350 to 650).
struct TPlanetView {
  bool near = false;
  double scale = 0.3;
};
TPlanetView PlanetViewOf(const TGameContext& ctx);

class TRenderer final : public TFrameRenderer {
 public:
  TRenderer();
  ~TRenderer() override;
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  // Where the images are read from ("Data" relative to the current directory by default).
  void SetDataFolder(const std::filesystem::path& folder) { dataFolder_ = folder; }

  // The drawing distances follow the configuration's VisibilityRange (computed once).
  void ConfigLoaded(const TConfig& config) override;
  // One-time GL state after the context exists.
  void InitGL(int32_t width, int32_t height) override;
  // Fetches glTexImage3D through `getProcAddress` and creates the renderer's one quadric.
  void ContextReady(TGlProcLoader getProcAddress) override;

  // Loading steps.
  // Generates the 19 texture names and loads every slot, calling `step` after each of the 19
  // loads. False when a 2D image could not be read (`messages` has shown why): end the program.
  [[nodiscard]] bool LoadTextures(TMessageBoxes& messages, const std::function<void()>& step) override;
  void SetFixedRenderState() override;
  // The shadow, scenery and bush lists of the terrain pass, the turret, rocket, fighter and
  // survivor body-part lists, then the survivors renderer.
  void BuildDisplayLists(const TGameContext& ctx) override;
  // The compass letters of the cockpit.
  void CreateFont() override;

  // Viewport and 60-degree projection for a client area; on resize and at the start of every frame.
  void SetupViewport(int32_t width, int32_t height) override;
  void RenderEvent(const TGameContext& ctx, TRandom& random, int32_t width, int32_t height) override;

  // The function that draws `pass`; an empty one leaves the pass out. Tests watch or replace
  // passes, the render benchmark leaves them out one at a time to measure what each costs; the
  // game keeps the renderer's own.
  void SetPass(TPass pass, TPassFunction draw) { passes_[Index(pass)] = std::move(draw); }
  const TPassFunction& Pass(TPass pass) const { return passes_[Index(pass)]; }

  TRenderState& State() { return state_; }
  const TRenderState& State() const { return state_; }

 private:
  static std::size_t Index(TPass pass) { return static_cast<std::size_t>(pass); }
  void Draw(TPass pass, const TGameContext& ctx, TRandom& random);
  void ApplyRenderRequests(const TRenderRequests& requests);
  void RenderFrame(const TGameContext& ctx, TRandom& random);
  void RenderMission(const TGameContext& ctx, TRandom& random, float brightness);
  void SetupCamera(const TGameContext& ctx);
  void SetupLights(const TGameContext& ctx);
  void SetupScreenLight(float brightness, bool menu);

  TRenderState state_;
  std::array<TPassFunction, kPassCount> passes_;
  // Made by the loading sequence (CreateFont, BuildDisplayLists); the cockpit and the survivors
  // are not drawn before.
  std::unique_ptr<TSimpleLetters> letters_;
  std::unique_ptr<TSurvivorsRenderer> survivors_;
  std::filesystem::path dataFolder_ = "Data";
  GLUquadric* quadric_ = nullptr;
  // The fog mode and range last applied from the requests (they are applied when they change).
  struct TAppliedFog {
    TFogMode mode;
    float density, start, end;
  };
  std::optional<TAppliedFog> appliedFog_;
};

}  // namespace pelicarto
