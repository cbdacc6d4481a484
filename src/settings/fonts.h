#pragma once

// The fonts of the settings windows. The windows were laid out for Microsoft Sans Serif and
// Consolas; where those are not installed, metric-compatible free fonts stand in for them.

#include <QFont>

namespace pelicarto {

// The windows' font at the given pixel size.
QFont UiFont(int pixelSize, bool bold = false);
// The fixed-pitch font of the read-me text.
QFont FixedFont(int pixelSize);

}  // namespace pelicarto
