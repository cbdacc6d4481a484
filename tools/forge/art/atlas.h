#pragma once
// Where each surface sits in the skin textures. The painters of the skins and the builders of
// the models both read these rectangles, so that a model's texture coordinates land on the
// paint meant for them. Rectangles are in pixels, rows counted from the top of the image.

#include "art/mesh.h"

namespace pelicarto::forge {

struct TSwatch {
  int x, y, w, h;
};

inline TUvRect Uv(const TSwatch& s, int size, double inset = 3) {
  return PixelRect(s.x, s.y, s.w, s.h, size, size, inset);
}

// lander.tga, 512 × 512.
namespace lander_skin {
inline constexpr int kSize = 512;
inline constexpr TSwatch kHull{0, 0, 256, 256};        // white hull plates
inline constexpr TSwatch kAccent{256, 0, 256, 128};    // orange plates with stripes
inline constexpr TSwatch kDark{256, 128, 128, 128};    // gunmetal with vents
inline constexpr TSwatch kGlass{384, 128, 128, 128};   // canopy glass
inline constexpr TSwatch kNozzle{0, 256, 128, 128};    // heat-tinted nozzle metal
inline constexpr TSwatch kStrut{128, 256, 128, 128};   // leg struts, bare steel
inline constexpr TSwatch kFoot{256, 256, 128, 128};    // foot pads with hazard stripes
inline constexpr TSwatch kLamp{384, 256, 128, 128};    // lamp lens
inline constexpr TSwatch kGrille{0, 384, 128, 128};    // grilles and intakes
inline constexpr TSwatch kDecal{128, 384, 256, 128};   // side panel with the hull number
inline constexpr TSwatch kBeacon{384, 384, 128, 128};  // red beacon housing
}  // namespace lander_skin

// pilot.tga and pilotzly.tga, 512 × 512: the survivor in the top half of both (friendly or
// hostile colours); the rocket in the bottom half of pilot.tga, the enemy machines in the
// bottom half of pilotzly.tga.
namespace figure_skin {
inline constexpr int kSize = 512;
inline constexpr TSwatch kSuit{0, 0, 128, 128};
inline constexpr TSwatch kChest{128, 0, 128, 128};
inline constexpr TSwatch kFace{256, 0, 128, 128};
inline constexpr TSwatch kHelmet{384, 0, 128, 128};
inline constexpr TSwatch kBoots{0, 128, 128, 128};
inline constexpr TSwatch kGloves{128, 128, 128, 128};
inline constexpr TSwatch kPack{256, 128, 128, 128};
inline constexpr TSwatch kVisor{384, 128, 128, 128};
// pilot.tga only
inline constexpr TSwatch kRocketBody{0, 256, 256, 128};
inline constexpr TSwatch kRocketNose{256, 256, 128, 128};
inline constexpr TSwatch kRocketFin{384, 256, 128, 128};
inline constexpr TSwatch kRocketNozzle{0, 384, 128, 128};
// pilotzly.tga only
inline constexpr TSwatch kArmour{0, 256, 256, 256};     // enemy armour plates
inline constexpr TSwatch kEnemyDark{256, 256, 128, 128};
inline constexpr TSwatch kHazard{384, 256, 128, 128};   // red and black stripes
inline constexpr TSwatch kLens{256, 384, 128, 64};      // glowing sensor lens
inline constexpr TSwatch kCanopy{256, 448, 128, 64};    // fighter canopy
inline constexpr TSwatch kMarking{384, 384, 128, 128};  // wing markings
}  // namespace figure_skin

// mothership.tga, 512 × 512.
namespace mothership_skin {
inline constexpr int kSize = 512;
inline constexpr TSwatch kDeck{0, 0, 256, 256};       // deck plates, one tile
inline constexpr TSwatch kHull{256, 0, 256, 256};     // hull plates
inline constexpr TSwatch kWindows{0, 256, 256, 128};  // rows of lit windows
inline constexpr TSwatch kEngine{256, 256, 128, 128}; // nozzle interior
inline constexpr TSwatch kDoor{384, 256, 128, 128};   // the survivors' door
inline constexpr TSwatch kDark{0, 384, 128, 128};     // machinery under the hull
inline constexpr TSwatch kHazard{128, 384, 128, 128}; // yellow and black stripes
inline constexpr TSwatch kLight{256, 384, 128, 128};  // light panels
inline constexpr TSwatch kMetal{384, 384, 128, 128};  // bare metal
}  // namespace mothership_skin

// kokpit.tga, 512 × 512.
namespace cockpit_skin {
inline constexpr int kSize = 512;
inline constexpr TSwatch kPanel{0, 0, 512, 256};   // the instrument panel
inline constexpr TSwatch kFrame{0, 256, 256, 256}; // padded frame
inline constexpr TSwatch kMetal{256, 256, 256, 256};
}  // namespace cockpit_skin

}  // namespace pelicarto::forge
