// l3.obj: the player's lander, in file units (the game loads it ×5). Front is +z, the landed
// feet stand at y = -1 (the centre rides 5 above the ground). Groups, in the order the game
// relies on:
//   0 hull, 1 canopy, 2/3 4/5 6/7 the three legs (strut, then the foot that follows it),
//   8 and 9 the rear stabilisers, 10 and 11 the side thruster pods, 12 the rear engine,
//   13 the top thruster, 14 the main engines underneath, 15 the beacon mast (status light near
//   (0.01, 1.06, 0)), 16 the searchlight arm, 17 the searchlight (lens near (-0.38, -0.54, 0.58)),
//   18 and 19 the front canards, 20 the hull belt.
// The stabilisers and canards are flat in y-z so that they bend about x.

#include <cmath>

#include "art/atlas.h"
#include "art/catalog.h"

namespace pelicarto::forge {
namespace {

using namespace lander_skin;

TUvRect U(const TSwatch& s) {
  return Uv(s, kSize);
}

void Nozzle(TMesh& mesh, const TMat4& m, double throat, double exit, double length) {
  // A bell along +y from the throat (y = 0) to the exit (y = length), open inside.
  TLatheOptions o;
  o.segments = 14;
  mesh.Lathe(m,
             {{throat * 0.6, -length * 0.15},
              {throat, 0},
              {exit * 0.8, length * 0.6, true},
              {exit, length},
              {exit * 0.88, length * 0.98},
              {throat * 0.7, length * 0.3}},
             U(kNozzle), o);
}

void Leg(TMesh& mesh, double angleDegrees, int index) {
  const double a = angleDegrees * 3.14159265358979 / 180;
  const TVec3 dir{std::sin(a), 0, std::cos(a)};
  auto at = [&](double r, double y) { return TVec3{dir.x * r, y, dir.z * r}; };
  const TVec3 hip = at(0.6, -0.18), knee = at(0.95, -0.72), brace = at(0.45, -0.42);
  const TVec3 ankle = at(0.99, -0.93);

  mesh.Group("leg" + std::to_string(index) + "_strut");
  mesh.Tube({}, hip, knee, 0.055, 0.045, 8, U(kStrut));
  mesh.Tube({}, brace, knee + TVec3{0, 0.04, 0}, 0.035, 0.03, 8, U(kStrut));
  mesh.Sphere(TMat4::Translate(hip), 0.075, 8, 5, U(kDark));
  mesh.Sphere(TMat4::Translate(knee), 0.06, 8, 5, U(kDark));

  mesh.Group("leg" + std::to_string(index) + "_foot");
  mesh.Tube({}, knee, ankle + TVec3{0, 0.02, 0}, 0.04, 0.04, 8, U(kStrut));
  mesh.Tube({}, knee + TVec3{0, -0.03, 0}, knee + TVec3{0, -0.12, 0}, 0.055, 0.055, 8, U(kDark));
  TLatheOptions pad;
  pad.segments = 12;
  mesh.Lathe(TMat4::Translate(ankle.x, -1.0, ankle.z) * TMat4::RotateY(angleDegrees),
             {{0, 0}, {0.16, 0}, {0.17, 0.03}, {0.13, 0.07}, {0.05, 0.09}, {0, 0.09}}, U(kFoot), pad);
}

void Fin(TMesh& mesh, const TMat4& m, const std::vector<TPoint2>& outline, double thickness, const TUvRect& uv) {
  mesh.Extrude(m, outline, thickness, uv, uv);
}

}  // namespace

TMesh MakeLander() {
  TMesh mesh;

  // 0: the hull, a faceted dome over a flat belly.
  mesh.Group("hull");
  {
    TLatheOptions o;
    o.segments = 12;
    o.smoothAround = false;
    o.startDegrees = 15;
    mesh.Lathe({},
               {{0, -0.42}, {0.5, -0.42}, {0.7, -0.22}, {0.76, 0.05, true}, {0.7, 0.3},
                {0.52, 0.5}, {0.3, 0.62, true}, {0, 0.66}},
               U(kHull), o);
    // Side panels with the hull number.
    for (int side = -1; side <= 1; side += 2) {
      mesh.BevelBox(TMat4::Translate(side * 0.735, 0.02, -0.05) * TMat4::RotateY(90) * TMat4::RotateX(side * -4),
                    {0.32, 0.14, 0.03}, 0.015, U(kDecal));
    }
    // An intake on the back.
    mesh.BevelBox(TMat4::Translate(0, 0.36, -0.55) * TMat4::RotateX(-35), {0.2, 0.08, 0.1}, 0.02, U(kGrille));
  }

  // 1: the canopy, glass at the front of the dome.
  mesh.Group("canopy");
  {
    mesh.Sphere(TMat4::Translate(0, 0.36, 0.46) * TMat4::RotateX(-28) * TMat4::Scale(0.36, 0.2, 0.28), 1.0, 16, 8,
                U(kGlass));
    // Frame around the glass.
    TLatheOptions o;
    o.segments = 16;
    mesh.Lathe(TMat4::Translate(0, 0.36, 0.46) * TMat4::RotateX(62) * TMat4::Scale(0.37, 0.29, 0.21),
               {{0.92, -0.06}, {1.02, -0.06}, {1.02, 0.06}, {0.92, 0.06}}, U(kDark), o);
  }

  // 2..7: three legs, one at the back and two forward.
  Leg(mesh, 60, 1);
  Leg(mesh, -60, 2);
  Leg(mesh, 180, 3);

  // 8, 9: rear stabilisers (bend about x).
  for (int side = -1; side <= 1; side += 2) {
    mesh.Group(side < 0 ? "stabiliser_left" : "stabiliser_right");
    const TMat4 m = TMat4::Translate(side * 0.52, 0.28, -0.48) * TMat4::RotateZ(side * -18) * TMat4::RotateY(90);
    Fin(mesh, m, {{-0.2, -0.02}, {0.05, 0.0}, {0.32, 0.38}, {0.18, 0.4}, {-0.12, 0.08}}, 0.04, U(kAccent));
  }

  // 10, 11: side thruster pods; nozzles open backwards at z = -0.3.
  for (int side = -1; side <= 1; side += 2) {
    mesh.Group(side < 0 ? "pod_left" : "pod_right");
    TLatheOptions o;
    o.segments = 12;
    const TMat4 m = TMat4::Translate(side * 0.72, 0, 0) * TMat4::RotateX(-90);  // local +y = -z
    mesh.Lathe(m,
               {{0, -0.28}, {0.05, -0.27, true}, {0.1, -0.2, true}, {0.11, 0.05}, {0.1, 0.16},
                {0.08, 0.16}, {0, 0.16}},
               U(kAccent), o);
    Nozzle(mesh, m * TMat4::Translate(0, 0.16, 0), 0.05, 0.085, 0.13);
    mesh.Tube({}, {side * 0.55, 0, -0.05}, {side * 0.66, 0, -0.05}, 0.05, 0.05, 8, U(kDark));
  }

  // 12: the rear engine, its bell ending at z = -0.9.
  mesh.Group("rear_engine");
  {
    const TMat4 m = TMat4::Translate(0, 0, -0.62) * TMat4::RotateX(-90);
    mesh.Tube(m, {0, -0.1, 0}, {0, 0.08, 0}, 0.16, 0.14, 12, U(kDark));
    Nozzle(mesh, m * TMat4::Translate(0, 0.08, 0), 0.08, 0.15, 0.2);
  }

  // 13: the top thruster, opening upwards at (0, 0.3, -0.7).
  mesh.Group("top_thruster");
  {
    mesh.BevelBox(TMat4::Translate(0, 0.13, -0.7), {0.1, 0.12, 0.09}, 0.025, U(kDark));
    Nozzle(mesh, TMat4::Translate(0, 0.24, -0.7), 0.04, 0.07, 0.07);
  }

  // 14: the main engines under the belly, exits at y = -0.62.
  mesh.Group("main_engines");
  {
    TLatheOptions o;
    o.segments = 12;
    mesh.Lathe({}, {{0.42, -0.42}, {0.34, -0.5}, {0, -0.5}}, U(kDark), o);
    const TVec3 spots[3] = {{0.22, 0, -0.2}, {-0.22, 0, -0.2}, {0, 0, 0.22}};
    for (const TVec3& s : spots) {
      Nozzle(mesh, TMat4::Translate(s.x, -0.48, s.z) * TMat4::RotateX(180), 0.05, 0.1, 0.14);
    }
  }

  // 15: the beacon mast; the status light sits on top, near (0.01, 1.06, 0).
  mesh.Group("beacon");
  {
    mesh.Tube({}, {0.01, 0.6, 0}, {0.01, 0.97, 0}, 0.025, 0.018, 8, U(kStrut));
    mesh.Tube({}, {0.01, 0.75, 0}, {0.01, 0.76, -0.14}, 0.01, 0.01, 6, U(kStrut));  // a whip aerial
    TLatheOptions o;
    o.segments = 12;
    mesh.Lathe(TMat4::Translate(0.01, 0.97, 0),
               {{0, 0}, {0.045, 0}, {0.045, 0.03}, {0.04, 0.06, true}, {0.02, 0.085, true}, {0, 0.09}}, U(kBeacon), o);
  }

  // 16: the searchlight arm, under the front left.
  mesh.Group("lamp_arm");
  {
    mesh.BevelBox(TMat4::Translate(-0.32, -0.4, 0.44), {0.06, 0.04, 0.06}, 0.015, U(kDark));
    mesh.Tube({}, {-0.32, -0.4, 0.44}, {-0.38, -0.5, 0.5}, 0.025, 0.025, 8, U(kStrut));
  }

  // 17: the searchlight, its lens facing forwards at (-0.38, -0.54, 0.58).
  mesh.Group("searchlight");
  {
    const TMat4 m = TMat4::Translate(-0.38, -0.54, 0.47) * TMat4::RotateX(90);  // local +y = +z
    TLatheOptions o;
    o.segments = 14;
    mesh.Lathe(m, {{0, 0}, {0.05, 0}, {0.07, 0.05}, {0.075, 0.1}, {0.068, 0.11}, {0, 0.11}}, U(kDark), o);
    mesh.Lathe(m * TMat4::Translate(0, 0.108, 0), {{0.066, 0}, {0.05, 0.005, true}, {0, 0.01}}, U(kLamp), o);
  }

  // 18, 19: small canards at the front sides (bend about x).
  for (int side = -1; side <= 1; side += 2) {
    mesh.Group(side < 0 ? "canard_left" : "canard_right");
    // Flat in the x-z plane: outline in (x, z), thickness in y.
    const TMat4 flat = TMat4::Translate(side * 0.7, -0.14, 0.32) * TMat4::RotateX(90);
    std::vector<TPoint2> outline = {{0, 0.1}, {side * 0.25, 0.0}, {side * 0.27, -0.08}, {0, -0.14}};
    Fin(mesh, flat, outline, 0.03, U(kAccent));
  }

  // 20: the belt round the hull's widest part.
  mesh.Group("belt");
  {
    TLatheOptions o;
    o.segments = 12;
    o.smoothAround = false;
    o.startDegrees = 15;
    mesh.Lathe({}, {{0.7, -0.2}, {0.78, -0.17}, {0.79, -0.08}, {0.77, -0.03}, {0.72, -0.02}}, U(kDark), o);
  }
  return mesh;
}

}  // namespace pelicarto::forge
