// pelicarto-forge: builds and checks the game's data.
//
//   pelicarto-forge COMMAND [ARGUMENTS...]
//
// Each command lives in its own file and is listed in the table below.

#include <array>
#include <iostream>
#include <span>
#include <string_view>
#include <vector>

#include "commands.h"

namespace pelicarto::forge {
namespace {

// Both the program's help and the dispatch in Main walk this table, so a new entry is all they
// need to know a command. The entries' order is the order in the help. Names must differ, since
// Main runs the first match.
constexpr std::array kCommands = {
    TCommand{"check", "FILE...", "read TGA, OBJ and OBJBIN files as the game does and show what they hold",
             "Reads every FILE with the game's own reader, chosen by its extension (.tga, .obj,\n"
             ".objbin, in any case), and shows what was read: for an image its width, height, bits\n"
             "per pixel and format; for a model its vertex, normal and texture-coordinate counts and\n"
             "every group's name, face count and centre. The readers' messages go to standard error.\n"
             "\n"
             "Exit status: 0 when every file was read, 1 when any failed, 2 for a wrong command line.\n",
             RunCheck},
    TCommand{"build", "[-q] FOLDER", "make every image and model of the game into FOLDER",
             "Makes the game's textures (TGA) and models (OBJ) into FOLDER, normally the Data\n"
             "folder of a game folder, creating it when needed. The files depend on nothing but\n"
             "this program: two runs give the same bytes. Files that already hold those bytes are\n"
             "left untouched. -q prints nothing when all went well.\n"
             "\n"
             "Exit status: 0 done, 1 a file could not be written, 2 for a wrong command line.\n",
             RunBuild},
    TCommand{"preview", "FOLDER", "render every model and a contact sheet of the images to PNG",
             "Renders every model with its texture and simple lighting (off-screen OpenGL), one\n"
             "PNG each (art-model-NAME.png), the cockpit also from the pilot's eye, and contact\n"
             "sheets of all images (art-textures.png) and of all models (art-models.png) into\n"
             "FOLDER. The art is made afresh, as the build command makes it.\n"
             "\n"
             "Exit status: 0 done, 1 rendering or writing failed, 2 for a wrong command line.\n",
             RunPreview},
};

bool IsHelp(std::string_view arg) {
  return arg == "-h" || arg == "--help";
}

void ProgramHelp(std::ostream& out) {
  out << "Usage: pelicarto-forge COMMAND [ARGUMENTS...]\n"
         "\n"
         "Builds and checks the data of Pelicarto.\n"
         "\n"
         "Commands:\n";
  for (const TCommand& c : kCommands) {
    const std::string head = std::string(c.name) + " " + std::string(c.arguments);
    // Pads the head to 16 columns: "check FILE..." has 13 characters and gets 3 spaces. "build
    // [-q] FOLDER" has 17 and gets a single one; without the test, 16 - 17 would wrap round to a
    // huge unsigned count.
    out << "  " << head << std::string(head.size() < 16 ? 16 - head.size() : 1, ' ') << c.summary << '\n';
  }
  out << "\n"
         "Options:\n"
         "  -h, --help      show this help and exit\n"
         "\n"
         "Run 'pelicarto-forge COMMAND --help' for the help of one command.\n";
}

void CommandHelp(const TCommand& c, std::ostream& out) {
  // The help texts end with their own newline, so none is added here.
  out << "Usage: pelicarto-forge " << c.name << " " << c.arguments << "\n\n" << c.help;
}

// Returns the process's exit status. Help that was asked for goes to standard output with kExitOk;
// a missing or unknown command is reported on standard error with kExitUsage.
int Main(std::span<const std::string_view> args) {
  if (args.empty()) {
    ProgramHelp(std::cerr);
    return kExitUsage;
  }
  if (IsHelp(args[0])) {
    ProgramHelp(std::cout);
    return kExitOk;
  }
  for (const TCommand& c : kCommands) {
    if (args[0] != c.name) continue;
    // With no arguments after the name this is an empty span, and the command itself has to deal
    // with that.
    const std::span<const std::string_view> rest = args.subspan(1);
    // Looks for a help option before the command starts, so "build -q --help" writes no files. The
    // search ends at "--": in "check -- --help" the last word reaches RunCheck as an argument, and
    // so does the "--", which isn't removed.
    for (const std::string_view arg : rest) {
      if (arg == "--") break;
      if (IsHelp(arg)) {
        CommandHelp(c, std::cout);
        return kExitOk;
      }
    }
    return c.run(rest, std::cout, std::cerr);
  }
  std::cerr << "pelicarto-forge: unknown command '" << args[0] << "' (see 'pelicarto-forge --help')\n";
  return kExitUsage;
}

}  // namespace
}  // namespace pelicarto::forge

int main(int argc, char** argv) {
  // Skips the program's name. When argc is 0 both ends are argv itself and the list is empty; a
  // plain argv + 1 would start beyond the end. The views point into argv, which lasts as long as
  // the process.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : argc), argv + argc);
  return pelicarto::forge::Main(args);
}
