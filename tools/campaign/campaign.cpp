/*
 * Turns a folder of JSON recipes into the mission and episode files of the game. LoadCampaign
 * reads and builds all missions in memory, WriteCampaign then writes them below the game folder,
 * and PrintCampaign lists them as a table. Because loading ends before writing starts, a recipe
 * that fails to load stops the run with no output touched. Failures are reported as ERecipeError,
 * with the path of the file or folder at fault in front.
 */
#include "campaign.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <map>
#include <set>

#include "game/world/mission_file.h"
#include "game/world/setup.h"
#include "shared/config/atomic_file.h"

namespace pelicarto::campaign {
namespace fs = std::filesystem;
namespace {

// 4 MiB, the limit passed to ReadSmallFile for recipes and the readme.
constexpr size_t kMaxRecipeBytes = size_t{4} << 20;

std::string ReadText(const fs::path& file) {
  try {
    return ReadSmallFile(file, kMaxRecipeBytes);
  } catch (const std::exception& e) {
    throw ERecipeError(file.string() + ": cannot read the file (" + e.what() + ")");
  }
}

// Of the two flags to parse, the first makes bad JSON throw, which the catch below relies on, and
// the second skips comments.
TJson ReadJson(const fs::path& file) {
  const std::string text = ReadText(file);
  try {
    // Comments are allowed, so recipes can explain themselves.
    return TJson::parse(text, nullptr, true, true);
  } catch (const TJson::exception& e) {
    throw ERecipeError(file.string() + ": not valid JSON (" + e.what() + ")");
  }
}

// The entries of a folder in name order, so every run reads them the same way.
std::vector<fs::path> Entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  // The error_code forms don't throw. A failure while listing ends the loop and is reported after
  // it, so a half-read folder isn't mistaken for a complete one.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  if (ec) throw ERecipeError(folder.string() + ": cannot list the folder (" + ec.message() + ")");
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Checks the set of files first and builds afterwards, so a stray or missing recipe is reported
// before any mission is built.
void LoadStandard(const fs::path& folder, TCampaign& c) {
  std::map<int32_t, fs::path> recipes;
  for (const fs::path& p : Entries(folder)) {
    if (p.extension() != ".json") continue;
    const std::string stem = p.stem().string();
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold.
    const bool twoDigits = stem.size() == 2 && std::isdigit(static_cast<unsigned char>(stem[0])) &&
                           std::isdigit(static_cast<unsigned char>(stem[1]));
    // A name that isn't two digits becomes 0, which the next check rejects: "07" gives 7, while
    // "7" and "004" give 0.
    const int32_t n = twoDigits ? std::stoi(stem) : 0;
    if (!IsStandardMissionFile(n)) {
      throw ERecipeError(p.string() + ": not a standard mission with a file (01 to 25 but 04, two digits)");
    }
    recipes[n] = p;
  }
  for (int32_t n = 1; n <= 25; ++n) {
    if (IsStandardMissionFile(n) && !recipes.contains(n)) {
      char name[8];
      std::snprintf(name, sizeof name, "%02d", static_cast<int>(n));
      throw ERecipeError((folder / (std::string(name) + ".json")).string() + ": missing (mission " +
                         std::to_string(n) + " of the standard game)");
    }
  }
  // The map is ordered by number, so the missions are added from 1 to 25 whatever the file names'
  // order.
  for (const auto& [n, p] : recipes) c.standard.push_back({n, p, BuildMission(ReadJson(p), p.string())});
}

// The folder's name becomes the name of the episode file. The list in episode.json sets the order
// of play and must match the recipes in the folder in both directions: an unlisted recipe fails
// here, and a listed one without a file fails when it is read.
TEpisodeRecipe LoadEpisode(const fs::path& folder) {
  TEpisodeRecipe e;
  e.fileName = folder.filename().string();
  if (!IsPlainFileName(e.fileName)) throw ERecipeError(folder.string() + ": not a plain folder name");
  const fs::path index = folder / "episode.json";
  const TJson j = ReadJson(index);
  try {
    TFields f(j, "");
    e.episode.tytul = f.Text("title");
    CheckFontText(e.episode.tytul, "title", false);
    const TJson& names = ArrayValue(f.Need("missions"), "missions", 1, 50);
    f.Done();
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string path = "missions[" + std::to_string(i) + "]";
      if (!names[i].is_string()) RecipeFail(path, "a mission name is needed");
      const std::string name = names[i].get<std::string>();
      // "episode" is taken, since episode.json holds the list itself.
      if (!IsPlainFileName(name) || name == "episode") RecipeFail(path, "\"" + name + "\" is not a usable file name");
      if (std::count(e.episode.misje.begin(), e.episode.misje.end(), name) > 0) RecipeFail(path, "named twice");
      e.episode.misje.push_back(name);
    }
  } catch (const ERecipeError& err) {
    // Errors from inside the block name just the place in the JSON, such as missions[2], so the
    // file's path is added here.
    throw ERecipeError(index.string() + ": " + err.what());
  }
  std::set<std::string> listed(e.episode.misje.begin(), e.episode.misje.end());
  for (const fs::path& p : Entries(folder)) {
    // Catches a recipe left out of the list or misspelt there, which would otherwise be dropped
    // without a word. Files with other extensions are ignored.
    if (p.extension() == ".json" && p.filename() != "episode.json" && !listed.contains(p.stem().string())) {
      throw ERecipeError(p.string() + ": not named in episode.json");
    }
  }
  for (const std::string& name : e.episode.misje) {
    const fs::path p = folder / (name + ".json");
    e.missions.push_back({name, p, BuildMission(ReadJson(p), p.string())});
  }
  return e;
}

void Write(const fs::path& file, std::string_view bytes) {
  try {
    WriteFileAtomically(file, bytes);
  } catch (const std::exception& e) {
    throw ERecipeError(file.string() + ": cannot write the file (" + e.what() + ")");
  }
}

// Turns a failed result into an exception, so a writer can't fail unnoticed.
void Check(const TFileResult& r, const fs::path& file) {
  if (!r) throw ERecipeError(file.string() + ": " + r.error);
}

std::string Real(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

void PrintMission(const std::string& label, const TBuiltMission& b, std::ostream& out) {
  const TMissionFile& m = b.file;
  const TMissionSummary& s = b.summary;
  // Shows the range of difficulty, one below the stored level. Base 13 without a range gives
  // 12-12, and base 13 with range 5 gives 12-16.
  const int lo = m.levelBase - 1, hi = m.levelRange > 0 ? m.levelBase + m.levelRange - 2 : lo;
  // A sky with all three colours at 25 or less is marked with an asterisk in the table.
  const bool stars = m.skyR <= 25 && m.skyG <= 25 && m.skyB <= 25;
  char line[400];
  // Gravity, air and wind are printed as the middle of their range: base 0.002 with range 0.001
  // shows 0.0025. The strings made by Real live until the end of this statement, so their c_str()
  // pointers stay valid. A row too long for the buffer is cut, losing its line end.
  std::snprintf(line, sizeof line,
                "%-12s %-20s %-7s %2d-%-2d %3d  %2d/%-2d  %2d (%2d/%2d)  %2d:%02d  %3dx%-3d %2d  %5.0f..%-5.0f %4d  "
                "%3d,%3d,%3d%s  %s %s %s  %s\n",
                label.c_str(), s.name.c_str(), m.kind == 0 ? "rescue" : "turrets", lo, hi, m.objective, s.friendly,
                s.hostile, static_cast<int>(m.turrets.size()), s.rockets, s.guns, m.time / 60, m.time % 60, m.wx,
                m.wz, m.wlk, s.lowest, s.highest, m.mothershipY, m.skyR, m.skyG, m.skyB, stars ? "*" : " ",
                Real(m.gravityBase + m.gravityRange / 2).c_str(),
                Real(m.airBase - (1 - m.airRange) / 2).c_str(),
                Real(m.windBase + m.windRange / 2).c_str(), m.music.empty() ? "-" : m.music.c_str());
  out << line;
}

}  // namespace

TCampaign LoadCampaign(const fs::path& recipes) {
  TCampaign c;
  LoadStandard(recipes / "standard", c);
  const fs::path episodes = recipes / "episodes";
  for (const fs::path& p : Entries(episodes)) {
    // Plain files next to the episode folders, such as the readme, are passed over.
    if (fs::is_directory(p)) c.episodes.push_back(LoadEpisode(p));
  }
  c.extraMissionsReadme = ReadText(episodes / "README.txt");
  // Two episodes may not write the same mission file.
  std::set<std::string> names;
  for (const TEpisodeRecipe& e : c.episodes) {
    for (const TEpisodeMission& m : e.missions) {
      // insert reports false for a name already present. Episode missions share one folder, so a
      // second one would overwrite the first.
      if (!names.insert(m.name).second) {
        throw ERecipeError(m.recipe.string() + ": another episode has a mission of the same name");
      }
    }
  }
  return c;
}

// Returns the paths relative to the game folder, in the order written. An error part-way throws
// and leaves the files written so far in place.
std::vector<fs::path> WriteCampaign(const TCampaign& c, const fs::path& gameFolder) {
  std::vector<fs::path> written;
  std::error_code ec;
  for (const char* sub : {"Data", "ExtraMissions"}) {
    // An existing folder is no error here, so the campaign can be written again over an earlier
    // one.
    fs::create_directories(gameFolder / sub, ec);
    if (ec) throw ERecipeError((gameFolder / sub).string() + ": cannot create the folder (" + ec.message() + ")");
  }
  for (const TStandardMission& s : c.standard) {
    const fs::path file = MissionFilePath(std::to_string(s.number), missionFromData, gameFolder);
    Check(WriteMissionFile(file, s.mission.file), file);
    written.push_back(fs::relative(file, gameFolder));
  }
  for (const TEpisodeRecipe& e : c.episodes) {
    for (const TEpisodeMission& m : e.missions) {
      const fs::path file = MissionFilePath(m.name, missionFromEpisode, gameFolder);
      Check(WriteMissionFile(file, m.mission.file), file);
      written.push_back(fs::relative(file, gameFolder));
    }
    // Written after its missions, so a failure among them doesn't leave a new episode file that
    // names missions not yet there.
    const fs::path file = gameFolder / "ExtraMissions" / (e.fileName + ".PCepz");
    Check(WriteEpisodeFile(file, e.episode), file);
    written.push_back(fs::relative(file, gameFolder));
  }
  const fs::path readme = gameFolder / "ExtraMissions" / "README.txt";
  Write(readme, c.extraMissionsReadme);
  written.push_back(fs::relative(readme, gameFolder));
  return written;
}

void PrintCampaign(const TCampaign& c, std::ostream& out) {
  // The headings are spaced by hand to match the column widths in PrintMission; change both
  // together.
  out << "mission      name                 kind    level obj  fr/ho  turrets r/g   time   grid    sp  heights      ship  "
         "sky           gravity air    wind    music\n";
  for (const TStandardMission& s : c.standard) PrintMission(std::to_string(s.number), s.mission, out);
  for (const TEpisodeRecipe& e : c.episodes) {
    out << "episode " << e.fileName << ".PCepz: \"" << e.episode.tytul << "\"\n";
    for (size_t i = 0; i < e.missions.size(); ++i) PrintMission(e.missions[i].name, e.missions[i].mission, out);
  }
}

}  // namespace pelicarto::campaign
