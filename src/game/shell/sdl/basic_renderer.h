#pragma once
// The renderer's frame without its drawing passes: one-time GL state, viewport and 60-degree
// projection, the fixed render state of the loading sequence, and a frame that clears to the
// colour the game logic asked for. Texture loading, display lists and the font are left to the
// full renderer (the progress bar still moves on by their steps); RenderFrame is its place for
// the passes.

#include "game/shell/sdl/frame_renderer.h"

namespace pelicarto {

class TBasicRenderer : public TFrameRenderer {
 public:
  // The 2D overlay space: a virtual 640 x 480 screen widened to the window's aspect ratio.
  struct TScreenMetrics {
    double aspect = 4.0 / 3.0;
    double screenWidth = 640, screenHeight = 480;
    double virtualWidth = 640, virtualHeight = 480;
    double baseWidth = 640, baseHeight = 480;
    double baseHalfWidth = 320;
    double offsetX = 0;
  };
  // The metrics of a window of w x h pixels (each raised to 1 first).
  static TScreenMetrics ScreenMetricsFor(int32_t w, int32_t h);

  // Drawing distances derived from the configuration's VisibilityRange (initial values until
  // the configuration is read).
  struct TVisibilityRanges {
    int32_t viewRange = 80;
    int32_t survivorViewRange = 20;
    int32_t terrainDetailRange = 90;
    int32_t terrainNearRange = 25;
    int32_t turretViewRange = 80;
    int32_t farPlane = 2000;
  };
  static TVisibilityRanges VisibilityRangesFor(int32_t visibilityRange);

  void ConfigLoaded(const TConfig& config) override;
  void InitGL(int32_t width, int32_t height) override;
  void ContextReady(const TGlResources& resources) override { resources_ = resources; }
  void SetupViewport(int32_t width, int32_t height) override;
  void RenderEvent(TGameContext& ctx, int32_t width, int32_t height) override;

  bool LoadTextures(TGameContext& ctx, const std::function<void()>& step) override;
  void SetFixedRenderState(TGameContext& ctx) override;
  void BuildDisplayLists(TGameContext&) override {}
  void CreateFont(TGameContext&) override {}

  const TScreenMetrics& Metrics() const { return metrics_; }
  const TVisibilityRanges& Ranges() const { return ranges_; }
  const TGlResources& Resources() const { return resources_; }

 protected:
  // The drawing passes of one frame: after the clear, with the identity loaded.
  virtual void RenderFrame(TGameContext&) {}
  void SetScreenMetrics(int32_t width, int32_t height) { metrics_ = ScreenMetricsFor(width, height); }

 private:
  TScreenMetrics metrics_;
  TVisibilityRanges ranges_;
  TGlResources resources_;
};

}  // namespace pelicarto
