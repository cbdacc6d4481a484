/*
 * Runs SetupMission on real contexts and checks what it leaves behind: the world, the objective,
 * the texts and the mission counters. The fixture gives each test a temporary game folder and a
 * context wired to recording ports, so a test writes a mission file if it needs one, sets the game
 * mode and `planeta`, calls SetupMission and reads the results from the context. `planeta` goes in
 * 0-based and comes out as the number of the mission just set up, which is why the tests set 4 to
 * get mission 5. The last tests call the briefing, planet name and mission file helpers directly,
 * without the fixture.
 */
#include "game/world/setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "game/ports/messages.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/mission_file.h"
#include "shared/config/config.h"

namespace pelicarto {
namespace {
namespace fs = std::filesystem;

// What makes one world different from another.
struct TWorldPrint {
  int32_t wx = 0, wz = 0, wlk = 0;
  std::vector<double> heights;
  std::vector<double> turrets;
  std::vector<double> survivors;
  std::string title;
  double windDirection = 0;
  int32_t lander = 0;
  // Compares the doubles exactly, with no tolerance, so two worlds match only if their generation
  // took the same steps with the same numbers.
  bool operator==(const TWorldPrint&) const = default;
};

// Flattens the lists into plain numbers, four per turret and three per survivor, so a differing
// count shows up as a differing length. The survivor flag becomes 1.0 or 0.0 to fit in the same
// vector.
TWorldPrint PrintOf(const TGameContext& ctx) {
  TWorldPrint w;
  w.wx = ctx.ground.wx, w.wz = ctx.ground.wz, w.wlk = ctx.ground.wlk;
  for (const TZiemiaPunkt& p : ctx.ground.pk.Points()) w.heights.push_back(p.p);
  for (const TTurretGun& t : ctx.turrets) w.turrets.insert(w.turrets.end(), {t.x, t.y, t.z, t.kier});
  for (const auto& s : ctx.survivors) w.survivors.insert(w.survivors.end(), {s->x, s->z, s->zly ? 1.0 : 0.0});
  w.title = ctx.game.nazwaplanety;
  w.windDirection = ctx.windDirection;
  w.lander = ctx.player.randuszkodzenia;
  return w;
}

// The folder carries the running test's name, so tests of this fixture don't see each other's
// mission files.
class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("setup-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was cut short never reaches TearDown, so leftovers are removed before the folder
    // is built again.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "Data");
    fs::create_directories(folder_ / "ExtraMissions");
    Prepare(ctx_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The context receives pointers to the fixture's own recorders and config. Contexts prepared
  // here therefore share them: a message from either one lands in `messages_`, and a later change
  // to `config_` is seen without preparing again.
  void Prepare(TGameContext& ctx) {
    ctx.CreateTables();
    ctx.SetStartValues();
    ctx.messages = &messages_;
    ctx.sfx = &sound_;
    config_.SetDefaults();
    config_.SandboxSettings.mapSize = 0;  // small worlds keep the tests quick
    ctx.config = &config_;
  }

  // The stream is a temporary, so it is flushed and closed at the end of the statement and
  // SetupMission can read the complete file straight afterwards. Binary mode keeps the bytes as
  // formatted on platforms that translate line ends. The parent folder must exist already; SetUp
  // creates the two in use.
  void Put(const fs::path& relative, const TMissionFile& m) {
    std::ofstream(folder_ / relative, std::ios::binary) << FormatMissionFile(m);
  }

  // A 12 x 12 world with one landing field holding `friendly` and one holding `hostile` survivors.
  static TMissionFile Mission(uint8_t kind, int32_t objective, uint8_t friendly, uint8_t hostile) {
    TMissionFile m;
    m.wx = m.wz = 12;
    m.wlk = 40;
    m.kind = kind;
    m.objective = objective;
    m.levelBase = 13;  // difficulty 12
    m.gravityBase = 0.002;
    m.airBase = 0.99;
    m.airRange = 1;
    m.mothershipY = 300;
    m.time = 65;
    m.title = "Secret title";
    m.intro = "Secret intro";
    m.win = "Secret win";
    m.lost = "Secret lost";
    m.grid.assign(144, TMissionPoint{50, 100, 100, 100, 0});
    // The single peak on an otherwise level 12 x 12 grid, at index 65. It stands higher than the
    // file's own `mothershipY` of 300, so a test can tell whether the mothership's height took the
    // ground into account.
    m.grid[5 * 12 + 5].height = 600;
    m.turrets = {{8, 8, 0}, {2, 9, 1}, {9, 2, 0}};
    m.fields = {{3, 3, 1, 1, friendly, 1}, {8, 3, 1, 1, hostile, 0}};
    m.music = "theme";
    return m;
  }

  fs::path folder_;
  TGameContext ctx_;
  TRecordingMessages messages_;
  TRecordingSound sound_;
  TConfig config_{fs::path(::testing::TempDir()) / "unused.config"};
};

TEST_F(SetupTest, StandardMissionFourIsTheSameWorldInEveryGame) {
  TGameContext other;
  Prepare(other);
  for (TGameContext* ctx : {&ctx_, &other}) {
    ctx->game.jakiemisje = standardGame;
    ctx->game.planeta = 3;
  }
  // Seed, earlier difficulty and mission name all differ between the two contexts, so the worlds
  // can only match if setting up mission 4 depends on none of them.
  ctx_.random.SetRandomSeed(1);
  other.random.SetRandomSeed(123456);
  other.game.difficultyLevel = 50;
  SetupMission(ctx_, "", folder_);
  SetupMission(other, "ignored", folder_);

  EXPECT_TRUE(messages_.shown.empty()) << "mission 4 is never read from a file";
  // Three times the 0-based mission number: 3 * 3 = 9.
  EXPECT_EQ(ctx_.game.difficultyLevel, 9);
  EXPECT_EQ(ctx_.game.planeta, 4);
  EXPECT_EQ(ctx_.game.jakiemisje, standardGame);
  EXPECT_GT(ctx_.turrets.size(), 0u);
  // With a start position of 0, rfind can match only at the beginning, so this is a "starts with"
  // check that doesn't search the whole string.
  EXPECT_EQ(ctx_.game.nazwaplanety.rfind("PLANET ", 0), 0u);
  EXPECT_TRUE(PrintOf(ctx_) == PrintOf(other)) << "the world must not depend on the previous state";
  EXPECT_EQ(other.game.tekstintro, ctx_.game.tekstintro);
}

TEST_F(SetupTest, StandardGameAfterMission25ContinuesAsARandomGame) {
  ctx_.game.jakiemisje = standardGame;
  ctx_.game.planeta = 25;
  SetupMission(ctx_, "", folder_);
  EXPECT_TRUE(messages_.shown.empty());
  // Index 25 is one past the last standard mission. The difficulty still follows from it, 3 * 25 =
  // 75, while the number shown afterwards starts again at 1.
  EXPECT_EQ(ctx_.game.difficultyLevel, 75);
  EXPECT_EQ(ctx_.game.planeta, 1);
  EXPECT_EQ(ctx_.game.jakiemisje, randomGame);
}

TEST_F(SetupTest, StandardMissionFileGetsItsOwnBriefingAndObjective) {
  struct Case {
    const char* what;
    uint8_t kind;
    int32_t objective;
    uint8_t friendly, hostile;
    int32_t minimum, turretsRequired;
    const char* briefing;
  };
  // The briefings are only the opening part of the expected text, since the check below compares
  // prefixes. In the first case the file asks for 50 rescues but holds 3 friendly survivors, so 3
  // is expected; the 2 hostile ones don't count.
  const Case cases[] = {
      {"minimum clamped to the survivors", rescueMission, 50, 3, 2, 3, 0,
       "RESCUE AT LEAST 3 OF SURVIVORS OF ALL 3\rBEFORE WE BLOW UP THE PLANET. YOU HAVE 1:05 FOR YOUR "
       "MISSION.\rGOOD LUCK!"},
      {"nobody to rescue", rescueMission, 5, 0, 4, 0, 0, "RESCUE AT LEAST 0 OF SURVIVORS OF ALL 0\r"},
      {"turrets", turretMission, 2, 1, 0, 0, 2, "DESTROY AT LEAST 2 ENEMY TURRETS OF ALL 3.\r"},
      {"fighters", fighterMission, 9, 1, 0, 0, 0, "DESTROY AT LEAST 0 ENEMY FIGHTERS.\rYOU HAVE 1:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("Data/5.dmp", Mission(c.kind, c.objective, c.friendly, c.hostile));
    ctx_.game.jakiemisje = standardGame;
    ctx_.game.planeta = 4;
    // Stale values that no case expects: a field SetupMission failed to write would still read 99.
    ctx_.game.minimum = ctx_.game.dzialekminimum = 99;
    SetupMission(ctx_, "", folder_);
    // A message means the file wasn't loaded, and the checks below would then examine some other
    // world, so the test stops here. The streamed text is evaluated only on failure, so indexing
    // the empty list is no problem when all is well.
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown[0].text;
    const TGame& game = ctx_.game;
    EXPECT_EQ(game.planeta, 5) << "the file's level must not replace the mission number";
    EXPECT_EQ(game.difficultyLevel, 12);
    EXPECT_EQ(game.ilepilotow, c.friendly);
    EXPECT_EQ(game.minimum, c.minimum);
    EXPECT_EQ(game.dzialekminimum, c.turretsRequired);
    EXPECT_EQ(game.iledzialek, 3);
    EXPECT_EQ(game.fightersMinimum, 0);
    EXPECT_EQ(game.czas, 65);
    EXPECT_EQ(game.nazwamp3, "theme");
    EXPECT_EQ(game.tekstintro.rfind(c.briefing, 0), 0u) << game.tekstintro;
    EXPECT_EQ(game.nazwaplanety.rfind("PLANET ", 0), 0u);
    for (const std::string* t :
         {&game.nazwaplanety, &game.tekstintro, &game.tekstoutrowin, &game.tekstoutrolost}) {
      EXPECT_EQ(t->find("Secret"), std::string::npos) << "a file's own texts never reach the screen";
    }
    // The text starts at 50 and moves by 10 for each carriage return, so a briefing with two of
    // them gives 70.
    EXPECT_EQ(game.pozycjaYtekstuintro, 50 + 10 * static_cast<int32_t>(std::count(
                                                      game.tekstintro.begin(), game.tekstintro.end(), '\r')));
    EXPECT_GE(ctx_.mothership.y, 600 + 450) << "the mothership clears the highest point";
    EXPECT_EQ(ctx_.mothershipDoor.x, 335);
  }
}

TEST_F(SetupTest, MissingMissionFileShowsTheErrorAndGeneratesAWorld) {
  ctx_.game.jakiemisje = standardGame;
  ctx_.game.planeta = 6;  // Data/7.dmp does not exist here
  SetupMission(ctx_, "", folder_);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, "Error while loading the file " + (folder_ / "Data" / "7.dmp").string());
  EXPECT_EQ(ctx_.game.difficultyLevel, 18);
  // The mission file built by this fixture is 12 wide, which is no multiple of 7, so a loaded
  // world of that kind would not pass.
  EXPECT_EQ(ctx_.ground.wx % 7, 0) << "a generated world";
  EXPECT_EQ(ctx_.ground.pk.Points().size(), static_cast<size_t>(ctx_.ground.wx) * ctx_.ground.wz);
  EXPECT_EQ(ctx_.game.planeta, 7);
  EXPECT_EQ(ctx_.game.tekstintro.find('%'), std::string::npos);

  // The same in an episode, whose run starts at mission -1; and a name that leaves the folder.
  for (const char* name : {"gone", "../Data/5"}) {
    // The recorder keeps adding to its list, so it is emptied to count the messages of this pass
    // alone.
    messages_.shown.clear();
    ctx_.game.jakiemisje = episodeGame;
    ctx_.game.planeta = -1;
    ctx_.episodeMission = 0;
    SetupMission(ctx_, name, folder_);
    EXPECT_EQ(messages_.shown.size(), 1u) << name;
    EXPECT_EQ(ctx_.game.rodzajmisji, rescueMission);
    EXPECT_EQ(ctx_.game.tekstintro.rfind("RESCUE", 0), 0u);
    // The episode moves on to its next mission even though the file couldn't be loaded.
    EXPECT_EQ(ctx_.episodeMission, 1);
  }
}

TEST_F(SetupTest, GeneratedObjectivesByKindAndDifficulty) {
  struct Case {
    int32_t planeta;  // 0-based; kind = planeta mod 3, difficulty 3 * planeta
    uint8_t kind;
  };
  for (const Case& c : {Case{0, rescueMission}, Case{2, fighterMission}, Case{37, turretMission}}) {
    SCOPED_TRACE(c.planeta);
    ctx_.game.jakiemisje = randomGame;
    ctx_.game.planeta = c.planeta;
    SetupMission(ctx_, "", folder_);
    const TGame& game = ctx_.game;
    const int32_t d = 3 * c.planeta;
    ASSERT_EQ(game.rodzajmisji, c.kind);
    // The division is between integers, so time grows in steps of 30 seconds per 5 levels:
    // difficulty 6 gives 420 + 30 * 1 = 450, and 111 gives 420 + 30 * 22 = 1080.
    EXPECT_EQ(game.czas, 420 + 30 * (d / 5));
    const int32_t turrets = static_cast<int32_t>(ctx_.turrets.size());
    EXPECT_EQ(game.iledzialek, turrets);
    switch (c.kind) {
      case rescueMission:
        // In the default rounding mode nearbyint takes halves to the even neighbour: 5 pilots give
        // 2.5 and so 2, 7 give 3.5 and so 4.
        EXPECT_EQ(game.minimum, std::min<int32_t>(static_cast<int32_t>(std::nearbyint(0.5 * game.ilepilotow)),
                                                  game.ilepilotow));
        EXPECT_EQ(ctx_.fighters.size(), 0u);
        break;
      case fighterMission:
        EXPECT_EQ(game.fightersMinimum, 5);
        EXPECT_EQ(ctx_.fighters.size(), 2u);
        EXPECT_EQ(game.minimum, 0);
        break;
      default:
        // At difficulty 111 the share is over 1: still no more than every turret.
        EXPECT_EQ(game.dzialekminimum, turrets);
        // Integer division again: (111 + 5) / 14 = 8 fighters.
        EXPECT_EQ(ctx_.fighters.size(), static_cast<size_t>((d + 5) / 14));
        break;
    }
    // Index 37 would become 38, which is past 25, so the number returns to 1; index 2 simply
    // becomes 3.
    EXPECT_EQ(game.planeta, c.planeta + 1 > 25 ? 1 : c.planeta + 1);
  }
}

TEST_F(SetupTest, SandboxBriefingAndFighters) {
  struct Case {
    int32_t fightersCount;
    size_t fighters;  // Round(3.5 * count), halves to even
  };
  // One case rounds up and the other down, 3.5 to 4 and 10.5 to 10, so rounding halves always
  // upwards would fail the second.
  for (const Case& c : {Case{1, 4}, Case{3, 10}}) {
    config_.SandboxSettings.fightersCount = c.fightersCount;
    ctx_.game.sandboxMode = true;
    ctx_.game.jakiemisje = randomGame;
    ctx_.game.planeta = 4;
    SetupMission(ctx_, "", folder_);
    EXPECT_EQ(ctx_.game.nazwaplanety, "");
    EXPECT_EQ(ctx_.game.tekstintro, kSandboxBriefing);
    EXPECT_EQ(ctx_.game.tekstoutrowin, "");
    EXPECT_EQ(ctx_.game.tekstoutrolost, "");
    EXPECT_EQ(ctx_.game.pozycjaYtekstuintro, 60);
    EXPECT_EQ(ctx_.fighters.size(), c.fighters);
  }
}

// Dirties the state a previous mission can leave behind, sets up the next one and checks that each
// piece is back at its starting value. New per-mission state in the context belongs in both halves
// of this test.
TEST_F(SetupTest, MissionStateStartsClean) {
  ctx_.game.jakiemisje = episodeGame;
  ctx_.game.planeta = 2;
  ctx_.episodeMission = 3;
  ctx_.rockets[7].jest = ctx_.rockets[7].dzw_slychac = true;
  ctx_.rockets[7].dzw_kanal = 41;
  // Slot 30 holds a fighter with a playing sound, to show that its channel is stopped although the
  // list is rebuilt for the new mission.
  ctx_.fighters.assign(40, TFighter{});
  ctx_.fighters[30].jest = ctx_.fighters[30].dzw_slychac = true;
  ctx_.fighters[30].dzw_kanal = 42;
  ctx_.sparks[3].jest = ctx_.trash[4].jest = true;
  AddSmoke(ctx_, smokeSmoke, 0, 0, 0, 0, 0, 0, 5, 0.01, 1);
  // Without any smoke here, the later check for a count of 0 would prove nothing.
  ASSERT_GT(ctx_.smokes.Count(), 0);
  ctx_.game.etap = missionDeparture;
  ctx_.game.czasdorozpoczecia = 30;
  ctx_.game.misjawypelniona = ctx_.game.moznakonczyc = ctx_.game.returnToMothership = true;
  ctx_.sequenceTicks = ctx_.sequenceStep = ctx_.sequenceStepTicks = ctx_.tickCount = 9;
  ctx_.missionClockEnabled = true;
  ctx_.cheatCodes.czas_od_ostatniej_litery = 50;
  ctx_.starsVisibility = 0;
  ctx_.deckLight = 1;

  SetupMission(ctx_, "", folder_);

  std::vector<int> stopped;
  for (const auto& call : sound_.Calls()) {
    if (call.op == TRecordingSound::Op::Stop) stopped.push_back(call.channel);
  }
  // The order of the stops doesn't matter, but comparing the whole list also catches a channel
  // stopped twice or one that was never playing.
  std::sort(stopped.begin(), stopped.end());
  EXPECT_EQ(stopped, (std::vector<int>{41, 42})) << "every looping sound stops, also of fighters that go";
  EXPECT_FALSE(ctx_.rockets[7].jest || ctx_.rockets[7].dzw_slychac);
  EXPECT_TRUE(
      std::none_of(ctx_.fighters.begin(), ctx_.fighters.end(), [](const TFighter& f) { return f.jest; }));
  EXPECT_FALSE(ctx_.sparks[3].jest || ctx_.trash[4].jest);
  EXPECT_EQ(ctx_.smokes.Count(), 0);
  EXPECT_EQ(ctx_.game.etap, missionArrival);
  EXPECT_EQ(ctx_.game.czasdorozpoczecia, -1);
  EXPECT_FALSE(ctx_.game.misjawypelniona || ctx_.game.moznakonczyc || ctx_.game.returnToMothership);
  EXPECT_EQ(ctx_.sequenceTicks + ctx_.sequenceStep + ctx_.sequenceStepTicks + ctx_.tickCount, 0);
  EXPECT_FALSE(ctx_.missionClockEnabled);
  EXPECT_EQ(ctx_.cheatCodes.czas_od_ostatniej_litery, 0);
  EXPECT_EQ(ctx_.starsVisibility, 1);
  EXPECT_EQ(ctx_.deckLight, 0);
  EXPECT_TRUE(ctx_.player.zyje);
  EXPECT_EQ(ctx_.player.y, ctx_.mothership.y + 5);
  EXPECT_EQ(ctx_.renderRequests.clearColor, ctx_.ground.koltla);
  EXPECT_EQ(ctx_.ground.koltla[3], 1.0f);
  EXPECT_EQ(ctx_.episodeMission, 4);
  EXPECT_EQ(ctx_.game.planeta, 3);
  for (int32_t z = 0; z < ctx_.ground.wz; ++z) EXPECT_FALSE(ctx_.ground.pk[ctx_.ground.wx - 1][z].scen);
}

TEST(BriefingTest, PlaceholdersAndHeight) {
  TGame game;
  // All five numbers differ, so a placeholder filled from the wrong field changes the result.
  game.minimum = 3;
  game.ilepilotow = 12;
  game.dzialekminimum = 4;
  game.iledzialek = 20;
  game.fightersMinimum = 6;
  struct Case {
    int32_t czas;
    const char* text;
    const char* filled;
  };
  // Seconds are padded to two digits and minutes are not, so 65 gives 1:05. A placeholder may
  // occur more than once, and a percent sign with no digit after it stays as it is.
  for (const Case& c :
       {Case{450, "%5", "7:30"}, Case{65, "%5", "1:05"}, Case{420, "%5!", "7:00!"}, Case{0, "%5", "0:00"},
        Case{600, "%1/%2 %3/%4 %6 %1", "3/12 4/20 6 3"}, Case{60, "100%", "100%"}}) {
    game.czas = c.czas;
    EXPECT_EQ(FillBriefing(c.text, game), c.filled);
  }
  EXPECT_EQ(BriefingTop(""), 50);
  // At 10 per line break from a start of 50, 60 means one break and 90 means four.
  EXPECT_EQ(BriefingTop(kSandboxBriefing), 60);
  EXPECT_EQ(BriefingTop(kRescueLost), 90);
}

TEST(PlanetNameTest, NamesAlternateCapitalsAndVowels) {
  const std::regex plain("(?:[A-Z][AEIOUY])+[A-Z]?");
  const std::regex numbered("((?:[A-Z][AEIOUY])+[A-Z]?)-([1-9][0-9]?)");
  TGameContext ctx;
  int plainNames = 0, numberedNames = 0;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    ctx.random.SetRandomSeed(seed * 7919u);
    const std::string name = PlanetName(ctx);
    std::smatch m;
    // The numbered form is tried first: letters, a hyphen and a number from 1 to 99 without a
    // leading zero. Its letter part has 3 or 4 characters, while a name without a number may have
    // 3 to 9.
    if (std::regex_match(name, m, numbered)) {
      ++numberedNames;
      EXPECT_GE(m[1].length(), 3) << name;
      EXPECT_LE(m[1].length(), 4) << name;
    } else {
      ASSERT_TRUE(std::regex_match(name, plain)) << name;
      ++plainNames;
      EXPECT_GE(name.size(), 3u) << name;
      EXPECT_LE(name.size(), 9u) << name;
    }
  }
  // The two counts add up to 300, so each form must make up more than a third of the names; a
  // generator stuck on one form fails.
  EXPECT_GT(plainNames, 100);
  EXPECT_GT(numberedNames, 100);

  ctx.random.SetRandomSeed(42);
  const std::string a = PlanetName(ctx);
  ctx.random.SetRandomSeed(42);
  EXPECT_EQ(PlanetName(ctx), a);
}

TEST(StandardMissionFilesTest, EveryMissionButFourUpTo25) {
  int files = 0;
  // The range runs past both ends, so the total of 24, which is 25 less mission 4, also rules out
  // -1, 0 and the numbers from 26 to 30.
  for (int32_t n = -1; n <= 30; ++n) files += IsStandardMissionFile(n) ? 1 : 0;
  EXPECT_EQ(files, 24);
  EXPECT_FALSE(IsStandardMissionFile(4));
  EXPECT_FALSE(IsStandardMissionFile(26));
  EXPECT_TRUE(IsStandardMissionFile(1) && IsStandardMissionFile(25));
}

}  // namespace
}  // namespace pelicarto
