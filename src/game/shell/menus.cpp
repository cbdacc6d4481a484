/*
 * Drives the menus from key and pad presses, one screen per tick. MenuTick picks the handler by
 * ctx.menuScreen; the handler moves ctx.menuItem or ctx.selectedEpisode, changes settings or the
 * game, and may name another screen for the next tick. A mission starts through Continue,
 * MenuStartNewGame, MenuLoadGame or the episode list, and each of these closes the menu and stops
 * the music before the setup call. The koniecgry flag tells a menu opened with no run in progress
 * from one opened during a run.
 */
#include "game/shell/menus.h"

#include <algorithm>
#include <optional>
#include <string>

#include "game/player/lander.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/savegame.h"
#include "game/world/setup.h"
#include "shared/config/config.h"
#include "shared/input/power_input.h"

namespace pelicarto {

namespace {

// Items 0 to 9 are the settings, so this is the first item below them. The main menu opens the
// sandbox screen with this one highlighted, and Enter starts at once.
constexpr int32_t kSandboxBeginItem = 10;

// Volumes step by 10 (Page Up/Down by 100) within 0..255; brightness by 1 (5) within 0..10.
constexpr int32_t kVolumeStep = 10, kVolumeJump = 100, kMaxVolume = 255;
constexpr int32_t kBrightnessStep = 1, kBrightnessJump = 5, kMaxBrightness = 10;

// The game pad stands in for the keys of the menus: the d-pad or the left stick for the
// arrows, the south button for Enter, the east button for Escape.
std::optional<TPadButton> PadButtonOf(int key) {
  switch (key) {
    case keyUp:
      return TPadButton::kUp;
    case keyDown:
      return TPadButton::kDown;
    case keyLeft:
      return TPadButton::kLeft;
    case keyRight:
      return TPadButton::kRight;
    case keyEnter:
      return TPadButton::kSouth;
    case keyEscape:
      return TPadButton::kEast;
    default:
      // Space, Page Up and Page Down end here: they have no pad button, and Pressed answers for
      // them from the keyboard alone.
      return std::nullopt;
  }
}

// The menus read input through this function, so a key mapped in PadButtonOf works on every screen
// without further code. ctx.input must be set.
bool Pressed(const TGameContext& ctx, int key) {
  if (ctx.input->GetKPressed(key)) return true;
  const std::optional<TPadButton> pad = PadButtonOf(key);
  return pad && ctx.input->GetPadPressed(*pad);
}

bool Select(const TGameContext& ctx) {
  return Pressed(ctx, keyEnter) || Pressed(ctx, keySpace);
}

void KeySound(TGameContext& ctx) {
  ctx.sfx->graj_dzwiek(sndService, 0, 0, 0, false);
}

// Up and Down move the highlight, wrapping round at both ends.
void MoveHighlight(TGameContext& ctx, int32_t lastItem) {
  // Down and Up are tested separately, so both in one tick cancel out but sound twice.
  if (Pressed(ctx, keyDown)) {
    ctx.menuItem += 1;
    KeySound(ctx);
  }
  if (Pressed(ctx, keyUp)) {
    ctx.menuItem -= 1;
    KeySound(ctx);
  }
  // The wrap also repairs a highlight left out of range by another screen, since it runs whether
  // or not a key was pressed.
  if (ctx.menuItem < 0) ctx.menuItem = lastItem;
  if (ctx.menuItem > lastItem) ctx.menuItem = 0;
}

// The value runs round a ring of 1 to 25. Single steps jump to the other end, while steps of ten
// keep the remainder: 20 plus 10 is 30 and becomes 5, and 3 minus 10 is -7 and becomes 18.
void StepOneToTwentyFive(TGameContext& ctx, int32_t& value) {
  if (Pressed(ctx, keyRight)) {
    value += 1;
    if (value > 25) value = 1;
    KeySound(ctx);
  }
  if (Pressed(ctx, keyLeft)) {
    value -= 1;
    if (value < 1) value = 25;
    KeySound(ctx);
  }
  if (Pressed(ctx, keyPageDown)) {
    value += 10;
    if (value > 25) value -= 25;
    KeySound(ctx);
  }
  if (Pressed(ctx, keyPageUp)) {
    value -= 10;
    if (value < 1) value += 25;
    KeySound(ctx);
  }
}

// Right and Left step a setting round 0..last.
void StepSetting(TGameContext& ctx, int32_t& value, int32_t last) {
  // A step of one can pass an end only by one, so setting the opposite end is enough. The range
  // has last + 1 values: with last = 3, Right goes 2, 3, 0.
  if (Pressed(ctx, keyRight)) {
    value += 1;
    if (value > last) value = 0;
    KeySound(ctx);
  }
  if (Pressed(ctx, keyLeft)) {
    value -= 1;
    if (value < 0) value = last;
    KeySound(ctx);
  }
}

// Right/Left by `step`, Page Down/Up by `jump`, kept within 0..top; every key sounds. True when
// one of the keys was pressed.
bool AdjustLevel(TGameContext& ctx, int32_t& value, int32_t step, int32_t jump, int32_t top) {
  bool any = false;
  const auto change = [&](int key, int32_t by) {
    if (!Pressed(ctx, key)) return;
    // Levels stop at the ends instead of wrapping: a volume of 250 plus 10 becomes 255. The result
    // is true even when the clamp leaves the value as it was.
    value = std::clamp(value + by, 0, top);
    KeySound(ctx);
    any = true;
  };
  change(keyRight, step);
  change(keyLeft, -step);
  change(keyPageDown, jump);
  change(keyPageUp, -jump);
  return any;
}

// Goes on with the current run instead of starting a new one. An empty missionFile is what games
// other than episodes pass.
void Continue(TGameContext& ctx, const TShellEnvironment& env, const std::string& missionFile) {
  ctx.menuActive = false;
  ctx.sfx->muzyke_wylacz();
  ctx.menuItem = 0;
  SetupMission(ctx, missionFile, env.gameFolder);
}

// Returns null for an index outside the list, which includes the 0 or -1 that selectedEpisode can
// hold when there are no episodes. The pointer refers into ctx.episodes and is valid only while
// that vector is unchanged.
const TEpisode* EpisodeAt(const TGameContext& ctx, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= ctx.episodes.size()) return nullptr;
  return &ctx.episodes[static_cast<size_t>(index)];
}

// The shop's "BACK": the next mission, or the extra-missions list once an episode is done.
void ContinueGame(TGameContext& ctx, const TShellEnvironment& env) {
  if (ctx.game.jakiemisje != episodeGame) {
    Continue(ctx, env, {});
    return;
  }
  const TEpisode* e = EpisodeAt(ctx, ctx.selectedEpisode);
  // An episodeMission equal to the number of missions means the episode is done: with three
  // missions, 0 to 2 are played and 3 leads to the list. The null test must come first, as the
  // last test reads e.
  if (e == nullptr || ctx.episodeMission < 0 || static_cast<size_t>(ctx.episodeMission) >= e->misje.size()) {
    ctx.menuScreen = extraMissionsScreen;
    return;
  }
  Continue(ctx, env, e->misje[static_cast<size_t>(ctx.episodeMission)]);
}

void MainMenuTick(TGameContext& ctx, const TShellEnvironment& env) {
  // menuTicks counts from 0 to kMenuTicksPeriod and starts over; screens that return here set it
  // to 0.
  ctx.menuTicks += 1;
  if (ctx.menuTicks > kMenuTicksPeriod) ctx.menuTicks = 0;
  MoveHighlight(ctx, kMainMenuLastItem);
  // Read after the highlight has moved, so Down and Enter in the same tick act on the new item.
  const bool select = Select(ctx);
  switch (ctx.menuItem) {
    case 0:
      if (select) MenuStartNewGame(ctx, env, newStandardGame);
      StepOneToTwentyFive(ctx, ctx.standardStartMission);
      break;
    case 1:
      if (select) MenuStartNewGame(ctx, env, newRandomGame);
      StepOneToTwentyFive(ctx, ctx.randomStartMission);
      break;
    case 2:
      if (select) {
        ctx.menuScreen = sandboxSettingsScreen;
        ctx.menuItem = kSandboxBeginItem;
      }
      break;
    case 3:
      if (select) {
        ctx.menuScreen = extraMissionsScreen;
        ctx.menuItem = 0;
      }
      break;
    case 4:
      if (select) {
        ctx.menuScreen = loadGameScreen;
        ctx.menuItem = 0;
      }
      break;
    case 5:
      if (select) {
        ctx.menuScreen = settingsScreen;
        ctx.menuItem = 0;
      }
      break;
    default:
      // The callback is optional; without one, this item does nothing.
      if (select && env.closeMainWindow) env.closeMainWindow();
      break;
  }
}

// One handler serves both slot screens. Items below kSlotsLastItem are slots, and the last item
// goes back.
void SlotsTick(TGameContext& ctx, const TShellEnvironment& env, bool saving) {
  MoveHighlight(ctx, kSlotsLastItem);
  const bool select = Select(ctx);
  if (select && ctx.menuItem < kSlotsLastItem) {
    if (saving) {
      // An empty path selects the overload of WriteSaveGames that takes no file. The screen stays
      // open after saving.
      if (env.saveGameFile.empty()) {
        WriteSaveGames(ctx, ctx.menuItem);
      } else {
        WriteSaveGames(ctx, ctx.menuItem, env.saveGameFile);
      }
    } else {
      // The result is ignored: an empty slot leaves the load screen as it is.
      MenuLoadGame(ctx, env, ctx.menuItem);
    }
    return;
  }
  if (Pressed(ctx, keyEscape) || (select && ctx.menuItem == kSlotsLastItem)) {
    // On the main menu, item 4 is the one that opens the load screen, so the highlight returns to
    // where the player left it.
    ctx.menuItem = 4;
    if (saving) {
      ctx.menuScreen = shopScreen;
    } else {
      ctx.menuScreen = mainMenu;
      ctx.menuTicks = 0;
    }
  }
}

void BuyUpgrade(TGame& g, int kind) {
  uint8_t& level = g.poziomupgrade[static_cast<size_t>(kind)];
  // This test must come before the price is read, because the table is indexed with level + 1 and
  // the top level has no next entry. From level 0 the price in column 1 is paid.
  if (level >= kTopUpgradeLevel) return;
  const int64_t price = upgradeTable[static_cast<size_t>(kind)][static_cast<size_t>(level) + 1].price;
  // Cash equal to the price is enough and leaves 0. Cash and level change together or not at all.
  if (g.kasa < price) return;
  g.kasa -= price;
  level += 1;
}

void ShopTick(TGameContext& ctx, const TShellEnvironment& env) {
  MoveHighlight(ctx, kShopLastItem);
  TGame& g = ctx.game;
  if (Select(ctx)) {
    // The upgrades take items 0 to kUpgradeKinds - 1, the extra lander comes next, and any item
    // after that leaves the shop.
    if (ctx.menuItem < kUpgradeKinds) {
      BuyUpgrade(g, ctx.menuItem);
    } else if (ctx.menuItem == kUpgradeKinds) {
      if (g.zycia < kMaxLanders && g.kasa >= kLanderPrice) {
        g.kasa -= kLanderPrice;
        g.zycia += 1;
      }
    } else {
      ContinueGame(ctx, env);
      // Without this return, Escape in the same tick would call ContinueGame a second time.
      return;
    }
  }
  if (Pressed(ctx, keyEscape)) ContinueGame(ctx, env);
}

// This screen moves selectedEpisode and not menuItem, so the choice survives leaving the list.
void ExtraMissionsTick(TGameContext& ctx, const TShellEnvironment& env) {
  const int32_t count = static_cast<int32_t>(ctx.episodes.size());
  if (Pressed(ctx, keyDown)) {
    ctx.selectedEpisode += 1;
    KeySound(ctx);
  }
  if (Pressed(ctx, keyUp)) {
    ctx.selectedEpisode -= 1;
    KeySound(ctx);
  }
  // With four episodes, Up from 0 gives -1 and wraps to 3. With none the index stays outside the
  // list, and EpisodeAt then returns null, so Enter does nothing.
  if (ctx.selectedEpisode < 0) ctx.selectedEpisode = count - 1;
  if (ctx.selectedEpisode > count - 1) ctx.selectedEpisode = 0;

  const TEpisode* e = EpisodeAt(ctx, ctx.selectedEpisode);
  if (Select(ctx) && e != nullptr) {
    if (ctx.game.koniecgry) {
      MenuStartNewGame(ctx, env, newEpisodeGame);
    } else {
      // An episode was finished during a run: the next one goes on with the same lander and cash.
      ctx.menuActive = false;
      ctx.sfx->muzyke_wylacz();
      ctx.menuItem = 0;
      // Set back to 0 to match the first mission file, which is passed on the next line.
      ctx.episodeMission = 0;
      SetupMission(ctx, e->misje.empty() ? std::string() : e->misje.front(), env.gameFolder);
    }
    return;
  }
  // Escape works only with no run in progress; during a run the player goes on by choosing an
  // episode.
  if (Pressed(ctx, keyEscape) && ctx.game.koniecgry) {
    ctx.menuScreen = mainMenu;
    ctx.menuTicks = 0;
    ctx.menuItem = 3;
  }
}

void SandboxSettingsTick(TGameContext& ctx, const TShellEnvironment& env) {
  MoveHighlight(ctx, kSandboxLastItem);
  const bool select = Select(ctx);
  // The settings are edited in place in ctx.config, so leaving with Escape keeps the changes.
  TSandboxSettings& s = ctx.config->SandboxSettings;
  switch (ctx.menuItem) {
    case 0: StepOneToTwentyFive(ctx, s.difficultyLevel); break;
    case 1: StepSetting(ctx, s.mapSize, 3); break;
    case 2: StepSetting(ctx, s.terrainHeight, 4); break;
    case 3: StepSetting(ctx, s.windStrength, 3); break;
    case 4: StepSetting(ctx, s.gravity, 3); break;
    case 5: StepSetting(ctx, s.airDensity, 3); break;
    case 6: StepSetting(ctx, s.landfieldsCount, 3); break;
    case 7: StepSetting(ctx, s.survivorsCount, 3); break;
    case 8: StepSetting(ctx, s.turretsCount, 3); break;
    case 9: StepSetting(ctx, s.fightersCount, 3); break;
    default: break;
  }
  // The return keeps the back test below from reopening the main menu after the game has started.
  if (select && ctx.menuItem == kSandboxBeginItem) {
    MenuStartNewGame(ctx, env, newSandboxGame);
    return;
  }
  if (Pressed(ctx, keyEscape) || (select && ctx.menuItem == kSandboxLastItem)) {
    ctx.menuScreen = mainMenu;
    ctx.menuTicks = 0;
    ctx.menuItem = 2;
  }
}

void SettingsTick(TGameContext& ctx) {
  MoveHighlight(ctx, kSettingsLastItem);
  TConfig& c = *ctx.config;
  switch (ctx.menuItem) {
    case 0:
      if (AdjustLevel(ctx, c.Sound.SoundVolume, kVolumeStep, kVolumeJump, kMaxVolume)) {
        // SetVolumes takes both levels, so the unchanged one is passed along. The call comes right
        // after the key press, which lets the player hear the new level while adjusting it.
        ctx.sfx->SetVolumes(c.Sound.SoundVolume, c.Sound.MusicVolume);
      }
      break;
    case 1:
      if (AdjustLevel(ctx, c.Sound.MusicVolume, kVolumeStep, kVolumeJump, kMaxVolume)) {
        ctx.sfx->SetVolumes(c.Sound.SoundVolume, c.Sound.MusicVolume);
      }
      break;
    default:
      AdjustLevel(ctx, c.Display.Brightness, kBrightnessStep, kBrightnessJump, kMaxBrightness);
      break;
  }
  if (Pressed(ctx, keyEscape)) {
    // The screen can be reached from the main menu or from a flight. After a finished game it
    // returns to item 5, which opened it.
    if (ctx.game.koniecgry) {
      ctx.menuScreen = mainMenu;
      ctx.menuTicks = 0;
      ctx.menuItem = 5;
    } else {
      ctx.menuActive = false;  // back to the paused flight
    }
  }
}

}  // namespace

void MenuStartNewGame(TGameContext& ctx, const TShellEnvironment& env, int32_t kind) {
  ctx.menuActive = false;
  ctx.sfx->muzyke_wylacz();
  // The slot is -1, outside the range that MenuLoadGame accepts, because no save is involved.
  StartNewGame(ctx, -1, kind, env.gameFolder);
}

bool MenuLoadGame(TGameContext& ctx, const TShellEnvironment& env, int32_t slot) {
  // The range is tested before the slot is read, and both tests come before the menu closes. A
  // false result therefore leaves the menu and the music as they were.
  if (slot < 0 || slot >= kSaveSlots || !ctx.saveGames[static_cast<size_t>(slot)].jest) return false;
  ctx.menuActive = false;
  ctx.sfx->muzyke_wylacz();
  StartNewGame(ctx, slot, newStandardGame, env.gameFolder);
  return true;
}

// Only one handler runs per call, so a screen opened by a key press does not also act on that
// press within the same tick.
void MenuTick(TGameContext& ctx, const TShellEnvironment& env) {
  switch (ctx.menuScreen) {
    case mainMenu: MainMenuTick(ctx, env); break;
    case saveGameScreen: SlotsTick(ctx, env, true); break;
    case shopScreen: ShopTick(ctx, env); break;
    case loadGameScreen: SlotsTick(ctx, env, false); break;
    case extraMissionsScreen: ExtraMissionsTick(ctx, env); break;
    case sandboxSettingsScreen: SandboxSettingsTick(ctx, env); break;
    case settingsScreen: SettingsTick(ctx); break;
    default: break;
  }
}

}  // namespace pelicarto
