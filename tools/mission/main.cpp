// pelicarto-mission: shows, checks and writes mission, episode and save-game files.
//
//   pelicarto-mission COMMAND [ARGUMENTS...]

#include <iostream>
#include <vector>

#include "commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : argc), argv + argc);
  const int code = pelicarto::mission::RunMissionTool(args, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? code : pelicarto::mission::kExitFailed;
}
