// The game program's platform half: the main window, its display mode and OpenGL context, its
// desktop keys (Alt+Enter, F12 screenshots), the frame pacing without vertical sync, the
// loading window and the renderer's frame, on a private virtual X server (Xvfb, started once
// per test program when a test needs it) with Mesa's software OpenGL; and the parts without a
// window: screen metrics, visibility ranges, the mission clock and the object table read from the
// game folder that the build made.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "game/assets/obj_model.h"
#include "game/render/renderer.h"
#include "game/shell/object_table.h"
#include "game/shell/sdl/frame_pacer.h"
#include "game/shell/sdl/loading_window.h"
#include "game/shell/sdl/main_window.h"
#include "game/shell/sdl/message_boxes.h"
#include "game/shell/sdl/screenshot.h"
#include "game/world/context.h"
#include "shared/config/config.h"
#include "shared/timer/power_timer.h"
#include "support/private_x_server.h"

namespace pelicarto {
namespace {

namespace fs = std::filesystem;

// --- the private X server ---------------------------------------------------------------------

// Started on first use, stopped when the tests are over.
class TXServer {
 public:
  // A local static is built by the first call and shared by every later one, so the window
  // fixtures all use the same server.
  static TXServer& Get() {
    static TXServer server;
    return server;
  }
  // Empty when the server is up; both window fixtures check it before they start SDL.
  const std::string& Error() const { return server_.Error(); }
  void Stop() { server_.Stop(); }

 private:
  TXServer() : server_(1024, 768) {}
  test::TPrivateXServer server_;
};

// googletest calls TearDown once after the last test, when the fixtures have already let go of
// their windows and of SDL.
class TStopXServer : public ::testing::Environment {
 public:
  void TearDown() override { TXServer::Get().Stop(); }
};
// Registered while statics are initialised, because it has to happen before the tests are run.
// googletest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const stopXServer = ::testing::AddGlobalTestEnvironment(new TStopXServer);

// Pumps SDL's events until `done` holds or two seconds have passed.
bool WaitFor(const std::function<bool()>& done) {
  // A steady clock, so that a change of the system time can neither cut the wait short nor stretch
  // it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    SDL_PumpEvents();
    // The events are thrown away, not passed to the window. A test that waits for a new size
    // therefore has to call Resized or Render itself.
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
    }
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last look, for a condition that came true during the final sleep.
  return done();
}

// Works only inside a running test, as the folder is named after it. Leftovers of an earlier run
// are removed first, so calling it twice in one test would delete what the first call's user had
// written; the window tests use folder_ for that reason.
fs::path TempFolder() {
  const fs::path folder = fs::path(::testing::TempDir()) /
                          ("game-window-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// --- screenshots ------------------------------------------------------------------------------------

// A PNG file decoded by ImageMagick (an independent reader) into RGB bytes; empty on failure.
TRgbImage DecodeWithImageMagick(const fs::path& file) {
  // Two commands are run: one prints the width and height, the other the raw pixels, three bytes
  // each from left to right and top to bottom. A picture that cannot be read ends up with no size
  // and gives an empty image.
  TRgbImage image;
  const std::string size = "identify -format '%w %h' '" + file.string() + "' 2>/dev/null";
  if (FILE* p = popen(size.c_str(), "r")) {
    if (std::fscanf(p, "%d %d", &image.width, &image.height) != 2) image.width = image.height = 0;
    pclose(p);
  }
  if (image.width <= 0 || image.height <= 0) return {};
  const std::string pixels = "convert '" + file.string() + "' -depth 8 rgb:- 2>/dev/null";
  if (FILE* p = popen(pixels.c_str(), "r")) {
    char buf[65536];
    // Reads blocks until none is left, because a pipe may hand over fewer bytes than asked for.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) image.pixels.insert(image.pixels.end(), buf, buf + n);
    pclose(p);
  }
  return image;
}

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  // Binary mode keeps the bytes as they are on platforms that would otherwise translate line ends.
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  // With an error code a missing folder gives an empty list instead of an exception, which the
  // failure test below relies on. The order of directory entries is unspecified, hence the
  // sorting.
  for (const auto& entry : fs::directory_iterator(folder, ec)) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(Screenshot, PngFilesDecodeToTheSamePixels) {
  const fs::path folder = TempFolder();
  // The sizes cover a single pixel, a row length that is not a multiple of four, rows of 1923
  // bytes and a picture taller than wide.
  for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{641, 3}, std::pair{17, 64}}) {
    TRgbImage image;
    image.width = w;
    image.height = h;
    // Each channel follows its own formula, so swapped channels, rows or columns would show.
    // Values wrap at 256: at x = 40 the first channel is 280 - 256 = 24.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13 + x),
                                                 static_cast<uint8_t>(255 - x - y)});
    const fs::path file = folder / (std::to_string(w) + "x" + std::to_string(h) + ".png");
    WriteBytes(file, EncodePng(image));
    const TRgbImage back = DecodeWithImageMagick(file);
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.pixels, image.pixels) << w << "x" << h;
  }
  TRgbImage wrong;
  wrong.width = 2;
  wrong.height = 2;
  // A picture of 2 by 2 needs 12 bytes; with 5 the encoder must refuse and return nothing instead
  // of reading past the end.
  wrong.pixels.resize(5);
  EXPECT_TRUE(EncodePng(wrong).empty());
  EXPECT_TRUE(EncodePng(TRgbImage{}).empty());
}

TEST(Screenshot, NamesCountUpWithinASecondAndNeverReplaceAFile) {
  const fs::path folder = TempFolder() / "Pictures" / "Pelicarto";  // made on first use
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so these values mean January 2027.
  when.tm_year = 2027 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 3;
  when.tm_hour = 8;
  when.tm_min = 15;
  when.tm_sec = 42;
  const std::vector<uint8_t> png = EncodePng(TRgbImage{1, 1, {1, 2, 3}});
  std::string error;
  EXPECT_EQ(SaveScreenshot(folder, when, png, error), folder / "Pelicarto-2027-01-03_08-15-42.png") << error;
  // A file of the player's in the way of the next name is kept as it is.
  std::ofstream(folder / "Pelicarto-2027-01-03_08-15-42-2.png") << "mine";
  // The first name of this second is taken by the earlier save and the -2 name by the player's
  // file, so the count moves on to -3.
  EXPECT_EQ(SaveScreenshot(folder, when, png, error), folder / "Pelicarto-2027-01-03_08-15-42-3.png") << error;
  std::ifstream mine(folder / "Pelicarto-2027-01-03_08-15-42-2.png");
  std::string text;
  mine >> text;
  EXPECT_EQ(text, "mine");
  // A new second starts again without a number.
  when.tm_sec = 43;
  EXPECT_EQ(SaveScreenshot(folder, when, png, error), folder / "Pelicarto-2027-01-03_08-15-43.png") << error;
  // No temporary file stays behind.
  EXPECT_EQ(FilesIn(folder), (std::vector<fs::path>{"Pelicarto-2027-01-03_08-15-42-2.png",
                                                    "Pelicarto-2027-01-03_08-15-42-3.png",
                                                    "Pelicarto-2027-01-03_08-15-42.png",
                                                    "Pelicarto-2027-01-03_08-15-43.png"}));
}

TEST(Screenshot, FailuresAreReportedAndLeaveNothingBehind) {
  const fs::path root = TempFolder();
  // A plain file where a folder is needed: creating a folder below it must fail, whoever runs the
  // test.
  std::ofstream(root / "file") << "x";
  const std::vector<uint8_t> png = EncodePng(TRgbImage{1, 1, {1, 2, 3}});
  std::tm when{};
  struct TCase {
    fs::path folder;
    std::vector<uint8_t> png;
  };
  // The three cases are a folder that cannot be made, an empty folder path and a picture without
  // bytes.
  for (const TCase& c : {TCase{root / "file" / "Pelicarto", png}, TCase{{}, png}, TCase{root / "ok", {}}}) {
    // Declared inside the loop, so each case has to set its own message.
    std::string error;
    EXPECT_TRUE(SaveScreenshot(c.folder, when, c.png, error).empty()) << c.folder;
    EXPECT_FALSE(error.empty()) << c.folder;
  }
  // Holds whether or not the folder was created, since FilesIn treats a missing one as empty.
  EXPECT_TRUE(FilesIn(root / "ok").empty());
}

TEST(Screenshot, TheFolderIsThePicturesFolderOfXdgOrTheHome) {
  const char* oldPictures = std::getenv("XDG_PICTURES_DIR");
  // Copied into a string, because the pointer from getenv may become invalid once setenv changes
  // the variable.
  const std::string keptPictures = oldPictures != nullptr ? oldPictures : "";
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  struct TCase {
    const char* pictures;  // null: unset
    fs::path expected;
  };
  // An absolute path is used as it stands; a relative, empty or unset one falls back to Pictures
  // in the home folder.
  for (const TCase& c : {TCase{"/srv/shots", "/srv/shots/Pelicarto"},
                         TCase{"relative/dir", fs::path(home) / "Pictures" / "Pelicarto"},
                         TCase{"", fs::path(home) / "Pictures" / "Pelicarto"},
                         TCase{nullptr, fs::path(home) / "Pictures" / "Pelicarto"}}) {
    if (c.pictures != nullptr) {
      setenv("XDG_PICTURES_DIR", c.pictures, 1);
    } else {
      unsetenv("XDG_PICTURES_DIR");
    }
    EXPECT_EQ(ScreenshotFolder(), c.expected) << (c.pictures ? c.pictures : "(unset)");
  }
  // The environment belongs to the whole process, so the variable is put back for later tests. One
  // that was unset is unset again, not left empty, although both lead to the same folder.
  if (oldPictures != nullptr) {
    setenv("XDG_PICTURES_DIR", keptPictures.c_str(), 1);
  } else {
    unsetenv("XDG_PICTURES_DIR");
  }
}

TEST(Screenshot, TheWriterWritesInOrderOnItsThread) {
  const fs::path folder = TempFolder();
  TScreenshotWriter writer(folder);
  // With equal times the two pictures compete for one name, which makes the order of writing
  // visible: the first gets the plain name and the second the -2.
  const std::time_t when = 1798272000;  // the same second for both
  writer.Submit(TRgbImage{2, 1, {255, 0, 0, 0, 255, 0}}, when);
  writer.Submit(TRgbImage{1, 2, {0, 0, 255, 9, 9, 9}}, when);
  // Waits for the writer's thread; without it the count and the folder might be read too early.
  writer.Flush();
  EXPECT_EQ(writer.Written(), 2);
  // In the sorted list the counted name comes first, as '-' is 0x2D and '.' is 0x2E, so files[1]
  // is the picture handed in first.
  const std::vector<fs::path> files = FilesIn(folder);
  ASSERT_EQ(files.size(), 2u);
  // "X-2.png" sorts before "X.png": the second picture got the counted name.
  EXPECT_EQ(DecodeWithImageMagick(folder / files[1]).width, 2);
  EXPECT_EQ(DecodeWithImageMagick(folder / files[0]).width, 1);
  EXPECT_EQ(files[0].string().substr(files[0].string().size() - 6), "-2.png");
}

// --- frame pacing ----------------------------------------------------------------------------------

// A clock the simulation moves by hand, in nanoseconds.
class TManualClock final : public TTimerClock {
 public:
  bool HasHighResolution() override { return true; }
  // A thousand million counts a second make one count a nanosecond, so the counter can return now
  // unchanged.
  int64_t Frequency() override { return 1'000'000'000; }
  int64_t Counter() override { return now; }
  uint32_t Milliseconds() override { return static_cast<uint32_t>(now / 1'000'000); }
  double Seconds() const { return static_cast<double>(now) / 1e9; }
  // Fractions of a nanosecond are cut off; the steps used here, 50 microseconds and more, lose
  // next to nothing.
  void Advance(double seconds) { now += static_cast<int64_t>(seconds * 1e9); }
  // Starts at 5 seconds, so that code which took a time of 0 as the beginning would not pass by
  // luck.
  int64_t now = 5'000'000'000;
};

// The game loop of the program over `seconds` of simulated time: the pacer's sleep, then the
// frame timer's idle pass with its render and ticks, a pass costing `passCost` and a frame
// `frameCost` (what the swap takes with vertical sync, or the drawing without).
struct TPacedRun {
  int frames = 0;
  int ticks = 0;
  int mostTicksInOnePass = 0;
  bool capped = false;
  double elapsed = 0;  // simulated seconds from the first pass to the end of the last
};
TPacedRun RunPaced(int refresh, int swapInterval, double frameCost, double seconds) {
  // The timer, the pacer and the callbacks all see this one clock. Time moves only where the code
  // below advances it, so a run gives the same result on any machine.
  TManualClock clock;
  TPowerTimer timer(clock);
  TFramePacer pacer(refresh);
  pacer.SetSwapInterval(swapInterval);
  TPacedRun run;
  int passTicks = 0;
  timer.SetOnRender([&] {
    // A refused frame costs no time and is not counted; the pass goes on to its ticks.
    if (!pacer.FrameDue(clock.Seconds())) return;
    // The cost is added before FrameDrawn is told the time, so the pacer sees the moment the frame
    // was finished. That is how it can tell a driver that waits from one that only says so.
    clock.Advance(frameCost);
    pacer.FrameDrawn(clock.Seconds());
    ++run.frames;
  });
  timer.SetOnProcess([&] {
    ++passTicks;
    // A tick costs a tenth of a millisecond, small beside the 16.7 milliseconds between ticks.
    clock.Advance(0.0001);
  });
  timer.SetMayRender(true);
  timer.SetMayProcess(true);
  timer.Idle();  // the first pass after loading
  // Drops the counts of the first pass, while the timer and the pacer keep what they learned from
  // it.
  run = {};
  const double start = clock.Seconds();
  const double end = start + seconds;
  while (clock.Seconds() < end) {
    // The extra 50 microseconds also keep the clock moving when no sleep is asked for, so the loop
    // is sure to end.
    clock.Advance(pacer.SleepBefore(clock.Seconds()) + 0.00005);  // a sleep overshoots a little
    // Told after the sleep and before the idle pass, in the order of the real loop.
    pacer.PassStarting(clock.Seconds());
    passTicks = 0;
    timer.Idle();
    run.ticks += passTicks;
    run.mostTicksInOnePass = std::max(run.mostTicksInOnePass, passTicks);
  }
  run.capped = pacer.Capped();
  // The last pass may run beyond the requested time, so ticks are compared with the time that
  // really passed.
  run.elapsed = clock.Seconds() - start;
  return run;
}

TEST(FramePacer, WithoutVerticalSyncFramesKeepToTheRefreshRateAndTicksToSixty) {
  struct TCase {
    int refresh;
    int swapInterval;  // what the driver says
    double frameCost;
    bool capped;
    int mostFrames;  // over 10 s
    int fewestFrames;
  };
  // The frame limits follow from 10 seconds at the given rate plus one frame for the start: 144 Hz
  // allows 1441, and frames of 0.05 s allow 201. The driver that only claims to wait gets up to
  // 631, since some frames pass before the pacer steps in.
  const TCase cases[] = {
      {60, 0, 0.001, true, 601, 590},    // no vertical sync at all
      {0, 0, 0.001, true, 601, 590},     // refresh unknown: 60
      {144, 0, 0.001, true, 1441, 1420},
      {30, 0, 0.001, true, 301, 295},    // fewer frames than ticks: ticks run between them
      {60, 1, 0.0005, true, 631, 590},   // a driver that says it waits but does not
      {60, 1, 1.0 / 60, false, 601, 590}, // a driver that really waits: nothing changes
      {60, 0, 0.05, true, 201, 150},     // a slow machine draws what it can
  };
  for (const TCase& c : cases) {
    const TPacedRun run = RunPaced(c.refresh, c.swapInterval, c.frameCost, 10.0);
    const std::string name = std::to_string(c.refresh) + " Hz, interval " + std::to_string(c.swapInterval) +
                             ", frame " + std::to_string(c.frameCost);
    EXPECT_EQ(run.capped, c.capped) << name;
    EXPECT_LE(run.frames, c.mostFrames) << name;
    EXPECT_GE(run.frames, c.fewestFrames) << name;
    // 60 ticks a second of the time that passed, within 1% (the timer rounds each pass's rate to
    // a whole number of passes a second, which alone is off by that much at 60 passes a second).
    EXPECT_NEAR(run.ticks, 60 * run.elapsed, 6) << name << ", " << run.elapsed << " s";
    // Sleeping never makes ticks wait for one another (a slow frame may, as it always did).
    if (c.frameCost < 1.0 / 60) {
      EXPECT_LE(run.mostTicksInOnePass, 1) << name;
    }
  }
}

// --- the object table ----------------------------------------------------------------------------

const fs::path kGameFolder = PELICARTO_GAME_FOLDER;

TEST(ObjectTable, LoadsEveryModelWithItsTextureAndMaterial) {
  TGameContext ctx;
  TRecordingMessages messages;
  int steps = 0;
  ASSERT_TRUE(LoadObjectTable(ctx, kGameFolder, messages, [&] { ++steps; }));
  // The callback runs once for each model, and slots 0 to 18 make 19.
  EXPECT_EQ(steps, 19);
  EXPECT_TRUE(messages.shown.empty());
  for (int i = 0; i <= 18; ++i) {
    ASSERT_NE(ctx.objects[i].o, nullptr) << "object " << i;
    EXPECT_GT(ctx.objects[i].o->Vertices.size(), 0u) << "object " << i;
  }
  // The remaining slots must stay empty, so a model added to the table has to be added to this
  // test too.
  for (int i = 19; i < kObjectSlots; ++i) EXPECT_EQ(ctx.objects[i].o, nullptr) << "object " << i;

  // The lander: its parts are its groups.
  EXPECT_EQ(ctx.player.elementy.size(), static_cast<size_t>(ctx.objects[0].o->GroupCount()));
  // Without this the comparison above would also hold for a lander read as a single undivided
  // piece.
  EXPECT_GT(ctx.player.elementy.size(), 1u);
  EXPECT_EQ(ctx.objects[0].tex, 3);
  // Whole arrays are compared exactly; that works because the same float literals are stored and
  // expected, with no arithmetic between.
  EXPECT_EQ(ctx.objects[0].mat_a, (std::array<float, 4>{0.2f, 0.2f, 0.2f, 1}));
  EXPECT_EQ(ctx.objects[0].mat_d, (std::array<float, 4>{0.8f, 0.8f, 0.8f, 1}));
  EXPECT_EQ(ctx.objects[0].mat_shin, 20);
  // Survivor, and the shared material of most objects.
  EXPECT_EQ(ctx.objects[1].tex, 5);
  EXPECT_EQ(ctx.objects[1].mat_a, (std::array<float, 4>{0.3f, 0.3f, 0.3f, 0.4f}));
  EXPECT_EQ(ctx.objects[1].mat_d, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.6f}));
  EXPECT_EQ(ctx.objects[1].mat_s, (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(ctx.objects[1].mat_shin, 100);
  EXPECT_EQ(ctx.objects[3].mat_shin, 70);
  EXPECT_EQ(ctx.objects[6].mat_shin, 70);
  EXPECT_EQ(ctx.objects[7].mat_a, (std::array<float, 4>{0.3f, 0.4f, 0.3f, 1}));
  EXPECT_EQ(ctx.objects[9].mat_s, (std::array<float, 4>{0.8f, 0.8f, 0.8f, 0.8f}));
  EXPECT_EQ(ctx.objects[9].mat_shin, 120);
  EXPECT_EQ(ctx.objects[10].mat_shin, 120);
  EXPECT_EQ(ctx.objects[11].tex, 14);
  EXPECT_EQ(ctx.objects[12].tex, 1);
  EXPECT_EQ(ctx.objects[16].tex, 1);
  EXPECT_EQ(ctx.objects[16].mat_s, (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(ctx.objects[16].mat_shin, 0);
}

TEST(ObjectTable, ModelsAreScaledAsTheyAreRead) {
  TGameContext ctx;
  TRecordingMessages messages;
  ASSERT_TRUE(LoadObjectTable(ctx, kGameFolder, messages, {}));
  // The survivor is read at 0.4 of its file's size.
  TOBJModel plain;
  // The same file is read again at full size as the reference, so the test does not depend on the
  // model's own measurements. A vertex at 5 there must be at 2 in the table.
  ASSERT_TRUE(plain.LoadFromFile(kGameFolder / "Data" / "pilot.obj", 1.0L, messages));
  const auto& scaled = ctx.objects[1].o->Vertices;
  // Stops here when the counts differ, since the loop uses one index for both lists.
  ASSERT_EQ(scaled.size(), plain.Vertices.size());
  for (size_t i = 0; i < scaled.size(); ++i) {
    EXPECT_NEAR(scaled[i].x, plain.Vertices[i].x * 0.4f, 1e-4f);
    EXPECT_NEAR(scaled[i].y, plain.Vertices[i].y * 0.4f, 1e-4f);
  }
}

TEST(ObjectTable, AMissingModelStopsLoadingWithTheReadersBox) {
  const fs::path folder = TempFolder();
  fs::create_directories(folder / "Data");
  // These are the first four models in reading order, which is why exactly four steps are counted
  // before the failure.
  for (const char* name : {"l3.obj", "pilot.obj", "moth2.obj", "dzn0.obj"})
    fs::copy_file(kGameFolder / "Data" / name, folder / "Data" / name);
  // dzkaw.obj, the fifth model read, is missing.
  TGameContext ctx;
  TRecordingMessages messages;
  int steps = 0;
  EXPECT_FALSE(LoadObjectTable(ctx, folder, messages, [&] { ++steps; }));
  EXPECT_EQ(steps, 4);
  // One box and no more: loading stops at the first failure instead of reporting every later model
  // as well.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "ERROR");
  EXPECT_EQ(messages.shown[0].text, "Nie wczytano obiektu! " + (folder / "Data" / "dzkaw.obj").string());
  EXPECT_EQ(ctx.objects[6].o, nullptr);
}

TEST(ObjectTable, AMalformedNumberIsReportedInsteadOfEscaping) {
  const fs::path folder = TempFolder();
  fs::create_directories(folder / "Data");
  // The third coordinate is not a number. The failure has to come back as a false result with a
  // box, not as an exception that leaves the loader.
  std::ofstream(folder / "Data" / "l3.obj") << "v 1 2 x3\n";
  TGameContext ctx;
  TRecordingMessages messages;
  EXPECT_FALSE(LoadObjectTable(ctx, folder, messages, {}));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "ERROR");
  // rfind with position 0 is a starts-with test: the message must begin with the file's name and a
  // line break, and the reader's own details may follow freely.
  EXPECT_EQ(messages.shown[0].text.rfind("Nie wczytano obiektu! " + (folder / "Data" / "l3.obj").string() + "\r\n", 0),
            0u)
      << messages.shown[0].text;
}

// --- box texts ---------------------------------------------------------------------------------------

TEST(MessageBoxes, LineBreaksOfAllKindsBecomeNewlines) {
  // A carriage return with a line feed counts as one break, not two, while a pair of such breaks
  // keeps its empty line.
  EXPECT_EQ(BoxText("a\r\nb"), "a\nb");
  EXPECT_EQ(BoxText("a\rb\n"), "a\nb\n");
  EXPECT_EQ(BoxText("a\r\n\r\nb"), "a\n\nb");
  EXPECT_EQ(BoxText("plain"), "plain");
}

// --- the main window on the X server --------------------------------------------------------------

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creates the server on first use. This has to come before SDL_Init, which connects to the
    // display, and the test ends with the reason when there is none.
    ASSERT_TRUE(TXServer::Get().Error().empty()) << TXServer::Get().Error();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The window's part of a frame only: viewport, projection and the clear, no pass drawn.
    for (size_t i = 0; i < kPassCount; ++i) renderer_.SetPass(static_cast<TPass>(i), {});
    folder_ = TempFolder();
    // The file lies in a fresh folder and does not exist yet, so a test can tell that closing the
    // window has written it.
    config_ = std::make_unique<TConfig>(folder_ / "Tobrek" / "Pelicarto" / "PelicartoGame.config");
    config_->JsonHeader = "Pelicarto configuration file";
    config_->PrepareControls();
    config_->SetDefaults();
    // The fields are width, height, bits per pixel, refresh rate and full screen. Tests that need
    // another mode replace them before Create.
    config_->Screen = {640, 480, 32, 0, false};
    // Asked from SDL, so that the tests follow the server's mode and need not repeat its numbers.
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop_), 0) << SDL_GetError();
  }
  void TearDown() override {
    // The window and its OpenGL context have to go while SDL is still running. googletest calls
    // this even when SetUp failed, and resetting an empty pointer does nothing.
    window_.reset();
    SDL_Quit();
  }

  // The main window's start-up with the configuration as it stands.
  void Create() {
    window_ = std::make_unique<TMainWindow>(*config_, boxes_, renderer_);
    std::string error;
    // A failed assertion leaves only this helper, not the calling test, so tests that draw check
    // GlReady again themselves.
    ASSERT_TRUE(window_->Create(error)) << error;
  }
  // The desktop's own mode, as the configuration names modes.
  TScreenConfig DesktopMode() const {
    return {desktop_.w, desktop_.h, BitsPerPixelOf(desktop_.format), desktop_.refresh_rate, true};
  }
  std::pair<int, int> WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->Handle(), &w, &h);
    return {w, h};
  }
  // One pixel of the window as the X server shows it (x, y from the top left), as 0xRRGGBB.
  uint32_t ScreenPixel(int x, int y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // 0xDEAD marks a failed read. As a colour it is none of those the tests expect, so a failure
    // cannot pass for a match.
    if (SDL_GetWindowWMInfo(window_->Handle(), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0xDEAD;
    // Asks the X server for a single pixel, which shows what was really presented and not merely
    // what was drawn into the back buffer.
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0xDEAD;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Keeps the 24 colour bits and drops whatever the server has above them.
    return static_cast<uint32_t>(pixel & 0xFFFFFF);
  }

  fs::path folder_;
  std::unique_ptr<TConfig> config_;
  TScriptedProgramMessages boxes_;
  TRenderer renderer_;
  // Declared after the configuration, the boxes and the renderer it was built with; members are
  // destroyed in reverse order, so the window goes first in any case.
  std::unique_ptr<TMainWindow> window_;
  SDL_DisplayMode desktop_{};
};

TEST_F(MainWindowTest, WindowedAtTheConfiguredSizeWithAnOpenGL12Context) {
  Create();
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_FALSE(window_->QuitPosted());
  EXPECT_FALSE(window_->FullscreenActive());
  ASSERT_TRUE(window_->GlReady());
  EXPECT_EQ(WindowSize(), (std::pair{640, 480}));
  EXPECT_STREQ(SDL_GetWindowTitle(window_->Handle()), "Pelicarto");
  const Uint32 flags = SDL_GetWindowFlags(window_->Handle());
  EXPECT_EQ(flags & SDL_WINDOW_SHOWN, 0u) << "the window waits for the end of loading";
  EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u) << "players may resize the window";
  EXPECT_EQ(flags & SDL_WINDOW_BORDERLESS, 0u);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

  // The OpenGL 1.2 entry points and the quadric are there for the renderer.
  EXPECT_NE(renderer_.State().texImage3D, nullptr);
  EXPECT_NE(renderer_.State().quadric, nullptr);
  EXPECT_TRUE(ContextVersionAtLeast(1, 2));
  EXPECT_TRUE(ContextVersionAtLeast(2, 1)) << glGetString(GL_VERSION);

  // The pixel format.
  int doubleBuffer = 0, depth = 0;
  SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  EXPECT_EQ(doubleBuffer, 1);
  // A minimum, as the driver may give more depth bits than were asked for.
  EXPECT_GE(depth, 24);

  // InitGL's state.
  GLfloat clear[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[0], 0.0f);
  EXPECT_NEAR(clear[1], 0.3f, 1e-6);
  EXPECT_NEAR(clear[2], 0.7f, 1e-6);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint value = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LEQUAL);
  glGetIntegerv(GL_SHADE_MODEL, &value);
  EXPECT_EQ(value, GL_SMOOTH);
  glGetIntegerv(GL_MATRIX_MODE, &value);
  // Later drawing expects the modelview matrix to be current; with the projection matrix left
  // selected it would change the wrong one.
  EXPECT_EQ(value, GL_MODELVIEW);
  EXPECT_DOUBLE_EQ(renderer_.State().metrics.aspect, 640.0 / 480.0);
}

TEST_F(MainWindowTest, FramesClearToTheRequestedColourWithTheViewportOfTheWindow) {
  Create();
  ASSERT_TRUE(window_->GlReady());
  window_->Show();
  ASSERT_TRUE(WaitFor([&] { return (SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_SHOWN) != 0; }));
  TGameContext ctx;
  ctx.menuActive = true;  // a menu frame keeps the window's projection
  ctx.renderRequests.clearColor = {1.0f, 0.0f, 0.0f, 0.0f};
  window_->Render(ctx);
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(5, 5) == 0xFF0000u; })) << std::hex << ScreenPixel(5, 5);
  // Five pixels in from the right and bottom edges, as (5, 5) is from the others, so the clear has
  // covered the whole window.
  EXPECT_EQ(ScreenPixel(634, 474), 0xFF0000u);
  // A second frame in another colour shows that the request is read for each frame and not just
  // for the first.
  ctx.renderRequests.SetSkyColour({0.0f, 0.0f, 1.0f, 1.0f});
  window_->Render(ctx);
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(320, 240) == 0x0000FFu; })) << std::hex << ScreenPixel(320, 240);

  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 640);
  EXPECT_EQ(viewport[3], 480);
  // The projection is the 60-degree one for the window's aspect.
  GLfloat projection[16] = {};
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  // Half of the 60 degrees is pi / 6, so f is about 1.732. OpenGL stores matrices by column:
  // element 5 scales y by f, and element 0 scales x by f / 1.333, about 1.299.
  const double f = 1.0 / std::tan(std::numbers::pi / 6);
  EXPECT_NEAR(projection[5], f, 1e-5);
  EXPECT_NEAR(projection[0], f / (640.0 / 480.0), 1e-5);
}

TEST_F(MainWindowTest, ResizingChangesTheViewportAtOnce) {
  Create();
  ASSERT_TRUE(window_->GlReady());
  window_->Show();
  // The X server carries out the change later, so the size is waited for before anything is
  // checked.
  SDL_SetWindowSize(window_->Handle(), 800, 500);
  ASSERT_TRUE(WaitFor([&] { return window_->ClientSize() == std::pair<int32_t, int32_t>{800, 500}; }));
  // Called by hand because WaitFor has discarded the resize event. No frame is drawn, so the
  // viewport checked below comes from this call alone.
  window_->Resized();
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 500);
  EXPECT_DOUBLE_EQ(renderer_.State().metrics.aspect, 800.0 / 500.0);
  EXPECT_GT(renderer_.State().metrics.offsetX, 0.0);
}

// Builds the event in memory, without going through SDL's queue. The window's id matters, because
// keys meant for another window are refused.
SDL_KeyboardEvent KeyDown(SDL_Window* window, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_KeyboardEvent key{};
  key.type = SDL_KEYDOWN;
  key.windowID = SDL_GetWindowID(window);
  key.state = SDL_PRESSED;
  key.repeat = repeat;
  key.keysym.sym = sym;
  key.keysym.mod = mod;
  return key;
}

TEST_F(MainWindowTest, OnlyAltEnterAndF12AreTheWindowsKeys) {
  Create();
  ASSERT_TRUE(window_->GlReady());
  SDL_Window* w = window_->Handle();
  // The result tells whether the window used up the key. Enter without Alt, Enter with Ctrl and
  // F11 must be left to the game.
  EXPECT_FALSE(window_->HandleKey(KeyDown(w, SDLK_RETURN)));
  EXPECT_FALSE(window_->HandleKey(KeyDown(w, SDLK_F11)));
  EXPECT_FALSE(window_->HandleKey(KeyDown(w, SDLK_RETURN, KMOD_LCTRL)));
  EXPECT_FALSE(window_->ScreenshotPending());
  EXPECT_FALSE(window_->DesktopFullscreen());
  SDL_KeyboardEvent other = KeyDown(w, SDLK_F12);
  other.windowID += 1000;  // another window's key
  EXPECT_FALSE(window_->HandleKey(other));
  EXPECT_FALSE(window_->ScreenshotPending());
  // A repeat is used up as well, so the game does not get it, but it asks for no further picture.
  EXPECT_TRUE(window_->HandleKey(KeyDown(w, SDLK_F12, KMOD_NONE, 1)));  // a held key repeats nothing
  EXPECT_FALSE(window_->ScreenshotPending());
  EXPECT_TRUE(window_->HandleKey(KeyDown(w, SDLK_F12)));
  EXPECT_TRUE(window_->ScreenshotPending());
}

TEST_F(MainWindowTest, F12SavesTheNextFrameAsAPngOfTheWindowsSize) {
  const fs::path pictures = folder_ / "pictures";
  // Set before Create, so the picture lands in the test's folder at whatever moment the window
  // looks the variable up.
  setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  Create();
  ASSERT_TRUE(window_->GlReady());
  window_->Show();
  SDL_SetWindowSize(window_->Handle(), 320, 200);
  ASSERT_TRUE(WaitFor([&] { return window_->ClientSize() == std::pair<int32_t, int32_t>{320, 200}; }));
  TGameContext ctx;
  ctx.renderRequests.clearColor = {1.0f, 0.0f, 0.0f, 0.0f};
  // A red frame comes before the request and a blue one after it. A blue picture therefore proves
  // that the next frame was saved and not the one already on the screen.
  window_->Render(ctx);
  EXPECT_TRUE(window_->HandleKey(KeyDown(window_->Handle(), SDLK_F12)));
  ctx.renderRequests.clearColor = {0.0f, 0.0f, 1.0f, 0.0f};
  window_->Render(ctx);  // this frame is the picture
  EXPECT_FALSE(window_->ScreenshotPending());
  // One more frame without a new request; exactly one file at the end shows that a request is used
  // up by one picture.
  window_->Render(ctx);
  // The file must be complete before the folder is listed.
  window_->FlushScreenshots();
  unsetenv("XDG_PICTURES_DIR");
  const std::vector<fs::path> files = FilesIn(pictures / "Pelicarto");
  ASSERT_EQ(files.size(), 1u);
  const TRgbImage image = DecodeWithImageMagick(pictures / "Pelicarto" / files[0]);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  // Steps through whole pixels of three bytes and stops at the first wrong one, instead of
  // reporting up to 64000 failures.
  for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
    ASSERT_EQ(image.pixels[i], 0) << "pixel " << i / 3;
    ASSERT_EQ(image.pixels[i + 1], 0) << "pixel " << i / 3;
    ASSERT_EQ(image.pixels[i + 2], 255) << "pixel " << i / 3;
  }
}

TEST_F(MainWindowTest, AltEnterTogglesFullScreenAtTheDesktopSizeWithoutTouchingTheConfiguration) {
  config_->Screen = {800, 500, 32, 0, false};
  Create();
  ASSERT_TRUE(window_->GlReady());
  window_->Show();
  ASSERT_TRUE(WaitFor([&] { return (SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_SHOWN) != 0; }));
  TGameContext ctx;
  // Reads the viewport back from OpenGL, so the checks see what drawing really uses.
  const auto viewport = [] {
    GLint v[4] = {};
    glGetIntegerv(GL_VIEWPORT, v);
    return std::pair<int, int>{v[2], v[3]};
  };

  EXPECT_TRUE(window_->HandleKey(KeyDown(window_->Handle(), SDLK_RETURN, KMOD_LALT)));
  EXPECT_TRUE(window_->DesktopFullscreen());
  // Two states are kept apart: FullscreenActive stands for a changed display mode,
  // DesktopFullscreen for a window spread over the desktop as it is.
  EXPECT_FALSE(window_->FullscreenActive()) << "the display mode is not changed";
  ASSERT_TRUE(WaitFor([&] { return window_->ClientSize() == std::pair<int32_t, int32_t>{desktop_.w, desktop_.h}; }));
  EXPECT_NE(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  window_->Render(ctx);
  // The test makes no Resized call here, so the frame must use the new size without that help.
  EXPECT_EQ(viewport(), (std::pair{desktop_.w, desktop_.h}));
  EXPECT_DOUBLE_EQ(renderer_.State().metrics.aspect, static_cast<double>(desktop_.w) / desktop_.h);

  // The keypad's Enter and the right Alt key must work just like the main pair.
  EXPECT_TRUE(window_->HandleKey(KeyDown(window_->Handle(), SDLK_KP_ENTER, KMOD_RALT)));
  EXPECT_FALSE(window_->DesktopFullscreen());
  ASSERT_TRUE(WaitFor([&] { return window_->ClientSize() == std::pair<int32_t, int32_t>{800, 500}; }));
  // SDL's desktop full-screen flag contains this bit too, so one test rules out both kinds of full
  // screen.
  EXPECT_EQ(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  window_->Render(ctx);
  EXPECT_EQ(viewport(), (std::pair{800, 500}));

  // Closed while in full screen: the window comes back first and the configured screen is saved.
  window_->ToggleFullscreen();
  ASSERT_TRUE(WaitFor([&] { return window_->ClientSize() == std::pair<int32_t, int32_t>{desktop_.w, desktop_.h}; }));
  window_->Close();
  EXPECT_FALSE(window_->DesktopFullscreen());
  EXPECT_EQ(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_FULLSCREEN, 0u);
  // A second configuration object reads the file back, so the check covers what is on disk and not
  // what is still in memory. PrepareControls comes before loading, as in SetUp.
  TConfig saved(config_->FileName());
  saved.PrepareControls();
  saved.LoadConfig();
  EXPECT_EQ(saved.Screen.Width, 800);
  EXPECT_EQ(saved.Screen.Height, 500);
  EXPECT_FALSE(saved.Screen.FullScreen);
}

// The same key works the other way round when the game was started in full screen: it gives a
// window, and neither of the two full-screen states remains. The change lasts for this run, as the
// saved file still asks for full screen.
TEST_F(MainWindowTest, AltEnterInTheConfiguredFullScreenModeGivesTheConfiguredWindow) {
  config_->Screen = DesktopMode();
  Create();
  ASSERT_TRUE(window_->FullscreenActive());
  window_->Show();
  ASSERT_TRUE(WaitFor([&] { return WindowSize() == std::pair{desktop_.w, desktop_.h}; }));
  window_->ToggleFullscreen();
  EXPECT_FALSE(window_->FullscreenActive());
  EXPECT_FALSE(window_->DesktopFullscreen());
  EXPECT_EQ(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_FULLSCREEN, 0u);
  window_->Close();
  TConfig saved(config_->FileName());
  saved.PrepareControls();
  saved.LoadConfig();
  EXPECT_TRUE(saved.Screen.FullScreen) << "the configured mode stays";
}

TEST_F(MainWindowTest, FullScreenInTheDesktopModeAndBackOnClosing) {
  config_->Screen = DesktopMode();
  Create();
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_TRUE(window_->FullscreenActive());
  EXPECT_FALSE(window_->QuitPosted());
  ASSERT_TRUE(window_->GlReady());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  window_->Show();
  ASSERT_TRUE(WaitFor([&] { return WindowSize() == std::pair{desktop_.w, desktop_.h}; }));
  EXPECT_NE(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_FULLSCREEN, 0u);

  // Makes sure that the file found further down was written by Close and not at start-up.
  ASSERT_FALSE(fs::exists(config_->FileName()));
  window_->Close();
  EXPECT_FALSE(window_->FullscreenActive());
  EXPECT_EQ(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  // The configuration is written, with the mode it was started in.
  ASSERT_TRUE(fs::exists(config_->FileName()));
  TConfig saved(config_->FileName());
  saved.PrepareControls();
  saved.LoadConfig();
  EXPECT_EQ(saved.Screen.Width, desktop_.w);
  EXPECT_TRUE(saved.Screen.FullScreen);
}

// One value at a time is moved away from the desktop's mode: the refresh rate by 7, the depth to
// 16 bits, the width to 1234. Each must be refused instead of being rounded to the nearest mode.
TEST_F(MainWindowTest, ModesAreMatchedExactly) {
  SDL_DisplayMode found{};
  TScreenConfig s = DesktopMode();
  EXPECT_TRUE(FindDisplayMode(0, s, found));
  s.Hz = 1;  // the display's default refresh
  EXPECT_TRUE(FindDisplayMode(0, s, found));
  s.Hz = desktop_.refresh_rate + 7;
  EXPECT_FALSE(FindDisplayMode(0, s, found));
  s = DesktopMode();
  s.BPP = 16;
  EXPECT_FALSE(FindDisplayMode(0, s, found));
  s = DesktopMode();
  s.Width = 1234;
  EXPECT_FALSE(FindDisplayMode(0, s, found));
}

TEST_F(MainWindowTest, ARefusedModeAnsweredYesGivesAWindowOfTheConfiguredSize) {
  config_->Screen = {800, 600, 32, 0, true};  // the virtual screen has one mode only: 1024 x 768
  // The scripted boxes take their answers from this list, so no one has to press a button; true
  // stands for yes.
  boxes_.answers = {true};
  Create();
  // Checked first, because the lines below index the list.
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_TRUE(boxes_.shown[0].question);
  EXPECT_EQ(boxes_.shown[0].title, "Pelicarto");
  EXPECT_EQ(boxes_.shown[0].text,
            "The requested fullscreen mode is not supported by your video card. Use windowed mode instead?");
  EXPECT_EQ(boxes_.shown[0].icon, TBoxIcon::Warning);
  EXPECT_TRUE(boxes_.shown[0].owned);
  EXPECT_FALSE(window_->QuitPosted());
  EXPECT_FALSE(window_->FullscreenActive());
  EXPECT_TRUE(window_->GlReady());
  EXPECT_EQ(WindowSize(), (std::pair{800, 600}));
  EXPECT_EQ(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(MainWindowTest, ARefusedModeAnsweredNoEndsTheProgram) {
  config_->Screen = DesktopMode();
  // The size and refresh rate still fit and only the depth does not, which is enough for the mode
  // to be refused.
  config_->Screen.BPP = 16;
  boxes_.answers = {false};
  Create();
  // Refusing the window brings a second box that only informs. The program does not exit on the
  // spot but leaves a quit request behind.
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.shown[0].title, "Pelicarto");
  EXPECT_FALSE(boxes_.shown[1].question);
  EXPECT_EQ(boxes_.shown[1].title, "ERROR");
  EXPECT_EQ(boxes_.shown[1].text, "Program will now close.");
  EXPECT_EQ(boxes_.shown[1].icon, TBoxIcon::Error);
  EXPECT_TRUE(window_->QuitPosted());
  EXPECT_FALSE(window_->FullscreenActive());
  // The context is still made: the start-up completes before the quit request is taken.
  EXPECT_TRUE(window_->GlReady());
}

TEST_F(MainWindowTest, ClosingAWindowedGameSavesTheConfiguration) {
  Create();
  // A value set after start-up: its presence in the file shows that the current settings are saved
  // and not those the game began with.
  config_->Sound.MusicVolume = 17;  // changed in the settings menu
  window_->Close();
  std::ifstream file(config_->FileName());
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), config_->ToText());
  EXPECT_NE(text.str().find("\"MusicVolume\":17"), std::string::npos);
  // The header must be the very first entry, as the match is allowed at position 0 alone.
  EXPECT_EQ(text.str().rfind("{\"Header\":\"Pelicarto configuration file\"", 0), 0u);
}

TEST_F(MainWindowTest, TheFixedRenderStateOfLoading) {
  Create();
  ASSERT_TRUE(window_->GlReady());
  renderer_.SetFixedRenderState();
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
  GLfloat f = 0;
  // The fog mode is GL_EXP, in which OpenGL uses the density and ignores start and end; those two
  // would matter for linear fog. With 0.0015 an object at 400 keeps exp(-0.6), about 55 percent,
  // of its own colour.
  glGetFloatv(GL_FOG_START, &f);
  EXPECT_EQ(f, 400.0f);
  glGetFloatv(GL_FOG_END, &f);
  EXPECT_EQ(f, 1180.0f);
  glGetFloatv(GL_FOG_DENSITY, &f);
  EXPECT_FLOAT_EQ(f, 0.0015f);
  GLint i = 0;
  glGetIntegerv(GL_FOG_MODE, &i);
  EXPECT_EQ(i, GL_EXP);
  glGetIntegerv(GL_BLEND_SRC, &i);
  // Blending weighs a new pixel by its alpha and the old one by the rest: at alpha 0.25 a quarter
  // is new and three quarters stay.
  EXPECT_EQ(i, GL_SRC_ALPHA);
  glGetIntegerv(GL_BLEND_DST, &i);
  EXPECT_EQ(i, GL_ONE_MINUS_SRC_ALPHA);
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &i);
  EXPECT_EQ(i, GL_TRUE);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &i);
  EXPECT_EQ(i, GL_MODULATE);
  GLfloat ambient[4] = {};
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  EXPECT_FLOAT_EQ(ambient[0], 0.3f);
  EXPECT_FLOAT_EQ(ambient[3], 1.0f);
}

// --- the loading window -------------------------------------------------------------------------------

class LoadingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TXServer::Get().Error().empty()) << TXServer::Get().Error();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    // Closed before SDL shuts down, also when a test failed before it could show the window.
    window.Close();
    SDL_Quit();
  }
  // A pixel of the window's surface as drawn, 0xRRGGBB.
  uint32_t Pixel(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window.Handle());
    Uint32 raw = 0;
    // Rows are pitch bytes apart, which may be more than the width needs. Only the bytes of one
    // pixel are copied, and SDL_GetRGB then turns the surface's own layout into plain channels.
    std::memcpy(&raw, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, s->format, &r, &g, &b);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
  }
  // Pixels of the strip [top, top + height) that are not white.
  int Ink(int top, int height) {
    // Any pixel that is not pure white counts, including the soft edges of letters, so the checks
    // ask for a minimum and not for an exact number.
    int count = 0;
    for (int y = top; y < top + height; ++y)
      for (int x = 0; x < kLoadingWindowWidth; ++x) count += Pixel(x, y) != 0xFFFFFFu;
    return count;
  }
  // The right end of the bar's filled part (its first pixel that is not green), inside the frame.
  int FilledTo() {
    const SDL_Rect bar = kProgressBarRect;
    // The middle row keeps clear of the frame above and below. The scan starts one pixel inside
    // the left edge and ends before the right one, so the result runs from 0 to the inner width.
    const int y = bar.y + bar.h / 2;
    int x = bar.x + 1;
    while (x < bar.x + bar.w - 1 && Pixel(x, y) == 0x06B025u) ++x;
    return x - (bar.x + 1);
  }

  TLoadingWindow window;
};

TEST_F(LoadingWindowTest, ABorderlessCentredWindowWithTitleStatusAndAnEmptyBar) {
  std::string error;
  ASSERT_TRUE(window.Show(error)) << error;
  SDL_Window* w = window.Handle();
  int width = 0, height = 0, x = 0, y = 0;
  SDL_GetWindowSize(w, &width, &height);
  SDL_GetWindowPosition(w, &x, &y);
  EXPECT_EQ(width, 433);
  EXPECT_EQ(height, 101);
  // Whole-number division: 591 / 2 gives 295, and the height gives 667 / 2 = 333.
  EXPECT_EQ(x, (1024 - 433) / 2);
  EXPECT_EQ(y, (768 - 101) / 2);
  const Uint32 flags = SDL_GetWindowFlags(w);
  EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
  EXPECT_NE(flags & SDL_WINDOW_ALWAYS_ON_TOP, 0u);
  EXPECT_NE(flags & SDL_WINDOW_SHOWN, 0u);
  EXPECT_EQ(flags & SDL_WINDOW_OPENGL, 0u) << "drawn without OpenGL";

  // Without a font there is no text to count, so the test stops here with the font it looked for
  // instead of failing on the ink below.
  ASSERT_TRUE(window.HasText()) << "no font found: " << FindLoadingFont();
  // The title lies in the top 36 rows and the status in the 36 below; counting them apart shows
  // which one is missing.
  EXPECT_GT(Ink(0, 36), 100) << "the title is missing";
  EXPECT_GT(Ink(36, 36), 100) << "the status is missing";
  EXPECT_EQ(Pixel(3, 3), 0xFFFFFFu);
  EXPECT_EQ(FilledTo(), 0);
  EXPECT_EQ(Pixel(kProgressBarRect.x, kProgressBarRect.y), 0xBCBCBCu);  // the bar's frame
  // The pixel just left of the frame is still white, so the bar begins exactly at its rectangle.
  EXPECT_EQ(Pixel(kProgressBarRect.x - 1, kProgressBarRect.y), 0xFFFFFFu);
}

TEST_F(LoadingWindowTest, EachStepMovesTheBarByOneSixtyNinth) {
  std::string error;
  ASSERT_TRUE(window.Show(error)) << error;
  const int inner = kProgressBarRect.w - 2;
  for (int i = 0; i < 34; ++i) window.Step();
  EXPECT_EQ(window.Position(), 34);
  // Multiplied first and then divided, cutting off the fraction; the other way round, 34 / 69
  // would be 0. An inner width of 400, for instance, gives 197 after 34 steps and 394 after 68.
  EXPECT_EQ(FilledTo(), inner * 34 / 69);
  for (int i = 34; i < 68; ++i) window.Step();  // the 68 steps of loading
  EXPECT_EQ(FilledTo(), inner * 68 / 69);
  // The 68 steps of loading leave the bar one short of its end, so it is not yet full when loading
  // is done.
  EXPECT_LT(FilledTo(), inner);
  window.Step();
  window.Step();  // beyond the end the bar stays full
  // Of the 70 calls made by now the last changes nothing, because the position is held at 69.
  EXPECT_EQ(window.Position(), 69);
  EXPECT_EQ(FilledTo(), inner);
}

}  // namespace
}  // namespace pelicarto
