/*
 * Pins down the generator's 32-bit recurrence and how integers and reals are derived from its
 * state. The expected values are worked out separately from known seeds, and each draw advances
 * the state, so the order of the calls matters.
 */
#include "game/world/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pelicarto {
namespace {

TEST(RandomTest, StateFollowsTheRecurrence) {
  TRandom r;
  r.SetRandomSeed(0);
  // 0*134775813+1 = 1; 1*134775813+1 = 134775814; next wraps modulo 2^32.
  EXPECT_EQ(r.Next(), 1u);
  EXPECT_EQ(r.Next(), 134775814u);
  // The product, about 1.8e16, fits in 64 bits, so the remainder is the true wrapped value.
  const uint64_t third = (134775814ull * 134775813ull + 1ull) % 4294967296ull;
  EXPECT_EQ(r.Next(), static_cast<uint32_t>(third));
}

TEST(RandomTest, RandomIntTakesTheHighWordOfTheProduct) {
  TRandom r;
  r.SetRandomSeed(0xFFFFFFFFu);
  // state becomes 0xFFFFFFFF*134775813+1 mod 2^32 = -134775813+1 = 0xF7F77BFC
  const uint32_t state = 0xFFFFFFFFu * 134775813u + 1u;
  ASSERT_EQ(state, 0xF7F77BFCu);
  EXPECT_EQ(r.RandomInt(1000), static_cast<int32_t>((uint64_t{state} * 1000u) >> 32));
  EXPECT_EQ(static_cast<uint64_t>(state) * 1000u >> 32, 968u);
}

TEST(RandomTest, EdgeArguments) {
  TRandom r;
  r.SetRandomSeed(12345);
  // With an argument of 1 the high word of the product is 0 for every state.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(r.RandomInt(1), 0);
  const uint32_t before = r.randomSeed;
  EXPECT_EQ(r.RandomInt(0), 0);
  EXPECT_NE(r.randomSeed, before) << "a draw of 0 still advances the state";
}

TEST(RandomTest, RandomRealIsStateOverTwoToThe32) {
  TRandom r;
  r.SetRandomSeed(0);
  EXPECT_DOUBLE_EQ(r.RandomReal(), 1.0 / 4294967296.0);
  EXPECT_DOUBLE_EQ(r.RandomReal(), 134775814.0 / 4294967296.0);
  r.SetRandomSeed(0xFFFFFFFFu);
  const double v = r.RandomReal();
  EXPECT_DOUBLE_EQ(v, 0xF7F77BFCu / 4294967296.0);
  EXPECT_LT(v, 1.0);
}

}  // namespace
}  // namespace pelicarto
