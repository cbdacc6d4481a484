#pragma once
// The commands of pelicarto-forge. Each takes the arguments after its name and returns the
// program's exit code: 0 done, 1 some input failed, 2 the command line was wrong.

#include <ostream>
#include <span>
#include <string_view>

namespace pelicarto::forge {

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

// check FILE...: loads TGA, OBJ and OBJBIN files with the game's readers.
int RunCheck(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// build FOLDER: makes every image and model of the game into FOLDER (the game's Data folder).
int RunBuild(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// preview FOLDER: renders every model and a contact sheet of every image to PNG files.
int RunPreview(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace pelicarto::forge
