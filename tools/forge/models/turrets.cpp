// The turrets and their wreck, built in the game's units and written at 1/2 (loaded ×2). The
// game turns each part half round about y before drawing it, so here the barrels point along +z
// and a lamp the game puts at (x, y, z) sits at (-x, y, -z). The origin is the barrel pivot,
// 2 above the ground; the muzzles are 13 from it.
//   dzn0  base (one group)
//   dzn1  head of the rocket launcher, lamp at (2.2, 7.6, -2.8)
//   dzn2  launcher box, muzzle at 13
//   dzn12 head of the gun, lamp at (-2, 6.6, -5.5)
//   dzn22 twin barrels 1.9 either side, muzzles at 13
//   dzkaw wreck pieces, each its own group built about its own centre

#include <cmath>

#include "art/atlas.h"
#include "art/catalog.h"

namespace pelicarto::forge {
namespace {

using namespace figure_skin;

const TMat4 kFile = TMat4::Scale(0.5);

TUvRect U(const TSwatch& s) {
  return Uv(s, kSize);
}
TUvRect Part(const TSwatch& s, double s0, double t0, double s1, double t1) {
  return SubRect(U(s), s0, t0, s1, t1);
}

void Lamp(TMesh& mesh, TVec3 top, double height) {
  mesh.Tube(kFile, {top.x, top.y - height, top.z}, {top.x, top.y - 0.5, top.z}, 0.22, 0.16, 8, U(kEnemyDark));
  TLatheOptions o;
  o.segments = 10;
  mesh.Lathe(kFile * TMat4::Translate(top.x, top.y - 0.55, top.z),
             {{0, 0}, {0.42, 0}, {0.42, 0.5, true}, {0.2, 0.85, true}, {0, 0.9}}, U(kLens), o);
}

}  // namespace

TMesh MakeTurretBase() {
  TMesh mesh;
  mesh.Group("base");
  TLatheOptions o;
  o.segments = 8;
  o.smoothAround = false;
  o.startDegrees = 22.5;
  mesh.Lathe(kFile, {{0, -3.2}, {4.6, -3.2}, {4.6, -2.1}, {3.9, -1.3}, {3.2, -1.2}, {3.2, -0.9}, {0, -0.9}},
             Part(kArmour, 0, 0, 1, 0.5), o);
  // A hazard ring on the rim and four buttresses.
  TLatheOptions ring;
  ring.segments = 8;
  ring.smoothAround = false;
  ring.startDegrees = 22.5;
  mesh.Lathe(kFile, {{4.62, -2.6}, {4.66, -2.5}, {4.66, -2.2}, {4.62, -2.1}}, U(kHazard), ring);
  for (int i = 0; i < 4; ++i) {
    const TMat4 m = kFile * TMat4::RotateY(45 + 90 * i) * TMat4::Translate(0, -2.2, 4.3);
    mesh.BevelBox(m, {0.7, 1.1, 0.9}, 0.2, U(kEnemyDark));
  }
  return mesh;
}

TMesh MakeTurretHeadRocket() {
  TMesh mesh;
  mesh.Group("head");
  TLatheOptions o;
  o.segments = 16;
  // Turntable drum.
  mesh.Lathe(kFile, {{0, -0.95}, {3.0, -0.95}, {3.1, -0.5, true}, {2.8, -0.1}, {0, -0.1}}, Part(kArmour, 0, 0.5, 1, 1), o);
  // Two cheeks holding the launcher's trunnions at the pivot.
  for (int s = -1; s <= 1; s += 2) {
    mesh.Extrude(kFile * TMat4::Translate(s * 1.85, 0, 0) * TMat4::RotateY(90),
                 {{2.2, -0.2}, {-2.0, -0.2}, {-1.6, 1.2}, {-0.6, 1.8}, {0.9, 1.5}, {1.8, 0.6}}, 0.5, U(kArmour),
                 U(kEnemyDark));
    mesh.Tube(kFile, {s * 1.5, 0, 0}, {s * 2.25, 0, 0}, 0.55, 0.55, 10, U(kEnemyDark));
  }
  // Sensor mast at the back with the lamp on top.
  mesh.BevelBox(kFile * TMat4::Translate(2.2, 0.3, -2.8), {0.7, 0.5, 0.7}, 0.15, U(kEnemyDark));
  Lamp(mesh, {2.2, 7.6, -2.8}, 7.0);
  return mesh;
}

TMesh MakeTurretBarrelRocket() {
  TMesh mesh;
  mesh.Group("launcher");
  // A box of four tubes from z = -3 to the muzzle at 13.
  mesh.BevelBox(kFile * TMat4::Translate(0, 0, 4.5), {1.35, 1.35, 7.5}, 0.25, U(kArmour));
  for (int i = 0; i < 4; ++i) {
    const double x = (i % 2 == 0 ? -0.62 : 0.62), y = (i / 2 == 0 ? -0.62 : 0.62);
    mesh.Tube(kFile, {x, y, 11.8}, {x, y, 13.0}, 0.55, 0.55, 10, U(kEnemyDark), false);
    // the dark mouth of the tube
    mesh.Lathe(kFile * TMat4::Translate(x, y, 12.6) * TMat4::RotateX(90), {{0.5, 0.35}, {0, 0.3}}, U(kEnemyDark));
  }
  mesh.BevelBox(kFile * TMat4::Translate(0, 0, 1.0), {1.5, 1.5, 0.4}, 0.1, U(kHazard));
  mesh.BevelBox(kFile * TMat4::Translate(0, 1.55, 6), {0.4, 0.25, 3}, 0.1, U(kEnemyDark));  // sight rail
  return mesh;
}

TMesh MakeTurretHeadGun() {
  TMesh mesh;
  mesh.Group("head");
  TLatheOptions o;
  o.segments = 16;
  mesh.Lathe(kFile, {{0, -0.95}, {3.2, -0.95}, {3.3, -0.5, true}, {3.0, -0.1}, {0, -0.1}}, Part(kArmour, 0, 0.5, 1, 1), o);
  // Armoured housing reaching back to the lamp mast, with a sloped front around the pivot.
  mesh.Extrude(kFile * TMat4::RotateY(90),
               {{1.6, -0.2}, {-6.2, -0.2}, {-6.2, 2.4}, {-4.5, 3.0}, {-0.5, 3.0}, {1.6, 1.4}}, 3.0, U(kArmour),
               U(kEnemyDark));
  for (int s = -1; s <= 1; s += 2) {
    mesh.BevelBox(kFile * TMat4::Translate(s * 1.75, 1.1, -2.0), {0.25, 1.2, 3.0}, 0.1, U(kHazard));
  }
  Lamp(mesh, {-2.0, 6.6, -5.5}, 3.7);
  return mesh;
}

TMesh MakeTurretBarrelGun() {
  TMesh mesh;
  mesh.Group("barrels");
  // Breech block across both barrels at the pivot.
  mesh.BevelBox(kFile * TMat4::Translate(0, 0, 0.3), {2.5, 0.7, 1.2}, 0.2, U(kEnemyDark));
  for (int s = -1; s <= 1; s += 2) {
    const double x = s * 1.9;
    mesh.Tube(kFile, {x, 0, 1.0}, {x, 0, 4.5}, 0.55, 0.5, 12, U(kArmour));          // cooling jacket
    mesh.Tube(kFile, {x, 0, 4.5}, {x, 0, 12.2}, 0.28, 0.26, 10, U(kEnemyDark));     // barrel
    mesh.Tube(kFile, {x, 0, 12.0}, {x, 0, 13.0}, 0.4, 0.4, 10, U(kEnemyDark));      // muzzle brake
    for (int k = 0; k < 5; ++k) {
      const double z = 1.4 + k * 0.7;
      mesh.Tube(kFile, {x, 0, z}, {x, 0, z + 0.2}, 0.6, 0.6, 12, U(kEnemyDark), false);
    }
  }
  return mesh;
}

TMesh MakeWreck() {
  TMesh mesh;
  // Each piece is built about the origin: the game draws a piece centred on its own middle.
  mesh.Group("plate_a");
  mesh.Extrude(kFile * TMat4::RotateX(80) * TMat4::RotateZ(20),
               {{-2.2, -1.5}, {1.8, -1.8}, {2.4, 0.3}, {0.9, 1.6}, {-0.6, 0.9}, {-2.0, 1.4}}, 0.3, U(kArmour), U(kHazard));
  mesh.Group("plate_b");
  mesh.Extrude(kFile * TMat4::RotateY(30) * TMat4::RotateX(-20),
               {{-1.6, -1.2}, {1.5, -1.0}, {1.2, 1.3}, {0.2, 0.6}, {-1.4, 1.1}}, 0.25, U(kArmour), U(kEnemyDark));
  mesh.Group("barrel_piece");
  mesh.Tube(kFile * TMat4::RotateZ(70), {0, -2.6, 0}, {0.2, 0.4, 0.1}, 0.32, 0.3, 10, U(kEnemyDark));
  mesh.Tube(kFile * TMat4::RotateZ(70), {0.2, 0.4, 0.1}, {0.8, 2.4, 0.5}, 0.3, 0.27, 10, U(kEnemyDark));
  mesh.Group("wheel");
  {
    TLatheOptions o;
    o.segments = 14;
    mesh.Lathe(kFile * TMat4::RotateX(90), {{0.6, -0.35}, {1.4, -0.35}, {1.5, 0}, {1.4, 0.35}, {0.6, 0.35}, {0.5, 0}},
               U(kEnemyDark), o);
  }
  mesh.Group("chunk");
  mesh.BevelBox(kFile * TMat4::RotateY(25) * TMat4::RotateZ(15), {1.2, 0.8, 1.0}, 0.25, U(kArmour));
  mesh.Group("strut");
  mesh.BevelBox(kFile * TMat4::RotateZ(35), {0.25, 2.2, 0.25}, 0.06, U(kEnemyDark));
  mesh.BevelBox(kFile * TMat4::Translate(-1.2, 1.7, 0) * TMat4::RotateZ(-40), {0.22, 0.9, 0.22}, 0.05, U(kEnemyDark));
  mesh.Group("shard");
  mesh.Extrude(kFile * TMat4::RotateY(-50) * TMat4::RotateX(35), {{-1.2, -0.8}, {1.3, -0.2}, {-0.3, 1.1}}, 0.2,
               U(kHazard), U(kArmour));
  return mesh;
}

}  // namespace pelicarto::forge
