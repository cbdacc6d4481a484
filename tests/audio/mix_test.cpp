// What a player hears: TSfx mixed into memory through OpenAL's loopback device, measured per
// stereo channel.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/sound_files.h"
#include "game/audio/sfx.h"
#include "game/ports/messages.h"
#include "game/ports/sound.h"
#include "shared/math/vectors.h"

namespace pelicarto {
namespace {

using testing_audio::TDataFolder;

constexpr int kTickFrames = TSfx::kLoopbackRate / 60;

struct TLevels {
  double left = 0;
  double right = 0;
  double Total() const { return std::sqrt(left * left + right * right); }
};

class MixTest : public ::testing::Test {
 protected:
  void Open(int soundVolume = 250, int musicVolume = 250) {
    TSfxSetup setup;
    setup.dataFolder = data.path();
    setup.loopback = true;
    setup.soundVolume = soundVolume;
    setup.musicVolume = musicVolume;
    sfx = std::make_unique<TSfx>(setup);
    ASSERT_TRUE(sfx->Start(messages));
    ASSERT_FALSE(sfx->Device().Silent());
    FaceFrom({0, 0, 0}, {0, 0, -10});
  }

  // Places the listener at `eye` looking at `lookAt`, handing over the vectors the way the game's
  // camera does: forward along the heading of (eye - look-at), top straight up.
  void FaceFrom(const std::array<double, 3>& eye, const std::array<double, 3>& lookAt) {
    const double heading = HeadingOf(eye[0] - lookAt[0], eye[2] - lookAt[2]) * std::acos(-1.0) / 180.0;
    sfx->SetListener(
        {static_cast<float>(eye[0]), static_cast<float>(eye[1]), static_cast<float>(eye[2])}, {0, 0, 0},
        {static_cast<float>(0.03 * std::sin(heading)), 0, static_cast<float>(-0.03 * std::cos(heading))},
        {0, 0.03f, 0});
  }

  // Mixes `seconds` in ticks (updating once per tick, as the game does) and measures the RMS of
  // each channel, leaving out the first `settle` seconds.
  TLevels Play(double seconds, double settle = 0.05) {
    const int ticks = static_cast<int>(seconds * 60);
    const int skip = static_cast<int>(settle * 60);
    double left = 0, right = 0;
    long frames = 0;
    for (int tick = 0; tick < ticks; ++tick) {
      const std::vector<float> pcm = sfx->Device().Render(kTickFrames);
      EXPECT_EQ(pcm.size(), static_cast<size_t>(kTickFrames) * 2);
      sfx->Update();
      if (tick < skip) continue;
      for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        left += double{pcm[i]} * pcm[i];
        right += double{pcm[i + 1]} * pcm[i + 1];
      }
      frames += kTickFrames;
    }
    if (frames == 0) return {};
    return {std::sqrt(left / frames), std::sqrt(right / frames)};
  }

  TDataFolder data;
  TRecordingMessages messages;
  std::unique_ptr<TSfx> sfx;
};

constexpr double kSilence = 1e-4;

TEST_F(MixTest, NothingPlaysNothingIsHeard) {
  Open();
  const TLevels quiet = Play(0.2, 0);
  EXPECT_LT(quiet.Total(), kSilence);
}

TEST_F(MixTest, ASoundToTheCamerasRightIsHeardOnTheRight) {
  Open();
  struct Case {
    std::array<double, 3> eye, lookAt, right;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, -10}, {40, 0, 0}},              // looking towards -z: +x is right
      {{0, 0, 0}, {10, 0, 0}, {0, 0, 40}},               // looking towards +x: +z is right
      {{500, 30, 500}, {500, 20, 510}, {460, 30, 500}},  // looking towards +z, a little down: -x is right
  };
  for (const Case& c : cases) {
    FaceFrom(c.eye, c.lookAt);
    sfx->graj_dzwiek(sndEngine, c.right[0], c.right[1], c.right[2], true);
    const TLevels onRight = Play(0.2);
    EXPECT_GT(onRight.right, 2 * onRight.left) << c.lookAt[0] << "," << c.lookAt[2];
    // The mirror image of that point, through the eye, is on the left.
    sfx->graj_dzwiek(sndEngine, 2 * c.eye[0] - c.right[0], c.right[1], 2 * c.eye[2] - c.right[2], true);
    const TLevels onLeft = Play(0.2);
    EXPECT_GT(onLeft.left, 2 * onLeft.right) << c.lookAt[0] << "," << c.lookAt[2];
    sfx->stop_dzwiek(sndEngine);
  }
  EXPECT_TRUE(sfx->Device().PlayingChannels().empty());
}

TEST_F(MixTest, LoudnessFallsWithDistanceFromTheSlotsMinimumUpTo5000) {
  Open();
  auto levelAt = [&](double distance) {
    sfx->graj_dzwiek(sndEngine, 0, 0, -distance, true);  // straight ahead
    const double level = Play(0.15).Total();
    sfx->stop_dzwiek(sndEngine);
    Play(0.05);
    return level;
  };
  const double near = levelAt(10);  // inside the minimum distance (50): full loudness
  const double atMin = levelAt(50);
  const double far = levelAt(500);
  const double atMax = levelAt(5000);
  const double beyond = levelAt(20000);
  ASSERT_GT(atMin, 0.05);
  EXPECT_NEAR(near / atMin, 1.0, 0.05);
  EXPECT_NEAR(atMin / far, 10.0, 1.0);  // min / distance
  EXPECT_NEAR(atMin / atMax, 100.0, 10.0);
  EXPECT_NEAR(beyond / atMax, 1.0, 0.05);  // no quieter than at 5000

  // The big explosion has a minimum distance of 100: at 100 it is as loud as the engine at 50.
  sfx->graj_dzwiek(sndBoom, 0, 0, -100, true);
  const double boom = Play(0.15).Total();
  EXPECT_NEAR(boom / atMin, 1.0, 0.1);
}

TEST_F(MixTest, TheEngineLoopFollowsItsLatestPosition) {
  Open();
  sfx->graj_dzwiek(sndEngine, 60, 0, 0, true);
  const TLevels first = Play(0.2);
  EXPECT_GT(first.right, 2 * first.left);
  sfx->graj_dzwiek(sndEngine, -60, 0, 0, true);  // the same loop moves to the left
  const TLevels moved = Play(0.2);
  EXPECT_GT(moved.left, 2 * moved.right);
  EXPECT_EQ(sfx->Device().PlayingChannels().size(), 1u);
  // Played far past the sample's length it still sounds.
  const TLevels later = Play(1.5);
  EXPECT_GT(later.Total(), 0.05);
}

TEST_F(MixTest, ThreeShotsInOneTickSoundTogetherAndThenEnd) {
  Open();
  sfx->graj_dzwiek(sndShot, 0, 0, -50, true);
  const double one = Play(0.1).Total();
  Play(0.5);
  for (int i = 0; i < 3; ++i) sfx->graj_dzwiek(sndShot, 0, 0, -50, true);
  const double three = Play(0.1).Total();
  // Identical tones started together add up.
  EXPECT_NEAR(three / one, 3.0, 0.3);
  // The shot is 0.3 s long; afterwards silence and no channel.
  const TLevels after = Play(0.4, 0.3);
  EXPECT_LT(after.Total(), kSilence);
  EXPECT_TRUE(sfx->Device().PlayingChannels().empty());
}

TEST_F(MixTest, TwoDimensionalSoundsIgnoreTheListenerAndPosition) {
  Open();
  sfx->graj_dzwiek(sndAlarmFuel, 0, 0, 0, false);
  const TLevels centred = Play(0.2);
  ASSERT_GT(centred.Total(), 0.05);
  EXPECT_NEAR(centred.left / centred.right, 1.0, 0.02);
  Play(0.4);
  FaceFrom({4000, 0, 4000}, {4010, 0, 4000});
  sfx->graj_dzwiek(sndAlarmFuel, 4000, 0, 4100, true);  // a 2D sample has no position
  const TLevels away = Play(0.2);
  EXPECT_NEAR(away.left / away.right, 1.0, 0.02);
  EXPECT_NEAR(away.Total() / centred.Total(), 1.0, 0.02);
}

TEST_F(MixTest, EffectsVolumeScalesEveryEffectAtOnce) {
  Open(250, 250);
  sfx->graj_dzwiek(sndEngine, 0, 0, -50, true);
  const double full = Play(0.2).Total();
  sfx->SetVolumes(50, 250);  // applies to the sound that is already playing
  const double fifth = Play(0.2).Total();
  EXPECT_NEAR(full / fifth, 5.0, 0.25);
  sfx->SetVolumes(0, 250);
  EXPECT_LT(Play(0.2).Total(), kSilence);
  sfx->SetVolumes(255, 250);
  sfx->graj_dzwiek(sndShot, 0, 0, -50, true);  // new sounds too
  EXPECT_GT(Play(0.1).Total(), full);
}

class MusicMixTest : public MixTest {
 protected:
  void SetUp() override {
    if (!testing_audio::CanWriteMp3()) GTEST_SKIP() << "this libsndfile cannot write MP3 test tracks";
  }
};

TEST_F(MusicMixTest, MenuMusicLoopsWithoutGapsAtItsOwnVolume) {
  ASSERT_TRUE(data.WriteMusic("muzmenu", 0.5));
  Open(0, 250);  // effects muted: the music does not depend on their volume
  ASSERT_TRUE(sfx->Device().MusicOpen());
  // Six times the length of the track, in windows of a tenth of a second.
  for (int window = 0; window < 30; ++window) {
    const TLevels level = Play(0.1, window == 0 ? 0.05 : 0);
    ASSERT_GT(level.Total(), 0.05) << "window " << window;
  }
  const double full = Play(0.3).Total();
  sfx->SetVolumes(0, 125);
  const double half = Play(0.3).Total();
  EXPECT_NEAR(full / half, 2.0, 0.25);
  sfx->SetVolumes(250, 0);
  EXPECT_LT(Play(0.2).Total(), kSilence);
}

TEST_F(MusicMixTest, MusicCarriesOnAfterAStallWithoutUpdates) {
  ASSERT_TRUE(data.WriteMusic("muzmenu", 0.5));
  Open();
  // Three seconds mixed while the game does not tick (a long load): the queued music runs out.
  std::vector<float> last;
  for (int tick = 0; tick < 180; ++tick) last = sfx->Device().Render(kTickFrames);
  double energy = 0;
  for (float v : last) energy += double{v} * v;
  EXPECT_LT(std::sqrt(energy / kTickFrames), kSilence);
  EXPECT_TRUE(sfx->Device().MusicPlaying());
  // Ticking again, it goes on.
  EXPECT_GT(Play(0.3, 0.05).Total(), 0.05);
}

TEST_F(MusicMixTest, PauseResumeEndAndRewind) {
  ASSERT_TRUE(data.WriteMusic("intro", 0.6));
  Open();
  EXPECT_FALSE(sfx->Device().MusicOpen());  // no menu track in this folder
  EXPECT_LT(Play(0.1, 0).Total(), kSilence);
  sfx->muzyke_wlacz(musicIntro, "intro", false);
  EXPECT_GT(Play(0.2).Total(), 0.05);
  sfx->muzyke_wylacz();
  EXPECT_LT(Play(0.5).Total(), kSilence);
  EXPECT_TRUE(sfx->MusicPaused());
  sfx->ResumeMusic(false);
  EXPECT_GT(Play(0.15, 0.02).Total(), 0.05);
  // Played to its end, a track that does not loop stays quiet.
  Play(0.6);
  EXPECT_LT(Play(0.3).Total(), kSilence);
  EXPECT_FALSE(sfx->Device().MusicPlaying());
  sfx->ResumeMusic(true);
  EXPECT_TRUE(sfx->Device().MusicPlaying());
  EXPECT_GT(Play(0.2).Total(), 0.05);
  // Switching to a missing track silences the old one.
  sfx->muzyke_wlacz(musicWin, "win", false);
  EXPECT_LT(Play(0.2).Total(), kSilence);
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace pelicarto
