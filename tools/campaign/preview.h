#pragma once
// A top-down picture of a built mission, for designers: the ground's colours with hill
// shading, the landing fields framed green (friendly) or red (hostile), turrets as red (rocket
// launcher) or orange (gun) squares, scenery as dark dots and the point under the mothership as
// a white cross.

#include <cstdint>
#include <string>

#include "game/world/mission_file.h"

namespace pelicarto::campaign {

// The picture as the bytes of an RGB PNG file, `scale` pixels per grid point (1 to 16).
std::string MissionPreviewPng(const TMissionFile& m, int32_t scale);

}  // namespace pelicarto::campaign
