// The menu's space scene and the OpenGL side of the menu screens.

#include "game/render/menu_screens.h"

#include <cmath>

#include "game/render/effects.h"
#include "game/render/planet.h"
#include "game/render/screen_space.h"
#include "game/render/textures.h"
#include "game/world/context.h"

namespace pelicarto {

namespace {

// The nebula: three glows around one point far behind the planet.
constexpr double kNebulaX = -4200, kNebulaY = 2700, kNebulaZ = -3000;

// The sines and cosines move the eye by at most 2 units along each axis. From about z = 3000 the
// nebula's centre at z = -3000 therefore stays some 6000 units deep, inside the far plane of 9000.
void SetUpMenuCamera(TRenderState& state, double t) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(70, state.metrics.aspect, 0.2, 9000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // A slow drift of the eye around its place in front of the planet.
  gluLookAt(2 * std::sin(t / 143), -2 * std::cos(t / 109.2), 3000 + 2 * std::cos(t / 120), 0, 0, 0, 0, 1, 0);
  StoreBillboardBasis(state);
}

void DrawMenuStars(const TGameContext& ctx, const TRenderState& state, double t) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  glDisable(GL_FOG);
  const GLfloat white[4] = {1, 1, 1, 1};
  glMaterialf(GL_FRONT, GL_SHININESS, 0);
  glMaterialfv(GL_FRONT, GL_AMBIENT, white);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT, GL_SPECULAR, white);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glColor3f(0.5f, 0.5f, 0.5f);
  // Nothing drawn after the sphere tests the depth (the nebula and the overlay draw without the
  // depth test), so it need not write any.
  if (state.cullHidden) glDepthMask(GL_FALSE);
  BindTexture2D(state, texStars);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glScalef(2, 2, 2);  // the star image repeats twice
  glMatrixMode(GL_MODELVIEW);
  GLUquadric* q = state.quadric;
  if (q != nullptr) {
    gluQuadricTexture(q, GL_TRUE);
    gluQuadricNormals(q, GLU_SMOOTH);
    gluQuadricOrientation(q, GLU_INSIDE);
  }
  glTranslated(ctx.mothership.x, ctx.mothership.y, ctx.mothership.z);
  glRotatef(90, 1, 0, 0);
  glRotated(t / 50, 0.7, 0.7, 0.3);
  if (q != nullptr) {
    gluSphere(q, 5000, 20, 20);
    gluQuadricOrientation(q, GLU_OUTSIDE);
  }
  DisableTexturing();
  glPopMatrix();
  glPopAttrib();
}

void DrawNebula(const TRenderState& state, double t) {
  glPushMatrix();
  glDepthMask(GL_FALSE);
  glDisable(GL_FOG);
  glDepthFunc(GL_ALWAYS);
  // A depth test that always passes and writes nothing is no test at all.
  glPushAttrib(GL_ENABLE_BIT);
  if (state.cullHidden) glDisable(GL_DEPTH_TEST);
  DrawGlowRotated(state, kNebulaX, kNebulaY, kNebulaZ, 4100, 62 * std::sin(t / 723.2), 1, 0.6f, 0.5f, 0.23f);
  DrawGlowRotated(state, kNebulaX, kNebulaY, kNebulaZ, 2800, 41 * std::cos(t / 591.2), 1, 1, 0.95f, 0.44f);
  DrawGlowRotated(state, kNebulaX, kNebulaY, kNebulaZ, 2200, 30 * std::sin(t / 572), 1, 1, 0.85f, 0.97f);
  glPopAttrib();
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_FOG);
  glDepthMask(GL_TRUE);
  glPopMatrix();
}

// The screen contents drawn straight into the overlay.
class TGlMenuCanvas final : public TMenuCanvas {
 public:
  explicit TGlMenuCanvas(const TRenderState& state) : state_(state) {}

  void Text(std::string_view text, uint8_t align, double x, double y, double size,
            const TTextColour& colour) override {
    // DrawText is given no colour, so the tint has to be current before the call.
    glColor4f(colour[0], colour[1], colour[2], colour[3]);
    DrawText(state_, text, align, x, y, size);
  }

  void Quad(const std::array<TMenuVertex, 4>& corners) override {
    glBegin(GL_QUADS);
    for (const TMenuVertex& v : corners) {
      glColor4f(v.colour[0], v.colour[1], v.colour[2], v.colour[3]);
      glVertex2d(v.x, v.y);
    }
    glEnd();
  }

  bool Draws(TScreenPart part) const override { return state_.Draws(part); }

 private:
  // Held by reference, so the canvas must not outlive the state; DrawMenuScreen makes a new one
  // each frame.
  const TRenderState& state_;
};

}  // namespace

void DrawMenuScreen(const TGameContext& ctx, TRandom& random, TRenderState& state) {
  const double t = ctx.tickCount;
  glPushAttrib(GL_ALL_ATTRIB_BITS);

  // The space scene.
  SetUpMenuCamera(state, t);
  glEnable(GL_LIGHTING);
  glEnable(GL_FOG);
  glFogf(GL_FOG_DENSITY, 0.001f);
  const GLfloat black[4] = {0, 0, 0, 0};
  glFogfv(GL_FOG_COLOR, black);
  glClearColor(0, 0, 0, 0);
  if (state.Draws(TScreenPart::planet)) DrawPlanet(ctx, random, state, false, 1);
  if (state.Draws(TScreenPart::stars)) DrawMenuStars(ctx, state, t);
  if (state.Draws(TScreenPart::nebula)) DrawNebula(state, t);
  // The rasterizer's threads can draw the space scene while this thread sends the many small
  // draws of the screen's texts.
  glFlush();

  // The screen contents on the overlay.
  glPushMatrix();
  int32_t width = 0, height = 0;
  BeginTextOverlay(state, width, height);
  if (state.cullHidden) {
    // The overlay lies at depth 0.5 in the eye's plane: it passes the depth test over every part
    // of the scene (all far beyond the near plane) and the fog leaves it as it is.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
  }
  TGlMenuCanvas canvas(state);
  LayOutMenuScreen(ctx, width, height, canvas);
  glDepthMask(GL_TRUE);
  glPopMatrix();

  glPopAttrib();
}

}  // namespace pelicarto
