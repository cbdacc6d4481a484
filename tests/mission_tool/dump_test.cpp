// The dump command: standard mission 4 checked against rules that can be worked out by hand from
// the seeds of the standard game, reproducibility, random games and extra-mission files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "game/world/mission_file.h"
#include "game/world/random.h"
#include "tool_runner.h"

namespace pelicarto::mission::test {
namespace {

using nlohmann::json;

// Standard mission 4 is 0-based mission 3; its world, finishing and planet name seeds.
constexpr uint32_t kWorldSeed = 3 + 9000;
// The set-up seeds its generator more than once. This seed, 12360, starts the draws for the wind
// direction, while the world seed, 9003, starts the sizes and, set again, the physics.
constexpr uint32_t kFinishSeed = 3 + 12357;

// Works out field membership from the rectangles alone, independently of the grid, so the two can
// be compared. Both edges belong to the field: rx = 1 around x = 10 covers columns 9, 10 and 11.
bool InsideAnyField(const json& fields, int x, int z) {
  for (const json& f : fields) {
    if (std::abs(x - f["x"].get<int>()) <= f["rx"].get<int>() &&
        std::abs(z - f["z"].get<int>()) <= f["rz"].get<int>())
      return true;
  }
  return false;
}

// Generates the world once for the whole suite, because a dump is large and these tests only read
// it. W() hands it out as const, so no test can change what the next one sees.
class DumpStandardFour : public ::testing::Test {
 protected:
  // The test framework calls this once before the first test of the suite, not before each test.
  // The world is held by pointer so that it can be built here and freed in TearDownTestSuite.
  static void SetUpTestSuite() { world_ = new json(Dump({"--standard", "4"})); }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  static const json& W() { return *world_; }

  static json* world_;
};
json* DumpStandardFour::world_ = nullptr;

// Repeats the tool's draws with the same generator. The width must be drawn before the spacing,
// since swapping the two calls would give each the other's random value.
TEST_F(DumpStandardFour, SizesComeFromTheFirstDrawsOfTheWorldSeed) {
  TRandom r;
  r.SetRandomSeed(kWorldSeed);
  // RandomInt(4) gives 0 to 3, so the width is 119, 126, 133 or 140, each a multiple of 7. The
  // world is square, so one draw serves both sides.
  const int wx = 119 + 7 * r.RandomInt(4);
  const int wlk = 30 + r.RandomInt(5);
  const json& g = W()["ground"];
  EXPECT_EQ(g["wx"].get<int>(), wx);
  EXPECT_EQ(g["wz"].get<int>(), wx);
  EXPECT_EQ(g["wlk"].get<int>(), wlk);
  EXPECT_EQ(g["wx"].get<int>() % 7, 0);
  // The grid is centred on the origin. Dividing by 2.0 keeps the half of an odd product: 119
  // points at spacing 31 give -1844.5.
  EXPECT_EQ(g["px"].get<double>(), -wx * wlk / 2.0);
  EXPECT_EQ(g["pz"].get<double>(), -wx * wlk / 2.0);
  for (const char* field : {"p", "kr", "kg", "kb", "rodzaj", "scen", "scen_rodz", "tex", "krzaki"}) {
    // Grids are arrays of columns, indexed [x][z]. The sizes are asserted here because other tests
    // index them directly.
    const json& a = W()["grid"][field];
    ASSERT_EQ(a.size(), static_cast<size_t>(wx)) << field;
    for (const json& column : a) ASSERT_EQ(column.size(), static_cast<size_t>(wx)) << field;
  }
}

// Expected values are worked out from the difficulty, 9. Those that depend on random draws, such
// as the number of friendly survivors, are counted in the dump and checked for agreement with the
// game fields.
TEST_F(DumpStandardFour, GameFieldsOfADifficultyNineRescueMission) {
  const json& game = W()["game"];
  EXPECT_EQ(game["jakiemisje"].get<int>(), 0) << "still a standard game";
  EXPECT_EQ(game["planeta"].get<int>(), 4) << "advanced to the 1-based number";
  EXPECT_EQ(game["difficultyLevel"].get<int>(), 9);
  EXPECT_EQ(game["rodzajmisji"].get<int>(), 0) << "3 mod 3: rescue";
  EXPECT_EQ(game["czas"].get<int>(), 450) << "420 + 30 x (9 div 5)";
  EXPECT_EQ(W()["ground"]["TexDiv"].get<double>(), 7.0 / 3.0);
  // Integer division: 14 / 14 gives exactly one fighter.
  EXPECT_EQ(W()["fighters"].get<int>(), (9 + 5) / 14);

  int friendly = 0;
  for (const json& s : W()["survivors"]) friendly += s["zly"].get<bool>() ? 0 : 1;
  EXPECT_EQ(game["ilepilotow"].get<int>(), friendly);
  // The share is 9 / 200 + 0.5 = 0.545. Ten friendly survivors give 5.45, rounded to 5; eleven
  // give 5.995, rounded to 6. nearbyint sends exact halves to the even number in the default
  // rounding mode, and the outer min keeps the goal reachable.
  const int minimum = std::min(static_cast<int>(std::nearbyint((9 / 200.0 + 0.5) * friendly)), friendly);
  EXPECT_EQ(game["minimum"].get<int>(), minimum);
  EXPECT_EQ(game["iledzialek"].get<int>(), static_cast<int>(W()["turrets"].size()));
  EXPECT_EQ(game["dzialekminimum"].get<int>(), 0);
  EXPECT_EQ(game["fightersMinimum"].get<int>(), 0);

  // Ties three values together: the minimum, the number of friendly survivors and the 450 seconds
  // shown as 7:30. The carriage returns are the line breaks that the text position below depends
  // on.
  const std::string intro = "RESCUE AT LEAST " + std::to_string(minimum) + " OF SURVIVORS OF ALL " +
                            std::to_string(friendly) +
                            "\rBEFORE WE BLOW UP THE PLANET. YOU HAVE 7:30 FOR YOUR MISSION.\rGOOD LUCK!";
  EXPECT_EQ(game["tekstintro"].get<std::string>(), intro);
  EXPECT_EQ(game["pozycjaYtekstuintro"].get<int>(), 70) << "two line breaks";
  // Letters alternate with vowels, starting with a letter and optionally ending in a hyphen and
  // one or two digits. BARO-12 would match: B, then AR, then O, then -12.
  EXPECT_TRUE(std::regex_match(game["nazwaplanety"].get<std::string>(),
                               std::regex("PLANET ([A-Z]([AEIOUY][A-Z])*[AEIOUY]?(-[0-9]{1,2})?)")))
      << game["nazwaplanety"];
  EXPECT_EQ(game["etap"].get<int>(), 0);
  EXPECT_EQ(game["czasdorozpoczecia"].get<int>(), -1);
}

TEST_F(DumpStandardFour, PhysicsAndWindFollowTheSeeds) {
  // Gravity, air and wind are the first three reals after the world seed is set again.
  TRandom r;
  r.SetRandomSeed(kWorldSeed);
  // Declarators in one declaration are evaluated from left to right, so r1, r2 and r3 are the
  // first, second and third draw. As arguments of one call their order would not be fixed.
  const double r1 = r.RandomReal(), r2 = r.RandomReal(), r3 = r.RandomReal();
  // With r1 from 0 up to 1 the value before rounding runs from about 18.3 to 24.0, so gravity is a
  // whole number from 18 to 24 in units of 0.0001.
  const double gravity = std::nearbyint((2 * r1 - 0.6) * 13 / 4.5 + 20);
  // The subtracted part rounds to 18 to 23, which leaves an air density of 0.977 to 0.982.
  const double air = 1000 - std::nearbyint((1.7 * r2 - 0.6) * 13 / 4.5 + 20);
  const json& g = W()["ground"];
  // Scaling back and rounding recovers the whole number exactly. The next line then allows only
  // for the tiny error of the division.
  EXPECT_EQ(std::nearbyint(g["grawitacja"].get<double>() * 10000), gravity);
  EXPECT_NEAR(g["grawitacja"].get<double>(), gravity / 10000, 1e-15);
  EXPECT_NEAR(g["gestoscpowietrza"].get<double>(), air / 1000, 1e-15);
  EXPECT_DOUBLE_EQ(W()["wind"].get<double>(), 3 * r3 / 1000 + 0.001);

  TRandom finish;
  finish.SetRandomSeed(kFinishSeed);
  // The direction is the first draw after the finishing seed, a whole number of degrees from 0 to
  // 359.
  EXPECT_EQ(W()["windDirection"].get<double>(), finish.RandomInt(360));

  const json& ship = W()["mothership"];
  EXPECT_EQ(ship["x"].get<double>(), 0);
  EXPECT_EQ(ship["z"].get<double>(), 0);
  // The ship hovers 450 above the highest point, and the upper bound follows from a ground limit
  // of 500.
  EXPECT_GE(ship["y"].get<double>(), 900);
  EXPECT_LE(ship["y"].get<double>(), 500 + 450)
      << "heights stay at most 500 until the set-up raises platforms";
  EXPECT_EQ(W()["mothershipDoor"]["x"].get<double>(), 335);
}

TEST_F(DumpStandardFour, ColoursStayWithinThePaletteBounds) {
  // Palette entries are clamped to [0.05, 0.7] and jittered by less than 0.015; landing fields are
  // 0.8. Shading adds (p[x+1][z] - p[x][z]) / 400 to every point but the last row and column.
  const json& grid = W()["grid"];
  const json& p = grid["p"];
  const int wx = W()["ground"]["wx"].get<int>(), wz = W()["ground"]["wz"].get<int>();
  int checked = 0;
  for (const char* channel : {"kr", "kg", "kb"}) {
    const json& c = grid[channel];
    for (int x = 0; x < wx; ++x) {
      for (int z = 0; z < wz; ++z) {
        const double shown = c[x][z].get<double>();
        ASSERT_GE(shown, 0.0);
        ASSERT_LE(shown, 1.0);
        const bool shaded = x < wx - 1 && z < wz - 1;
        // A value of exactly 0 or 1 may have been cut off: both 1.0 and 1.3 would be shown as 1.
        // The subtraction can't recover the colour, so the point is left out.
        if (shaded && (shown == 0.0 || shown == 1.0)) continue;  // clamped: the start is unknown
        // The last row and column carry no shading, so their colour is used as it stands. This
        // test also keeps p[x + 1] inside the grid.
        const double start =
            shaded ? shown - (p[x + 1][z].get<double>() - p[x][z].get<double>()) / 400 : shown;
        if (grid["rodzaj"][x][z].get<int>() == 1) {
          ASSERT_NEAR(start, 0.8, 1e-9) << channel << " at " << x << ", " << z;
        } else {
          ASSERT_GE(start, 0.05 - 0.015 - 1e-9) << channel << " at " << x << ", " << z;
          ASSERT_LE(start, 0.7 + 0.015 + 1e-9) << channel << " at " << x << ", " << z;
        }
        ++checked;
      }
    }
  }
  // Guards against skipping too much. There are 3 * wx * wz samples in the three channels, and
  // more than half must really have been compared.
  EXPECT_GT(checked, wx * wz * 3 / 2);
}

TEST_F(DumpStandardFour, LandingFieldsTurretsAndSurvivors) {
  const json& fields = W()["landfields"];
  const json& grid = W()["grid"];
  const int wx = W()["ground"]["wx"].get<int>(), wz = W()["ground"]["wz"].get<int>();
  const double wlk = W()["ground"]["wlk"].get<double>();
  const double px = W()["ground"]["px"].get<double>(), pz = W()["ground"]["pz"].get<double>();
  ASSERT_GE(fields.size(), 1u);
  ASSERT_LE(fields.size(), 5u);
  for (const json& f : fields) {
    EXPECT_GE(f["rx"].get<int>(), 1);
    EXPECT_LE(f["rx"].get<int>(), 4);
    EXPECT_GE(f["rz"].get<int>(), 1);
    EXPECT_LE(f["rz"].get<int>(), 4);
  }
  for (int x = 0; x < wx; ++x) {
    for (int z = 0; z < wz; ++z) {
      // Holds in both directions: every point inside a rectangle is marked, and no marked point
      // lies outside all of them.
      ASSERT_EQ(grid["rodzaj"][x][z].get<int>() == 1, InsideAnyField(fields, x, z)) << x << ", " << z;
      // The margin is uneven: one row and column at the low edge, but two at the high edge.
      // Scenery is kept off this border and off the landing fields.
      const bool border = x == 0 || z == 0 || x >= wx - 2 || z >= wz - 2;
      if (border || grid["rodzaj"][x][z].get<int>() == 1) {
        ASSERT_FALSE(grid["scen"][x][z].get<bool>()) << x << ", " << z;
      }
      ASSERT_GE(grid["p"][x][z].get<double>(), 500 - 700 - 1499);
      ASSERT_LE(grid["p"][x][z].get<double>(), 500 + 35) << "a turret platform stands at most 35 higher";
    }
  }
  // The last column and row repeat the first, so the texture pattern joins up at opposite edges.
  for (int z = 0; z < wz; ++z) EXPECT_EQ(grid["tex"][wx - 1][z], grid["tex"][0][z]);
  for (int x = 0; x < wx; ++x) EXPECT_EQ(grid["tex"][x][wz - 1], grid["tex"][x][0]);

  const json& turrets = W()["turrets"];
  // At most 9 from the draw plus 4 from the difficulty, 13 in all. There is no lower bound, since
  // the draw can be 0 and a turret may find no spot.
  EXPECT_LE(turrets.size(), 9u + 9 / 2) << "RandomInt(10) + difficulty div 2";
  for (const json& t : turrets) {
    EXPECT_TRUE(t["jest"].get<bool>());
    EXPECT_GE(t["kier"].get<double>(), 0);
    EXPECT_LT(t["kier"].get<double>(), 360);
    EXPECT_GE(t["kat"].get<double>(), 10);
    EXPECT_LT(t["kat"].get<double>(), 90);
    EXPECT_LE(t["rodzaj"].get<int>(), 1);
  }

  const json& survivors = W()["survivors"];
  // The draw gives 0 to 19, to which 4 + 4 is added, hence 8 to 27.
  EXPECT_GE(survivors.size(), 8u) << "RandomInt(20) + 4 + difficulty div 2";
  EXPECT_LE(survivors.size(), 27u);
  for (const json& s : survivors) {
    const int home = s["nalotnisku"].get<int>();
    // Fatal because home is used as an index right below; a value out of range must not reach the
    // array.
    ASSERT_GE(home, 0);
    ASSERT_LT(home, static_cast<int>(fields.size()));
    const json& f = fields[static_cast<size_t>(home)];
    EXPECT_EQ(s["zly"].get<bool>(), !f["dobre"].get<bool>()) << "no chance of hostility below difficulty 25";
    // Turns the field's low edge from grid cells into world units. With x = 10, rx = 2, spacing 30
    // and px = -1785 it is 8 * 30 - 1785 = -1545, and the survivor must stand below -1545 + 120 =
    // -1425.
    const double x0 = (f["x"].get<int>() - f["rx"].get<int>()) * wlk + px;
    const double z0 = (f["z"].get<int>() - f["rz"].get<int>()) * wlk + pz;
    EXPECT_GE(s["x"].get<double>(), x0);
    EXPECT_LT(s["x"].get<double>(), x0 + 2 * f["rx"].get<int>() * wlk);
    EXPECT_GE(s["z"].get<double>(), z0);
    EXPECT_LT(s["z"].get<double>(), z0 + 2 * f["rz"].get<int>() * wlk);
  }
}

TEST_F(DumpStandardFour, RandomStateIsTheReplacedClockSeed) {
  // No --seed was given, so this also fixes the default seed at 0.
  EXPECT_EQ(W()["random"]["clockSeed"].get<uint32_t>(), 0u);
  EXPECT_EQ(W()["random"]["state"].get<uint32_t>(), 0u) << "the set-up ends by seeding from the clock";
}

TEST(DumpTest, StandardMissionFourIsByteIdenticalAndIndependentOfTheClockSeed) {
  const TRun first = RunTool({"dump", "--standard", "4"});
  const TRun second = RunTool({"dump", "--standard", "4"});
  // Checked before parsing, because the output of a failed run isn't JSON and the parser would
  // throw.
  ASSERT_EQ(first.code, kExitOk) << first.err;
  EXPECT_EQ(first.out, second.out);

  // Only the closing clock seed of a standard mission can change: everything else is fixed.
  json a = json::parse(first.out);
  json b = Dump({"--standard", "4", "--seed", "99"});
  EXPECT_EQ(b["random"]["state"].get<uint32_t>(), 99u);
  // The random section has to go from both sides before comparing, since its seeds differ by
  // design (0 and 99).
  a.erase("random");
  b.erase("random");
  EXPECT_EQ(a, b);
}

// Bushes must not disturb the draws that place everything else. If planting used up numbers from
// the same sequence before the turrets or survivors were placed, the comparisons at the end would
// fail.
TEST(DumpTest, GrassPlantsBushesWithoutChangingTheWorld) {
  json plain = Dump({"--standard", "4"});
  json grass = Dump({"--standard", "4", "--grass"});
  // Only the total matters here: at least one bush somewhere with --grass, while without it every
  // single cell must be 0.
  int64_t bushes = 0;
  for (const json& column : grass["grid"]["krzaki"]) {
    for (const json& n : column) bushes += n.get<int64_t>();
  }
  EXPECT_GT(bushes, 0);
  for (const json& column : plain["grid"]["krzaki"]) {
    for (const json& n : column) ASSERT_EQ(n.get<int>(), 0);
  }
  EXPECT_EQ(plain["grid"]["p"], grass["grid"]["p"]);
  EXPECT_EQ(plain["turrets"], grass["turrets"]);
  EXPECT_EQ(plain["survivors"], grass["survivors"]);
}

TEST(DumpTest, RandomGameMissionDependsOnTheSeedOnly) {
  const TRun a = RunTool({"dump", "--random", "2", "--seed", "7"});
  const TRun b = RunTool({"dump", "--random", "2", "--seed", "7"});
  ASSERT_EQ(a.code, kExitOk) << a.err;
  EXPECT_EQ(a.out, b.out);
  const json w = json::parse(a.out);
  const json other = Dump({"--random", "2", "--seed", "8"});
  // Comparing heights shows that the seed really reaches the terrain and isn't merely reported
  // back.
  EXPECT_NE(w["grid"]["p"], other["grid"]["p"]);

  EXPECT_EQ(w["game"]["jakiemisje"].get<int>(), 1);
  EXPECT_EQ(w["game"]["difficultyLevel"].get<int>(), 3);
  EXPECT_EQ(w["game"]["rodzajmisji"].get<int>(), 1) << "the second mission destroys turrets";
  const int turrets = static_cast<int>(w["turrets"].size());
  // Integer arithmetic: 3 + 1 - 1 = 3, the smallest draw less one turret that couldn't be placed.
  EXPECT_GE(turrets, 3 + 3 / 2 - 1) << "RandomInt(10) + 3 + difficulty div 2 (a turret may find no spot)";
  // Same rule as for survivors, at difficulty 3: the share is 0.515, so 8 turrets give 4.12,
  // rounded to 4. The survivor minimum stays 0 because only one objective applies to a mission.
  EXPECT_EQ(w["game"]["dzialekminimum"].get<int>(),
            std::min(static_cast<int>(std::nearbyint((3 / 200.0 + 0.5) * turrets)), turrets));
  EXPECT_EQ(w["game"]["minimum"].get<int>(), 0);
  EXPECT_EQ(w["random"]["state"].get<uint32_t>(), 7u);
}

class DumpFileTest : public ToolTest {};

// Makes the same world twice, once through a file and once directly, both from mission 3 and seed
// 5. Most values are compared for exact equality, so the file has to keep its floating-point
// numbers unchanged.
TEST_F(DumpFileTest, AGeneratedMissionFileLoadsBackAsTheSameWorld) {
  const TRun made = RunTool({"generate", "--mission", "3", "--seed", "5", Path("w.map")});
  ASSERT_EQ(made.code, kExitOk) << made.err;
  const json generated = Dump({"--random", "3", "--seed", "5"});
  const json loaded = Dump({"--file", Path("w.map"), "--seed", "5"});

  // The expected differences come first: a loaded file is played as an episode mission and carries
  // no fighter objective.
  EXPECT_EQ(loaded["game"]["jakiemisje"].get<int>(), 2) << "set up as an episode mission";
  for (const char* field : {"difficultyLevel", "rodzajmisji", "czas", "iledzialek"}) {
    EXPECT_EQ(loaded["game"][field], generated["game"][field]) << field;
  }
  EXPECT_EQ(loaded["game"]["fightersMinimum"].get<int>(), 0) << "a fighter mission file sets no objective";
  for (const char* field : {"wx", "wz", "wlk", "px", "pz", "grawitacja", "gestoscpowietrza"}) {
    EXPECT_EQ(loaded["ground"][field], generated["ground"][field]) << field;
  }
  EXPECT_EQ(loaded["wind"], generated["wind"]);
  // The file holds the turret platforms, so the loaded world may lift the mothership higher.
  EXPECT_GE(loaded["mothership"]["y"].get<double>(), generated["mothership"]["y"].get<double>());
  EXPECT_EQ(loaded["landfields"].size(), generated["landfields"].size());
  EXPECT_EQ(loaded["survivors"].size(), generated["survivors"].size());
  // Fatal, since the loop below indexes both lists with the same i.
  ASSERT_EQ(loaded["turrets"].size(), generated["turrets"].size());
  for (size_t i = 0; i < loaded["turrets"].size(); ++i) {
    EXPECT_EQ(loaded["turrets"][i]["x"], generated["turrets"][i]["x"]);
    EXPECT_EQ(loaded["turrets"][i]["z"], generated["turrets"][i]["z"]);
    EXPECT_EQ(loaded["turrets"][i]["rodzaj"], generated["turrets"][i]["rodzaj"]);
  }
  // Away from the landing fields (flattened again by the loader) every height is the file's.
  const json& a = loaded["grid"]["p"];
  const json& b = generated["grid"]["p"];
  int same = 0;
  for (size_t x = 0; x < a.size(); ++x) {
    for (size_t z = 0; z < a[x].size(); ++z) {
      // Landing fields are left out by the loaded world's own marks. The counter makes sure that
      // the comparison didn't pass just because no point qualified.
      if (loaded["grid"]["rodzaj"][x][z].get<int>() == 0) {
        ASSERT_EQ(a[x][z], b[x][z]) << x << ", " << z;
        ++same;
      }
    }
  }
  EXPECT_GT(same, 0);
  EXPECT_EQ(loaded["game"]["nazwaplanety"].get<std::string>().rfind("PLANET ", 0), 0u);
}

TEST_F(DumpFileTest, StandardMissionsReadTheirFileFromTheGameFolder) {
  // The Data folder exists but is empty, so the first run fails for want of 1.dmp and not for want
  // of the folder.
  std::filesystem::create_directories(folder_ / "Data");
  const TRun missing = RunTool({"dump", "--standard", "1", "--game-folder", folder_.string()});
  EXPECT_EQ(missing.code, kExitFailed);
  EXPECT_NE(missing.err.find("1.dmp"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");

  const TRun made =
      RunTool({"generate", "--mission", "2", "--seed", "3", "--level-base", "13", Path("Data/1.dmp")});
  ASSERT_EQ(made.code, kExitOk) << made.err;
  const json w = Dump({"--standard", "1", "--game-folder", folder_.string()});
  EXPECT_EQ(w["game"]["difficultyLevel"].get<int>(), 12) << "the file's level base - 1";
  EXPECT_EQ(w["game"]["planeta"].get<int>(), 1) << "the mission number, not the file's level";
  EXPECT_EQ(w["game"]["rodzajmisji"].get<int>(), 1);
  // Leaving --seed out must equal --seed 0, also when the world comes from a file.
  EXPECT_EQ(w, Dump({"--standard", "1", "--game-folder", folder_.string(), "--seed", "0"}));
}

TEST_F(DumpFileTest, RejectedFilesAndWrongCommandLines) {
  // Fifty zero bytes stop short of the title's length, which starts at byte 80, so the header
  // can't be complete. The shortage is reported although the zero grid size has already been
  // supplied.
  WriteBytes(folder_ / "short.map", std::string(50, '\0'));
  const TRun shortFile = RunTool({"dump", "--file", Path("short.map")});
  EXPECT_EQ(shortFile.code, kExitFailed);
  EXPECT_NE(shortFile.err.find(Path("short.map") + ": the file ends inside the header"), std::string::npos)
      << shortFile.err;
  EXPECT_EQ(shortFile.out, "");

  EXPECT_EQ(RunTool({"dump", "--file", Path("missing.map")}).code, kExitFailed);
  // From here on the command line itself is wrong, hence kExitUsage: no source or two sources,
  // mission numbers on either side of 1 to 26, and trailing characters after a number.
  EXPECT_EQ(RunTool({"dump"}).code, kExitUsage);
  EXPECT_EQ(RunTool({"dump", "--standard", "4", "--random", "4"}).code, kExitUsage);
  EXPECT_EQ(RunTool({"dump", "--standard", "0"}).code, kExitUsage);
  EXPECT_EQ(RunTool({"dump", "--standard", "27"}).code, kExitUsage);
  EXPECT_EQ(RunTool({"dump", "--standard", "4x"}).code, kExitUsage);
  EXPECT_EQ(RunTool({"dump", "--random", "4", "--seed", "-1"}).code, kExitUsage);
  // 4294967296 is 2^32, one more than a 32-bit seed can hold. It must be refused rather than
  // wrapped round to 0.
  EXPECT_EQ(RunTool({"dump", "--random", "4", "--seed", "4294967296"}).code, kExitUsage);
  EXPECT_EQ(RunTool({"dump", "--random", "4", "--game-folder", "x"}).code, kExitUsage);
  EXPECT_EQ(RunTool({"dump", "--standard", "4", "extra"}).code, kExitUsage);
  EXPECT_EQ(RunTool({"dump", "--standard"}).code, kExitUsage);
  // Even a switch without a value may be given only once.
  EXPECT_EQ(RunTool({"dump", "--standard", "4", "--grass", "--grass"}).code, kExitUsage);
}

}  // namespace
}  // namespace pelicarto::mission::test
