// kokpit.obj: the cockpit around the view of camera 8. The game places it 0.8 below and 1 ahead
// of the lander's centre, pitched 10° up, facing -z; the eye then sits near (0, 3.58, -0.5) in
// this model's units and looks about 33° down. The panel fills the bottom of that view, the
// canopy pillars frame its sides.

#include "art/atlas.h"
#include "art/catalog.h"

namespace pelicarto::forge {
namespace {

using namespace cockpit_skin;

TUvRect U(const TSwatch& s) {
  return Uv(s, kSize);
}

}  // namespace

TMesh MakeCockpit() {
  TMesh mesh;
  mesh.Group("panel");
  {
    // Instrument face, leaning back towards the eye.
    mesh.Quad({-1.3, 2.1, -1.05}, {1.3, 2.1, -1.05}, {1.3, 2.6, -1.6}, {-1.3, 2.6, -1.6}, U(kPanel));
    // Glare shield over it and the lip in front.
    mesh.Quad({-1.36, 2.6, -1.56}, {1.36, 2.6, -1.56}, {1.36, 2.64, -1.85}, {-1.36, 2.64, -1.85}, U(kFrame));
    mesh.Quad({-1.36, 2.54, -1.52}, {1.36, 2.54, -1.52}, {1.36, 2.62, -1.54}, {-1.36, 2.62, -1.54}, U(kMetal));
    // Lower console under the face.
    mesh.Quad({-1.3, 1.6, -0.75}, {1.3, 1.6, -0.75}, {1.3, 2.1, -1.05}, {-1.3, 2.1, -1.05}, SubRect(U(kMetal), 0, 0, 1, 0.5));
  }
  mesh.Group("frame");
  {
    for (int s = -1; s <= 1; s += 2) {
      // Side consoles.
      mesh.BevelBox(TMat4::Translate(s * 1.42, 2.35, -0.6) * TMat4::RotateZ(s * 8.0), {0.22, 0.4, 0.95}, 0.06,
                    U(kFrame));
      // Canopy pillars, leaning in over the panel's corners.
      mesh.Tube({}, {s * 1.0, 2.6, -1.7}, {s * 0.55, 3.9, -1.45}, 0.07, 0.06, 8, U(kFrame));
      mesh.Tube({}, {s * 0.55, 3.9, -1.45}, {s * 0.5, 4.2, -0.5}, 0.06, 0.06, 8, U(kFrame));
      // Side sill below the pillars.
      mesh.Tube({}, {s * 1.1, 2.6, -1.7}, {s * 1.4, 2.8, 0.6}, 0.08, 0.08, 8, U(kMetal));
    }
    mesh.Tube({}, {-0.57, 3.88, -1.46}, {0.57, 3.88, -1.46}, 0.06, 0.06, 8, U(kFrame));  // top bar
  }
  return mesh;
}

}  // namespace pelicarto::forge
