/*
 * Runs the game one tick at a time and moves it between its states. GameTick reads the input,
 * picks the title sequence, a menu or the current mission phase from flags in TGameContext, and
 * ends with the sound update. Functions here call each other directly but pass results on through
 * that shared context, so a state change made in one tick usually selects different code only in
 * the next. A mission goes from ArrivalTick to FlightTick to DepartureTick. Both sequences count
 * time in sequenceTicks and sequenceStepTicks, which must be zero on entry because their one-time
 * setup depends on it.
 */
#include "game/shell/tick.h"

#include <algorithm>
#include <cmath>

#include "game/crowd/smoke.h"
#include "game/crowd/survivor.h"
#include "game/enemies/debris.h"
#include "game/enemies/fighters.h"
#include "game/enemies/rockets.h"
#include "game/enemies/turrets.h"
#include "game/player/camera.h"
#include "game/player/cheats.h"
#include "game/player/lander.h"
#include "game/player/lander_tick.h"
#include "game/ports/sound.h"
#include "game/shell/atmosphere.h"
#include "game/world/context.h"
#include "shared/config/config.h"
#include "shared/input/power_input.h"

namespace pelicarto {

namespace {

// Alarm periods in ticks, and when they sound.
constexpr int32_t kFuelAlarmPeriod = 50;
constexpr int32_t kHeatAlarmPeriod = 20;
constexpr int32_t kEnemyAlarmPeriod = 20;
constexpr double kLowFuel = 40;
constexpr double kHotEngine = 240;

// Added or taken away once per tick, so a full fade between 0 and 1 takes about 100 ticks.
constexpr double kDeckLightStep = 0.01;
// Bonus per unit over the mission's minimum.
constexpr int64_t kSurplusCash = 30;
constexpr int64_t kSurplusPoints = 350;

bool Pressed(const TGameContext& ctx, int key) {
  return ctx.input->GetKPressed(key);
}

// A game pad's own keys (whatever the bindings say): Start pauses the flight; south, east and
// Start skip the sequences, resume from the pause and call the next lander.
bool PadPressed(const TGameContext& ctx, TPadButton button) {
  return ctx.input->GetPadPressed(button);
}
bool PadSkip(const TGameContext& ctx) {
  return PadPressed(ctx, TPadButton::kSouth) || PadPressed(ctx, TPadButton::kStart);
}

bool FinishControlActive(const TGameContext& ctx) {
  return ctx.config->GameController.Control(kCtlFinishMission).Active(aatBoth);
}

bool ShowGrass(const TGameContext& ctx) {
  return ctx.config->Display.ShowGrass;
}

void StartMusic(TGameContext& ctx, int track, bool loop) {
  ctx.sfx->muzyke_wlacz(track, MusicTrackFile(track, ctx.game.nazwamp3, ctx.game.planeta), loop);
}

// Fills eye, target and a constant up direction of +y, the same order as the arguments of
// gluLookAt.
void SetCamera(std::array<double, 9>& camera, const TPoint3& eye, const TPoint3& target) {
  camera = {eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, 1, 0};
}

bool LanderOnDeck(const TPlayer& p) {
  return p.zyje && p.stoi && p.namatce;
}

void RaiseDeckLight(TGameContext& ctx) {
  ctx.deckLight = std::min(ctx.deckLight + kDeckLightStep, 1.0);
}

void LowerDeckLight(TGameContext& ctx) {
  ctx.deckLight = std::max(ctx.deckLight - kDeckLightStep, 0.0);
}

// The slots stay in place and are only marked unused.
void ClearSparks(TGameContext& ctx) {
  for (TSpark& s : ctx.sparks) s.jest = false;
}

// The mission's objective count, its minimum, and whether it is met.
struct TObjective {
  int32_t count = 0;
  int32_t minimum = 0;
  bool Reached() const { return count >= minimum; }
  int32_t Surplus() const { return count - minimum; }
};

// Any mission type other than rescue or turret is counted as a fighter mission, here and in the
// two functions below.
TObjective ObjectiveOf(const TGame& g) {
  switch (g.rodzajmisji) {
    case rescueMission:
      return {g.zabranych, g.minimum};
    case turretMission:
      return {g.dzialekzniszczonych, g.dzialekminimum};
    default:
      return {g.fightersDestroyed, g.fightersMinimum};
  }
}

// The objective is out of the way: the HUD tells the player to return to the mothership.
bool ReturnToMothership(const TGameContext& ctx) {
  // People aboard or still running to the mothership already count here, unlike in ObjectiveDone.
  // With a minimum of 10, 6 delivered, 3 aboard and 1 running, this gives 10 and is true, while
  // ObjectiveDone still sees only 6.
  const TGame& g = ctx.game;
  switch (g.rodzajmisji) {
    case rescueMission:
      return g.zabranych + ctx.player.pilotow + g.pilotowbiegniedomatki >= g.minimum || g.ilepilotow == 0;
    case turretMission:
      return g.dzialekzniszczonych >= g.dzialekminimum || g.iledzialek == 0;
    default:
      return g.fightersDestroyed >= g.fightersMinimum;
  }
}

// The objective is done and nobody still has to be brought home.
bool ObjectiveDone(const TGameContext& ctx) {
  // Also true when nothing is left to collect or destroy although the minimum was missed. That
  // lets the player finish a mission that can no longer be won; whether it counts as fulfilled is
  // decided separately by TObjective::Reached.
  const TGame& g = ctx.game;
  switch (g.rodzajmisji) {
    case rescueMission:
      return (g.zabranych >= g.minimum || g.ilepilotow == 0) && ctx.player.pilotow == 0 &&
             g.pilotowbiegniedomatki <= 0;
    case turretMission:
      return g.dzialekzniszczonych >= g.dzialekminimum || g.iledzialek == 0;
    default:
      return g.fightersDestroyed >= g.fightersMinimum;
  }
}

void Alarms(TGameContext& ctx) {
  const TPlayer& p = ctx.player;
  if (!p.zyje) return;
  // An empty tank is silent; only the range between 0 and the limit sounds. The periods are taken
  // from the shared tickCount rather than from the moment a condition begins, so the heat and
  // enemy alarms fall on the same ticks, and the fuel alarm joins them on multiples of 100.
  if (p.paliwo > 0 && p.paliwo < kLowFuel && ctx.tickCount % kFuelAlarmPeriod == 0) {
    ctx.sfx->graj_dzwiek(sndAlarmFuel, p.x, p.y, p.z, false);
  }
  if (p.temp >= kHotEngine && ctx.tickCount % kHeatAlarmPeriod == 0) {
    ctx.sfx->graj_dzwiek(sndAlarmHeat, p.x, p.y, p.z, false);
  }
  if (p.zlywsrodku && ctx.tickCount % kEnemyAlarmPeriod == 0) {
    ctx.sfx->graj_dzwiek(sndAlarmEnemy, p.x, p.y, p.z, false);
  }
}

// The countdown runs only after a loss; Space (or having no lander left) cuts it short.
void RespawnCountdown(TGameContext& ctx) {
  TGame& g = ctx.game;
  // czasdorozpoczecia is -1 while idle, positive while counting, and 0 only for the moment in
  // which the block below acts on it. Cutting the wait short therefore just means setting 0 here,
  // and the result follows in the same call.
  if (g.czasdorozpoczecia > 0) {
    g.czasdorozpoczecia -= 1;
    if (Pressed(ctx, keySpace) || PadSkip(ctx) || g.zycia < 1) g.czasdorozpoczecia = 0;
  }
  if (g.czasdorozpoczecia == 0) {
    g.czasdorozpoczecia = -1;
    if (g.zycia > 0) {
      ResetLander(ctx);
    } else {
      g.koniecgry = true;
      ctx.missionClockEnabled = false;
    }
  }
  // Armed last, so a new countdown loses its first tick on the next call. It also starts when no
  // lives remain; the next call then cuts it to 0 and ends the game.
  if (!ctx.player.zyje && g.czasdorozpoczecia == -1) g.czasdorozpoczecia = kRespawnTicks;
}

void DeckLight(TGameContext& ctx) {
  const TPlayer& p = ctx.player;
  if ((p.stoi && p.namatce) || ctx.game.pilotowbiegniedomatki > 0) {
    RaiseDeckLight(ctx);
  } else {
    LowerDeckLight(ctx);
  }
}

void BeginDeparture(TGameContext& ctx) {
  // DepartureTick does its setup when sequenceTicks is 0, so the counters have to be reset
  // together with the phase change.
  ctx.game.etap = missionDeparture;
  ctx.sequenceTicks = ctx.sequenceStepTicks = ctx.sequenceStep = 0;
}

void EndMission(TGameContext& ctx) {
  TGame& g = ctx.game;
  // Example: 12 rescued with a minimum of 10 and 100 left on the clock gives 2 * 30 + 100 = 160
  // cash and 2 * 350 + 4 * 100 = 1100 points. A sandbox run gets none, because ObjectiveAndEnd
  // clears misjawypelniona before calling this.
  if (g.misjawypelniona) {
    const int64_t surplus = ObjectiveOf(g).Surplus();
    g.kasa += kSurplusCash * surplus;
    g.pkt += kSurplusPoints * surplus;
    g.kasa += g.czas;
    g.pkt += int64_t{4} * g.czas;
  }
  ctx.missionClockEnabled = false;
  TPlayer& p = ctx.player;
  if (g.sandboxMode) {
    g.koniecgry = true;
  } else if (g.czas > 0 || p.stoi || p.namatce) {
    BeginDeparture(ctx);
  } else {
    // Time ran out in the air: the lander is lost.
    p.sila = 0;
    // The lives count is not changed here and still includes the lander being lost, so a value of
    // 1 means that no other is left.
    if (g.zycia <= 1) {
      g.koniecgry = true;
    } else {
      BeginDeparture(ctx);
    }
  }
  ctx.sfx->muzyke_wylacz();
}

// The objective, whether the mission may be finished, and its end.
void ObjectiveAndEnd(TGameContext& ctx) {
  TGame& g = ctx.game;
  const TPlayer& p = ctx.player;
  if (!g.koniecgry) {
    g.returnToMothership = ReturnToMothership(ctx);
    const bool safe = LanderOnDeck(p) || (!p.zyje && g.zycia >= 1);
    // Running out of time opens the end whatever the objective says. Otherwise the lander must
    // stand on the deck, or be lost with a life remaining. Outside the sandbox moznakonczyc is not
    // cleared here again, so it stays set while the player takes off once more.
    if (g.czas <= 0 || (ObjectiveDone(ctx) && safe)) {
      g.moznakonczyc = true;
      g.misjawypelniona = ObjectiveOf(g).Reached();
    }
  }
  // Must come before the finish test: with moznakonczyc cleared, the finish control has no effect
  // in a sandbox run, and only the clock can end it through EndMission.
  if (g.sandboxMode) g.misjawypelniona = g.moznakonczyc = g.returnToMothership = false;
  if (!g.koniecgry) {
    const bool finish = g.moznakonczyc && (LanderOnDeck(p) || !p.zyje) && FinishControlActive(ctx);
    if (g.czas <= 0 || finish) EndMission(ctx);
  }
}

// Back to the title menu (the sandbox settings in a sandbox run) after the game is over.
void LeaveGameOver(TGameContext& ctx) {
  StopLoopingSounds(ctx);
  ctx.menuActive = true;
  ctx.menuTicks = 0;
  ctx.menuScreen = ctx.game.sandboxMode ? sandboxSettingsScreen : mainMenu;
  ctx.sfx->muzyke_wylacz();
  StartMusic(ctx, musicMenu, true);
}

void PausedFlightTick(TGameContext& ctx) {
  TGame& g = ctx.game;
  if (Pressed(ctx, keyEscape) || PadPressed(ctx, TPadButton::kEast) || PadPressed(ctx, TPadButton::kStart)) {
    ctx.missionClockEnabled = true;
    g.pauza = false;
  }
  // Tested after the resume keys, so when both are pressed in one tick quitting wins and the
  // mission clock ends up stopped.
  if (Pressed(ctx, keyQ)) {
    StopLoopingSounds(ctx);
    g.koniecgry = true;
    ctx.player.sila = 0;
    ctx.player.zyje = false;
    g.pauza = false;
    ctx.missionClockEnabled = false;
    ctx.menuActive = true;
    StartMusic(ctx, musicMenu, true);
    ctx.menuScreen = g.sandboxMode ? sandboxSettingsScreen : mainMenu;
    ctx.menuTicks = 0;
  }
  // pauza is left set, so opening the settings does not itself resume the flight.
  if (Pressed(ctx, keyS)) {
    ctx.menuActive = true;
    ctx.menuScreen = settingsScreen;
    ctx.menuItem = 0;
  }
}

// One large puff of the exploding planet each tick, and now and then a burning chunk.
void PlanetExplosion(TGameContext& ctx) {
  TRandom& rnd = ctx.random;
  const double s = ctx.sequenceStepTicks;
  // Drawn into locals one by one because C++ does not fix the order in which function arguments
  // are evaluated; drawing inside the call could assign the random values differently.
  const double r1 = rnd.RandomReal();
  const double r2 = rnd.RandomReal();
  const double r3 = rnd.RandomReal();
  const double r4 = rnd.RandomReal();
  const double r5 = rnd.RandomReal();
  const double r6 = rnd.RandomReal();
  // The sine's argument climbs ever more slowly, from 0 to about 12.2 at s = 580, so the absolute
  // value pulses with lengthening beats and dips to zero near s = 24, 68 and 173. The 2 * s term
  // makes the puffs grow overall. s is a double, which keeps these divisions from truncating.
  const double size = std::fabs(340 * std::sin(s / (s / 14 + 6))) * (1.4 * r4 + 0.5) + 100 * r5 - 40 + 2 * s;
  AddSmoke(ctx, smokeFlame, 900, -70, -50, (r1 - 0.5) * (s / 400 + 1), r2 - 0.5, r3 - 0.5, size, r6 / 50 + 0.001,
           1);
  if (s > 100 && rnd.RandomInt(20) == 0) {
    const double vx = (rnd.RandomReal() - 0.5) * 11;
    const double vy = (rnd.RandomReal() - 0.5) * 11;
    const double vz = (rnd.RandomReal() - 0.5) * 11;
    AddSmoke(ctx, smokeBurning, 900, -70, -50, vx, vy, vz, 30, 0.003, 1);
  }
}

}  // namespace

void TitleSequenceTick(TGameContext& ctx) {
  ctx.introTicks += 1;
  ctx.introSlideTicks += 1;
  const int32_t t = ctx.introTicks;
  // Each of the five start ticks advances one slide. Counting from slide 0, tick 1400 reaches
  // slide 5 and tick 1600 reaches 6, which equals kIntroSlides and ends the sequence.
  if (std::find(std::begin(kIntroSlideStarts), std::end(kIntroSlideStarts), t) != std::end(kIntroSlideStarts) ||
      t >= kIntroEnd) {
    ctx.introSlide += 1;
    ctx.introSlideTicks = 0;
    if (ctx.introSlide >= kIntroSlides) ctx.introActive = false;
  }
  if ((Pressed(ctx, keySpace) || Pressed(ctx, keyEnter) || Pressed(ctx, keyEscape) || PadSkip(ctx) ||
       PadPressed(ctx, TPadButton::kEast)) &&
      t >= kIntroSkipAfter) {
    ctx.introActive = false;
  }
  SetCamera(ctx.game.kamera, {0, 0, 0}, {0, 0, -50});
}

void ArrivalTick(TGameContext& ctx) {
  TPlayer& p = ctx.player;
  TPoint3& ms = ctx.mothership;
  if (ctx.sequenceTicks == 0) {
    ctx.starsVisibility = 1;
    ctx.deckLight = 0;
    ctx.ground.widac = 0;
    StartMusic(ctx, musicIntro, false);
  }
  ctx.sequenceTicks += 1;
  ctx.sequenceStepTicks += 1;
  // Ticks 1 to 299 are step 0, in which the mothership covers 299 * 6 = 1794 units. Tick 300
  // enters step 1 with sequenceStepTicks at 0, which triggers the alignment there, and tick 1500
  // enters step 2.
  if (ctx.sequenceTicks == kArrivalLowering || ctx.sequenceTicks == kArrivalEnd) {
    ctx.sequenceStep += 1;
    ctx.sequenceStepTicks = 0;
  }
  if (ctx.sequenceStep == 0) ms.x -= 6;
  if (ctx.sequenceStep == 1) {
    if (ctx.sequenceStepTicks == 0) {
      ms.x = p.x;
      ms.z = p.z;
      p.y = ms.y - 10;
    }
    // The climb from ms.y - 10 to ms.y + 5 takes about 150 ticks at 0.1 each; the deck light
    // starts to rise about 124 ticks in.
    if (p.y < ms.y + 5) p.y = std::min(p.y + 0.1, ms.y + 5);
    SkyColourUpdate(ctx);
    if (p.y >= ms.y + 2.4) RaiseDeckLight(ctx);
  }
  SpaceColours(ctx);
  if ((Pressed(ctx, keySpace) || PadSkip(ctx)) && ctx.sequenceStep < 2 && ctx.sequenceTicks >= kSequenceSkipAfter) {
    ctx.sequenceStep = 2;
    ctx.sequenceStepTicks = 0;
  }
  // Reached at the normal end or in the same tick as a skip. A skip during step 0 bypasses the
  // alignment in step 1, so the positions of mothership and lander are set again here.
  if (ctx.sequenceStep == 2) {
    TGame& g = ctx.game;
    g.etap = missionFlight;
    SetCamera(g.kamera, {ms.x - 650, ms.y + 3, ms.z}, {p.x, p.y, p.z});
    g.jestkamera = g.kamera;
    ms.x = p.x;
    ms.z = p.z;
    p.y = ms.y + 5;
    ctx.sfx->muzyke_wylacz();
    ctx.missionClockEnabled = true;
    StartMusic(ctx, musicMission, true);
    ctx.sfx->ResumeMusic(true);
  }
}

void FlightControl(TGameContext& ctx) {
  // The camera moves first because ListenerStep needs the eye position returned by this call.
  const TPoint3 eyeBefore = CameraStep(ctx);
  Alarms(ctx);
  ListenerStep(ctx, eyeBefore);
  CheatTick(ctx);
  AtmosphereTick(ctx);
  if (FighterSpawnCheck(ctx)) SpawnFighterWave(ctx);
  // Runs before ObjectiveAndEnd, which then sees a game over declared in this tick and does not
  // end the mission as well. LeaveGameOver comes last and, in a sandbox run, needs no key press.
  RespawnCountdown(ctx);
  DeckLight(ctx);
  ObjectiveAndEnd(ctx);
  if (ctx.game.koniecgry && (Pressed(ctx, keySpace) || PadSkip(ctx) || ctx.game.sandboxMode)) LeaveGameOver(ctx);
}

void FlightTick(TGameContext& ctx) {
  // Tested before the pause keys are read, so the press that pauses the flight is not also taken
  // as a resume in the same tick.
  if (ctx.game.pauza) {
    PausedFlightTick(ctx);
    return;
  }
  const bool menuBefore = ctx.menuActive;
  const bool pausing = Pressed(ctx, keyEscape) || PadPressed(ctx, TPadButton::kStart);
  if (pausing) {
    ctx.missionClockEnabled = false;
    ctx.game.pauza = true;
  }
  FlightControl(ctx);
  LightsUpdate(ctx);
  LanderTick(ctx);
  UpdateSurvivors(ctx);
  TurretsUpdate(ctx);
  UpdateSmokes(ctx);
  SparksUpdate(ctx);
  TrashUpdate(ctx);
  RocketsUpdate(ctx, ShowGrass(ctx));
  FightersUpdate(ctx);
  MothershipExhaust(ctx);
  FlaresUpdate(ctx);
  // The tick that starts the pause still moves the whole world. Loops are stopped only after the
  // updates, so one started by an update in this tick does not play on through the pause. The next
  // line does the same when LeaveGameOver has opened the menu.
  if (pausing) StopLoopingSounds(ctx);
  if (ctx.menuActive && !menuBefore) StopLoopingSounds(ctx);
}

void DepartureTick(TGameContext& ctx) {
  TGame& g = ctx.game;
  TPoint3& ms = ctx.mothership;
  if (ctx.sequenceTicks == 0) {
    ctx.starsVisibility = 1;
    ctx.ground.widac = 0;
    ClearSmokes(ctx);
    ClearSparks(ctx);
    for (TTrash& t : ctx.trash) t.jest = false;
    for (TRocket& r : ctx.rockets) r.jest = false;
    for (TFighter& f : ctx.fighters) f.jest = false;
    StopLoopingSounds(ctx);
    StartMusic(ctx, g.misjawypelniona ? musicWin : musicLost, false);
  }
  ctx.sequenceTicks += 1;
  ctx.sequenceStepTicks += 1;
  // Steps change at ticks 400, 600 and 1730. Each change zeroes sequenceStepTicks, and steps 1 and
  // 2 use that zero to clear the old effects and put the mothership back at x = 0.
  if (ctx.sequenceTicks == kDepartureJump || ctx.sequenceTicks == kDepartureExplosion ||
      ctx.sequenceTicks == kDepartureEnd) {
    ctx.sequenceStep += 1;
    ctx.sequenceStepTicks = 0;
  }
  SpaceColours(ctx);
  switch (ctx.sequenceStep) {
    case 0:
      SkyColourUpdate(ctx);
      // The speed grows with the step's ticks: up to tick 399 this adds up to 79800 / 50 = 1596
      // units. Step 1 accelerates over twelve times as hard.
      ms.x -= ctx.sequenceStepTicks / 50.0;
      break;
    case 1:
      if (ctx.sequenceStepTicks == 0) {
        ClearSmokes(ctx);
        ClearSparks(ctx);
        ms.x = 0;
      }
      ms.x -= ctx.sequenceStepTicks / 4.0;
      break;
    case 2:
      if (ctx.sequenceStepTicks == 0) {
        ClearSmokes(ctx);
        ClearSparks(ctx);
        ms = {0, 0, 0};
      }
      ms.x -= 4;
      if (g.rodzajmisji == rescueMission && ctx.sequenceStepTicks <= kExplosionTicks) PlanetExplosion(ctx);
      break;
    default:
      break;
  }
  if ((Pressed(ctx, keySpace) || PadSkip(ctx)) && ctx.sequenceStep < 3 && ctx.sequenceTicks >= kSequenceSkipAfter) {
    ctx.sequenceStep = 3;
    ctx.sequenceStepTicks = 0;
  }
  if (ctx.sequenceStep == 3) {
    ctx.sfx->muzyke_wylacz();
    ms = {0, 0, 0};
    ctx.menuActive = true;
    StartMusic(ctx, musicMenu, true);
    ctx.menuScreen = saveGameScreen;
    // Having no lives left repeats the mission even if its objective was met.
    if (!g.misjawypelniona || g.zycia < 1) {
      // The same mission comes again from the shop.
      g.planeta -= 1;
      if (g.jakiemisje == episodeGame) ctx.episodeMission -= 1;
    }
  }
}

void GameTick(TGameContext& ctx, const TShellEnvironment& env) {
  // Has to come first, since the key and pad tests of every state read the input object it
  // refreshes.
  ctx.input->Update();
  if (ctx.introActive) {
    TitleSequenceTick(ctx);
  } else {
    // Advances in menus and missions but not during the title sequence.
    ctx.tickCount += 1;
    if (ctx.menuActive) {
      MenuTick(ctx, env);
    } else {
      switch (ctx.game.etap) {
        case missionArrival:
          UpdateSmokes(ctx);
          MothershipExhaust(ctx);
          ArrivalTick(ctx);
          break;
        case missionFlight:
          FlightTick(ctx);
          break;
        case missionDeparture:
          // Smoke is updated before the sequence runs, so puffs that DepartureTick adds get their
          // first update on the next tick.
          UpdateSmokes(ctx);
          MothershipExhaust(ctx);
          DepartureTick(ctx);
          break;
        default:
          break;
      }
    }
  }
  ctx.sfx->Update();
}

}  // namespace pelicarto
