/*
 * Checks the binary mission and episode files from raw bytes up to a loaded world. The first tests
 * stay in memory: text encoding, then the Format and Parse functions as pairs that must agree byte
 * for byte and refuse damaged input. The MissionFolder tests put formatted bytes on disk, load
 * them into a TGameContext and compare ground, turrets, landing fields and survivors with values
 * worked out from SmallMission. Many sizes, offsets and heights are computed from that one small
 * mission, so a change to its texts, grid or fields shifts expectations in several tests.
 */
#include "game/world/mission_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "game/ports/messages.h"
#include "game/world/context.h"

namespace pelicarto {
namespace {
namespace fs = std::filesystem;

// Uses memcpy because numbers in the file are unaligned, for example the int32 at offset 13. There
// is no range check: at + 4 must not exceed bytes.size().
int32_t Int32At(const std::string& bytes, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);  // the test machine is little-endian like the files
  return v;
}

std::string Encoded(std::string_view text) {
  TByteWriter w;
  WriteText(w, text);
  return w.bytes;
}

// A 4 x 3 world with two turrets and two overlapping landing fields.
TMissionFile SmallMission() {
  TMissionFile m;
  m.wx = 4;
  m.wz = 3;
  m.wlk = 10;
  m.kind = rescueMission;
  m.objective = 2;
  m.levelBase = 7;
  m.gravityBase = 0.002;
  m.airBase = 0.99;
  // With 1 the loaded air density is exactly airBase, because the random part subtracted from it
  // is scaled by 1 - airRange.
  m.airRange = 1;
  m.windBase = 0.003;
  m.fightersBase = 2;
  m.mothershipY = 900;
  m.time = 450;
  m.skyR = 100, m.skyG = 150, m.skyB = 200;
  m.title = "Tytuł";
  m.intro = "Wstęp";
  m.win = "";
  m.lost = "Porażka";
  // x runs fastest, so node (x, z) is grid[x + 4 * z]. The heights 10x + 100z all differ, for
  // example 220 at (2, 2) and 130 at (3, 1), so swapped axes show up.
  for (int z = 0; z < m.wz; ++z) {
    for (int x = 0; x < m.wx; ++x) {
      m.grid.push_back({10.0 * x + 100.0 * z, static_cast<uint8_t>(x), static_cast<uint8_t>(z), 128,
                        static_cast<uint8_t>(x == 3 ? 1 : 0)});
    }
  }
  m.turrets = {{0, 0, 1}, {3, 2, 0}};
  // Centre x and z, half extents in x and z, number of survivors, then a flag. The first field
  // covers x 0..2, z 0..2 and the second x 1..3, z 1, so they share (1, 1) and (2, 1).
  m.fields = {{1, 1, 1, 1, 2, 1}, {2, 1, 1, 0, 1, 0}};
  m.music = "track7";
  return m;
}

class MissionFolder : public ::testing::Test {
 protected:
  // The folder is named after the running test, so parallel tests do not share files. It is
  // emptied first because an aborted run skips TearDown.
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("missions-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "ExtraMissions");
    fs::create_directories(folder_ / "Data");
    ctx_.CreateTables();
    ctx_.messages = &messages_;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The temporary stream closes at the end of the statement, so the file is complete before a
  // loader opens it. Binary mode keeps Windows from expanding line feed bytes.
  void Put(const fs::path& relative, const std::string& bytes) {
    std::ofstream(folder_ / relative, std::ios::binary) << bytes;
  }

  fs::path folder_;
  TGameContext ctx_;
  TRecordingMessages messages_;
};

TEST(TextEncodingTest, WritesLengthThenOneBytePerCharacter) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  // The explicit sizes are needed because the literals hold zero bytes, where the one-argument
  // constructor would stop. The length counts characters: żółw takes 7 bytes in UTF-8 but 4 in the
  // file, with ż, ó and ł as their Windows-1250 codes.
  for (const Case& c :
       {Case{"", std::string("\x02\0\0\0\x01\x02", 6)}, Case{"abc", std::string("\x03\0\0\0abc", 7)},
        Case{"żółw", std::string("\x04\0\0\0\xBF\xF3\xB3w", 8)}}) {
    EXPECT_EQ(Encoded(c.text), c.bytes) << c.text;
    TByteReader in(c.bytes);
    // Starts non-empty, so a ReadText that appends or leaves its target alone is caught.
    std::string back = "stale";
    ASSERT_TRUE(ReadText(in, back));
    EXPECT_EQ(back, c.text);
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

TEST(TextEncodingTest, LongTextCrossesThe255CharacterPiecesIntact) {
  // 300 two-byte UTF-8 letters: the piece boundary at 255 must not split a character.
  std::string text;
  // Even positions hold ą (B9) and odd ones ż (BF), so the characters on both sides of the
  // boundary, 254 and 255, can be told apart.
  for (int i = 0; i < 300; ++i) text += i % 2 ? "ż" : "ą";
  const std::string bytes = Encoded(text);
  ASSERT_EQ(bytes.size(), 4u + 300u);
  EXPECT_EQ(Int32At(bytes, 0), 300);
  EXPECT_EQ(static_cast<uint8_t>(bytes[4 + 255]), 0xBF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[4 + 254]), 0xB9);
  TByteReader in(bytes);
  std::string back;
  ASSERT_TRUE(ReadText(in, back));
  EXPECT_EQ(back, text);
}

TEST(TextEncodingTest, ZeroLengthReadsEmptyAndBadLengthsAreReadErrors) {
  // A plain length of 0 is accepted too, although WriteText stores an empty text as two marker
  // characters. Both forms read as the empty string.
  const std::string zero("\0\0\0\0", 4);
  TByteReader z(zero);
  std::string text = "x";
  ASSERT_TRUE(ReadText(z, text));
  EXPECT_EQ(text, "");

  // The literals are split before ab because a hex escape swallows all hex digits that follow it.
  // The third case asks for 3 characters with 2 left; the last has 3 of the 4 length bytes.
  for (const std::string& bad : {std::string("\xFF\xFF\xFF\xFF"
                                             "ab",
                                             6),  // -1
                                 std::string("\x00\x00\x00\x80"
                                             "ab",
                                             6),  // most negative
                                 std::string("\x03\x00\x00\x00"
                                             "ab",
                                             6),                     // one past the end
                                 std::string("\x03\x00\x00", 3)}) {  // length cut short
    TByteReader in(bad);
    EXPECT_FALSE(ReadText(in, text));
  }
}

// The literal offsets matter: a layout change made in both the writer and the parser would still
// round-trip, yet existing files would no longer load.
TEST(MissionFileFormatTest, RoundTripIsByteExactWithTheDocumentedOffsets) {
  const TMissionFile m = SmallMission();
  const std::string bytes = FormatMissionFile(m);
  EXPECT_EQ(Int32At(bytes, 0), 4);
  EXPECT_EQ(Int32At(bytes, 8), 10);
  EXPECT_EQ(bytes[12], 0);
  EXPECT_EQ(Int32At(bytes, 13), 2);
  EXPECT_EQ(bytes[17], 7);
  double air = 0;
  std::memcpy(&air, bytes.data() + 35, 8);
  EXPECT_EQ(air, 0.99);
  EXPECT_EQ(Int32At(bytes, 73), 450);
  EXPECT_EQ(static_cast<uint8_t>(bytes[79]), 200);
  EXPECT_EQ(Int32At(bytes, 80), 5) << "the title follows the sky colour";
  const size_t texts = 4 * 4 + 5 + 5 + 2 + 7;  // the empty text is stored as two characters
  // A grid point takes 12 bytes, a turret 9 and a field 18; both lists follow a 4-byte count and
  // the music name its length. That gives 80 + 35 + 144 + 22 + 40 + 10 = 331.
  EXPECT_EQ(bytes.size(), 80 + texts + 12 * 12 + 4 + 2 * 9 + 4 + 2 * 18 + 4 + 6);

  TMissionFile back;
  const TFileResult r = ParseMissionFile(bytes, back);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(back, m);
  EXPECT_EQ(FormatMissionFile(back), bytes);
}

TEST(MissionFileFormatTest, EveryTruncationIsRejectedWithAReason) {
  const std::string bytes = FormatMissionFile(SmallMission());
  // Covers every length from the empty file to one byte short, so the parser has to check the
  // remaining size even for the last letter of the music name.
  for (size_t n = 0; n < bytes.size(); ++n) {
    TMissionFile m;
    const TFileResult r = ParseMissionFile(std::string_view(bytes).substr(0, n), m);
    EXPECT_FALSE(r) << "accepted a file cut to " << n << " bytes";
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(MissionFileFormatTest, HostileValuesAreRejectedBeforeAnythingIsAllocated) {
  struct Case {
    const char* what;
    void (*spoil)(TMissionFile&);
  };
  const Case cases[] = {
      {"grid too wide", [](TMissionFile& m) { m.wx = kMaxGridSide + 1; }},
      {"grid side zero", [](TMissionFile& m) { m.wz = 0; }},
      {"negative grid", [](TMissionFile& m) { m.wx = -4; }},
      {"spacing zero", [](TMissionFile& m) { m.wlk = 0; }},
      {"spacing huge", [](TMissionFile& m) { m.wlk = 1 << 30; }},
      {"unknown kind", [](TMissionFile& m) { m.kind = 3; }},
      {"NaN height", [](TMissionFile& m) { m.grid[5].height = std::nan(""); }},
      {"infinite gravity", [](TMissionFile& m) { m.gravityBase = std::numeric_limits<double>::infinity(); }},
      {"field centre off the grid", [](TMissionFile& m) { m.fields[1].x = 4; }},
      {"field centre negative", [](TMissionFile& m) { m.fields[0].z = -1; }},
      {"negative extent", [](TMissionFile& m) { m.fields[0].rz = -1; }},
  };
  for (const Case& c : cases) {
    TMissionFile m = SmallMission();
    c.spoil(m);
    // FormatMissionFile writes the spoiled values as they are, which lets them reach the parser.
    // The checks sit in ParseMissionFile and WriteMissionFile.
    std::string bytes = FormatMissionFile(m);
    TMissionFile back;
    EXPECT_FALSE(ParseMissionFile(bytes, back)) << c.what;
    EXPECT_FALSE(WriteMissionFile(fs::path(::testing::TempDir()) / "never.map", m)) << c.what;
  }

  // Counts and lengths that the rest of the file cannot hold.
  const std::string good = FormatMissionFile(SmallMission());
  // Counted back from the end: 10 bytes of music, 36 of fields, the field count, 18 of turrets and
  // the turret count itself, so 331 - 72 = 259.
  const size_t turretCountAt = good.size() - (4 + 6) - 2 * 18 - 4 - 2 * 9 - 4;
  const size_t fieldCountAt = good.size() - (4 + 6) - 2 * 18 - 4;
  // Offset 80 is the title length; 0x7FFFFFF0 would overflow if added to the position after it in
  // 32 bits. The last pair is off by just one: a music length of 7 where 6 bytes are left.
  for (const auto& [at, value] : {std::pair{turretCountAt, 0x7FFFFFFF}, std::pair{turretCountAt, -1},
                                  std::pair{fieldCountAt, 100000000}, std::pair{size_t{80}, 0x7FFFFFF0},
                                  std::pair{good.size() - 10, 7}}) {
    std::string bytes = good;
    std::memcpy(bytes.data() + at, &value, 4);
    TMissionFile back;
    EXPECT_FALSE(ParseMissionFile(bytes, back)) << "value " << value << " at " << at;
  }
}

TEST(MissionFileFormatTest, LargestGridIsAccepted) {
  TMissionFile m = SmallMission();
  m.wx = m.wz = kMaxGridSide;
  m.grid.assign(static_cast<size_t>(kMaxGridSide) * kMaxGridSide, TMissionPoint{1.5, 1, 2, 3, 0});
  TMissionFile back;
  const TFileResult r = ParseMissionFile(FormatMissionFile(m), back);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(back.grid.size(), m.grid.size());
}

TEST(EpisodeFileFormatTest, RoundTripAndCounts) {
  for (const TEpisode& e : {TEpisode{"Wyprawa", {"m1", "drugi", ""}}, TEpisode{"Pusty", {}}}) {
    const std::string bytes = FormatEpisodeFile(e);
    // Filled beforehand, so a parser that appends to misje instead of replacing it is caught.
    TEpisode back{"stale", {"stale"}};
    ASSERT_TRUE(ParseEpisodeFile(bytes, back));
    EXPECT_EQ(back.tytul, e.tytul);
    EXPECT_EQ(back.misje, e.misje);
    EXPECT_EQ(FormatEpisodeFile(back), bytes);
  }
  const std::string bytes = FormatEpisodeFile(TEpisode{"T", {"a"}});
  EXPECT_EQ(bytes, std::string("\x01\0\0\0T\x01\0\0\0\x01\0\0\0a", 14));
  for (size_t n = 0; n < bytes.size(); ++n) {
    TEpisode back;
    EXPECT_FALSE(ParseEpisodeFile(bytes.substr(0, n), back)) << n;
  }
  std::string huge = bytes;
  // Bytes 5 to 8 are the mission count, low byte first, so this claims 0x7FFFFFFF missions with 5
  // bytes left.
  huge[5] = '\xFF', huge[6] = '\xFF', huge[7] = '\xFF', huge[8] = '\x7F';
  TEpisode back;
  EXPECT_FALSE(ParseEpisodeFile(huge, back));
}

TEST_F(MissionFolder, LoadBuildsTheWorldOfTheFile) {
  TMissionFile m = SmallMission();
  m.levelRange = 0;  // RandomInt(0) = 0: the difficulty is levelBase - 1
  m.gravityRange = 0.5;
  m.airRange = 0.25;
  m.windRange = 0.125;
  m.fightersRange = 3;
  Put("ExtraMissions/small.map", FormatMissionFile(m));
  ctx_.random.SetRandomSeed(77);
  ctx_.game.minimum = 99;
  ctx_.game.dzialekminimum = 99;
  const TFileResult r = LoadMissionFile(ctx_, "small", missionFromEpisode, folder_);
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(messages_.shown.empty());

  // Repeats the loader's draws in its order: level, gravity, air, wind, fighters. RandomInt(0) is
  // called although its result is known, because leaving out a draw can change the ones after it.
  TRandom draws;
  draws.SetRandomSeed(77);
  EXPECT_EQ(draws.RandomInt(0), 0);
  const double gravity = draws.RandomReal() * 0.5 + 0.002;
  // The factor is 1 - airRange = 0.75. Air is lowered from its base, while gravity and wind are
  // raised from theirs.
  const double air = 0.99 - draws.RandomReal() * 0.75;
  const double wind = draws.RandomReal() * 0.125 + 0.003;
  const size_t fighters = static_cast<size_t>(draws.RandomInt(3) + 2);

  const TGame& game = ctx_.game;
  const TGround& g = ctx_.ground;
  EXPECT_EQ(game.difficultyLevel, 6);
  EXPECT_EQ(game.planeta, 6);
  EXPECT_EQ(game.rodzajmisji, rescueMission);
  EXPECT_EQ(game.minimum, 2);
  EXPECT_EQ(game.dzialekminimum, 0);
  EXPECT_EQ(g.grawitacja, gravity);
  EXPECT_EQ(g.gestoscpowietrza, air);
  EXPECT_EQ(ctx_.wind, wind);
  EXPECT_EQ(ctx_.fighters.size(), fighters);
  EXPECT_EQ(ctx_.mothership.y, 900);
  EXPECT_EQ(game.czas, 450);
  EXPECT_FLOAT_EQ(g.koltla[2], 200.0f / 256);
  EXPECT_EQ(game.nazwaplanety, "Tytuł");
  EXPECT_EQ(game.tekstoutrowin, "");
  EXPECT_EQ(game.nazwamp3, "track7");
  EXPECT_DOUBLE_EQ(g.TexDiv, 7.0 / 3.0);

  EXPECT_EQ(g.px, -20);
  EXPECT_EQ(g.pz, -15);
  EXPECT_EQ(g.pk[3][0].p, 30);
  EXPECT_DOUBLE_EQ(g.pk[3][2].kg, 2.0 / 256);
  EXPECT_TRUE(g.pk[3][1].scen);
  EXPECT_FALSE(g.pk[0][1].scen);

  ASSERT_EQ(ctx_.turrets.size(), 2u);
  EXPECT_EQ(ctx_.turrets[0].x, g.px + 5);  // cell (0, 0): centre of the first cell
  EXPECT_EQ(ctx_.turrets[0].z, g.pz + 5);
  EXPECT_EQ(ctx_.turrets[0].rodzaj, 1);
  EXPECT_EQ(ctx_.turrets[1].x, g.px + 35);

  // Field 0 covers x 0..2, z 0..2; field 1 (x 1..3, z 1) flattens over it afterwards.
  ASSERT_EQ(ctx_.landfields.size(), 2u);
  // A field is levelled to the mean of two opposite corners, here 110. The second field is
  // levelled later and starts from (1, 1), by then 110, so it gets (110 + 130) / 2 = 120.
  const double first = (0 + 220) / 2.0;       // points (0,0) and (2,2)
  const double second = (first + 130) / 2.0;  // it then sees first's level and (3,1)
  EXPECT_EQ(g.pk[0][0].p, first);
  EXPECT_EQ(g.pk[1][2].p, first);
  EXPECT_EQ(g.pk[1][1].p, second);
  EXPECT_EQ(g.pk[3][1].p, second);
  EXPECT_EQ(g.pk[3][0].p, 30) << "outside both fields";
  EXPECT_EQ(g.pk[3][1].rodzaj, 1);
  EXPECT_EQ(g.pk[3][2].rodzaj, 0);

  // Survivors are created field after field, two for the first and one for the second; nalotnisku
  // holds the field's index.
  ASSERT_EQ(ctx_.survivors.Count(), 3);
  EXPECT_EQ(ctx_.survivors[0].nalotnisku, 0);
  EXPECT_EQ(ctx_.survivors[1].nalotnisku, 0);
  EXPECT_EQ(ctx_.survivors[2].nalotnisku, 1);
  EXPECT_FALSE(ctx_.survivors[2].zly);
  EXPECT_FALSE(ctx_.landfields[1].dobre);
}

TEST_F(MissionFolder, SkyThresholdsAndObjectiveByKind) {
  struct Case {
    uint8_t r, g, b, kind;
    bool stars;
    int32_t minimum, turrets;
  };
  // Stars show while no channel exceeds 25; a single 26 in red or blue brings clouds instead. The
  // objective goes to minimum for the rescue kind, to dzialekminimum for the turret kind and to
  // neither for the fighter kind.
  for (const Case& c :
       {Case{25, 25, 25, rescueMission, true, 4, 0}, Case{26, 0, 0, turretMission, false, 0, 4},
        Case{0, 0, 26, fighterMission, false, 0, 0}}) {
    TMissionFile m = SmallMission();
    m.skyR = c.r, m.skyG = c.g, m.skyB = c.b;
    m.kind = c.kind;
    m.objective = 4;
    Put("Data/9.dmp", FormatMissionFile(m));
    ctx_.game.minimum = ctx_.game.dzialekminimum = 77;
    ASSERT_TRUE(LoadMissionFile(ctx_, "9", missionFromData, folder_));
    EXPECT_EQ(ctx_.ground.showStars, c.stars) << int{c.r} << "," << int{c.g} << "," << int{c.b};
    EXPECT_EQ(ctx_.ground.showClouds, !c.stars);
    EXPECT_EQ(ctx_.ground.skyBrightness, 1.5L);
    EXPECT_EQ(ctx_.game.minimum, c.minimum);
    EXPECT_EQ(ctx_.game.dzialekminimum, c.turrets);
  }
}

TEST_F(MissionFolder, FieldsAreClippedToTheGrid) {
  TMissionFile m = SmallMission();
  // The extent shrinks until centre plus and minus extent both fit, rather than being cut on one
  // side. At the corner (0, 2) of the 4 x 3 grid, 5 and 9 both become 0 and the field is a single
  // node.
  m.fields = {{0, 2, 5, 9, 0, 1}};  // reaches far beyond every edge
  Put("ExtraMissions/edge.map", FormatMissionFile(m));
  ASSERT_TRUE(LoadMissionFile(ctx_, "edge", missionFromEpisode, folder_));
  const TLandfield& f = ctx_.landfields[0];
  EXPECT_EQ(f.rx, 0);
  EXPECT_EQ(f.rz, 0);
  EXPECT_EQ(ctx_.ground.pk[0][2].rodzaj, 1);
  EXPECT_EQ(ctx_.ground.pk[1][2].rodzaj, 0);
}

TEST_F(MissionFolder, UnreadableFileShowsTheErrorAndChangesNothing) {
  TMissionFile good = SmallMission();
  Put("ExtraMissions/good.map", FormatMissionFile(good));
  ASSERT_TRUE(LoadMissionFile(ctx_, "good", missionFromEpisode, folder_));
  const TGround before = ctx_.ground;
  const uint32_t seed = ctx_.random.randomSeed;

  std::string cut = FormatMissionFile(SmallMission());
  cut.resize(cut.size() - 20);
  Put("ExtraMissions/cut.map", cut);
  Put("Data/x.map", FormatMissionFile(good));  // reachable only by leaving ExtraMissions

  struct Case {
    std::string name;
    int kind;
  };
  // The path ../Data/x leads to an existing, valid file, so only the check of the name can refuse
  // it.
  for (const Case& c : {Case{"missing", missionFromEpisode}, Case{"cut", missionFromEpisode},
                        Case{"../Data/x", missionFromEpisode}, Case{"..", missionFromEpisode},
                        Case{"sub\\x", missionFromEpisode}, Case{"4", missionFromData}}) {
    messages_.shown.clear();
    // TexDiv is an exception to the untouched world: it is spoiled here and must be back at 7/3
    // although the load fails.
    ctx_.ground.TexDiv = 1;
    const TFileResult r = LoadMissionFile(ctx_, c.name, c.kind, folder_);
    EXPECT_FALSE(r) << c.name;
    EXPECT_FALSE(r.error.empty());
    ASSERT_EQ(messages_.shown.size(), 1u) << c.name;
    EXPECT_EQ(messages_.shown[0].title, "Error");
    EXPECT_EQ(messages_.shown[0].text,
              "Error while loading the file " + MissionFilePath(c.name, c.kind, folder_).string());
    EXPECT_EQ(ctx_.ground.wx, before.wx);
    EXPECT_EQ(ctx_.ground.pk[1][1].p, before.pk[1][1].p);
    EXPECT_DOUBLE_EQ(ctx_.ground.TexDiv, 7.0 / 3.0);
    EXPECT_EQ(ctx_.random.randomSeed, seed) << "nothing drawn for a rejected file";
  }
  EXPECT_EQ(MissionFilePath("4", missionFromData), fs::path("Data/4.dmp"));
  EXPECT_EQ(MissionFilePath("a b", missionFromEpisode), fs::path("ExtraMissions/a b.map"));
}

TEST_F(MissionFolder, SavedWorldLoadsBackUnchanged) {
  TMissionFile m = SmallMission();
  // With SmallMission's own fields a second load would level (1, 1) back to 110, and the second
  // field would then average 110 and 120 to 115. The single node (3, 0) lies outside the first
  // field, so levelling again changes nothing.
  m.fields[1] = {3, 0, 0, 0, 1, 0};  // overlapping fields would flatten once more on every load
  Put("ExtraMissions/a.map", FormatMissionFile(m));
  ASSERT_TRUE(LoadMissionFile(ctx_, "a", missionFromEpisode, folder_));
  const TMissionFile saved = MissionFromWorld(ctx_);
  ASSERT_TRUE(WriteMissionFile(folder_ / "ExtraMissions" / "b.map", saved));

  TGameContext other;
  other.CreateTables();
  ASSERT_TRUE(LoadMissionFile(other, "b", missionFromEpisode, folder_));
  EXPECT_EQ(MissionFromWorld(other), saved);
  // Loading takes 1 off levelBase, so MissionFromWorld has to add it back, or the difficulty would
  // sink with each save.
  EXPECT_EQ(other.game.difficultyLevel, ctx_.game.difficultyLevel);
  EXPECT_EQ(other.ground.gestoscpowietrza, ctx_.ground.gestoscpowietrza);
  EXPECT_EQ(other.survivors.Count(), ctx_.survivors.Count());
  for (size_t i = 0; i < ctx_.turrets.size(); ++i) EXPECT_EQ(other.turrets[i].x, ctx_.turrets[i].x);
}

TEST_F(MissionFolder, EpisodeFilesLoadSilentlyOrNotAtAll) {
  Put("ExtraMissions/trip.PCepz", FormatEpisodeFile(TEpisode{"Trip", {"one", "../two"}}));
  Put("ExtraMissions/none.PCepz", FormatEpisodeFile(TEpisode{"None", {}}));
  std::string cut = FormatEpisodeFile(TEpisode{"Cut", {"one", "two"}});
  // Drops the last letter of two. The title and first mission still parse, so a loader that filled
  // the entry while reading would leave it half changed.
  cut.pop_back();
  Put("ExtraMissions/cut.PCepz", cut);
  ctx_.episodes.resize(2);

  ASSERT_TRUE(LoadEpisodeFile(ctx_, 0, "trip.PCepz", folder_));
  EXPECT_EQ(ctx_.episodes[0].tytul, "Trip");
  EXPECT_EQ(ctx_.episodes[0].misje, (std::vector<std::string>{"one", "../two"}))
      << "names are checked when a mission is loaded";
  ASSERT_TRUE(LoadEpisodeFile(ctx_, 1, "none.PCepz", folder_));
  EXPECT_TRUE(ctx_.episodes[1].misje.empty());

  for (const auto& [index, name] :
       {std::pair{1, "cut.PCepz"}, std::pair{1, "missing.PCepz"}, std::pair{1, "../ExtraMissions/none.PCepz"},
        std::pair{2, "none.PCepz"}, std::pair{-1, "none.PCepz"}}) {
    EXPECT_FALSE(LoadEpisodeFile(ctx_, index, name, folder_)) << name;
  }
  EXPECT_EQ(ctx_.episodes[1].tytul, "None") << "a failed load leaves the entry alone";
  // Unlike LoadMissionFile, a failing LoadEpisodeFile shows no message; the result is the caller's
  // sign of failure.
  EXPECT_TRUE(messages_.shown.empty());
}

}  // namespace
}  // namespace pelicarto
