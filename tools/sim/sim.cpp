/*
 * Runs the game without a window or sound, driven by command-line options, and prints its state as
 * JSON lines. ParseArguments turns the words into TOptions, and Run then reads the key script,
 * builds scripted devices, configuration and context, runs the loading sequence, applies the
 * chosen start and steps the game tick by tick. The script becomes a list of events sorted by
 * tick, which Run feeds into the devices just before the tick they belong to. Malformed options or
 * script lines surface as std::invalid_argument; Run catches it for the script, while
 * ParseArguments leaves it to its caller.
 */
#include "sim.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <ctime>
#include <exception>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "game/ports/messages.h"
#include "game/ports/sound.h"
#include "game/shell/loading.h"
#include "game/shell/menus.h"
#include "game/shell/mission_clock.h"
#include "game/shell/tick.h"
#include "game/world/context.h"
#include "game/world/savegame.h"
#include "shared/config/config.h"
#include "shared/input/power_input.h"
#include "shared/input/scan_codes.h"
#include "shared/input/scripted_input.h"

namespace pelicarto::sim {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Codes run from 1 to this; KeyCodeOf keeps 0 free to mean "no such key".
constexpr int kMaxKeyCode = 255;

// True only when the whole text is one number that fits T. "12x" fails because parsing stops
// before the x, and from_chars accepts neither leading blanks nor a plus sign. Look at value only
// after true: for "12x" it has already been set to 12.
template <class T>
bool ParseNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// The one way the parsers here report bad input, so a caller has a single exception type to catch.
// Being noreturn, it lets checks be written without a return after them.
[[noreturn]] void Fail(const std::string& why) {
  throw std::invalid_argument(why);
}

// Both bounds are inclusive. T is named at the call so that it sets the parsing rules too: with
// uint32_t, "-1" is refused by the parser itself instead of wrapping round to a large value.
template <class T>
T NumberArgument(const std::string& option, const std::string& text, T low, T high) {
  T value{};
  if (!ParseNumber(text, value) || value < low || value > high) {
    Fail(option + " wants a number from " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
         text + "\"");
  }
  return value;
}

// Removing '\r' as well lets scripts with Windows line endings parse like others. Text of blanks
// alone gives an empty string, which ParseKeyScript takes as a line to skip.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Loading without a platform: the input component is the scripted keyboard; sounds, textures and
// models are skipped.
class THeadlessLoading final : public TLoadingHooks {
 public:
  explicit THeadlessLoading(TPowerInput& input) : input_(input) {}
  // Ignores the context and initialises the object given to the constructor; Run passes the same
  // one it stored in ctx.input.
  void InitInput(TGameContext&) override { input_.Initialize(); }

 private:
  // Not owned: the input must outlive this object, which Run ensures by declaring it first.
  TPowerInput& input_;
};

// Counts the entries whose jest flag is set, not the size of the table, since entries with the
// flag cleared may still be in it.
template <class T>
int32_t LiveCount(const std::vector<T>& table) {
  return static_cast<int32_t>(std::count_if(table.begin(), table.end(), [](const T& e) { return e.jest; }));
}

// ordered_json keeps insertion order, so the order of the entries here is the order of the keys in
// the output. Renaming or moving one changes what readers of the lines see.
json GameJson(const TGame& g) {
  return json{
      {"jakiemisje", g.jakiemisje},
      {"rodzajmisji", g.rodzajmisji},
      {"ilepilotow", g.ilepilotow},
      {"zginelo", g.zginelo},
      {"zabranych", g.zabranych},
      {"minimum", g.minimum},
      {"pilotowbiegniedomatki", g.pilotowbiegniedomatki},
      {"sandboxMode", g.sandboxMode},
      {"iledzialek", g.iledzialek},
      {"dzialekzniszczonych", g.dzialekzniszczonych},
      {"dzialekminimum", g.dzialekminimum},
      {"fightersDestroyed", g.fightersDestroyed},
      {"fightersMinimum", g.fightersMinimum},
      {"poziomupgrade", g.poziomupgrade},
      {"czas", g.czas},
      {"etap", g.etap},
      {"kamera", g.kamera},
      {"jestkamera", g.jestkamera},
      {"katkamera", g.katkamera},
      {"planeta", g.planeta},
      {"difficultyLevel", g.difficultyLevel},
      {"zycia", g.zycia},
      {"kasa", g.kasa},
      {"pkt", g.pkt},
      {"czasdorozpoczecia", g.czasdorozpoczecia},
      {"koniecgry", g.koniecgry},
      {"misjawypelniona", g.misjawypelniona},
      {"moznakonczyc", g.moznakonczyc},
      {"returnToMothership", g.returnToMothership},
      {"pauza", g.pauza},
      {"nazwaplanety", g.nazwaplanety},
      {"tekstintro", g.tekstintro},
      {"tekstoutrowin", g.tekstoutrowin},
      {"tekstoutrolost", g.tekstoutrolost},
      {"pozycjaYtekstuintro", g.pozycjaYtekstuintro},
      {"nazwamp3", g.nazwamp3},
  };
}

json PlayerJson(const TPlayer& p) {
  return json{
      {"x", p.x},
      {"y", p.y},
      {"z", p.z},
      {"cieny", p.cieny},
      {"dx", p.dx},
      {"dy", p.dy},
      {"dz", p.dz},
      {"nacisk", p.nacisk},
      {"kier", p.kier},
      {"szybkier", p.szybkier},
      {"szyb", p.szyb},
      {"wykrecsila", p.wykrecsila},
      {"swiatlodol", p.swiatlodol},
      {"swiatlotyl", p.swiatlotyl},
      {"swiatlogora", p.swiatlogora},
      {"swiatlolewo", p.swiatlolewo},
      {"swiatloprawo", p.swiatloprawo},
      {"sila", p.sila},
      {"maxsila", p.maxsila},
      {"temp", p.temp},
      {"chlodz", p.chlodz},
      {"paliwo", p.paliwo},
      {"maxpaliwa", p.maxpaliwa},
      {"zyje", p.zyje},
      {"stoi", p.stoi},
      {"namatce", p.namatce},
      {"mothershipTime", p.mothershipTime},
      {"pilotow", p.pilotow},
      {"ladownosc", p.ladownosc},
      {"zlychpilotow", p.zlychpilotow},
      {"grlot", p.grlot},
      {"maxrakiet", p.maxrakiet},
      {"ilerakiet", p.ilerakiet},
      {"maxdzialko", p.maxdzialko},
      {"iledzialko", p.iledzialko},
      {"stronastrzalu", p.stronastrzalu},
      {"oslonablysk", p.oslonablysk},
      {"namierzone", p.namierzone},
      {"conamierzone", p.conamierzone},
      {"_namierzone", p._namierzone},
      {"_conamierzone", p._conamierzone},
      {"odlegloscnamierzonegodzialka", p.odlegloscnamierzonegodzialka},
      {"zlywsrodku", p.zlywsrodku},
      {"alienSteerDirection", p.alienSteerDirection},
      {"alienSteerForward", p.alienSteerForward},
      {"alienSteerTime", p.alienSteerTime},
      {"uszkodzenia", p.uszkodzenia},
      {"randuszkodzenia", p.randuszkodzenia},
      {"silaskrzywien", p.silaskrzywien},
  };
}

json CountsJson(const TGameContext& ctx) {
  int32_t survivors = 0;
  // These entries are reached through a pointer, so LiveCount, which reads e.jest directly, does
  // not fit. No entry may be null.
  for (const auto& s : ctx.survivors) survivors += s->jest ? 1 : 0;
  int32_t smokes = 0;
  for (const TSmoke& s : ctx.smokes) smokes += s.jest ? 1 : 0;
  return json{
      {"turrets", LiveCount(ctx.turrets)}, {"fighters", LiveCount(ctx.fighters)},
      {"rockets", LiveCount(ctx.rockets)}, {"trash", LiveCount(ctx.trash)},
      {"sparks", LiveCount(ctx.sparks)},   {"lights", LiveCount(ctx.lights)},
      {"survivors", survivors},            {"smokes", smokes},
  };
}

// Writes one object per line: -1 turns indentation off, and line breaks inside strings are
// escaped. With the replace handler, bytes that are not valid UTF-8 in game texts become the
// replacement character; the default handler would throw and end the run.
void PrintLine(std::ostream& out, const json& line) {
  out << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

// What the menus would do to begin the run; false with a message when it cannot begin.
bool ApplyStart(TGameContext& ctx, const TShellEnvironment& env, const TOptions& o, std::ostream& err) {
  // A title start leaves introActive as loading set it; the other starts clear it before calling
  // the menu functions.
  if (o.start == TStart::Title) return true;
  ctx.introActive = false;
  switch (o.start) {
    case TStart::Standard:
      // The mission number travels through the context, so it has to be set before
      // MenuStartNewGame is called.
      ctx.standardStartMission = o.startNumber;
      MenuStartNewGame(ctx, env, newStandardGame);
      break;
    case TStart::Random:
      ctx.randomStartMission = o.startNumber;
      MenuStartNewGame(ctx, env, newRandomGame);
      break;
    case TStart::Sandbox:
      MenuStartNewGame(ctx, env, newSandboxGame);
      break;
    // Only Slot gets here, because Title has already returned.
    default:
      if (!MenuLoadGame(ctx, env, o.startNumber)) {
        err << "pelicarto-sim: save slot " << o.startNumber << " is empty\n";
        return false;
      }
      break;
  }
  return true;
}

}  // namespace

// The ranges in this text are typed by hand. Keep them in step with the limits in ParseArguments
// and ParseJoystickLine.
std::string Usage() {
  return "usage: pelicarto-sim [options]\n"
         "  --start title | standard N | random N | sandbox | slot K\n"
         "                      begin as the menus would (N mission 1..25, K save slot 0..9)\n"
         "  --seed S            every seeding from the clock uses S instead\n"
         "  --keys FILE         input script, one line each: 'TICK down KEY', 'TICK up KEY',\n"
         "                      'TICK joy N button B down|up', 'TICK joy N axis A VALUE' (-32768..32767),\n"
         "                      'TICK joy N hat H VALUE' (hundredths of a degree, -1 centred)\n"
         "  --ticks N           ticks to run (default 600)\n"
         "  --every K           print the state every K ticks (always after the last)\n"
         "  --bench             no state lines; print the ticks per second\n"
         "  --config FILE       configuration file (default: the built-in defaults)\n"
         "  --game-folder DIR   folder with Data/ and ExtraMissions/ (default: current directory)\n"
         "  --saves FILE        save-game file (default: the per-user one)\n";
}

// Expects the arguments without the program name, as the first element is already treated as an
// option. They are read left to right, so a repeated option overwrites its earlier value.
TOptions ParseArguments(const std::vector<std::string>& args) {
  TOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the word it returns, so the loop does not see that word as an option. It takes
    // whatever comes next: "--keys --bench" names a file "--bench". The reference a still names
    // the option afterwards, which the messages rely on.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) Fail(a + " needs a value");
      return args[++i];
    };
    if (a == "--start") {
      const std::string mode = value();
      if (mode == "title") {
        o.start = TStart::Title;
      } else if (mode == "standard" || mode == "random") {
        o.start = mode == "standard" ? TStart::Standard : TStart::Random;
        // A second call to value() takes the word after the mode: for "--start standard 7" the
        // first gives "standard", this one "7", and i ends two further on.
        o.startNumber = NumberArgument<int32_t>("--start " + mode, value(), 1, 25);
      } else if (mode == "sandbox") {
        o.start = TStart::Sandbox;
      } else if (mode == "slot") {
        o.start = TStart::Slot;
        o.startNumber = NumberArgument<int32_t>("--start slot", value(), 0, kSaveSlots - 1);
      } else {
        Fail("unknown start \"" + mode + "\"");
      }
    } else if (a == "--seed") {
      o.seed = NumberArgument<uint32_t>(a, value(), 0, UINT32_MAX);
    } else if (a == "--keys") {
      o.keys = value();
    } else if (a == "--ticks") {
      o.ticks = NumberArgument<int64_t>(a, value(), 0, INT64_MAX);
    } else if (a == "--every") {
      // Zero cannot be typed here, though Run accepts it in TOptions as "print only the final
      // state".
      o.every = NumberArgument<int64_t>(a, value(), 1, INT64_MAX);
    } else if (a == "--bench") {
      o.bench = true;
    } else if (a == "--config") {
      o.config = value();
    } else if (a == "--game-folder") {
      o.gameFolder = value();
    } else if (a == "--saves") {
      o.saveFile = value();
    } else {
      Fail("unknown option \"" + a + "\"");
    }
  }
  return o;
}

// A number is tried first and is final: "300" gives 0 without a search by name, and a key whose
// name is itself a number must be given by its code. Names must match exactly, case included, and
// the lowest code wins if two keys share one.
int KeyCodeOf(const std::string& name) {
  int code = 0;
  if (ParseNumber(name, code)) return code >= 1 && code <= kMaxKeyCode ? code : 0;
  for (int k = 1; k <= kMaxKeyCode; ++k) {
    if (HasKeyName(k) && GetKeyName(k) == name) return k;
  }
  return 0;
}

namespace {

// "joy N button B down|up", "joy N axis A VALUE", "joy N hat H VALUE" (the words after the tick).
TKeyEvent ParseJoystickLine(std::istringstream& fields, const std::string& where) {
  // The tick stays unset here; ParseKeyScript fills it in.
  TKeyEvent e;
  std::string joy, what, index, value, extra;
  // Missing words stay empty and are refused by the checks below, since an empty text is neither a
  // number nor "down" or "up". The fifth word exists only to catch surplus text.
  fields >> joy >> what >> index >> value >> extra;
  if (!ParseNumber(joy, e.joy) || e.joy < 0 || e.joy >= kMaxScriptJoysticks)
    Fail(where + "joystick \"" + joy + "\" is not a number from 0 to " + std::to_string(kMaxScriptJoysticks - 1));
  if (!extra.empty()) Fail(where + "unexpected \"" + extra + "\" at the end");
  // These limits protect Apply, which indexes the button, axis and hat arrays without checking.
  // They also match the capabilities Run gives each joystick.
  const auto number = [&](const std::string& text, int lo, int hi, const char* name) {
    int n = 0;
    if (!ParseNumber(text, n) || n < lo || n > hi)
      Fail(where + name + " \"" + text + "\" is not a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return n;
  };
  if (what == "button") {
    e.kind = TKeyEvent::TKind::kJoyButton;
    e.index = number(index, 0, 127, "button");
    if (value != "down" && value != "up") Fail(where + "expected \"down\" or \"up\", not \"" + value + "\"");
    e.down = value == "down";
  } else if (what == "axis") {
    e.kind = TKeyEvent::TKind::kJoyAxis;
    e.index = number(index, 0, 7, "axis");
    e.value = number(value, -32768, 32767, "axis value");
  } else if (what == "hat") {
    e.kind = TKeyEvent::TKind::kJoyHat;
    e.index = number(index, 0, 3, "hat");
    // Hundredths of a degree, so 9000 is a quarter turn and 35999 the last step before a full
    // circle; -1 means centred.
    e.value = number(value, -1, 35999, "hat value");
  } else {
    Fail(where + "expected \"button\", \"axis\" or \"hat\" after the joystick, not \"" + what + "\"");
  }
  return e;
}

}  // namespace

// Blank lines and lines starting with '#' are skipped but still counted, so the number in an error
// message matches the file. The first bad line ends parsing with an exception, and no events are
// returned.
std::vector<TKeyEvent> ParseKeyScript(std::istream& in) {
  std::vector<TKeyEvent> events;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string text = Trim(line);
    if (text.empty() || text.front() == '#') continue;
    const auto where = [&] { return "key script line " + std::to_string(number) + ": "; };
    std::istringstream fields(text);
    std::string tick, action;
    fields >> tick >> action;
    int64_t when = 0;
    // Run counts from 1 and moves past an event only when its tick comes up. An event at tick 0
    // would never match and would hold back all those after it.
    if (!ParseNumber(tick, when) || when < 1) Fail(where() + "\"" + tick + "\" is not a tick number (1 or more)");
    if (action == "joy") {
      TKeyEvent e = ParseJoystickLine(fields, where());
      e.tick = when;
      events.push_back(e);
      continue;
    }
    std::string key;
    // Takes the rest of the line rather than one word, so that key names may contain spaces.
    std::getline(fields, key);
    key = Trim(key);
    TKeyEvent e;
    e.tick = when;
    if (action != "down" && action != "up")
      Fail(where() + "expected \"down\", \"up\" or \"joy\", not \"" + action + "\"");
    e.down = action == "down";
    e.code = KeyCodeOf(key);
    if (e.code == 0) Fail(where() + "no key is named \"" + key + "\"");
    events.push_back(e);
  }
  // Run walks the list once, forwards, so it must be in tick order. The sort is stable to keep
  // file order within a tick: "5 down" followed by "5 up" for one key leaves it released.
  std::stable_sort(events.begin(), events.end(), [](const TKeyEvent& a, const TKeyEvent& b) { return a.tick < b.tick; });
  return events;
}

namespace {

// Applies one script line to the scripted devices.
void Apply(const TKeyEvent& e, TScriptedInput& devices) {
  if (e.kind == TKeyEvent::TKind::kKey) {
    devices.SetKeyDown(e.code, e.down);
    return;
  }
  // at() throws if the joystick does not exist; Run adds enough of them for the events it has
  // parsed.
  TDIJoyState2& s = devices.Joysticks().at(static_cast<std::size_t>(e.joy)).state;
  switch (e.kind) {
    case TKeyEvent::TKind::kJoyButton:
      // DirectInput marks a pressed button by the high bit of its byte.
      s.rgbButtons[e.index] = e.down ? 0x80 : 0x00;
      break;
    case TKeyEvent::TKind::kJoyAxis: {
      // Maps the script's axis number to a field: 0 to 2 are X, Y and Z, 3 to 5 the rotations, 6
      // and 7 the two sliders.
      int32_t* axes[] = {&s.lX, &s.lY, &s.lZ, &s.lRx, &s.lRy, &s.lRz, &s.rglSlider[0], &s.rglSlider[1]};
      *axes[e.index] = e.value;
      break;
    }
    case TKeyEvent::TKind::kJoyHat:
      s.rgdwPOV[e.index] = e.value < 0 ? kPovCentred : static_cast<uint32_t>(e.value);
      break;
    case TKeyEvent::TKind::kKey:
      break;
  }
}

}  // namespace

// Only reads its arguments, so printing more or less often does not alter the run. The whole of
// messages.shown goes into each line.
json StateJson(int64_t tick, const TGameContext& ctx, const TRecordingMessages& messages, const TPowerInput& input) {
  json shown = json::array();
  for (const auto& m : messages.shown) {
    shown.push_back(json{{"title", m.title}, {"text", m.text}, {"question", m.question}});
  }
  json line{
      {"tick", tick},
      {"introActive", ctx.introActive},
      {"menuActive", ctx.menuActive},
      {"menuScreen", ctx.menuScreen},
      {"menuItem", ctx.menuItem},
      {"sequenceTicks", ctx.sequenceTicks},
      {"sequenceStep", ctx.sequenceStep},
      {"tickCount", ctx.tickCount},
      {"game", GameJson(ctx.game)},
      {"player", PlayerJson(ctx.player)},
      {"mothership", json{{"x", ctx.mothership.x}, {"y", ctx.mothership.y}, {"z", ctx.mothership.z}}},
      {"counts", CountsJson(ctx)},
      {"messages", shown},
  };
  // Runs that script joysticks say how many the game sees.
  if (input.JoystickCount() > 0) line["joysticks"] = input.JoystickCount();
  return line;
}

// Returns 0 after a run, including one the game ended early, and 2 when the script, configuration
// or start cannot be used, with the reason on err.
int Run(const TOptions& o, std::ostream& out, std::ostream& err) {
  std::vector<TKeyEvent> events;
  if (!o.keys.empty()) {
    std::ifstream file(o.keys);
    if (!file) {
      err << "pelicarto-sim: cannot read the key script " << o.keys << '\n';
      return 2;
    }
    try {
      events = ParseKeyScript(file);
    } catch (const std::invalid_argument& e) {
      err << "pelicarto-sim: " << e.what() << '\n';
      return 2;
    }
  }

  TScriptedInput keyboard;
  keyboard.SetFocus(true);
  // As many scripted joysticks as the script names, present from the start; the input reads
  // joysticks as the game does.
  int joysticks = 0;
  // Sized by the highest number used, not by how many differ: a script that names only joystick 2
  // gets three, so that index 2 exists.
  for (const auto& e : events)
    if (e.kind != TKeyEvent::TKind::kKey) joysticks = std::max(joysticks, e.joy + 1);
  for (int j = 0; j < joysticks; ++j) {
    auto& script = keyboard.AddJoystick();
    script.name = "Scripted joystick " + std::to_string(j);
    script.caps = {8, 128, 4};
  }
  TPowerInput input(&keyboard);
  input.SetDoJoystick(true);
  // Without --config the defaults are used; the file named here is never read or written.
  TConfig config(o.config.empty() ? fs::path("pelicarto-sim.config") : o.config);
  config.GameController.SetInput(&input);
  config.PrepareControls();
  // Defaults go in before LoadConfig, so that values from the file are applied on top of them and
  // not overwritten.
  config.SetDefaults();
  if (!o.config.empty()) {
    try {
      config.LoadConfig();
    } catch (const std::exception& e) {
      err << "pelicarto-sim: the configuration cannot be used: " << e.what() << '\n';
      return 2;
    }
  }

  TGameContext ctx;
  TNullSound sound;
  TRecordingMessages messages;
  // The context holds plain pointers to this function's local objects, so nothing may keep using
  // it after Run returns.
  ctx.config = &config;
  ctx.input = &input;
  ctx.sfx = &sound;
  ctx.messages = &messages;
  bool quit = false;
  // The callback only sets a flag that the loop tests before the next tick; the tick that asks to
  // quit still completes and is printed if due.
  const TShellEnvironment env{o.gameFolder, o.saveFile, [&quit] { quit = true; }};

  ctx.clockSeed = o.seed;  // every seeding from the clock, loading included, takes it instead
  THeadlessLoading loading(input);
  RunLoadingSequence(ctx, loading, env);
  if (!ApplyStart(ctx, env, o, err)) return 2;

  TTickClock tickClock;
  TMissionClock clock(tickClock);
  size_t next = 0;
  // Both clocks start after loading and ApplyStart, so the bench figures cover the tick loop
  // alone.
  const auto started = std::chrono::steady_clock::now();
  const std::clock_t cpuStarted = std::clock();
  int64_t tick = 0;
  while (tick < o.ticks && !quit) {
    ++tick;
    // This tick's key changes, taken by its input update.
    for (; next < events.size() && events[next].tick == tick; ++next) Apply(events[next], keyboard);
    GameTick(ctx, env);
    // The tick clock advances before the mission clock is polled, so the poll already sees this
    // tick.
    tickClock.Tick();
    clock.Poll(ctx);
    if (!o.bench && o.every > 0 && tick % o.every == 0) PrintLine(out, StateJson(tick, ctx, messages, input));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double cpuSeconds = static_cast<double>(std::clock() - cpuStarted) / CLOCKS_PER_SEC;

  if (o.bench) {
    // CPU time as well: on a busy machine it says more than the wall clock.
    const auto rate = [tick](double s) { return s > 0 ? static_cast<double>(tick) / s : 0.0; };
    PrintLine(out, json{{"ticks", tick},
                        {"seconds", seconds},
                        {"ticksPerSecond", rate(seconds)},
                        {"cpuSeconds", cpuSeconds},
                        {"ticksPerCpuSecond", rate(cpuSeconds)}});
  } else if (o.every == 0 || tick % o.every != 0 || tick == 0) {
    // Prints the final state unless the loop just did: with --every 100, 250 ticks give lines at
    // 100, 200 and, from here, 250, while 200 ticks add nothing. Tick 0 needs its own test because
    // 0 % every is 0 although no line was printed. Testing every == 0 first keeps the remainder
    // from dividing by zero.
    PrintLine(out, StateJson(tick, ctx, messages, input));
  }
  return 0;
}

}  // namespace pelicarto::sim
