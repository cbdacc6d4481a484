/*
 * Builds a context that works before the program attaches anything of its own, fills its tables
 * and start values, and holds the helpers that seed its generator and silence its sounds.
 */
#include "game/world/context.h"

namespace pelicarto {

TGameContext::TGameContext() : defaultConfig("") {
  // The controls keep pointing at noInput, a member of this same object; with copying deleted, the
  // context stays at one address.
  defaultConfig.GameController.SetInput(&noInput);
  defaultConfig.PrepareControls();
  defaultConfig.SetDefaults();
  config = &defaultConfig;
  input = &noInput;
}

void TGameContext::CreateTables() {
  lights.assign(kLightSlots, TLightsource{});
  smokes.Clear();
  survivors.Clear();
  sparks.assign(kSparkSlots, TSpark{});
  trash.assign(kTrashSlots, TTrash{});
  rockets.assign(kRocketSlots, TRocket{});
  fighters.assign(1, TFighter{});
}

void TGameContext::SetStartValues() {
  introActive = true;
  menuActive = true;
  menuScreen = mainMenu;
  menuItem = 0;
  menuTicks = 0;
  standardStartMission = 1;
  randomStartMission = 1;
  selectedEpisode = 0;
  episodeMission = 0;
  game.koniecgry = true;
  cameraMode = 2;
  cheatCodes.Clear();
}

void SeedFromClock(TGameContext& ctx) {
  if (ctx.clockSeed) {
    ctx.random.SetRandomSeed(*ctx.clockSeed);
  } else {
    ctx.random.RandomizeSeed();
  }
}

void StopLoopingSounds(TGameContext& ctx) {
  for (TRocket& r : ctx.rockets) {
    if (r.dzw_slychac) {
      ctx.sfx->stop_kanal(r.dzw_kanal);
      // Clearing the flag with the stop keeps a second call from stopping a channel that may play
      // something else by then.
      r.dzw_slychac = false;
    }
  }
  for (TFighter& f : ctx.fighters) {
    if (f.dzw_slychac) {
      ctx.sfx->stop_kanal(f.dzw_kanal);
      f.dzw_slychac = false;
    }
  }
  ctx.sfx->stop_dzwiek(sndEngine);
}

}  // namespace pelicarto
