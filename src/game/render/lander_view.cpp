#include "game/render/lander_view.h"

#include <algorithm>
#include <cmath>

#include "game/assets/obj_model.h"
#include "game/render/effects.h"
#include "game/render/objects.h"
#include "game/render/text.h"
#include "game/render/textures.h"
#include "game/world/context.h"
#include "game/world/ground.h"
#include "shared/math/numbers.h"

namespace pelicarto {

namespace {

// The bend of a lander group (none for a group the part table does not hold).
TGraczElement ElementOf(const TPlayer& p, int group) {
  if (group < 0 || static_cast<size_t>(group) >= p.elementy.size()) return {};
  return p.elementy[static_cast<size_t>(group)];
}

void RotateByElement(const TGraczElement& e) {
  glRotated(e.obrx, 1, 0, 0);
  glRotated(e.obry, 0, 1, 0);
  glRotated(e.obrz, 0, 0, 1);
}

// The searchlight's failure flag is clear.
bool SearchlightWorks(const TPlayer& p) { return !p.uszkodzenia; }

// The lander's own lights shine: on the way out of the mothership, and in flight while it lives.
bool LanderLightsOn(const TGameContext& ctx) {
  const TPlayer& p = ctx.player;
  const bool leavingDeck =
      ctx.game.etap == missionArrival && ctx.sequenceStep == 1 && p.y >= ctx.mothership.y + 4.4;
  return leavingDeck || (ctx.game.etap == missionFlight && p.zyje);
}

void SetMaterialColour(GLenum what, GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  const GLfloat c[4] = {r, g, b, a};
  glMaterialfv(GL_FRONT, what, c);
}

// Every group of the lander model, each turned by its bend; the body rides on the compressed legs.
// With `sheen` the colour material and the bound texture are kept.
void DrawLanderGroups(const TGameContext& ctx, TRandom& random, const TRenderState& state, bool sheen) {
  const TPlayer& p = ctx.player;
  const Tobiekt& model = ctx.objects[objLander];
  if (!model.o) return;
  const int32_t groups = model.o->GroupCount();
  for (int32_t i = 0; i < groups; ++i) {
    glPushMatrix();
    RotateByElement(ElementOf(p, i));
    if (i < kLanderFirstLeg || i > kLanderLastLeg) glTranslated(0, 5 * p.nacisk, 0);
    DrawObjectGroup(random, state, model, i, false, p.randuszkodzenia, p.silaskrzywien, sheen,
                    sheen ? kKeepTexture : kOwnTexture);
    glPopMatrix();
  }
}

struct TThrusterGlow {
  double level;
  double x, y, z;  // y above the gear compression
  double size, alpha;  // per unit of level
};

// The searchlight's cone and lamp, in the scaled model frame.
void DrawSearchlight(const TRenderState& state, const TPlayer& p) {
  const TGraczElement lamp = ElementOf(p, kLanderSearchlight);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  RotateByElement(lamp);
  glTranslated(-0.38, p.nacisk - 0.54, 0.58);
  glRotated(10, 1, 0, 0);
  glRotated(7, 0, 1, 0);
  glEnable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glMaterialf(GL_FRONT, GL_SHININESS, 1);
  if (GLUquadric* q = state.quadric) {
    gluQuadricTexture(q, GL_TRUE);
    gluQuadricNormals(q, GLU_SMOOTH);
    gluQuadricOrientation(q, GLU_INSIDE);
    BindTexture2D(state, texBeam);
    glColor4f(1, 1, 0.9f, 0.15f);
    // A cone of light along the local z axis.
    gluCylinder(q, 0.2, 1.5, 4, 12, 1);
    gluQuadricOrientation(q, GLU_OUTSIDE);
  }
  DisableTexturing();
  glPopMatrix();
  glPopAttrib();

  glPushMatrix();
  RotateByElement(lamp);
  DrawGlow(state, -0.38, p.nacisk - 0.54, 0.58, 0.12, 1, 1, 0.8f, 0.7f);
  glPopMatrix();
}

void Line(double x1, double y1, double x2, double y2, double z) {
  glVertex3d(x1, y1, z);
  glVertex3d(x2, y2, z);
}

void DrawGunSight(const TPlayer& p) {
  glRotated(33, -1, 0, 0);
  glBegin(GL_LINES);
  if (p.namierzone < 0) {
    // A cross with a gap around its centre while nothing is locked.
    glColor4f(1, 1, 1, 0.5f);
    Line(0, 2.1, 0, 3.9, -10);
    Line(0, 1.7, 0, -0.1, -10);
    Line(0.2, 1.9, 2, 1.9, -10);
    Line(-0.2, 1.9, -2, 1.9, -10);
  }
  glColor4f(1, 1, 1, 0.15f);
  Line(-8, 3, -4, 3, -10);
  Line(4, 3, 8, 3, -10);
  Line(-3.9, 1, -3.9, 5, -10);
  Line(3.9, 1, 3.9, 5, -10);
  // Pitch ladder ticks.
  for (int i = -1; i <= 1; i += 2) {
    for (int j = 1; j <= 3; ++j) {
      const double y = 3 + 0.3 * i * j;
      Line(4.3, y, 4.7, y, -10);
      Line(-4.3, y, -4.7, y, -10);
    }
  }
  glEnd();
}

void DrawCompassTape(const TPlayer& p, const TSimpleLetters& letters) {
  glColor4f(1, 1, 1, 0.7f);
  // Undo the sight's pitch and the heading: the tape stays fixed to the world's directions.
  glRotated(33, 1, 0, 0);
  glRotated(p.kier, 0, 1, 0);
  const TCompassRange range = CompassRange(p.kier);
  for (int64_t a = range.first; a < range.end; a += 5) {
    glPushMatrix();
    glRotated(static_cast<double>(a), 0, -1, 0);
    if (const char16_t letter = CompassLetter(a); letter == 0) {
      glBegin(GL_LINES);
      glVertex3d(0, 2.5, -10);
      glVertex3d(0, 2, -10);
      glEnd();
    } else {
      letters.Draw(letter, 0, 2.25, -10, 0.5);
    }
    glPopMatrix();
  }
}

// The lander's shadow on the ground below, as seen from the cockpit: it fades and grows with
// height and is gone from 600 up.
void DrawCockpitShadow(const TGameContext& ctx, const TRenderState& state) {
  const TPlayer& p = ctx.player;
  double k = (p.y - p.cieny) / 600;
  if (!(k > 0)) return;
  k = std::min(k, 1.0);
  const double e = 4 + 7 * k;
  const auto h = [&](double a, double b) { return GroundHeightAt(ctx, a, b, p.y) + 0.2; };
  glPushMatrix();
  glTranslated(p.x, 0, p.z);
  BindTexture2D(state, texShadow);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glEnable(GL_COLOR_MATERIAL);
  glColor4d(1, 1, 1, 1 - k);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex3d(-e, h(p.x - e, p.z + e), e);
  glTexCoord2f(1, 1);
  glVertex3d(e, h(p.x + e, p.z + e), e);
  glTexCoord2f(1, 0);
  glVertex3d(e, h(p.x + e, p.z - e), -e);
  glTexCoord2f(0, 0);
  glVertex3d(-e, h(p.x - e, p.z - e), -e);
  glEnd();
  glDisable(GL_BLEND);
  DisableTexturing();
  glPopMatrix();
}

}  // namespace

TCompassRange CompassRange(double kier) {
  return {5 * (Round(kier - 30 + 5) / 5), Round(kier + 30)};
}

char16_t CompassLetter(int64_t degrees) {
  if (degrees % 90 != 0) return 0;
  // Non-negative remainder: 0 shows S, 90 W, 180 N, 270 and -90 E.
  const int64_t k = (((degrees / 90) % 4 + 2) % 4 + 4) % 4;
  return u"NESW"[k];
}

void DrawShieldFlash(const TGameContext& ctx, TRenderState& state, bool outside) {
  const TPlayer& p = ctx.player;
  if (!(p.oslonablysk > 0 && p.sila > 0.8)) return;
  GLUquadric* q = state.quadric;
  if (q == nullptr) return;
  const double h = p.oslonablysk;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  glMaterialf(GL_FRONT, GL_SHININESS, 40);
  SetMaterialColour(GL_AMBIENT, 1, 0.2f, 0.7f, 1);
  SetMaterialColour(GL_DIFFUSE, 1, 0.2f, 0.7f, 1);
  SetMaterialColour(GL_SPECULAR, 1, 0.2f, 0.7f, 1);
  gluQuadricTexture(q, GL_TRUE);
  gluQuadricNormals(q, GLU_SMOOTH);
  gluQuadricOrientation(q, outside ? GLU_OUTSIDE : GLU_INSIDE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glPolygonMode(GL_FRONT, GL_FILL);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glEnable(GL_COLOR_MATERIAL);
  glColor4d(1, 0.2 + 0.6 * h, 0.7 + 0.3 * h, 0.3 * h);
  BindTexture2D(state, texShield);
  glTranslated(p.x, p.y, p.z);
  glRotated(p.kier, 0, -1, 0);
  // The shell spins (the angles are reduced to a turn so they keep their precision).
  const double t = ctx.tickCount;
  glRotated(std::fmod(27.3 * t, 360.0), 1, 0, 0);
  glRotated(std::fmod(11.63 * t, 360.0), 0, 0, 1);
  gluSphere(q, 7, 15, 15);
  gluQuadricOrientation(q, GLU_OUTSIDE);
  DisableTexturing();
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glPopMatrix();
  glPopAttrib();
}

void DrawLander(const TGameContext& ctx, TRandom& random, TRenderState& state) {
  const TPlayer& p = ctx.player;
  DrawShieldFlash(ctx, state, true);

  glPushMatrix();
  glTranslated(p.x, p.y, p.z);
  glRotated(4 * p.dz * p.wykrecsila, 1, 0, 0);
  glRotated(-4 * p.dx * p.wykrecsila, 0, 0, 1);
  glRotated(p.kier, 0, -1, 0);
  glRotated(180, 0, 1, 0);

  DrawLanderGroups(ctx, random, state, false);
  DisableTexturing();

  // The sheen of strong shields: a reflection blended over the hull.
  if (p.sila > 0.4) {
    BindTextureSphereMapped(state, texClouds);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(1, 1, 1, 0.14f);
    glMaterialf(GL_FRONT, GL_SHININESS, 90);
    DrawLanderGroups(ctx, random, state, true);
    glMaterialf(GL_FRONT, GL_SHININESS, 17);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DisableTexturing();
  }

  // From here on in model units.
  glScaled(5, 5, 5);
  const double n = p.nacisk;
  const TThrusterGlow thrusters[] = {
      {p.swiatlodol, 0, n - 0.7, 0, 0.3, 0.4},      // bottom
      {p.swiatlotyl, 0, n, -0.9, 0.2, 0.3},         // back
      {p.swiatlolewo, -0.7, n, -0.3, 0.2, 0.3},     // left
      {p.swiatloprawo, 0.7, n, -0.3, 0.2, 0.3},     // right
      {p.swiatlogora, 0, n + 0.3, -0.7, 0.2, 0.3},  // top
  };
  for (const TThrusterGlow& t : thrusters) {
    if (t.level > 0)
      DrawGlow(state, t.x, t.y, t.z, t.size * t.level, 1, 1, 0.9f, static_cast<float>(t.alpha * t.level));
  }

  if (SearchlightWorks(p) && LanderLightsOn(ctx)) DrawSearchlight(state, p);

  if (const double a = std::min(p.sila, 0.7); a > 0) {
    glPushMatrix();
    RotateByElement(ElementOf(p, kLanderStatusLight));
    DrawGlow(state, 0.01, n + 1.06, 0, 0.05, 1, 0.2f, 0.07f, static_cast<float>(a));
    glPopMatrix();
  }
  glPopMatrix();
}

void DrawCockpit(const TGameContext& ctx, TRenderState& state, const TSimpleLetters& letters) {
  const TPlayer& p = ctx.player;
  DrawShieldFlash(ctx, state, false);
  // The lander's own lights do not light the cockpit.
  glDisable(GL_LIGHT1);
  if (p.swiatlodol > 0) glDisable(GL_LIGHT2);

  glPushMatrix();
  glTranslated(p.x, p.y, p.z);
  glRotated(0.5 * p.dz * p.wykrecsila, 1, 0, 0);
  glRotated(-0.5 * p.dx * p.wykrecsila, 0, 0, 1);
  glRotated(p.kier, 0, -1, 0);
  glRotated(10, 1, 0, 0);
  glTranslated(0, -0.8, -1);
  DrawObject(state, ctx.objects[kCockpitObject], kOwnTexture, false);

  // Instruments.
  glPushMatrix();
  DisableTexturing();
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDepthMask(GL_FALSE);
  DrawGunSight(p);
  // The compass only works well below the mothership.
  if (p.y < ctx.mothership.y - 100) DrawCompassTape(p, letters);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_FOG);
  glPopMatrix();

  glPopMatrix();
  if (p.swiatlodol > 0) glEnable(GL_LIGHT2);
  if (SearchlightWorks(p)) glEnable(GL_LIGHT1);

  DrawCockpitShadow(ctx, state);
}

}  // namespace pelicarto
