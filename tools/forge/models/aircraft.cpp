// The fighter and the rocket. The game turns both a quarter round about y before drawing them,
// so their noses point along +z here and the game's "right" (+z of their flight frame) is -x.
//   lat.obj (loaded ×1.3): guns at x ±3.6, y -1, muzzles at z 9; engines at x ±2.5, y 0.5, exhaust
//     at z -5.5; the engine glows fall at x ±3, y 0.7, z -7.2, just behind the nozzles.
//   rakieta.obj (loaded ×0.3): the exhaust glow falls at z -2.4, behind the nozzle.
// Both are built in the game's units and written at 1/scale.

#include "art/atlas.h"
#include "art/catalog.h"

namespace pelicarto::forge {
namespace {

using namespace figure_skin;

TUvRect U(const TSwatch& s) {
  return Uv(s, kSize);
}

}  // namespace

TMesh MakeFighter() {
  const TMat4 f = TMat4::Scale(1 / 1.3);
  TMesh mesh;
  mesh.Group("fuselage");
  {
    TLatheOptions o;
    o.segments = 10;
    // Along +z (local +y turned onto +z), flattened.
    mesh.Lathe(f * TMat4::RotateX(90) * TMat4::Scale(1.0, 1, 0.75),
               {{0, -5.2}, {0.9, -5.2}, {1.35, -3.5, true}, {1.5, 0.0, true}, {1.35, 4.0, true}, {0.9, 7.2, true},
                {0.35, 9.4, true}, {0, 9.8}},
               U(kArmour), o);
    // Canopy.
    mesh.Sphere(f * TMat4::Translate(0, 0.95, 3.2) * TMat4::Scale(0.75, 0.55, 2.2), 1.0, 12, 8, U(kCanopy));
    // Spine and tail fins on the engines.
    mesh.BevelBox(f * TMat4::Translate(0, 1.0, -1.8), {0.35, 0.35, 2.6}, 0.1, U(kEnemyDark));
  }
  mesh.Group("wings");
  {
    for (int s = -1; s <= 1; s += 2) {
      // Flat wing in x-z, thickness in y; swept back.
      const TMat4 m = f * TMat4::Translate(0, 0.0, 0) * TMat4::RotateX(90);
      std::vector<TPoint2> outline = {{s * 1.2, 4.0}, {s * 8.2, -1.6}, {s * 8.2, -3.4}, {s * 1.2, -3.6}};
      mesh.Extrude(m, outline, 0.35, U(kMarking), U(kEnemyDark));
      // Wing tip pods.
      mesh.Tube(f, {s * 8.2, 0, -4.0}, {s * 8.2, 0, 0.5}, 0.28, 0.2, 8, U(kEnemyDark));
      // Tail fins, canted out.
      const TMat4 fin = f * TMat4::Translate(s * 2.5, 1.2, -4.2) * TMat4::RotateZ(s * -15) * TMat4::RotateY(90);
      mesh.Extrude(fin, {{-1.2, 0}, {0.9, 0}, {1.6, 2.4}, {0.6, 2.4}}, 0.22, U(kMarking), U(kEnemyDark));
    }
  }
  mesh.Group("engines");
  {
    for (int s = -1; s <= 1; s += 2) {
      const double x = s * 2.5;
      TLatheOptions o;
      o.segments = 12;
      mesh.Lathe(f * TMat4::Translate(x, 0.5, 0) * TMat4::RotateX(90),
                 {{0.55, -5.5}, {0.75, -5.0}, {0.85, -3.0, true}, {0.85, 0.5, true}, {0.7, 1.6}, {0.45, 1.6}, {0.4, 1.0},
                  {0, 1.0}},
                 U(kArmour), o);
      // Nozzle ring and the hot inside.
      mesh.Lathe(f * TMat4::Translate(x, 0.5, -5.5) * TMat4::RotateX(-90),
                 {{0.58, -0.05}, {0.68, 0.25}, {0.6, 0.3}, {0.3, 0.0}, {0, -0.1}}, U(kLens), o);
    }
  }
  mesh.Group("guns");
  {
    for (int s = -1; s <= 1; s += 2) {
      const double x = s * 3.6;
      mesh.Tube(f, {x, -1.0, 2.0}, {x, -1.0, 5.5}, 0.42, 0.38, 8, U(kEnemyDark));
      mesh.Tube(f, {x, -1.0, 5.5}, {x, -1.0, 9.0}, 0.16, 0.14, 8, U(kEnemyDark));
      mesh.BevelBox(f * TMat4::Translate(x, -0.5, 3.0), {0.15, 0.4, 1.0}, 0.05, U(kEnemyDark));
    }
  }
  return mesh;
}

TMesh MakeRocket() {
  const TMat4 f = TMat4::Scale(1 / 0.3) * TMat4::RotateX(90);  // local +y onto +z
  TMesh mesh;
  mesh.Group("rocket");
  TLatheOptions o;
  o.segments = 12;
  mesh.Lathe(f, {{0.16, -2.2}, {0.22, -2.1}, {0.22, 1.3}}, U(kRocketBody), o);
  mesh.Lathe(f, {{0.22, 1.3}, {0.19, 1.8, true}, {0.1, 2.2, true}, {0, 2.35}}, U(kRocketNose), o);
  mesh.Lathe(f, {{0.1, -2.35}, {0.17, -2.2}, {0.16, -2.2}, {0.08, -2.15}, {0, -2.15}}, U(kRocketNozzle), o);
  for (int i = 0; i < 4; ++i) {
    const TMat4 m = f * TMat4::RotateY(45 + 90 * i) * TMat4::Translate(0, 0, 0.22) * TMat4::RotateY(-90);
    mesh.Extrude(m, {{0, -2.1}, {0.5, -2.3}, {0.5, -1.6}, {0, -1.1}}, 0.05, U(kRocketFin), U(kRocketFin));
  }
  return mesh;
}

}  // namespace pelicarto::forge
