// The camera of a mission frame (arrival, flight with the pause orbit, departure), the billboard
// basis, and the lights: sun, the lander's searchlight and landing light, and the five flashes.

#include <cmath>

#include "game/render/renderer.h"
#include "game/render/screen_space.h"
#include "game/world/context.h"
#include "game/world/ground.h"
#include "shared/math/angles.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {



// World y is the up vector, so the eye must not stand exactly above or below its target. gluLookAt
// multiplies onto the current modelview instead of replacing it.
void LookAt(double ex, double ey, double ez, double tx, double ty, double tz) {
  gluLookAt(ex, ey, ez, tx, ty, tz, 0, 1, 0);
}

// The projection of the arrival and departure sequences, and an identity modelview.
void SequenceProjection(const TRenderState& state) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(70, state.metrics.aspect, 0.2, 15000);
  // Ends in modelview mode with a cleared matrix, so the LookAt that follows becomes the whole
  // view.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void SetLightColour(GLenum light, const GLfloat colour[4]) {
  glLightfv(light, GL_AMBIENT, colour);
  glLightfv(light, GL_DIFFUSE, colour);
  glLightfv(light, GL_SPECULAR, colour);
}

// GL divides the light's colour by constant + linear * d + quadratic * d * d. The landing light's
// 0, 0, 0.0003 gives a third of full strength at distance 100 (1 / 3) and more than full below
// about 58.
void SetAttenuation(GLenum light, GLfloat constant, GLfloat linear, GLfloat quadratic) {
  glLightf(light, GL_CONSTANT_ATTENUATION, constant);
  glLightf(light, GL_LINEAR_ATTENUATION, linear);
  glLightf(light, GL_QUADRATIC_ATTENUATION, quadratic);
}

// GL turns the direction by the modelview in force at this call, so the camera and any lamp
// rotation have to be in place first.
void SetSpot(GLenum light, GLfloat x, GLfloat y, GLfloat z, GLfloat cutoff, GLfloat exponent) {
  const GLfloat direction[3] = {x, y, z};
  glLightfv(light, GL_SPOT_DIRECTION, direction);
  glLightf(light, GL_SPOT_CUTOFF, cutoff);
  glLightf(light, GL_SPOT_EXPONENT, exponent);
}

}  // namespace

// The sequence branches replace projection and modelview; the flight branch only multiplies its
// view onto the modelview it finds.
void TRenderer::SetupCamera(const TGameContext& ctx) {
  const TGame& game = ctx.game;
  const TPoint3& m = ctx.mothership;
  const TPlayer& p = ctx.player;
  const double c = ctx.sequenceStepTicks;

  if (game.etap == missionArrival) {
    SequenceProjection(state_);
    glFogf(GL_FOG_DENSITY, ctx.sequenceStep != 0 ? 0.0015f : 0.00001f);
    if (ctx.sequenceStep == 0) {
      // The eye gains 20 a tick along x and the target only half a unit, so the camera sweeps
      // past: at c = 80 it is level with the mothership (-1600 + 1600).
      LookAt(m.x - 1600 + 20 * c, m.y + 200 - 3 * c, m.z - 300 - c, m.x + c / 2, m.y + 50 + c / 15, m.z);
    } else if (ctx.sequenceStep == 1) {
      const double f = ctx.sequenceTicks;
      // A tightening spiral around the lander. At f = 0 the eye is 550 away along z and 500 up; at
      // f = 90 it is 250 away along x (400 / 4 + 150) and 125 up.
      LookAt(p.x + SinDeg(f) * (400 / (f / 30 + 1) + 150), p.y + 500 / (f / 30 + 1),
             p.z - CosDeg(f) * (400 / (f / 70 + 1) + 150), p.x, p.y, p.z);
    }
  } else if (game.etap == missionFlight) {
    if (game.pauza) {
      // An orbit around the lander, never below the ground.
      const double t = ctx.tickCount;
      // One turn takes about 1123 ticks (360 * 3.12) and one rise and fall 1512 (360 * 4.2), so
      // successive turns pass at different heights.
      const double ex = p.x + 100 * SinDeg(t / 3.12);
      const double ez = p.z + 100 * CosDeg(t / 3.12);
      double ey = p.y + 30 * SinDeg(t / 4.2);
      const double ground = GroundHeightAt(ctx, ex, ez, ey);
      if (ey < ground + 1) ey = ground + 1;
      LookAt(ex, ey, ez, p.x, p.y, p.z);
    } else {
      const auto& k = game.jestkamera;
      // A camera that has never been set (all zero) still gets an upright view.
      const bool noUp = k[6] == 0 && k[7] == 0 && k[8] == 0;
      // A zero up vector would leave gluLookAt without a sideways axis and collapse the view
      // matrix.
      gluLookAt(k[0], k[1], k[2], k[3], k[4], k[5], noUp ? 0 : k[6], noUp ? 1 : k[7], noUp ? 0 : k[8]);
    }
  } else if (game.etap == missionDeparture) {
    SequenceProjection(state_);
    glFogf(GL_FOG_DENSITY, ctx.sequenceStep > 1 ? 0.00001f : 0.0005f);
    if (ctx.sequenceStep == 0) {
      // The orbit closes in while it turns a tenth of a degree a tick: r is 1550 at c = 0, 1050 at
      // c = 180, and tends to 550.
      const double r = 1000 / (c / 180 + 1) + 550;
      LookAt(m.x + SinDeg(0.1 * c) * r, m.y - 200 - 500 / (c / 60 + 1), m.z - CosDeg(0.1 * c) * r, m.x, m.y, m.z);
    } else if (ctx.sequenceStep == 1) {
      LookAt(c / 8 - 2000, m.y - 100 - c / 2, m.z + 300 + c / 2, m.x, m.y, m.z);
    } else if (ctx.sequenceStep == 2) {
      LookAt(m.x - 800 + c / 2, m.y + 150 + c / 10, m.z - 200 + c / 6, m.x + c / 2, m.y + 50 + c / 15, m.z);
    }
  }

  // Has to come last, when the modelview holds the finished view.
  StoreBillboardBasis(state_);
}

// Light positions and spot directions pass through the modelview as they are set, so this runs
// after SetupCamera, with the camera's view still loaded.
void TRenderer::SetupLights(const TGameContext& ctx) {
  TLightArrays& l = state_.lights;
  const TGame& game = ctx.game;
  const TPlayer& p = ctx.player;
  const bool flight = game.etap == missionFlight;

  // The sun: a directional light.
  glEnable(GL_LIGHT0);
  // A w of zero is what makes GL treat the position as a direction; it is written again on each
  // call, whatever the array held.
  l.sunPosition[3] = 0;
  glLightfv(GL_LIGHT0, GL_POSITION, l.sunPosition.data());
  glLightfv(GL_LIGHT0, GL_AMBIENT, l.sunAmbient.data());
  glLightfv(GL_LIGHT0, GL_DIFFUSE, l.sunDiffuse.data());
  glLightfv(GL_LIGHT0, GL_SPECULAR, l.sunSpecular.data());
  {
    GLfloat x = -200, y = -200, z = -100;
    NormalizeVector(x, y, z);
    SetSpot(GL_LIGHT0, x, y, z, 90, 50);
  }

  const bool landerLights = (game.etap == missionArrival && ctx.sequenceStep == 1 && p.y >= ctx.mothership.y + 4.4) ||
                            (flight && p.zyje);
  if (landerLights) {
    // The searchlight, turned with lander part 17; configured even while it has failed.
    if (p.zyje && !p.uszkodzenia)
      glEnable(GL_LIGHT1);
    else
      glDisable(GL_LIGHT1);
    glPushMatrix();
    glTranslatef(static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y), static_cast<GLfloat>(p.z));
    glTranslatef(-0.38f, static_cast<GLfloat>(p.nacisk - 0.54), 0.58f);
    // With fewer than 18 parts the lamp keeps the unturned frame and the index is never used.
    if (p.elementy.size() > 17) {
      const TGraczElement& e = p.elementy[17];
      glRotatef(static_cast<GLfloat>(e.obrx), 1, 0, 0);
      glRotatef(static_cast<GLfloat>(e.obry), 0, 1, 0);
      glRotatef(static_cast<GLfloat>(e.obrz), 0, 0, 1);
    }
    const GLfloat origin[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT1, GL_POSITION, origin);
    glLightfv(GL_LIGHT1, GL_AMBIENT, l.headlightAmbient.data());
    glLightfv(GL_LIGHT1, GL_DIFFUSE, l.headlightDiffuse.data());
    glLightfv(GL_LIGHT1, GL_SPECULAR, l.headlightSpecular.data());
    // The divisor is 0.5 at the lamp and reaches 1 at distance 500, so nearer surfaces get up to
    // twice the set colour.
    SetAttenuation(GL_LIGHT1, 0.5f, 0, 0.000002f);
    // Heading 0 points along -z and heading 90 along +x, about 27 degrees below level. The
    // rotation of part 17 still applies on top.
    GLfloat x = static_cast<GLfloat>(SinDeg(p.kier)), y = -0.5f, z = static_cast<GLfloat>(-CosDeg(p.kier));
    NormalizeVector(x, y, z);
    SetSpot(GL_LIGHT1, x, y, z, 60, 10);
    // Back to the camera's view, since the landing light below is placed in world coordinates.
    glPopMatrix();

    // The landing light shines straight down.
    const double s = p.swiatlodol;
    if (s > 0) {
      glEnable(GL_LIGHT2);
      const GLfloat position[4] = {static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y), static_cast<GLfloat>(p.z), 1};
      glLightfv(GL_LIGHT2, GL_POSITION, position);
      const GLfloat colour[4] = {static_cast<GLfloat>(s), static_cast<GLfloat>(0.3 * s), static_cast<GLfloat>(0.07 * s),
                                 1};
      SetLightColour(GL_LIGHT2, colour);
      SetAttenuation(GL_LIGHT2, 0, 0, 0.0003f);
      SetSpot(GL_LIGHT2, 0, -1, 0, 90, 2);
    } else {
      glDisable(GL_LIGHT2);
    }
  } else {
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHT2);
  }

  // The five flashes (explosions, muzzle fire).
  for (int i = 0; i < kLightSlots; ++i) glDisable(static_cast<GLenum>(GL_LIGHT3 + i));
  // The loop above has already switched the flash lights off, so none from an earlier frame stays
  // on in the arrival and departure sequences.
  if (!flight) return;
  for (size_t i = 0; i < ctx.lights.size() && i < static_cast<size_t>(kLightSlots); ++i) {
    const TLightsource& flash = ctx.lights[i];
    if (!flash.jest) continue;
    const auto light = static_cast<GLenum>(GL_LIGHT3 + i);
    glEnable(light);
    const GLfloat position[4] = {static_cast<GLfloat>(flash.x), static_cast<GLfloat>(flash.y),
                                 static_cast<GLfloat>(flash.z), 1};
    glLightfv(light, GL_POSITION, position);
    const double j = flash.jasnosc;
    // Brightness moves the colour from orange towards pale yellow: j = 1 gives (1, 0.5, 0) and j =
    // 2 gives (1, 1, 0.5).
    const GLfloat colour[4] = {static_cast<GLfloat>(j > 1 ? 1 : j), static_cast<GLfloat>(0.5 * j),
                               static_cast<GLfloat>(j > 1 ? 0.5 * j - 0.5 : 0), 1};
    SetLightColour(light, colour);
    SetAttenuation(light, 0, 0, 0.00003f);
    // A brighter flash spreads wider: the exponent is 32 at j = 1 and 4 at j = 2. GL rejects a
    // negative exponent, so j has to stay at or below about 2.14.
    SetSpot(light, 0, -1, 0, 90, static_cast<GLfloat>(60 - 28 * j));
  }
}

}  // namespace pelicarto
