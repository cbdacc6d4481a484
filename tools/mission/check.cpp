// pelicarto-mission check: reads a mission, episode or save-game file as the game does and shows a
// short summary, or why the file is rejected.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "game/world/mission_file.h"
#include "game/world/records.h"
#include "game/world/savegame.h"
#include "options.h"
#include "shared/config/atomic_file.h"

namespace pelicarto::mission {
namespace fs = std::filesystem;
namespace {

// Turns one file named on the command line into a printed summary or a rejection with an exit
// code. RunCheck settles the kind, from --as or else from the extension, and hands the path to the
// checker for that kind. Each checker reads the file, writes a refusal to err and returns
// kExitFailed, or writes its summary to out and returns kExitOk. Oddities that do not stop a file
// from loading become notes or remarks and leave the exit code alone. The small text helpers at
// the top keep numbers, times and file texts short enough for one line each.
enum class TFileKind { mission, episode, save };

// Notes beyond this many are counted, not shown, so the summary fits one screen.
constexpr size_t kMaxNotes = 6;
// Missions past this count are neither opened nor listed, though their names are still checked.
constexpr size_t kMaxMissionsShown = 12;

std::string Lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 0x7F become where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The match is exact, so "Mission" fails. On false, kind keeps its old value.
bool KindFromName(std::string_view name, TFileKind& kind) {
  if (name == "mission") {
    kind = TFileKind::mission;
  } else if (name == "episode") {
    kind = TFileKind::episode;
  } else if (name == "save") {
    kind = TFileKind::save;
  } else {
    return false;
  }
  return true;
}

bool KindFromExtension(const fs::path& file, TFileKind& kind) {
  // extension() returns the last suffix with its dot: "a.b.MAP" gives ".map" after Lower, and a
  // file called just ".map" has no extension at all.
  const std::string ext = Lower(file.extension().string());
  if (ext == ".map" || ext == ".dmp") {
    kind = TFileKind::mission;
  } else if (ext == ".pcepz") {
    kind = TFileKind::episode;
  } else if (ext == ".config") {
    kind = TFileKind::save;
  } else {
    return false;
  }
  return true;
}

std::string Real(double v) {
  char text[32];
  // Six significant digits without trailing zeros: 0.25 stays "0.25", while 1234567 becomes
  // "1.23457e+06".
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

std::string Clock(int32_t seconds) {
  // Negative times stay in plain seconds, since / and % would both give negative parts. Otherwise
  // 125 gives "2:05"; minutes do not roll over into hours, so 3725 gives "62:05".
  if (seconds < 0) return std::to_string(seconds) + " s";
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

// A text from a file on one line, quoted: line breaks shown as " | ", other control characters
// as \xNN (so a file cannot send commands to the terminal), cut after about 60 bytes.
std::string OneLine(const std::string& text) {
  // Counts bytes after escaping, with the "..." but without the quotes.
  constexpr size_t kWidth = 60;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    auto u = static_cast<unsigned char>(c);
    // U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
    const bool c1 =
        u == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    // Each line-break character gets its own bar, so a CR LF pair shows two.
    if (c == '\r' || c == '\n') {
      line += " | ";
    } else if (u < 0x20 || u == 0x7F || c1) {
      // A C1 control takes two bytes, so the index moves on to swallow the second one. That byte
      // equals the code point, so C2 85 is shown as \x85.
      if (c1) u = static_cast<unsigned char>(text[++i]);
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      line += hex;
    } else {
      line += c;
    }
  }
  if (line.size() > kWidth) {
    // Leaves room for the three dots. line[cut] is the first byte dropped: if a two-byte letter
    // fills bytes 56 and 57, line[57] is a continuation byte and cut steps back to 56, dropping
    // the whole letter.
    size_t cut = kWidth - 3;
    // Never in the middle of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line = line.substr(0, cut) + "...";
  }
  return "\"" + line + "\"";
}

std::string Plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "a" when the spread is 0, else "a to b".
std::string Spread(double lo, double hi) {
  // The ends may come in either order, as a range added to a base can be negative, so they are
  // sorted before printing.
  return lo == hi ? Real(lo) : Real(std::min(lo, hi)) + " to " + Real(std::max(lo, hi));
}

// Notes appear in the order they were added, so the last ones added are the first to be hidden.
// Eight notes print six and "(2 more notes)".
void PrintNotes(const std::vector<std::string>& notes, std::ostream& out) {
  for (size_t i = 0; i < notes.size() && i < kMaxNotes; ++i) out << "  note: " << notes[i] << '\n';
  if (notes.size() > kMaxNotes) out << "  (" << notes.size() - kMaxNotes << " more notes)\n";
}

// Only a failed read rejects the file. Everything found afterwards is collected as a note and
// printed below the summary.
int CheckMissionFile(const fs::path& file, std::ostream& out, std::ostream& err) {
  TMissionFile m;
  if (TFileResult r = ReadMissionFile(file, m); !r) {
    err << file.string() << ": rejected: " << r.error << '\n';
    return kExitFailed;
  }
  std::vector<std::string> notes;

  // Starting from the first point rather than 0 keeps the range right when the whole grid lies
  // above or below zero. front() needs a grid with at least one point.
  double lowest = m.grid.front().height, highest = lowest;
  int64_t scenery = 0;
  for (const TMissionPoint& p : m.grid) {
    lowest = std::min(lowest, p.height);
    highest = std::max(highest, p.height);
    scenery += p.scenery != 0 ? 1 : 0;
  }
  // Only guns are counted; the summary gets the launchers by subtracting them from the total.
  int64_t guns = 0;
  for (size_t i = 0; i < m.turrets.size(); ++i) {
    const TMissionTurret& t = m.turrets[i];
    guns += t.kind == 1 ? 1 : 0;
    if (t.kind > 1)
      notes.push_back("turret " + std::to_string(i) + " has unknown kind " + std::to_string(t.kind));
    if (t.cellX < 0 || t.cellX >= m.wx || t.cellZ < 0 || t.cellZ >= m.wz) {
      notes.push_back("turret " + std::to_string(i) + " stands in cell (" + std::to_string(t.cellX) + ", " +
                      std::to_string(t.cellZ) + "), outside the grid");
    }
  }
  int64_t friendly = 0, hostile = 0;
  for (size_t i = 0; i < m.fields.size(); ++i) {
    const TMissionField& f = m.fields[i];
    (f.friendly != 0 ? friendly : hostile) += f.survivors;
    // The far edge is added in 64 bits so that a large centre and radius cannot overflow a
    // narrower type. With wx = 64, x = 60 and rx = 3 reach column 63 and fit; rx = 4 reaches 64
    // and is noted.
    if (f.x - f.rx < 0 || f.z - f.rz < 0 || int64_t{f.x} + f.rx >= m.wx || int64_t{f.z} + f.rz >= m.wz) {
      notes.push_back("landing field " + std::to_string(i) +
                      " reaches beyond the grid and is cut at its edge");
    }
  }
  // Needs the friendly total from the loop above, complete. An objective equal to it is fine.
  if (m.kind == rescueMission && m.objective > friendly) {
    notes.push_back("the objective asks for " + std::to_string(m.objective) + " survivors; only " +
                    std::to_string(friendly) + " are friendly (the game asks for at most all of them)");
  }
  // The cast keeps the comparison signed; against a bare size(), a negative objective would turn
  // into a huge unsigned number.
  if (m.kind == turretMission && m.objective > static_cast<int64_t>(m.turrets.size())) {
    notes.push_back("the objective asks for " + std::to_string(m.objective) + " turrets; there are " +
                    std::to_string(m.turrets.size()));
  }
  // With a highest point of 120 the limit is 570, so a mothership at 500 gets the note and one at
  // 570 does not. The summary still prints the height from the file.
  if (m.mothershipY < highest + 450) {
    notes.push_back("the mothership is raised to " + Real(highest + 450) + " (450 above the highest point)");
  }

  // Indexed by m.kind, so the order must follow the values of the mission kinds.
  const char* kinds[] = {"rescue", "turrets", "fighters"};
  std::string objective;
  if (m.kind == rescueMission) objective = " (at least " + Plural(m.objective, "survivor", "survivors") + ")";
  if (m.kind == turretMission) objective = " (at least " + std::to_string(m.objective) + " destroyed)";
  // Levels are shown one below the stored base. Base 3 with range 4 gives 2 to 5, four levels; a
  // range of 1 or 0 leaves the single level 2.
  const int lastLevel = m.levelRange > 0 ? m.levelBase + m.levelRange - 2 : m.levelBase - 1;
  // Each colour part must be at most 25, as 25 / 256 is about 0.098 and 26 / 256 about 0.102.
  const bool stars = m.skyR / 256.0 <= 0.1 && m.skyG / 256.0 <= 0.1 && m.skyB / 256.0 <= 0.1;

  out << file.string() << ": mission file\n"
      << "  kind        " << kinds[m.kind] << objective << '\n'
      << "  grid        " << m.wx << " x " << m.wz << " points, spacing " << m.wlk << ", heights "
      << Real(lowest) << " to " << Real(highest) << '\n'
      << "  difficulty  "
      << (m.levelBase - 1 == lastLevel ? std::to_string(lastLevel)
                                       : std::to_string(m.levelBase - 1) + " to " + std::to_string(lastLevel))
      << '\n'
      << "  gravity     " << Spread(m.gravityBase, m.gravityBase + m.gravityRange) << '\n'
      << "  air         " << Spread(m.airBase, m.airBase - (1 - m.airRange)) << '\n'
      << "  wind        " << Spread(m.windBase, m.windBase + m.windRange) << '\n'
      << "  mothership  height " << m.mothershipY << '\n'
      << "  time        " << Clock(m.time) << '\n'
      << "  sky         " << int{m.skyR} << ", " << int{m.skyG} << ", " << int{m.skyB}
      << (stars ? " (stars, no clouds)" : " (clouds)") << '\n'
      << "  turrets     " << m.turrets.size() << " ("
      << Plural(static_cast<int64_t>(m.turrets.size()) - guns, "rocket launcher", "rocket launchers") << ", "
      << Plural(guns, "gun", "guns") << ")\n"
      << "  fields      " << m.fields.size() << ", survivors " << friendly << " friendly, " << hostile
      << " hostile\n"
      << "  scenery     " << Plural(scenery, "point", "points") << '\n'
      << "  title       " << OneLine(m.title) << " (the game shows its own)\n"
      << "  music       " << (m.music.empty() ? std::string("(default)") : OneLine(m.music)) << '\n';
  // Has to come before PrintNotes. An empty name is no fault: it means the default music.
  if (!m.music.empty() && !IsPlainFileName(m.music)) {
    notes.push_back("the music name is not a plain file name; the game plays its default music");
  }
  PrintNotes(notes, out);
  return kExitOk;
}

// A bad mission name rejects the episode, but a mission file that is absent or unreadable is only
// reported in the list, and the result is still kExitOk.
int CheckEpisodeFile(const fs::path& file, std::ostream& out, std::ostream& err) {
  TEpisode e;
  if (TFileResult r = ReadEpisodeFile(file, e); !r) {
    err << file.string() << ": rejected: " << r.error << '\n';
    return kExitFailed;
  }
  // The game opens ExtraMissions/<name>.map; a name that leaves that folder is refused.
  for (size_t i = 0; i < e.misje.size(); ++i) {
    // Runs over all names before anything goes to out, so a rejected episode prints no partial
    // summary. Empty names pass because they stand for generated worlds.
    if (!e.misje[i].empty() && !IsPlainFileName(e.misje[i])) {
      err << file.string() << ": rejected: mission " << i + 1 << " is named " << OneLine(e.misje[i])
          << ", which is not a plain file name\n";
      return kExitFailed;
    }
  }
  out << file.string() << ": episode file\n"
      << "  title     " << OneLine(e.tytul) << '\n'
      << "  missions  " << e.misje.size() << '\n';
  // The episode file lives in ExtraMissions/ with its missions.
  const fs::path folder = file.parent_path();
  for (size_t i = 0; i < e.misje.size() && i < kMaxMissionsShown; ++i) {
    const std::string& name = e.misje[i];
    out << "  " << i + 1 << ". ";
    if (name.empty()) {
      out << "(generated world)\n";
      continue;
    }
    TMissionFile m;
    // The suffix is appended to the name, so "a.b" becomes "a.b.map"; replacing the extension
    // would lose ".b". If the episode was given as a bare file name, folder is empty and the path
    // is relative to the current directory.
    const fs::path mission = folder / (name + ".map");
    std::error_code ec;
    // The error_code overload does not throw; a failed lookup is reported like an absent file.
    if (!fs::exists(mission, ec)) {
      out << name << ": no file " << mission.filename().string() << " beside the episode\n";
    } else if (TFileResult r = ReadMissionFile(mission, m); !r) {
      out << name << ": its file is rejected: " << r.error << '\n';
    } else {
      out << name << ": " << m.wx << " x " << m.wz << " points\n";
    }
  }
  if (e.misje.size() > kMaxMissionsShown) out << "  (" << e.misje.size() - kMaxMissionsShown << " more)\n";
  return kExitOk;
}

// Days since 30 December 1899 as a date and time, or the number itself when out of range.
std::string SaveDate(double days) {
  // Written as a negated test so that NaN, for which both comparisons are false, also ends up
  // here.
  if (!(days >= 0 && days < 2958466)) return Real(days);                 // up to the end of year 9999
  // Rounding the whole value before splitting lets a time seconds before midnight carry into the
  // next day. 45000.5 gives 64800720 minutes: day 45000, minute 720, which is noon.
  const auto total = static_cast<int64_t>(std::llround(days * 1440.0));  // to the nearest minute
  const int64_t whole = total / 1440;
  const int64_t minutes = total % 1440;
  // Days since 1 March of year 0 (civil calendar), then year, month and day.
  const int64_t z = whole - 25569 + 719468;  // 25569: 1 January 1970
  // 146097 days make one 400-year cycle. Subtracting 146096 first would make the division round
  // down for a negative z; z is at least 693899 here.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365, so that the last day of a leap year is not
  // counted into the next one. doe = 8414 gives (8414 - 5) / 365 = 23.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // With years starting in March the leap day falls at the very end, and month lengths repeat in
  // runs of 153 days per five months. doy = 14 gives mp 0, day 15, month 3.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next calendar year.
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", static_cast<int>(year),
                static_cast<int>(month), static_cast<int>(day), static_cast<int>(minutes / 60),
                static_cast<int>(minutes % 60));
  return text;
}

// Why a slot in use could not have been written by the game, or empty.
std::string SlotFault(const TSaveGame& s) {
  // The first fault found is the one reported. This test also keeps the kind from indexing past
  // the names in CheckSaveFile.
  if (s.rodzajgry > episodeGame) return "unknown kind of game " + std::to_string(s.rodzajgry);
  if (!std::isfinite(s.data)) return "the date is not a finite number";
  for (const int32_t level : s.poziomupgrade) {
    if (level < 0 || level > 9) return "upgrade level " + std::to_string(level) + " (levels are 0 to 9)";
  }
  if (s.planeta < 1) return "next mission " + std::to_string(s.planeta) + " (missions count from 1)";
  // Episodes get no upper limit here, as their length is not stored in the slot fields tested.
  if (s.rodzajgry != episodeGame && s.planeta > 26) {
    return "next mission " + std::to_string(s.planeta) + " (a standard or random game has 26 at most)";
  }
  return {};
}

// The raw bytes are kept beside the parsed slots so that their length can be compared at the end.
int CheckSaveFile(const fs::path& file, std::ostream& out, std::ostream& err) {
  std::string bytes;
  try {
    bytes = ReadSmallFile(file, kMaxSaveFileBytes);
  } catch (const std::exception& e) {
    err << file.string() << ": rejected: cannot read the file (" << e.what() << ")\n";
    return kExitFailed;
  }
  std::array<TSaveGame, kSaveSlots> slots{};
  if (TFileResult r = ParseSaveGames(bytes, slots); !r) {
    err << file.string() << ": rejected: " << r.error << '\n';
    return kExitFailed;
  }
  // Every slot in use is checked before the summary starts, so one bad slot rejects the file with
  // nothing written to out. Free slots are skipped, whatever their other fields hold.
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].jest) continue;
    if (const std::string fault = SlotFault(slots[i]); !fault.empty()) {
      err << file.string() << ": rejected: slot " << i << ": " << fault << '\n';
      return kExitFailed;
    }
  }
  // Writing the slots back gives the length they take up; anything longer in the file is the tail
  // noted below. This relies on the writer producing the same length as the parser consumed.
  const size_t used = FormatSaveGames(slots).size();

  const char* kinds[] = {"standard game", "random game", "episode"};
  out << file.string() << ": save-game file\n";
  for (size_t i = 0; i < slots.size(); ++i) {
    const TSaveGame& s = slots[i];
    out << "  slot " << i << "  ";
    if (!s.jest) {
      out << "free\n";
      continue;
    }
    out << kinds[s.rodzajgry];
    if (s.rodzajgry == episodeGame) out << ' ' << OneLine(s.epizod);
    out << ", next mission " << s.planeta << ", " << Plural(s.zycia, "lander", "landers") << ", " << s.pkt
        << " points, " << s.kasa << " cash, upgrades";
    for (const int32_t level : s.poziomupgrade) out << ' ' << level;
    out << ", saved " << SaveDate(s.data) << '\n';
  }
  if (bytes.size() > used) {
    out << "  note: " << Plural(static_cast<int64_t>(bytes.size() - used), "byte", "bytes")
        << " after the last slot are ignored\n";
  }
  return kExitOk;
}

constexpr std::array<std::string_view, 1> kValued = {"--as"};

}  // namespace

// Returns kExitUsage for a bad command line, before any file is opened, and otherwise the
// checker's own result.
int RunCheck(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  TOptions options;
  if (!options.Parse(args, {}, kValued, "check", err)) return kExitUsage;
  if (options.Plain().size() != 1) {
    err << "pelicarto-mission check: give one file (see 'pelicarto-mission check --help')\n";
    return kExitUsage;
  }
  const fs::path file(options.Plain()[0]);
  TFileKind kind = TFileKind::mission;
  // A given --as wins and the extension is not looked at, so a file with any name can be checked.
  if (const auto as = options.Value("--as")) {
    if (!KindFromName(*as, kind)) {
      err << "pelicarto-mission check: --as takes mission, episode or save\n";
      return kExitUsage;
    }
  } else if (!KindFromExtension(file, kind)) {
    err << "pelicarto-mission check: cannot tell the kind of " << file.string()
        << " from its extension; use --as mission, episode or save\n";
    return kExitUsage;
  }
  switch (kind) {
    case TFileKind::episode:
      return CheckEpisodeFile(file, out, err);
    case TFileKind::save:
      return CheckSaveFile(file, out, err);
    default:
      return CheckMissionFile(file, out, err);
  }
}

}  // namespace pelicarto::mission
