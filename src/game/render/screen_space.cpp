/*
 * Computes the window's 2D overlay space and the viewing distances, and sets up GL for drawing in
 * that overlay. OverlaySpaceFor supplies the metrics from which the projection, the letterbox bars
 * and the scissor rows are derived, so they agree on the same 480 units of height.
 */
#include "game/render/screen_space.h"

#include <algorithm>
#include <cmath>

namespace pelicarto {

TOverlaySpace OverlaySpaceFor(int32_t w, int32_t h) {
  // Keeps the divisions by height below from dividing by zero.
  w = std::max(w, 1);
  h = std::max(h, 1);
  TOverlaySpace m;
  m.screenWidth = w;
  m.screenHeight = h;
  m.aspect = m.screenWidth / m.screenHeight;
  m.baseWidth = 640;
  m.baseHeight = 480;
  m.baseHalfWidth = 320;
  // Compared in extended precision, so that an exactly 4:3 window (whose aspect rounds just below
  // 4/3 as a double) does not count as wider.
  const bool wider = 480.0L * m.aspect / 480.0L > 4.0L / 3.0L;
  // A 1920 x 1080 window is 480 * 16 / 9 = 853.3 units wide, so 106.7 are added on either side of
  // the 640. Narrower windows keep 640 units and an offset of 0.
  m.offsetX = wider ? (480 * m.aspect - 640) / 2 : 0;
  m.virtualHeight = 480;
  m.virtualWidth = wider ? 480 * m.aspect : 640;
  return m;
}

// The caps shrink with the view range: a setting of 0 gives view 40, survivors 20, detail 35, near
// 25, turrets 40 and far plane 960.
TViewRanges ViewRangesFor(int32_t visibilityRange) {
  TViewRanges r;
  r.viewRange = visibilityRange + 40;
  r.survivorViewRange = std::min(20, r.viewRange - 5);
  r.terrainDetailRange = std::min(70, r.viewRange - 5);
  r.terrainNearRange = std::min(25, r.terrainDetailRange - 10);
  r.turretViewRange = std::min(50, r.viewRange);
  r.farPlane = 24 * r.viewRange;
  return r;
}

void Begin2D(const TOverlaySpace& metrics, int32_t& width, int32_t& height) {
  width = static_cast<int32_t>(metrics.baseWidth);
  height = static_cast<int32_t>(metrics.baseHeight);
  gluOrtho2D(-metrics.offsetX, 640 + metrics.offsetX, 0, 480);
}

void DrawLetterbox(const TOverlaySpace& metrics, int32_t width, int32_t height) {
  const double left = -1 - metrics.offsetX;
  const double right = width + 1 + metrics.offsetX;
  glColor3f(0, 0, 0);
  glBegin(GL_QUADS);
  // Counter-clockwise in the overlay space, so that face culling keeps them.
  glVertex2d(left, -1);
  glVertex2d(right, -1);
  glVertex2d(right, 90);
  glVertex2d(left, 90);
  glVertex2d(left, height - 90);
  glVertex2d(right, height - 90);
  glVertex2d(right, height + 1);
  glVertex2d(left, height + 1);
  glEnd();
}

void ScissorToLetterboxGap(const TOverlaySpace& metrics) {
  // A bar covers the rows whose centres lie inside it: below 90 and above H - 90 in the overlay's
  // 480 units.
  const double rowsPerUnit = metrics.screenHeight / 480;
  const auto height = static_cast<int32_t>(metrics.screenHeight);
  // At 960 rows the gap is rows 180 to 779; bottom becomes 179 and top 781, which is exclusive.
  const int32_t bottom = std::max(0, static_cast<int32_t>(std::ceil(90 * rowsPerUnit - 0.5)) - 1);
  const int32_t top = std::min(height, static_cast<int32_t>(std::floor(390 * rowsPerUnit - 0.5)) + 2);
  // A negative height would be a GL error.
  glScissor(0, bottom, static_cast<GLsizei>(metrics.screenWidth), std::max(0, top - bottom));
  glEnable(GL_SCISSOR_TEST);
}

void StoreBillboardBasis(TRenderState& state) {
  GLfloat mv[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  // GL stores matrices by column, so indices 0, 4 and 8 form the first row.
  state.cameraRight = {mv[0], mv[4], mv[8]};
  state.cameraUp = {mv[1], mv[5], mv[9]};
}

void BeginTextOverlay(TRenderState& state, int32_t& width, int32_t& height) {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  Begin2D(state.metrics, width, height);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Stored after the identity is loaded, so right is (1, 0, 0) and up is (0, 1, 0).
  StoreBillboardBasis(state);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glPolygonMode(GL_FRONT, GL_FILL);
  glDisable(GL_CULL_FACE);
}

}  // namespace pelicarto
