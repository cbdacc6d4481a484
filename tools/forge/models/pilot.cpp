// pilot.obj: a survivor, built in the game's units and written at 1/0.4 (the game loads it ×0.4).
// Hips at the origin, feet 2 below, knees 1.4 below the hips, front +z. Fifteen groups, as the
// figure is posed:
//   0 chest, 1 hips, 13 backpack (torso); 2 head with neck, 14 helmet (the head is drawn 1.5 times
//   larger about the neck point (0, 0.7, -0.1)); 3 upper and 4 lower first arm (shoulder at
//   x -0.6, elbow 0.2 below the origin); 6 upper and 5 lower second arm (x +0.6); 7 thigh,
//   8 shin and 9 boot of the first leg (x -0.2); 12 thigh, 10 shin and 11 boot of the second.

#include "art/atlas.h"
#include "art/catalog.h"

namespace pelicarto::forge {
namespace {

using namespace figure_skin;

constexpr double kLoadScale = 0.4;

TUvRect U(const TSwatch& s) {
  return Uv(s, kSize);
}

const TMat4 kFile = TMat4::Scale(1 / kLoadScale);

void UpperArm(TMesh& mesh, double side) {
  const TVec3 shoulder{side * 0.5, 0.5, 0}, elbow{side * 0.54, -0.2, 0.0};
  mesh.Sphere(kFile * TMat4::Translate(shoulder), 0.13, 10, 6, U(kSuit));
  mesh.Tube(kFile, shoulder, elbow, 0.105, 0.088, 10, U(kSuit));
}

void LowerArm(TMesh& mesh, double side) {
  const TVec3 elbow{side * 0.54, -0.2, 0.0}, wrist{side * 0.56, -0.72, 0.04};
  mesh.Sphere(kFile * TMat4::Translate(elbow), 0.088, 8, 5, U(kSuit));
  mesh.Tube(kFile, elbow, wrist, 0.088, 0.075, 10, U(kSuit));
  mesh.Sphere(kFile * TMat4::Translate(side * 0.565, -0.82, 0.05) * TMat4::Scale(0.75, 1.1, 0.9), 0.1, 8, 6,
              U(kGloves));
}

void Thigh(TMesh& mesh, double x) {
  mesh.Tube(kFile, {x, 0.02, 0}, {x, -1.4, 0.02}, 0.17, 0.125, 10, U(kSuit));
}

void Shin(TMesh& mesh, double x) {
  mesh.Sphere(kFile * TMat4::Translate(x, -1.4, 0.02), 0.125, 8, 5, U(kSuit));
  mesh.Tube(kFile, {x, -1.4, 0.02}, {x, -1.78, 0.0}, 0.125, 0.105, 10, U(kSuit));
}

void Boot(TMesh& mesh, double x) {
  mesh.BevelBox(kFile * TMat4::Translate(x, -1.89, 0.06), {0.12, 0.11, 0.2}, 0.04, U(kBoots));
  mesh.Tube(kFile, {x, -1.82, 0}, {x, -1.68, 0}, 0.115, 0.12, 10, U(kBoots), false);
}

}  // namespace

TMesh MakePilot() {
  TMesh mesh;

  // 0: chest, shoulders and the base of the neck.
  mesh.Group("chest");
  {
    TLatheOptions o;
    o.segments = 14;
    mesh.Lathe(kFile * TMat4::Scale(1, 1, 0.62),
               {{0, 0.0}, {0.3, 0.0}, {0.34, 0.2, true}, {0.4, 0.42, true}, {0.42, 0.55, true},
                {0.3, 0.65, true}, {0.13, 0.68}, {0.1, 0.7}, {0, 0.7}},
               U(kChest), o);
  }

  // 1: the hips.
  mesh.Group("hips");
  {
    TLatheOptions o;
    o.segments = 14;
    mesh.Lathe(kFile * TMat4::Scale(1, 1, 0.66),
               {{0, -0.22}, {0.28, -0.22}, {0.34, -0.1, true}, {0.33, 0.04}, {0.3, 0.06}, {0, 0.06}}, U(kSuit), o);
  }

  // 2: head and neck (in model size; the renderer draws the head 1.5 times larger about the neck).
  mesh.Group("head");
  {
    mesh.Tube(kFile, {0, 0.56, -0.04}, {0, 0.8, -0.02}, 0.075, 0.07, 10, U(kFace), false);
    mesh.Sphere(kFile * TMat4::Translate(0, 0.88, 0.01) * TMat4::Scale(0.92, 1.05, 1.0), 0.17, 16, 10, U(kFace));
    // ears
    for (int s = -1; s <= 1; s += 2)
      mesh.Sphere(kFile * TMat4::Translate(s * 0.155, 0.87, -0.01) * TMat4::Scale(0.35, 0.6, 0.45), 0.08, 6, 4,
                  U(kFace));
  }

  // 3: upper first arm.
  mesh.Group("arm1_upper");
  UpperArm(mesh, -1);
  // 4: lower first arm.
  mesh.Group("arm1_lower");
  LowerArm(mesh, -1);
  // 5: lower second arm.
  mesh.Group("arm2_lower");
  LowerArm(mesh, 1);
  // 6: upper second arm.
  mesh.Group("arm2_upper");
  UpperArm(mesh, 1);
  // 7: first thigh.
  mesh.Group("leg1_thigh");
  Thigh(mesh, -0.2);
  // 8: first shin.
  mesh.Group("leg1_shin");
  Shin(mesh, -0.2);
  // 9: first boot.
  mesh.Group("leg1_boot");
  Boot(mesh, -0.2);
  // 10: second shin.
  mesh.Group("leg2_shin");
  Shin(mesh, 0.2);
  // 11: second boot.
  mesh.Group("leg2_boot");
  Boot(mesh, 0.2);
  // 12: second thigh.
  mesh.Group("leg2_thigh");
  Thigh(mesh, 0.2);

  // 13: the backpack.
  mesh.Group("backpack");
  {
    mesh.BevelBox(kFile * TMat4::Translate(0, 0.3, -0.33), {0.26, 0.27, 0.1}, 0.05, U(kPack));
    mesh.Tube(kFile, {-0.18, 0.03, -0.36}, {0.18, 0.03, -0.36}, 0.07, 0.07, 8, U(kPack));  // bedroll
  }

  // 14: the helmet with its visor.
  mesh.Group("helmet");
  {
    TLatheOptions o;
    o.segments = 16;
    mesh.Lathe(kFile * TMat4::Translate(0, 0.88, 0.0),
               {{0.205, 0.0}, {0.2, 0.02}, {0.195, 0.08, true}, {0.16, 0.15, true}, {0.09, 0.2, true}, {0, 0.215}},
               U(kHelmet), o);
    mesh.BevelBox(kFile * TMat4::Translate(0, 0.965, 0.17) * TMat4::RotateX(-12), {0.13, 0.035, 0.025}, 0.012,
                  U(kVisor));
  }
  return mesh;
}

}  // namespace pelicarto::forge
