/*
 * These tests pin how survivors enter and leave the world's list. The creation tests copy the
 * world's random generator just before the call and repeat the draws on the copy, which fixes the
 * values as well as the number and order of draws. The removal tests link survivors through raw
 * pointers and check that links to the removed one are dropped while the others stay. Each case
 * builds its own FlatWorld, so no list or generator state carries over.
 */
#include "game/crowd/survivor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "crowd/flat_world.h"
#include "game/world/context.h"

namespace pelicarto {
namespace {

using fixture::FlatWorld;

// Watching nothing is spread over several fields that have to agree: object 0, a null pointer and
// fighter id -1. The id cannot be 0 here, because 0 is a usable fighter index.
void ExpectFreshWatchState(const TSurvivor& s) {
  EXPECT_EQ(s.watchingObject, 0);
  EXPECT_EQ(s.watchingSurvivor, nullptr);
  EXPECT_EQ(s.watchingSurvivorTime, 0);
  EXPECT_EQ(s.watchingFighterId, -1);
  EXPECT_EQ(s.headUpAngle, 0);
  EXPECT_EQ(s.headSideAngle, 0);
  EXPECT_EQ(s.headUpAngleDest, 0);
  EXPECT_EQ(s.headSideAngleDest, 0);
}

TEST(SurvivorTest, AddSurvivorStandsALivingSurvivorOnItsField) {
  struct Case {
    int32_t field;
    double sila;
    int32_t expectedField;
  };
  // Only a body from a wreck may carry -2; anyone else with -2 heads for the drop-off point.
  const Case cases[] = {{3, 1, 3}, {-1, 1, -1}, {-2, 1, -1}, {-2, 0.4, -1}, {0, -0.5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "field " << c.field << " sila " << c.sila);
    FlatWorld w;
    w.ctx.player.dx = 5;  // ignored for the living
    AddSurvivor(w.ctx, false, 7, 0, 0, 0, 0, 1);  // one already there
    // The copy has to be taken after the first AddSurvivor, which draws too, and before the call
    // under test.
    TRandom probe = w.ctx.random;
    TSurvivor& s = AddSurvivor(w.ctx, true, c.field, 25, 1.5, 2.5, -3.5, c.sila);
    ASSERT_EQ(w.ctx.survivors.Count(), 2);
    EXPECT_EQ(&w.ctx.survivors[1], &s) << "appended";
    EXPECT_TRUE(s.jest);
    EXPECT_TRUE(s.zly);
    EXPECT_EQ(s.x, 1.5);
    EXPECT_EQ(s.y, 2.5);
    EXPECT_EQ(s.z, -3.5);
    EXPECT_EQ(s.dx, 0);
    EXPECT_EQ(s.dy, 0);
    EXPECT_EQ(s.dz, 0);
    EXPECT_EQ(s.fallingHeightStart, 2.5);
    // The heading is drawn before the animation phase. Swapping the two draws inside AddSurvivor
    // would break both comparisons.
    EXPECT_EQ(s.kier, static_cast<long double>(probe.RandomReal() * 360));
    EXPECT_EQ(s.ani, probe.RandomInt(360));
    EXPECT_EQ(probe.randomSeed, w.ctx.random.randomSeed) << "two draws only";
    EXPECT_EQ(s.sila, c.sila);
    EXPECT_EQ(s.nalotnisku, c.expectedField);
    EXPECT_EQ(s.uciekaodgracza, 25);
    EXPECT_FALSE(s.palisie);
    EXPECT_FALSE(s.zawszewidac);
    EXPECT_FALSE(s.sleeps);
    EXPECT_FALSE(s.stoi);
    EXPECT_FALSE(s.rescued);
    EXPECT_EQ(s.przewroc, 0);
    EXPECT_EQ(s.rodzani, 0);
    EXPECT_EQ(s.miejscenamatce, -9999);
    ExpectFreshWatchState(s);
  }
}

TEST(SurvivorTest, AddSurvivorWithNoStrengthThrowsABurningBodyFromTheWreck) {
  // A strength of 0 decides the outcome here, so a real field, -1 and -2 all end as -2.
  for (const int32_t field : {4, -1, -2}) {
    FlatWorld w;
    w.ctx.player.dx = 1;
    w.ctx.player.dy = -2;
    w.ctx.player.dz = 3;
    TRandom probe = w.ctx.random;
    TSurvivor& s = AddSurvivor(w.ctx, false, field, 0, 10, 20, 30, 0);
    const double kier = probe.RandomReal() * 360;
    const int32_t ani = probe.RandomInt(360);
    // Declarators in one declaration are evaluated left to right, so these are the x, y and z
    // draws in that order.
    const double rx = probe.RandomReal(), ry = probe.RandomReal(), rz = probe.RandomReal();
    EXPECT_EQ(s.kier, static_cast<long double>(kier));
    EXPECT_EQ(s.ani, ani);
    // A draw from 0 up to 1 is centred on zero and added to the player's speed, so with dx 1 the
    // result lies from 0.5 to just under 1.5.
    EXPECT_EQ(s.dx, rx - 0.5 + 1);
    EXPECT_EQ(s.dy, ry - 0.5 + -2);
    EXPECT_EQ(s.dz, rz - 0.5 + 3);
    EXPECT_EQ(probe.randomSeed, w.ctx.random.randomSeed);
    EXPECT_EQ(s.nalotnisku, -2) << "given " << field;
    EXPECT_TRUE(s.palisie);
    EXPECT_TRUE(s.zawszewidac);
    EXPECT_EQ(s.sila, 0);
    EXPECT_EQ(s.fallingHeightStart, 20);
    ExpectFreshWatchState(s);
  }
}

TEST(SurvivorTest, RemoveSurvivorClearsEveryoneWatchingIt) {
  FlatWorld w;
  std::vector<TSurvivor*> s;
  // The pointers are kept while more survivors are added, so the test relies on the list not
  // moving survivors when it grows.
  for (int i = 0; i < 5; ++i) s.push_back(&AddSurvivor(w.ctx, false, 0, 0, i, 0, 0, 1));
  // 1 and 3 watch 0; 4 watches 1; 2 watches the lander.
  for (const int i : {1, 3}) {
    s[static_cast<size_t>(i)]->watchingObject = 2;
    s[static_cast<size_t>(i)]->watchingSurvivor = s[0];
    s[static_cast<size_t>(i)]->watchingSurvivorTime = 40;
  }
  s[4]->watchingObject = 2;
  s[4]->watchingSurvivor = s[1];
  s[2]->watchingObject = 1;

  // From here on s[0] may not be dereferenced; only s[1] to s[4] are still in the list.
  RemoveSurvivor(w.ctx, s[0]);
  ASSERT_EQ(w.ctx.survivors.Count(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(&w.ctx.survivors[i], s[static_cast<size_t>(i) + 1]) << "order kept";
  EXPECT_EQ(s[1]->watchingObject, 0);
  EXPECT_EQ(s[1]->watchingSurvivor, nullptr);
  EXPECT_EQ(s[3]->watchingObject, 0);
  EXPECT_EQ(s[3]->watchingSurvivor, nullptr);
  EXPECT_EQ(s[4]->watchingObject, 2) << "watches someone else";
  EXPECT_EQ(s[4]->watchingSurvivor, s[1]);
  EXPECT_EQ(s[2]->watchingObject, 1) << "watches the lander";

  EXPECT_EQ(w.ctx.survivors.IndexOf(s[3]), 2);
  EXPECT_EQ(w.ctx.survivors.IndexOf(s[4]), 3);

  // Removing no one changes nothing: survivors watching the lander keep watching it.
  RemoveSurvivor(w.ctx, nullptr);
  EXPECT_EQ(w.ctx.survivors.Count(), 4);
  // Survivor 2 has a null watchingSurvivor, so a clean-up that compared pointers alone would match
  // it and reset its target.
  EXPECT_EQ(s[2]->watchingObject, 1);
  EXPECT_EQ(w.ctx.survivors.IndexOf(nullptr), -1);
}

TEST(SurvivorTest, RemovingAStrangerOnlyClearsTheReferencesToIt) {
  FlatWorld w;
  // This survivor lives on the stack and is not in the list, so a removal that freed its argument
  // without finding it first would corrupt memory.
  TSurvivor stranger;
  TSurvivor& a = AddSurvivor(w.ctx, false, 0, 0, 0, 0, 0, 1);
  a.watchingObject = 2;
  a.watchingSurvivor = &stranger;
  EXPECT_EQ(w.ctx.survivors.IndexOf(&stranger), -1);
  RemoveSurvivor(w.ctx, &stranger);
  EXPECT_EQ(w.ctx.survivors.Count(), 1);
  EXPECT_EQ(a.watchingObject, 0);
  EXPECT_EQ(a.watchingSurvivor, nullptr);
}

}  // namespace
}  // namespace pelicarto
