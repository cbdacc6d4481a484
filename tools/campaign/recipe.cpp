/*
 * Builds a mission in memory from a JSON recipe, through one builder object whose stages share a
 * height map, the planned fields and turrets, and the result. The header and the terrain are read
 * first, then fields and turrets are planned on the grid, the ground is levelled under them, and
 * only then are points coloured and scenery placed. Totals are compared with the objective and the
 * mothership's height at the end, when heights and counts are final. A broken rule stops the build
 * with an exception that carries the path of the faulty member. Random choices come from seeds
 * derived from the recipe, so the same recipe gives the same mission.
 */
#include "recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/world/records.h"
#include "game/world/setup.h"
#include "noise.h"
#include "terrain.h"

namespace pelicarto::campaign {
namespace {

constexpr int32_t kMaxSeed = 1000000;

// The music tracks the game ships in Data/ (without ".mp3").
const std::vector<std::string_view> kMusicTracks = {"muz0", "muz1", "muz2", "muz3", "muz4",
                                                    "intro", "muzmenu", "win", "lost"};

// The Polish capitals of the game's font, as UTF-8.
const std::vector<std::string_view> kPolishCapitals = {"Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ź", "Ż"};

// Channels stay doubles on the scale 0 to 255 through mixing and jitter; ColourByte rounds them
// once, at the end.
struct TColour {
  double r = 0, g = 0, b = 0;
};

// Needs exactly three whole numbers; the index added to the path tells the reader which channel is
// wrong.
TColour ColourValue(const TJson& v, const std::string& path) {
  const TJson& a = ArrayValue(v, path, 3, 3);
  return {static_cast<double>(IntValue(a[0], path + "[0]", 0, 255)),
          static_cast<double>(IntValue(a[1], path + "[1]", 0, 255)),
          static_cast<double>(IntValue(a[2], path + "[2]", 0, 255))};
}

// t = 0 gives a and t = 1 gives b. There is no clamp here: the callers in Paint keep t within 0 to
// 1.
TColour Mix(const TColour& a, const TColour& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Rounds first and clamps after. Jitter can push a channel past the end, and without the clamp 260
// would wrap to 4 in a byte instead of stopping at 255.
uint8_t ColourByte(double v) {
  return static_cast<uint8_t>(std::clamp<long>(std::lround(v), 0, 255));
}

// An S-curve from 0 to 1 that is level at both ends, so what it blends joins without a crease.
// Input outside 0 to 1 is clamped; 0.25 gives 0.0625 x 2.5 = 0.15625.
double Smooth01(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A text of the recipe: a string, or a list of lines joined by line breaks.
std::string TextOrLines(TFields& f, std::string_view key) {
  const TJson& v = f.Need(key);
  if (v.is_string()) return v.get<std::string>();
  const TJson& lines = ArrayValue(v, f.PathOf(key), 1, 30);
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].is_string()) RecipeFail(f.PathOf(key) + "[" + std::to_string(i) + "]", "a text is needed");
    // The break goes between lines only: "A" and "B" become "A\rB" with none at the end. It must
    // be "\r", because CheckFontText refuses "\n".
    if (i > 0) text += '\r';
    text += lines[i].get<std::string>();
  }
  return text;
}

// One landing field in absolute grid points, with the centre of the map already added. Both ends
// count, so x = 100 with rx = 2 covers 98 to 102, five points.
struct TFieldPlan {
  int32_t x = 0, z = 0, rx = 0, rz = 0;  // centre and half extents in grid points
  int32_t survivors = 0;
  bool friendly = true;
  // When false, `level` means nothing until FlattenFields fills it with the mean height under the
  // field.
  bool hasLevel = false;
  double level = 0;
  // How many points beyond the rectangle are eased towards the field's level; 0 leaves the ground
  // around it as it is.
  int32_t apron = 3;

  // The bounds are inclusive and the margin widens the rectangle on all four sides. Coordinates
  // are compared as they stand, without wrapping round the grid.
  bool Covers(int64_t px, int64_t pz, int32_t margin = 0) const {
    return px >= x - rx - margin && px <= x + rx + margin && pz >= z - rz - margin && pz <= z + rz + margin;
  }
};

struct TTurretPlan {
  int32_t x = 0, z = 0;  // the cell: its corners are the points x..x+1, z..z+1
  uint8_t kind = 0;      // 0 rocket launcher, 1 gun
};

// Builds one mission and is then spent, as Build moves the result out. The stages pass their
// results on through the members, not through arguments.
class TBuilder {
 public:
  TBuilder(const TJson& recipe, std::string where) : f_(recipe, ""), where_(std::move(where)) {}

  // The order of the stages matters. Fields need the map's centre, turrets are tested against the
  // fields, and Paint copies heights that must already be flattened. Paint also creates the grid
  // that PlaceScenery marks. Done follows the last stage that reads the recipe's top level, and
  // Finish works on the collected results alone.
  TBuiltMission Build() {
    try {
      ReadHeader();
      ReadWorld();
      ReadFields();
      ReadTurrets();
      FlattenFields();
      FlattenTurretPads();
      Paint();
      PlaceScenery();
      f_.Done();
      Finish();
    } catch (const ERecipeError& e) {
      // The stages know only paths inside the recipe, so the recipe's own name is put in front
      // here, for failures of Finish too.
      throw ERecipeError(where_ + ": " + e.what());
    }
    return std::move(out_);
  }

 private:
  TMissionFile& File() { return out_.file; }

  void ReadHeader() {
    TMissionFile& m = File();
    out_.summary.name = f_.Text("name");
    CheckFontText(out_.summary.name, "name", false);
    out_.summary.notes = f_.Text("notes", "");
    // The place in this list is stored directly as the mission kind, so the order must agree with
    // the game's kind constants.
    static const std::vector<std::string_view> kinds = {"rescue", "turrets", "fighters"};
    m.kind = static_cast<uint8_t>(f_.Choice("kind", kinds));
    // "fighters" is accepted as a choice and refused here, which lets the message say why it
    // cannot be used.
    if (m.kind == fighterMission) {
      RecipeFail("kind", "a mission file cannot set a fighter objective; use rescue or turrets");
    }
    m.objective = f_.Int("objective", 1, 1000);

    TFields level(f_.Need("difficulty"), "difficulty");
    m.levelBase = static_cast<uint8_t>(level.Int("base", 1, 255));
    m.levelRange = static_cast<uint8_t>(level.Int("range", 0, 255, 0));
    level.Done();

    TFields gravity(f_.Need("gravity"), "gravity");
    m.gravityBase = gravity.Number("base", 0.0003, 0.006);
    m.gravityRange = gravity.Number("range", 0, 0.002, 0);
    gravity.Done();

    // The game takes air = base - r x (1 - range); the recipe gives that spread directly.
    TFields air(f_.Need("air"), "air");
    m.airBase = air.Number("base", 0.9, 0.999);
    const double spread = air.Number("spread", 0, 0.02, 0);
    air.Done();
    // Takes r = 1 as the worst case: base 0.95 with spread 0.02 gives 0.93 and passes. The stored
    // range is then 0.98, and 1 - 0.98 gives the spread back.
    if (m.airBase - spread < 0.9) RecipeFail("air", "the air may not fall below 0.9 (base - spread)");
    m.airRange = 1 - spread;

    TFields wind(f_.Need("wind"), "wind");
    m.windBase = wind.Number("base", 0, 0.008);
    m.windRange = wind.Number("range", 0, 0.004, 0);
    wind.Done();

    // Without this member both fighter values keep the defaults of TMissionFile.
    if (const TJson* fighters = f_.Find("fighters")) {
      TFields fi(*fighters, "fighters");
      m.fightersBase = static_cast<uint8_t>(fi.Int("base", 0, 20));
      m.fightersRange = static_cast<uint8_t>(fi.Int("range", 0, 20, 0));
      fi.Done();
    }

    // Only the fixed limits are tested here; the clearance above the ground waits for Finish, when
    // the final heights are known.
    m.mothershipY = f_.Int("mothership", 400, kMaxMothershipY);
    m.time = ParseClock(f_.Need("time"), "time");

    const TColour sky = ColourValue(f_.Need("sky"), "sky");
    m.skyR = ColourByte(sky.r);
    m.skyG = ColourByte(sky.g);
    m.skyB = ColourByte(sky.b);

    if (f_.Has("music")) {
      m.music = kMusicTracks[f_.Choice("music", kMusicTracks)];
    }

    TFields texts(f_.Need("texts"), "texts");
    m.title = texts.Text("title", out_.summary.name);
    m.intro = TextOrLines(texts, "intro");
    // Default texts go through the same font check below as the recipe's own. The default for a
    // loss depends on the kind, which is rescue or turrets by now because fighters were refused
    // above.
    m.win = texts.Has("win") ? TextOrLines(texts, "win") : std::string(kMissionWon);
    m.lost = texts.Has("lost") ? TextOrLines(texts, "lost")
                               : std::string(m.kind == rescueMission ? kRescueLost : kTurretLost);
    texts.Done();
    CheckFontText(m.title, "texts.title", false);
    // The intro is the one text in which the placeholders %1 to %6 are allowed.
    CheckFontText(m.intro, "texts.intro", true);
    CheckFontText(m.win, "texts.win", false);
    CheckFontText(m.lost, "texts.lost", false);
  }

  // Sets the grid's size, the base seed and the shaped height map. The size may be one number for
  // a square or a pair for x and z.
  void ReadWorld() {
    TFields w(f_.Need("world"), "world");
    const TJson& size = w.Need("size");
    int32_t wx = 0, wz = 0;
    if (size.is_array()) {
      const TJson& a = ArrayValue(size, "world.size", 2, 2);
      wx = IntValue(a[0], "world.size[0]", kMinGridSide, kMaxGridSide);
      wz = IntValue(a[1], "world.size[1]", kMinGridSide, kMaxGridSide);
    } else {
      wx = wz = IntValue(size, "world.size", kMinGridSide, kMaxGridSide);
    }
    // An even size puts a grid point exactly under the mothership.
    if (wx % 2 != 0 || wz % 2 != 0) RecipeFail("world.size", "the grid sides must be even");
    File().wx = wx;
    File().wz = wz;
    File().wlk = w.Int("spacing", 10, 100);
    // The terrain, scattered turrets, colour jitter and scenery all derive their seeds from this
    // one, so changing the world's seed changes the random parts together.
    seed_ = SeedOf(0x9E11CA470ull, w.Int("seed", 0, kMaxSeed));
    w.Done();

    map_ = THeightMap(wx, wz, 0);
    const TJson& steps = ArrayValue(f_.Need("terrain"), "terrain", 1, 200);
    for (size_t i = 0; i < steps.size(); ++i) {
      // A step's seed includes its place in the list. Two equal noise steps therefore get
      // different seeds, and inserting a step gives new seeds to those after it.
      ApplyTerrainStep(map_, steps[i], "terrain[" + std::to_string(i) + "]", SeedOf(seed_, 1000 + i));
    }
  }

  // Plans the fields without touching the map. Turning offsets into grid points needs the map's
  // centre, so ReadWorld must have run.
  void ReadFields() {
    const TJson& list = ArrayValue(f_.Need("fields"), "fields", 1, 40);
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string path = "fields[" + std::to_string(i) + "]";
      TFields f(list[i], path);
      const TOffset at = f.Offset("at", map_.Wx());
      TFieldPlan p;
      p.x = map_.CentreX() + at.x;
      p.z = map_.CentreZ() + at.z;
      const TJson& half = f.Need("half");
      if (half.is_array()) {
        const TJson& a = ArrayValue(half, path + ".half", 2, 2);
        p.rx = IntValue(a[0], path + ".half[0]", 1, 6);
        p.rz = IntValue(a[1], path + ".half[1]", 1, 6);
      } else {
        p.rx = p.rz = IntValue(half, path + ".half", 1, 6);
      }
      p.survivors = f.Int("survivors", 0, 40);
      p.friendly = f.Bool("friendly", true);
      if (f.Has("level")) {
        p.hasLevel = true;
        p.level = f.Number("level", -5000, 5000);
      }
      p.apron = f.Int("apron", 0, 12, 3);
      f.Done();
      // Fields do not wrap: the game clips a field at the edge of the grid.
      if (p.x - p.rx < 1 || p.z - p.rz < 1 || p.x + p.rx > map_.Wx() - 3 || p.z + p.rz > map_.Wz() - 3) {
        // Points 1 to Wx - 3 are allowed. On a grid 64 wide the last is 61: a centre at 58 passes
        // with a half extent of 3 and fails with 4.
        RecipeFail(path, "the field reaches the edge of the grid; move it towards the centre");
      }
      // Comparing with earlier fields is enough, as each later one makes the same test against
      // this one. With half extents 2 and 3 on the same row, centres 6 apart are refused, while 7
      // apart leaves one free point.
      for (size_t j = 0; j < fields_.size(); ++j) {
        const TFieldPlan& o = fields_[j];
        // One free point at least between two fields, so each stays flat at its own level.
        if (std::abs(o.x - p.x) <= o.rx + p.rx + 1 && std::abs(o.z - p.z) <= o.rz + p.rz + 1) {
          RecipeFail(path, "the field touches fields[" + std::to_string(j) + "]");
        }
      }
      fields_.push_back(p);
    }
  }

  // A margin of 0 asks whether the point lies on a field; PlaceScenery uses 1 to keep a bare ring
  // around it.
  bool NearField(int64_t x, int64_t z, int32_t margin) const {
    return std::any_of(fields_.begin(), fields_.end(),
                       [&](const TFieldPlan& p) { return p.Covers(x, z, margin); });
  }

  // Why a turret cannot stand in cell (x, z), or empty.
  std::string TurretFault(int32_t x, int32_t z) const {
    if (x < 2 || z < 2 || x > map_.Wx() - 3 || z > map_.Wz() - 3) return "the cell is too near the edge of the grid";
    // FlattenTurretPads runs after FlattenFields, so a pad that shared points with a field would
    // spoil its level. For x = 10 the columns 8 to 12 are tested, which takes in the pad's own
    // corners at 10 and 11.
    for (int32_t pz = z - 2; pz <= z + 2; ++pz) {
      for (int32_t px = x - 2; px <= x + 2; ++px) {
        if (NearField(px, pz, 0)) return "the cell is within two points of a landing field";
      }
    }
    // Cells 10 and 11 would share the corner points at 11 and fight over one height. A difference
    // of 2 on either axis gives each pad its own four points.
    for (size_t j = 0; j < turrets_.size(); ++j) {
      if (std::abs(turrets_[j].x - x) <= 1 && std::abs(turrets_[j].z - z) <= 1) {
        return "the cell is next to turret " + std::to_string(j);
      }
    }
    return {};
  }

  // For turrets whose place the recipe fixes: a bad cell is an error. The scatter calls
  // TurretFault itself and draws another cell instead.
  void AddTurret(int32_t x, int32_t z, uint8_t kind, const std::string& path) {
    if (const std::string fault = TurretFault(x, z); !fault.empty()) RecipeFail(path, fault);
    turrets_.push_back({x, z, kind});
  }

  // Each entry is a single turret, a line or a scatter, looked for in that order. Turrets join
  // turrets_ as they are accepted, so later entries are tested against earlier ones.
  void ReadTurrets() {
    const TJson* list = f_.Find("turrets");
    if (list == nullptr) return;
    ArrayValue(*list, "turrets", 0, 200);
    static const std::vector<std::string_view> kinds = {"rockets", "gun", "alternate"};
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string path = "turrets[" + std::to_string(i) + "]";
      TFields f((*list)[i], path);
      const size_t kind = f.Choice("kind", kinds);
      // For "alternate" the turret's number decides: 0, 1, 2 give rockets, gun, rockets. The other
      // choices are already the kind's value.
      const auto kindOf = [&](int32_t n) { return static_cast<uint8_t>(kind == 2 ? n % 2 : kind); };
      if (f.Has("at")) {
        const TOffset at = f.Offset("at", map_.Wx());
        f.Done();
        if (kind == 2) RecipeFail(path + ".kind", "a single turret is \"rockets\" or \"gun\"");
        AddTurret(map_.CentreX() + at.x, map_.CentreZ() + at.z, kindOf(0), path);
      } else if (f.Has("line")) {
        TFields l(f.Need("line"), path + ".line");
        const TOffset from = l.Offset("from", map_.Wx()), to = l.Offset("to", map_.Wx());
        const int32_t count = l.Int("count", 2, 50);
        l.Done();
        f.Done();
        for (int32_t n = 0; n < count; ++n) {
          // The count is at least 2, so the divisor cannot be zero and both ends get a turret.
          // From 0 to 10 with five turrets, x runs 0, 3, 5, 8, 10, since lround takes halves away
          // from zero.
          const double t = static_cast<double>(n) / (count - 1);
          const auto x = static_cast<int32_t>(std::lround(from.x + (to.x - from.x) * t));
          const auto z = static_cast<int32_t>(std::lround(from.z + (to.z - from.z) * t));
          AddTurret(map_.CentreX() + x, map_.CentreZ() + z, kindOf(n), path + ".line (turret " + std::to_string(n) + ")");
        }
      } else {
        TFields s(f.Need("scatter"), path + ".scatter");
        const TOffset around = s.Offset("around", map_.Wx());
        const double radius = s.Number("radius", 1, map_.Wx() / 2.0);
        const double inner = s.Number("inner", 0, radius, 0);
        const int32_t count = s.Int("count", 1, 100);
        const int32_t spacing = s.Int("spacing", 2, 20, 3);
        // The entry's place in the list is not part of this seed, so two scatters with equal seeds
        // start from the same random sequence.
        TRecipeRandom random(SeedOf(seed_, s.Int("seed", 0, kMaxSeed, 0), 53));
        s.Done();
        f.Done();
        const double cx = map_.CentreX() + around.x, cz = map_.CentreZ() + around.z;
        for (int32_t n = 0; n < count; ++n) {
          for (int32_t tries = 0;; ++tries) {
            // The limit counts afresh for each turret. Running out is an error, so a built mission
            // does not quietly hold fewer turrets than the recipe asks for.
            if (tries == 5000) RecipeFail(path + ".scatter", "no room for " + std::to_string(count) + " turrets");
            const double dx = random.Between(-radius, radius), dz = random.Between(-radius, radius);
            const double d = std::sqrt(dx * dx + dz * dz);
            // Points are drawn in a square and those outside the ring thrown away, which spreads
            // the rest evenly over its area. A rejected draw still counts as a try.
            if (d > radius || d < inner) continue;
            // Rounds down so that negative positions are not pulled towards 0: -0.5 becomes cell
            // -1, which TurretFault refuses as off the grid.
            const auto x = static_cast<int32_t>(std::floor(cx + dx)), z = static_cast<int32_t>(std::floor(cz + dz));
            if (!TurretFault(x, z).empty()) continue;
            // Spacing is tested against turrets of earlier entries too. With spacing 3, a cell 2
            // away on both axes is crowded, but 3 away on one axis is enough.
            const bool crowded = std::any_of(turrets_.begin(), turrets_.end(), [&](const TTurretPlan& t) {
              return std::abs(t.x - x) < spacing && std::abs(t.z - z) < spacing;
            });
            if (crowded) continue;
            turrets_.push_back({x, z, kindOf(n)});
            break;
          }
        }
      }
    }
  }

  // Settles each field's level, sets its points to it and then blends the apron. Where aprons
  // overlap, the field later in the list pulls last.
  void FlattenFields() {
    std::vector<double> levels;
    for (TFieldPlan& p : fields_) {
      if (!p.hasLevel) {
        double sum = 0;
        for (int32_t z = p.z - p.rz; z <= p.z + p.rz; ++z) {
          for (int32_t x = p.x - p.rx; x <= p.x + p.rx; ++x) sum += map_.At(x, z);
        }
        // Whole units keep the files easy to read in a dump.
        p.level = std::round(sum / ((2 * p.rx + 1) * (2 * p.rz + 1)));
      }
      for (int32_t z = p.z - p.rz; z <= p.z + p.rz; ++z) {
        for (int32_t x = p.x - p.rx; x <= p.x + p.rx; ++x) map_.At(x, z) = p.level;
      }
      // The ground around the field eases into it, so the field is not a step or a pit.
      for (int32_t z = p.z - p.rz - p.apron; z <= p.z + p.rz + p.apron; ++z) {
        for (int32_t x = p.x - p.rx - p.apron; x <= p.x + p.rx + p.apron; ++x) {
          if (NearField(x, z, 0)) continue;
          // Points outside the rectangle by the larger of the two axis distances; it is at least 1
          // here because points on a field were skipped.
          const int32_t d = std::max(std::abs(x - p.x) - p.rx, std::abs(z - p.z) - p.rz);
          // Dividing by apron + 1 makes the pull reach zero one point beyond the apron. With an
          // apron of 3 the weights at distances 1, 2 and 3 are 0.84375, 0.5 and 0.15625.
          const double w = 1 - Smooth01(static_cast<double>(d) / (p.apron + 1));
          double& h = map_.At(x, z);
          h += (p.level - h) * w;
        }
      }
    }
  }

  // Gives each turret's four corners their rounded mean: 10, 12, 13 and 16 average 12.75 and
  // become 13. Pads share no points, so their order does not matter.
  void FlattenTurretPads() {
    for (const TTurretPlan& t : turrets_) {
      const double mean = (map_.At(t.x, t.z) + map_.At(t.x + 1, t.z) + map_.At(t.x, t.z + 1) + map_.At(t.x + 1, t.z + 1)) / 4;
      const double level = std::round(mean);
      for (int32_t z = t.z; z <= t.z + 1; ++z) {
        for (int32_t x = t.x; x <= t.x + 1; ++x) map_.At(x, z) = level;
      }
    }
  }

  void Paint() {
    TFields c(f_.Need("colours"), "colours");
    const TJson& stops = ArrayValue(c.Need("stops"), "colours.stops", 1, 16);
    std::vector<std::pair<double, TColour>> bands;
    for (size_t i = 0; i < stops.size(); ++i) {
      const std::string path = "colours.stops[" + std::to_string(i) + "]";
      const TJson& s = ArrayValue(stops[i], path, 2, 2);
      const double h = NumberValue(s[0], path + "[0]", -5000, 5000);
      // Equal heights are refused as well, because the blend below divides by the difference
      // between neighbouring stops.
      if (!bands.empty() && h <= bands.back().first) RecipeFail(path, "the heights of the stops must rise");
      bands.emplace_back(h, ColourValue(s[1], path + "[1]"));
    }
    const double jitter = c.Number("jitter", 0, 40, 4);
    bool steep = false;
    double steepFrom = 0, steepTo = 0;
    TColour steepColour;
    if (const TJson* s = c.Find("steep")) {
      TFields sf(*s, "colours.steep");
      steep = true;
      steepFrom = sf.Number("from", 0, 2000);
      // The lower limit keeps the two slopes at least 1 apart, so the division in the steepness
      // blend cannot be by zero.
      steepTo = sf.Number("to", steepFrom + 1, 4000);
      steepColour = ColourValue(sf.Need("colour"), "colours.steep.colour");
      sf.Done();
    }
    TColour field{kFieldColour, kFieldColour, kFieldColour};
    if (c.Has("field")) field = ColourValue(c.Need("field"), "colours.field");
    // The last number differs from the one in PlaceScenery, so jitter and scenery do not share a
    // seed although both default to 0.
    const uint64_t seed = SeedOf(seed_, c.Int("seed", 0, kMaxSeed, 0), 97);
    c.Done();

    TMissionFile& m = File();
    // Starts every point afresh, which would wipe scenery marks; PlaceScenery must come later.
    m.grid.assign(static_cast<size_t>(m.wx) * static_cast<size_t>(m.wz), TMissionPoint{});
    for (int32_t z = 0; z < m.wz; ++z) {
      for (int32_t x = 0; x < m.wx; ++x) {
        TMissionPoint& pt = m.grid[static_cast<size_t>(z) * static_cast<size_t>(m.wx) + static_cast<size_t>(x)];
        const double h = map_.At(x, z);
        pt.height = h;
        // Heights below the first stop keep its colour and those above the last keep the last one.
        // Between stops at 0 and 100, a height of 25 takes a quarter of the way to the upper
        // colour.
        TColour col = bands.front().second;
        for (size_t i = 0; i < bands.size(); ++i) {
          if (h >= bands[i].first) col = bands[i].second;
          if (i + 1 < bands.size() && h >= bands[i].first && h < bands[i + 1].first) {
            col = Mix(bands[i].second, bands[i + 1].second,
                      (h - bands[i].first) / (bands[i + 1].first - bands[i].first));
          }
        }
        // With "from" 100 and "to" 300, a slope of 200 mixes the two colours half and half; at 300
        // or more only the steep colour is left.
        if (steep) col = Mix(col, steepColour, Smooth01((map_.Slope(x, z) - steepFrom) / (steepTo - steepFrom)));
        // Landing fields keep one clean colour, like the fields of generated worlds.
        const bool onField = NearField(x, z, 0);
        if (onField) col = field;
        // One offset serves the three channels, so a point gets lighter or darker together. With
        // jitter 4, a hash of 0.75 adds 2.
        const double j = onField ? 0 : jitter * (2 * HashReal(x, z, seed) - 1);
        pt.r = ColourByte(col.r + j);
        pt.g = ColourByte(col.g + j);
        pt.b = ColourByte(col.b + j);
      }
    }
  }

  bool NearTurret(int32_t x, int32_t z) const {
    // The four corners of a turret's cell and one point around them.
    return std::any_of(turrets_.begin(), turrets_.end(), [&](const TTurretPlan& t) {
      return x >= t.x - 1 && x <= t.x + 2 && z >= t.z - 1 && z <= t.z + 2;
    });
  }

  // Marks grid points for scenery by comparing a fixed hash per point with a local density. It
  // reads the final heights and writes to the grid that Paint made.
  void PlaceScenery() {
    const TJson* s = f_.Find("scenery");
    if (s == nullptr) return;
    TFields sf(*s, "scenery");
    const double density = sf.Number("density", 0, 1);
    const double maxSlope = sf.Number("max_slope", 0, 100, 8);
    // Nothing grows below this height (water, lava).
    const double above = sf.Number("above", -5000, 5000, -5000);
    const uint64_t seed = SeedOf(seed_, sf.Int("seed", 0, kMaxSeed, 0), 71);
    struct TCircle {
      double x, z, r, density;
    };
    std::vector<TCircle> groves, clear;
    // Reads both circle lists. A "clear" circle takes no density, so that member is not read for
    // it and the value stays 0.
    const auto circles = [&](std::string_view key, std::vector<TCircle>& out, bool withDensity) {
      const TJson* list = sf.Find(key);
      if (list == nullptr) return;
      ArrayValue(*list, sf.PathOf(key), 0, 64);
      for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = sf.PathOf(key) + "[" + std::to_string(i) + "]";
        TFields g((*list)[i], path);
        const TOffset at = g.Offset("at", map_.Wx());
        const double r = g.Number("radius", 1, map_.Wx());
        const double d = withDensity ? g.Number("density", 0, 1) : 0;
        g.Done();
        // The centre may lie off the grid: `inside` measures with the wrapping StepX and StepZ, so
        // a circle can reach across an edge.
        out.push_back({static_cast<double>(map_.CentreX() + at.x), static_cast<double>(map_.CentreZ() + at.z), r, d});
      }
    };
    circles("groves", groves, true);
    circles("clear", clear, false);
    sf.Done();

    TMissionFile& m = File();
    const auto inside = [&](const TCircle& c, int32_t x, int32_t z) {
      const double dx = map_.StepX(c.x, x), dz = map_.StepZ(c.z, z);
      return std::sqrt(dx * dx + dz * dz) <= c.r;
    };
    // Leaves the first row and column and the last two of each bare, the same border that
    // ReadFields keeps.
    for (int32_t z = 1; z < m.wz - 2; ++z) {
      for (int32_t x = 1; x < m.wx - 2; ++x) {
        if (NearField(x, z, 1) || NearTurret(x, z) || map_.Slope(x, z) > maxSlope || map_.At(x, z) < above) continue;
        double p = density;
        for (const TCircle& g : groves) {
          // A grove can only raise the density, and overlapping groves take the greatest, not the
          // sum. Density 0.2 inside a grove of 0.1 stays 0.2.
          if (inside(g, x, z)) p = std::max(p, g.density);
        }
        // Tested after the groves so that a clear circle wins wherever the two overlap.
        if (std::any_of(clear.begin(), clear.end(), [&](const TCircle& c) { return inside(c, x, z); })) p = 0;
        // The hash of a point does not depend on the density, so raising the density under the
        // same seed keeps the objects already there and adds more.
        if (HashReal(x, z, seed) < p) {
          m.grid[static_cast<size_t>(z) * static_cast<size_t>(m.wx) + static_cast<size_t>(x)].scenery = 1;
        }
      }
    }
  }

  // Copies the plans into the file, counts what it holds and then makes the checks that need those
  // totals.
  void Finish() {
    TMissionFile& m = File();
    TMissionSummary& s = out_.summary;
    for (const TTurretPlan& t : turrets_) {
      m.turrets.push_back({t.x, t.z, t.kind});
      (t.kind == 0 ? s.rockets : s.guns) += 1;
    }
    for (const TFieldPlan& p : fields_) {
      // ReadFields limits survivors to 40, so the narrowing to a byte loses nothing.
      m.fields.push_back({p.x, p.z, p.rx, p.rz, static_cast<uint8_t>(p.survivors), uint8_t{p.friendly}});
      (p.friendly ? s.friendly : s.hostile) += p.survivors;
    }
    for (const TMissionPoint& p : m.grid) s.scenery += p.scenery != 0 ? 1 : 0;
    map_.Range(s.lowest, s.highest);

    // Survivors on hostile fields do not count: with 12 friendly and 5 hostile, an objective of 15
    // fails.
    if (m.kind == rescueMission && m.objective > s.friendly) {
      RecipeFail("objective", "asks for " + std::to_string(m.objective) + " survivors; the friendly fields hold " +
                                  std::to_string(s.friendly));
    }
    const auto turrets = static_cast<int32_t>(m.turrets.size());
    if (m.kind == turretMission && m.objective > turrets) {
      RecipeFail("objective", "asks for " + std::to_string(m.objective) + " turrets; the world holds " +
                                  std::to_string(turrets));
    }
    // A highest point of 812.3 needs 1262.3. The message rounds that up to 1263, as the recipe
    // takes whole numbers and 1262 would fail again.
    if (m.mothershipY < s.highest + kMothershipClearance) {
      char text[160];
      std::snprintf(text, sizeof text, "the highest point is %.0f, so the mothership must hover at %.0f or higher",
                    s.highest, std::ceil(s.highest + kMothershipClearance));
      RecipeFail("mothership", text);
    }
    // The game's own check runs last, on the complete file. Its complaint belongs to no single
    // member, hence the empty path.
    if (TFileResult r = CheckMission(m); !r) RecipeFail("", "the game would reject the mission: " + r.error);
  }

  TFields f_;
  std::string where_;
  uint64_t seed_ = 0;
  THeightMap map_{2, 2};
  std::vector<TFieldPlan> fields_;
  std::vector<TTurretPlan> turrets_;
  TBuiltMission out_;
};

}  // namespace

// Gives seconds: a number is taken as it is, within 60 to 3600, and "7:30" becomes 7 x 60 + 30 =
// 450.
int32_t ParseClock(const TJson& value, const std::string& path) {
  if (value.is_number()) return IntValue(value, path, 60, 3600);
  if (!value.is_string()) RecipeFail(path, "a time such as \"7:30\" or a number of seconds is needed");
  const std::string text = value.get<std::string>();
  int minutes = 0, seconds = 0;
  char rest = 0;
  // Exactly two conversions must succeed; a third means characters follow the seconds. The colon
  // has to stand third from the end, which refuses "10:5". The length is tested before that index
  // is computed, so it cannot run below zero.
  if (std::sscanf(text.c_str(), "%d:%2d%c", &minutes, &seconds, &rest) != 2 || text.size() < 4 ||
      text[text.size() - 3] != ':' || seconds < 0 || seconds > 59 || minutes < 1 || minutes > 60) {
    RecipeFail(path, "\"" + text + "\" is not a time such as \"7:30\" (1:00 to 60:00)");
  }
  return minutes * 60 + seconds;
}

void CheckFontText(const std::string& text, const std::string& path, bool placeholders) {
  static const std::string_view kSigns = " .:,?!-/@+=()[]\\';`\r";
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kSigns.find(c) != std::string_view::npos) {
      ++i;
      continue;
    }
    // A placeholder is passed over as two bytes. A lone "%" or "%7" matches nothing below and is
    // reported.
    if (c == '%' && placeholders && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '6') {
      i += 2;
      continue;
    }
    bool polish = false;
    for (const std::string_view p : kPolishCapitals) {
      // These letters take more than one byte in UTF-8, so the whole sequence is compared and
      // skipped; stepping by one would leave its second byte to fail alone.
      if (text.compare(i, p.size(), p) == 0) {
        i += p.size();
        polish = true;
        break;
      }
    }
    if (polish) continue;
    const std::string shown = c == '\n' ? std::string("a \"\\n\" (use \"\\r\" or a list of lines)")
                                        : "\"" + std::string(1, c) + "\"";
    RecipeFail(path, "the game's font cannot show " + shown + " at character " + std::to_string(i + 1) +
                         (c >= 'a' && c <= 'z' ? " (write capitals)" : ""));
  }
}

// Makes a new builder for each call, since a builder can give its result away only once.
TBuiltMission BuildMission(const TJson& recipe, const std::string& where) {
  return TBuilder(recipe, where).Build();
}

}  // namespace pelicarto::campaign
