// The game's nine pieces, each composed by a function of its own (songs/*.cpp).
#pragma once

#include <string>
#include <vector>

#include "score.h"

namespace pelicarto::music {

Song ComposeMenu();      // muzmenu: the looping menu theme
Song ComposeIntro();     // intro: the arrival, about 25 s, played once
Song ComposeWin();       // win: short fanfare
Song ComposeLost();      // lost: short lament
Song ComposeMission0();  // muz0: driving, percussive
Song ComposeMission1();  // muz1: brooding, ambient
Song ComposeMission2();  // muz2: heroic march
Song ComposeMission3();  // muz3: mysterious, in 6/8
Song ComposeMission4();  // muz4: urgent chase

// All nine in the order muzmenu, intro, lost, win, muz0 ... muz4.
std::vector<Song> ComposeAll();

}  // namespace pelicarto::music
