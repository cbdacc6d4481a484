// pelicarto-sim: runs the game's tick procedure without a window or sound.

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim.h"

// Looks for help among all arguments before parsing, so it wins even beside an invalid option and
// exits with 0. Bad arguments print the reason and the usage to stderr and exit with 2.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << pelicarto::sim::Usage();
      return 0;
    }
  }
  pelicarto::sim::TOptions options;
  try {
    options = pelicarto::sim::ParseArguments(args);
  } catch (const std::invalid_argument& e) {
    std::cerr << "pelicarto-sim: " << e.what() << '\n' << pelicarto::sim::Usage();
    return 2;
  }
  return pelicarto::sim::Run(options, std::cout, std::cerr);
}
