// kokpit.obj: the cockpit around the view of camera 8. The game places it 0.8 below and 1 ahead
// of the lander's centre, pitched 10° up, facing -z; the eye then sits near (0, 3.58, -0.5) in
// this model's units. The gun sight's cross spans 33° to 49° below the eye's level here (23° to 39°
// below the horizon in flight), so the panel's top edge stays 51° below it (41° in flight): the
// panel fills the bottom of the view under the whole sight, the canopy pillars frame its sides.

#include "art/atlas.h"
#include "art/catalog.h"

namespace pelicarto::forge {
namespace {

using namespace cockpit_skin;

TUvRect U(const TSwatch& s) {
  return Uv(s, kSize);
}

// Height of the panel's top edge (the glare shield's front lip).
constexpr double kPanelTop = 1.9;

}  // namespace

TMesh MakeCockpit() {
  TMesh mesh;
  mesh.Group("panel");
  {
    constexpr double t = kPanelTop;
    // Instrument face, leaning back towards the eye.
    mesh.Quad({-1.3, t - 0.54, -1.05}, {1.3, t - 0.54, -1.05}, {1.3, t - 0.04, -1.6}, {-1.3, t - 0.04, -1.6},
              U(kPanel));
    // Glare shield over it and the lip in front.
    mesh.Quad({-1.36, t - 0.04, -1.56}, {1.36, t - 0.04, -1.56}, {1.36, t, -1.85}, {-1.36, t, -1.85}, U(kFrame));
    mesh.Quad({-1.36, t - 0.1, -1.52}, {1.36, t - 0.1, -1.52}, {1.36, t - 0.02, -1.54}, {-1.36, t - 0.02, -1.54},
              U(kMetal));
    // Lower console under the face.
    mesh.Quad({-1.3, t - 1.04, -0.75}, {1.3, t - 1.04, -0.75}, {1.3, t - 0.54, -1.05}, {-1.3, t - 0.54, -1.05},
              SubRect(U(kMetal), 0, 0, 1, 0.5));
  }
  mesh.Group("frame");
  {
    constexpr double t = kPanelTop;
    for (int s = -1; s <= 1; s += 2) {
      // Side consoles.
      mesh.BevelBox(TMat4::Translate(s * 1.42, t - 0.35, -0.6) * TMat4::RotateZ(s * 8.0), {0.22, 0.4, 0.95}, 0.06,
                    U(kFrame));
      // Canopy pillars, rising from the panel's corners and leaning in over it.
      mesh.Tube({}, {s * 1.0, t - 0.04, -1.7}, {s * 0.55, 3.9, -1.45}, 0.07, 0.06, 8, U(kFrame));
      mesh.Tube({}, {s * 0.55, 3.9, -1.45}, {s * 0.5, 4.2, -0.5}, 0.06, 0.06, 8, U(kFrame));
      // Side sill below the pillars.
      mesh.Tube({}, {s * 1.1, t - 0.04, -1.7}, {s * 1.4, t + 0.16, 0.6}, 0.08, 0.08, 8, U(kMetal));
    }
    mesh.Tube({}, {-0.57, 3.88, -1.46}, {0.57, 3.88, -1.46}, 0.06, 0.06, 8, U(kFrame));  // top bar
  }
  return mesh;
}

}  // namespace pelicarto::forge
