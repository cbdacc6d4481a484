// The model and entity passes as a player sees them: the mothership overhead with its bay light
// and approach lights, turrets (also across the seam of the wrapping world) with the target
// marker, fighters with their engines, projectiles, and wrecks with and without dents; and the
// values each pass takes from the shared random generator.

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/assets/obj_model.h"
#include "game/enemies/fighters.h"
#include "game/render/entities.h"
#include "game/render/objects.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

// The entity passes, each of which can be switched off or replaced, and the camera of the frame
// (captured as a pass starts) for finding where a world point lands on the screen.
class TEntityPasses {
 public:
  using TDraw = std::function<void(const TGameContext&, TRenderState&)>;
  bool mothership = true, turrets = true, debris = true, rockets = true, fighters = true;
  TDraw debrisOverride, fightersOverride;

  std::array<GLdouble, 16> modelview{}, projection{};
  std::array<GLint, 4> viewport{};
  // The stack depth and the switches a pass must leave as it found them; one entry per pass.
  std::vector<std::string> leftOver;

  // Puts `pass` of `renderer` under watch: the game's drawing `game` (or `*replacement` when one
  // is set), only while `on`.
  void Watch(TRenderer& renderer, TPass pass, const bool& on, const TPassFunction& game,
             const TDraw* replacement = nullptr) {
    renderer.SetPass(pass, [this, pass, &on, game, replacement](const TGameContext& c, TRandom& random,
                                                                TRenderState& state) {
      Run(PassName(pass), on, [&] {
        if (replacement != nullptr && *replacement)
          (*replacement)(c, state);
        else
          game(c, random, state);
      });
    });
  }

 private:
  static std::string Snapshot() {
    GLint depth = 0, mode = 0;
    GLboolean mask = GL_FALSE;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    return std::to_string(depth) + " " + std::to_string(mode) + " " + std::to_string(mask) + " " +
           std::to_string(glIsEnabled(GL_LIGHTING)) + std::to_string(glIsEnabled(GL_BLEND)) +
           std::to_string(glIsEnabled(GL_DEPTH_TEST));
  }
  void Run(const char* name, bool on, const std::function<void()>& draw) {
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    if (!on) return;
    const std::string before = Snapshot();
    draw();
    const std::string after = Snapshot();
    if (before != after) leftOver.push_back(std::string(name) + ": " + before + " -> " + after);
  }
};

struct TPixel {
  int x = -1, y = -1;
};

class EntitiesTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(rig->LoadModels());
    rig->Config().Display.Brightness = 6;
    passes.Watch(*renderer, TPass::Mothership, passes.mothership, GamePass(TPass::Mothership));
    passes.Watch(*renderer, TPass::Turrets, passes.turrets, GamePass(TPass::Turrets));
    passes.Watch(*renderer, TPass::Debris, passes.debris, GamePass(TPass::Debris), &passes.debrisOverride);
    passes.Watch(*renderer, TPass::Rockets, passes.rockets, GamePass(TPass::Rockets));
    passes.Watch(*renderer, TPass::Fighters, passes.fighters, GamePass(TPass::Fighters), &passes.fightersOverride);
    PrepareRenderer(10);  // viewRange 50 and turretViewRange 50 cells
    MakeFlatWorld(64, 40, {0.25, 0.45, 0.25});
    ctx->turrets.clear();
    ctx->fighters.clear();
    ctx->rockets.clear();
    ctx->trash.clear();
    ctx->lights.assign(kLightSlots, TLightsource{});
    ctx->player.x = 0;
    ctx->player.y = 40;
    ctx->player.z = 0;
    ctx->player.namierzone = -1;
  }
  void TearDown() override {
    EXPECT_TRUE(passes.leftOver.empty()) << passes.leftOver.front();
    RenderTest::TearDown();
  }

  // Where a world point lands in the last frame.
  TPixel Screen(double x, double y, double z) const {
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, passes.modelview.data(), passes.projection.data(), passes.viewport.data(), &wx, &wy, &wz);
    return {static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy))};
  }
  static bool OnScreen(TPixel p) { return p.x >= 0 && p.y >= 0 && p.x < kShotWidth && p.y < kShotHeight; }

  // Pixels of a box (clipped to the frame) whose colour differs by more than `tolerance` in a
  // channel between two frames.
  static int Differing(const TFrame& a, const TFrame& b, TPixel centre, int half, int tolerance = 12) {
    int n = 0;
    for (int y = std::max(0, centre.y - half); y <= std::min(kShotHeight - 1, centre.y + half); ++y)
      for (int x = std::max(0, centre.x - half); x <= std::min(kShotWidth - 1, centre.x + half); ++x) {
        const auto p = a.At(x, y), q = b.At(x, y);
        for (size_t c = 0; c < 3; ++c)
          if (std::abs(p[c] - q[c]) > tolerance) {
            ++n;
            break;
          }
      }
    return n;
  }
  static int DifferingAll(const TFrame& a, const TFrame& b, int tolerance = 12) {
    return Differing(a, b, {kShotWidth / 2, kShotHeight / 2}, kShotWidth, tolerance);
  }
  // Pixels of a box that are plainly red (the target marker).
  static int RedPixels(const TFrame& f, TPixel centre, int half) {
    int n = 0;
    for (int y = std::max(0, centre.y - half); y <= std::min(kShotHeight - 1, centre.y + half); ++y)
      for (int x = std::max(0, centre.x - half); x <= std::min(kShotWidth - 1, centre.x + half); ++x) {
        const auto p = f.At(x, y);
        if (p[0] > 140 && p[1] < p[0] / 2 && p[2] < p[0] / 2) ++n;
      }
    return n;
  }
  // Pixels of a box in which the channel `channel` stands out over the other two.
  static int Tinted(const TFrame& f, TPixel centre, int half, size_t channel) {
    int n = 0;
    for (int y = std::max(0, centre.y - half); y <= std::min(kShotHeight - 1, centre.y + half); ++y)
      for (int x = std::max(0, centre.x - half); x <= std::min(kShotWidth - 1, centre.x + half); ++x) {
        const auto p = f.At(x, y);
        if (p[channel] > p[(channel + 1) % 3] + 25 && p[channel] > p[(channel + 2) % 3] + 25) ++n;
      }
    return n;
  }
  static int Brightness(const TFrame& f, TPixel p) {
    const auto c = f.At(p.x, p.y);
    return c[0] + c[1] + c[2];
  }

  TTurretGun& AddTurret(double x, double z, uint8_t kind) {
    TTurretGun t;
    t.jest = true;
    t.x = x;
    t.y = 2;  // the barrel pivot stands 2 above the ground
    t.z = z;
    t.rodzaj = kind;
    t.kier = 30;
    t.kat = 40;
    t.sila = 1;
    ctx->turrets.push_back(t);
    return ctx->turrets.back();
  }
  TFighter& AddFighter(double x, double y, double z) {
    TFighter f;
    f.jest = true;
    f.x = x;
    f.y = y;
    f.z = z;
    f.kier = 90;  // nose along +x
    ctx->fighters.push_back(f);
    return ctx->fighters.back();
  }
  TTrash& AddDebris(double x, double y, double z, uint8_t model, uint8_t group) {
    TTrash t;
    t.jest = true;
    t.x = x;
    t.y = y;
    t.z = z;
    t.nobiekt = model;
    t.element = group;
    t.obrx = 20;
    t.obry = 40;
    t.obrz = 10;
    t.randuszkodzenia = 1234;
    ctx->trash.push_back(t);
    return ctx->trash.back();
  }
  // The flight frame seen from high up, above the atmosphere, where the mothership is drawn.
  void HighAbove() {
    ctx->starsVisibility = 1;
    ctx->ground.widac = 0;
  }
  // How many values a frame takes from the shared generator (up to `limit`; -1 when the state
  // after the frame is not reached by that many draws).
  int DrawsOfOneFrame(int limit = 100000) {
    ctx->random.SetRandomSeed(777);
    Render();
    TRandom count;
    count.SetRandomSeed(777);
    for (int n = 0; n <= limit; ++n) {
      if (count.randomSeed == ctx->random.randomSeed) return n;
      count.Next();
    }
    return -1;
  }

  TEntityPasses passes;
};

// --- The mothership ---

TEST_F(EntitiesTest, TheMothershipHangsOverheadOnlyWhileTheStarSkyIsSeen) {
  HighAbove();
  const TPoint3 m = ctx->mothership;
  SetCamera({m.x - 250, m.y - 400, m.z + 350}, {m.x, m.y, m.z});
  const TFrame with = Render();
  passes.mothership = false;
  const TFrame without = Render();
  const TPixel centre = Screen(m.x, m.y, m.z);
  ASSERT_TRUE(OnScreen(centre));
  // The hull fills the middle of the view above the camera.
  EXPECT_GT(Differing(with, without, centre, 40), 81 * 81 * 8 / 10);
  EXPECT_GT(Differing(with, without, centre, 150), 120 * 120);

  // No star sky: nothing of the mothership at all, and nothing taken from the generator.
  passes.mothership = true;
  ctx->starsVisibility = 0;
  ctx->ground.widac = 1;
  ctx->random.SetRandomSeed(99);
  const TFrame hidden = Render();
  EXPECT_EQ(ctx->random.randomSeed, 99u);
  passes.mothership = false;
  const TFrame none = Render();
  EXPECT_EQ(DifferingAll(hidden, none, 0), 0);
}

TEST_F(EntitiesTest, ApproachLightsGlowUnderTheMothershipAboveTheAtmosphere) {
  HighAbove();
  const TPoint3 m = ctx->mothership;
  // The lights lie on the deck: looking down on it from above the bow.
  SetCamera({m.x - 50, m.y + 50, m.z + 25}, {m.x + 20, m.y, m.z});
  // Tick 150: the guide lights half way in (r = 34 - 30/60 * 34 = 17), the rows at step t = 5.
  ctx->tickCount = 150;
  ctx->player.zyje = false;
  const TFrame red = Render();
  // The first lamp of each row, at x = 1 - 35 - 3.1t and z = 8 + 0.4t or -(8 + 0.37t) in the
  // hull's frame, which is turned half round (world -x, -z).
  const std::array<TPixel, 2> lamps{Screen(m.x + 49.5, m.y, m.z - 10), Screen(m.x + 49.5, m.y, m.z + 9.85)};
  for (const TPixel lamp : lamps) {
    ASSERT_TRUE(OnScreen(lamp));
    EXPECT_GE(Tinted(red, lamp, 4, 0), 4) << lamp.x << " " << lamp.y;
  }
  // The guide lights turn green once the lander rests on the deck.
  const double a = (150 / 60) / 2.0, r = 17;
  const TPixel guide = Screen(m.x - 1 - std::sin(a) * r, m.y, m.z - std::cos(a) * r);
  ASSERT_TRUE(OnScreen(guide));
  EXPECT_GE(Tinted(red, guide, 4, 0), 4);
  EXPECT_EQ(Tinted(red, guide, 4, 1), 0);
  ctx->player.zyje = true;
  ctx->player.namatce = true;
  const TFrame green = Render();
  EXPECT_GE(Tinted(green, guide, 4, 1), 4);
  EXPECT_EQ(Tinted(green, guide, 4, 0), 0);

  // Below the stars' full view (still in the atmosphere) there are no approach lights.
  ctx->starsVisibility = 0.9;
  ctx->ground.widac = 0.1;
  const TFrame inAir = Render();
  for (const TPixel lamp : lamps) EXPECT_EQ(Tinted(inAir, lamp, 4, 0), 0);
  EXPECT_EQ(Tinted(inAir, guide, 4, 0), 0);
}

TEST_F(EntitiesTest, TheBayLightShinesOnlyWhileTheDeckLightIsOn) {
  HighAbove();
  const TPoint3 m = ctx->mothership;
  // The fifth flash owns LIGHT7 until the bay light takes it.
  ctx->lights[4].jest = true;
  ctx->lights[4].jasnosc = 0.5;
  ctx->lights[4].x = m.x;
  ctx->lights[4].y = m.y;
  ctx->lights[4].z = m.z;
  SetCamera({m.x + 300, m.y + 250, m.z + 450}, {m.x + 200, m.y + 20, m.z});
  const auto light7 = [] {
    GLfloat cutoff = 0, exponent = 0, diffuse[4] = {};
    glGetLightfv(GL_LIGHT7, GL_SPOT_CUTOFF, &cutoff);
    glGetLightfv(GL_LIGHT7, GL_SPOT_EXPONENT, &exponent);
    glGetLightfv(GL_LIGHT7, GL_DIFFUSE, diffuse);
    return std::array<float, 4>{cutoff, exponent, diffuse[0], glIsEnabled(GL_LIGHT7) ? 1.0f : 0.0f};
  };

  ctx->deckLight = 0;
  const TFrame dark = Render();
  EXPECT_EQ(light7(), (std::array<float, 4>{90, 60 - 28 * 0.5f, 0.5f, 1}));  // still the flash
  ctx->deckLight = 1;
  const TFrame lit = Render();
  EXPECT_EQ(light7(), (std::array<float, 4>{60, 10, 0.8f, 1}));
  ctx->deckLight = 0.5;
  Render();
  EXPECT_EQ(light7(), (std::array<float, 4>{60, 10, 0.4f, 1}));

  // The beam: a pale, translucent fan over the deck from the bay (hull frame x -11 .. -1, turned
  // to world +x) that is absent with the light off. Its far top edge stands out above the hull.
  int brighter = 0;
  for (double x = 60; x <= 300; x += 20) {
    const TPixel p = Screen(m.x + x, m.y + 8 + 30 * (-0.3 + 0.23 + (2.77 * (330 - x) / 300)) - 4, m.z);
    if (OnScreen(p) && Brightness(lit, p) > Brightness(dark, p) + 20) ++brighter;
  }
  EXPECT_GE(brighter, 8);
  // Outside the flight (the lander not yet out) the bay stays dark.
  ctx->game.etap = missionArrival;
  ctx->sequenceStep = 1;
  ctx->player.y = m.y;
  ctx->deckLight = 1;
  Render();
  EXPECT_EQ(light7()[3], 0.0f);  // LIGHT3..7 are all off outside the flight and nothing set LIGHT7
}

// --- Turrets ---

TEST_F(EntitiesTest, ATurretAcrossTheSeamIsDrawnNextToTheLander) {
  // The lander near the +x edge of the world; the turret just beyond it, stored at the -x edge.
  const double width = ctx->ground.Width();
  ctx->player.x = width / 2 - 30;
  ctx->player.z = 0;
  AddTurret(-width / 2 + 20, 0, 0);  // the same place as width / 2 + 20
  const double seen = width / 2 + 20;
  SetCamera({seen + 25, 14, 40}, {seen, 4, 0});
  const TFrame with = Render();
  const TPixel turret = Screen(seen, 4, 0);
  ASSERT_TRUE(OnScreen(turret));
  ctx->turrets[0].jest = false;
  const TFrame without = Render();
  EXPECT_GT(Differing(with, without, turret, 20), 41 * 41 / 4);
  // A wrecked turret is not drawn.
  ctx->turrets[0].jest = true;
  ctx->turrets[0].rozwalone = true;
  EXPECT_EQ(DifferingAll(Render(), without, 0), 0);
  // Nor one outside the window of turretViewRange cells around the lander.
  ctx->turrets[0].rozwalone = false;
  ctx->player.x = seen - 50 * 40 - 1;
  EXPECT_EQ(DifferingAll(Render(), without, 0), 0);
}

TEST_F(EntitiesTest, TheTargetedTurretShowsARedCrosshair) {
  AddTurret(0, 0, 1);
  AddTurret(60, -40, 0);
  SetCamera({50, 60, 160}, {20, 5, 0});
  const TFrame plain = Render();
  const TPixel first = Screen(0, 0, 0), second = Screen(60, 0, -40);
  ASSERT_TRUE(OnScreen(first));
  ASSERT_TRUE(OnScreen(second));
  EXPECT_LT(RedPixels(plain, first, 40), 20);

  ctx->player.conamierzone = 0;
  ctx->player.namierzone = 0;
  const TFrame aimed = Render();
  EXPECT_GT(RedPixels(aimed, first, 40), 150);
  EXPECT_LT(RedPixels(aimed, second, 25), 20);
  // The same index as a fighter target marks no turret.
  ctx->player.conamierzone = 1;
  EXPECT_LT(RedPixels(Render(), first, 40), 20);
}

TEST_F(EntitiesTest, TurretsAreLeftOutWhileTheAtmosphereIsNotSeen) {
  AddTurret(0, 0, 0);
  SetCamera({30, 20, 40}, {0, 4, 0});
  const TFrame seen = Render();
  passes.turrets = false;
  const TFrame none = Render();
  EXPECT_GT(DifferingAll(seen, none), 200);
  passes.turrets = true;
  ctx->ground.widac = 0;
  ctx->starsVisibility = 1;
  const TFrame above = Render();
  passes.turrets = false;
  EXPECT_EQ(DifferingAll(above, Render(), 0), 0);
}

// --- Fighters, projectiles ---

TEST_F(EntitiesTest, AFighterFliesWithItsEnginesAglow) {
  AddFighter(0, 60, 0);
  SetCamera({-8, 66, 22}, {-2, 60, 0});
  const TFrame full = Render();
  // The same fighter without its engine light.
  passes.fightersOverride = [](const TGameContext& c, TRenderState& s) {
    const TFighter& f = c.fighters[0];
    glPushMatrix();
    glTranslated(f.x, f.y, f.z);
    glCallList(s.fighterList);
    glPopMatrix();
  };
  const TFrame body = Render();
  passes.fighters = false;
  const TFrame none = Render();
  const TPixel centre = Screen(0, 60, 0);
  EXPECT_GT(Differing(body, none, centre, 60), 1500);  // the airframe
  // Both nozzles at the tail shine (x -7.2, the fighter's nose along +x).
  for (const double z : {-3.0, 3.0}) {
    const TPixel nozzle = Screen(-7.2, 60.7, z);
    ASSERT_TRUE(OnScreen(nozzle));
    EXPECT_GT(Brightness(full, nozzle), Brightness(body, nozzle) + 60) << z;
    const auto c = full.At(nozzle.x, nozzle.y);
    EXPECT_GT(std::min({c[0], c[1], c[2]}), 150) << z;  // whitish yellow
  }
  // Nothing glows ahead of the nose.
  const TPixel ahead = Screen(14, 60.7, 0);
  EXPECT_LT(Differing(full, body, ahead, 2), 2);
}

TEST_F(EntitiesTest, TheTargetedFighterShowsARedCrosshair) {
  AddFighter(0, 60, 0);
  SetCamera({-20, 80, 90}, {0, 60, 0});
  const TFrame plainFrame = Render();
  const TPixel f = Screen(0, 60, 0);
  const int plain = RedPixels(plainFrame, f, 20);
  ctx->player.conamierzone = 1;
  ctx->player.namierzone = 0;
  EXPECT_GT(RedPixels(Render(), f, 20), plain + 40);
}

TEST_F(EntitiesTest, RocketsTracersAndFireballsAreSeen) {
  SetCamera({0, 62, 40}, {0, 60, 0});
  const auto add = [&](double x, uint8_t kind, int32_t fuel) {
    TRocket r;
    r.jest = true;
    r.x = x;
    r.y = 60;
    r.z = 0;
    r.kier = 90;
    r.rodzaj = kind;
    r.paliwo = fuel;
    ctx->rockets.push_back(r);
  };
  add(-12, projectileRocket, 50);
  add(4, projectileBullet, 50);
  add(14, projectileFlare, 50);
  const TFrame all = Render();
  passes.rockets = false;
  const TFrame none = Render();
  passes.rockets = true;
  EXPECT_GT(Differing(all, none, Screen(-12, 60, 0), 6), 40);   // the rocket and its exhaust
  EXPECT_GT(Differing(all, none, Screen(-0.5, 60, 0), 3), 3);   // the tracer's bright head half
  EXPECT_GT(Differing(all, none, Screen(14, 60, 0), 20), 300);  // the fireball
  // The rocket body is there without the exhaust too, and the exhaust adds light behind it.
  ctx->rockets[0].paliwo = 0;
  const TFrame burntOut = Render();
  EXPECT_GT(Differing(burntOut, none, Screen(-12, 60, 0), 4), 15);
  EXPECT_GT(Brightness(all, Screen(-14.4, 60, 0)), Brightness(burntOut, Screen(-14.4, 60, 0)) + 60);
}

// --- Debris ---

TEST_F(EntitiesTest, AnUndentedWreckIsTheGroupAsModelledYetTakesThreeValuesPerVertex) {
  const uint8_t group = 4;
  TTrash& t = AddDebris(0, 20, 0, objWreck, group);
  t.silaskrzywien = 0;
  SetCamera({3, 22, 4}, {0, 20, 0});
  const TOBJModel& model = *ctx->objects[objWreck].o;
  const TOBJGroup& g = model.Groups[group];
  int vertices = 0;
  for (const TOBJFace& f : g.Faces)
    for (int32_t v : f.XYZ) vertices += v >= 0 && static_cast<size_t>(v) < model.Vertices.size() ? 1 : 0;
  ASSERT_GT(vertices, 30);
  EXPECT_EQ(DrawsOfOneFrame(), 3 * vertices);
  const TFrame wreck = Render();

  // The group alone, moved by its centre, drawn whole.
  Tobiekt single = ctx->objects[objWreck];
  auto copy = std::make_shared<TOBJModel>(model);
  copy->Groups = {g};
  single.o = copy;
  passes.debrisOverride = [&](const TGameContext& c, TRenderState& s) {
    const TTrash& d = c.trash[0];
    glPushMatrix();
    glTranslated(d.x, d.y, d.z);
    glRotated(d.obrx, 1, 0, 0);
    glRotated(d.obry, 0, 1, 0);
    glRotated(d.obrz, 0, 0, 1);
    glTranslated(static_cast<double>(-g.srx), static_cast<double>(-g.sry), static_cast<double>(-g.srz));
    DrawObject(s, single, kOwnTexture, false);
    glPopMatrix();
  };
  const TFrame reference = Render();
  passes.debris = false;
  const TFrame none = Render();
  const TPixel centre = Screen(0, 20, 0);
  ASSERT_GT(Differing(reference, none, centre, 150), 2000);  // the part fills much of the view
  EXPECT_LE(Differing(wreck, reference, centre, 200, 16), 20);
}

TEST_F(EntitiesTest, ADentedWreckKeepsItsShapeFromFrameToFrame) {
  TTrash& t = AddDebris(0, 20, 0, objWreck, 4);
  SetCamera({3, 22, 4}, {0, 20, 0});
  t.silaskrzywien = 0;
  const TFrame straight = Render();
  ctx->trash[0].silaskrzywien = 0.8;
  ctx->random.SetRandomSeed(1);
  const TFrame first = Render();
  ctx->random.SetRandomSeed(0xdeadbeef);
  const TFrame second = Render();
  EXPECT_EQ(DifferingAll(first, second, 0), 0);
  EXPECT_GT(DifferingAll(first, straight), 300);  // and it is dented
  // Another seed, other dents.
  ctx->trash[0].randuszkodzenia = 98765;
  EXPECT_GT(DifferingAll(Render(), first), 300);
}

TEST_F(EntitiesTest, ADeadBodyIsTheWholeSurvivorModel) {
  AddDebris(0, 5, 0, objSurvivor, 0);
  SetCamera({0, 6, 5}, {0, 5, 0});
  const TFrame body = Render();
  passes.debris = false;
  EXPECT_GT(DifferingAll(body, Render()), 2000);
}

// --- Values taken from the shared generator ---

struct TDrawCase {
  const char* name;
  std::function<void(TGameContext&)> scene;
  int draws;
};

TEST_F(EntitiesTest, EachPassTakesItsValuesFromTheSharedGenerator) {
  const auto rocket = [](TGameContext& c, uint8_t kind, int32_t fuel) {
    TRocket r;
    r.jest = true;
    r.y = 60;
    r.rodzaj = kind;
    r.paliwo = fuel;
    c.rockets.push_back(r);
  };
  const auto fighter = [](TGameContext& c, double x) {
    TFighter f;
    f.jest = true;
    f.x = x;
    f.y = 60;
    c.fighters.push_back(f);
  };
  const auto below = [](TGameContext& c, double dy) {
    c.starsVisibility = 1;
    c.ground.widac = 0;
    c.game.jestkamera = {c.mothership.x, c.mothership.y + dy, c.mothership.z + 1, c.mothership.x,
                         c.mothership.y + dy + 10, c.mothership.z, 0, 1, 0};
  };
  const std::vector<TDrawCase> cases = {
      {"nothing to draw", [](TGameContext&) {}, 0},
      {"mothership, camera 40 below", [&](TGameContext& c) { below(c, -40); }, 3},
      {"mothership, camera 39 below", [&](TGameContext& c) { below(c, -39); }, 0},
      {"mothership in the arrival",
       [&](TGameContext& c) {
         below(c, -300);
         c.game.etap = missionArrival;
       },
       2},
      {"mothership without stars",
       [&](TGameContext& c) {
         below(c, -300);
         c.starsVisibility = 0;
         c.ground.widac = 1;
       },
       0},
      {"a turret", [](TGameContext& c) { c.turrets.push_back({.jest = true}); }, 0},
      {"rocket with fuel", [&](TGameContext& c) { rocket(c, projectileRocket, 1); }, 2},
      {"rocket without fuel", [&](TGameContext& c) { rocket(c, projectileRocket, 0); }, 0},
      {"tracer", [&](TGameContext& c) { rocket(c, projectileBullet, 5); }, 0},
      {"fireball", [&](TGameContext& c) { rocket(c, projectileFlare, 0); }, 8},
      {"projectile far away", [&](TGameContext& c) {
         rocket(c, projectileFlare, 5);
         c.rockets[0].x = 1200;
       }, 8},
      {"two fighters", [&](TGameContext& c) {
         fighter(c, 0);
         fighter(c, 30);
       }, 4},
      // Cells of 20: the window of 50 cells reaches 1000 units, less than half the world.
      {"fighter beyond viewRange",
       [&](TGameContext& c) {
         c.ground.wlk = 20;
         fighter(c, 50 * 20 + 1);
       },
       0},
      {"fighter at the edge of viewRange",
       [&](TGameContext& c) {
         c.ground.wlk = 20;
         fighter(c, -50 * 20);
       },
       2},
  };
  const TGame game = ctx->game;
  const double stars = ctx->starsVisibility, atmosphere = ctx->ground.widac;
  for (const TDrawCase& c : cases) {
    ctx->game = game;
    ctx->starsVisibility = stars;
    ctx->ground.widac = atmosphere;
    ctx->turrets.clear();
    ctx->rockets.clear();
    ctx->fighters.clear();
    ctx->trash.clear();
    ctx->ground.wlk = 40;
    ctx->game.jestkamera = {0, 80, 100, 0, 60, 0, 0, 1, 0};
    c.scene(*ctx);
    EXPECT_EQ(DrawsOfOneFrame(), c.draws) << c.name;
  }
}

TEST_F(EntitiesTest, BodyPartListsCoverTheSurvivorsGroups) {
  const TRenderState& s = renderer->State();
  ASSERT_EQ(s.bodyPartCount, std::min(15, ctx->objects[objSurvivor].o->GroupCount()));
  for (int32_t i = 0; i < s.bodyPartCount; ++i) EXPECT_TRUE(glIsList(s.bodyPartLists[static_cast<size_t>(i)])) << i;
  for (GLuint list : s.turretLists) EXPECT_TRUE(glIsList(list));
  EXPECT_TRUE(glIsList(s.rocketList));
  EXPECT_TRUE(glIsList(s.fighterList));
}

}  // namespace
}  // namespace pelicarto::test
