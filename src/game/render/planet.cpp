#include "game/render/planet.h"

#include "game/render/effects.h"
#include "game/render/textures.h"
#include "game/world/context.h"

namespace pelicarto {

namespace {

void SetMaterial(GLenum parameter, GLfloat r, GLfloat g, GLfloat b) {
  const GLfloat v[4] = {r, g, b, 1};
  glMaterialfv(GL_FRONT, parameter, v);
}

// How bright the flash of the planet's explosion is at tick c of the departure's last step: up
// over 50 ticks from 200, full until 500, then fading until 650.
double FlashLevel(int32_t c) {
  if (c <= 250) return (c - 200) / 50.0;
  if (c <= 500) return 1;
  return (650 - c) / 150.0;
}

// The menu's planet in the evening light, and its small moon circling it.
void DrawMenuPlanet(GLUquadric* q, int32_t tickCount) {
  const double t = tickCount;
  glColor3f(1, 0.8f, 0.3f);
  glTranslatef(1300, -900, 500);
  glPushMatrix();
  glRotated(-t / 90, 0.1, 1, 0);
  gluSphere(q, 2000, 50, 50);
  glPopMatrix();
  glColor3f(0.2f, 0.2f, 0.12f);
  glPushMatrix();
  glRotatef(40, 0, 0, -1);
  glRotated(-t / 80, 0, -1, 0);
  glTranslatef(-2600, 0, 0);
  glRotatef(70, 0, 0, 1);
  glRotated(-t / 9, 0, 1, 0);
  gluSphere(q, 200, 20, 20);
  glPopMatrix();
}

// The planet seen from the departing mothership. In a rescue mission it shakes ever harder,
// vanishes at tick 550 of the step and blows up in a flash from tick 200 to 650.
void DrawNearPlanet(const TGameContext& ctx, TRandom& random, const TRenderState& state, GLUquadric* q, double scale) {
  const int32_t c = ctx.sequenceStepTicks;
  const bool rescue = ctx.game.rodzajmisji == rescueMission;
  double x = 1000, y = -70, z = -50;
  if (rescue) {
    z += (random.RandomReal() - 0.5) * c / 50;
    y += (random.RandomReal() - 0.5) * c / 50;
    x += (random.RandomReal() - 0.5) * c / 50;
  }
  glTranslated(x, y, z);
  if (!rescue || c < 550) {
    glPushMatrix();
    glRotated(c / 40.0, 0.7, 0.2, 1);
    gluSphere(q, 200 * scale, 30, 30);
    glPopMatrix();
  }
  if (ctx.game.etap == missionDeparture && rescue && c >= 200 && c <= 650) {
    const double a = FlashLevel(c);
    const double size = 50 * random.RandomReal() + 2200 * a + 1400;
    const double alpha = a + 0.04 * random.RandomReal();
    DrawGlow(state, 400, 0, 0, size, 1, 1, 0.8f, static_cast<float>(alpha));
  }
}

}  // namespace

void DrawPlanet(const TGameContext& ctx, TRandom& random, TRenderState& state, bool near, double scale) {
  GLUquadric* q = state.quadric;
  if (q == nullptr) return;
  glPushMatrix();
  glMaterialf(GL_FRONT, GL_SHININESS, 60);
  SetMaterial(GL_AMBIENT, 0.7f, 0.7f, 0.7f);
  SetMaterial(GL_DIFFUSE, 0, 0, 0);
  SetMaterial(GL_SPECULAR, 0.1f, 0, 0);
  glEnable(GL_COLOR_MATERIAL);
  BindTexture2D(state, texStones);
  gluQuadricTexture(q, GL_TRUE);

  if (ctx.menuActive) {
    // The planet and the moon are closed and convex, so their far halves are hidden behind their
    // near halves: leaving those faces out changes no pixel and no depth the scene keeps.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    if (state.cullHidden) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
    // The planet's image is magnified nearly everywhere on the screen; only a thin ring at its
    // edge and the pole reach the mipmaps, and there the dark, fogged planet differs by a level at
    // most when sampled from the full-size image alone, which costs far less.
    GLint minFilter = GL_LINEAR_MIPMAP_LINEAR;
    const bool levelZero = state.cullHidden && state.nearlyExact;
    if (levelZero) {
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    DrawMenuPlanet(q, ctx.tickCount);
    if (levelZero) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glPopAttrib();
  } else {
    // The planet takes the colour of the mission's sky.
    const auto& sky = ctx.ground.koltla;
    glColor3f(sky[0], sky[1], sky[2]);
    if (near) {
      DrawNearPlanet(ctx, random, state, q, scale);
    } else {
      // Far off in the arrival, growing as the mothership approaches.
      const int32_t c = ctx.sequenceStepTicks;
      glTranslated(-5000, ctx.mothership.y, ctx.mothership.z);
      glRotated(c / 10.0, 0.7, 1, 0.1);
      gluSphere(q, scale * (5.0 * c + 200), 30, 30);
    }
  }

  DisableTexturing();
  glPopMatrix();
}

}  // namespace pelicarto
