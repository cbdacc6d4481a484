// pelicarto-renderbench: frames per second of a flight frame. It starts its own virtual X server
// (Xvfb), opens a window with Mesa's software OpenGL there, sets up a flight over a generated
// world (a random game with a fixed seed, the lander hovering low over the terrain, the default
// settings), and draws that frame again and again for a number of seconds, each frame with its
// buffer swap. It prints the median and mean frame rate and the processor time of a frame.
//
//   pelicarto-renderbench [--seconds N | --frames N] [--size WxH] [--grass on|off|both] [--game DIR]
//                         [--seed N] [--mission N] [--shot FILE] [--no-cull] [--visibility N]
//                         [--camera behind|above|orbit] [--scenery-range N] [--scene flight|menu|title]
//
// The world is generated for each grass setting (bushes are planted only when ShowGrass is on),
// from the same seed. --visibility sets the configuration's VisibilityRange (default 90).
// --no-cull draws the terrain the straightforward way (every row one quad strip, vertex by vertex)
// and sends every piece of geometry to GL, also what cannot change a pixel; --shot writes the
// frame as FILE.ppm / FILE-grass.ppm. --frames draws a fixed number of frames instead of running
// for a time. --camera: behind the lander (the game's camera mode 2, the default), above (looking
// down at the lander from 400 units up and 300 to the side) or orbit (the paused game's camera
// circling the lander: every frame advances the tick counter, so the camera moves and the
// terrain's window follows it). --scenery-range N draws the scenery models only within N cells
// (a different picture: for finding where the time goes). Every frame is the game's whole frame:
// entities, effects and the HUD included. --scene menu draws the title menu (its space scene and
// the credits) and --scene title the title sequence at a slide with its echoes, instead of a flight.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "flight_scene.h"
#include "game/assets/obj_model.h"
#include "game/render/game_passes.h"
#include "game/render/renderer.h"
#include "gl_session.h"

namespace {

using pelicarto::TRenderer;
using pelicarto::tools::TGlWindow;
using pelicarto::tools::TPrivateXServer;
using pelicarto::tools::TSceneRig;

struct TOptions {
  double seconds = 10;
  int frames = 0;  // > 0: this many frames instead of `seconds`
  std::string camera = "behind";
  std::string scene = "flight";
  int sceneryRange = -1;
  int width = 1280, height = 720;
  std::string grass = "both";
  std::filesystem::path game = PELICARTO_GAME_FOLDER;
  uint32_t seed = 20261215;
  int mission = 5;
  std::string shot;
  bool cull = true;
  int visibility = -1;  // the configuration's VisibilityRange; -1 keeps the default
};

bool ParseOptions(int argc, char** argv, TOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--seconds") {
      o.seconds = std::atof(value().c_str());
    } else if (a == "--frames") {
      o.frames = std::atoi(value().c_str());
    } else if (a == "--scene") {
      if (i + 1 >= argc) return false;
      o.scene = argv[++i];
      if (o.scene != "flight" && o.scene != "menu" && o.scene != "title") return false;
    } else if (a == "--camera") {
      o.camera = value();
    } else if (a == "--scenery-range") {
      o.sceneryRange = std::atoi(value().c_str());
    } else if (a == "--size") {
      const std::string v = value();
      if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2) return false;
    } else if (a == "--grass") {
      o.grass = value();
    } else if (a == "--game") {
      o.game = value();
    } else if (a == "--seed") {
      o.seed = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
    } else if (a == "--mission") {
      o.mission = std::atoi(value().c_str());
    } else if (a == "--shot") {
      o.shot = value();
    } else if (a == "--no-cull") {
      o.cull = false;
    } else if (a == "--visibility") {
      o.visibility = std::atoi(value().c_str());
    } else {
      return false;
    }
  }
  return o.seconds > 0 && o.frames >= 0 && o.width > 0 && o.height > 0 &&
         (o.grass == "on" || o.grass == "off" || o.grass == "both") &&
         (o.camera == "behind" || o.camera == "above" || o.camera == "orbit");
}

void WritePpm(const std::string& file, int w, int h, const std::vector<uint8_t>& rgb) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n%d %d\n255\n", w, h);
  for (int y = h - 1; y >= 0; --y)
    std::fwrite(rgb.data() + static_cast<size_t>(y) * w * 3, 1, static_cast<size_t>(w) * 3, f);
  std::fclose(f);
}

// What the frame holds: the terrain's cells, the scenery models and the bushes near the lander.
void PrintScene(const TSceneRig& rig, const TRenderer& renderer) {
  const pelicarto::TGround& g = rig.ctx.ground;
  const auto& ranges = renderer.State().ranges;
  const int outer = ranges.farPlane / g.wlk + 2;
  long cells = 0, scenery = 0, triangles = 0, bushes = 0;
  for (int z = -ranges.viewRange; z <= ranges.viewRange; ++z)
    for (int x = -ranges.viewRange; x <= ranges.viewRange; ++x)
      if (x * x + z * z < outer * outer && std::abs(z) < outer) ++cells;
  const int cx = static_cast<int>((rig.ctx.game.jestkamera[0] - g.px) / g.wlk);
  const int cz = static_cast<int>((rig.ctx.game.jestkamera[2] - g.pz) / g.wlk);
  const auto wrap = [](int a, int m) { return ((a % m) + m) % m; };
  for (int z = cz - ranges.terrainDetailRange; z <= cz + ranges.terrainDetailRange; ++z)
    for (int x = cx - ranges.terrainDetailRange; x <= cx + ranges.terrainDetailRange; ++x) {
      const auto& p = g.pk[wrap(x, g.wx)][wrap(z, g.wz)];
      if (!p.scen) continue;
      ++scenery;
      for (const auto& group : rig.ctx.objects[static_cast<size_t>(pelicarto::objScenery + p.scen_rodz)].o->Groups)
        triangles += static_cast<long>(group.Faces.size());
    }
  const int lx = static_cast<int>((rig.ctx.player.x - g.px) / g.wlk);
  const int lz = static_cast<int>((rig.ctx.player.z - g.pz) / g.wlk);
  for (int z = lz - 13; z <= lz + 13; ++z)
    for (int x = lx - 13; x <= lx + 13; ++x)
      for (const auto& b : g.pk[wrap(x, g.wx)][wrap(z, g.wz)].krzaki) bushes += b.jest ? 1 : 0;
  std::printf("world: %dx%d points %d apart; terrain %ld cells; %ld scenery models (%ld triangles); "
              "%ld bushes near the lander\n",
              g.wx, g.wz, g.wlk, cells, scenery, triangles, bushes);
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Puts the camera where --camera asks (the flight has settled behind the lander).
void PlaceCamera(TSceneRig& rig, const std::string& camera) {
  pelicarto::TGameContext& ctx = rig.ctx;
  const pelicarto::TPlayer& p = ctx.player;
  if (camera == "above") {
    ctx.game.jestkamera = {p.x + 300, p.y + 400, p.z + 300, p.x, p.y, p.z, 0, 1, 0};
  } else if (camera == "orbit") {
    ctx.game.pauza = true;
  }
}

// Draws the frame for `seconds` (or `frames` frames) and returns the frame times in seconds; `cpu` receives the
// processor time of this process (every thread of the driver included) per frame, `mainCpu` that
// of the thread that draws (the driver's vertex work and the game's own calls).
std::vector<double> Run(TRenderer& renderer, TSceneRig& rig, TGlWindow& window, double seconds, int frames,
                        bool moving, double& cpu, double& mainCpu) {
  using clock = std::chrono::steady_clock;
  std::vector<double> times;
  // A few frames first, so that caches and the driver's compiled shaders are warm.
  for (int i = 0; i < 5; ++i) {
    renderer.RenderEvent(rig.ctx, window.Width(), window.Height());
    window.Swap();
  }
  const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double mainStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const auto start = clock::now();
  auto last = start;
  while (frames > 0 ? static_cast<int>(times.size()) < frames
                    : std::chrono::duration<double>(last - start).count() < seconds) {
    if (moving) rig.ctx.tickCount += 3;
    renderer.RenderEvent(rig.ctx, window.Width(), window.Height());
    window.Swap();
    const auto now = clock::now();
    times.push_back(std::chrono::duration<double>(now - last).count());
    last = now;
  }
  const double drawn = std::max<double>(1, static_cast<double>(times.size()));
  cpu = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / drawn;
  mainCpu = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart) / drawn;
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: pelicarto-renderbench [--seconds N | --frames N] [--size WxH] [--grass on|off|both]\n"
                 "                             [--game DIR] [--seed N] [--mission N] [--shot FILE] [--no-cull]\n"
                 "                             [--visibility N] [--camera behind|above|orbit] [--scenery-range N]\n"
                 "                             [--scene flight|menu|title]\n");
    return 2;
  }
  TPrivateXServer x(o.width, o.height);
  if (!x.Running()) {
    std::fprintf(stderr, "renderbench: %s\n", x.Error().c_str());
    return 1;
  }
  TGlWindow window(o.width, o.height, "Pelicarto render benchmark");
  if (!window.Ok()) {
    std::fprintf(stderr, "renderbench: no OpenGL context: %s\n", window.Error().c_str());
    return 1;
  }

  TSceneRig rig(o.game);
  if (!rig.LoadModels()) {
    std::fprintf(stderr, "renderbench: the models of %s could not be read\n", o.game.string().c_str());
    return 1;
  }
  if (o.visibility >= 0) rig.Config().Display.VisibilityRange = o.visibility;
  TRenderer renderer;
  pelicarto::TGamePasses passes;
  renderer.SetPasses(&passes);
  renderer.SetDataFolder(o.game / "Data");
  renderer.ConfigLoaded(rig.Config().Display.VisibilityRange);
  renderer.InitGL(o.width, o.height);
  renderer.Initialize(SDL_GL_GetProcAddress);
  if (!renderer.LoadTextures(rig.ctx, rig.messages, [] {})) {
    std::fprintf(stderr, "renderbench: the images of %s could not be read\n", o.game.string().c_str());
    return 1;
  }
  renderer.SetFixedState();
  renderer.BuildDisplayLists(rig.ctx);
  renderer.CreateFont(rig.ctx);
  rig.ctx.renderRequests.clearColor = {0, 0, 0, 0};
  renderer.State().cullHidden = o.cull;
  if (o.sceneryRange >= 0) renderer.State().ranges.terrainDetailRange = o.sceneryRange;
  std::printf("renderer: %s, %dx%d, VisibilityRange %d%s, camera %s\n", window.Renderer().c_str(), o.width,
              o.height, rig.Config().Display.VisibilityRange, o.cull ? "" : ", no culling", o.camera.c_str());

  if (o.scene != "flight") {
    // The screens outside a mission: the title sequence at a slide with its echoes, or the title
    // menu with the credits scrolling.
    pelicarto::TGameContext& ctx = rig.ctx;
    ctx.introActive = o.scene == "title";
    ctx.menuActive = o.scene == "menu";
    ctx.introTicks = 400;
    ctx.introSlide = 2;
    ctx.introSlideTicks = 150;
    ctx.menuTicks = 600;
    double cpu = 0, mainCpu = 0;
    std::vector<double> times = Run(renderer, rig, window, o.seconds, o.frames, false, cpu, mainCpu);
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%s: %zu frames, median %.1f fps (%.2f ms); processor time a frame %.1f ms, %.1f ms of it in the "
                "drawing thread\n",
                o.scene.c_str(), times.size(), 1 / median, 1000 * median, 1000 * cpu, 1000 * mainCpu);
    if (!o.shot.empty()) {
      renderer.RenderEvent(rig.ctx, window.Width(), window.Height());
      WritePpm(o.shot + ".ppm", o.width, o.height, window.ReadBackBuffer());
      window.Swap();
    }
    return 0;
  }

  for (const bool grass : {false, true}) {
    if ((grass && o.grass == "off") || (!grass && o.grass == "on")) continue;
    rig.Config().Display.ShowGrass = grass;
    rig.StartFlight(o.seed, o.mission, 40, 40, 30, 240);
    PrintScene(rig, renderer);
    double cpu = 0, mainCpu = 0;
    PlaceCamera(rig, o.camera);
    std::vector<double> times = Run(renderer, rig, window, o.seconds, o.frames, o.camera == "orbit", cpu, mainCpu);
    if (times.empty()) continue;
    double total = 0;
    for (double t : times) total += t;
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("grass %-3s: %zu frames, median %.1f fps (%.2f ms), mean %.1f fps; processor time a frame "
                "%.1f ms, %.1f ms of it in the drawing thread\n",
                grass ? "on" : "off", times.size(), 1 / median, 1000 * median,
                static_cast<double>(times.size()) / total, 1000 * cpu, 1000 * mainCpu);
    if (!o.shot.empty()) {
      renderer.RenderEvent(rig.ctx, window.Width(), window.Height());
      WritePpm(o.shot + (grass ? "-grass.ppm" : ".ppm"), o.width, o.height, window.ReadBackBuffer());
      window.Swap();
    }
  }
  return 0;
}
