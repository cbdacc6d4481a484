/*
 * Builds missions from JSON recipes and checks the resulting grid, fields, turrets, texts and
 * error messages. The recipe tests start from one small valid recipe, change a member or two, then
 * either read the built file or compare the text of the thrown error. The terrain tests skip the
 * recipe and apply single steps to a bare height map, where results can be worked out by hand.
 * Positions in recipes are offsets from the centre, while the built file counts points from a
 * corner, so most expected numbers are the offset plus half the world size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/world/mission_file.h"
#include "recipe.h"
#include "terrain.h"

namespace pelicarto::campaign {
namespace {

// A small valid recipe: a 40 x 40 world, one friendly field east of the centre, two turrets.
TJson Small() {
  // With a size of 40 the centre is point 20, so the field at offset 8 lands on point 28 and the
  // turrets at offset -8 in cell 12. Tests rely on these numbers, on the four survivors and on the
  // two turrets, so a change here moves many expectations.
  return TJson::parse(R"({
    "name": "TEST WORLD",
    "kind": "rescue",
    "objective": 3,
    "difficulty": {"base": 5, "range": 2},
    "gravity": {"base": 0.002, "range": 0.0005},
    "air": {"base": 0.98, "spread": 0.01},
    "wind": {"base": 0.001, "range": 0.002},
    "mothership": 900,
    "time": "6:30",
    "sky": [10, 20, 25],
    "music": "muz2",
    "texts": {"intro": ["SAVE %1 OF %2.", "YOU HAVE %5."]},
    "world": {"size": 40, "spacing": 30, "seed": 3},
    "terrain": [
      {"op": "base", "height": 100},
      {"op": "noise", "amplitude": 80, "wavelength": 10, "seed": 1}
    ],
    "colours": {"stops": [[0, [50, 60, 70]], [200, [150, 160, 170]]], "jitter": 3},
    "fields": [{"at": [8, 0], "half": [2, 1], "survivors": 4}],
    "turrets": [{"at": [-8, -8], "kind": "rockets"}, {"at": [-8, 8], "kind": "gun"}],
    "scenery": {"density": 0.2, "seed": 2}
  })");
}

// Gives the message of a refused recipe, or an empty string when the recipe builds, so comparing
// with "" means "accepted". Exceptions of other types pass through and fail the test.
std::string ErrorOf(const TJson& recipe) {
  try {
    BuildMission(recipe, "test.json");
  } catch (const ERecipeError& e) {
    return e.what();
  }
  return "";
}

// The grid is stored row by row, so the index is z * wx + x. Nothing wraps or is checked here:
// callers keep x and z inside the world. The reference points into the mission, which must outlive
// it.
const TMissionPoint& Point(const TMissionFile& m, int32_t x, int32_t z) {
  return m.grid[static_cast<size_t>(z * m.wx + x)];
}

TEST(RecipeTest, HeaderValuesReachTheFile) {
  const TBuiltMission b = BuildMission(Small(), "test.json");
  const TMissionFile& m = b.file;
  EXPECT_EQ(m.wx, 40);
  EXPECT_EQ(m.wz, 40);
  EXPECT_EQ(m.wlk, 30);
  EXPECT_EQ(m.kind, 0);
  EXPECT_EQ(m.objective, 3);
  EXPECT_EQ(m.levelBase, 5);
  EXPECT_EQ(m.levelRange, 2);
  EXPECT_DOUBLE_EQ(m.gravityBase, 0.002);
  EXPECT_DOUBLE_EQ(m.gravityRange, 0.0005);
  // The game takes air = base - r x (1 - range): a spread of 0.01 is a range of 0.99.
  EXPECT_DOUBLE_EQ(m.airBase, 0.98);
  EXPECT_NEAR(1 - m.airRange, 0.01, 1e-12);
  EXPECT_DOUBLE_EQ(m.windBase, 0.001);
  EXPECT_DOUBLE_EQ(m.windRange, 0.002);
  EXPECT_EQ(m.mothershipY, 900);
  // Minutes since midnight: 6 * 60 + 30.
  EXPECT_EQ(m.time, 390);
  EXPECT_EQ(m.skyR, 10);
  EXPECT_EQ(m.skyG, 20);
  EXPECT_EQ(m.skyB, 25);
  EXPECT_EQ(m.music, "muz2");
  EXPECT_EQ(m.title, "TEST WORLD");
  // The two strings of the array become one text, joined with a carriage return and with nothing
  // after the last line.
  EXPECT_EQ(m.intro, "SAVE %1 OF %2.\rYOU HAVE %5.");
  // The recipe gives no win or lost text, so these must have been filled in by the build.
  EXPECT_FALSE(m.win.empty());
  EXPECT_FALSE(m.lost.empty());
  EXPECT_TRUE(CheckMission(m).ok);
}

TEST(RecipeTest, FieldsAreFlatGreyAndAtTheirPlace) {
  const TBuiltMission b = BuildMission(Small(), "test.json");
  const TMissionFile& m = b.file;
  ASSERT_EQ(m.fields.size(), 1u);
  const TMissionField& f = m.fields[0];
  EXPECT_EQ(f.x, 28);  // 20 + 8
  EXPECT_EQ(f.z, 20);
  EXPECT_EQ(f.rx, 2);
  EXPECT_EQ(f.rz, 1);
  EXPECT_EQ(f.survivors, 4);
  EXPECT_EQ(f.friendly, 1);
  const double level = Point(m, f.x, f.z).height;
  // Half sizes of 2 and 1 reach to both sides of the centre: points 26 to 30 by 19 to 21, fifteen
  // in all.
  for (int32_t z = f.z - f.rz; z <= f.z + f.rz; ++z) {
    for (int32_t x = f.x - f.rx; x <= f.x + f.rx; ++x) {
      EXPECT_EQ(Point(m, x, z).height, level);
      EXPECT_EQ(Point(m, x, z).r, kFieldColour);
      EXPECT_EQ(Point(m, x, z).scenery, 0);
    }
  }
  // The apron: one point out the ground is much nearer the field's level than further away.
  const double near = std::fabs(Point(m, f.x + f.rx + 1, f.z).height - level);
  // 80 is the amplitude of the recipe's noise, so the step off the field must stay under 24.
  EXPECT_LT(near, 80 * 0.3);
  EXPECT_EQ(b.summary.friendly, 4);
  EXPECT_EQ(b.summary.hostile, 0);
}

TEST(RecipeTest, AFieldCanBeSetToALevel) {
  TJson r = Small();
  r["fields"][0]["level"] = -50;
  const TMissionFile m = BuildMission(r, "t").file;
  EXPECT_EQ(Point(m, 28, 20).height, -50);
  // The corner of the field, two points west and one north of the centre in grid order, has to
  // take the level as well.
  EXPECT_EQ(Point(m, 26, 19).height, -50);
}

TEST(RecipeTest, TurretsStandOnFlatPadsInTheirCells) {
  const TBuiltMission b = BuildMission(Small(), "test.json");
  const TMissionFile& m = b.file;
  ASSERT_EQ(m.turrets.size(), 2u);
  EXPECT_EQ(m.turrets[0].cellX, 12);
  EXPECT_EQ(m.turrets[0].cellZ, 12);
  EXPECT_EQ(m.turrets[0].kind, 0);
  EXPECT_EQ(m.turrets[1].kind, 1);
  for (const TMissionTurret& t : m.turrets) {
    // A cell is named by its lowest corner, so cell 12 spans points 12 and 13 on both axes, and
    // its four corners must share one height.
    const double h = Point(m, t.cellX, t.cellZ).height;
    EXPECT_EQ(Point(m, t.cellX + 1, t.cellZ).height, h);
    EXPECT_EQ(Point(m, t.cellX, t.cellZ + 1).height, h);
    EXPECT_EQ(Point(m, t.cellX + 1, t.cellZ + 1).height, h);
  }
  EXPECT_EQ(b.summary.rockets, 1);
  EXPECT_EQ(b.summary.guns, 1);
}

TEST(RecipeTest, SceneryKeepsOffFieldsTurretsBordersAndSlopes) {
  TJson r = Small();
  // This replaces the whole scenery object, so the seed of the small recipe is gone too. Full
  // density makes the placement rules the main thing that keeps points empty.
  r["scenery"] = {{"density", 1.0}, {"max_slope", 30}};
  const TMissionFile m = BuildMission(r, "t").file;
  int32_t count = 0;
  for (int32_t z = 0; z < m.wz; ++z) {
    for (int32_t x = 0; x < m.wx; ++x) {
      if (Point(m, x, z).scenery == 0) continue;
      ++count;
      // Scenery may stand on points 1 to 37 of 40. That also keeps the x + 1 and x - 1 lookups
      // below inside the grid.
      EXPECT_TRUE(x > 0 && z > 0 && x < m.wx - 2 && z < m.wz - 2);
      const TMissionField& f = m.fields[0];
      // One free point is kept around the field, so columns 25 to 31 and rows 18 to 22 stay clear
      // together.
      EXPECT_FALSE(std::abs(x - f.x) <= f.rx + 1 && std::abs(z - f.z) <= f.rz + 1);
      // A turret in cell 12 owns points 12 and 13; with one point of margin, 11 to 14 stay clear.
      for (const TMissionTurret& t : m.turrets) EXPECT_FALSE(x >= t.cellX - 1 && x <= t.cellX + 2 && z >= t.cellZ - 1 && z <= t.cellZ + 2);
      const double h = Point(m, x, z).height;
      EXPECT_LE(std::fabs(h - Point(m, x + 1, z).height), 30);
      EXPECT_LE(std::fabs(h - Point(m, x - 1, z).height), 30);
    }
  }
  // Without this the loop would also pass on a world that has no scenery at all.
  EXPECT_GT(count, 100);
}

TEST(RecipeTest, TheSameRecipeGivesTheSameBytes) {
  // The second argument differs on purpose: the source name belongs in error messages and must not
  // reach the written bytes.
  EXPECT_EQ(FormatMissionFile(BuildMission(Small(), "a").file), FormatMissionFile(BuildMission(Small(), "b").file));
  TJson other = Small();
  other["world"]["seed"] = 4;
  EXPECT_NE(FormatMissionFile(BuildMission(Small(), "a").file), FormatMissionFile(BuildMission(other, "b").file));
}

TEST(RecipeTest, UnknownMembersAreTypingErrors) {
  TJson r = Small();
  r["objectve"] = 3;
  // Messages start with the source name and then give the path to the member, with list positions
  // in brackets counted from 0.
  EXPECT_NE(ErrorOf(r).find("test.json: objectve: unknown member"), std::string::npos) << ErrorOf(r);
  r = Small();
  r["fields"][0]["survivor"] = 3;
  EXPECT_NE(ErrorOf(r).find("fields[0].survivor: unknown member"), std::string::npos) << ErrorOf(r);
  r = Small();
  r["terrain"][1]["amplitud"] = 3;
  EXPECT_NE(ErrorOf(r).find("terrain[1].amplitud"), std::string::npos) << ErrorOf(r);
}

TEST(RecipeTest, FighterMissionsCannotComeFromAFile) {
  TJson r = Small();
  r["kind"] = "fighters";
  EXPECT_NE(ErrorOf(r).find("cannot set a fighter objective"), std::string::npos) << ErrorOf(r);
}

TEST(RecipeTest, ObjectivesMustBeWithinWhatTheWorldHolds) {
  TJson r = Small();
  r["objective"] = 5;  // four friendly survivors
  EXPECT_NE(ErrorOf(r).find("asks for 5 survivors; the friendly fields hold 4"), std::string::npos) << ErrorOf(r);
  // Survivors of a field that is not friendly do not count toward a rescue, so even an objective
  // of 1 is too many.
  r["fields"][0]["friendly"] = false;
  r["objective"] = 1;
  EXPECT_NE(ErrorOf(r).find("hold 0"), std::string::npos) << ErrorOf(r);
  r = Small();
  r["kind"] = "turrets";
  // Two is exactly what the world holds and is accepted; three, one more, is refused.
  r["objective"] = 2;
  EXPECT_EQ(ErrorOf(r), "");
  r["objective"] = 3;
  EXPECT_NE(ErrorOf(r).find("asks for 3 turrets; the world holds 2"), std::string::npos) << ErrorOf(r);
}

TEST(RecipeTest, TurretsKeepOffFieldsAndEachOther) {
  TJson r = Small();
  // The field covers points 26 to 30 (offsets 6 to 10); cell 25 reaches point 26.
  r["turrets"].push_back({{"at", {5, 0}}, {"kind", "gun"}});
  EXPECT_NE(ErrorOf(r).find("within two points of a landing field"), std::string::npos) << ErrorOf(r);
  r = Small();
  r["turrets"].push_back({{"at", {4, 0}}, {"kind", "gun"}});  // still within two points of point 26
  EXPECT_NE(ErrorOf(r).find("within two points of a landing field"), std::string::npos) << ErrorOf(r);
  r = Small();
  r["turrets"].push_back({{"at", {3, 0}}, {"kind", "gun"}});  // cell 23: points 23 and 24, two from 26
  EXPECT_EQ(ErrorOf(r), "");
  r = Small();
  // Cell 13, 13 touches turret 0 in cell 12, 12 at a corner, so diagonal neighbours are refused
  // too.
  r["turrets"].push_back({{"at", {-7, -7}}, {"kind", "gun"}});
  EXPECT_NE(ErrorOf(r).find("next to turret 0"), std::string::npos) << ErrorOf(r);
  r = Small();
  // Offset -19 is cell 1, inside the grid but within the margin kept at the edge.
  r["turrets"].push_back({{"at", {-19, 0}}, {"kind", "gun"}});
  EXPECT_NE(ErrorOf(r).find("too near the edge"), std::string::npos) << ErrorOf(r);
}

TEST(RecipeTest, TurretLinesAndScatterPlaceEveryTurretValidly) {
  TJson r = Small();
  r["turrets"] = TJson::array();
  // Both ends of the line are used: z runs from cell 8 to cell 32, and five turrets leave four
  // gaps of 6 cells. The alternate kind starts with rockets (0) and then switches with guns (1).
  r["turrets"].push_back({{"line", {{"from", {-12, -12}}, {"to", {-12, 12}}, {"count", 5}}}, {"kind", "alternate"}});
  r["turrets"].push_back(
      {{"scatter", {{"around", {0, 0}}, {"radius", 15}, {"count", 8}, {"seed", 4}}}, {"kind", "gun"}});
  const TMissionFile m = BuildMission(r, "t").file;
  ASSERT_EQ(m.turrets.size(), 13u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m.turrets[static_cast<size_t>(i)].cellX, 8);
    EXPECT_EQ(m.turrets[static_cast<size_t>(i)].cellZ, 8 + 6 * i);
    EXPECT_EQ(m.turrets[static_cast<size_t>(i)].kind, i % 2);
  }
  for (size_t i = 0; i < m.turrets.size(); ++i) {
    const TMissionTurret& t = m.turrets[i];
    for (size_t j = 0; j < i; ++j) {
      // Two turrets clash when they are within one cell on both axes at once; being close on one
      // axis alone is fine.
      EXPECT_FALSE(std::abs(m.turrets[j].cellX - t.cellX) <= 1 && std::abs(m.turrets[j].cellZ - t.cellZ) <= 1);
    }
    const TMissionField& f = m.fields[0];
    EXPECT_FALSE(std::abs(t.cellX - f.x) <= f.rx + 2 && std::abs(t.cellZ - f.z) <= f.rz + 2);
  }
  // When the scatter cannot fit its count the build must fail, not quietly place fewer turrets.
  r["turrets"][1]["scatter"]["count"] = 100;
  EXPECT_NE(ErrorOf(r).find("no room for 100 turrets"), std::string::npos) << ErrorOf(r);
}

TEST(RecipeTest, FieldsMayNotTouchOrReachTheEdge) {
  TJson r = Small();
  r["fields"].push_back({{"at", {8, 3}}, {"half", 1}, {"survivors", 1}});  // rows 19..21 and 22..24: touching
  EXPECT_NE(ErrorOf(r).find("fields[1]: the field touches fields[0]"), std::string::npos) << ErrorOf(r);
  // Now the rows are 23 to 25, and the free row 22 between the fields is enough.
  r["fields"][1]["at"] = {8, 4};
  EXPECT_EQ(ErrorOf(r), "");
  r["fields"][1]["at"] = {-18, 4};  // from point 1: fine
  EXPECT_EQ(ErrorOf(r), "");
  // The centre is point 1 and the half size is 1, so the field would begin at point 0.
  r["fields"][1]["at"] = {-19, 4};
  EXPECT_NE(ErrorOf(r).find("reaches the edge"), std::string::npos) << ErrorOf(r);
}

TEST(RecipeTest, TheMothershipMustClearTheHighestPoint) {
  TJson r = Small();
  // Base 100 and the hill's 700 bring the centre near 800 before the noise, already too close to
  // the mothership at 900 to pass.
  r["terrain"].push_back({{"op", "hill"}, {"at", {0, 0}}, {"radius", 5}, {"height", 700}});
  const std::string e = ErrorOf(r);
  EXPECT_NE(e.find("mothership: the highest point is"), std::string::npos) << e;
  EXPECT_NE(e.find("must hover at"), std::string::npos) << e;
}

TEST(RecipeTest, TextsMustSuitTheFont) {
  TJson r = Small();
  r["texts"]["intro"] = "Save them";
  // The "a" is the first character the font lacks: the capital S before it is accepted.
  EXPECT_NE(ErrorOf(r).find("texts.intro: the game's font cannot show \"a\""), std::string::npos) << ErrorOf(r);
  // A percent sign is accepted as part of a placeholder such as %1, but here a space follows it.
  // The Polish capitals before it must pass for the message to name the percent sign.
  r["texts"]["intro"] = "ZAŻÓŁĆ GĘŚLĄ JAŹŃ: 100% ";
  EXPECT_NE(ErrorOf(r).find("cannot show \"%\""), std::string::npos) << ErrorOf(r);
  r["texts"]["intro"] = "ZAŻÓŁĆ GĘŚLĄ JAŹŃ (%1/%2) [%5] - OK? \\ ' ; ` @ + =";
  EXPECT_EQ(ErrorOf(r), "");
  r["texts"]["win"] = "WELL DONE %1";  // placeholders are filled in the briefing only
  EXPECT_NE(ErrorOf(r).find("texts.win"), std::string::npos) << ErrorOf(r);
  r = Small();
  r["texts"]["intro"] = "LINE\nLINE";
  // The error shows the line break in escaped form, so the search is for a backslash followed by
  // n. Separate lines belong in an array, as in the small recipe.
  EXPECT_NE(ErrorOf(r).find("\\n"), std::string::npos) << ErrorOf(r);
}

TEST(RecipeTest, ValuesOutOfRangeAreRefused) {
  TJson r = Small();
  r["gravity"]["base"] = 0.05;
  EXPECT_NE(ErrorOf(r).find("gravity.base: 0.05 is out of range"), std::string::npos) << ErrorOf(r);
  r = Small();
  r["world"]["size"] = 41;
  EXPECT_NE(ErrorOf(r).find("even"), std::string::npos) << ErrorOf(r);
  r = Small();
  // Base and spread are each acceptable in form, but together they reach down to 0.905 - 0.01 =
  // 0.895.
  r["air"] = {{"base", 0.905}, {"spread", 0.01}};
  EXPECT_NE(ErrorOf(r).find("below 0.9"), std::string::npos) << ErrorOf(r);
  r = Small();
  r["music"] = "theme";
  EXPECT_NE(ErrorOf(r).find("music: \"theme\" is not one of"), std::string::npos) << ErrorOf(r);
  r = Small();
  // Two stops at the same height are refused, so heights must strictly increase.
  r["colours"]["stops"] = {{100, {1, 2, 3}}, {100, {1, 2, 3}}};
  EXPECT_NE(ErrorOf(r).find("must rise"), std::string::npos) << ErrorOf(r);
}

TEST(RecipeTest, ClockTexts) {
  EXPECT_EQ(ParseClock("7:30", "t"), 450);
  EXPECT_EQ(ParseClock("12:05", "t"), 725);
  // A plain number is taken as minutes already, with no conversion.
  EXPECT_EQ(ParseClock(300, "t"), 300);
  // Minutes need two digits and must stay below 60, and nothing may stand before or after the
  // time. 0:30 is well formed but refused, as is the number 10 below.
  for (const char* bad : {"7:5", "7", "7:60", "0:30", "7:30x", "x7:30", ":30"}) {
    EXPECT_THROW(ParseClock(bad, "t"), ERecipeError) << bad;
  }
  EXPECT_THROW(ParseClock(10, "t"), ERecipeError);
}

TEST(TerrainTest, ShapesAddTheirHeightAtTheCentreAndWrapAroundTheEdges) {
  THeightMap map(20, 20, 0);
  // Offset 9 from the centre at 10 is column 19, the last one, so part of the hill has to come out
  // at column 0.
  ApplyTerrainStep(map, TJson::parse(R"({"op": "hill", "at": [9, 0], "radius": 3, "height": 100})"), "t", 1);
  EXPECT_DOUBLE_EQ(map.At(19, 10), 100);
  // Point 19 is next to point 0 around the torus: the hill is even on both sides.
  EXPECT_DOUBLE_EQ(map.At(18, 10), map.At(0, 10));
  EXPECT_GT(map.At(0, 10), 0);
  EXPECT_EQ(map.At(10, 10), 0);
}

TEST(TerrainTest, PlateausPullTheGroundToTheirLevel) {
  THeightMap map(20, 20, 0);
  ApplyTerrainStep(map, TJson::parse(R"({"op": "noise", "amplitude": 50, "wavelength": 5})"), "t", 1);
  ApplyTerrainStep(map, TJson::parse(R"({"op": "plateau", "at": [0, 0], "radius": 6, "edge": 2, "level": 300})"),
                   "t", 1);
  // Everything within the inner radius of 4 is at the level.
  for (int32_t z = 7; z <= 13; ++z) {
    for (int32_t x = 7; x <= 13; ++x) {
      if ((x - 10) * (x - 10) + (z - 10) * (z - 10) <= 16) {
        EXPECT_DOUBLE_EQ(map.At(x, z), 300) << x << "," << z;
      }
    }
  }
  // 7, 7 is about 4.24 points from the centre, inside the edge band between 4 and 6, so it is
  // pulled toward the level without reaching it.
  EXPECT_NE(map.At(7, 7), 300);
  // Seven points away is beyond the radius, so this point keeps its noise.
  EXPECT_LT(map.At(10, 17), 300);
}

TEST(TerrainTest, CratersAndCanyonsCutIn) {
  THeightMap map(30, 30, 0);
  ApplyTerrainStep(map, TJson::parse(R"({"op": "crater", "at": [0, 0], "radius": 6, "depth": 90, "rim": 30})"), "t", 1);
  EXPECT_DOUBLE_EQ(map.At(15, 15), -90);
  EXPECT_GT(map.At(21, 15), 20);  // the rim
  THeightMap canyon(30, 30, 0);
  ApplyTerrainStep(canyon,
                   TJson::parse(R"({"op": "ridge", "path": [[-10, 0], [10, 0]], "width": 3, "profile": "flat",
                                    "edge": 1, "level": -200})"),
                   "t", 1);
  // The path offsets -10 and 10 are points 5 and 25, so the flat bottom includes both ends. The
  // point checked next lies five rows to the side and stays at 0.
  for (int32_t x = 5; x <= 25; ++x) EXPECT_DOUBLE_EQ(canyon.At(x, 15), -200);
  EXPECT_EQ(canyon.At(15, 20), 0);
}

TEST(TerrainTest, FloorsTerracesSmoothingAndClamps) {
  THeightMap map(10, 10, 0);
  map.At(3, 3) = -100;
  map.At(4, 4) = 170;
  ApplyTerrainStep(map, TJson::parse(R"({"op": "floor", "level": -50, "keep": 0.5})"), "t", 1);
  // Half of the depth below the floor is kept: -50 + 0.5 * (-100 + 50) = -75.
  EXPECT_DOUBLE_EQ(map.At(3, 3), -75);
  ApplyTerrainStep(map, TJson::parse(R"({"op": "terrace", "step": 100, "rise": 0.5})"), "t", 1);
  // The first half of a step is flat, so 0.7 is (0.7 - 0.5) / 0.5 = 0.4 up the rise. Smoothing
  // gives 3 * 0.16 - 2 * 0.064 = 0.352, hence 100 + 35.2.
  EXPECT_NEAR(map.At(4, 4), 135.2, 1e-9);  // 1.7 steps: 0.4 of the way up the rise, smoothed
  ApplyTerrainStep(map, TJson::parse(R"({"op": "clamp", "min": -10, "max": 100})"), "t", 1);
  EXPECT_DOUBLE_EQ(map.At(3, 3), -10);
  EXPECT_DOUBLE_EQ(map.At(4, 4), 100);
  const auto sum = [&] {
    double s = 0;
    for (int32_t z = 0; z < 10; ++z) {
      for (int32_t x = 0; x < 10; ++x) s += map.At(x, z);
    }
    return s;
  };
  const double before = sum();
  ApplyTerrainStep(map, TJson::parse(R"({"op": "smooth", "passes": 1})"), "t", 1);
  // The weights are 4 for the point itself and 1 for a diagonal neighbour, out of 16. The -10 at
  // 3, 3 is the one neighbour that is not zero, which gives 24.375.
  EXPECT_DOUBLE_EQ(map.At(4, 4), (100 * 4 - 10) / 16.0);  // the peak shared with its neighbours
  EXPECT_NEAR(sum(), before, 1e-9);                       // smoothing moves ground, never adds it
  EXPECT_THROW(ApplyTerrainStep(map, TJson::parse(R"({"op": "volcano"})"), "t", 1), ERecipeError);
}

}  // namespace
}  // namespace pelicarto::campaign
