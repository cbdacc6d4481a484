// pelicarto-renderbench: frames per second of a frame of the game. It starts its own virtual X
// server (Xvfb), opens a window with Mesa's software OpenGL there, sets up a flight over a generated
// world (a random game with a fixed seed, the lander hovering low over the terrain, the default
// settings), or the arrival or departure of a mission, and draws that frame again and again for a
// number of seconds, each frame with its buffer swap. It prints the median and mean frame rate and
// the processor time of a frame.
//
//   pelicarto-renderbench [--seconds N | --frames N] [--size WxH] [--grass on|off|both] [--game DIR]
//                         [--seed N] [--mission N] [--shot FILE] [--no-cull] [--exact] [--visibility N]
//                         [--brightness N]
//                         [--camera behind|above|orbit] [--scenery-range N]
//                         [--scene flight|menu|title|arrival|departure|floor] [--sandbox-size N]
//                         [--sequence-ticks N] [--passes] [--rounds N]
//
// The world is generated for each grass setting (bushes are planted only when ShowGrass is on),
// from the same seed. --visibility sets the configuration's VisibilityRange (default 90),
// --brightness its Brightness (default 0).
// --no-cull draws the terrain and the arrival's miniature the straightforward way (vertex by
// vertex) and sends every piece of geometry to GL, also what cannot change a pixel (and draws every
// scenery model in full); --exact keeps the rest quick but leaves out the nearly exact drawing
// (the distant scenery models drawn in full, the menu's planet from its mipmaps): the picture
// those are measured against; --shot writes
// the frame as FILE.ppm / FILE-grass.ppm. --frames draws a fixed number of frames instead of running
// for a time. --camera: behind the lander (the game's camera mode 2, the default), above (looking
// down at the lander from 400 units up and 300 to the side) or orbit (the paused game's camera
// circling the lander: every frame advances the tick counter, so the camera moves and the
// terrain's window follows it). --scenery-range N draws the scenery models only within N cells
// (a different picture: for finding where the time goes). Every frame is the game's whole frame:
// entities, effects and the HUD included. --scene menu draws the title menu (its space scene and
// the credits) and --scene title the title sequence at a slide with its echoes, instead of a flight.
//
// --scene arrival is the arrival of standard mission --mission (1 to 25, default 5; the world is
// read from the game folder's Data/<n>.dmp, or generated for mission 4), or with --sandbox-size N
// (0 small to 3 big) of a sandbox game of that map size: the game's arrival runs tick by tick up to
// the moment --sequence-ticks, by default the first tick from 250 on at which the title and the
// briefing are typed out in full, so the letterbox, the turning wire-frame miniature of the terrain
// and both texts are on the screen; every frame advances the tick counter, so the miniature turns.
// --scene departure is the departure of standard mission --mission after it was accomplished with
// some surplus, at the first tick from 250 on at which the result, the two bonus lines and the
// closing text are all out (or --sequence-ticks).
//
// --scene floor only clears the buffers and swaps them: the floor of the machine at that size.
//
// --passes measures in one run what each pass of a mission frame costs: the whole frame, then the
// frame with one pass (or group of passes) left out at a time (its function in the renderer's pass
// table emptied; in the arrival also the overlay without its miniature, drawn over an empty grid),
// and the floor of the machine (clearing the buffers and swapping, nothing drawn, same size). In
// flight the sky's drawing is left out with its GL state kept, and the terrain pass is taken apart
// too: the frame without the terrain surface, without the scenery shadows, without the scenery
// models, without the bushes (grass on), and with the surface drawn without its 3-D texture,
// without fog or without blending. In
// the menu and the title sequence the parts of the screen are left out instead: the planet and its
// moon, the star sphere, the nebula glows, the title, the credits and the other contents of the
// menu; the star sphere, the stones, the slide's text and the letterbox of the title sequence. Each
// is drawn --frames frames (20 unless given), the whole list --rounds times (3) in turn, so that a
// change of the machine's load spreads over all of them; the table gives each one's median frame
// time and processor time and a pass's
// share of the whole frame (what leaving it out saves). Leaving a pass out also leaves its state
// changes out, which may change what the later passes cost: in the arrival the table says how the
// miniature was drawn.
//
// Measuring on a machine shaped like the target (two cores): taskset -c A,B with LP_NUM_THREADS=2.

#include <algorithm>
#include <initializer_list>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "flight_scene.h"
#include "game/assets/obj_model.h"
#include "game/render/mission_overlays.h"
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
  bool nearlyExact = true;  // the nearly exact drawing (coarse distant scenery, the menu planet)
  int visibility = -1;  // the configuration's VisibilityRange; -1 keeps the default
  int brightness = -1;  // the configuration's Brightness; -1 keeps the default
  int sandboxSize = -1;    // >= 0: the arrival of a sandbox game of this map size
  int sequenceTicks = -1;  // the moment of the arrival or departure; -1 chooses it
  bool passes = false;
  int rounds = 3;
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
      if (o.scene != "flight" && o.scene != "menu" && o.scene != "title" && o.scene != "arrival" &&
          o.scene != "departure" && o.scene != "floor")
        return false;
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
    } else if (a == "--exact") {
      o.nearlyExact = false;
    } else if (a == "--visibility") {
      o.visibility = std::atoi(value().c_str());
    } else if (a == "--brightness") {
      o.brightness = std::atoi(value().c_str());
    } else if (a == "--sandbox-size") {
      o.sandboxSize = std::atoi(value().c_str());
      if (o.sandboxSize < 0 || o.sandboxSize > 3) return false;
    } else if (a == "--sequence-ticks") {
      o.sequenceTicks = std::atoi(value().c_str());
      if (o.sequenceTicks < 0) return false;
    } else if (a == "--passes") {
      o.passes = true;
    } else if (a == "--rounds") {
      o.rounds = std::atoi(value().c_str());
    } else {
      return false;
    }
  }
  if (o.passes && o.frames == 0) o.frames = 20;
  return o.seconds > 0 && o.frames >= 0 && o.width > 0 && o.height > 0 && o.rounds > 0 &&
         (o.grass == "on" || o.grass == "off" || o.grass == "both") &&
         (o.camera == "behind" || o.camera == "above" || o.camera == "orbit") &&
         (o.sandboxSize < 0 || o.scene == "arrival") && o.mission >= 1;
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

// Leaves passes of the renderer out for a while, and the arrival's miniature: the overlay is then
// drawn over an empty grid (nothing else reads the grid in the overlay pass).
class TLeftOut {
 public:
  TLeftOut(TRenderer& renderer, TSceneRig& rig, const std::vector<pelicarto::TPass>& passes, bool miniature)
      : renderer_(renderer) {
    for (pelicarto::TPass pass : passes) {
      kept_.emplace_back(pass, renderer.Pass(pass));
      renderer.SetPass(pass, {});
    }
    if (miniature) return;
    const pelicarto::TPass title = pelicarto::TPass::MissionTitle;
    kept_.emplace_back(title, renderer.Pass(title));
    renderer.SetPass(title, [&rig, draw = renderer.Pass(title)](const pelicarto::TGameContext& ctx,
                                                                pelicarto::TRandom& random,
                                                                pelicarto::TRenderState& state) {
      pelicarto::TGrid grid;
      std::swap(grid, rig.ctx.ground.pk);
      draw(ctx, random, state);
      std::swap(grid, rig.ctx.ground.pk);
    });
  }
  ~TLeftOut() {
    for (auto& [pass, draw] : kept_) renderer_.SetPass(pass, std::move(draw));
  }
  TLeftOut(const TLeftOut&) = delete;
  TLeftOut& operator=(const TLeftOut&) = delete;

 private:
  TRenderer& renderer_;
  std::vector<std::pair<pelicarto::TPass, pelicarto::TPassFunction>> kept_;
};

// Frame times of one measured drawing, and the processor time a frame: of this process (every
// thread of the driver included) and of the thread that draws (the driver's vertex work and the
// game's own calls).
struct TTimes {
  std::vector<double> frames;
  double cpu = 0, mainCpu = 0;  // seconds, summed over the frames
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Draws `frame` for `seconds` (or `frames` frames), each followed by the buffer swap, and adds the
// times to `times`. A few frames go first, so that caches and the driver's compiled shaders are warm.
void Run(TGlWindow& window, const std::function<void()>& frame, double seconds, int frames, TTimes& times) {
  using clock = std::chrono::steady_clock;
  for (int i = 0; i < 5; ++i) {
    frame();
    window.Swap();
  }
  const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double mainStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const auto start = clock::now();
  auto last = start;
  int drawn = 0;
  while (frames > 0 ? drawn < frames : std::chrono::duration<double>(last - start).count() < seconds) {
    frame();
    window.Swap();
    const auto now = clock::now();
    times.frames.push_back(std::chrono::duration<double>(now - last).count());
    last = now;
    ++drawn;
  }
  times.cpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
  times.mainCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart;
}

// One line of the benchmark's result.
void PrintTimes(const char* label, const TTimes& t) {
  if (t.frames.empty()) return;
  double total = 0;
  for (double f : t.frames) total += f;
  const double n = static_cast<double>(t.frames.size());
  const double median = Median(t.frames);
  std::printf("%s: %zu frames, median %.1f fps (%.2f ms), mean %.1f fps; processor time a frame %.1f ms, %.1f ms "
              "of it in the drawing thread\n",
              label, t.frames.size(), 1 / median, 1000 * median, n / total, 1000 * t.cpu / n, 1000 * t.mainCpu / n);
}

// A frame of the scene with some of it left out.
struct TVariant {
  std::string label;
  std::vector<pelicarto::TPass> leftOut;
  bool miniature = true;
  bool floor = false;  // only the clear and the swap
  uint32_t skippedParts = 0;  // parts of the menu or the title sequence (TScreenPart bits)
};

// The passes a mission frame of this stage draws (each, or each group), or the parts of the menu or
// the title sequence, each to be left out in turn.
std::vector<TVariant> VariantsOf(const pelicarto::TGameContext& ctx) {
  using pelicarto::TPass;
  const auto without = [](std::vector<TPass> passes) {
    std::string label = "without the";
    for (size_t i = 0; i < passes.size(); ++i)
      label += std::string(i == 0 ? " " : i + 1 == passes.size() ? " and " : ", ") + pelicarto::PassName(passes[i]);
    return TVariant{label, std::move(passes)};
  };
  using pelicarto::TScreenPart;
  const auto bit = [](TScreenPart p) { return 1u << static_cast<unsigned>(p); };
  const auto part = [&](const char* label, TScreenPart p) { return TVariant{label, {}, true, false, bit(p)}; };
  std::vector<TVariant> v{{"whole frame"}};
  const auto parts = [&](std::initializer_list<std::pair<const char*, TScreenPart>> list) {
    for (const auto& [label, p] : list) v.push_back(part(label, p));
  };
  if (ctx.introActive) {
    parts({{"without the star sphere", TScreenPart::stars},
           {"without the stones", TScreenPart::stones},
           {"without the slide's text", TScreenPart::slideText},
           {"without the letterbox", TScreenPart::letterbox}});
  } else if (ctx.menuActive) {
    parts({{"without the planet and the moon", TScreenPart::planet},
           {"without the star sphere", TScreenPart::stars},
           {"without the nebula glows", TScreenPart::nebula},
           {"without the title", TScreenPart::title},
           {"without the credits", TScreenPart::credits},
           {"without the items and the version", TScreenPart::menuContents}});
    v.push_back({"the space scene only (no screen contents)", {}, true, false,
                 bit(TScreenPart::title) | bit(TScreenPart::credits) | bit(TScreenPart::menuContents)});
  }
  if (ctx.introActive || ctx.menuActive) {
    v.push_back({"floor: clear and swap only", {}, true, true});
    return v;
  }
  const std::vector<TPass> drawn = pelicarto::FramePasses(ctx);
  const auto has = [&](TPass pass) { return std::find(drawn.begin(), drawn.end(), pass) != drawn.end(); };
  const std::vector<std::vector<TPass>> groups = {
      {TPass::SpaceStars},
      {TPass::FlightStars},
      {TPass::Mothership},
      {TPass::SkyAndClouds},
      {TPass::Terrain, TPass::Bushes},
      {TPass::Planet},
      {TPass::Lander},
      {TPass::Turrets, TPass::Survivors, TPass::Debris, TPass::Rockets, TPass::Fighters},
      {TPass::Cockpit},
      {TPass::GroundShadows},
      {TPass::Smoke, TPass::Sparks},
      {TPass::MissionTitle},
      {TPass::MissionResult},
      {TPass::Hud},
  };
  for (const std::vector<TPass>& group : groups) {
    if (!has(group.front())) continue;
    if (group.front() == TPass::SkyAndClouds) {
      // Emptied, the sky's pass would also leave out the projection and fog it sets up for the
      // terrain: only its drawing is left out.
      v.push_back(part("without the sky and clouds (their GL state kept)", TScreenPart::sky));
      continue;
    }
    v.push_back(without(group));
    if (group.front() == TPass::Terrain && ctx.ground.widac > 0)
      parts({{"  without the terrain surface", TScreenPart::terrainSurface},
             {"  without the scenery shadows", TScreenPart::sceneryShadows},
             {"  without the scenery models", TScreenPart::sceneryModels},
             {"  the surface without its 3-D texture", TScreenPart::surfaceTexture},
             {"  the surface without fog", TScreenPart::surfaceFog},
             {"  the surface without blending", TScreenPart::surfaceBlending}});
    if (group.front() == TPass::Terrain && ctx.config->Display.ShowGrass)
      v.push_back({"  without the bushes", {TPass::Bushes}});
  }
  if (has(TPass::MissionTitle)) v.push_back({"without the miniature (overlay over an empty grid)", {}, false});
  v.push_back({"floor: clear and swap only", {}, true, true});
  return v;
}

// Draws the scene `frames` times, or measures its passes (--passes), and prints the result.
void Measure(TRenderer& renderer, TSceneRig& rig, TGlWindow& window, const TOptions& o,
             bool moving, const char* label) {
  const auto frame = [&] {
    if (moving) rig.ctx.tickCount += 3;
    renderer.RenderEvent(rig.ctx, rig.ctx.random, window.Width(), window.Height());
  };
  if (!o.passes) {
    TTimes t;
    Run(window, frame, o.seconds, o.frames, t);
    PrintTimes(label, t);
    return;
  }
  const auto floor = [&] {
    glViewport(0, 0, window.Width(), window.Height());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };
  std::vector<TVariant> variants = VariantsOf(rig.ctx);
  std::vector<TTimes> times(variants.size());
  // In the arrival: whether the miniature could be drawn as an image (leaving a pass out can leave
  // another state for the overlay, and GL then draws the lines).
  const bool arrival =
      !rig.ctx.introActive && !rig.ctx.menuActive && rig.ctx.game.etap == pelicarto::missionArrival;
  std::vector<bool> image(variants.size(), false);
  const int32_t ticks = rig.ctx.tickCount;
  for (int round = 0; round < o.rounds; ++round)
    for (size_t i = 0; i < variants.size(); ++i) {
      // Every variant sees the same moments of the turning miniature.
      rig.ctx.tickCount = ticks;
      const TLeftOut leftOut(renderer, rig, variants[i].leftOut, variants[i].miniature);
      renderer.State().skippedScreenParts = variants[i].skippedParts;
      if (variants[i].floor) {
        Run(window, floor, o.seconds, o.frames, times[i]);
      } else {
        Run(window, frame, o.seconds, o.frames, times[i]);
        image[i] = pelicarto::LastMiniatureDrawing() == pelicarto::TMiniatureDrawing::image;
      }
    }
  renderer.State().skippedScreenParts = 0;
  rig.ctx.tickCount = ticks;
  std::printf("%s, passes (%d rounds of %d frames each; share = what leaving it out saves of the whole frame):\n",
              label, o.rounds, o.frames);
  std::printf("| %-62s | %9s | %6s | %9s | %6s | %9s |%s\n", "frame", "median ms", "share", "cpu ms", "share",
              "thread ms", arrival ? " miniature |" : "");
  const double whole = Median(times[0].frames);
  const double wholeCpu = times[0].cpu / static_cast<double>(std::max<size_t>(1, times[0].frames.size()));
  for (size_t i = 0; i < variants.size(); ++i) {
    const double n = static_cast<double>(std::max<size_t>(1, times[i].frames.size()));
    const double median = Median(times[i].frames), cpu = times[i].cpu / n;
    const bool share = i > 0 && !variants[i].floor;
    char wallShare[16] = "", cpuShare[16] = "";
    if (share) {
      std::snprintf(wallShare, sizeof wallShare, "%.0f %%", 100 * (whole - median) / whole);
      std::snprintf(cpuShare, sizeof cpuShare, "%.0f %%", 100 * (wholeCpu - cpu) / wholeCpu);
    }
    const char* miniature = !arrival ? "" : variants[i].floor || !variants[i].miniature ? "           |"
                                          : image[i] ? " image     |" : " GL lines  |";
    std::printf("| %-62s | %9.2f | %6s | %9.2f | %6s | %9.2f |%s\n", variants[i].label.c_str(), 1000 * median,
                wallShare, 1000 * cpu, cpuShare, 1000 * times[i].mainCpu / n, miniature);
  }
}

// The first tick from 250 on at which the stage's texts are typed out in full.
int32_t ChosenArrivalTicks(const pelicarto::TGameContext& ctx) {
  const int32_t title = pelicarto::TextLength(pelicarto::MissionTitleLine(ctx));
  return std::max(250, 2 * title + 20 + pelicarto::TextLength(ctx.game.tekstintro));
}
int32_t ChosenDepartureTicks(const pelicarto::TGameContext& ctx) {
  const int32_t title = pelicarto::TextLength(pelicarto::MissionResultLine(ctx));
  return std::max(250, 2 * title + 20 + 2 * pelicarto::TextLength(pelicarto::ClosingText(ctx)));
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: pelicarto-renderbench [--seconds N | --frames N] [--size WxH] [--grass on|off|both]\n"
                 "                             [--game DIR] [--seed N] [--mission N] [--shot FILE] [--no-cull] [--exact]\n"
                 "                             [--visibility N] [--brightness N] [--camera behind|above|orbit]\n"
                 "                             [--scenery-range N]\n"
                 "                             [--scene flight|menu|title|arrival|departure|floor] [--sandbox-size N]\n"
                 "                             [--sequence-ticks N] [--passes] [--rounds N]\n");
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
  if (o.brightness >= 0) rig.Config().Display.Brightness = o.brightness;
  TRenderer renderer;
  renderer.SetDataFolder(o.game / "Data");
  renderer.ConfigLoaded(rig.Config());
  renderer.InitGL(o.width, o.height);
  renderer.ContextReady(SDL_GL_GetProcAddress);
  if (!renderer.LoadTextures(rig.messages, [] {})) {
    std::fprintf(stderr, "renderbench: the images of %s could not be read\n", o.game.string().c_str());
    return 1;
  }
  renderer.SetFixedRenderState();
  renderer.BuildDisplayLists(rig.ctx);
  renderer.CreateFont();
  rig.ctx.renderRequests.clearColor = {0, 0, 0, 0};
  renderer.State().cullHidden = o.cull;
  renderer.State().nearlyExact = o.nearlyExact;
  if (o.sceneryRange >= 0) renderer.State().ranges.terrainDetailRange = o.sceneryRange;
  std::printf("renderer: %s, %dx%d, VisibilityRange %d%s, camera %s\n", window.Renderer().c_str(), o.width,
              o.height, rig.Config().Display.VisibilityRange, o.cull ? "" : ", no culling", o.camera.c_str());

  const auto shot = [&](const std::string& file) {
    renderer.RenderEvent(rig.ctx, rig.ctx.random, window.Width(), window.Height());
    WritePpm(file, o.width, o.height, window.ReadBackBuffer());
    window.Swap();
  };

  if (o.scene == "floor") {
    // Clearing the buffers and swapping them, nothing drawn: what any frame of this size costs.
    TTimes t;
    Run(window,
        [&] {
          glViewport(0, 0, window.Width(), window.Height());
          glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        },
        o.seconds, o.frames, t);
    PrintTimes("floor", t);
    return 0;
  }

  if (o.scene == "menu" || o.scene == "title") {
    // The screens outside a mission: the title sequence at a slide with its echoes, or the title
    // menu with the credits scrolling.
    pelicarto::TGameContext& ctx = rig.ctx;
    ctx.introActive = o.scene == "title";
    ctx.menuActive = o.scene == "menu";
    ctx.introTicks = 400;
    ctx.introSlide = 2;
    ctx.introSlideTicks = 150;
    ctx.menuTicks = 600;
    Measure(renderer, rig, window, o, false, o.scene.c_str());
    if (!o.shot.empty()) shot(o.shot + ".ppm");
    return 0;
  }

  if (o.scene == "arrival" || o.scene == "departure") {
    pelicarto::TGameContext& ctx = rig.ctx;
    const bool arrival = o.scene == "arrival";
    // The texts are known once the mission is set up; the arrival then runs on to the moment.
    rig.StartArrival(o.seed, o.mission, o.sandboxSize, 1);
    if (arrival) {
      const int32_t ticks = o.sequenceTicks >= 0 ? o.sequenceTicks : ChosenArrivalTicks(ctx);
      rig.StartArrival(o.seed, o.mission, o.sandboxSize, ticks);
    } else {
      ctx.game.misjawypelniona = true;  // the closing text of an accomplished mission
      const int32_t ticks = o.sequenceTicks >= 0 ? o.sequenceTicks : ChosenDepartureTicks(ctx);
      rig.StartDeparture(ticks);
    }
    const pelicarto::TGround& g = ctx.ground;
    if (o.sandboxSize >= 0) {
      std::printf("sandbox game, map size %d: ", o.sandboxSize);
    } else {
      std::printf("standard mission %d (%s): ", o.mission, pelicarto::MissionTitleLine(ctx).c_str());
    }
    std::printf("world %dx%d points (%d; the arrival's miniature draws %d quads), %s at sequenceTicks %d, step %d\n",
                g.wx, g.wz, g.wx * g.wz, g.wx > 1 && g.wz > 1 ? (g.wx - 1) * (g.wz - 1) : 0,
                arrival ? "arrival" : "departure", ctx.sequenceTicks, ctx.sequenceStep);
    if (ctx.game.etap != (arrival ? pelicarto::missionArrival : pelicarto::missionDeparture)) {
      std::fprintf(stderr, "renderbench: the %s ended before sequenceTicks %d\n", o.scene.c_str(), o.sequenceTicks);
      return 1;
    }
    Measure(renderer, rig, window, o, arrival, o.scene.c_str());
    if (arrival)
      std::printf("the miniature was drawn %s\n", pelicarto::LastMiniatureDrawing() == pelicarto::TMiniatureDrawing::image
                                                        ? "on the processor and blended over the frame as one image"
                                                        : "as GL's smooth lines");
    if (!o.shot.empty()) shot(o.shot + ".ppm");
    return 0;
  }

  for (const bool grass : {false, true}) {
    if ((grass && o.grass == "off") || (!grass && o.grass == "on")) continue;
    rig.Config().Display.ShowGrass = grass;
    rig.StartFlight(o.seed, o.mission, 40, 40, 30, 240);
    PrintScene(rig, renderer);
    PlaceCamera(rig, o.camera);
    Measure(renderer, rig, window, o, o.camera == "orbit", grass ? "grass on " : "grass off");
    if (!o.shot.empty()) shot(o.shot + (grass ? "-grass.ppm" : ".ppm"));
  }
  return 0;
}
