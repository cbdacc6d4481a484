/*
 * Writes the state of the game as text lines, driven by AfterTick. Each tick, Watch copies the
 * discrete values into a TWatched, and AfterTick compares that copy with the one from the last
 * change line to decide whether Write is due. Write formats the line from the live context through
 * DebugStateLine and adds the frame count. FromEnvironment and Open are the ways to get a log with
 * a file that is known to be open.
 */
#include "game/shell/debug_log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "game/world/context.h"

namespace pelicarto {

namespace {

// One line a second at the game's 60 ticks a second.
constexpr int64_t kTicksPerLine = 60;

const char* ScreenName(uint8_t screen) {
  switch (screen) {
    case mainMenu:
      return "main";
    case saveGameScreen:
      return "save";
    case shopScreen:
      return "shop";
    case loadGameScreen:
      return "load";
    case extraMissionsScreen:
      return "extra";
    case sandboxSettingsScreen:
      return "sandbox";
    case settingsScreen:
      return "settings";
    default:
      return "unknown";
  }
}

// The minimum that applies depends on the mission kind: survivors, turrets, or fighters for every
// other kind. The log line and Watch both use this, so the printed value and the compared one
// agree.
int32_t Required(const TGame& g) {
  switch (g.rodzajmisji) {
    case rescueMission:
      return g.minimum;
    case turretMission:
      return g.dzialekminimum;
    default:
      return g.fightersMinimum;
  }
}

// Pause is not checked here, so a paused flight still counts as flight for the once-a-second
// lines.
bool InFlight(const TGameContext& ctx) {
  return !ctx.introActive && !ctx.menuActive && ctx.game.etap == missionFlight;
}

}  // namespace

// The order of the tests decides the name when several conditions hold: the title hides the menu,
// the menu hides the mission stage, and a pause hides a finished game.
std::string DebugStateName(const TGameContext& ctx) {
  if (ctx.introActive) return "title";
  if (ctx.menuActive) return std::string("menu:") + ScreenName(ctx.menuScreen);
  switch (ctx.game.etap) {
    case missionArrival:
      return "arrival";
    case missionFlight:
      if (ctx.game.pauza) return "pause";
      return ctx.game.koniecgry ? "gameover" : "flight";
    case missionDeparture:
      return "departure";
    default:
      return "unknown";
  }
}

std::string DebugStateLine(const TGameContext& ctx, int64_t tick, const char* why) {
  const TGame& g = ctx.game;
  const TPlayer& p = ctx.player;
  const std::string state = DebugStateName(ctx);
  char line[768];
  // snprintf cuts the line at the buffer's size instead of writing past it. The arguments must
  // stay in the order of the format; the 64-bit values are cast to long long to match %lld, and
  // flags are printed as 1 or 0.
  std::snprintf(line, sizeof line,
                "tick=%lld why=%s state=%s item=%d start=%d episode=%d episodes=%zu episodeMission=%d "
                "game=%d kind=%d sandbox=%d over=%d mission=%d lives=%d cash=%lld points=%lld time=%d "
                "fuel=%.1f shield=%.1f alive=%d ground=%d deck=%d aboard=%d running=%d delivered=%d "
                "required=%d turrets=%d fighters=%d finishable=%d achieved=%d upgrades=%d,%d,%d,%d,%d,%d "
                "god=%d pos=%.1f,%.1f,%.1f",
                static_cast<long long>(tick), why, state.c_str(), ctx.menuItem, ctx.standardStartMission,
                ctx.selectedEpisode, ctx.episodes.size(), ctx.episodeMission, g.jakiemisje, g.rodzajmisji,
                g.sandboxMode ? 1 : 0, g.koniecgry ? 1 : 0, g.planeta, g.zycia, static_cast<long long>(g.kasa),
                static_cast<long long>(g.pkt), g.czas, p.paliwo, p.sila, p.zyje ? 1 : 0, p.stoi ? 1 : 0,
                p.namatce ? 1 : 0, p.pilotow, g.pilotowbiegniedomatki, g.zabranych, Required(g),
                g.dzialekzniszczonych, g.fightersDestroyed, g.moznakonczyc ? 1 : 0, g.misjawypelniona ? 1 : 0,
                g.poziomupgrade[0], g.poziomupgrade[1], g.poziomupgrade[2], g.poziomupgrade[3],
                g.poziomupgrade[4], g.poziomupgrade[5], ctx.cheatCodes.god ? 1 : 0, p.x, p.y, p.z);
  return line;
}

TDebugLog::TDebugLog(std::FILE* file) : file_(file) {}

TDebugLog::~TDebugLog() {
  if (file_ != nullptr) std::fclose(file_);
}

std::unique_ptr<TDebugLog> TDebugLog::FromEnvironment() {
  const char* path = std::getenv(kDebugLogVariable);
  if (path == nullptr || *path == '\0') return nullptr;
  return Open(path);
}

std::unique_ptr<TDebugLog> TDebugLog::Open(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    // errno is copied at once, because the calls that follow may change it before the message is
    // built.
    const int error = errno;
    std::fprintf(stderr, "Pelicarto: cannot write the debug log \"%s\": %s\n", path.c_str(), std::strerror(error));
    return nullptr;
  }
  return std::make_unique<TDebugLog>(file);
}

// A value added here needs a field in TWatched, whose defaulted comparison then includes it.
// Values that change almost every tick would turn nearly every tick into a change line.
TDebugLog::TWatched TDebugLog::Watch(const TGameContext& ctx) {
  const TGame& g = ctx.game;
  const TPlayer& p = ctx.player;
  TWatched w;
  w.state = DebugStateName(ctx);
  w.menuItem = ctx.menuItem;
  w.startMission = ctx.standardStartMission;
  w.selectedEpisode = ctx.selectedEpisode;
  w.episodeMission = ctx.episodeMission;
  w.mission = g.planeta;
  w.lives = g.zycia;
  w.aboard = p.pilotow;
  w.delivered = g.zabranych;
  w.running = g.pilotowbiegniedomatki;
  w.required = Required(g);
  w.cash = g.kasa;
  w.points = g.pkt;
  w.upgrades = g.poziomupgrade;
  w.onGround = p.stoi;
  w.onDeck = p.namatce;
  w.alive = p.zyje;
  w.finishable = g.moznakonczyc;
  w.achieved = g.misjawypelniona;
  return w;
}

// file_ must not be null here; Open returns no log at all when the file cannot be opened.
void TDebugLog::Write(const TGameContext& ctx, const char* why) {
  const std::string line = DebugStateLine(ctx, ticks_, why) + " frames=" + std::to_string(frames_);
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  // Readers follow the file while the game runs.
  std::fflush(file_);
}

void TDebugLog::AfterTick(const TGameContext& ctx) {
  ticks_ += 1;
  TWatched now = Watch(ctx);
  // written_ forces a line on the first tick, when last_ holds only defaults and could match by
  // chance.
  const bool changed = !written_ || !(now == last_);
  if (InFlight(ctx)) {
    flightTicks_ += 1;
  } else {
    // Leaving flight restarts the count, so the first timed line comes 60 ticks after flight
    // begins again.
    flightTicks_ = 0;
  }
  if (changed) {
    Write(ctx, "change");
    // last_ is replaced only when a line is written, and now is not used after the move.
    last_ = std::move(now);
    // A change line takes the place of a timed one: if something changes on flight tick 60, only
    // "change" is written and the next "second" line can come at tick 120.
    written_ = true;
  } else if (flightTicks_ > 0 && flightTicks_ % kTicksPerLine == 0) {
    Write(ctx, "second");
  }
}

}  // namespace pelicarto
