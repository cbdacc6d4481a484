/*
 * Draws the flight's backdrop: a star sphere, also used in arrival and departure, and a flat sky
 * ceiling with two cloud layers. The parts swap in projections with far planes of their own and
 * finish with LoadFlightProjection, so that later passes get the flight view back. Opacity follows
 * the eye's height relative to the mothership, which fades the sky out and the stars in during a
 * climb.
 */
#include "game/render/sky.h"

#include <cmath>

#include "game/render/textures.h"
#include "game/world/context.h"
#include "game/world/gamemath.h"

namespace pelicarto {

namespace {

void SetMaterialWhite() {
  const GLfloat white[4] = {1, 1, 1, 1};
  glMaterialf(GL_FRONT, GL_SHININESS, 0);
  glMaterialfv(GL_FRONT, GL_AMBIENT, white);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT, GL_SPECULAR, white);
}

// Leaves the matrix mode at GL_PROJECTION, so callers have to switch back before touching the
// modelview.
void LoadProjection(const TRenderState& state, double nearPlane, double farPlane) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(70, state.metrics.aspect, nearPlane, farPlane);
}

// One horizontal quad of half-size `half` at height y, facing down, with texture coordinates
// running 0..repeat.
void HorizontalQuad(double half, double y, double repeat) {
  glBegin(GL_QUADS);
  glTexCoord2d(repeat, 0);
  glVertex3d(half, y, half);
  glTexCoord2d(0, 0);
  glVertex3d(-half, y, half);
  glTexCoord2d(0, repeat);
  glVertex3d(-half, y, -half);
  glTexCoord2d(repeat, repeat);
  glVertex3d(half, y, -half);
  glEnd();
}

}  // namespace

void LoadFlightProjection(const TRenderState& state, double farPlane) {
  LoadProjection(state, 0.2, farPlane);
  glMatrixMode(GL_MODELVIEW);
}

void DrawStarSphere(const TGameContext& ctx, TRenderState& state, bool clip) {
  const bool flight = ctx.game.etap == missionFlight;
  const auto& eye = ctx.game.jestkamera;

  // Saves enables, fog, masks and the matrix mode, but not the contents of matrices. The texture
  // matrix and the projection are therefore reset by hand before the end.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  SetMaterialWhite();
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glEnable(GL_COLOR_MATERIAL);
  glColor3f(1, 1, 1);
  BindTexture2D(state, texStars);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glScalef(2, 2, 2);  // the star image repeats twice
  glMatrixMode(GL_MODELVIEW);
  glDepthMask(GL_FALSE);

  // A sphere blended in with no opacity leaves every pixel as it was (and writes no depth).
  bool transparent = false;
  if (flight) {
    // In flight the sphere is centred on the eye, so the stars never come nearer. Otherwise it is
    // centred on the mothership.
    glTranslatef(static_cast<GLfloat>(eye[0]), static_cast<GLfloat>(eye[1]), static_cast<GLfloat>(eye[2]));
    // The far plane has to lie beyond the sphere's radius of up to 9000 units, which the flight's
    // own far plane need not.
    LoadProjection(state, 0.2, 25000);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
    if (ctx.ground.showStars) {
      glColor3f(1, 1, 1);
    } else {
      // With the mothership at height 1000 the stars are invisible at 900, half opaque at 950 and
      // full from 1000 up.
      const double a = ClampValue((eye[1] - (ctx.mothership.y - 100)) / 100, 0.0, 1.0);
      glColor4f(1, 1, 1, static_cast<GLfloat>(a));
      transparent = static_cast<GLfloat>(a) <= 0 && state.cullHidden;
    }
  } else {
    glTranslatef(static_cast<GLfloat>(ctx.mothership.x), static_cast<GLfloat>(ctx.mothership.y),
                 static_cast<GLfloat>(ctx.mothership.z));
    // In the arrival and the departure the sphere is the first thing drawn after the clear and it
    // writes no depth: every fragment passes the depth test, so there is none to make.
    if (state.cullHidden) glDisable(GL_DEPTH_TEST);
  }

  GLUquadric* q = state.quadric;
  if (q != nullptr) {
    gluQuadricTexture(q, GL_TRUE);
    gluQuadricNormals(q, GLU_SMOOTH);
    gluQuadricOrientation(q, GLU_INSIDE);
  }
  glRotatef(90, 1, 0, 0);
  // A slow turn about a slanted axis: 350 ticks make 3.5 degrees.
  if (!flight) glRotatef(static_cast<GLfloat>(ctx.sequenceStepTicks / 100.0), 0.7f, 0.2f, 0.3f);

  if (clip) {
    // Keeps the part of the sphere no more than 300 units below its centre.
    const GLdouble plane[4] = {0, 0, -1, 300};
    // GL fixes the plane with the modelview in force now. After the quarter turn above, local z
    // points down, so the plane must be set after that rotation.
    glClipPlane(GL_CLIP_PLANE0, plane);
    glEnable(GL_CLIP_PLANE0);
  }
  const bool hidden = flight && !ctx.ground.showStars && ctx.starsVisibility <= 0;
  const bool left = clip && !state.Draws(TScreenPart::sky);
  // Only the sphere itself is skipped; the state changes around it run in any case, which keeps
  // the restoring below valid.
  if (!hidden && !transparent && !left && q != nullptr) gluSphere(q, clip ? 9000 : 5000, 20, 20);

  if (clip) glDisable(GL_CLIP_PLANE0);
  glDepthMask(GL_TRUE);
  // The quadric is shared through `state`, so its orientation is put back for the next user.
  if (q != nullptr) gluQuadricOrientation(q, GLU_OUTSIDE);
  glEnable(GL_LIGHTING);
  glEnable(GL_FOG);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  if (flight) LoadFlightProjection(state, state.ranges.farPlane);
  DisableTexturing();
  glPopMatrix();
  glPopAttrib();
}

// Draws from the back forwards, with heights derived from `h`. With the mothership at 1000, `h` is
// 800 and the ceiling lies at 1200; its opacity is 1 up to an eye height of 550, 0.4 at 700 and 0
// from 800 on.
void DrawSkyAndClouds(const TGameContext& ctx, TRenderState& state) {
  const TGround& g = ctx.ground;
  const auto& eye = ctx.game.jestkamera;
  const double h = std::nearbyint(ctx.mothership.y - 200);  // H: the lower cloud layer
  const double ey = eye[1];
  const bool draw = state.Draws(TScreenPart::sky);

  glDisable(GL_LIGHTING);
  LoadProjection(state, 1, 20000);
  // Still on the projection matrix: this tilts the view of the ceiling alone, as the clouds load a
  // new projection.
  glRotatef(5, -1, 0, 0);
  glMatrixMode(GL_MODELVIEW);
  glNormal3f(0, -1, 0);
  glPushMatrix();
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  // Follows the eye sideways but not in height, so the edges stay out of reach while the layers
  // keep their world height.
  glTranslatef(static_cast<GLfloat>(eye[0]), 0, static_cast<GLfloat>(eye[2]));

  const GLfloat fog[4] = {g.jestkoltla[0], g.jestkoltla[1], g.jestkoltla[2],
                          static_cast<GLfloat>(ClampValue((h - ey) / 300, 0.0, 1.0))};
  glFogf(GL_FOG_DENSITY, 0.00012f);
  glFogi(GL_FOG_MODE, GL_EXP2);
  const auto sky = [&](size_t i) {
    return static_cast<GLfloat>(ClampValue(g.skyBrightness * g.jestkoltla[i], 0.0L, 1.0L));
  };
  const GLfloat colour[4] = {sky(0), sky(1), sky(2), static_cast<GLfloat>(ClampValue((h - ey) / 250, 0.0, 1.0))};

  // Without a depth test the ceiling covers what is already there, and without depth writes it
  // hides nothing drawn later.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glEnable(GL_COLOR_MATERIAL);
  glColor4fv(colour);
  glFogfv(GL_FOG_COLOR, fog);
  DisableTexturing();
  if (!g.showStars) {
    // The ceiling: texture coordinates are issued, but no texture is bound.
    glDepthMask(GL_FALSE);
    if (draw) HorizontalQuad(50000, h + 400, 7);
    glDisable(GL_BLEND);
  }

  DisableTexturing();
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glFogfv(GL_FOG_COLOR, colour);
  glFogf(GL_FOG_DENSITY, 0.0005f);
  glFogi(GL_FOG_MODE, GL_EXP2);
  LoadProjection(state, 0.2, 10000);
  glMatrixMode(GL_MODELVIEW);

  // The lower cloud layer.
  const double l1 = h;
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glTranslated(g.chmuryx, g.chmuryz, 0);
  glMatrixMode(GL_MODELVIEW);
  // Opacity is 0.7 from 210 units below the layer, 0.3 at 90 below, and 0 at its height or above.
  glColor4f(0.6f, 0.6f, 0.6f, static_cast<GLfloat>(ClampValue((l1 - ey) / 300, 0.0, 0.7)));
  if (g.showClouds) {
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    BindTexture2D(state, texClouds);
    if (draw) HorizontalQuad(10000, l1, 6);
  }

  // The upper layer drifts one and a half times as fast.
  const double l2 = h - 140;
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glTranslated(1.5 * g.chmuryx, 1.5 * g.chmuryz, 0);
  glMatrixMode(GL_MODELVIEW);
  glColor4f(0.8f, 0.8f, 0.8f, static_cast<GLfloat>(ClampValue((l2 - ey) / 250, 0.0, 0.6)));
  // Uses the texture, blending and depth mask set in the showClouds branch above.
  if (g.showClouds && draw) HorizontalQuad(10000, l2, 3);

  DisableTexturing();
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glPopMatrix();
  glFogfv(GL_FOG_COLOR, g.koltla.data());
  glFogi(GL_FOG_MODE, GL_EXP);
  glEnable(GL_LIGHTING);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  // Also returns the matrix mode from GL_TEXTURE to GL_MODELVIEW, as a pass has to leave it.
  LoadFlightProjection(state, state.ranges.farPlane);
}

}  // namespace pelicarto
