/*
 * Draws the mothership, turrets, projectiles, fighters and debris of a mission frame from the game
 * context. Turrets, fighters and debris go through Place, which moves them to the copy of the
 * world nearest the lander and drops those outside a square window; projectiles are moved the same
 * way but not dropped. Each object is built inside a pushed matrix by successive turns, and glows
 * are added at points of its own frame. The camera's view must be in the modelview on entry,
 * because all transforms are multiplied onto it. Random draws only flicker sizes, colours and
 * alphas or are passed on for damaged debris.
 */
#include "game/render/entities.h"

#include <cmath>
#include <numbers>
#include <cstddef>

#include "game/render/effects.h"
#include "game/render/objects.h"
#include "game/render/textures.h"
#include "game/world/context.h"
#include "game/world/gamemath.h"
#include "shared/math/numbers.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {


// The entity at world (x, z) as seen from the lander: its position on the nearest copy of the
// world, and whether it lies inside the square window of `range` cells around the lander.
struct TPlacement {
  double x = 0, z = 0;
  bool inside = false;
};

TPlacement Place(const TGameContext& ctx, double x, double z, int32_t range) {
  TPlacement p;
  p.x = static_cast<double>(TGameMath::ToScreenX(ctx, x));
  p.z = static_cast<double>(TGameMath::ToScreenZ(ctx, z));
  // The range counts cells of width wlk, and the edge itself is inside. The window is square, so
  // an object in a corner can be drawn from about 1.4 times the reach.
  const double reach = static_cast<double>(range) * ctx.ground.wlk;
  p.inside = std::fabs(p.x - ctx.player.x) <= reach && std::fabs(p.z - ctx.player.z) <= reach;
  return p;
}

// The red target marker around the lander's current target, at the origin of the current frame.
void DrawCrosshair(const TRenderState& state, double size) {
  // Call it after the translation but before the object's own rotation: the quad uses the stored
  // camera axes, and a turned frame would tilt it away from the viewer.
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  BindTexture2D(state, texCrosshair);
  glColor4f(1, 0.2f, 0.2f, 1);
  DrawBillboard(state.cameraRight, state.cameraUp, 0, 0, 0, size, 0);
  DisableTexturing();
  glPopAttrib();
}

// Heading, pitch and bank of a fighter or projectile: x of its own frame points forward.
void Orient(double kier, double kierdol, double obrot) {
  // Heading 90 leaves the model's x along world x; heading 0 turns it to -z, matching the lander's
  // searchlight. Positive kierdol lowers the nose. GL applies the last call first, so bank happens
  // about the model's own axis before pitch and heading.
  glRotated(kier - 90, 0, -1, 0);
  glRotated(kierdol, 0, 0, -1);
  glRotated(obrot, 1, 0, 0);
}

// World height of the camera: the camera of the flight, or while paused the orbit, read back from
// the camera's modelview (eye = -R^T t).
double CameraEyeY(const TGameContext& ctx) {
  if (!ctx.game.pauza) return ctx.game.jestkamera[1];
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // Column 1 of the rotation dotted with the translation, negated: an unrotated view with
  // translation (0, -50, 0) gives 50. This holds only while the modelview is the plain camera
  // view.
  return -(static_cast<double>(m[4]) * m[12] + static_cast<double>(m[5]) * m[13] + static_cast<double>(m[6]) * m[14]);
}

// Position and direction are read in the frame in force, which is the mothership's before its half
// turn. The beam of DrawBayBeam starts at x = -11 there, scaled by 30 and turned to +330, so this
// light at 380 sits 50 behind it and shines the same way.
void SetBayLight(const TRenderState& state, double level) {
  // Dims the searchlight's colours by the deck level, so a change to the headlight arrays shows in
  // the bay too.
  const auto scaled = [level](const std::array<GLfloat, 4>& c) {
    const auto s = static_cast<GLfloat>(level);
    return std::array<GLfloat, 4>{s * c[0], s * c[1], s * c[2], s * c[3]};
  };
  // Nothing here switches this light off again; SetupLights does so when it clears its flash
  // slots.
  glEnable(GL_LIGHT7);
  const GLfloat position[4] = {380, 35, 0, 1};
  glLightfv(GL_LIGHT7, GL_POSITION, position);
  glLightfv(GL_LIGHT7, GL_AMBIENT, scaled(state.lights.headlightAmbient).data());
  glLightfv(GL_LIGHT7, GL_DIFFUSE, scaled(state.lights.headlightDiffuse).data());
  glLightfv(GL_LIGHT7, GL_SPECULAR, scaled(state.lights.headlightSpecular).data());
  glLightf(GL_LIGHT7, GL_CONSTANT_ATTENUATION, 0.1f);
  glLightf(GL_LIGHT7, GL_LINEAR_ATTENUATION, 0);
  glLightf(GL_LIGHT7, GL_QUADRATIC_ATTENUATION, 0.000002f);
  GLfloat x = -1, y = -0.5f, z = 0;
  NormalizeVector(x, y, z);
  const GLfloat direction[3] = {x, y, z};
  glLightfv(GL_LIGHT7, GL_SPOT_DIRECTION, direction);
  glLightf(GL_LIGHT7, GL_SPOT_CUTOFF, 60);
  glLightf(GL_LIGHT7, GL_SPOT_EXPONENT, 10);
}

void TexturedVertex(GLfloat s, GLfloat t, GLfloat x, GLfloat y, GLfloat z) {
  // glVertex takes the texture coordinate current at that moment, so this call has to come first.
  glTexCoord2f(s, t);
  glVertex3f(x, y, z);
}

// The light falling out of the open docking bay, and the lit rim of the bay (scaled frame of the
// hull); b is the deck light level.
void DrawBayBeam(const TRenderState& state, double level) {
  // The level shapes the beam as well as its strength: at b = 1 the far end is 3 high with an
  // alpha of 0.14, at b = 0 the sheets lie flat with an alpha of 0.01.
  const auto b = static_cast<GLfloat>(level);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  glTranslatef(-11, -0.1f, 0);
  glEnable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // The sheets have no thickness and must show from both sides.
  glDisable(GL_CULL_FACE);
  glMaterialf(GL_FRONT, GL_SHININESS, 1);
  BindTexture2D(state, texBeam);
  glColor4f(1, 1, 0.9f, 0.13f * b + 0.01f);
  glPushMatrix();
  glTranslatef(0, -0.2f, 0);
  // The upper sheet of the beam, widening from 2 to 4 over its length of 10; the texture's t
  // coordinate runs along that length.
  glBegin(GL_QUADS);
  TexturedVertex(1, 0, 0, 0.23f * b, 1);
  TexturedVertex(1, 1, 10, 3 * b, 2);
  TexturedVertex(0, 1, 10, 3 * b, -2);
  TexturedVertex(0, 0, 0, 0.23f * b, -1);

  // The two side sheets, joining the edges of the upper sheet to the floor.
  TexturedVertex(1, 0, 0, 0, 1);
  TexturedVertex(1, 1, 10, 0, 2.3f);
  TexturedVertex(0, 1, 10, 3 * b, 2);
  TexturedVertex(0, 0, 0, 0.23f * b, 1);

  TexturedVertex(1, 0, 0, 0, -1);
  TexturedVertex(1, 1, 10, 0, -2.3f);
  TexturedVertex(0, 1, 10, 3 * b, -2);
  TexturedVertex(0, 0, 0, 0.23f * b, -1);
  glEnd();
  glPopMatrix();
  DisableTexturing();
  glColor4f(1, 1, 0.9f, 0.4f);
  // The earlier shift by -0.2 went away with glPopMatrix, so the rim needs it again.
  glTranslatef(0, -0.2f, 0);
  glBegin(GL_QUADS);
  glVertex3f(0.15f, 0.23f * b, 1);
  glVertex3f(0.25f, 0.15f * b, 1);
  glVertex3f(0.25f, 0.15f * b, -1);
  glVertex3f(0.15f, 0.23f * b, -1);

  glVertex3f(0.25f, 0.15f * b, 1);
  glVertex3f(0.28f, 0, 1);
  glVertex3f(0.28f, 0, -1);
  glVertex3f(0.25f, 0.15f * b, -1);
  glEnd();
  glPopMatrix();
  glPopAttrib();
}

// Guide lights closing in on the deck and two rows of red lights running towards it, seen from
// below once the lander has left the atmosphere (unscaled frame of the hull).
void DrawApproachLights(const TGameContext& ctx, const TRenderState& state) {
  const int32_t ticks = ctx.tickCount;
  // This shift is not popped here; DrawMothership pops its matrix straight after the call.
  glTranslatef(1, 0, 0);
  // The division drops the remainder, so the ring holds its angle while it closes and jumps by
  // half a radian every 60 ticks.
  const double a = static_cast<double>(ticks / 60) / 2;
  // The radius shrinks in twelve steps of five ticks: tick 33 counts as 30, giving r = 17 and an
  // alpha of 0.4. The lights start invisible at 34 and are brightest at the last step, near 2.8.
  const double r = 34 - static_cast<double>(Mod<int32_t>(ticks / 5 * 5, 60)) / 60 * 34;
  // Green for a living lander with namatce set and during arrival, red otherwise.
  const bool cleared = (ctx.player.namatce && ctx.player.zyje) || ctx.game.etap == missionArrival;
  const auto alpha = static_cast<GLfloat>((34 - r) / 34 * 0.8);
  for (int k = 0; k < 3; ++k) {
    const double angle = 120.0 * k * std::numbers::pi / 180 + a;
    DrawGlow(state, std::sin(angle) * r, -8, std::cos(angle) * r, 3, cleared ? 0.0f : 1.0f, cleared ? 1.0f : 0.0f, 0,
             alpha);
  }
  // Ten steps of 3.1 add up to the spacing of 31, and the sideways steps to 4 and 3.7 likewise.
  // When t wraps from 9 to 0, each light steps onto its neighbour's starting place and the rows
  // seem to run without a break.
  const double t = Mod<int32_t>(ticks / 10, 10);
  for (int i = 0; i < 10; ++i) {
    const double x = -31.0 * i - 35 - 3.1 * t;
    DrawGlow(state, x, -8, 4.0 * i + 8 + 0.4 * t, 2, 1, 0, 0, 0.6f);
    DrawGlow(state, x, -8, -(3.7 * i + 8 + 0.37 * t), 2, 1, 0, 0, 0.6f);
  }
}

}  // namespace

void DrawMothership(const TGameContext& ctx, TRandom& random, TRenderState& state) {
  if (!(ctx.starsVisibility > 0)) return;
  const TPoint3& m = ctx.mothership;
  const bool flight = ctx.game.etap == missionFlight;
  const bool landerOut =
      (ctx.game.etap == missionArrival && ctx.sequenceStep == 1 && ctx.player.y >= m.y + 2.4) || flight;
  const double deck = ctx.deckLight;
  const bool bayLit = landerOut && deck > 0;
  // Read before any push or translation, because while paused CameraEyeY takes the height from the
  // modelview. The 0 outside flight is never compared.
  const double eyeY = flight ? CameraEyeY(ctx) : 0;

  glPushMatrix();
  glTranslated(m.x, m.y + 8, m.z);
  if (bayLit) SetBayLight(state, deck);
  glRotatef(180, 0, 1, 0);

  glPushMatrix();
  glScalef(30, 30, 30);
  glFogi(GL_FOG_MODE, GL_EXP);
  // Without rescaling, the 30-fold scale leaves the hull's normals at a thirtieth of their length
  // for lighting, unless GL_NORMALIZE is on. It goes back on right after the hull so that later
  // models are lit as usual.
  glDisable(GL_RESCALE_NORMAL);
  DrawObject(state, ctx.objects[objMothership], kOwnTexture, false);
  glEnable(GL_RESCALE_NORMAL);
  if (!flight) {
    // The engines, seen in the arrival and departure sequences.
    for (const double z : {6.5, -6.5}) {
      const auto alpha = static_cast<GLfloat>(0.4 + 0.1 * random.RandomReal());
      DrawGlow(state, -14.5, -0.9, z, 0.4, 1, 1, 0.9f, alpha);
    }
  } else if (eyeY <= m.y - 40) {
    // Landing lights under the hull.
    static constexpr double kLamps[3][3] = {{-9, -2.8, 7}, {-9, -2.8, -7}, {10.4, -2.8, 0}};
    // These need the eye at least 40 below the mothership's height. One random number is drawn per
    // lamp, so the view also affects how far the generator advances.
    for (const auto& lamp : kLamps) {
      const auto alpha = static_cast<GLfloat>(0.4 + 0.1 * random.RandomReal());
      DrawGlow(state, lamp[0], lamp[1], lamp[2], 0.1, 1, 1, 0.9f, alpha);
    }
  }
  if (bayLit) DrawBayBeam(state, deck);
  // Leaves a fixed density, whatever SetupCamera chose, for everything drawn afterwards.
  glFogf(GL_FOG_DENSITY, 0.0015f);
  glPopMatrix();

  // Still in the half-turned frame, but out of the 30-fold scale, so its distances are in world
  // units.
  if (ctx.starsVisibility >= 1) DrawApproachLights(ctx, state);
  glPopMatrix();
}

void DrawTurrets(const TGameContext& ctx, TRenderState& state) {
  if (!(ctx.ground.widac > 0)) return;
  const TPlayer& player = ctx.player;
  for (size_t i = 0; i < ctx.turrets.size(); ++i) {
    const TTurretGun& t = ctx.turrets[i];
    if (!t.jest || t.rozwalone) continue;
    const TPlacement p = Place(ctx, t.x, t.z, state.ranges.turretViewRange);
    if (!p.inside) continue;
    glPushMatrix();
    glTranslated(p.x, t.y, p.z);
    // The sign test comes before the cast, since -1 as a size_t would become a huge index. Kind 0
    // refers to this array and kind 1 to the fighters.
    if (player.conamierzone == 0 && player.namierzone >= 0 && static_cast<size_t>(player.namierzone) == i)
      DrawCrosshair(state, 30);
    const bool gun = t.rodzaj != 0;
    // The turns build on each other: the first list stays unturned, the second and the glow follow
    // kier, and the last one also tilts by kat. Moving a call across a rotation changes which part
    // it moves with.
    glCallList(state.turretLists[0]);
    glRotated(-t.kier, 0, 1, 0);
    glCallList(state.turretLists[gun ? 2 : 1]);
    // The muzzle light: green while it aims at the lander, a faint violet otherwise; it shrinks
    // and fades as the glow phase rises.
    const double s = t.swiatlo;
    const double gx = gun ? 2 : -2.2, gy = gun ? 6.6 : 7.6, gz = gun ? 5.5 : 2.8;
    // As s goes from 0 to 30, the green glow shrinks from 4 to 2 and its alpha falls from 0.9 to
    // 0.6.
    if (t.namierza)
      DrawGlow(state, gx, gy, gz, 4 - s / 15, 0.3f, 1, 0.4f, static_cast<GLfloat>(0.9 - s / 100));
    else
      DrawGlow(state, gx, gy, gz, 2 - s / 70, 1, 0.2f, 0.8f, static_cast<GLfloat>(0.7 - s / 160));
    glRotated(t.kat, 1, 0, 0);
    glCallList(state.turretLists[gun ? 4 : 3]);
    glPopMatrix();
  }
}

void DrawRockets(const TGameContext& ctx, TRandom& random, TRenderState& state) {
  glDisable(GL_COLOR_MATERIAL);
  for (const TRocket& r : ctx.rockets) {
    if (!r.jest) continue;
    glPushMatrix();
    glTranslated(static_cast<double>(TGameMath::ToScreenX(ctx, r.x)), r.y,
                 static_cast<double>(TGameMath::ToScreenZ(ctx, r.z)));
    Orient(r.kier, r.kierdol, r.obrot);
    switch (r.rodzaj) {
      case projectileRocket:
        glCallList(state.rocketList);
        if (r.paliwo > 0) {
          // Drawn into named values first because C++ does not fix the order in which arguments
          // are evaluated; the same numbers then always reach the same parameters.
          const double q1 = random.RandomReal();
          const double q2 = random.RandomReal();
          DrawGlow(state, -2.4, 0, 0, q1 + 4, 1, 1, 0.8f, static_cast<GLfloat>(0.8 + 0.2 * q2));
        }
        break;
      case projectileBullet:
        // A bullet is a plain line fading out 9 units behind its head. It needs colour material
        // for its vertex colours, and switching that off again returns to the state set before the
        // loop.
        DisableTexturing();
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_BLEND);
        glBegin(GL_LINES);
        glColor4f(1, 1, 1, 1);
        glVertex3f(0, 0, 0);
        glColor4f(1, 1, 1, 0);
        glVertex3f(-9, 0, 0);
        glEnd();
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_BLEND);
        break;
      case projectileFlare: {
        // A burnt-out fireball is smaller and fainter.
        const bool spent = r.paliwo < 1;
        // Two overlapping glows with separate random values make the flicker. Sizes run from 20 to
        // 40 with alphas from 0.8 to 1, or from 9 to 29 and 0.3 to 0.5 once spent.
        for (int k = 0; k < 2; ++k) {
          const double q1 = random.RandomReal();
          const double q2 = random.RandomReal();
          const double q3 = random.RandomReal();
          const double q4 = random.RandomReal();
          DrawGlow(state, 0, 0, 0, 20 * q1 + 20 - (spent ? 11 : 0), 1, static_cast<GLfloat>(0.9 + 0.1 * q2),
                   static_cast<GLfloat>(0.8 + 0.2 * q3), static_cast<GLfloat>(0.8 + 0.2 * q4 - (spent ? 0.5 : 0)));
        }
        break;
      }
      default:
        break;
    }
    glPopMatrix();
  }
}

void DrawFighters(const TGameContext& ctx, TRandom& random, TRenderState& state) {
  const TPlayer& player = ctx.player;
  for (size_t i = 0; i < ctx.fighters.size(); ++i) {
    const TFighter& f = ctx.fighters[i];
    if (!f.jest) continue;
    const TPlacement p = Place(ctx, f.x, f.z, state.ranges.viewRange);
    if (!p.inside) continue;
    glPushMatrix();
    glTranslated(p.x, f.y, p.z);
    // Tested before Orient so that the marker stays in an unrotated frame.
    if (player.conamierzone == 1 && player.namierzone >= 0 && static_cast<size_t>(player.namierzone) == i)
      DrawCrosshair(state, 15);
    Orient(f.kier, f.kierdol, f.obrot);
    glCallList(state.fighterList);
    for (const double z : {-3.0, 3.0}) {
      const auto alpha = static_cast<GLfloat>(0.7 + 0.05 * random.RandomReal());
      // The x axis points forward, so -7.2 puts both glows towards the tail, one on each side.
      DrawGlow(state, -7.2, 0.7, z, 6, 1, 1, 0.9f, alpha);
    }
    glPopMatrix();
  }
}

void DrawDebris(const TGameContext& ctx, TRandom& random, TRenderState& state) {
  for (const TTrash& t : ctx.trash) {
    // A piece whose model index lies beyond the loaded objects is skipped instead of reading past
    // the array.
    if (!t.jest || t.nobiekt >= ctx.objects.size()) continue;
    const TPlacement p = Place(ctx, t.x, t.z, state.ranges.viewRange);
    if (!p.inside) continue;
    glPushMatrix();
    glTranslated(p.x, t.y, p.z);
    glRotated(t.obrx, 1, 0, 0);
    glRotated(t.obry, 0, 1, 0);
    glRotated(t.obrz, 0, 0, 1);
    const Tobiekt& model = ctx.objects[t.nobiekt];
    // A survivor is drawn as a whole model and takes no random generator; other debris is a single
    // group of its model, drawn with the piece's own damage values.
    if (t.nobiekt == objSurvivor)
      DrawObject(state, model, kOwnTexture, false);
    else
      DrawObjectGroup(random, state, model, t.element, true, t.randuszkodzenia, t.silaskrzywien, false,
                      kOwnTexture);
    glPopMatrix();
  }
}

}  // namespace pelicarto
