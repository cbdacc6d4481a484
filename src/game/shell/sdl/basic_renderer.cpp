/*
 * Prepares fixed-function OpenGL frames and derives the screen metrics and view ranges they depend
 * on. A render event rebuilds the viewport and projection from the size it is given, clears with
 * the colour the game logic requested, and calls RenderFrame with an identity model-view matrix.
 */
#include "game/shell/sdl/basic_renderer.h"

#include <algorithm>

#include "game/shell/loading.h"
#include "game/world/context.h"
#include "shared/config/config.h"

namespace pelicarto {

// The virtual screen is always 480 high and at least 640 wide. A 960x480 window has aspect 2, so
// it becomes 960 wide with an offset of 160, which centres the 640-wide base area; a narrower
// window keeps 640 and offset 0.
TBasicRenderer::TScreenMetrics TBasicRenderer::ScreenMetricsFor(int32_t w, int32_t h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  TScreenMetrics m;
  m.screenWidth = w;
  m.screenHeight = h;
  m.aspect = m.screenWidth / m.screenHeight;
  m.baseWidth = 640;
  m.baseHeight = 480;
  m.baseHalfWidth = 320;
  // The test against 4/3 is made in extended precision, so that a window of exactly 4:3 (whose
  // aspect rounds just below 4/3 as a double) counts as not wider.
  const bool wider = 480.0L * m.aspect / 480.0L > 4.0L / 3.0L;
  m.offsetX = wider ? (480 * m.aspect - 640) / 2 : 0;
  m.virtualHeight = 480;
  m.virtualWidth = wider ? 480 * m.aspect : 640;
  return m;
}

// The subtractions keep the ranges nested when visibility is low: 0 gives view 40, terrain detail
// 35, near 25 and turrets 40, while 60 gives 100, 70, 25 and 50.
TBasicRenderer::TVisibilityRanges TBasicRenderer::VisibilityRangesFor(int32_t visibilityRange) {
  TVisibilityRanges r;
  r.viewRange = visibilityRange + 40;
  r.survivorViewRange = std::min(20, r.viewRange - 5);
  r.terrainDetailRange = std::min(70, r.viewRange - 5);
  r.terrainNearRange = std::min(25, r.terrainDetailRange - 10);
  r.turretViewRange = std::min(50, r.viewRange);
  r.farPlane = 24 * r.viewRange;
  return r;
}

void TBasicRenderer::ConfigLoaded(const TConfig& config) {
  ranges_ = VisibilityRangesFor(config.Display.VisibilityRange);
}

void TBasicRenderer::InitGL(int32_t width, int32_t height) {
  glClearColor(0.0f, 0.3f, 0.7f, 0.0f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  SetScreenMetrics(width, height);
  gluPerspective(60.0, metrics_.aspect, 0.2, 1300.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glShadeModel(GL_SMOOTH);
}

void TBasicRenderer::SetupViewport(int32_t width, int32_t height) {
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  // gluPerspective multiplies the current matrix, so without this reset the projections would pile
  // up frame after frame.
  glLoadIdentity();
  SetScreenMetrics(width, height);
  gluPerspective(60.0, metrics_.aspect, 0.2, 1300.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void TBasicRenderer::RenderEvent(TGameContext& ctx, int32_t width, int32_t height) {
  glLoadIdentity();
  SetupViewport(width, height);
  const auto& c = ctx.renderRequests.clearColor;
  glClearColor(c[0], c[1], c[2], c[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  RenderFrame(ctx);
}

// Loads nothing and only reports the texture steps; `step` must be callable, as it is not tested
// first.
bool TBasicRenderer::LoadTextures(TGameContext&, const std::function<void()>& step) {
  for (int32_t i = 0; i < kTextureSteps; ++i) step();
  return true;
}

void TBasicRenderer::SetFixedRenderState(TGameContext&) {
  glEnable(GL_FOG);
  glFogf(GL_FOG_START, 400.0f);
  glFogf(GL_FOG_END, 1180.0f);
  // In this mode only the density counts; start and end matter for linear fog.
  glFogi(GL_FOG_MODE, GL_EXP);
  glFogf(GL_FOG_DENSITY, 0.0015f);
  glHint(GL_FOG_HINT, GL_NICEST);
  // Sets the factors only; blending itself is not enabled here.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glLineWidth(1.0f);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
  const GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

}  // namespace pelicarto
