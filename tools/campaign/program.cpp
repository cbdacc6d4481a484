/*
 * Runs the command line tool: RunCampaignTool picks a command, hands it the remaining arguments
 * and turns the outcome into an exit status. Wrong arguments are reported through Usage and
 * returned as a status, while faults in recipes or files travel up as ERecipeError and are caught
 * in one place. Results go to `out` and errors to `err`, both supplied by the caller.
 */
#include "program.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign.h"
#include "preview.h"
#include "shared/config/atomic_file.h"

namespace pelicarto::campaign {
namespace fs = std::filesystem;
namespace {

// The scale's range and default are repeated in Preview, and the range again in MissionPreviewPng;
// keep them in step.
constexpr const char* kHelp =
    "Usage: pelicarto-campaign COMMAND [ARGUMENTS...]\n"
    "\n"
    "Builds the mission files of Pelicarto from their recipes.\n"
    "\n"
    "Commands:\n"
    "  build [-q] RECIPES GAME    build every recipe of the folder RECIPES into the game folder\n"
    "                             GAME: Data/N.dmp for the standard game; ExtraMissions/ with the\n"
    "                             episodes' .map and .PCepz files and README.txt\n"
    "  list RECIPES               build every recipe and print a table of the missions\n"
    "  preview [--scale S] RECIPE.json OUT.png\n"
    "                             build one recipe and draw its world from above (S pixels per\n"
    "                             grid point, 1 to 16, default 4)\n"
    "\n"
    "Options:\n"
    "  -q                         print nothing but errors\n"
    "  -h, --help                 show this help and exit\n"
    "\n"
    "Exit status: 0 done, 1 a recipe is wrong or a file could not be written, 2 wrong command\n"
    "line.\n";

// Returns the exit status, so a command can report a wrong call and leave in one statement.
int Usage(std::ostream& err, const std::string& why) {
  err << "pelicarto-campaign: " << why << " (see 'pelicarto-campaign --help')\n";
  return kExitUsage;
}

// Takes its own copy of the arguments because it removes the option, after which just the two
// folders may remain. -q is recognised only in first place.
int Build(std::vector<std::string_view> args, std::ostream& out, std::ostream& err) {
  bool quiet = false;
  if (!args.empty() && args[0] == "-q") {
    quiet = true;
    args.erase(args.begin());
  }
  if (args.size() != 2) return Usage(err, "build takes the recipe folder and the game folder");
  // Every recipe is built before anything is written, so a faulty one leaves the game folder as it
  // was.
  const TCampaign campaign = LoadCampaign(fs::path(args[0]));
  const std::vector<fs::path> written = WriteCampaign(campaign, fs::path(args[1]));
  if (!quiet) {
    out << "wrote " << written.size() << " files into " << std::string(args[1]) << ":";
    for (const fs::path& p : written) out << ' ' << p.generic_string();
    out << '\n';
  }
  return kExitOk;
}

int List(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return Usage(err, "list takes the recipe folder");
  // The whole campaign loads first, so a faulty recipe gives an error and no partial table.
  PrintCampaign(LoadCampaign(fs::path(args[0])), out);
  return kExitOk;
}

int Preview(std::vector<std::string_view> args, std::ostream& out, std::ostream& err) {
  int32_t scale = 4;
  if (args.size() >= 2 && args[0] == "--scale") {
    const std::string s(args[1]);
    // Checking for one or two digits first means std::stoi can neither throw nor overflow. "08" is
    // accepted as 8; "0", "17" and "-1" are refused.
    if (s.empty() || s.size() > 2 || s.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(s) < 1 || std::stoi(s) > 16) {
      return Usage(err, "--scale takes 1 to 16");
    }
    scale = std::stoi(s);
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 2) return Usage(err, "preview takes one recipe and the picture to write");
  const fs::path recipe(args[0]);
  std::string text;
  try {
    // The size limit is 4 MiB. Failures are rethrown as ERecipeError, here and below, because that
    // is the type RunCampaignTool reports with the failure status.
    text = ReadSmallFile(recipe, size_t{4} << 20);
  } catch (const std::exception& e) {
    throw ERecipeError(recipe.string() + ": cannot read the file (" + e.what() + ")");
  }
  TJson j;
  try {
    j = TJson::parse(text, nullptr, true, true);
  } catch (const TJson::exception& e) {
    throw ERecipeError(recipe.string() + ": not valid JSON (" + e.what() + ")");
  }
  const TBuiltMission built = BuildMission(j, recipe.string());
  try {
    WriteFileAtomically(fs::path(args[1]), MissionPreviewPng(built.file, scale));
  } catch (const std::exception& e) {
    throw ERecipeError(std::string(args[1]) + ": cannot write the picture (" + e.what() + ")");
  }
  const TMissionSummary& s = built.summary;
  out << s.name << ": heights " << s.lowest << " to " << s.highest << ", " << s.friendly << " friendly and "
      << s.hostile << " hostile survivors, " << s.rockets + s.guns << " turrets, " << s.scenery
      << " scenery points\n";
  return kExitOk;
}

}  // namespace

int RunCampaignTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "no command");
  // Help is looked for among all the arguments before a command runs, so "build -h" prints the
  // help and builds nothing.
  for (const std::string_view a : args) {
    if (a == "-h" || a == "--help") {
      out << kHelp;
      return kExitOk;
    }
  }
  // Taking args.begin() + 1 relies on the test for an empty command line above.
  const std::vector<std::string_view> rest(args.begin() + 1, args.end());
  try {
    if (args[0] == "build") return Build(rest, out, err);
    if (args[0] == "list") return List(rest, out, err);
    if (args[0] == "preview") return Preview(rest, out, err);
  } catch (const ERecipeError& e) {
    err << "pelicarto-campaign: " << e.what() << '\n';
    return kExitFailed;
  }
  // Reached when no command matched, since each branch above returns.
  return Usage(err, "unknown command '" + std::string(args[0]) + "'");
}

}  // namespace pelicarto::campaign
