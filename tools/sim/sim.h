#pragma once
// pelicarto-sim: the game's tick procedure run headless, for regression runs, soak runs and
// benchmarks. No window and no sound; message boxes are recorded; the one-second mission clock
// counts ticks (one second per 60); key presses come from a script.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pelicarto {
class TPowerInput;

struct TGameContext;
class TRecordingMessages;

namespace sim {

// How the run begins, applied before tick 1 as the menus would do it.
enum class TStart { Title, Standard, Random, Sandbox, Slot };

struct TOptions {
  std::filesystem::path config;      // empty: the default configuration
  std::filesystem::path gameFolder;  // Data/ and ExtraMissions/; empty: the current directory
  std::filesystem::path saveFile;    // empty: the per-user save-game file
  std::filesystem::path keys;        // empty: no key presses
  TStart start = TStart::Title;
  int32_t startNumber = 0;  // mission 1..25, or save slot 0..9
  std::optional<uint32_t> seed;
  int64_t ticks = 600;
  int64_t every = 0;  // 0: only the line after the last tick
  bool bench = false;
};

// One scripted key change: in the input update of tick `tick` the key goes down or up.
// One line of the input script: a key going down or up, or a change of a scripted joystick's
// button, axis (raw -32768..32767) or hat (hundredths of a degree, -1 centred).
struct TKeyEvent {
  enum class TKind { kKey, kJoyButton, kJoyAxis, kJoyHat };
  int64_t tick = 0;
  bool down = false;
  int code = 0;
  TKind kind = TKind::kKey;
  int joy = 0;        // joystick number
  int index = 0;      // button, axis or hat number
  int32_t value = 0;  // axis or hat value
};

// The most joysticks a script may name, and their buttons, axes and hats.
inline constexpr int kMaxScriptJoysticks = 8;

// Reads the command line (without the program name). Throws std::invalid_argument with a message
// for the user on a mistake.
TOptions ParseArguments(const std::vector<std::string>& args);

// A key by the name the game gives it ("Z", "Space", "Arrow Left", "F1") or by its decimal scan
// code 1..255; 0 when there is no such key.
int KeyCodeOf(const std::string& name);

// Reads an input script: one event a line, "TICK down KEY", "TICK up KEY", or a scripted
// joystick's "TICK joy N button B down|up", "TICK joy N axis A VALUE", "TICK joy N hat H VALUE";
// blank lines and lines starting with '#' are skipped. Events are returned in tick order (file order within a tick).
// Throws std::invalid_argument naming the line of a mistake.
std::vector<TKeyEvent> ParseKeyScript(std::istream& in);

// The state line printed every `every` ticks; with joysticks present it also counts them.
nlohmann::ordered_json StateJson(int64_t tick, const TGameContext& ctx, const TRecordingMessages& messages,
                                 const TPowerInput& input);

// Runs the whole simulation; returns the exit code. Lines go to `out`, problems to `err`.
int Run(const TOptions& options, std::ostream& out, std::ostream& err);

// The usage text.
std::string Usage();

}  // namespace sim
}  // namespace pelicarto
