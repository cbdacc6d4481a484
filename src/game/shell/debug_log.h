#pragma once
// An opt-in trace of the game's state for the people who test it: with the environment variable
// PELICARTO_DEBUG_LOG naming a file, the game writes one line to it whenever the state the
// player sees changes (title, menu screen and highlight, mission stage, pause, counters, the
// lander landing or taking off) and once a second during flight. Without the variable nothing
// is opened and nothing is computed.
//
// Each line is "key=value" pairs separated by spaces, for example
//   tick=812 why=change state=flight mission=0 lives=5 cash=0 points=0 time=420 fuel=100.0 ...
// so scripts can pick fields with grep or awk. `why` is "change" or "second"; `mission` is the
// game's mission counter (the 1-based number of the mission being played), `episodeMission` the
// index of the episode's next mission, `aboard` / `running` / `delivered` / `required` the
// survivors on board, on the deck walking to the door, saved, and the mission's minimum; `god`
// whether the invulnerability cheat is on. Every line ends with `frames`, the frames drawn so
// far, so that the frame rate over a stretch of ticks can be read from two lines.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "game/world/records.h"

namespace pelicarto {

struct TGameContext;

// Environment variable that names the log file.
inline constexpr const char kDebugLogVariable[] = "PELICARTO_DEBUG_LOG";

// The name the log gives the current state: "title", "menu:<screen>" (main, save, shop, load,
// extra, sandbox, settings), "arrival", "flight", "pause", "departure", "gameover".
std::string DebugStateName(const TGameContext& ctx);

// The line the log writes for the state of ctx (without the trailing newline).
std::string DebugStateLine(const TGameContext& ctx, int64_t tick, const char* why);

class TDebugLog {
 public:
  // Writes to `file`, which the log owns and closes.
  explicit TDebugLog(std::FILE* file);
  ~TDebugLog();
  TDebugLog(const TDebugLog&) = delete;
  TDebugLog& operator=(const TDebugLog&) = delete;

  // The log named by PELICARTO_DEBUG_LOG, or null when the variable is unset or empty. A file
  // that cannot be opened for writing is reported on stderr and the game runs without a log.
  static std::unique_ptr<TDebugLog> FromEnvironment();
  // The log written to `path` (created or emptied), or null when it cannot be opened.
  static std::unique_ptr<TDebugLog> Open(const std::string& path);

  // Call after every tick: writes a line when the watched state changed since the last line,
  // and once every 60 ticks while a mission is in flight.
  void AfterTick(const TGameContext& ctx);
  // Call after every frame drawn.
  void AfterFrame() { ++frames_; }

 private:
  // The parts of the state whose change is worth a line (continuous values such as the fuel
  // and the position are only written, never compared).
  struct TWatched {
    std::string state;
    int32_t menuItem = 0, startMission = 0, selectedEpisode = 0, episodeMission = 0;
    int32_t mission = 0, lives = 0, aboard = 0, delivered = 0, running = 0, required = 0;
    int64_t cash = 0, points = 0;
    std::array<uint8_t, kUpgradeKinds> upgrades{};
    bool onGround = false, onDeck = false, alive = false, finishable = false, achieved = false;
    bool operator==(const TWatched&) const = default;
  };
  static TWatched Watch(const TGameContext& ctx);
  void Write(const TGameContext& ctx, const char* why);

  std::FILE* file_;
  int64_t ticks_ = 0;
  int64_t flightTicks_ = 0;
  int64_t frames_ = 0;
  bool written_ = false;
  TWatched last_;
};

}  // namespace pelicarto
