// pelicarto-mission generate and episode: write a generated world as a mission file, and an
// episode file naming missions.

#include <array>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "commands.h"
#include "game/world/codepage.h"
#include "game/world/mission_file.h"
#include "mission_setup.h"
#include "options.h"

namespace pelicarto::mission {
namespace {

constexpr std::array<std::string_view, 0> kNoFlags = {};
// The size is written out: one name too many does not compile, but one too few leaves an empty
// name at the end of the list.
constexpr std::array<std::string_view, 22> kGenerateOptions = {
    "--mission",       "--seed",           "--kind",         "--objective", "--level-base", "--level-range",
    "--gravity-base",  "--gravity-range",  "--air-base",     "--air-range", "--wind-base",  "--wind-range",
    "--fighters-base", "--fighters-range", "--mothership-y", "--time",      "--sky",        "--music",
    "--title",         "--intro",          "--win",          "--lost"};

int Usage(std::ostream& err, std::string_view command, const std::string& why) {
  err << "pelicarto-mission " << command << ": " << why << " (see 'pelicarto-mission " << command
      << " --help')\n";
  return kExitUsage;
}

// Takes the word or the digit, matched exactly, so "turret" and "Rescue" are refused. On false,
// kind is left as it was.
bool KindFromText(std::string_view text, uint8_t& kind) {
  if (text == "rescue" || text == "0") {
    kind = rescueMission;
  } else if (text == "turrets" || text == "1") {
    kind = turretMission;
  } else if (text == "fighters" || text == "2") {
    kind = fighterMission;
  } else {
    return false;
  }
  return true;
}

// Whether a text survives the file's single-byte code page unchanged.
bool Storable(std::string_view text) {
  // A character that the code page lacks comes back as '?', so the result differs from the text
  // that went in.
  return Cp1250ToUtf8(Utf8ToCp1250(text)) == text;
}

// Mixes the wall clock with the steady clock, then folds the upper 32 bits onto the lower ones so
// that both halves count. RunGenerate prints the result, so a run without --seed can still be
// repeated.
uint32_t SeedFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch().count() ^
                   std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(now) ^ static_cast<uint32_t>(static_cast<uint64_t>(now) >> 32);
}

// Reads the header options into `m`; false (after telling `err`) for a wrong value.
class THeaderOptions {
 public:
  // Keeps references only, so the options and the stream must outlive this object.
  THeaderOptions(const TOptions& options, std::ostream& err) : options_(options), err_(err) {}

  // An absent option is a success that leaves the field alone: v starts as the current value, and
  // the same value is written back. The range check comes before the cast, so 300 is refused and
  // never wraps to 44.
  bool Byte(std::string_view name, uint8_t& field) {
    int64_t v = field;
    if (!Integer(name, 0, 255, v)) return false;
    field = static_cast<uint8_t>(v);
    return true;
  }
  bool Int32(std::string_view name, int64_t lo, int32_t& field) {
    int64_t v = field;
    if (!Integer(name, lo, std::numeric_limits<int32_t>::max(), v)) return false;
    field = static_cast<int32_t>(v);
    return true;
  }
  bool Real(std::string_view name, double& field) {
    const auto text = options_.Value(name);
    if (!text) return true;
    if (!ParseReal(*text, field)) return Fail(std::string(name) + " needs a finite number");
    return true;
  }
  // Each part is stored as soon as it is read, so "10,20,x" has already changed r and g when it
  // fails. That does no harm because RunGenerate then returns without writing the mission.
  bool Sky(uint8_t& r, uint8_t& g, uint8_t& b) {
    const auto text = options_.Value("--sky");
    if (!text) return true;
    std::array<uint8_t*, 3> parts = {&r, &g, &b};
    std::string_view rest = *text;
    for (size_t i = 0; i < parts.size(); ++i) {
      // The last part looks for no comma and takes all that remains, so for "1,2,3,4" the third
      // part is "3,4" and not a silently shortened "3".
      const size_t comma = i + 1 < parts.size() ? rest.find(',') : std::string_view::npos;
      int64_t v = 0;
      if ((i + 1 < parts.size() && comma == std::string_view::npos) ||
          !ParseInteger(rest.substr(0, comma), 0, 255, v)) {
        return Fail("--sky needs three numbers from 0 to 255: R,G,B");
      }
      *parts[i] = static_cast<uint8_t>(v);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return true;
  }
  // A character that cannot be stored brings a note and not a failure, unlike in the mission names
  // of RunEpisode, where the text has to match a file.
  bool Text(std::string_view name, std::string& field) {
    const auto text = options_.Value(name);
    if (!text) return true;
    field = std::string(*text);
    if (!Storable(field)) {
      err_ << "pelicarto-mission generate: note: " << name
           << " holds characters that Windows-1250 lacks; they are stored as '?'\n";
    }
    return true;
  }

 private:
  // Leaves v untouched when the option is absent, which Byte and Int32 rely on to keep the field's
  // present value.
  bool Integer(std::string_view name, int64_t lo, int64_t hi, int64_t& v) {
    const auto text = options_.Value(name);
    if (!text) return true;
    if (!ParseInteger(*text, lo, hi, v)) {
      return Fail(std::string(name) + " needs a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi));
    }
    return true;
  }
  bool Fail(const std::string& why) {
    Usage(err_, "generate", why);
    return false;
  }

  const TOptions& options_;
  std::ostream& err_;
};

// The chain stops at the first wrong option, so a single error is reported and m may be left
// partly changed. Fields without an option keep what the generated world gave them. The lower
// bounds differ: --objective starts at 0, --time at 1, and --mothership-y may be negative.
bool ApplyHeaderOptions(const TOptions& options, TMissionFile& m, std::ostream& err) {
  THeaderOptions h(options, err);
  return h.Int32("--objective", 0, m.objective) && h.Byte("--level-base", m.levelBase) &&
         h.Byte("--level-range", m.levelRange) && h.Real("--gravity-base", m.gravityBase) &&
         h.Real("--gravity-range", m.gravityRange) && h.Real("--air-base", m.airBase) &&
         h.Real("--air-range", m.airRange) && h.Real("--wind-base", m.windBase) &&
         h.Real("--wind-range", m.windRange) && h.Byte("--fighters-base", m.fightersBase) &&
         h.Byte("--fighters-range", m.fightersRange) &&
         h.Int32("--mothership-y", std::numeric_limits<int32_t>::min(), m.mothershipY) &&
         h.Int32("--time", 1, m.time) && h.Sky(m.skyR, m.skyG, m.skyB) && h.Text("--title", m.title) &&
         h.Text("--intro", m.intro) && h.Text("--win", m.win) && h.Text("--lost", m.lost) &&
         h.Text("--music", m.music);
}

}  // namespace

// Picks a mission number and a seed, sets up that random world, turns it into a mission file and
// only then lays the header options over it. Those options therefore change the header and not the
// grid that was generated. A wrong header value is found only after the world is built, but still
// before anything is written.
int RunGenerate(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  TOptions options;
  if (!options.Parse(args, kNoFlags, kGenerateOptions, "generate", err)) return kExitUsage;
  if (options.Plain().size() != 1) return Usage(err, "generate", "give one output file");
  const std::filesystem::path file(options.Plain()[0]);

  // The kind decides the world too (turrets of a turret mission, friendly survivors of a rescue),
  // so by default the mission number is the first of that kind.
  std::optional<uint8_t> kind;
  if (const auto text = options.Value("--kind")) {
    uint8_t k = 0;
    if (!KindFromText(*text, k)) return Usage(err, "generate", "--kind takes rescue, turrets or fighters");
    kind = k;
  }
  int64_t value = 0;
  // Relies on the kinds being numbered 0, 1 and 2: fighters is 2, which gives mission 3, and the
  // formula below leads back from 3 to 2.
  int32_t mission = kind ? *kind + 1 : 1;
  if (const auto text = options.Value("--mission")) {
    if (!ParseInteger(*text, kFirstMission, kLastMission, value)) {
      return Usage(err, "generate",
                   "--mission needs a number from " + std::to_string(kFirstMission) + " to " +
                       std::to_string(kLastMission));
    }
    mission = static_cast<int32_t>(value);
  }
  // The kinds repeat every three missions: mission 5 gives (5 - 1) % 3 = 1, a turret mission.
  const auto worldKind = static_cast<uint8_t>((mission - 1) % 3);
  // Without --objective the file would keep the objective of a world of another kind. So --kind
  // rescue with --mission 2 is refused, while adding --objective 4 lets it through.
  if (kind && *kind != worldKind && !options.Has("--objective")) {
    const char* names[] = {"rescue", "turret", "fighter"};
    return Usage(err, "generate",
                 "mission " + std::to_string(mission) + " of a random game is a " + names[worldKind] +
                     " mission; give --objective for a " + names[*kind] + " mission on its world");
  }
  uint32_t seed = 0;
  if (const auto text = options.Value("--seed")) {
    if (!ParseInteger(*text, 0, std::numeric_limits<uint32_t>::max(), value)) {
      return Usage(err, "generate", "--seed needs a number from 0 to 4294967295");
    }
    seed = static_cast<uint32_t>(value);
  } else {
    seed = SeedFromClock();
  }

  TMissionWorld world;
  TMissionRequest request;
  request.source = TMissionSource::random;
  request.mission = mission;
  request.clockSeed = seed;
  if (TFileResult r = SetUpMission(world, request); !r) {
    err << "pelicarto-mission generate: " << r.error << '\n';
    return kExitFailed;
  }
  TMissionFile m = MissionFromWorld(world.ctx);
  // Must follow MissionFromWorld, which fills m from the world. It matters when --kind differs
  // from the kind of the world.
  if (kind) m.kind = *kind;
  if (!ApplyHeaderOptions(options, m, err)) return kExitUsage;
  // Tests the final name, after the options are applied, so it covers a name that came from the
  // world as well as one from --music. An empty name is accepted.
  if (!m.music.empty() && !IsPlainFileName(m.music)) {
    return Usage(err, "generate", "--music needs a plain file name (no folder, no \"..\")");
  }
  if (TFileResult r = WriteMissionFile(file, m); !r) {
    err << "pelicarto-mission generate: " << file.string() << ": " << r.error << '\n';
    return kExitFailed;
  }
  // Indexed by kind, with the words that --kind accepts. Together with the mission number and the
  // seed they let the user generate the same world again.
  const char* kinds[] = {"rescue", "turrets", "fighters"};
  out << "wrote " << file.string() << ": mission " << mission << " of a random game, seed " << seed << ", "
      << m.wx << " x " << m.wz << " points, " << kinds[m.kind] << '\n';
  return kExitOk;
}

// Checks every name before the file is written, so one refused name means that no episode is
// written. The names are stored in the order of the command line.
int RunEpisode(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  TOptions options;
  if (!options.Parse(args, kNoFlags, {}, "episode", err)) return kExitUsage;
  const std::vector<std::string_view>& plain = options.Plain();
  if (plain.size() < 2) return Usage(err, "episode", "give a title, an output file and the mission names");

  TEpisode e;
  e.tytul = std::string(plain[0]);
  const std::filesystem::path file(plain[1]);
  for (size_t i = 2; i < plain.size(); ++i) {
    const std::string name(plain[i]);
    // An empty name skips this test and is stored as given, keeping its place in the list.
    if (!name.empty() && !IsPlainFileName(name)) {
      return Usage(err, "episode",
                   "mission name \"" + name + "\" is not a plain file name (no folder, no \"..\")");
    }
    // Refused, where the title below gets only a note: a name stored with '?' would no longer
    // match the mission's file.
    if (!Storable(name)) {
      return Usage(err, "episode", "mission name \"" + name + "\" holds characters that Windows-1250 lacks");
    }
    // Only a note, and the name stays as typed: "a.map" makes the game look for "a.map.map". The
    // size test leaves out a name that is just ".map".
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".map") == 0) {
      err << "pelicarto-mission episode: note: the game adds \".map\" itself and looks for " << name
          << ".map\n";
    }
    e.misje.push_back(name);
  }
  if (!Storable(e.tytul)) {
    err << "pelicarto-mission episode: note: the title holds characters that Windows-1250 lacks; they are "
           "stored as '?'\n";
  }
  if (TFileResult r = WriteEpisodeFile(file, e); !r) {
    err << "pelicarto-mission episode: " << file.string() << ": " << r.error << '\n';
    return kExitFailed;
  }
  out << "wrote " << file.string() << ": episode with " << e.misje.size()
      << (e.misje.size() == 1 ? " mission\n" : " missions\n");
  return kExitOk;
}

}  // namespace pelicarto::mission
