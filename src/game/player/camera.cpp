/*
 * Works out the flight camera and the sound listener from the lander once per tick. CameraStep
 * first glides the drawn camera towards the goal left by the previous tick and then lets ApplyMode
 * write a new goal, so most modes follow the lander with a delay. Both cameras live in ctx.game
 * between ticks, and the observer mode reads its own last goal back as its starting place.
 * ListenerStep has to run after CameraStep, because it measures the listener's velocity from the
 * eye that CameraStep returned.
 */
#include "game/player/camera.h"

#include <array>
#include <cmath>
#include <numbers>

#include "game/world/context.h"
#include "game/world/ground.h"
#include "shared/config/config.h"
#include "shared/math/angles.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {

// Seconds per tick, as the listener's velocity is given per second (doubled).
constexpr double kTickSeconds = 0.0166667;
// Length of the forward and top vectors given to the listener. Forward has no y part, so the two
// stay at right angles.
constexpr double kListenerScale = 0.03;

using TCamera = std::array<double, 9>;

// Where the lander is and how it moves, as the camera modes read it.
struct TView {
  double x, y, z;     // position
  double dx, dy, dz;  // velocity
  // Heading 0 points along -z: ahead of the lander is (sin, -cos) and behind it is (-sin, +cos),
  // which explains the signs in all modes.
  double sinK, cosK;  // heading
  double sinA, cosA;  // lagging heading: the view swings after the lander's turns
  double h;           // horizontal speed
};

TView ViewOf(const TPlayer& p) {
  // With kier 90 and szybkier 3 the view uses 84 degrees, so it trails a turn and lines up again
  // once szybkier is back to 0.
  const double a = p.kier - 2 * p.szybkier;
  return {p.x,
          p.y,
          p.z,
          p.dx,
          p.dy,
          p.dz,
          std::sin(p.kier * kRadPerDeg),
          std::cos(p.kier * kRadPerDeg),
          std::sin(a * kRadPerDeg),
          std::cos(a * kRadPerDeg),
          SafeSqrt(p.dx * p.dx + p.dz * p.dz)};
}

void SetTriple(TCamera& c, size_t at, double x, double y, double z) {
  c[at] = x;
  c[at + 1] = y;
  c[at + 2] = z;
}

void SetUnitTriple(TCamera& c, size_t at, double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  // A zero vector is stored as it is, since dividing by its length would give NaN.
  if (length > 0) {
    x /= length;
    y /= length;
    z /= length;
  }
  SetTriple(c, at, x, y, z);
}

double Distance(double x1, double y1, double z1, double x2, double y2, double z2) {
  const double dx = x1 - x2, dy = y1 - y2, dz = z1 - z2;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The goal eye at the nearest landing field (or the mothership) when one lies within 500, else
// 40 behind the lander at its height.
void LandfieldEye(TGameContext& ctx, const TView& v, TCamera& goal) {
  const TGround& g = ctx.ground;
  double best = 999999;
  bool haveField = false;
  TPoint3 field;
  for (const TLandfield& f : ctx.landfields) {
    // Fields are stored as grid cells; cell size and ground origin turn them into world positions,
    // and the height comes from the terrain there.
    const double lx = static_cast<double>(f.x) * g.wlk + g.px;
    const double lz = static_cast<double>(f.z) * g.wlk + g.pz;
    const double ly = GroundHeightAt(ctx, lx, lz, 0);
    const double d = Distance(v.x, v.y, v.z, lx, ly, lz);
    // The first field is taken at whatever distance, later ones only when strictly nearer.
    if (!haveField || d < best) {
      best = d;
      field = {lx, ly, lz};
      haveField = true;
    }
  }
  const TPoint3& m = ctx.mothership;
  bool mothership = false;
  const double dm = Distance(v.x, v.y, v.z, m.x - 5, m.y - 6, m.z);
  // The mothership competes with the nearest field: with a field at 300 and the mothership at 200
  // the latter is used. With both beyond 500 the eye falls back to a place behind the lander.
  if (dm < best) {
    best = dm;
    mothership = true;
  }

  if (best <= 500 && mothership) {
    SetTriple(goal, 0, m.x + 5, m.y + 6, m.z);
  } else if (best <= 500 && haveField) {
    SetTriple(goal, 0, field.x, field.y + 5, field.z);
  } else {
    SetTriple(goal, 0, v.x - 40 * v.sinA, v.y, v.z + 40 * v.cosA);
  }
}

// The observer of mode 8 keeps its place between 30 and 100 from the lander, steps back when the
// lander comes closer, creeps after it beyond 100 and is set down ahead of it beyond 400.
void ObserverEye(TGameContext& ctx, const TView& v, TCamera& goal) {
  // The goal eye of the last tick is this mode's only memory, so the observer starts from wherever
  // the previous mode left it.
  double gx = goal[0], gy = goal[1], gz = goal[2];
  double d = Distance(v.x, v.y, v.z, gx, gy, gz);
  if (d < 30) {
    // Avoids 0/0 below. The offset is zero too, so the eye then stays on the lander until the two
    // part.
    if (d == 0) d = 0.1;
    // Stretches the offset to a length of exactly 30 in the same direction: at distance 10 each
    // part is tripled.
    gx = v.x + (gx - v.x) * 30 / d;
    gy = v.y + (gy - v.y) * 30 / d;
    gz = v.z + (gz - v.z) * 30 / d;
  } else if (d > 400) {
    // The new place lies around the lander's heading, with the random turn spread over 60 degrees
    // centred on it, and at most 400 away horizontally.
    const double b = (ctx.player.kier + 60 * (ctx.random.RandomReal() - 0.5)) * kRadPerDeg;
    const double radius = 400 - ctx.random.RandomInt(100);
    gx = v.x + radius * std::sin(b);
    gy = v.y + 70 * (ctx.random.RandomReal() - 0.5);
    gz = v.z - radius * std::cos(b);
    const double ground = GroundHeightAt(ctx, gx, gz, gy);
    // Tested after the random height is drawn, so that hills cannot swallow the observer.
    if (gy < ground + 20) gy = ground + 20 + ctx.random.RandomInt(30);
  } else if (d > 100) {
    // Covers 1/501 of the gap per tick, about 0.6 at a distance of 300, so a moving lander easily
    // pulls away.
    gx = (500 * gx + v.x) / 501;
    gy = (500 * gy + v.y) / 501;
    gz = (500 * gz + v.z) / 501;
  }
  SetTriple(goal, 0, gx, gy, gz);
}

void ApplyMode(TGameContext& ctx, TCamera& goal, TCamera& current) {
  const TView v = ViewOf(ctx.player);
  // Up is reset to vertical each tick; only the far chase and cockpit modes replace it below, so
  // their tilt does not linger in other modes.
  SetTriple(goal, 6, 0, 1, 0);
  switch (ctx.cameraMode) {
    case cameraCloseBehind:
      // Writing the current camera overrides the glide made earlier in the same step, so the view
      // is rigidly tied to the lander. The up vector still glides, as it goes through the goal.
      SetTriple(current, 0, v.x - 7 * v.sinA, v.y + 10, v.z + 7 * v.cosA);
      SetTriple(current, 3, v.x, v.y + 9, v.z);
      break;
    case cameraLookUp:
      SetTriple(goal, 0, v.x - 30 * v.sinA, v.y - 30, v.z + 30 * v.cosA);
      SetTriple(goal, 3, v.x, v.y, v.z);
      break;
    case cameraFarChase: {
      // The horizontal part has length 1, so the length below is never zero. In level flight the
      // direction slopes down by 0.5 per 1 ahead, which puts the eye about 26.8 above the lander.
      double ux = v.sinK, uy = v.dy / 2 - 0.5, uz = -v.cosK;
      const double length = std::sqrt(ux * ux + uy * uy + uz * uz);
      ux /= length;
      uy /= length;
      uz /= length;
      SetTriple(goal, 0, v.x - 60 * ux, v.y - 60 * uy, v.z - 60 * uz);
      SetTriple(goal, 3, v.x + 50 * ux, v.y + 50 * uy, v.z + 50 * uz);
      // Leans up towards the motion. The sideways part is h against 1 + h upwards, so the tilt
      // stays below 45 degrees at any speed.
      SetUnitTriple(goal, 6, v.dx, 1 + v.h, v.dz);
      break;
    }
    case cameraFront:
      SetTriple(goal, 0, v.x + 30 * v.sinA, v.y + 10, v.z - 30 * v.cosA);
      SetTriple(goal, 3, v.x, v.y + 5, v.z);
      break;
    case cameraMiddleBehind:
      SetTriple(goal, 0, v.x - 30 * v.sinA, v.y + 10, v.z + 30 * v.cosA);
      SetTriple(goal, 3, v.x, v.y + 5, v.z);
      break;
    case cameraTop:
      SetTriple(goal, 0, v.x - 15 * v.sinA, v.y + 170, v.z + 15 * v.cosA);
      SetTriple(goal, 3, v.x, v.y, v.z);
      break;
    case cameraLandfield:
      LandfieldEye(ctx, v, goal);
      SetTriple(goal, 3, v.x, v.y, v.z);
      break;
    case cameraCockpit:
      // One tick ahead, one unit in front of and three above the centre, looking down more the
      // faster the lander moves.
      SetTriple(current, 0, v.x + v.dx + v.sinK, v.y + v.dy + 3, v.z + v.dz - v.cosK);
      // At rest the view drops 4 over the 9 units between eye and look-at; at a horizontal speed
      // of 4 it drops 6.
      SetTriple(current, 3, v.x + v.dx + 10 * v.sinK, v.y + v.dy - 1 - v.h / 2, v.z + v.dz - 10 * v.cosK);
      // A horizontal speed of 6 tilts up by 45 degrees. It is set on the goal, so the cockpit
      // banks smoothly although its eye jumps with the lander.
      SetUnitTriple(goal, 6, v.dx / 6, 1, v.dz / 6);
      break;
    case cameraObserver:
      ObserverEye(ctx, v, goal);
      SetTriple(goal, 3, v.x, v.y, v.z);
      break;
    default:
      break;
  }
}

}  // namespace

TPoint3 CameraStep(TGameContext& ctx) {
  TCamera& goal = ctx.game.kamera;
  TCamera& current = ctx.game.jestkamera;
  // Has to be copied before the glide and the mode change the current eye, or the listener's
  // velocity would come out as zero.
  const TPoint3 eyeBefore{current[0], current[1], current[2]};

  for (size_t i = 0; i < current.size(); ++i) {
    // From 0 towards a goal of 11 the value goes to 1, then to about 1.91. Values that have
    // arrived are left alone and pick up no rounding.
    if (current[i] != goal[i]) current[i] = (goal[i] + 10 * current[i]) / 11;
  }

  ApplyMode(ctx, goal, current);

  // The goal's own height is passed along, so over the mothership the deck counts as ground, while
  // an eye more than 60 below it gets the terrain.
  const double floor = GroundHeightAt(ctx, goal[0], goal[2], goal[1]) + 3;
  if (goal[1] < floor) goal[1] = floor;
  return eyeBefore;
}

void ListenerStep(TGameContext& ctx, const TPoint3& eyeBefore) {
  const TCamera& current = ctx.game.jestkamera;
  ctx.game.katkamera = HeadingOf(current[0] - current[3], current[2] - current[5]);

  const std::array<float, 3> position{static_cast<float>(current[0]), static_cast<float>(current[1]),
                                      static_cast<float>(current[2])};
  // A move of 1 in one tick is reported as about 30 per second.
  const std::array<float, 3> velocity{static_cast<float>((current[0] - eyeBefore.x) / (2 * kTickSeconds)),
                                      static_cast<float>((current[1] - eyeBefore.y) / (2 * kTickSeconds)),
                                      static_cast<float>((current[2] - eyeBefore.z) / (2 * kTickSeconds))};
  const double heading = ctx.game.katkamera * kRadPerDeg;
  const std::array<float, 3> forward{static_cast<float>(kListenerScale * std::sin(heading)), 0.0f,
                                     static_cast<float>(-kListenerScale * std::cos(heading))};
  const std::array<float, 3> top{0.0f, static_cast<float>(kListenerScale), 0.0f};
  ctx.sfx->SetListener(position, velocity, forward, top);

  // The control's offset from the first one is the mode number, so the controls and the camera
  // modes must keep the same order. If several are pressed in one tick, the last wins.
  for (int control = kCtlCamera1; control <= kCtlCamera9; ++control) {
    if (ctx.config->GameController.Control(control).Pressed()) ctx.cameraMode = control - kCtlCamera1;
  }
}

}  // namespace pelicarto
