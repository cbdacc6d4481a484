/*
 * Checks the particle rules of AddSmoke and UpdateSmokes, first against numbers worked out by hand
 * and then against a second implementation that runs beside them. Random draws count as behaviour:
 * tests copy the generator or seed two worlds alike, so an added, dropped or reordered draw shows
 * up as a difference. FlatWorld supplies the ground, the generator and the recorded sounds, and
 * game.etap decides whether the rules of flight apply. The last test feeds the same spawns to the
 * game's list and to ReferenceSmokes and compares both after each update, so a deliberate change
 * of a rule has to be made in both places.
 */
#include "game/crowd/smoke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "crowd/flat_world.h"
#include "game/crowd/survivor.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/ground.h"

namespace pelicarto {
namespace {

using fixture::FlatWorld;

// A particle at rest with the given kind; its start look comes from AddSmoke.
TSmoke& AddResting(TGameContext& ctx, uint8_t kind, double x, double y, double z, double size, double fade) {
  // AddSmoke appends, so the new particle is the last one even when the list is full and an older
  // one is retired.
  AddSmoke(ctx, kind, x, y, z, 0, 0, 0, size, fade, 1);
  return ctx.smokes[ctx.smokes.Count() - 1];
}

TEST(SmokeTest, StartLookFollowsTheKindWithDrawsInOrder) {
  FlatWorld w;
  struct Case {
    uint8_t kind;
    uint8_t texture;
  };
  for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{3, 16}, Case{4, 16}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // The copy is taken before AddSmoke, so it replays the same draws for the expected values.
    TRandom probe = w.ctx.random;
    w.ctx.smokes.Clear();
    AddSmoke(w.ctx, c.kind, 1, 2, 3, 0.1, 0.2, 0.3, 4, 0.05, 1.5);
    ASSERT_EQ(w.ctx.smokes.Count(), 1);
    const TSmoke& s = w.ctx.smokes[0];
    EXPECT_TRUE(s.jest);
    EXPECT_EQ(s.rodz, c.kind);
    EXPECT_EQ(s.tekstura, c.texture);
    EXPECT_EQ(s.x, 1);
    EXPECT_EQ(s.y, 2);
    EXPECT_EQ(s.z, 3);
    EXPECT_EQ(s.dx, 0.1);
    EXPECT_EQ(s.dy, 0.2);
    EXPECT_EQ(s.dz, 0.3);
    EXPECT_EQ(s.rozmiar, 4);
    EXPECT_EQ(s.szybprzezr, 0.05);
    EXPECT_EQ(s.szybobr, 1.5);
    // Opacity, then the tint, then the rotation.
    if (c.kind == smokeFlame || c.kind == smokeBurning) {
      // Declarators in one declaration are evaluated from left to right, so the four draws keep
      // their order. As arguments of one call they would not.
      const double o = probe.RandomReal(), r = probe.RandomReal(), g = probe.RandomReal(), b = probe.RandomReal();
      // Opacity lies between 0.775 and 0.9; a draw of 0.4 gives 0.85.
      EXPECT_EQ(s.przezr, 0.9 - o / 8);
      EXPECT_EQ(s.kolr, 1 - r / 9);
      EXPECT_EQ(s.kolg, 0.9 - g / 2);
      EXPECT_EQ(s.kolb, b / 5 + 0.3);
    } else if (c.kind == smokeBlood) {
      // Blood has a fixed look and takes no draws for it, so its rotation uses the first draw.
      EXPECT_EQ(s.przezr, 1);
      EXPECT_EQ(s.kolr, 0.6);
      EXPECT_EQ(s.kolg, 0);
      EXPECT_EQ(s.kolb, 0);
    } else {
      // One draw makes a grey shared by all three channels, at most 0.1 for smoke and 0.4 for
      // dirt.
      const double top = c.kind == smokeSmoke ? 0.1 : 0.4;
      const double o = probe.RandomReal(), l = probe.RandomReal();
      EXPECT_EQ(s.przezr, 0.7 - o / 8);
      EXPECT_EQ(s.kolr, top - l * top);
      EXPECT_EQ(s.kolg, s.kolr);
      EXPECT_EQ(s.kolb, s.kolr);
    }
    // Must follow the branches above, because the rotation is the last draw for each kind.
    EXPECT_EQ(s.obrot, probe.RandomReal() * 360);
    EXPECT_EQ(probe.randomSeed, w.ctx.random.randomSeed) << "no other draws";
  }
}

TEST(SmokeTest, TheParticleOverTheCapRetiresARandomOlderOne) {
  FlatWorld w;
  // x doubles as an identity, which shows later who was retired and whether the order held.
  for (int i = 0; i < kSmokeCap; ++i) AddResting(w.ctx, smokeSmoke, i, 10, 0, 1, 0.001);
  // Copied after the list is full, so its next draw is the one that picks the victim. AddSmoke has
  // to make that draw before those for the new particle's look.
  TRandom probe = w.ctx.random;
  const int32_t victim = probe.RandomInt(kSmokeCap);

  AddResting(w.ctx, smokeSmoke, 5000, 10, 0, 1, 0.001);
  // Retiring clears jest and leaves the entry in place, so the list stands one over the cap until
  // the next update.
  ASSERT_EQ(w.ctx.smokes.Count(), kSmokeCap + 1);
  for (int i = 0; i < kSmokeCap; ++i) EXPECT_EQ(w.ctx.smokes[i].jest, i != victim) << i;
  EXPECT_TRUE(w.ctx.smokes[kSmokeCap].jest);

  UpdateSmokes(w.ctx);
  // Smoke starts with an opacity above 0.57 and loses 0.001 here, so the victim is the one
  // particle that goes.
  ASSERT_EQ(w.ctx.smokes.Count(), kSmokeCap);
  // The rest keep their order.
  std::vector<double> xs;
  for (const TSmoke& s : w.ctx.smokes) xs.push_back(s.x);
  std::vector<double> expected;
  for (int i = 0; i < kSmokeCap; ++i) {
    if (i != victim) expected.push_back(i);
  }
  expected.push_back(5000);
  EXPECT_EQ(xs, expected);
}

TEST(SmokeTest, FadingParticlesGoAtTheUpdateThatEmptiesThem) {
  for (const uint8_t kind : {smokeFlame, smokeSmoke, smokeDirt}) {
    for (const int32_t etap : {missionArrival, missionFlight}) {
      SCOPED_TRACE(::testing::Message() << "kind " << int{kind} << " stage " << etap);
      FlatWorld w;
      w.ctx.game.etap = etap;
      TSmoke& s = AddResting(w.ctx, kind, 0, 50, 0, 1, 0.25);
      // 0.5 goes to 0.25 and then to exactly 0, which already counts as empty. These values are
      // exact in binary, so no rounding can leave a remainder that would last another tick.
      s.przezr = 0.5;
      UpdateSmokes(w.ctx);
      ASSERT_EQ(w.ctx.smokes.Count(), 1);
      EXPECT_DOUBLE_EQ(w.ctx.smokes[0].przezr, 0.25);
      UpdateSmokes(w.ctx);
      EXPECT_EQ(w.ctx.smokes.Count(), 0);
    }
  }
}

TEST(SmokeTest, BloodOnlyLastsDuringFlight) {
  for (const int32_t etap : {missionArrival, missionDeparture}) {
    FlatWorld w;
    w.ctx.game.etap = etap;
    AddResting(w.ctx, smokeBlood, 0, 50, 0, 0.3, 0.01);
    UpdateSmokes(w.ctx);
    // Opacity is not the cause here: at a fade of 0.01 blood would last about a hundred updates.
    EXPECT_EQ(w.ctx.smokes.Count(), 0) << "stage " << etap;
  }

  // In flight it falls, grows slowly and goes when it reaches the ground.
  FlatWorld w(10, 10, 2.0, 0.01);
  w.ctx.game.etap = missionFlight;
  AddSmoke(w.ctx, smokeBlood, 0, 2.5, 0, 0, 0, 0, 0.3, 0.01, 1);
  UpdateSmokes(w.ctx);
  ASSERT_EQ(w.ctx.smokes.Count(), 1);
  // The particle moves before gravity changes its speed, so after the first update it is still at
  // 2.5.
  EXPECT_DOUBLE_EQ(w.ctx.smokes[0].dy, -0.01);
  EXPECT_DOUBLE_EQ(w.ctx.smokes[0].rozmiar, 0.31);
  EXPECT_DOUBLE_EQ(w.ctx.smokes[0].przezr, 0.99);
  int ticks = 1;
  while (w.ctx.smokes.Count() > 0 && ticks < 100) {
    UpdateSmokes(w.ctx);
    ++ticks;
  }
  // Height after n ticks: 2.5 - 0.01 * n (n - 1) / 2, at or below 2 first at n = 11.
  EXPECT_EQ(ticks, 11);
}

TEST(SmokeTest, SmokeSpreadsAlongTheGroundInFlight) {
  const double g = 0.01;
  struct Case {
    uint8_t kind;
    int32_t etap;
    double y, dx, dy, dz;     // start
    double ex, ey, ez;        // velocity after one update
  };
  // The limit of 2 is applied to each axis on its own. In the third row -0.5 triples to -1.5 and
  // stays, while 2.5 becomes 7.5 and then 4.5, 2.7 and 1.62.
  const Case cases[] = {
      // x tripled to 9, then 9 * 0.6 * 0.6 * 0.6; dy becomes |dy| / 5.
      {smokeSmoke, missionFlight, 0.5, 3, -1, 0, 1.944, 0.2, 0},
      {smokeFlame, missionFlight, 0.5, 3, -1, 0, 1.944, 0.2, 0},
      {smokeSmoke, missionFlight, 0.5, -0.5, -1, 2.5, -1.5, 0.2, 1.62},
      // Dirt falls under double gravity as well.
      {smokeDirt, missionFlight, 0.5, 3, -1, 0, 1.944, 0.2 - 2 * g, 0},
      // Rising out of the ground, or above it: no bounce.
      {smokeSmoke, missionFlight, -0.5, 3, 0.2, 0, 3, 0.2, 0},
      {smokeSmoke, missionFlight, 5, 3, -1, 0, 3, -1, 0},
      // Outside flight the ground is not looked at.
      {smokeSmoke, missionArrival, 0.5, 3, -1, 0, 3, -1, 0},
      {smokeDirt, missionArrival, 0.5, 3, -1, 0, 3, -1 - 2 * g, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << int{c.kind} << " stage " << c.etap << " y " << c.y
                                      << " v " << c.dx << "," << c.dy << "," << c.dz);
    FlatWorld w(10, 10, 0, g);
    w.ctx.game.etap = c.etap;
    AddSmoke(w.ctx, c.kind, 0, c.y, 0, c.dx, c.dy, c.dz, 1, 0.001, 1);
    UpdateSmokes(w.ctx);
    ASSERT_EQ(w.ctx.smokes.Count(), 1);
    const TSmoke& s = w.ctx.smokes[0];
    // Repeated factors of 0.6 leave rounding errors, so the velocities are compared within a
    // tolerance.
    EXPECT_NEAR(s.dx, c.ex, 1e-12);
    EXPECT_NEAR(s.dy, c.ey, 1e-12);
    EXPECT_NEAR(s.dz, c.ez, 1e-12);
    // Growth is 0.06 per update for all three kinds used here, in flight or out of it.
    EXPECT_DOUBLE_EQ(s.rozmiar, 1.06);
  }
}

TEST(SmokeTest, ParticlesWrapAroundTheWorldOnlyInFlight) {
  // 10 x 10 grid, spacing 10: the world spans [-50, 50] on both axes.
  struct Case {
    int32_t etap;
    double x, dx, z, dz;
    double ex, ez;
  };
  // A particle past an edge is put exactly on the opposite one and the overshoot is dropped: -49 -
  // 2 = -51 becomes 50 and not 49.
  const Case cases[] = {
      {missionFlight, -49, -2, 0, 0, 50, 0},
      {missionFlight, 49, 2, 0, 0, -50, 0},
      {missionFlight, 0, 0, -49.5, -1, 0, 50},
      {missionFlight, 0, 0, 49.5, 1, 0, -50},
      {missionFlight, 49, 1, -49, -1, 50, -50},  // on the edge: stays
      {missionArrival, 49, 2, -49, -2, 51, -51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stage " << c.etap << " x " << c.x << " z " << c.z);
    FlatWorld w;
    w.ctx.game.etap = c.etap;
    // At height 30 without vertical speed the ground plays no part.
    AddSmoke(w.ctx, smokeSmoke, c.x, 30, c.z, c.dx, 0, c.dz, 1, 0.001, 1);
    UpdateSmokes(w.ctx);
    ASSERT_EQ(w.ctx.smokes.Count(), 1);
    EXPECT_DOUBLE_EQ(w.ctx.smokes[0].x, c.ex);
    EXPECT_DOUBLE_EQ(w.ctx.smokes[0].z, c.ez);
  }
}

TEST(SmokeTest, FlamesDarkenTowardRedWithFloors) {
  struct Case {
    double r, g, b;
    double er, eg, eb;
  };
  // One update takes 0.02 from red, 0.031 from green and 0.03 from blue. In the third row green
  // would reach 0.049 and blue 0.02, so they stop at 0.07 and 0.05.
  const Case cases[] = {
      {1, 0.9, 0.5, 0.98, 0.869, 0.47},
      {0.2, 0, 0.06, 0.2, 0, 0.05},        // red at 0.2 and no green: left alone
      {0.21, 0.08, 0.05, 0.19, 0.07, 0.05},  // green and blue clamped to their floors
      {0.14, 0.5, 1, 0.14, 0.469, 0.97},     // red below 0.2 stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r << " " << c.g << " " << c.b);
    FlatWorld w;
    TSmoke& s = AddResting(w.ctx, smokeFlame, 0, 30, 0, 1, 0.001);
    // The tint is overwritten after the add, since AddSmoke draws a random one.
    s.kolr = c.r;
    s.kolg = c.g;
    s.kolb = c.b;
    s.przezr = 0.3;  // too faint to ignite anyone
    UpdateSmokes(w.ctx);
    ASSERT_EQ(w.ctx.smokes.Count(), 1);
    EXPECT_NEAR(w.ctx.smokes[0].kolr, c.er, 1e-12);
    EXPECT_NEAR(w.ctx.smokes[0].kolg, c.eg, 1e-12);
    EXPECT_NEAR(w.ctx.smokes[0].kolb, c.eb, 1e-12);
  }
  // Smoke keeps its tint.
  FlatWorld w;
  TSmoke& s = AddResting(w.ctx, smokeSmoke, 0, 30, 0, 1, 0.001);
  const double grey = s.kolr;
  UpdateSmokes(w.ctx);
  EXPECT_EQ(w.ctx.smokes[0].kolr, grey);
  EXPECT_EQ(w.ctx.smokes[0].kolb, grey);
}

TEST(SmokeTest, BurningSourceKeepsItsLookAndSpitsLargeFlames) {
  FlatWorld w;
  TSmoke& src = AddResting(w.ctx, smokeBurning, 5, 30, -5, 2, 0.001);
  // Copied, because the updates change the particle inside the list.
  const TSmoke before = src;
  int ticks = 0;
  // Each update spits with a chance of one in three, so 60 updates without a flame are practically
  // excluded. The loop ends in the tick of the first flame.
  while (w.ctx.smokes.Count() == 1 && ticks < 60) {
    UpdateSmokes(w.ctx);
    ++ticks;
  }
  ASSERT_EQ(w.ctx.smokes.Count(), 2) << "one flame in the tick that spat it";
  const TSmoke& s = w.ctx.smokes[0];
  EXPECT_EQ(s.rodz, smokeBurning);
  EXPECT_EQ(s.rozmiar, before.rozmiar);
  EXPECT_EQ(s.kolr, before.kolr);
  EXPECT_EQ(s.kolg, before.kolg);
  EXPECT_EQ(s.kolb, before.kolb);
  // The source's one visible change is its steady fade, once per update.
  EXPECT_NEAR(s.przezr, before.przezr - 0.001 * ticks, 1e-12);

  // The new flame was updated in the same pass: it has moved once and grown once.
  const TSmoke& f = w.ctx.smokes[1];
  EXPECT_EQ(f.rodz, smokeFlame);
  EXPECT_EQ(f.tekstura, 2);
  EXPECT_EQ(f.szybprzezr, 0.005);
  EXPECT_EQ(f.szybobr, 1);
  // Takes back the single growth step, which leaves the whole number from 30 to 39 that was drawn.
  const double size = f.rozmiar - 0.06;
  EXPECT_NEAR(size, std::round(size), 1e-9);
  EXPECT_GE(size, 30);
  EXPECT_LE(size, 39);
  for (const double v : {f.dx, f.dy, f.dz}) {
    EXPECT_GE(v, -0.5);
    EXPECT_LT(v, 0.5);
  }
  // The source is at rest at (5, 30, -5), so one step from there is the flame's own velocity.
  EXPECT_DOUBLE_EQ(f.x, 5 + f.dx);
  EXPECT_DOUBLE_EQ(f.y, 30 + f.dy);
  EXPECT_DOUBLE_EQ(f.z, -5 + f.dz);
}

TEST(SmokeTest, FlamesSetNearbySurvivorsOnFire) {
  FlatWorld w;
  w.ctx.game.etap = missionFlight;
  // The offsets from the flame at (0, 10, 0) are 3 and 4, hence a distance of 5. The list holds
  // its survivors through pointers, so these references stay good while more are added.
  TSurvivor& good = AddSurvivor(w.ctx, false, 0, 0, 3, 14, 0, 1);    // 5 from the flame
  TSurvivor& bad = AddSurvivor(w.ctx, true, 0, 0, 0, 10, 5, 1);      // 5 from the flame
  TSurvivor& far = AddSurvivor(w.ctx, false, 0, 0, 30, 10, 0, 1);
  TSurvivor& gone = AddSurvivor(w.ctx, false, 0, 0, 0, 10, 1, 1);
  // This one and the burning one stand 1 from the flame, so distance cannot be what spares them.
  gone.jest = false;
  TSurvivor& burning = AddSurvivor(w.ctx, false, 0, 0, 1, 10, 0, 1);
  burning.palisie = true;

  // The radius starts at 6 and grows 0.06 per update, at most to 18 in 200 updates, so the
  // survivor at 30 stays out of reach. With a fade of 0 the opacity holds at 0.8.
  TSmoke& flame = AddResting(w.ctx, smokeFlame, 0, 10, 0, 6, 0);
  flame.przezr = 0.8;
  int ticks = 0;
  // A flame tries to ignite with a chance of one in twenty per update, so the number of ticks is
  // left open.
  while (!good.palisie && ticks < 200) {
    UpdateSmokes(w.ctx);
    ++ticks;
  }
  ASSERT_TRUE(good.palisie);
  EXPECT_TRUE(bad.palisie) << "everyone in reach burns at once";
  EXPECT_FALSE(far.palisie);
  EXPECT_FALSE(gone.palisie);

  const auto& calls = w.sound.Calls();
  // The calls come in the order of the survivor list, so the first belongs to good and the second
  // to bad.
  ASSERT_EQ(calls.size(), 2u) << "one scream each, none from those already burning";
  EXPECT_EQ(calls[0].op, TRecordingSound::Op::Play);
  // Each side has four screams in consecutive slots, and one of them is drawn.
  EXPECT_GE(calls[0].slot, sndScream);
  EXPECT_LT(calls[0].slot, sndScream + 4);
  EXPECT_EQ(calls[0].x, good.x);
  EXPECT_EQ(calls[0].y, good.y);
  EXPECT_EQ(calls[0].z, good.z);
  EXPECT_TRUE(calls[0].positional);
  EXPECT_GE(calls[1].slot, sndBadScream);
  EXPECT_LT(calls[1].slot, sndBadScream + 4);
  EXPECT_EQ(calls[1].x, bad.x);
  EXPECT_EQ(calls[1].z, bad.z);
  EXPECT_TRUE(calls[1].positional);
}

TEST(SmokeTest, FaintFlamesAndSmokeIgniteNobody) {
  for (const uint8_t kind : {smokeFlame, smokeSmoke}) {
    FlatWorld w;
    TSurvivor& v = AddSurvivor(w.ctx, false, 0, 0, 0, 10, 0, 1);
    TSmoke& s = AddResting(w.ctx, kind, 0, 10, 0, 6, 0);
    // 0.4 is the limit itself and must not ignite, while the smoke gets 0.9 to show that opacity
    // alone is not enough.
    s.przezr = kind == smokeFlame ? 0.4 : 0.9;
    // With a fade of 0 the opacity stays put. A flame that could ignite would stay idle through
    // 300 updates with a chance of about 2 in 10 million.
    for (int i = 0; i < 300; ++i) UpdateSmokes(w.ctx);
    EXPECT_FALSE(v.palisie) << "kind " << int{kind};
    EXPECT_TRUE(w.sound.Calls().empty());
  }
}

// ---- Reference list: the plain walk that deletes in place ----

class ReferenceSmokes {
 public:
  std::vector<TSmoke> v;
  // Tell where a retired particle stood relative to the walk, so the test can show that each case
  // really came up.
  int evictedBehind = 0, evictedCurrent = 0, evictedAhead = 0;
  int spat = 0;

  // The order of draws is part of the contract with AddSmoke: the victim if the list is full, then
  // opacity, then tint, then rotation.
  void Add(TGameContext& ctx, uint8_t kind, double x, double y, double z, double dx, double dy, double dz,
           double rozmiar, double szybprzezr, double szybobr) {
    if (v.size() >= static_cast<size_t>(kSmokeCap)) {
      // Draws over the whole list, which can be longer than the cap while retired entries wait for
      // removal. The draw may therefore hit one that is already retired.
      const auto k = static_cast<size_t>(ctx.random.RandomInt(static_cast<int32_t>(v.size())));
      v[k].jest = false;
      // Adds from outside Update are not counted, since at_ has no meaning then.
      if (walking_) {
        if (k < at_) ++evictedBehind;
        if (k == at_) ++evictedCurrent;
        if (k > at_) ++evictedAhead;
      }
    }
    TSmoke s;
    s.jest = true;
    s.x = x;
    s.y = y;
    s.z = z;
    s.dx = dx;
    s.dy = dy;
    s.dz = dz;
    s.rozmiar = rozmiar;
    s.szybprzezr = szybprzezr;
    s.szybobr = szybobr;
    s.rodz = kind;
    TRandom& r = ctx.random;
    if (kind == 0 || kind == 2) {
      s.tekstura = 2;
      // One draw per statement keeps the order fixed.
      s.przezr = 0.9 - r.RandomReal() / 8;
      s.kolr = 1 - r.RandomReal() / 9;
      s.kolg = 0.9 - r.RandomReal() / 2;
      s.kolb = r.RandomReal() / 5 + 0.3;
    } else if (kind == 1 || kind == 4) {
      const double top = kind == 1 ? 0.1 : 0.4;
      s.tekstura = kind == 1 ? 2 : 16;
      s.przezr = 0.7 - r.RandomReal() / 8;
      s.kolr = s.kolg = s.kolb = top - r.RandomReal() * top;
    } else if (kind == 3) {
      // Green and blue are not set here, so blood relies on TSmoke's defaults being 0.
      s.tekstura = 16;
      s.przezr = 1;
      s.kolr = 0.6;
    }
    s.obrot = r.RandomReal() * 360;
    v.push_back(s);
  }

  // The size is read again at each step, so flames spat during the walk are reached in the same
  // pass. Entries retired behind at_ stay until the next Update.
  void Update(TGameContext& ctx) {
    walking_ = true;
    at_ = 0;
    while (at_ < v.size()) {
      UpdateOne(ctx);
      if (!v[at_].jest) {
        // at_ does not advance here, because the next particle has moved into its place.
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(at_));
      } else {
        ++at_;
      }
    }
    walking_ = false;
  }

 private:
  bool walking_ = false;
  size_t at_ = 0;

  // Reaches the particle by index each time: Add may grow the vector, which would leave a
  // reference dangling.
  void UpdateOne(TGameContext& ctx) {
    // A particle retired before its turn takes no draws and does not move; Update then erases it.
    if (!v[at_].jest) return;
    TRandom& r = ctx.random;
    // Stages, kinds and sound slots are plain numbers in this class, so a changed constant in the
    // game shows up as a mismatch.
    const bool flight = ctx.game.etap == 1;
    const TGround& g = ctx.ground;
    v[at_].x += v[at_].dx;
    v[at_].y += v[at_].dy;
    v[at_].z += v[at_].dz;
    const double speed =
        std::sqrt(v[at_].dx * v[at_].dx + v[at_].dy * v[at_].dy + v[at_].dz * v[at_].dz);
    // Each live particle takes this draw on each update, whatever its kind or the stage. The speed
    // is the one before a bounce or gravity changes it.
    v[at_].obrot += (r.RandomReal() / 2 + speed) * v[at_].szybobr;
    if (flight) {
      // px and pz are the negative edges and their negatives the positive ones. The comparisons
      // are strict, so a particle exactly on an edge stays.
      if (v[at_].x < g.px) v[at_].x = std::fabs(g.px);
      if (v[at_].x > -g.px) v[at_].x = -std::fabs(g.px);
      if (v[at_].z < g.pz) v[at_].z = std::fabs(g.pz);
      if (v[at_].z > -g.pz) v[at_].z = -std::fabs(g.pz);
    }
    if (v[at_].rodz == 0) {
      v[at_].kolb = std::max(v[at_].kolb - 0.03, 0.05);
      if (v[at_].kolg > 0) v[at_].kolg = std::max(v[at_].kolg - 0.031, 0.07);
      if (v[at_].kolr > 0.2) v[at_].kolr = std::max(v[at_].kolr - 0.02, 0.13);
    }
    // The kind is kept aside, so the branches below do not depend on the entry after Add has run.
    const uint8_t kind = v[at_].rodz;
    if (kind == 2) {
      v[at_].przezr -= v[at_].szybprzezr;
      if (r.RandomInt(3) == 0) {
        // Three separate initialisers in one declaration, so the draws run x, y, z and the size
        // follows.
        const double ax = r.RandomReal() - 0.5, ay = r.RandomReal() - 0.5, az = r.RandomReal() - 0.5;
        const double size = r.RandomInt(10) + 30;
        ++spat;
        // The coordinates are passed by value, so growing the vector inside Add cannot disturb
        // them. With a full list this call may even retire the source itself.
        Add(ctx, 0, v[at_].x, v[at_].y, v[at_].z, ax, ay, az, size, 0.005, 1);
      }
    } else if (kind == 3) {
      if (!flight) {
        v[at_].jest = false;
      } else {
        v[at_].przezr -= v[at_].szybprzezr;
        v[at_].rozmiar += 0.01;
        // Gravity comes before the ground test, so blood released at rest already counts as
        // falling in its first tick.
        v[at_].dy -= g.grawitacja;
        if (v[at_].dy < 0 && GroundHeightAt(ctx, v[at_].x, v[at_].z, v[at_].y) >= v[at_].y) v[at_].jest = false;
      }
    } else if (kind == 0 || kind == 1 || kind == 4) {
      v[at_].przezr -= v[at_].szybprzezr;
      v[at_].rozmiar += 0.06;
      if (flight && v[at_].dy < 0 && GroundHeightAt(ctx, v[at_].x, v[at_].z, v[at_].y) >= v[at_].y) {
        // Downward speed turns into a fifth of it upwards: -1 becomes 0.2.
        v[at_].dy = std::fabs(v[at_].dy) / 5;
        v[at_].dx *= 3;
        v[at_].dz *= 3;
        while (std::fabs(v[at_].dx) > 2) v[at_].dx *= 0.6;
        while (std::fabs(v[at_].dz) > 2) v[at_].dz *= 0.6;
      }
      // Follows the bounce, so dirt that has just bounced at 0.2 leaves with 0.2 - 0.02 = 0.18
      // under a gravity of 0.01.
      if (kind == 4) v[at_].dy -= 2 * g.grawitacja;
    }
    // The order of the conditions matters: the draw is taken for flames still above 0.4 after this
    // tick's fade, and for no other particle.
    if (kind == 0 && v[at_].przezr > 0.4 && r.RandomInt(20) == 0) {
      for (auto& owned : ctx.survivors) {
        TSurvivor& s = *owned;
        if (!s.jest || s.palisie) continue;
        const double ex = s.x - v[at_].x, ey = s.y - v[at_].y, ez = s.z - v[at_].z;
        // The flame's size, already grown this tick, is its reach.
        if (std::sqrt(ex * ex + ey * ey + ez * ez) <= v[at_].rozmiar) {
          ctx.sfx->graj_dzwiek((s.zly ? 26 : 22) + r.RandomInt(4), s.x, s.y, s.z, true);
          s.palisie = true;
        }
      }
    }
    // Tested last, so a burning source can still spit in the tick that empties it.
    if (v[at_].przezr <= 0) v[at_].jest = false;
  }
};

// Returns an empty string when the lists match. Values are compared exactly, since both sides must
// do the same arithmetic in the same order.
std::string FirstDifference(const TSmokeList& got, const std::vector<TSmoke>& want) {
  std::ostringstream out;
  // Goes first, because the loop uses one index for both lists.
  if (static_cast<size_t>(got.Count()) != want.size()) {
    out << "count " << got.Count() << " vs " << want.size();
    return out.str();
  }
  for (int32_t i = 0; i < got.Count(); ++i) {
    const TSmoke& a = got[i];
    const TSmoke& b = want[static_cast<size_t>(i)];
    const bool same = a.jest == b.jest && a.x == b.x && a.y == b.y && a.z == b.z && a.dx == b.dx &&
                      a.dy == b.dy && a.dz == b.dz && a.rozmiar == b.rozmiar && a.kolr == b.kolr &&
                      a.kolg == b.kolg && a.kolb == b.kolb && a.przezr == b.przezr &&
                      a.szybprzezr == b.szybprzezr && a.rodz == b.rodz && a.tekstura == b.tekstura &&
                      a.obrot == b.obrot && a.szybobr == b.szybobr;
    if (!same) {
      out << "particle " << i << " differs (kind " << int{a.rodz} << " vs " << int{b.rodz} << ")";
      return out.str();
    }
  }
  return {};
}

struct SpawnParams {
  uint8_t kind;
  double x, y, z, dx, dy, dz, size, fade, spin;
};

SpawnParams RandomSpawn(std::mt19937& gen, bool manySources) {
  std::uniform_real_distribution<double> u(0, 1);
  static constexpr std::array<uint8_t, 6> kMix = {smokeFlame, smokeFlame, smokeSmoke, smokeSmoke, smokeBlood,
                                                   smokeDirt};
  SpawnParams p{};
  // Two values out of ten make a source, one spawn in five. The draw is made even when sources are
  // switched off.
  const bool source = std::uniform_int_distribution<int>(0, 9)(gen) < 2;
  p.kind = (manySources && source) ? static_cast<uint8_t>(smokeBurning)
                                   : kMix[static_cast<size_t>(std::uniform_int_distribution<int>(0, 5)(gen))];
  p.x = u(gen) * 100 - 50;
  // Heights from -1 to 19 over ground at 0 let some particles start below it, and the vertical
  // speed further down leans downwards for frequent bounces.
  p.y = u(gen) * 20 - 1;
  p.z = u(gen) * 100 - 50;
  p.dx = u(gen) * 4 - 2;
  p.dy = u(gen) * 2 - 1.2;
  p.dz = u(gen) * 4 - 2;
  p.size = u(gen) * 8 + 1;
  // At 0.0005 per update a source starting at 0.775 or more would last over 1500 updates, so
  // fading does not end it within the 250 ticks.
  p.fade = p.kind == smokeBurning ? 0.0005 : u(gen) * 0.05 + 0.001;
  p.spin = u(gen) * 2;
  return p;
}

TEST(SmokeTest, InPlaceCompactionMatchesDeletingOneByOne) {
  int behind = 0, current = 0, ahead = 0, spat = 0;
  for (const uint32_t seed : {1u, 77u, 4242u, 900001u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    // World a runs the game's code and world b the reference, each with its own generator,
    // survivors and sounds.
    FlatWorld a, b;
    a.ctx.random.SetRandomSeed(seed);
    b.ctx.random.SetRandomSeed(seed);
    a.ctx.game.etap = b.ctx.game.etap = missionFlight;
    // Survivors among the flames, so that ignition draws happen too.
    for (int i = 0; i < 6; ++i) {
      // Spreads the six survivors diagonally, from (-40, 35) to (35, -25).
      const double x = i * 15 - 40, z = 35 - i * 12;
      AddSurvivor(a.ctx, i % 2 == 1, 0, 0, x, 1, z, 1);
      AddSurvivor(b.ctx, i % 2 == 1, 0, 0, x, 1, z, 1);
    }
    ReferenceSmokes ref;
    // A generator apart from the game's, so choosing spawns does not shift the draws under
    // comparison.
    std::mt19937 gen(seed);
    auto spawn = [&](bool manySources) {
      const SpawnParams p = RandomSpawn(gen, manySources);
      AddSmoke(a.ctx, p.kind, p.x, p.y, p.z, p.dx, p.dy, p.dz, p.size, p.fade, p.spin);
      ref.Add(b.ctx, p.kind, p.x, p.y, p.z, p.dx, p.dy, p.dz, p.size, p.fade, p.spin);
    };
    // Fills both lists with sources included. Comparing them before the first update separates a
    // fault in adding from one in updating.
    for (int i = 0; i < 780; ++i) spawn(true);
    ASSERT_EQ(FirstDifference(a.ctx.smokes, ref.v), "");

    for (int tick = 0; tick < 250; ++tick) {
      // A stretch outside flight: blood vanishes and nothing wraps or bounces.
      const int32_t etap = (tick >= 100 && tick < 115) ? missionArrival : missionFlight;
      a.ctx.game.etap = b.ctx.game.etap = etap;
      for (int i = 0; i < 3; ++i) spawn(false);
      UpdateSmokes(a.ctx);
      ref.Update(b.ctx);
      // Stops at the first difference, because the two runs share nothing useful after it.
      ASSERT_EQ(FirstDifference(a.ctx.smokes, ref.v), "") << "tick " << tick;
      // Equal seeds also catch a surplus or missing draw that has not yet changed a particle.
      ASSERT_EQ(a.ctx.random.randomSeed, b.ctx.random.randomSeed) << "tick " << tick;
      // Put the fires out again so the survivors keep being tested.
      for (int32_t i = 0; i < a.ctx.survivors.Count(); ++i) {
        ASSERT_EQ(a.ctx.survivors[i].palisie, b.ctx.survivors[i].palisie) << "tick " << tick;
        // A burning survivor is skipped by the ignition test, so without this reset the six would
        // soon stop taking part.
        a.ctx.survivors[i].palisie = b.ctx.survivors[i].palisie = false;
      }
    }
    const auto& ca = a.sound.Calls();
    const auto& cb = b.sound.Calls();
    ASSERT_EQ(ca.size(), cb.size());
    for (size_t i = 0; i < ca.size(); ++i) {
      EXPECT_EQ(ca[i].slot, cb[i].slot);
      EXPECT_EQ(ca[i].x, cb[i].x);
      EXPECT_EQ(ca[i].z, cb[i].z);
    }
    // Without a scream the comparison of calls above would have compared nothing.
    EXPECT_FALSE(ca.empty()) << "some survivor caught fire";
    behind += ref.evictedBehind;
    current += ref.evictedCurrent;
    ahead += ref.evictedAhead;
    spat += ref.spat;
  }
  // The runs really retired particles behind, at and ahead of the walk.
  EXPECT_GT(spat, 0);
  // Summed over the four seeds, since a single run need not meet each case. A zero would mean that
  // the agreement above leaves that case untested.
  EXPECT_GT(behind, 0);
  EXPECT_GT(current, 0);
  EXPECT_GT(ahead, 0);
}

}  // namespace
}  // namespace pelicarto
