#pragma once
// The survivors in flight: each one an articulated figure made of the groups of the survivor model
// (one display list per group, state.bodyPartLists), posed from its animation state (walking,
// waving, standing), with a head that turns and nods on its own and a torso that follows the head
// beyond a dead zone, and a soft shadow blob on the ground (or on the mothership's deck).
//
// One instance lives for the whole program; it is made during loading after the model lists.

#include <cstdint>

#include "game/render/render_state.h"

namespace pelicarto {

struct TGameContext;
class TSurvivor;

// What the survivor model's groups are to the poses.
enum : int32_t {
  bodyTorso = 0,
  bodyTorso2 = 1,
  bodyHead = 2,
  bodyFirstUpperArm = 3,
  bodyFirstForearm = 4,
  bodySecondForearm = 5,
  bodySecondUpperArm = 6,
  bodyFirstThigh = 7,
  bodyFirstShin = 8,
  bodyFirstFoot = 9,
  bodySecondShin = 10,
  bodySecondFoot = 11,
  bodySecondThigh = 12,
  bodyTorso3 = 13,
  bodyHead2 = 14,
};

class TSurvivorsRenderer {
 public:
  // Draws every existing survivor, in list order, inside a square window of the survivors' view
  // range around the lander. Reads the context only.
  void RenderSurvivors(const TGameContext& ctx, const TRenderState& state);

  // The torso's turn about the vertical axis for a head turned `headSide` degrees: none within
  // 40 degrees either side, two thirds of the excess beyond.
  static double TorsoTwist(long double headSide);

 private:
  void DrawSurvivor(const TGameContext& ctx, const TRenderState& state, const TSurvivor& s) const;
  void DrawPose(const TGameContext& ctx, const TRenderState& state, const TSurvivor& s, int texture) const;
  static void DrawBodyPart(const TRenderState& state, int32_t group, int texture);
  static void DrawHead(const TGameContext& ctx, const TRenderState& state, const TSurvivor& s, int texture);
  static void ApplyTorsoTwist(const TSurvivor& s);
  static void DrawTorso(const TRenderState& state, const TSurvivor& s, int texture);
  static void DrawShadow(const TGameContext& ctx, const TRenderState& state, const TSurvivor& s, double xs,
                         double zs);

  // The drawing window of this frame (world x and z), centred on the lander.
  long double xod_ = 0, xdo_ = 0, zod_ = 0, zdo_ = 0;
};

}  // namespace pelicarto
