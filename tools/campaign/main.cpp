// pelicarto-campaign: builds the standard game's missions, the sample episode and the players'
// read-me for extra missions from the recipes in data/missions.

#include <iostream>
#include <string_view>
#include <vector>

#include "program.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return pelicarto::campaign::RunCampaignTool(args, std::cout, std::cerr);
}
