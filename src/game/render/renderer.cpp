/*
 * Draws one complete frame per RenderEvent and prepares the GL state and objects that frames need.
 * RenderFrame chooses between title sequence, menu and mission; a mission frame walks the constant
 * table kMissionSteps, whose rows are either a pass or a GL state change, guarded by a predicate
 * over facts taken from the game context. FramePasses reads the same table without drawing. The
 * constructor fills passes_, and Draw calls those functions with the shared state_, which the
 * loading calls and SetupViewport must have filled beforehand.
 */
#include "game/render/renderer.h"

#include <cmath>

#include "game/render/effects.h"
#include "game/render/entities.h"
#include "game/render/hud.h"
#include "game/render/lander_view.h"
#include "game/render/menu_screens.h"
#include "game/render/mission_overlays.h"
#include "game/render/objects.h"
#include "game/render/planet.h"
#include "game/render/screen_space.h"
#include "game/render/sky.h"
#include "game/render/survivors_renderer.h"
#include "game/render/terrain.h"
#include "game/render/text.h"
#include "game/render/textures.h"
#include "game/render/title_sequence.h"
#include "game/world/context.h"
#include "shared/config/config.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {

// Exp leaves the switch and shares the final return, so a value outside the enumerators gives
// GL_EXP too.
GLenum FogModeOf(TFogMode mode) {
  switch (mode) {
    case TFogMode::Linear:
      return GL_LINEAR;
    case TFogMode::Exp2:
      return GL_EXP2;
    case TFogMode::Exp:
      break;
  }
  return GL_EXP;
}

void SetGlobalAmbient(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  const GLfloat ambient[4] = {r, g, b, a};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

// --- The mission frame ---------------------------------------------------------------------------

// What the steps of a mission frame depend on.
struct TMissionFacts {
  const TGameContext& ctx;
  bool arrival, flight, departure, space, landerAlive;
};

// A step of a mission frame: a pass, or a change of GL state between passes.
enum class TGlStep : uint8_t { Pass, CullBackFaces, FogOff, ThinFog, FogOn };

// One row of the mission table. `pass` has a meaning only where `gl` is Pass, so readers test `gl`
// first. The predicate is a plain function pointer, which lets the whole table be constexpr.
struct TMissionStep {
  TGlStep gl;
  TPass pass;
  bool (*when)(const TMissionFacts& f);
};

constexpr TMissionStep Draw(TPass pass, bool (*when)(const TMissionFacts&)) { return {TGlStep::Pass, pass, when}; }
// Hud only fills the field here; neither loop over the table looks at `pass` in a row that changes
// state.
constexpr TMissionStep Set(TGlStep gl, bool (*when)(const TMissionFacts&)) { return {gl, TPass::Hud, when}; }

bool Always(const TMissionFacts&) { return true; }
// Arrival and departure together. It excludes InFlight, so of the two Mothership rows in the table
// at most one draws in a frame.
bool InSpace(const TMissionFacts& f) { return f.space; }
bool InFlight(const TMissionFacts& f) { return f.flight; }
bool StarsThroughTheSky(const TMissionFacts& f) { return f.flight && f.ctx.starsVisibility > 0; }
// The same test on ground.widac as in the Terrain pass: at 0 or below the frame gets neither the
// sky nor the terrain drawing.
bool UnderTheSky(const TMissionFacts& f) { return f.flight && f.ctx.ground.widac > 0; }
// The far planet of the arrival's first step, and the near one of the departure's third step until
// a rescue mission's planet has collapsed.
bool PlanetInSight(const TMissionFacts& f) {
  if (f.arrival) return f.ctx.sequenceStep == 0;
  if (!f.departure || f.ctx.sequenceStep != 2) return false;
  const int32_t c = f.ctx.sequenceStepTicks;
  // A mission that is not a rescue keeps its planet for the whole step. A rescue mission draws it
  // before tick 350 and then strictly between 350 and 650; the upper bound matters because the
  // scale from PlanetViewOf is 0 at 650 and negative after it.
  return c < 350 || f.ctx.game.rodzajmisji != rescueMission || (c > 350 && c < 650);
}
// The lander leaving the mothership in the arrival's second step, and in flight seen from outside
// (or paused) while it is alive.
bool LanderInSight(const TMissionFacts& f) {
  // The pause test brings the lander back in camera mode 7. InTheCockpit does not look at the
  // pause, so a paused cockpit view runs both passes, lander first.
  return (f.arrival && f.ctx.sequenceStep == 1) ||
         (f.flight && (f.ctx.cameraMode != 7 || f.ctx.game.pauza) && f.landerAlive);
}
bool InTheCockpit(const TMissionFacts& f) { return f.flight && f.ctx.cameraMode == 7 && f.landerAlive; }
bool Arriving(const TMissionFacts& f) { return f.arrival; }
bool Departing(const TMissionFacts& f) { return f.departure; }

// The order of a mission frame. The sky and the far objects come first, the 2D overlay of the
// stage last; fog is off in the arrival and departure for the planet and for the smoke and sparks.
constexpr TMissionStep kMissionSteps[] = {
    Draw(TPass::SpaceStars, InSpace),
    Draw(TPass::FlightStars, StarsThroughTheSky),
    Set(TGlStep::CullBackFaces, Always),
    Draw(TPass::Mothership, InFlight),
    Draw(TPass::SkyAndClouds, UnderTheSky),
    Draw(TPass::Terrain, InFlight),
    Draw(TPass::Bushes, InFlight),
    Set(TGlStep::FogOff, InSpace),
    Draw(TPass::Planet, PlanetInSight),
    Set(TGlStep::ThinFog, InSpace),
    Draw(TPass::Mothership, InSpace),
    Draw(TPass::Lander, LanderInSight),
    Draw(TPass::Turrets, InFlight),
    Draw(TPass::Survivors, InFlight),
    Draw(TPass::Debris, InFlight),
    Draw(TPass::Rockets, InFlight),
    Draw(TPass::Fighters, InFlight),
    Draw(TPass::Cockpit, InTheCockpit),
    Draw(TPass::GroundShadows, Always),
    Set(TGlStep::FogOff, InSpace),
    Draw(TPass::Smoke, Always),
    Draw(TPass::Sparks, Always),
    Set(TGlStep::FogOn, InSpace),
    Draw(TPass::MissionTitle, Arriving),
    Draw(TPass::MissionResult, Departing),
    Draw(TPass::Hud, InFlight),
};

// Translates the stage into flags once per frame. The result holds a reference to `ctx` and must
// not outlive it. In a stage that is none of the three, the flags of arrival, flight, departure
// and space are all false and only the rows marked Always run.
TMissionFacts FactsOf(const TGameContext& ctx) {
  const int32_t etap = ctx.game.etap;
  const bool arrival = etap == missionArrival, departure = etap == missionDeparture;
  return {ctx, arrival, etap == missionFlight, departure, arrival || departure, ctx.player.zyje};
}

// Changes just the one piece of state named by the step and saves nothing, so a change lasts until
// a later step or pass replaces it. ThinFog sets the density alone and leaves the enable bit of
// GL_FOG as it finds it.
void SetGlState(TGlStep step) {
  switch (step) {
    case TGlStep::CullBackFaces:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    case TGlStep::FogOff:
      glDisable(GL_FOG);
      break;
    case TGlStep::ThinFog:
      glFogf(GL_FOG_DENSITY, 0.0005f);
      break;
    case TGlStep::FogOn:
      glEnable(GL_FOG);
      break;
    // Listed to keep the switch complete; RenderMission sends Pass rows to Draw instead.
    case TGlStep::Pass:
      break;
  }
}

}  // namespace

const char* PassName(TPass pass) {
  switch (pass) {
    case TPass::TitleSequence: return "title sequence";
    case TPass::MenuScreen: return "menu screen";
    case TPass::SpaceStars: return "star sphere";
    case TPass::FlightStars: return "stars through the sky";
    case TPass::Mothership: return "mothership";
    case TPass::SkyAndClouds: return "sky and clouds";
    case TPass::Terrain: return "terrain";
    case TPass::Bushes: return "bushes";
    case TPass::Planet: return "planet";
    case TPass::Lander: return "lander";
    case TPass::Turrets: return "turrets";
    case TPass::Survivors: return "survivors";
    case TPass::Debris: return "debris";
    case TPass::Rockets: return "rockets";
    case TPass::Fighters: return "fighters";
    case TPass::Cockpit: return "cockpit";
    case TPass::GroundShadows: return "ground shadows";
    case TPass::Smoke: return "smoke";
    case TPass::Sparks: return "sparks";
    case TPass::MissionTitle: return "mission title";
    case TPass::MissionResult: return "mission result";
    case TPass::Hud: return "HUD";
  }
  // Reached only by a value outside the enumerators, since the switch names all of them and has no
  // default.
  return "?";
}

TPlanetView PlanetViewOf(const TGameContext& ctx) {
  if (ctx.game.etap == missionArrival) return {false, 0.3};
  const int32_t c = ctx.sequenceStepTicks;
  return {true, c < 350 || ctx.game.rodzajmisji != rescueMission ? 1 : (650 - c) / 300.0};
}

// Must test the title sequence and the menu in the same order as RenderFrame, or the list would
// differ from what is drawn. It knows nothing of the pass table: a pass emptied through SetPass is
// still listed, and shadows drawn from inside the Terrain pass are not.
std::vector<TPass> FramePasses(const TGameContext& ctx) {
  if (ctx.introActive) return {TPass::TitleSequence};
  if (ctx.menuActive) return {TPass::MenuScreen};
  std::vector<TPass> passes;
  const TMissionFacts facts = FactsOf(ctx);
  // State changes are skipped here, but their rows still hold their place in the order that
  // RenderMission follows.
  for (const TMissionStep& step : kMissionSteps)
    if (step.gl == TGlStep::Pass && step.when(facts)) passes.push_back(step.pass);
  return passes;
}

// Gives each pass its default function. Some of the lambdas capture `this`, which stays valid
// because the renderer cannot be copied and the table lives and dies with it. Nothing is drawn
// here, so the constructor may run before a GL context exists.
TRenderer::TRenderer() {
  using C = const TGameContext&;
  using R = TRandom&;
  using S = TRenderState&;
  SetPass(TPass::TitleSequence, [](C ctx, R random, S state) { DrawTitleSequence(ctx, random, state); });
  SetPass(TPass::MenuScreen, [](C ctx, R random, S state) { DrawMenuScreen(ctx, random, state); });
  SetPass(TPass::SpaceStars, [](C ctx, R, S state) { DrawStarSphere(ctx, state, false); });
  SetPass(TPass::FlightStars, [](C ctx, R, S state) { DrawStarSphere(ctx, state, true); });
  SetPass(TPass::Mothership, [](C ctx, R random, S state) { DrawMothership(ctx, random, state); });
  // The clipped star sphere goes first because the sky ceiling is blended over it without a depth
  // test.
  SetPass(TPass::SkyAndClouds, [](C ctx, R, S state) {
    DrawStarSphere(ctx, state, true);
    DrawSkyAndClouds(ctx, state);
  });
  // The shadows are drawn through the pass table rather than by calling DrawShadows, so a replaced
  // or emptied GroundShadows pass takes effect here as well.
  SetPass(TPass::Terrain, [this](C ctx, R random, S state) {
    // Where no ground is drawn the shadows still fall on the deck and the objects.
    if (ctx.ground.widac <= 0)
      Draw(TPass::GroundShadows, ctx, random);
    else
      DrawTerrain(ctx, state);
  });
  SetPass(TPass::Bushes, [](C ctx, R, S state) { DrawBushes(ctx, state, ctx.config->Display.ShowGrass); });
  SetPass(TPass::Planet, [](C ctx, R random, S state) {
    const TPlanetView view = PlanetViewOf(ctx);
    DrawPlanet(ctx, random, state, view.near, view.scale);
  });
  SetPass(TPass::Lander, [](C ctx, R random, S state) { DrawLander(ctx, random, state); });
  SetPass(TPass::Turrets, [](C ctx, R, S state) { DrawTurrets(ctx, state); });
  // survivors_ is looked up at draw time, not when the lambda is made; it is still null in the
  // constructor.
  SetPass(TPass::Survivors, [this](C ctx, R, S state) {
    if (survivors_) survivors_->RenderSurvivors(ctx, state);
  });
  SetPass(TPass::Debris, [](C ctx, R random, S state) { DrawDebris(ctx, random, state); });
  SetPass(TPass::Rockets, [](C ctx, R random, S state) { DrawRockets(ctx, random, state); });
  SetPass(TPass::Fighters, [](C ctx, R random, S state) { DrawFighters(ctx, random, state); });
  SetPass(TPass::Cockpit, [this](C ctx, R, S state) {
    if (letters_) DrawCockpit(ctx, state, *letters_);
  });
  SetPass(TPass::GroundShadows, [](C ctx, R, S state) { DrawShadows(ctx, state); });
  SetPass(TPass::Smoke, [](C ctx, R, S state) { DrawSmoke(ctx, state); });
  SetPass(TPass::Sparks, [](C ctx, R random, S state) { DrawSparks(ctx, random, state); });
  SetPass(TPass::MissionTitle, [](C ctx, R, S state) { DrawMissionTitle(ctx, state); });
  SetPass(TPass::MissionResult, [](C ctx, R, S state) { DrawMissionResult(ctx, state); });
  SetPass(TPass::Hud, [](C ctx, R, S state) { DrawHud(ctx, state); });
}

TRenderer::~TRenderer() {
  // The quadric is a client-side object of GLU; it needs no context to be freed.
  if (quadric_ != nullptr) gluDeleteQuadric(quadric_);
}

// The ranges are worked out here and kept, so a later change of VisibilityRange needs another
// call. Brightness differs: RenderFrame reads it from the context for every frame.
void TRenderer::ConfigLoaded(const TConfig& config) { state_.ranges = ViewRangesFor(config.Display.VisibilityRange); }

// Sets first values for a fresh context. The clear colour and the metrics are replaced in every
// frame by ApplyRenderRequests and SetupViewport, while the depth settings and smooth shading stay
// until something changes them.
void TRenderer::InitGL(int32_t width, int32_t height) {
  glClearColor(0, 0.3f, 0.7f, 0);
  glClearDepth(1);
  glEnable(GL_DEPTH_TEST);
  // With GL_LEQUAL a fragment at exactly the stored depth passes, so a surface redrawn at equal
  // depth covers the earlier one.
  glDepthFunc(GL_LEQUAL);
  state_.metrics = OverlaySpaceFor(width, height);
  gluPerspective(60, state_.metrics.aspect, 0.2, 1300);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glShadeModel(GL_SMOOTH);
}

// Without a loader texImage3D is null, and it is also null when the loader does not find the
// function, so users of it have to test it.
void TRenderer::ContextReady(TGlProcLoader getProcAddress) {
  state_.texImage3D = getProcAddress != nullptr
                          ? reinterpret_cast<PFNGLTEXIMAGE3DPROC>(getProcAddress("glTexImage3D"))
                          : nullptr;
  // A second call keeps the existing quadric, so there is one to free in the destructor. state_
  // merely borrows the pointer; the renderer owns it.
  if (quadric_ == nullptr) quadric_ = gluNewQuadric();
  state_.quadric = quadric_;
}

// Reads from dataFolder_ as it stands now, so SetDataFolder has an effect only before this call.
bool TRenderer::LoadTextures(TMessageBoxes& messages, const std::function<void()>& step) {
  return LoadGameTextures(state_, dataFolder_, messages, step);
}

// Lasting state that passes rely on and must put back if they change it. Flight rows of the
// mission table never switch GL_FOG on themselves; they count on the enable made here.
void TRenderer::SetFixedRenderState() {
  glEnable(GL_FOG);
  glFogf(GL_FOG_START, 400);
  glFogf(GL_FOG_END, 1180);
  glFogi(GL_FOG_MODE, GL_EXP);
  // GL_EXP uses the density and ignores start and end, which serve GL_LINEAR. At 1000 units a
  // fragment keeps exp(-0.0015 * 1000), about 22 percent, of its own colour.
  glFogf(GL_FOG_DENSITY, 0.0015f);
  glHint(GL_FOG_HINT, GL_NICEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glLineWidth(1);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  SetGlobalAmbient(0.3f, 0.3f, 0.3f, 1);
}

void TRenderer::BuildDisplayLists(const TGameContext& ctx) {
  BuildTerrainLists(ctx, state_);
  BuildModelLists(ctx, state_);
  survivors_ = std::make_unique<TSurvivorsRenderer>();
}

void TRenderer::CreateFont() { letters_ = std::make_unique<TSimpleLetters>(); }

// Replaces both the projection and the modelview, so a camera has to be set after it. The metrics
// are computed before gluPerspective because that takes its aspect from them.
void TRenderer::SetupViewport(int32_t width, int32_t height) {
  // A window of no height counts as one row high; OverlaySpaceFor makes the same correction for
  // width and height.
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  state_.metrics = OverlaySpaceFor(width, height);
  gluPerspective(60, state_.metrics.aspect, 0.2, 1300);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void TRenderer::ApplyRenderRequests(const TRenderRequests& requests) {
  // The logic sets its colours every tick of a mission; the mode and range only now and then
  // (the frame's own passes set them too), so those follow only a change of the request.
  glClearColor(requests.clearColor[0], requests.clearColor[1], requests.clearColor[2], requests.clearColor[3]);
  glFogfv(GL_FOG_COLOR, requests.fogColor.data());
  const TAppliedFog fog{requests.fogMode, requests.fogDensity, requests.fogStart, requests.fogEnd};
  // Compares with the last request, not with what GL holds now. A value that a pass has changed
  // therefore stays until a request differs. On the first call appliedFog_ is empty and the
  // request is applied whatever it says.
  if (!appliedFog_ || appliedFog_->mode != fog.mode || appliedFog_->density != fog.density ||
      appliedFog_->start != fog.start || appliedFog_->end != fog.end) {
    glFogi(GL_FOG_MODE, static_cast<GLint>(FogModeOf(fog.mode)));
    glFogf(GL_FOG_DENSITY, fog.density);
    glFogf(GL_FOG_START, fog.start);
    glFogf(GL_FOG_END, fog.end);
    appliedFog_ = fog;
  }
}

// The order matters: the requests set the clear colour that glClear uses, and the modelview must
// be the identity when RenderFrame places the screen light or the camera.
void TRenderer::RenderEvent(const TGameContext& ctx, TRandom& random, int32_t width, int32_t height) {
  glLoadIdentity();
  SetupViewport(width, height);
  ApplyRenderRequests(ctx.renderRequests);
  // glClear obeys the depth mask and the scissor test, so a pass that switches depth writes off or
  // the scissor on has to undo it, or the next frame is not fully cleared.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  RenderFrame(ctx, random);
}

void TRenderer::Draw(TPass pass, const TGameContext& ctx, TRandom& random) {
  // Calling an empty std::function would throw, so the test below is what makes leaving out a pass
  // possible.
  const TPassFunction& draw = passes_[Index(pass)];
  if (draw) draw(ctx, random, state_);
}

// Lights the title sequence or the menu with GL_LIGHT0 alone. For the title the ambient is zero
// and `brightness` is not used.
void TRenderer::SetupScreenLight(float brightness, bool menu) {
  TLightArrays& l = state_.lights;
  if (menu)
    SetGlobalAmbient(brightness, brightness, brightness, 1);
  else
    SetGlobalAmbient(0, 0, 0, 0);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  l.menuLightPosition[0] = -300;
  l.menuLightPosition[1] = -500;
  l.menuLightPosition[2] = -5500;
  glDisable(GL_LIGHT1);
  glDisable(GL_LIGHT2);
  // GL transforms the position by the modelview in force. That is the identity here, so the light
  // is fixed relative to the viewer.
  glLightfv(GL_LIGHT0, GL_POSITION, l.menuLightPosition.data());
  // The title sequence leaves the light's colours and spot settings as they were last set.
  if (!menu) return;
  glLightfv(GL_LIGHT0, GL_AMBIENT, l.sunAmbient.data());
  glLightfv(GL_LIGHT0, GL_DIFFUSE, l.sunDiffuse.data());
  glLightfv(GL_LIGHT0, GL_SPECULAR, l.sunSpecular.data());
  // The negated position, (300, 500, 5500), is the direction from the light back to the viewer at
  // the origin.
  GLfloat x = -l.menuLightPosition[0], y = -l.menuLightPosition[1], z = -l.menuLightPosition[2];
  NormalizeVector(x, y, z);
  const GLfloat direction[3] = {x, y, z};
  glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
  // A cone of 30 degrees to either side of that direction. Cutoff and exponent stay on GL_LIGHT0
  // until other calls change them.
  glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 30);
  glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 30);
}

void TRenderer::RenderFrame(const TGameContext& ctx, TRandom& random) {
  // The cast comes before the division, so a setting of 3 gives 0.3. ctx.config must not be null,
  // even for the title sequence.
  const float brightness = static_cast<float>(ctx.config->Display.Brightness) / 10;
  // The title sequence wins when both it and a menu are active.
  if (ctx.introActive) {
    SetupScreenLight(brightness, false);
    Draw(TPass::TitleSequence, ctx, random);
  } else if (ctx.menuActive) {
    SetupScreenLight(brightness, true);
    Draw(TPass::MenuScreen, ctx, random);
  } else {
    RenderMission(ctx, random, brightness);
  }
}

void TRenderer::RenderMission(const TGameContext& ctx, TRandom& random, float brightness) {
  SetGlobalAmbient(brightness, brightness, brightness, 1);
  // The camera comes before the lights because GL transforms a light's position by the modelview
  // in force when it is set.
  SetupCamera(ctx);
  glEnable(GL_LIGHTING);
  // Rescales normals by the modelview's scale, so uniformly scaled models keep their brightness.
  glEnable(GL_RESCALE_NORMAL);
  SetupLights(ctx);
  const TMissionFacts facts = FactsOf(ctx);
  for (const TMissionStep& step : kMissionSteps) {
    // A row whose predicate fails is skipped whole, including state changes: in flight none of the
    // fog rows run.
    if (!step.when(facts)) continue;
    if (step.gl == TGlStep::Pass)
      Draw(step.pass, ctx, random);
    else
      SetGlState(step.gl);
  }
}

}  // namespace pelicarto
