#include "game/render/renderer.h"

#include <cmath>

#include "game/player/geometry.h"
#include "game/render/screen_space.h"
#include "game/render/sky.h"
#include "game/render/terrain.h"
#include "game/render/textures.h"
#include "game/world/context.h"
#include "shared/config/config.h"

namespace pelicarto {

namespace {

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

}  // namespace

TRenderer::TRenderer() = default;

TRenderer::~TRenderer() {
  // The quadric is a client-side object of GLU; it needs no context to be freed.
  if (ownQuadric_ != nullptr) gluDeleteQuadric(ownQuadric_);
}

void TRenderer::SetPasses(TRenderPasses* passes) { passes_ = passes != nullptr ? passes : &nonePasses_; }

void TRenderer::ConfigLoaded(int32_t visibilityRange) { state_.ranges = ViewRangesFor(visibilityRange); }

void TRenderer::InitGL(int32_t width, int32_t height) {
  glClearColor(0, 0.3f, 0.7f, 0);
  glClearDepth(1);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  state_.metrics = OverlaySpaceFor(width, height);
  gluPerspective(60, state_.metrics.aspect, 0.2, 1300);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glShadeModel(GL_SMOOTH);
}

void TRenderer::Initialize(TGlProcLoader getProcAddress, GLUquadric* quadric) {
  Initialize(getProcAddress != nullptr ? reinterpret_cast<PFNGLTEXIMAGE3DPROC>(getProcAddress("glTexImage3D"))
                                       : nullptr,
             quadric);
}

void TRenderer::Initialize(PFNGLTEXIMAGE3DPROC texImage3D, GLUquadric* quadric) {
  state_.texImage3D = texImage3D;
  if (quadric == nullptr) {
    if (ownQuadric_ == nullptr) ownQuadric_ = gluNewQuadric();
    quadric = ownQuadric_;
  }
  state_.quadric = quadric;
}

bool TRenderer::LoadTextures(TGameContext&, TMessageBoxes& messages, const std::function<void()>& step) {
  return LoadGameTextures(state_, dataFolder_, messages, step);
}

void TRenderer::SetFixedState() {
  glEnable(GL_FOG);
  glFogf(GL_FOG_START, 400);
  glFogf(GL_FOG_END, 1180);
  glFogi(GL_FOG_MODE, GL_EXP);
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

void TRenderer::BuildDisplayLists(TGameContext& ctx) {
  BuildTerrainLists(ctx, state_);
  passes_->BuildDisplayLists(ctx, state_);
}

void TRenderer::CreateFont(TGameContext& ctx) { passes_->CreateFont(ctx, state_); }

void TRenderer::SetupViewport(int32_t width, int32_t height) {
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
  if (!appliedFog_ || appliedFog_->mode != fog.mode || appliedFog_->density != fog.density ||
      appliedFog_->start != fog.start || appliedFog_->end != fog.end) {
    glFogi(GL_FOG_MODE, static_cast<GLint>(FogModeOf(fog.mode)));
    glFogf(GL_FOG_DENSITY, fog.density);
    glFogf(GL_FOG_START, fog.start);
    glFogf(GL_FOG_END, fog.end);
    appliedFog_ = fog;
  }
}

void TRenderer::RenderEvent(TGameContext& ctx, int32_t width, int32_t height) {
  glLoadIdentity();
  SetupViewport(width, height);
  ApplyRenderRequests(ctx.renderRequests);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  RenderFrame(ctx);
}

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
  glLightfv(GL_LIGHT0, GL_POSITION, l.menuLightPosition.data());
  if (!menu) return;
  glLightfv(GL_LIGHT0, GL_AMBIENT, l.sunAmbient.data());
  glLightfv(GL_LIGHT0, GL_DIFFUSE, l.sunDiffuse.data());
  glLightfv(GL_LIGHT0, GL_SPECULAR, l.sunSpecular.data());
  GLfloat x = -l.menuLightPosition[0], y = -l.menuLightPosition[1], z = -l.menuLightPosition[2];
  NormalizeVector(x, y, z);
  const GLfloat direction[3] = {x, y, z};
  glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
  glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 30);
  glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 30);
}

void TRenderer::RenderFrame(TGameContext& ctx) {
  const float brightness = static_cast<float>(ctx.config->Display.Brightness) / 10;
  if (ctx.introActive) {
    SetupScreenLight(brightness, false);
    passes_->DrawTitleSequence(ctx, state_);
  } else if (ctx.menuActive) {
    SetupScreenLight(brightness, true);
    passes_->DrawMenuScreen(ctx, state_);
  } else {
    RenderMission(ctx, brightness);
  }
}

void TRenderer::RenderMission(TGameContext& ctx, float brightness) {
  const TGame& game = ctx.game;
  const bool arrival = game.etap == missionArrival;
  const bool flight = game.etap == missionFlight;
  const bool departure = game.etap == missionDeparture;
  const bool space = arrival || departure;
  const bool landerAlive = ctx.player.zyje;
  const bool showGrass = ctx.config->Display.ShowGrass;
  TRenderPasses& passes = *passes_;
  const auto drawn = [this](int step) { return ((skippedSteps_ >> step) & 1u) == 0; };

  SetGlobalAmbient(brightness, brightness, brightness, 1);                 // 1
  SetupCamera(ctx);                                                        // 2
  glEnable(GL_LIGHTING);                                                   // 3
  glEnable(GL_RESCALE_NORMAL);
  SetupLights(ctx);                                                        // 4
  if (space && drawn(5)) DrawStarSphere(ctx, state_, false);               // 5
  if (flight && ctx.starsVisibility > 0 && drawn(6)) DrawStarSphere(ctx, state_, true);  // 6
  glEnable(GL_CULL_FACE);                                                  // 7
  glCullFace(GL_BACK);
  if (flight && drawn(8)) passes.DrawMothership(ctx, state_);              // 8
  if (flight && ctx.ground.widac > 0 && drawn(9)) {                        // 9
    DrawStarSphere(ctx, state_, true);
    DrawSkyAndClouds(ctx, state_);
  }
  if (flight && drawn(10)) {                                               // 10
    DrawTerrain(ctx, state_, passes);
    DrawBushes(ctx, state_, showGrass);
  }
  if (space) glDisable(GL_FOG);                                            // 11
  if (departure && ctx.sequenceStep == 2 && drawn(12)) {                   // 12
    const int32_t c = ctx.sequenceStepTicks;
    if (c < 350 || game.rodzajmisji != rescueMission)
      passes.DrawPlanet(ctx, state_, true, 1);
    else if (c > 350 && c < 650)
      passes.DrawPlanet(ctx, state_, true, (650 - c) / 300.0);
  }
  if (arrival && ctx.sequenceStep == 0 && drawn(12)) passes.DrawPlanet(ctx, state_, false, 0.3);
  if (space) glFogf(GL_FOG_DENSITY, 0.0005f);                              // 13
  if (space && drawn(14)) passes.DrawMothership(ctx, state_);              // 14
  if (((arrival && ctx.sequenceStep == 1) ||                               // 15
       (flight && (ctx.cameraMode != 7 || game.pauza) && landerAlive)) &&
      drawn(15))
    passes.DrawLander(ctx, state_);
  if (flight && drawn(16)) {                                               // 16
    passes.DrawTurrets(ctx, state_);
    passes.DrawSurvivors(ctx, state_);
    passes.DrawDebris(ctx, state_);
    passes.DrawRockets(ctx, state_);
    passes.DrawFighters(ctx, state_);
  }
  if (flight && ctx.cameraMode == 7 && landerAlive && drawn(17)) passes.DrawCockpit(ctx, state_);  // 17
  if (drawn(18)) passes.DrawGroundShadows(ctx, state_);                    // 18
  if (space) glDisable(GL_FOG);                                            // 19
  if (drawn(20)) {                                                         // 20
    passes.DrawSmoke(ctx, state_);
    passes.DrawSparks(ctx, state_);
  }
  if (space) glEnable(GL_FOG);                                             // 21
  if (!drawn(22)) return;                                                  // 22
  if (arrival)
    passes.DrawMissionTitle(ctx, state_);
  else if (departure)
    passes.DrawMissionResult(ctx, state_);
  else if (flight)
    passes.DrawHud(ctx, state_);
}

}  // namespace pelicarto
