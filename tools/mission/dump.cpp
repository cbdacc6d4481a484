// pelicarto-mission dump: a mission as the set-up leaves it, as JSON.

#include <array>
#include <cstdio>
#include <limits>
#include <string>

#include "commands.h"
#include "json_layout.h"
#include "mission_setup.h"
#include "options.h"

namespace pelicarto::mission {
namespace {

// A long double that a double holds exactly is a number; any other is a text of 21 digits, so
// nothing is lost.
TOrderedJson Real(long double v) {
  // A value beyond double precision fails the round trip below: 0.5 comes back equal and stays a
  // number, while a long double 0.1 with more mantissa bits than a double comes back different and
  // becomes text.
  const double d = static_cast<double>(v);
  // NaN is unequal to itself, so without the second test it would fall through and be printed as
  // the text "nan". As a double it stays a JSON number value, which the library prints as null.
  if (static_cast<long double>(d) == v || v != v) return d;
  char text[64];
  // 21 significant digits tell apart all values with a 64-bit mantissa. The sign, the point and
  // the exponent fit easily in the 64 characters.
  std::snprintf(text, sizeof text, "%.21Lg", v);
  return text;
}

// The floats widen to double exactly, so a component set to 0.1f prints as 0.10000000149011612 and
// not as 0.1.
TOrderedJson Colour(const std::array<float, 4>& c) {
  return TOrderedJson::array({c[0], c[1], c[2], c[3]});
}

// Keys are the field names, and they print in the order of assignment, because the JSON type keeps
// insertion order. A reordering here shows up as a change in every comparison with an older dump.
TOrderedJson GameJson(const TGame& g) {
  TOrderedJson j;
  j["jakiemisje"] = g.jakiemisje;
  j["sandboxMode"] = g.sandboxMode;
  j["planeta"] = g.planeta;
  j["difficultyLevel"] = g.difficultyLevel;
  j["rodzajmisji"] = g.rodzajmisji;
  j["czas"] = g.czas;
  j["ilepilotow"] = g.ilepilotow;
  j["minimum"] = g.minimum;
  j["iledzialek"] = g.iledzialek;
  j["dzialekminimum"] = g.dzialekminimum;
  j["fightersMinimum"] = g.fightersMinimum;
  j["zginelo"] = g.zginelo;
  j["zabranych"] = g.zabranych;
  j["dzialekzniszczonych"] = g.dzialekzniszczonych;
  j["fightersDestroyed"] = g.fightersDestroyed;
  j["nazwaplanety"] = g.nazwaplanety;
  j["tekstintro"] = g.tekstintro;
  j["tekstoutrowin"] = g.tekstoutrowin;
  j["tekstoutrolost"] = g.tekstoutrolost;
  j["pozycjaYtekstuintro"] = g.pozycjaYtekstuintro;
  j["nazwamp3"] = g.nazwamp3;
  j["etap"] = g.etap;
  j["czasdorozpoczecia"] = g.czasdorozpoczecia;
  j["misjawypelniona"] = g.misjawypelniona;
  j["moznakonczyc"] = g.moznakonczyc;
  j["returnToMothership"] = g.returnToMothership;
  return j;
}

TOrderedJson GroundJson(const TGround& g) {
  TOrderedJson j;
  j["px"] = g.px;
  j["pz"] = g.pz;
  j["wx"] = g.wx;
  j["wz"] = g.wz;
  j["wlk"] = g.wlk;
  j["TexDiv"] = g.TexDiv;
  j["grawitacja"] = g.grawitacja;
  j["gestoscpowietrza"] = g.gestoscpowietrza;
  j["koltla"] = Colour(g.koltla);
  j["jestkoltla"] = Colour(g.jestkoltla);
  // Real keeps any long double digits that a plain assignment would round to a double.
  j["skyBrightness"] = Real(g.skyBrightness);
  j["widac"] = g.widac;
  j["chmuryx"] = g.chmuryx;
  j["chmuryz"] = g.chmuryz;
  j["showStars"] = g.showStars;
  j["showClouds"] = g.showClouds;
  return j;
}

// One value of every grid point, [x][z].
template <typename Get>
TOrderedJson GridArray(const TGrid& grid, Get get) {
  // Starting from array() makes a grid without points print as [] and not as null, which is what a
  // default-made value would give.
  TOrderedJson columns = TOrderedJson::array();
  for (int32_t x = 0; x < grid.SizeX(); ++x) {
    TOrderedJson column = TOrderedJson::array();
    // The outer index is x, so each inner array is one column with z running along it. A grid of 2
    // by 3 points gives two arrays of three values, and LayOutJson puts each of them on its own
    // line.
    for (int32_t z = 0; z < grid.SizeZ(); ++z) column.push_back(get(grid[x][z]));
    columns.push_back(std::move(column));
  }
  return columns;
}

// Writes a separate array for each field, not one object for each point, so a change in one field
// of one point alters a single line of the dump.
TOrderedJson GridJson(const TGrid& grid) {
  TOrderedJson j;
  j["p"] = GridArray(grid, [](const TZiemiaPunkt& p) { return p.p; });
  j["kr"] = GridArray(grid, [](const TZiemiaPunkt& p) { return p.kr; });
  j["kg"] = GridArray(grid, [](const TZiemiaPunkt& p) { return p.kg; });
  j["kb"] = GridArray(grid, [](const TZiemiaPunkt& p) { return p.kb; });
  j["rodzaj"] = GridArray(grid, [](const TZiemiaPunkt& p) { return p.rodzaj; });
  j["scen"] = GridArray(grid, [](const TZiemiaPunkt& p) { return p.scen; });
  j["scen_rodz"] = GridArray(grid, [](const TZiemiaPunkt& p) { return p.scen_rodz; });
  j["tex"] = GridArray(grid, [](const TZiemiaPunkt& p) { return p.tex; });
  // Only the number of entries at the point is written, not what they hold, so two grids that
  // differ only inside krzaki dump alike.
  j["krzaki"] = GridArray(grid, [](const TZiemiaPunkt& p) { return p.krzaki.size(); });
  return j;
}

// Expects a context that SetUpMission has already filled. The source object goes in first and
// unchanged, so a dump tells which mission was asked for.
TOrderedJson MissionJson(const TGameContext& ctx, const TOrderedJson& source) {
  TOrderedJson j;
  j["source"] = source;
  j["game"] = GameJson(ctx.game);
  j["windDirection"] = ctx.windDirection;
  j["wind"] = ctx.wind;
  // The JSON library turns a braced list into an object when every element is a pair that starts
  // with a string. An element of another shape would turn the whole list into an array.
  j["mothership"] = {{"x", ctx.mothership.x}, {"y", ctx.mothership.y}, {"z", ctx.mothership.z}};
  j["mothershipDoor"] = {{"x", ctx.mothershipDoor.x}, {"z", ctx.mothershipDoor.z}};
  j["fighters"] = ctx.fighters.size();
  j["ground"] = GroundJson(ctx.ground);
  j["grid"] = GridJson(ctx.ground.pk);

  // Made as an array up front, so that a mission without landfields prints []; the turrets and
  // survivors below do the same.
  TOrderedJson fields = TOrderedJson::array();
  for (const TLandfield& f : ctx.landfields) {
    fields.push_back(
        {{"x", f.x}, {"z", f.z}, {"rx", f.rx}, {"rz", f.rz}, {"dobre", f.dobre}, {"pilotow", f.pilotow}});
  }
  j["landfields"] = std::move(fields);

  TOrderedJson turrets = TOrderedJson::array();
  for (const TTurretGun& t : ctx.turrets) {
    turrets.push_back({{"x", t.x},
                       {"y", t.y},
                       {"z", t.z},
                       {"kier", t.kier},
                       {"kat", t.kat},
                       {"rodzaj", t.rodzaj},
                       {"jest", t.jest},
                       {"sila", t.sila}});
  }
  j["turrets"] = std::move(turrets);

  TOrderedJson survivors = TOrderedJson::array();
  for (const auto& s : ctx.survivors) {
    survivors.push_back({{"x", s->x},
                         {"y", s->y},
                         {"z", s->z},
                         {"kier", Real(s->kier)},
                         {"zly", s->zly},
                         {"nalotnisku", s->nalotnisku}});
  }
  j["survivors"] = std::move(survivors);

  // A clockSeed without a value prints as 0, just as a seed of 0 does. The state is read after the
  // set-up has run, so it also reveals a difference in the random numbers drawn that left no other
  // trace.
  j["random"] = {{"clockSeed", ctx.clockSeed.value_or(0)}, {"state", ctx.random.randomSeed}};
  return j;
}

constexpr std::array<std::string_view, 1> kFlags = {"--grass"};
constexpr std::array<std::string_view, 5> kValued = {"--standard", "--random", "--file", "--seed",
                                                     "--game-folder"};

// Returns the exit code, so that a caller can report the problem and leave in one statement.
int Usage(std::ostream& err, const std::string& why) {
  err << "pelicarto-mission dump: " << why << " (see 'pelicarto-mission dump --help')\n";
  return kExitUsage;
}

}  // namespace

// Checks the whole command line before it builds a world, so a usage error costs no set-up.
// Nothing goes to out until the set-up has succeeded, so a failed run leaves no partial JSON
// behind.
int RunDump(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  TOptions options;
  if (!options.Parse(args, kFlags, kValued, "dump", err)) return kExitUsage;
  if (!options.Plain().empty())
    return Usage(err, "unexpected argument '" + std::string(options.Plain()[0]) + "'");

  // Counts the sources given: --standard 3 with --file x makes 2 and is refused, and so is 0 when
  // none is given.
  const int sources =
      int{options.Has("--standard")} + int{options.Has("--random")} + int{options.Has("--file")};
  if (sources != 1) return Usage(err, "give exactly one of --standard, --random and --file");

  TMissionRequest request;
  TOrderedJson source;
  const std::string mission =
      "mission number (" + std::to_string(kFirstMission) + " to " + std::to_string(kLastMission) + ")";
  // Shared by the number options below. Its 64 bits hold the full range of a 32-bit seed, and the
  // range is checked before each narrowing cast, so no cast cuts a value.
  int64_t value = 0;
  if (const auto n = options.Value("--standard")) {
    if (!ParseInteger(*n, kFirstMission, kLastMission, value))
      return Usage(err, "--standard needs a " + mission);
    request.source = TMissionSource::standard;
    request.mission = static_cast<int32_t>(value);
    source["standard"] = request.mission;
  } else if (const auto r = options.Value("--random")) {
    if (!ParseInteger(*r, kFirstMission, kLastMission, value))
      return Usage(err, "--random needs a " + mission);
    request.source = TMissionSource::random;
    request.mission = static_cast<int32_t>(value);
    source["random"] = request.mission;
  } else {
    // The count above leaves --file as the one source given, so the option has a value to
    // dereference here.
    const std::string_view file = *options.Value("--file");
    if (file.empty()) return Usage(err, "--file needs a path");
    request.source = TMissionSource::file;
    request.file = std::filesystem::path(file);
    source["file"] = std::string(file);
  }
  // Has to follow the choice of source, which it tests. A mission from --file is set up in a
  // temporary folder of its own, so a game folder would have no effect there.
  if (const auto folder = options.Value("--game-folder")) {
    if (request.source != TMissionSource::standard) return Usage(err, "--game-folder goes with --standard");
    request.gameFolder = std::filesystem::path(*folder);
  }
  if (const auto seed = options.Value("--seed")) {
    if (!ParseInteger(*seed, 0, std::numeric_limits<uint32_t>::max(), value)) {
      return Usage(err, "--seed needs a number from 0 to 4294967295");
    }
    request.clockSeed = static_cast<uint32_t>(value);
  }
  request.grass = options.Has("--grass");
  // Recorded next to the source because the setting goes into the configuration that the set-up
  // uses, so dumps are comparable only when it matches.
  source["grass"] = request.grass;

  TMissionWorld world;
  // Fails also when the set-up ran to its end but showed a message, so an accepted world is one
  // that was set up without complaint.
  if (TFileResult r = SetUpMission(world, request); !r) {
    err << "pelicarto-mission dump: " << r.error << '\n';
    return kExitFailed;
  }
  out << LayOutJson(MissionJson(world.ctx, source));
  // Catches a write that failed at once. Output still in the buffer can fail later, so main
  // flushes and tests the stream again.
  return out ? kExitOk : kExitFailed;
}

}  // namespace pelicarto::mission
