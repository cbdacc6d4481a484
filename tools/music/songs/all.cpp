/*
 * Calls the nine composers in list order and returns their songs in one vector.
 */
#include "songs.h"

namespace pelicarto::music {

std::vector<Song> ComposeAll() {
  return {ComposeMenu(),     ComposeIntro(),    ComposeLost(),     ComposeWin(),     ComposeMission0(),
          ComposeMission1(), ComposeMission2(), ComposeMission3(), ComposeMission4()};
}

}  // namespace pelicarto::music
