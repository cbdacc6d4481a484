/*
 * Builds the mission that the counter points at and leaves the run ready to play it, with the
 * counter already moved on. The terrain comes from a mission file or the generator; turrets,
 * survivors, fighters, objective, texts and scenery follow in a fixed order, since later steps use
 * counts and heights from earlier ones. All steps share the context's random generator, which is
 * reseeded between stages. Standard missions use fixed seeds so that their draws repeat, which
 * makes the order and number of draws within a stage part of the result.
 */
#include "game/world/setup.h"

#include <algorithm>
#include <cstdio>

#include "game/crowd/smoke.h"
#include "game/player/lander.h"
#include "game/world/context.h"
#include "game/world/finishing.h"
#include "game/world/generation.h"
#include "game/world/mission_file.h"
#include "shared/config/config.h"
#include "shared/math/numbers.h"

namespace pelicarto {
namespace {

// Seeds of the standard game, added to the 0-based mission number.
constexpr uint32_t kWorldSeed = 9000;
constexpr uint32_t kFinishSeed = 12357;
constexpr uint32_t kMissionStateSeed = 15000;
// Seed of the shading and scenery of every mission but random and sandbox ones.
constexpr uint32_t kScenerySeed = 43000;

constexpr int32_t kLastStandardMission = 25;

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, as an empty pattern would match at every position.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Minutes are not padded but seconds are: 125 gives "2:05".
std::string ClockText(int32_t seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
  return buf;
}

// On entry `generated` says that no file was named, which matters only outside the standard game;
// on return it says whether the generator built the world. SetupMission passes it on to the steps
// that treat the two sources differently.
void BuildWorld(TGameContext& ctx, const std::string& name, const std::filesystem::path& gameFolder,
                bool& generated) {
  TGame& game = ctx.game;
  const int32_t p = game.planeta;
  if (game.jakiemisje == standardGame) {
    generated = !IsStandardMissionFile(p + 1) ||
                !LoadMissionFile(ctx, std::to_string(p + 1), missionFromData, gameFolder);
    if (generated) GenerateWorld(ctx);
    // Puts the counter back whatever the loader or generator did to it, so AdvanceMission steps on
    // from the mission just built.
    game.planeta = p;
    return;
  }
  // A mission file that cannot be read gets a generated world in its place.
  if (!generated && !LoadMissionFile(ctx, name, missionFromEpisode, gameFolder)) generated = true;
  if (generated) {
    // An episode run begins at mission -1; worlds are numbered from 0.
    if (game.planeta < 0) game.planeta = 0;
    GenerateWorld(ctx);
  }
}

// Reads the difficulty and mission kind, so it must follow BuildWorld. The divisions truncate: at
// difficulty 30 a fighter mission gets 35 / 17 + 2 = 4 and any other kind 35 / 14 = 2.
int32_t FighterCount(const TGameContext& ctx) {
  const int32_t d = ctx.game.difficultyLevel;
  if (ctx.game.sandboxMode) {
    const int32_t count = ctx.config->SandboxSettings.fightersCount;
    return CheckedToInt<int32_t>(Round(3.5L * count));
  }
  if (ctx.game.rodzajmisji == fighterMission) return (d + 5) / 17 + 2;
  return (d + 5) / 14;
}

// The share required grows from half at difficulty 0 to all at 100: at 40 it is 0.7, so 7 of 10
// turrets. Above 100 it would ask for more than exist, hence the cap on turrets here and the one
// on survivors in SetupMission.
void SetGeneratedObjective(TGame& game, int32_t turrets) {
  const long double share = game.difficultyLevel / 200.0L + 0.5L;
  game.minimum = game.dzialekminimum = game.fightersMinimum = 0;
  switch (game.rodzajmisji) {
    case rescueMission:
      game.minimum = CheckedToInt<int32_t>(Round(share * game.ilepilotow));
      break;
    case turretMission:
      game.dzialekminimum = std::min(CheckedToInt<int32_t>(Round(share * turrets)), turrets);
      break;
    default:
      game.fightersMinimum = CheckedToInt<int32_t>(Round(game.difficultyLevel / 3.0L + 3));
      break;
  }
}

void WriteTexts(TGameContext& ctx) {
  TGame& game = ctx.game;
  if (game.sandboxMode) {
    game.nazwaplanety.clear();
    game.tekstintro = kSandboxBriefing;
    game.tekstoutrowin.clear();
    game.tekstoutrolost.clear();
  } else {
    game.nazwaplanety = "PLANET " + PlanetName(ctx);
    game.tekstoutrowin = kMissionWon;
    switch (game.rodzajmisji) {
      case turretMission:
        game.tekstintro = kTurretBriefing;
        game.tekstoutrolost = kTurretLost;
        break;
      case fighterMission:
        game.tekstintro = kFighterBriefing;
        game.tekstoutrolost = kTurretLost;
        break;
      default:
        game.tekstintro = kRescueBriefing;
        game.tekstoutrolost = kRescueLost;
        break;
    }
  }
  // The numbers filled in are those of this moment, so the objective and the counts must be final
  // before the texts are written.
  game.tekstintro = FillBriefing(game.tekstintro, game);
  game.pozycjaYtekstuintro = BriefingTop(game.tekstintro);
}

void ResetMissionState(TGameContext& ctx) {
  TGame& game = ctx.game;
  ctx.starsVisibility = 1;
  ctx.ground.widac = 0;
  ctx.deckLight = 0;
  game.czasdorozpoczecia = -1;
  ctx.tickCount = 0;
  game.misjawypelniona = game.moznakonczyc = game.returnToMothership = false;
  ClearSmokes(ctx);
  for (TSpark& s : ctx.sparks) s.jest = false;
  for (TTrash& t : ctx.trash) t.jest = false;
  for (TRocket& r : ctx.rockets) {
    // The channel number is known only from this slot, so the sound is stopped before the slot is
    // freed for reuse. Clearing the flag keeps a later pass from stopping a channel that may by
    // then play something else.
    if (r.dzw_slychac) {
      ctx.sfx->stop_kanal(r.dzw_kanal);
      r.dzw_slychac = false;
    }
    r.jest = false;
  }
  for (TFighter& f : ctx.fighters) {
    if (f.dzw_slychac) {
      ctx.sfx->stop_kanal(f.dzw_kanal);
      f.dzw_slychac = false;
    }
    f.jest = false;
  }
  ResetLander(ctx);
  game.etap = missionArrival;
  ctx.sequenceTicks = ctx.sequenceStepTicks = ctx.sequenceStep = 0;
}

void AdvanceMission(TGameContext& ctx) {
  TGame& game = ctx.game;
  game.planeta += 1;
  switch (game.jakiemisje) {
    case standardGame:
      // Going from 24 to 25 changes nothing; going from 25 to 26 wraps to 1, and the run continues
      // as a random game.
      if (game.planeta > kLastStandardMission) {
        game.planeta = 1;
        game.jakiemisje = randomGame;
      }
      break;
    case randomGame:
      if (game.planeta > kLastStandardMission) game.planeta = 1;
      break;
    case episodeGame:
      ctx.episodeMission += 1;
      break;
    default:
      break;
  }
}

}  // namespace

// Mission 4 has no file of its own, so BuildWorld generates it.
bool IsStandardMissionFile(int32_t mission) {
  return mission >= 1 && mission <= kLastStandardMission && mission != 4;
}

// A marker is a single digit, so "%12" reads as %1 followed by a 2. The inserted numbers contain
// no percent sign, so one replacement cannot create a marker for the next.
std::string FillBriefing(const std::string& text, const TGame& game) {
  std::string s = text;
  ReplaceAll(s, "%1", std::to_string(game.minimum));
  ReplaceAll(s, "%2", std::to_string(game.ilepilotow));
  ReplaceAll(s, "%3", std::to_string(game.dzialekminimum));
  ReplaceAll(s, "%4", std::to_string(game.iledzialek));
  ReplaceAll(s, "%5", ClockText(game.czas));
  ReplaceAll(s, "%6", std::to_string(game.fightersMinimum));
  return s;
}

// Counts carriage returns, not line feeds: a text with three of them starts at 80.
int32_t BriefingTop(const std::string& text) {
  return 50 + 10 * static_cast<int32_t>(std::count(text.begin(), text.end(), '\r'));
}

// Either 3 to 9 letters, or 3 to 4 letters with a number from 1 to 99 behind them. Even places
// take a vowel from the list, odd places any letter. Each draw advances the shared generator, so
// an added or dropped draw would rename the standard planets.
std::string PlanetName(TGameContext& ctx) {
  TRandom& random = ctx.random;
  static constexpr char kVowels[] = "AEIOUY";
  const int32_t a = random.RandomInt(2);
  const int32_t n = a == 1 ? random.RandomInt(2) + 3 : random.RandomInt(7) + 3;
  std::string name;
  for (int32_t i = 1; i <= n; ++i) {
    if (i % 2 == 1) {
      name.push_back(static_cast<char>('A' + random.RandomInt(26)));
    } else {
      name.push_back(kVowels[random.RandomInt(6)]);
    }
  }
  if (a == 1) name += "-" + std::to_string(random.RandomInt(99) + 1);
  return name;
}

// Expects game.planeta to hold the 0-based mission, or -1 at the start of an episode. `name` is
// the episode's mission file, empty for a generated world; a standard game ignores it and goes by
// the number.
void SetupMission(TGameContext& ctx, const std::string& name, const std::filesystem::path& gameFolder) {
  TGame& game = ctx.game;
  TGround& g = ctx.ground;
  TRandom& random = ctx.random;
  const int32_t p = game.planeta;
  const bool standard = game.jakiemisje == standardGame;
  bool generated = name.empty();
  game.nazwamp3.clear();

  const auto seed = [&](bool fixed, uint32_t value) {
    if (fixed) {
      random.SetRandomSeed(value);
    } else {
      SeedFromClock(ctx);
    }
  };

  seed(standard, static_cast<uint32_t>(p) + kWorldSeed);
  ctx.survivors.Clear();
  ctx.mothership.x = ctx.mothership.z = 0;

  BuildWorld(ctx, name, gameFolder, generated);

  double lowest = 0, highest = 0;
  HeightRange(ctx, lowest, highest);
  // Keeps the mothership at least 450 above the highest ground: with a peak at 200 it is raised to
  // 650 if it was lower.
  if (ctx.mothership.y < highest + 450) ctx.mothership.y = highest + 450;

  // A fresh seed makes the following draws independent of how many the world took. The first
  // standard mission uses 12357, the second 12358.
  seed(standard, static_cast<uint32_t>(p) + kFinishSeed);
  ctx.mothershipDoor = {ctx.mothership.x + 335, ctx.mothership.z};
  for (int32_t z = 0; z < g.wz; ++z) g.pk[g.wx - 1][z].scen = false;
  for (int32_t x = 0; x < g.wx; ++x) g.pk[x][g.wz - 1].scen = false;
  ctx.windDirection = random.RandomInt(360);
  g.koltla[3] = 1;
  ctx.renderRequests.SetSkyColour(g.koltla);

  SetupTurrets(ctx, generated);
  PlaceSurvivors(ctx);

  ResizeFighters(ctx, FighterCount(ctx));
  game.iledzialek = static_cast<int32_t>(ctx.turrets.size());
  game.dzialekzniszczonych = game.zginelo = game.zabranych = game.fightersDestroyed = 0;
  game.fightersMinimum = 0;
  if (generated) SetGeneratedObjective(game, game.iledzialek);
  // Applies to loaded missions as well: a file may ask for more survivors than can be rescued.
  game.minimum = std::min(game.minimum, game.ilepilotow);

  WriteTexts(ctx);

  seed(!(game.jakiemisje == randomGame || game.sandboxMode), kScenerySeed);
  ShadeTerrain(ctx);
  PlaceScenery(ctx, generated);
  PlantBushes(ctx, ctx.config->Display.ShowGrass);
  CloseTextureSeams(ctx);

  seed(standard && !game.sandboxMode, static_cast<uint32_t>(p) + kMissionStateSeed);
  ResetMissionState(ctx);
  // Must come after the last seeding, which still needs the kind of game as it was; this call may
  // turn a standard run into a random one.
  AdvanceMission(ctx);

  ctx.cheatCodes.czas_od_ostatniej_litery = 0;
  // Leaves the fixed sequence behind, so what is drawn during play differs from one attempt to the
  // next.
  SeedFromClock(ctx);
  ctx.missionClockEnabled = false;
}

}  // namespace pelicarto
