/*
 * Pins the basic rules the world code builds on: rounding and conversion of numbers, the centred
 * and wrapping ground, the sizes and start values of the context tables, and the bookkeeping of
 * sounds. The sound tests use TRecordingSound, which keeps the calls and open channels so that
 * they can be inspected afterwards. The tests share no state; each builds its own ground, context
 * or recorder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/wrap.h"
#include "shared/math/numbers.h"

namespace pelicarto {
namespace {

TEST(NumbersTest, RoundHalvesToEven) {
  struct Case {
    long double in;
    int64_t out;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Other values go to the nearest
  // integer: -0.6 becomes -1.
  for (const Case& c : {Case{2.5L, 2}, Case{3.5L, 4}, Case{-2.5L, -2}, Case{-3.5L, -4}, Case{0.5L, 0},
                        Case{1.4999L, 1}, Case{-0.6L, -1}}) {
    EXPECT_EQ(Round(c.in), c.out) << static_cast<double>(c.in);
  }
}

TEST(NumbersTest, TruncAndModCutTowardsZero) {
  // The remainder takes the sign of the dividend. The last two Mod cases are undefined with the
  // built-in operator, division by zero and the minimum divided by -1, and have to return 0 here.
  EXPECT_EQ(Trunc(2.9L), 2);
  EXPECT_EQ(Trunc(-2.9L), -2);
  EXPECT_EQ(Mod(-7, 3), -1);
  EXPECT_EQ(Mod(7, -3), 1);
  EXPECT_EQ(Mod(5, 0), 0);
  EXPECT_EQ(Mod(std::numeric_limits<int32_t>::min(), -1), 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(Frac(-1.25L)), -0.25);
}

TEST(NumbersTest, CheckedConversionNeverHitsUndefinedBehaviour) {
  const long double inf = std::numeric_limits<long double>::infinity();
  // NaN becomes 0, and values outside the target type stop at its nearest limit, as -5 does at 0
  // for uint8_t.
  EXPECT_EQ(CheckedToInt<int32_t>(std::nanl("")), 0);
  EXPECT_EQ(CheckedToInt<int32_t>(inf), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(CheckedToInt<int32_t>(-inf), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(CheckedToInt<int32_t>(3e10L), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(CheckedToInt<uint8_t>(-5.0L), 0);
  EXPECT_EQ(Round(std::nanl("")), 0);
  EXPECT_EQ(Trunc(-inf), std::numeric_limits<int64_t>::min());
}

TEST(GroundTest, OddSizesCentreTheWorldOnHalfCells) {
  TGround g;
  g.Resize(7, 9, 10);
  EXPECT_DOUBLE_EQ(g.px, -35.0);
  EXPECT_DOUBLE_EQ(g.pz, -45.0);
  EXPECT_EQ(g.pk.SizeX(), 7);
  EXPECT_EQ(g.pk.SizeZ(), 9);
  // Point (6, 8) is the last of 7 * 9 = 63, so the write must show up at the back of Points().
  g.pk[6][8].p = 12.5;
  EXPECT_DOUBLE_EQ(g.pk.Points().back().p, 12.5) << "the grid is indexed [x][z]";
}

TEST(GroundTest, LanderIsSeenThroughTheNearerSeam) {
  TGround g;
  g.Resize(100, 100, 10);  // W = 1000
  // The second argument is the viewer, the third the position to shift. For 300 and -300 the shift
  // by 1000 gives 700, a distance of 400 instead of 600. At exactly half the width, 200 and -300,
  // the position stays as it is.
  const double w = g.Width();
  // An entity at 0.3 W sees a lander at -0.3 W at 0.7 W: 0.4 W away, not 0.6 W.
  EXPECT_DOUBLE_EQ(WrappedX(g, 0.3 * w, -0.3 * w), 0.7 * w);
  EXPECT_DOUBLE_EQ(WrappedX(g, -0.3 * w, 0.3 * w), -0.7 * w);
  EXPECT_DOUBLE_EQ(WrappedX(g, 0.2 * w, -0.3 * w), -0.3 * w);
  EXPECT_DOUBLE_EQ(WrappedZ(g, 0.3 * w, -0.3 * w), 0.7 * w);
}

TEST(ContextTest, TablesAndStartValues) {
  TGameContext ctx;
  ctx.CreateTables();
  EXPECT_EQ(ctx.rockets.size(), 400u);
  EXPECT_EQ(ctx.trash.size(), 250u);
  EXPECT_EQ(ctx.sparks.size(), 500u);
  EXPECT_EQ(ctx.lights.size(), 5u);
  EXPECT_EQ(ctx.fighters.size(), 1u);
  EXPECT_EQ(ctx.objects.size(), 25u);
  EXPECT_EQ(ctx.saveGames.size(), 10u);
  ctx.SetStartValues();
  EXPECT_TRUE(ctx.introActive);
  EXPECT_TRUE(ctx.menuActive);
  EXPECT_EQ(ctx.menuScreen, mainMenu);
  EXPECT_EQ(ctx.standardStartMission, 1);
  EXPECT_EQ(ctx.randomStartMission, 1);
  EXPECT_TRUE(ctx.game.koniecgry);
  EXPECT_EQ(ctx.cameraMode, 2);
}

TEST(ContextTest, StopLoopingSoundsStopsPlayingChannelsAndTheEngine) {
  TGameContext ctx;
  TRecordingSound sound;
  ctx.sfx = &sound;
  ctx.CreateTables();
  ctx.rockets[3].dzw_slychac = true;
  ctx.rockets[3].dzw_kanal = sound.graj_dzwiek_kanal(sndRocket, 0, 0, 0, 0, 0, 0, -1);
  // The channel number alone does not count as playing: dzw_slychac is not set here, so
  // StopLoopingSounds must make no call for channel 99.
  ctx.rockets[4].dzw_kanal = 99;  // not playing: left alone
  ctx.fighters[0].dzw_slychac = true;
  ctx.fighters[0].dzw_kanal = sound.graj_dzwiek_kanal(sndFighter, 0, 0, 0, 0, 0, 0, -1);
  sound.graj_dzwiek(sndEngine, 0, 0, 0, true);
  ASSERT_EQ(sound.OpenChannels().size(), 3u);

  StopLoopingSounds(ctx);

  EXPECT_TRUE(sound.OpenChannels().empty());
  EXPECT_FALSE(ctx.rockets[3].dzw_slychac);
  EXPECT_FALSE(ctx.fighters[0].dzw_slychac);
  EXPECT_FALSE(sound.IsRunning(sndEngine));
  for (const auto& c : sound.Calls()) EXPECT_NE(c.channel, 99);
}

TEST(SoundTest, LoopingSlotPlaysOnceOneShotsOverlap) {
  TRecordingSound sound;
  for (int i = 0; i < 5; ++i) sound.graj_dzwiek(sndEngine, i, 0, 0, true);
  EXPECT_EQ(sound.PlayCount(sndEngine), 1);
  sound.stop_dzwiek(sndEngine);
  sound.graj_dzwiek(sndEngine, 0, 0, 0, true);
  EXPECT_EQ(sound.PlayCount(sndEngine), 2) << "after a stop the next play starts a new channel";
  // Same call with the same last argument as for the engine, yet each play counts, so the sound
  // itself decides whether it may overlap.
  for (int i = 0; i < 3; ++i) sound.graj_dzwiek(sndShot, 0, 0, 0, true);
  EXPECT_EQ(sound.PlayCount(sndShot), 3);
}

TEST(SoundTest, MusicTrackFiles) {
  // An empty name falls back to a built-in mission track, while a name given by the mission wins.
  EXPECT_EQ(MusicTrackFile(musicMission, "", 7), "muz2");
  EXPECT_EQ(MusicTrackFile(musicMission, "mytrack", 7), "mytrack");
  EXPECT_EQ(MusicTrackFile(musicMenu, "", 0), "muzmenu");
  EXPECT_EQ(MusicTrackFile(musicIntro, "", 0), "intro");
  EXPECT_EQ(MusicTrackFile(musicLost, "", 0), "lost");
  EXPECT_EQ(MusicTrackFile(musicWin, "", 0), "win");
}

}  // namespace
}  // namespace pelicarto

namespace pelicarto {
namespace {

TEST(ContextTest, ClockSeedOverrideReplacesTheClock) {
  TGameContext ctx;
  ctx.clockSeed = 4242u;
  // A different seed first, so 4242 can come only from the override.
  ctx.random.SetRandomSeed(1);
  SeedFromClock(ctx);
  EXPECT_EQ(ctx.random.randomSeed, 4242u);
}

}  // namespace
}  // namespace pelicarto
