// The command table and the help of pelicarto-mission.

#include <array>
#include <string>

#include "commands.h"

namespace pelicarto::mission {
namespace {

// The order here is the order of the command list in the program's help. The help texts are
// literals and don't follow the code: "1 to 26" repeats kFirstMission and kLastMission, and the
// default seed 0 of dump repeats TMissionRequest::clockSeed, so change both places together. As an
// example of the difficulty formula under generate, a level base of 5 with a range of 3 gives 4
// plus 0 to 2, so 4 to 6.
constexpr std::array kCommands = {
    TCommand{"dump", "(--standard N | --random N | --file PATH) [OPTIONS]",
             "print a mission as the game sets it up, as JSON",
             "Sets a mission up exactly as the game does before its briefing and prints the result\n"
             "as JSON: the game's objective, time and briefing, wind, mothership, every value of the\n"
             "ground, the grid as arrays in [x][z] order, the landing fields, turrets and survivors,\n"
             "and the state of the random generator when the set-up returned. Reals are printed\n"
             "with enough digits to read back the same value; a long double that a double cannot\n"
             "hold exactly is printed as a string. The output is the same on every run.\n"
             "\n"
             "Mission (exactly one):\n"
             "  --standard N       mission N (1 to 26) of a standard game: Data/N.dmp when the\n"
             "                     mission has a file, a generated world otherwise\n"
             "  --random N         mission N (1 to 26) of a random game (always generated)\n"
             "  --file PATH        an extra-mission file (.map), set up as the first mission of an\n"
             "                     episode\n"
             "\n"
             "Options:\n"
             "  --seed S           every seed the game would take from the clock is S instead\n"
             "                     (0 to 4294967295; default 0)\n"
             "  --grass            set up with the grass shown (plants the bushes)\n"
             "  --game-folder DIR  the folder that holds Data/ (with --standard; default: the\n"
             "                     current folder)\n"
             "  -h, --help         show this help and exit\n"
             "\n"
             "Exit status: 0 printed, 1 the mission's file was rejected, 2 wrong command line.\n",
             RunDump},
    TCommand{"check", "[--as KIND] FILE", "validate a mission, episode or save-game file",
             "Reads FILE as the game does and prints a short summary of what it holds, or the reason\n"
             "it is rejected. The kind of file comes from its extension: .map and .dmp are mission\n"
             "files, .PCepz episode files, .config save-game files.\n"
             "\n"
             "For an episode, each named mission is looked for beside the episode file. A save-game\n"
             "file is rejected when a slot in use holds what the game never writes (an unknown kind\n"
             "of game, an upgrade level outside 0 to 9, a next mission below 1).\n"
             "\n"
             "Options:\n"
             "  --as KIND          read FILE as a mission, episode or save file whatever its name\n"
             "  -h, --help         show this help and exit\n"
             "\n"
             "Exit status: 0 valid, 1 rejected, 2 wrong command line.\n",
             RunCheck},
    TCommand{"generate", "[OPTIONS] OUT.map", "write a generated world as a mission file",
             "Generates the world of a mission of a random game, sets it up as the game does, and\n"
             "writes it to OUT.map as a mission file. The header takes the values of that mission\n"
             "with no random spread, each replaced by its option when given. When the game loads\n"
             "the file: difficulty = level base - 1 + a random 0 .. level range - 1;\n"
             "gravity = base + r x range; air = base - r x (1 - range); wind = base + r x range,\n"
             "r a random real in [0, 1). The game writes its own title and briefing texts.\n"
             "\n"
             "World:\n"
             "  --mission N        mission N (1 to 26) of a random game; default: the first one of\n"
             "                     the kind (1 rescue, 2 turrets, 3 fighters)\n"
             "  --seed S           the seed in place of the clock (0 to 4294967295); default: the\n"
             "                     clock, a new world each run (the seed is printed)\n"
             "\n"
             "Header:\n"
             "  --kind K           rescue, turrets or fighters (0, 1, 2); with a mission of another\n"
             "                     kind, --objective is needed too\n"
             "  --objective N      survivors to rescue or turrets to destroy\n"
             "  --level-base B     --level-range R         difficulty (0 to 255 each)\n"
             "  --gravity-base G   --gravity-range R\n"
             "  --air-base A       --air-range R\n"
             "  --wind-base W      --wind-range R\n"
             "  --fighters-base F  --fighters-range R      (0 to 255 each)\n"
             "  --mothership-y Y   height of the mothership\n"
             "  --time SECONDS     time for the mission (1 or more)\n"
             "  --sky R,G,B        sky colour, 0 to 255 each; all at most 25 shows stars\n"
             "  --music NAME       music file of the mission (a plain file name)\n"
             "  --title TEXT  --intro TEXT  --win TEXT  --lost TEXT\n"
             "  -h, --help         show this help and exit\n"
             "\n"
             "Exit status: 0 written, 1 the file could not be written, 2 wrong command line.\n",
             RunGenerate},
    TCommand{"episode", "TITLE OUT.PCepz NAME...", "write an episode file",
             "Writes an episode file titled TITLE that plays the missions NAME... in order. Each\n"
             "NAME is a mission file in the episode's folder without its \".map\" extension; an\n"
             "empty NAME (\"\") plays a generated world.\n"
             "\n"
             "Options:\n"
             "  -h, --help         show this help and exit\n"
             "\n"
             "Exit status: 0 written, 1 the file could not be written, 2 wrong command line.\n",
             RunEpisode},
};

// Matches the whole argument, so "--help=x" is not a request for help. The same test serves the
// first argument and the arguments of a command, which keeps the accepted spellings equal in both
// places.
bool IsHelp(std::string_view arg) {
  return arg == "-h" || arg == "--help";
}

// The stream is a parameter because the same text is normal output when help was asked for and an
// error message when the command line was empty.
void ProgramHelp(std::ostream& out) {
  out << "Usage: pelicarto-mission COMMAND [ARGUMENTS...]\n"
         "\n"
         "Shows, checks and writes the mission, episode and save-game files of Pelicarto.\n"
         "\n"
         "Commands:\n";
  for (const TCommand& c : kCommands) {
    const std::string name(c.name);
    // Pads each name to 12 characters so the summaries start in one column: "dump" gets 8 spaces
    // and "generate" gets 4. A name of 12 or more still gets one space, so it can't run into its
    // summary.
    out << "  " << name << std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') << c.summary << '\n';
  }
  // The option row is spaced by hand to match the command rows: 2 spaces, 10 characters of "-h,
  // --help" and 2 more spaces also put its text after 14 characters.
  out << "\n"
         "Options:\n"
         "  -h, --help  show this help and exit\n"
         "\n"
         "Run 'pelicarto-mission COMMAND --help' for the help of one command.\n";
}

// The usage line is built from the table entry. No newline is added after the help, because each
// text in the table ends with its own.
void CommandHelp(const TCommand& c, std::ostream& out) {
  out << "Usage: pelicarto-mission " << c.name << " " << c.arguments << "\n\n" << c.help;
}

}  // namespace

// args starts with the command name, not the program name. Help is settled before a command runs,
// and otherwise the result of the command is handed back unchanged as the exit status.
int RunMissionTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  // This test has to come first, since args[0] on an empty span is undefined.
  if (args.empty()) {
    ProgramHelp(err);
    return kExitUsage;
  }
  if (IsHelp(args[0])) {
    ProgramHelp(out);
    return kExitOk;
  }
  for (const TCommand& c : kCommands) {
    if (args[0] != c.name) continue;
    // With the command name alone this is an empty span: the help scan finds nothing and the
    // command itself decides what to do without arguments.
    const std::span<const std::string_view> rest = args.subspan(1);
    // Help is looked for before the command sees its arguments, so "generate --bogus --help"
    // prints the help instead of complaining about the option, and no output file is written.
    for (const std::string_view arg : rest) {
      // Stops where TOptions::Parse ends its options too. "episode -- -h OUT.PCepz" therefore
      // reaches RunEpisode with "-h" as an ordinary argument; the "--" stays in rest for the
      // command to handle.
      if (arg == "--") break;
      if (IsHelp(arg)) {
        CommandHelp(c, out);
        return kExitOk;
      }
    }
    return c.run(rest, out, err);
  }
  // Reached only when no table entry has exactly this name; abbreviations are not matched.
  err << "pelicarto-mission: unknown command '" << args[0] << "' (see 'pelicarto-mission --help')\n";
  return kExitUsage;
}

}  // namespace pelicarto::mission
