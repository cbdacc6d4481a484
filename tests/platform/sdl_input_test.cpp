// The SDL input backend against a real X server: a private Xvfb display started for this test
// program, real key and mouse events sent with xdotool (XTest), and SDL's virtual joystick.

#include "shared/input/sdl/sdl_input.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shared/input/game_controller.h"
#include "shared/input/power_input.h"
#include "shared/input/scan_codes.h"
#include "support/private_x_server.h"

// RunTool hands this environment to the programs it starts, so xdotool sees the DISPLAY that
// XvfbEnvironment sets and sends its events to the private server.
extern char** environ;

// Sanitizer builds: the D-Bus connection SDL opens for its desktop services is never freed by
// libdbus itself; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions();
// The LeakSanitizer runtime looks this function up by its plain C name, hence the C linkage. The
// returned rule drops leaks whose stack passes through that library.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace pelicarto {
namespace {

// Looks for an executable file in the PATH directories, so a missing tool becomes a skipped test
// and not a failed one. Empty PATH entries are passed over.
bool InPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Runs a program to its end; true when it exits with 0.
bool RunTool(const std::vector<std::string>& args) {
  // The pointers borrow the strings in args, which outlive the spawn, and the list has to end with
  // a null pointer. The const_cast is there because the spawn call takes non-const char pointers.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // A signal may interrupt the wait before the child has ended, so it is started again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A private virtual X server for this test program.
class XvfbEnvironment : public ::testing::Environment {
 public:
  // An empty reason means the display is usable. SdlInputTest::SetUp reads it before each test and
  // skips with this text. Being a static inside a function, it is built on first use and does not
  // depend on the order of global construction.
  static std::string& SkipReason() {
    static std::string reason;
    return reason;
  }

  void SetUp() override {
    if (!InPath("Xvfb")) {
      SkipReason() = "Xvfb is not installed";
      return;
    }
    server_ = std::make_unique<test::TPrivateXServer>(640, 480);
    if (!server_->Running()) SkipReason() = server_->Error();
  }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<test::TPrivateXServer> server_;
};

// Registered during static initialization, so it is in place before the tests run. GoogleTest
// takes ownership of the object, and it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const xvfb =
    ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Repeats `step` until `done` holds or the time is up.
bool WaitFor(
    const std::function<bool()>& done, const std::function<void()>& step = [] {},
    std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
  // The step runs before each check, so the condition sees the state that step has just produced.
  // The loop stops at the first success, and tests rely on this to look at an edge in the very
  // update that brought it.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbEnvironment::SkipReason().empty()) GTEST_SKIP() << XvfbEnvironment::SkipReason();
    // SDL drops a click that it takes for the one that gave the window the focus; the test's
    // clicks come from xdotool and must all arrive.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("input test", 0, 0, 320, 240, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_TRUE(Focus(window)) << "the test window never got the keyboard focus";
  }
  void TearDown() override {
    if (other != nullptr) SDL_DestroyWindow(other);
    if (window != nullptr) SDL_DestroyWindow(window);
    if (SDL_WasInit(0) != 0) SDL_Quit();
  }

  // No window manager is started on the private server, so nothing else hands out the focus. The
  // request is repeated in each round until SDL reports the window as focused, because it can fail
  // while the window is not yet shown. Pending events are thrown away in the meantime.
  static bool Focus(SDL_Window* w) {
    return WaitFor([&] { return SDL_GetKeyboardFocus() == w; },
                   [&] {
                     SDL_PumpEvents();
                     SDL_Event e;
                     while (SDL_PollEvent(&e)) {
                     }
                     if (SDL_GetKeyboardFocus() != w) SDL_SetWindowInputFocus(w);
                   });
  }

  static bool NeedXdotool() { return InPath("xdotool"); }

  SDL_Window* window = nullptr;
  // Held by the fixture, so the second window is destroyed even when an assertion leaves the test
  // early.
  SDL_Window* other = nullptr;
};

TEST_F(SdlInputTest, KeyEdgesArriveAsScanCodes) {
  if (!NeedXdotool()) GTEST_SKIP() << "xdotool is not installed";
  // The backend is declared before the input object that holds a pointer to it, so it is destroyed
  // after it. The other tests keep the same order.
  TSdlInput backend(window);
  TPowerInput input(&backend);
  ASSERT_EQ(input.Initialize(), 0);
  ASSERT_EQ(input.Update(), 0);

  // X keycode 113 is the Left arrow (evdev 105 + 8): an extended key, scan code 203.
  ASSERT_TRUE(RunTool({"xdotool", "keydown", "113"}));
  // WaitFor ends on the update in which the key first appears, so the pressed edge can still be
  // read on the next line. One more update clears the edge but leaves the key down.
  ASSERT_TRUE(WaitFor([&] { return input.GetKbdKey(DIK_LEFT); }, [&] { input.Update(); }));
  EXPECT_TRUE(input.GetKPressed(DIK_LEFT));
  ASSERT_EQ(input.Update(), 0);
  EXPECT_TRUE(input.GetKbdKey(DIK_LEFT));
  EXPECT_FALSE(input.GetKPressed(DIK_LEFT));

  // A letter while the arrow is held: its own edge, the arrow stays down.
  ASSERT_TRUE(RunTool({"xdotool", "keydown", "52"}));  // Z
  ASSERT_TRUE(WaitFor([&] { return input.GetKbdKey(DIK_Z); }, [&] { input.Update(); }));
  EXPECT_TRUE(input.GetKPressed(DIK_Z));
  EXPECT_TRUE(input.GetKbdKey(DIK_LEFT));

  ASSERT_TRUE(RunTool({"xdotool", "keyup", "113", "keyup", "52"}));
  // The two releases may arrive in different updates, so the test waits until both keys are up.
  // The extra update that follows ends the last edge.
  ASSERT_TRUE(WaitFor([&] { return !input.GetKbdKey(DIK_LEFT) && !input.GetKbdKey(DIK_Z); },
                      [&] { input.Update(); }));
  ASSERT_EQ(input.Update(), 0);
  EXPECT_FALSE(input.GetKReleased(DIK_LEFT));  // the edge lasted one update
  EXPECT_EQ(input.Finalize(), 0);
}

// Every key of the evdev table, pressed on the X server by its keycode (evdev code + 8), must
// reach the game as the scan code that table gives it: the settings program reads keys by the
// same table, so any difference is a control that can be bound but never fires.
TEST_F(SdlInputTest, EveryKeyCodeGivesTheScanCodeOfTheEvdevTable) {
  if (!NeedXdotool()) GTEST_SKIP() << "xdotool is not installed";
  TSdlInput backend(window);
  TPowerInput input(&backend);
  ASSERT_EQ(input.Initialize(), 0);
  ASSERT_EQ(input.Update(), 0);

  auto downKeys = [&] {
    std::set<int> down;
    for (int k = 1; k < 256; ++k)
      if (input.GetKbdKey(k)) down.insert(k);
    return down;
  };
  std::set<int> checked;
  std::set<int> wanted;
  for (const auto& row : EvdevKeyTable()) {
    const uint32_t keycode = row.source + 8;
    if (keycode > 255) continue;  // X keycodes stop at 255
    wanted.insert(row.dik);
    // xdotool reads a lone digit as that key's name, so keycode 9 is written 09.
    const std::string kc = (keycode < 10 ? "0" : "") + std::to_string(keycode);
    ASSERT_TRUE(RunTool({"xdotool", "keydown", kc}));
    WaitFor([&] { return !downKeys().empty(); }, [&] { input.Update(); }, std::chrono::milliseconds(1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    input.Update();
    const std::set<int> down = downKeys();
    ASSERT_TRUE(RunTool({"xdotool", "keyup", kc}));
    ASSERT_TRUE(WaitFor([&] { return downKeys().empty(); }, [&] { input.Update(); }))
        << "keycode " << keycode << " stays down";

    std::string got;
    for (int k : down) got += " " + GetKeyName(k);
    if (got.empty()) got = " nothing";
    EXPECT_EQ(down, std::set<int>{row.dik})
        << "evdev " << row.source << " (" << GetKeyName(row.dik) << ") arrived as" << got;
    if (down == std::set<int>{row.dik}) checked.insert(row.dik);
  }
  EXPECT_EQ(checked, wanted);
}

TEST_F(SdlInputTest, BackgroundWindowLetsGoOfEveryKey) {
  if (!NeedXdotool()) GTEST_SKIP() << "xdotool is not installed";
  TSdlInput backend(window);
  TPowerInput input(&backend);
  ASSERT_EQ(input.Initialize(), 0);
  ASSERT_TRUE(RunTool({"xdotool", "keydown", "38"}));  // A
  ASSERT_TRUE(WaitFor([&] { return input.GetKbdKey(DIK_A); }, [&] { input.Update(); }));

  other = SDL_CreateWindow("other", 330, 0, 200, 200, SDL_WINDOW_SHOWN);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(Focus(other));
  EXPECT_EQ(input.Update(), kKeyboardAcquireFailed);
  EXPECT_FALSE(input.GetKbdKey(DIK_A));  // still held on the keyboard, but not for the game
  EXPECT_TRUE(input.GetKReleased(DIK_A));
  ASSERT_TRUE(RunTool({"xdotool", "keyup", "38"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(input.Update(), kKeyboardAcquireFailed);
    EXPECT_FALSE(input.GetKbdKey(DIK_A));
    EXPECT_FALSE(input.GetKReleased(DIK_A));
  }

  ASSERT_TRUE(Focus(window));
  EXPECT_EQ(input.Update(), 0);
  EXPECT_FALSE(input.GetKbdKey(DIK_A));
  EXPECT_FALSE(input.GetKPressed(DIK_A));
}

// A key already held when the window takes the focus is taken up by the code its release will
// come with, also for a key whose events SDL names otherwise (keypad comma, which SDL calls
// keypad period): it must not stay down after it is let go.
TEST_F(SdlInputTest, AKeyHeldWhileTheFocusComesBackIsTakenUpAndLetGo) {
  if (!NeedXdotool()) GTEST_SKIP() << "xdotool is not installed";
  TSdlInput backend(window);
  TPowerInput input(&backend);
  ASSERT_EQ(input.Initialize(), 0);
  ASSERT_EQ(input.Update(), 0);
  other = SDL_CreateWindow("other", 330, 0, 200, 200, SDL_WINDOW_SHOWN);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(Focus(other));
  constexpr int kKeypadComma = 0xB3, kKeypadPeriod = 0x53;
  ASSERT_TRUE(RunTool({"xdotool", "keydown", "129"}));  // evdev 121 + 8
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(Focus(window));
  EXPECT_TRUE(WaitFor([&] { return input.GetKbdKey(kKeypadComma); }, [&] { input.Update(); }));
  EXPECT_FALSE(input.GetKbdKey(kKeypadPeriod));
  ASSERT_TRUE(RunTool({"xdotool", "keyup", "129"}));
  EXPECT_TRUE(WaitFor([&] { return !input.GetKbdKey(kKeypadComma); }, [&] { input.Update(); }));
  for (int i = 0; i < 5; ++i) {
    input.Update();
    EXPECT_FALSE(input.GetKbdKey(kKeypadPeriod));
    EXPECT_FALSE(input.GetKbdKey(kKeypadComma));
  }
}

// Taps shorter than an update: X delivers the press and the release before the game reads the
// keyboard again, and the game still sees one press per tap.
TEST_F(SdlInputTest, TapsBetweenTwoUpdatesAreNotLost) {
  if (!NeedXdotool()) GTEST_SKIP() << "xdotool is not installed";
  TSdlInput backend(window);
  TPowerInput input(&backend);
  ASSERT_EQ(input.Initialize(), 0);
  ASSERT_EQ(input.Update(), 0);

  struct TCase {
    const char* what;
    std::vector<std::string> keys;  // xdotool key arguments: each a whole tap
    const char* reads;              // per update: D down, . up
  };
  const TCase cases[] = {
      {"one tap", {"38"}, "D.."},
      {"three taps", {"38", "38", "38"}, "D.D.D.."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"xdotool", "key", "--delay", "5"};
    args.insert(args.end(), c.keys.begin(), c.keys.end());
    ASSERT_TRUE(RunTool(args)) << c.what;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // all of it queued
    std::string got;
    int presses = 0;
    for (std::size_t i = 0; i < std::string(c.reads).size(); ++i) {
      ASSERT_EQ(input.Update(), 0);
      got += input.GetKbdKey(DIK_A) ? 'D' : '.';
      presses += input.GetKPressed(DIK_A) ? 1 : 0;
    }
    EXPECT_EQ(got, c.reads) << c.what;
    EXPECT_EQ(presses, static_cast<int>(c.keys.size())) << c.what;
  }
}

// Alt+Enter belongs to the window (full screen and back): the game sees the Alt, not the Enter.
TEST_F(SdlInputTest, AltEnterNeverReachesTheGame) {
  if (!NeedXdotool()) GTEST_SKIP() << "xdotool is not installed";
  TSdlInput backend(window);
  TPowerInput input(&backend);
  ASSERT_EQ(input.Initialize(), 0);
  ASSERT_EQ(input.Update(), 0);
  ASSERT_TRUE(RunTool({"xdotool", "keydown", "64", "keydown", "36"}));  // Left Alt, Return
  ASSERT_TRUE(WaitFor([&] { return input.GetKbdKey(DIK_LMENU); }, [&] { input.Update(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(input.Update(), 0);
  EXPECT_FALSE(input.GetKbdKey(DIK_RETURN));
  ASSERT_TRUE(RunTool({"xdotool", "keyup", "36", "keyup", "64"}));
  ASSERT_TRUE(WaitFor([&] { return !input.GetKbdKey(DIK_LMENU); }, [&] { input.Update(); }));
  EXPECT_FALSE(input.GetKReleased(DIK_RETURN));
  // Enter alone still counts.
  ASSERT_TRUE(RunTool({"xdotool", "key", "36"}));
  EXPECT_TRUE(WaitFor([&] { return input.GetKPressed(DIK_RETURN); }, [&] { input.Update(); }));
}

TEST_F(SdlInputTest, MouseEventsAreBuffered) {
  if (!NeedXdotool()) GTEST_SKIP() << "xdotool is not installed";
  TSdlInput backend(window);
  TPowerInput input(&backend);
  input.SetDoKeyboard(false);
  input.SetDoMouse(true);
  ASSERT_EQ(input.Initialize(), 0);
  // Places the pointer inside the 320 by 240 window before the first update, so this jump does not
  // count towards the deltas and the later clicks land on the window.
  ASSERT_TRUE(RunTool({"xdotool", "mousemove", "100", "100"}));
  ASSERT_EQ(input.Update(), 0);  // acquires; from now on events are kept

  // The double dash ends xdotool's options; otherwise -5 would be read as one.
  ASSERT_TRUE(RunTool({"xdotool", "mousemove_relative", "--", "7", "-5"}));
  int dx = 0, dy = 0;
  // Each update gives only its own share of the movement, so the shares are added up. The match is
  // exact: a motion counted twice would go past 7 and -5 and run into the time limit.
  EXPECT_TRUE(WaitFor([&] { return dx == 7 && dy == -5; },
                      [&] {
                        input.Update();
                        dx += input.mDeltaX();
                        dy += input.mDeltaY();
                      }))
      << dx << "," << dy;

  ASSERT_TRUE(RunTool({"xdotool", "mousedown", "3"}));  // right button: the device's button 1
  EXPECT_TRUE(WaitFor([&] { return input.GetMbPress(1) == 1; }, [&] { input.Update(); }));
  ASSERT_TRUE(RunTool({"xdotool", "mouseup", "3"}));
  EXPECT_TRUE(WaitFor([&] { return input.GetMbRelease(1) == 1; }, [&] { input.Update(); }));
  // The press count covers a single update, so it is back to 0 in the update that brings the
  // release.
  EXPECT_EQ(input.GetMbPress(1), 0);
}

TEST_F(SdlInputTest, VirtualJoystickFillsTheRecordAndTheBindings) {
  const Uint32 before = SDL_WasInit(SDL_INIT_JOYSTICK);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  // A plain joystick (not one SDL knows as a game pad) is read as it is.
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 8, 12, 2);
  if (device < 0) {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  }
  SDL_Joystick* handle = SDL_JoystickOpen(device);
  ASSERT_NE(handle, nullptr);
  for (int axis = 0; axis < 8; ++axis)
    SDL_JoystickSetVirtualAxis(handle, axis, static_cast<Sint16>(axis == 0 ? -32768 : 1000 * axis));
  SDL_JoystickSetVirtualButton(handle, 2, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(handle, 7, SDL_PRESSED);
  SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_RIGHTUP);
  SDL_JoystickSetVirtualHat(handle, 1, SDL_HAT_LEFT);

  {
    TSdlInput backend(window);
    TPowerInput input(&backend);
    input.SetDoJoystick(true);
    ASSERT_EQ(input.Initialize(), 0);
    ASSERT_GE(input.JoystickCount(), 1);
    const int last = input.JoystickCount() - 1;  // the virtual device comes after any real one
    ASSERT_EQ(input.Update(), 0);
    const TJoystick* joy = input.GetJoystick(last);
    EXPECT_EQ(joy->AxisCount(), 8);
    EXPECT_EQ(joy->ButtonCount(), 12);
    EXPECT_EQ(joy->POVCount(), 2);
    const TDIJoyState2& s = joy->DIJoyState2();
    EXPECT_EQ(s.lX, -32768);
    EXPECT_EQ(s.lY, 1000);
    EXPECT_EQ(s.lRz, 5000);
    EXPECT_EQ(s.rglSlider[0], 6000);
    EXPECT_EQ(s.rglSlider[1], 7000);
    EXPECT_EQ(s.rgdwPOV[0], 4500u);
    EXPECT_EQ(s.rgdwPOV[1], 27000u);
    EXPECT_EQ(s.rgdwPOV[2], kPovCentred);
    EXPECT_EQ(s.rgbButtons[2], 0x80);
    EXPECT_EQ(s.rgbButtons[3], 0x00);
    EXPECT_EQ(s.rgbButtons[7], 0x80);

    TGameController controller;
    controller.SetInput(&input);
    controller.SetDeadZone(10);
    TGameControl& turn = controller.AddControl("turn");
    turn.SetJoyAnalog(last, anXAxisL, true);
    EXPECT_EQ(turn.Value().Value, 32768);
    TGameControl& hat = controller.AddControl("hat");
    hat.SetJoyPOV(last, 0, 9000);
    EXPECT_TRUE(hat.Active(aatBoth));

    SDL_JoystickSetVirtualAxis(handle, 0, 0);
    SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_CENTERED);
    ASSERT_EQ(input.Update(), 0);
    EXPECT_EQ(turn.Value().Value, 0);
    EXPECT_FALSE(hat.Active(aatBoth));
    EXPECT_EQ(input.Finalize(), 0);
  }

  SDL_JoystickClose(handle);
  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), before);
}

// A device SDL knows as a game pad is read in the one pad layout whatever its own numbering:
// its Start button is button 7, its left trigger lZ, its d-pad hat 0. A pad plugged in while
// the input runs is picked up at the next update, and dropped when it goes.
TEST_F(SdlInputTest, GamePadsAreReadInThePadLayoutAndMayComeAndGo) {
  const Uint32 before = SDL_WasInit(SDL_INIT_GAMECONTROLLER);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
  TSdlInput backend(window);
  TPowerInput input(&backend);
  input.SetDoJoystick(true);
  ASSERT_EQ(input.Initialize(), 0);
  ASSERT_EQ(input.Update(), 0);
  const int countBefore = input.JoystickCount();

  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) {
    input.Finalize();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  }
  ASSERT_TRUE(SDL_IsGameController(device)) << "SDL gives virtual pads a mapping";
  SDL_GameController* pad = SDL_GameControllerOpen(device);
  ASSERT_NE(pad, nullptr);
  SDL_Joystick* raw = SDL_GameControllerGetJoystick(pad);
  // Where SDL's mapping puts the pad's controls on the virtual device.
  const auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetBindForButton(pad, b).value.button; };
  const auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetBindForAxis(pad, a).value.axis; };
  SDL_JoystickSetVirtualButton(raw, button(SDL_CONTROLLER_BUTTON_START), SDL_PRESSED);
  SDL_JoystickSetVirtualButton(raw, button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(raw, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), 30000);
  SDL_JoystickSetVirtualAxis(raw, axis(SDL_CONTROLLER_AXIS_LEFTY), -20000);

  ASSERT_TRUE(WaitFor([&] { return input.JoystickCount() == countBefore + 1; }, [&] { input.Update(); }));
  const TJoystick* joy = input.GetJoystick(input.JoystickCount() - 1);
  EXPECT_EQ(joy->POVCount(), 1);
  EXPECT_EQ(joy->AxisCount(), 6);
  const TDIJoyState2& s = joy->DIJoyState2();
  EXPECT_EQ(s.rgbButtons[7], 0x80);  // start
  EXPECT_EQ(s.rgbButtons[0], 0x00);
  EXPECT_EQ(s.rgdwPOV[0], 27000u);   // the d-pad's left
  EXPECT_GT(s.lZ, 20000);            // left trigger
  EXPECT_LT(s.lY, -16384);           // left stick up

  SDL_GameControllerClose(pad);
  SDL_JoystickDetachVirtual(device);
  EXPECT_TRUE(WaitFor([&] { return input.JoystickCount() == countBefore; }, [&] { input.Update(); }));
  EXPECT_EQ(input.Finalize(), 0);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), before);
}

TEST_F(SdlInputTest, LeavesSdlAsItFoundIt) {
  const Uint32 before = SDL_WasInit(SDL_INIT_EVERYTHING);
  TSdlInput backend(window);
  TPowerInput input(&backend);
  input.SetDoJoystick(true);
  ASSERT_EQ(input.Initialize(), 0);
  // The fixture starts only the video system, so a joystick system running here was started by
  // Initialize.
  EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
  // A second Initialize is refused and must not take another SDL reference, because the single
  // Finalize below has to restore the original mask.
  EXPECT_EQ(input.Initialize(), kInputAlreadyInitialized);
  input.Finalize();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), before);

  // Without a window the backend cannot be created, and Initialize has to report that as an error
  // code.
  TSdlInput orphan(nullptr);
  TPowerInput none(&orphan);
  EXPECT_EQ(none.Initialize(), kInputCreateFailed);
}

// Eight directions lie 4500 apart. Up is 0, so centred needs a value of its own. Up and down
// together point nowhere and count as centred.
TEST(SdlHatTest, EveryHatPositionHasItsAngle) {
  const std::pair<uint8_t, uint32_t> rows[] = {
      {SDL_HAT_CENTERED, kPovCentred}, {SDL_HAT_UP, 0},
      {SDL_HAT_RIGHTUP, 4500},         {SDL_HAT_RIGHT, 9000},
      {SDL_HAT_RIGHTDOWN, 13500},      {SDL_HAT_DOWN, 18000},
      {SDL_HAT_LEFTDOWN, 22500},       {SDL_HAT_LEFT, 27000},
      {SDL_HAT_LEFTUP, 31500},         {SDL_HAT_UP | SDL_HAT_DOWN, kPovCentred},
  };
  for (const auto& [hat, angle] : rows) EXPECT_EQ(PovFromSdlHat(hat), angle) << int(hat);
}

// The table's numbers against SDL's own scancode constants, for the keys that are not in a
// regular block (the blocks are checked in the core tests).
TEST(SdlScancodeTableTest, TableAgreesWithSdlConstants) {
  // Each row is followed through two tables: the SDL scancode gives a DIK code, and that code
  // gives the name. A wrong number in either one shows up as the wrong name.
  const std::pair<SDL_Scancode, const char*> rows[] = {
      {SDL_SCANCODE_UP, "Arrow Up"},
      {SDL_SCANCODE_DOWN, "Arrow Down"},
      {SDL_SCANCODE_LEFT, "Arrow Left"},
      {SDL_SCANCODE_RIGHT, "Arrow Right"},
      {SDL_SCANCODE_HOME, "Home"},
      {SDL_SCANCODE_END, "End"},
      {SDL_SCANCODE_PAGEUP, "Page Up"},
      {SDL_SCANCODE_PAGEDOWN, "Page Down"},
      {SDL_SCANCODE_INSERT, "Insert"},
      {SDL_SCANCODE_DELETE, "Delete"},
      {SDL_SCANCODE_KP_ENTER, "num Enter"},
      {SDL_SCANCODE_RCTRL, "Right Ctrl"},
      {SDL_SCANCODE_KP_DIVIDE, "Num /"},
      {SDL_SCANCODE_PRINTSCREEN, "Print Screen"},
      {SDL_SCANCODE_PAUSE, "Pause"},
      {SDL_SCANCODE_LGUI, "Left Windows key"},
      {SDL_SCANCODE_RGUI, "Right Windows key"},
      {SDL_SCANCODE_APPLICATION, "AppMenu key"},
      {SDL_SCANCODE_POWER, "Power"},
      {SDL_SCANCODE_SLEEP, "Sleep"},
      {SDL_SCANCODE_KP_MULTIPLY, "*"},
      {SDL_SCANCODE_KP_MINUS, "num -"},
      {SDL_SCANCODE_KP_PLUS, "num +"},
      {SDL_SCANCODE_KP_PERIOD, "num ,"},
      {SDL_SCANCODE_RSHIFT, "Right Shift"},
      {SDL_SCANCODE_LSHIFT, "Left Shift"},
      {SDL_SCANCODE_LCTRL, "Left Ctrl"},
      {SDL_SCANCODE_LALT, "Left Alt"},
      {SDL_SCANCODE_CAPSLOCK, "Caps Lock"},
      {SDL_SCANCODE_NUMLOCKCLEAR, "Num Lock"},
      {SDL_SCANCODE_SCROLLLOCK, "Scroll Lock"},
      {SDL_SCANCODE_APOSTROPHE, "\u00B4"},
      {SDL_SCANCODE_GRAVE, "`"},
      {SDL_SCANCODE_BACKSLASH, "\\"},
      {SDL_SCANCODE_ESCAPE, "Escape"},
      {SDL_SCANCODE_RETURN, "Enter"},
      {SDL_SCANCODE_BACKSPACE, "Backspace"},
      {SDL_SCANCODE_TAB, "Tab"},
      {SDL_SCANCODE_SPACE, "Space"},
      {SDL_SCANCODE_MINUS, "-"},
      {SDL_SCANCODE_EQUALS, "="},
      {SDL_SCANCODE_LEFTBRACKET, "["},
      {SDL_SCANCODE_RIGHTBRACKET, "]"},
      {SDL_SCANCODE_SEMICOLON, ";"},
      {SDL_SCANCODE_COMMA, ","},
      {SDL_SCANCODE_PERIOD, "."},
      {SDL_SCANCODE_SLASH, "/"},
  };
  for (const auto& [sc, name] : rows)
    EXPECT_EQ(GetKeyName(DikFromSdlScancode(static_cast<uint32_t>(sc))), name) << int(sc);
  // Right Alt is compared by its code and not by a displayed name.
  EXPECT_EQ(DikFromSdlScancode(SDL_SCANCODE_RALT), DIK_RMENU);
}

}  // namespace
}  // namespace pelicarto
