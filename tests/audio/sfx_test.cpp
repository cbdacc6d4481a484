// TSfx bookkeeping: start-up, slots, channels, voices and music state, played for real on
// OpenAL's null device and without any device (output 0); both must keep the same books.

#include "game/audio/sfx.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_files.h"
#include "game/ports/messages.h"
#include "game/ports/sound.h"

namespace pelicarto {
namespace {

using testing_audio::EffectSeconds;
using testing_audio::TDataFolder;

// Output 1 in these tests must never reach the machine's speakers: OpenAL reads its driver list
// once, on first use, so the null driver is chosen before any test runs.
[[maybe_unused]] const bool kNullDriver = [] { return ::setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

void Tick() {
  std::this_thread::sleep_for(std::chrono::milliseconds(16));
}

std::string Join(const std::vector<int>& values) {
  std::string text;
  for (int v : values) text += std::to_string(v) + ",";
  return text;
}

class SfxTest : public ::testing::TestWithParam<int> {
 protected:
  TSfxSetup Setup(int output) const {
    TSfxSetup setup;
    setup.output = output;
    setup.dataFolder = data.path();
    return setup;
  }
  TDataFolder data;
  TRecordingMessages messages;
};

// The same calls on the real device and on the silent backend.
INSTANTIATE_TEST_SUITE_P(Outputs, SfxTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("NullDevice") : std::string("Silent");
                         });

TEST_P(SfxTest, StartLoadsEveryEffectIntoItsSlotWithOneProgressStepEach) {
  TSfx sfx(Setup(GetParam()));
  int steps = 0;
  ASSERT_TRUE(sfx.Start(messages, [&] { ++steps; }));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(steps, 27);
  EXPECT_EQ(sfx.Device().Silent(), GetParam() == 0);
  EXPECT_EQ(sfx.Device().VoiceCount(), TSfx::kVoices);
  for (int slot = 0; slot < kSoundSlots; ++slot) {
    const bool empty = slot >= 10 && slot <= 12;
    EXPECT_EQ(sfx.IsLoaded(slot), !empty) << slot;
    // Each fixture has its own length, so this proves which file landed in which slot.
    if (!empty) {
      EXPECT_NEAR(sfx.Device().SampleSeconds(slot), EffectSeconds(slot), 0.001) << slot;
    }
  }
  EXPECT_EQ(sfx.Device().SampleSeconds(10), 0.0);
  EXPECT_FALSE(sfx.IsLoaded(kSoundSlots));
  EXPECT_EQ(sfx.SoundVolume(), 250);
  EXPECT_EQ(sfx.MusicVolume(), 250);
}

TEST_P(SfxTest, EngineLoopFollowsItsPositionWhileThreeShotsInOneTickOverlap) {
  TSfx sfx(Setup(GetParam()));
  ASSERT_TRUE(sfx.Start(messages));
  TRecordingSound reference;  // the same bookkeeping over the recorder, which never runs out of voices

  sfx.graj_dzwiek(sndEngine, 0, 0, 0, true);
  reference.graj_dzwiek(sndEngine, 0, 0, 0, true);
  const int engine = sfx.SlotChannel(sndEngine);
  ASSERT_GE(engine, 0);
  EXPECT_TRUE(sfx.IsRunning(sndEngine));

  std::vector<int> shots;
  for (int i = 0; i < 3; ++i) {
    sfx.graj_dzwiek(sndShot, 10.0 * i, 0, -30, true);
    reference.graj_dzwiek(sndShot, 10.0 * i, 0, -30, true);
    shots.push_back(sfx.SlotChannel(sndShot));
    EXPECT_EQ(sfx.SlotChannel(sndShot), reference.Calls().back().channel);
  }
  EXPECT_FALSE(sfx.IsRunning(sndShot));  // a one-shot slot never counts as running
  sfx.Update();
  EXPECT_EQ(sfx.Device().PlayingChannels(), (std::vector<int>{engine, shots[0], shots[1], shots[2]}));

  // One second of ticks with the engine moving round the listener: still the one channel.
  for (int tick = 1; tick <= 60; ++tick) {
    const double angle = tick * 0.1;
    sfx.graj_dzwiek(sndEngine, 100 * std::sin(angle), 5, -100 * std::cos(angle), true);
    sfx.Update();
    ASSERT_EQ(sfx.SlotChannel(sndEngine), engine) << tick;
    ASSERT_TRUE(sfx.Device().IsChannelPlaying(engine)) << tick;
    Tick();
  }
  sfx.Update();
  // The shots (0.3 s) have played out; the engine goes on.
  EXPECT_EQ(sfx.Device().PlayingChannels(), std::vector<int>{engine});
  EXPECT_EQ(reference.PlayCount(sndEngine), 1);

  sfx.stop_dzwiek(sndEngine);
  EXPECT_FALSE(sfx.IsRunning(sndEngine));
  EXPECT_FALSE(sfx.Device().IsChannelPlaying(engine));
  EXPECT_TRUE(sfx.Device().PlayingChannels().empty());

  sfx.graj_dzwiek(sndEngine, 0, 0, 0, true);
  reference.stop_dzwiek(sndEngine);
  reference.graj_dzwiek(sndEngine, 0, 0, 0, true);
  EXPECT_NE(sfx.SlotChannel(sndEngine), engine);
  EXPECT_EQ(sfx.SlotChannel(sndEngine), reference.Calls().back().channel);
  EXPECT_TRUE(sfx.Device().IsChannelPlaying(sfx.SlotChannel(sndEngine)));
}

TEST_P(SfxTest, ChannelsOfRocketsAndFightersAreStartedMovedAndStoppedOneByOne) {
  TSfx sfx(Setup(GetParam()));
  ASSERT_TRUE(sfx.Start(messages));
  const int rocket = sfx.graj_dzwiek_kanal(sndRocket, 1, 2, 3, 0, 0, 0, -1);
  const int fighter = sfx.graj_dzwiek_kanal(sndFighter, 4, 5, 6, 0, 0, 0, -1);
  ASSERT_GE(rocket, 0);
  ASSERT_GE(fighter, 0);
  EXPECT_NE(rocket, fighter);
  // Moving returns the same channel and starts nothing new.
  for (int tick = 0; tick < 5; ++tick) {
    EXPECT_EQ(sfx.graj_dzwiek_kanal(sndRocket, tick, 2, 3, tick - 1, 2, 3, rocket), rocket);
  }
  EXPECT_EQ(sfx.Device().PlayingChannels(), (std::vector<int>{rocket, fighter}));
  // A channel does not change the slot's own channel or running flag.
  EXPECT_EQ(sfx.SlotChannel(sndRocket), -1);
  EXPECT_FALSE(sfx.IsRunning(sndRocket));
  // The loops keep playing past the length of their sample.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  sfx.Update();
  EXPECT_EQ(sfx.Device().PlayingChannels(), (std::vector<int>{rocket, fighter}));

  sfx.stop_kanal(rocket);
  EXPECT_FALSE(sfx.Device().IsChannelPlaying(rocket));
  EXPECT_TRUE(sfx.Device().IsChannelPlaying(fighter));
  // Moving or stopping a stopped channel is harmless and brings nothing back.
  EXPECT_EQ(sfx.graj_dzwiek_kanal(sndRocket, 0, 0, 0, 0, 0, 0, rocket), rocket);
  sfx.stop_kanal(rocket);
  sfx.stop_kanal(12345);
  EXPECT_EQ(sfx.Device().PlayingChannels(), std::vector<int>{fighter});
  // A new rocket gets a number never used before.
  const int next = sfx.graj_dzwiek_kanal(sndRocket, 0, 0, 0, 0, 0, 0, -1);
  EXPECT_GT(next, fighter);
  // An empty slot starts nothing.
  EXPECT_EQ(sfx.graj_dzwiek_kanal(11, 0, 0, 0, 0, 0, 0, -1), -1);
  sfx.graj_dzwiek(11, 0, 0, 0, true);
  sfx.graj_dzwiek(-1, 0, 0, 0, true);
  sfx.graj_dzwiek(kSoundSlots, 0, 0, 0, true);
  EXPECT_EQ(sfx.SlotChannel(11), -1);
  EXPECT_EQ(sfx.Device().PlayingChannels(), (std::vector<int>{fighter, next}));
}

TEST_P(SfxTest, FullPoolCutsTheOldestOneShotButNeverALoop) {
  TSfx sfx(Setup(GetParam()));
  ASSERT_TRUE(sfx.Start(messages));
  ASSERT_EQ(sfx.Device().VoiceCount(), TSfx::kVoices);
  sfx.graj_dzwiek(sndEngine, 0, 0, 0, true);
  const int engine = sfx.SlotChannel(sndEngine);
  std::vector<int> shots;
  for (int i = 1; i < TSfx::kVoices; ++i) {
    sfx.graj_dzwiek(sndShot, i, 0, 0, true);
    shots.push_back(sfx.SlotChannel(sndShot));
  }
  EXPECT_EQ(sfx.Device().PlayingChannels().size(), static_cast<size_t>(TSfx::kVoices));

  sfx.graj_dzwiek(sndBoom, 0, 0, 0, true);  // one more: the first shot gives way
  const int boom = sfx.SlotChannel(sndBoom);
  EXPECT_FALSE(sfx.Device().IsChannelPlaying(shots[0]));
  EXPECT_TRUE(sfx.Device().IsChannelPlaying(shots[1]));
  EXPECT_TRUE(sfx.Device().IsChannelPlaying(boom));
  EXPECT_TRUE(sfx.Device().IsChannelPlaying(engine));
  EXPECT_EQ(sfx.Device().PlayingChannels().size(), static_cast<size_t>(TSfx::kVoices));

  // Rockets take over every one-shot voice, oldest first; then there is no room left.
  std::vector<int> rockets;
  for (int i = 0; i < TSfx::kVoices - 1; ++i) {
    rockets.push_back(sfx.graj_dzwiek_kanal(sndRocket, i, 0, 0, 0, 0, 0, -1));
    ASSERT_GE(rockets.back(), 0) << i;
  }
  EXPECT_FALSE(sfx.Device().IsChannelPlaying(boom));
  EXPECT_TRUE(sfx.Device().IsChannelPlaying(engine));
  EXPECT_EQ(sfx.graj_dzwiek_kanal(sndRocket, 0, 0, 0, 0, 0, 0, -1), -1);
  sfx.graj_dzwiek(sndShot, 0, 0, 0, true);
  EXPECT_EQ(sfx.SlotChannel(sndShot), -1);
  // A fighter's loop that found no voice stays stopped, so its next play tries again.
  sfx.stop_dzwiek(sndEngine);
  sfx.graj_dzwiek(sndFighter, 0, 0, 0, true);
  EXPECT_TRUE(sfx.IsRunning(sndFighter));
  sfx.graj_dzwiek(sndEngine, 0, 0, 0, true);
  EXPECT_FALSE(sfx.IsRunning(sndEngine));
  EXPECT_EQ(sfx.SlotChannel(sndEngine), -1);
  sfx.stop_kanal(rockets[5]);
  sfx.graj_dzwiek(sndEngine, 0, 0, 0, true);
  EXPECT_TRUE(sfx.IsRunning(sndEngine));
  EXPECT_TRUE(sfx.Device().IsChannelPlaying(sfx.SlotChannel(sndEngine)));
}

TEST_P(SfxTest, VolumesAndListenerAreKept) {
  TSfxSetup setup = Setup(GetParam());
  setup.soundVolume = 120;
  setup.musicVolume = 40;
  TSfx sfx(setup);
  ASSERT_TRUE(sfx.Start(messages));
  EXPECT_EQ(sfx.SoundVolume(), 120);
  EXPECT_EQ(sfx.MusicVolume(), 40);
  sfx.SetVolumes(250, 0);
  EXPECT_EQ(sfx.SoundVolume(), 250);
  EXPECT_EQ(sfx.MusicVolume(), 0);

  // The game's forward vector points from the look-at point to the eye; the listener faces the
  // other way, as a unit vector.
  sfx.SetListener({1, 2, 3}, {0, 0, 0}, {0.03f, 0, 0}, {0, 0.03f, 0});
  std::array<float, 6> o = sfx.Device().ListenerOrientation();
  EXPECT_FLOAT_EQ(o[0], -1);
  EXPECT_FLOAT_EQ(o[1], 0);
  EXPECT_FLOAT_EQ(o[2], 0);
  EXPECT_FLOAT_EQ(o[4], 1);
  // A vector without direction keeps the last orientation.
  sfx.SetListener({1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0.03f, 0});
  EXPECT_EQ(sfx.Device().ListenerOrientation(), o);
  sfx.SetListener({1, 2, 3}, {0, 0, 0}, {0, 0.03f, 0}, {0, 0.03f, 0});
  EXPECT_EQ(sfx.Device().ListenerOrientation(), o);
}

TEST_P(SfxTest, MenuMusicStartsAndAMissingTrackIsSilent) {
  if (!testing_audio::CanWriteMp3()) GTEST_SKIP() << "this libsndfile cannot write MP3 test tracks";
  ASSERT_TRUE(data.WriteMusic("muzmenu", 0.5));
  ASSERT_TRUE(data.WriteMusic("muz2", 0.5));
  TSfx sfx(Setup(GetParam()));
  ASSERT_TRUE(sfx.Start(messages));
  EXPECT_EQ(sfx.MusicTrack(), musicMenu);
  EXPECT_EQ(sfx.Device().MusicPath(), data.path() / "muzmenu.mp3");
  EXPECT_TRUE(sfx.Device().MusicOpen());
  EXPECT_TRUE(sfx.Device().MusicPlaying());

  // The mission's track on planet 7 without a file of its own is muz2.
  sfx.muzyke_wlacz(musicMission, MusicTrackFile(musicMission, "", 7), true);
  EXPECT_EQ(sfx.Device().MusicPath(), data.path() / "muz2.mp3");
  EXPECT_TRUE(sfx.Device().MusicOpen());
  sfx.muzyke_wylacz();
  EXPECT_TRUE(sfx.MusicPaused());
  EXPECT_FALSE(sfx.Device().MusicPlaying());
  sfx.ResumeMusic(false);
  EXPECT_TRUE(sfx.Device().MusicPlaying());
  // A looping track goes on past its end.
  for (int tick = 0; tick < 50; ++tick) {
    sfx.Update();
    Tick();
  }
  EXPECT_TRUE(sfx.Device().MusicPlaying());

  sfx.muzyke_wlacz(musicWin, "win", false);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(sfx.MusicTrack(), musicWin);
  EXPECT_FALSE(sfx.Device().MusicOpen());
  EXPECT_FALSE(sfx.Device().MusicPlaying());
  sfx.ResumeMusic(true);  // harmless without a stream
  sfx.muzyke_wylacz();
  sfx.Update();
  EXPECT_FALSE(sfx.Device().MusicPlaying());
}

TEST_P(SfxTest, ATrackThatDoesNotLoopEndsAndCanBeRewound) {
  if (!testing_audio::CanWriteMp3()) GTEST_SKIP() << "this libsndfile cannot write MP3 test tracks";
  ASSERT_TRUE(data.WriteMusic("lost", 0.4));
  TSfx sfx(Setup(GetParam()));
  ASSERT_TRUE(sfx.Start(messages));
  EXPECT_FALSE(sfx.Device().MusicOpen());  // no menu music in this folder, and no message about it
  EXPECT_TRUE(messages.shown.empty());
  sfx.muzyke_wlacz(musicLost, "lost", false);
  EXPECT_TRUE(sfx.Device().MusicPlaying());
  for (int tick = 0; tick < 60; ++tick) {
    sfx.Update();
    Tick();
  }
  EXPECT_FALSE(sfx.Device().MusicPlaying());
  EXPECT_FALSE(sfx.MusicPaused());
  sfx.ResumeMusic(true);
  sfx.Update();
  EXPECT_TRUE(sfx.Device().MusicPlaying());
}

TEST_P(SfxTest, AnUnreadableEffectStopsTheStartWithItsNameAndReason) {
  data.WriteGarbage("kam.wav");
  TSfx sfx(Setup(GetParam()));
  int steps = 0;
  EXPECT_FALSE(sfx.Start(messages, [&] { ++steps; }));
  EXPECT_EQ(steps, 3);  // slots 0, 1 and 2 were loaded before it
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "Blad!");
  const std::string prefix = "Blad przy wczytywaniu dzieku kam.wav\r\n";
  ASSERT_GT(messages.shown[0].text.size(), prefix.size());
  EXPECT_EQ(messages.shown[0].text.substr(0, prefix.size()), prefix);
  EXPECT_FALSE(sfx.Started());
  EXPECT_FALSE(sfx.IsLoaded(sndShot));
}

TEST_P(SfxTest, AMissingEffectStopsTheStart) {
  std::filesystem::remove(data.path() / "wrwrzask4.wav");
  TSfx sfx(Setup(GetParam()));
  int steps = 0;
  EXPECT_FALSE(sfx.Start(messages, [&] { ++steps; }));
  EXPECT_EQ(steps, 26);
  ASSERT_EQ(messages.shown.size(), 1u);
  const std::string prefix = "Blad przy wczytywaniu dzieku wrwrzask4.wav\r\n";
  ASSERT_GT(messages.shown[0].text.size(), prefix.size());
  EXPECT_EQ(messages.shown[0].text.substr(0, prefix.size()), prefix);
}

// Runs one script of calls and writes down every channel number and state along the way.
std::vector<std::string> Script(TSfx& sfx) {
  std::vector<std::string> log;
  auto note = [&](const std::string& what) {
    log.push_back(what + " engine=" + std::to_string(sfx.SlotChannel(sndEngine)) +
                  " running=" + std::to_string(sfx.IsRunning(sndEngine)) +
                  " shot=" + std::to_string(sfx.SlotChannel(sndShot)) +
                  " playing=" + Join(sfx.Device().PlayingChannels()));
  };
  sfx.graj_dzwiek(sndEngine, 0, 0, 0, true);
  sfx.graj_dzwiek(sndAlarmFuel, 0, 0, 0, false);
  for (int i = 0; i < 3; ++i) sfx.graj_dzwiek(sndShot, i, 0, 0, true);
  const int rocket = sfx.graj_dzwiek_kanal(sndRocket, 1, 1, 1, 0, 0, 0, -1);
  const int fighter = sfx.graj_dzwiek_kanal(sndFighter, 1, 1, 1, 0, 0, 0, -1);
  log.push_back("rocket=" + std::to_string(rocket) + " fighter=" + std::to_string(fighter));
  note("start");
  for (int tick = 0; tick < 60; ++tick) {
    sfx.graj_dzwiek(sndEngine, tick, 0, 0, true);
    sfx.graj_dzwiek_kanal(sndRocket, tick, 1, 1, 0, 0, 0, rocket);
    sfx.Update();
    Tick();
  }
  note("after a second");
  sfx.stop_kanal(rocket);
  sfx.stop_dzwiek(sndEngine);
  note("stopped");
  sfx.graj_dzwiek(sndEngine, 0, 0, 0, true);
  log.push_back("rocket again=" + std::to_string(sfx.graj_dzwiek_kanal(sndRocket, 0, 0, 0, 0, 0, 0, -1)));
  note("restarted");
  return log;
}

TEST(SfxBackends, SilentOutputKeepsTheSameBooksAsTheDevice) {
  TDataFolder data;
  TRecordingMessages messages;
  TSfxSetup setup;
  setup.dataFolder = data.path();
  setup.output = 1;
  TSfx real(setup);
  ASSERT_TRUE(real.Start(messages));
  ASSERT_FALSE(real.Device().Silent());
  const std::vector<std::string> expected = Script(real);

  for (int output : {0, 2, -1}) {  // anything but 1 is silent
    setup.output = output;
    TSfx silent(setup);
    ASSERT_TRUE(silent.Start(messages));
    EXPECT_TRUE(silent.Device().Silent());
    EXPECT_EQ(Script(silent), expected) << "output " << output;
  }
  EXPECT_TRUE(messages.shown.empty());
  // The script itself: loops stay, the alarm and shots have ended after a second.
  EXPECT_EQ(expected[0], "rocket=5 fighter=6");
  EXPECT_EQ(expected[1], "start engine=0 running=1 shot=4 playing=0,1,2,3,4,5,6,");
  EXPECT_EQ(expected[2], "after a second engine=0 running=1 shot=4 playing=0,5,6,");
  EXPECT_EQ(expected[3], "stopped engine=0 running=0 shot=4 playing=6,");
  EXPECT_EQ(expected[4], "rocket again=8");
  EXPECT_EQ(expected[5], "restarted engine=7 running=1 shot=4 playing=6,7,8,");
}

TEST(SfxStart, ADeviceThatCannotBeOpenedIsReportedPlainly) {
  TDataFolder data;
  TRecordingMessages messages;
  TSfxSetup setup;
  setup.dataFolder = data.path();
  setup.deviceName = "Pelicarto test: no such device";
  TSfx sfx(setup);
  int steps = 0;
  EXPECT_FALSE(sfx.Start(messages, [&] { ++steps; }));
  EXPECT_EQ(steps, 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "Blad!");
  const std::string& text = messages.shown[0].text;
  const std::string prefix = "Blad przy inicjalizacji dzwieku!\r\n";
  EXPECT_EQ(text.substr(0, prefix.size()), prefix);
  EXPECT_NE(text.find("No audio device could be opened"), std::string::npos) << text;
  EXPECT_NE(text.find("Pelicarto test: no such device"), std::string::npos) << text;
  EXPECT_FALSE(sfx.Started());
  EXPECT_EQ(sfx.Device().VoiceCount(), 0);
  // Nothing was loaded, so nothing plays.
  sfx.graj_dzwiek(sndShot, 0, 0, 0, true);
  EXPECT_EQ(sfx.SlotChannel(sndShot), -1);
}

}  // namespace
}  // namespace pelicarto
