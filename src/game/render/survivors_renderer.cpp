/*
 * Draws the survivors with fixed-function OpenGL, calling one display list per body part under
 * that part's own matrix. RenderSurvivors sets the window around the lander first, because
 * DrawSurvivor reads it to pick the nearby copy of the wrapping world and to drop figures outside.
 * DrawPose then assembles head, torso and limbs. Every limb part starts again from the figure's
 * matrix, not from its parent part's, so a forearm, shin or foot repeats the turn of the joint
 * above it. The shadow follows once the figure's matrix is popped, so it neither turns nor tips
 * with the body.
 */
#include "game/render/survivors_renderer.h"

#include <cmath>

#include "game/render/textures.h"
#include "game/world/context.h"
#include "game/world/ground.h"
#include "shared/math/angles.h"

namespace pelicarto {

namespace {



// OpenGL multiplies each new transform on the right, so the call written last acts on the vertices
// first. A turn about a joint therefore reads: move to the joint, turn, move back.
void RotateX(double a) { glRotated(a, 1, 0, 0); }
void RotateZ(double a) { glRotated(a, 0, 0, 1); }
void Move(double x, double y, double z) { glTranslated(x, y, z); }

// The figures' poses.
enum class TPose { standing, walking, waving };

// A survivor that has stopped keeps its moving pose until ani is exactly 0, so a stride is not cut
// off halfway.
TPose PoseOf(const TSurvivor& s) {
  if (s.stoi && s.ani == 0) return TPose::standing;
  return s.rodzani == 1 ? TPose::waving : TPose::walking;
}

}  // namespace

// Subtracting the dead zone before dividing keeps the twist continuous at its edges: 40 gives 0,
// 70 gives 20 and -100 gives -40.
double TSurvivorsRenderer::TorsoTwist(long double headSide) {
  const double a = static_cast<double>(headSide);
  if (a > 40) return (a - 40) / 1.5;
  if (a < -40) return (a + 40) / 1.5;
  return 0;
}

void TSurvivorsRenderer::RenderSurvivors(const TGameContext& ctx, const TRenderState& state) {
  const TPlayer& p = ctx.player;
  const long double reach = static_cast<long double>(state.ranges.survivorViewRange) * ctx.ground.wlk;
  xod_ = p.x - reach;
  xdo_ = p.x + reach;
  zod_ = p.z - reach;
  zdo_ = p.z + reach;
  for (const auto& s : ctx.survivors)
    if (s->jest) DrawSurvivor(ctx, state, *s);
}

void TSurvivorsRenderer::DrawSurvivor(const TGameContext& ctx, const TRenderState& state, const TSurvivor& s) const {
  // Those on the ground vanish once the camera is above the atmosphere, those on the mothership
  // while the stars are not seen.
  const bool seen = (s.nalotnisku >= 0 && ctx.ground.widac > 0) || (s.nalotnisku < 0 && ctx.starsVisibility > 0) ||
                    s.zawszewidac;
  if (!seen) return;

  // The copy of the world next to the lander (px, pz are negative for a centred map: the shift
  // is one map width).
  long double xs = s.x, zs = s.z;
  // Only one shift is tried on each axis. With px = -1000 and a window from 800 to 1200, a
  // survivor at -950 is moved by 2000 to 1050 and drawn; one at 0 moves to 2000 and is dropped by
  // the test below.
  if (xs < xod_)
    xs = s.x - 2 * ctx.ground.px;
  else if (xs > xdo_)
    xs = s.x + 2 * ctx.ground.px;
  if (zs < zod_)
    zs = s.z - 2 * ctx.ground.pz;
  else if (zs > zdo_)
    zs = s.z + 2 * ctx.ground.pz;
  if (xs < xod_ || xs > xdo_ || zs < zod_ || zs > zdo_) return;

  const int texture = s.zly ? texBadPilot : texPilot;
  // The model's origin is 2 above the feet; a falling survivor tips over about its feet.
  glPushMatrix();
  glTranslated(static_cast<double>(xs), s.y + 2, static_cast<double>(zs));
  glRotated(static_cast<double>(s.kier), 0, -1, 0);
  glRotated(180, 0, 1, 0);
  // The tilt acts before the heading turns above, so the figure tips along its own facing,
  // whatever its heading.
  Move(0, -2, 0);
  RotateX(s.przewroc);
  Move(0, 2, 0);
  DrawPose(ctx, state, s, texture);
  glPopMatrix();

  DrawShadow(ctx, state, s, static_cast<double>(xs), static_cast<double>(zs));
}

void TSurvivorsRenderer::DrawPose(const TGameContext& ctx, const TRenderState& state, const TSurvivor& s,
                                  int texture) const {
  // The standing pose matches neither branch below: its limbs keep the model's own position, apart
  // from the arms following the torso.
  const TPose pose = PoseOf(s);
  DrawHead(ctx, state, s, texture);
  DrawTorso(state, s, texture);

  const double ani = s.ani;
  // The half-turn offset makes sinB equal to -sinA, which keeps left and right limbs in opposite
  // phase.
  const double sinA = SinDeg(ani), sinB = SinDeg(ani + 180);
  for (int32_t i = 0; i < state.bodyPartCount && i < static_cast<int32_t>(state.bodyPartLists.size()); ++i) {
    // Head and torso are already drawn above with their own turns.
    if (i == bodyTorso || i == bodyTorso2 || i == bodyHead || i == bodyTorso3 || i == bodyHead2) continue;
    glPushMatrix();
    const bool arm = i == bodyFirstUpperArm || i == bodyFirstForearm || i == bodySecondUpperArm ||
                     i == bodySecondForearm;
    // The twist comes before the limb's own turns, so the shoulder pivots are carried round with
    // the torso; the legs do not follow it.
    if (arm) ApplyTorsoTwist(s);
    if (pose == TPose::walking) {
      switch (i) {
        case bodyFirstUpperArm:
        case bodySecondUpperArm: {
          // Arms swing forwards and back in opposite phase about the shoulder.
          const double swing = i == bodyFirstUpperArm ? sinA : sinB;
          Move(0, 0.48, 0);
          RotateX(30 * swing);
          Move(0, -0.48, 0);
          break;
        }
        case bodyFirstForearm:
        case bodySecondForearm: {
          // The forearm bends at an elbow 0.2 below the shoulder pivot.
          const double swing = i == bodyFirstForearm ? sinA : sinB;
          Move(0, 0.48, 0);
          RotateX(30 * swing);
          Move(0, -0.68, 0);
          // The elbow angle runs from -90 to -10 degrees, so the arm never quite straightens. The
          // three moves add up to zero, which leaves the forearm in place when both angles are
          // zero.
          RotateX(40 * swing - 50);
          Move(0, 0.2, 0);
          break;
        }
        case bodyFirstThigh:
          // The thigh swings between -60 and 20 degrees about the model's origin, so the hip needs
          // no moves.
          RotateX(40 * sinA - 20);
          break;
        case bodyFirstShin:
        case bodyFirstFoot:
          // The knee is 1.4 below the hip.
          RotateX(40 * sinA - 20);
          Move(0, -1.4, 0);
          // The knee bends between 10 and 90 degrees and never backwards: 10 at ani = 0, 50 at 90
          // and 90 at 180. Shin and foot share these turns, so they stay joined.
          RotateX(40 * CosDeg(ani + 180) + 50);
          Move(0, 1.4, 0);
          break;
        case bodySecondThigh:
          RotateX(40 * sinB - 20);
          break;
        case bodySecondShin:
        case bodySecondFoot:
          RotateX(40 * sinB - 20);
          Move(0, -1.4, 0);
          RotateX(40 * CosDeg(ani) + 50);
          Move(0, 1.4, 0);
          break;
        default:
          break;
      }
    } else if (pose == TPose::waving) {
      // Both arms raised sideways above the head, waving; the legs stand straight.
      switch (i) {
        case bodyFirstUpperArm:
          Move(-0.64, 0.56, 0);
          // The angle runs from 170 to 250 degrees. The other arm's angle is always 360 minus this
          // one, for example 250 and 110 at ani = 90, so the arms mirror each other.
          RotateZ(40 * sinA + 210);
          Move(0.64, -0.56, 0);
          break;
        case bodyFirstForearm:
          Move(-0.64, 0.56, 0);
          RotateZ(40 * sinA + 210);
          // This reaches the elbow at (-0.64, -0.24) in the model; the last move undoes both
          // offsets.
          Move(0, -0.8, 0);
          RotateZ(30 * sinA - 20);
          Move(0.64, 0.24, 0);
          break;
        case bodySecondUpperArm:
          Move(0.64, 0.56, 0);
          RotateZ(40 * sinB + 150);
          Move(-0.64, -0.56, 0);
          break;
        case bodySecondForearm:
          Move(0.64, 0.56, 0);
          RotateZ(40 * sinB + 150);
          Move(0, -0.8, 0);
          RotateZ(30 * sinB + 20);
          Move(-0.64, 0.24, 0);
          break;
        default:
          break;
      }
    }
    DrawBodyPart(state, i, texture);
    glPopMatrix();
  }
}

void TSurvivorsRenderer::DrawBodyPart(const TRenderState& state, int32_t group, int texture) {
  // A model with fewer groups draws only those it has.
  if (group < 0 || group >= state.bodyPartCount || group >= static_cast<int32_t>(state.bodyPartLists.size()))
    return;
  BindTexture2D(state, texture);
  glCallList(state.bodyPartLists[static_cast<size_t>(group)]);
}

void TSurvivorsRenderer::DrawHead(const TGameContext& ctx, const TRenderState& state, const TSurvivor& s,
                                  int texture) {
  glPushMatrix();
  // Scaling with these moves leaves one height fixed, 0.5 for big heads and 0.3 otherwise, and the
  // head grows away from it.
  if (ctx.cheatCodes.bigHeads) {
    Move(0, -1.5, 0);
    glScaled(4, 4, 4);
  } else {
    Move(0, -0.15, 0);
    glScaled(1.5, 1.5, 1.5);
  }
  // The head turns and nods about the neck.
  Move(0, 0.7, -0.1);
  // The nod is applied inside the side turn, so its axis turns with the head.
  glRotated(static_cast<double>(s.headSideAngle), 0, 1, 0);
  RotateX(static_cast<double>(s.headUpAngle));
  Move(0, -0.7, 0.1);
  DrawBodyPart(state, bodyHead, texture);
  DrawBodyPart(state, bodyHead2, texture);
  glPopMatrix();
}

void TSurvivorsRenderer::ApplyTorsoTwist(const TSurvivor& s) { glRotated(TorsoTwist(s.headSideAngle), 0, 1, 0); }

void TSurvivorsRenderer::DrawTorso(const TRenderState& state, const TSurvivor& s, int texture) {
  glPushMatrix();
  ApplyTorsoTwist(s);
  DrawBodyPart(state, bodyTorso, texture);
  DrawBodyPart(state, bodyTorso2, texture);
  DrawBodyPart(state, bodyTorso3, texture);
  glPopMatrix();
}

void TSurvivorsRenderer::DrawShadow(const TGameContext& ctx, const TRenderState& state, const TSurvivor& s,
                                    double xs, double zs) {
  // The shadow follows the ground or, by the survivor's height, the mothership's deck.
  const auto h = [&](double a, double b) { return GroundHeightAt(ctx, a, b, s.y) + 0.2; };
  glPushMatrix();
  // Only x and z are moved, since the corner heights from h are already world heights. Each corner
  // samples its own spot, so the quad tilts with a slope.
  glTranslated(xs, 0, zs);
  BindTexture2D(state, texShadow);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glEnable(GL_COLOR_MATERIAL);
  glColor4f(1, 1, 1, 0.4f);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex3d(-1, h(xs - 1, zs + 1), 1);
  glTexCoord2f(1, 1);
  glVertex3d(1, h(xs + 1, zs + 1), 1);
  glTexCoord2f(1, 0);
  glVertex3d(1, h(xs + 1, zs - 1), -1);
  glTexCoord2f(0, 0);
  glVertex3d(-1, h(xs - 1, zs - 1), -1);
  glEnd();
  glDisable(GL_BLEND);
  DisableTexturing();
  glPopMatrix();
}

}  // namespace pelicarto
