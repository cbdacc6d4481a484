#pragma once
// The commands of pelicarto-mission. Each takes the arguments after its name and returns the
// program's exit code: 0 done, 1 a file was rejected or could not be written, 2 the command line
// was wrong.

#include <ostream>
#include <span>
#include <string_view>

namespace pelicarto::mission {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct TCommand {
  std::string_view name;
  std::string_view arguments;  // as shown in the usage line
  std::string_view summary;    // one line for the program's help
  std::string_view help;       // the command's own help, after its usage line
  int (*run)(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
};

// dump (--standard N | --random N | --file PATH) [--seed S] [--grass] [--game-folder DIR]
int RunDump(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// check [--as KIND] FILE
int RunCheck(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// generate [OPTIONS] OUT
int RunGenerate(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
// episode TITLE OUT NAME...
int RunEpisode(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// The whole program: args are the arguments after the program name.
int RunMissionTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace pelicarto::mission
