// TSoundSystem's own rules, over a device that can run out of voices: which slots play, channel
// numbers, looping slots, positions and the music state. Every back-end gets these for free, so
// they are checked once here, against what the device is asked to do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ports/messages.h"
#include "game/ports/sound.h"

namespace pelicarto {
namespace {

// Writes down starts, moves and stops; refuses starts once `voices` are taken (like OpenAL with
// every voice on a loop). Loading fails for the file named `badFile`.
class TTestDevice final : public TSoundDevice {
 public:
  // Keeps whether a position came with the start but not its coordinates, so these tests can check
  // the choice between 3D and plain play, not the values passed on.
  struct Start {
    int channel;
    int slot;
    bool positional;
  };

  // An empty `openError` means success. `error` is overwritten either way, so a successful open
  // also clears whatever the caller had in it.
  bool Open(std::string& error) override {
    error = openError;
    return openError.empty();
  }
  bool LoadEffect(const TEffectSlot& effect, std::string& error) override {
    if (effect.file != badFile) return true;
    error = "broken";
    return false;
  }
  void Close() override { ++closed; }
  bool StartVoice(int channel, const TEffectSlot& effect, const TSoundPosition* position) override {
    // Voices in use are starts minus stops, so a one-shot here holds its voice until StopVoice is
    // called; it never plays out by itself. With `voices` = 2, two starts and one stop leave 1 in
    // use and the next start is accepted. The casts keep the subtraction signed. A refused start
    // is not written down, so `starts` counts accepted ones only.
    if (static_cast<int>(starts.size()) - static_cast<int>(stops.size()) >= voices) return false;
    starts.push_back({channel, effect.slot, position != nullptr});
    return true;
  }
  void MoveVoice(int channel, const TSoundPosition&) override { moves.push_back(channel); }
  void StopVoice(int channel) override { stops.push_back(channel); }
  void SetGains(int sound, int music) override { gains.push_back({sound, music}); }
  void SetListener(const TListenerVector&, const TListenerVector&, const TListenerVector&,
                   const TListenerVector&) override {}
  void PlayMusic(int, const std::string& file, bool) override { music.push_back("on " + file); }
  void PauseMusic() override { music.push_back("pause"); }
  void ResumeMusic(bool rewind) override { music.push_back(rewind ? "rewind" : "resume"); }
  void Update() override {}

  std::string openError;
  std::string badFile;
  // High enough that no test runs out unless it lowers the limit itself. Lowering it later stops
  // nothing already started; it only decides the next StartVoice.
  int voices = 1000;
  int closed = 0;
  std::vector<Start> starts;
  std::vector<int> moves;
  std::vector<int> stops;
  std::vector<std::pair<int, int>> gains;
  std::vector<std::string> music;
};

class SoundSystemTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so every test begins with a started
  // system. The device log then already holds one gains entry and the menu theme.
  void SetUp() override { ASSERT_TRUE(sound.Start(messages)); }
  TTestDevice device;
  // Must stay below `device`: members are built in this order and destroyed in reverse, so the
  // device outlives the system that uses it. The two volumes differ so that swapping them would
  // show.
  TSoundSystem sound{device, 120, 40};
  TRecordingMessages messages;
};

TEST_F(SoundSystemTest, StartAppliesTheVolumesAndPlaysTheMenuTheme) {
  EXPECT_TRUE(sound.Started());
  EXPECT_EQ(device.gains, (std::vector<std::pair<int, int>>{{120, 40}}));
  EXPECT_EQ(device.music, std::vector<std::string>{"on muzmenu"});
  EXPECT_EQ(sound.MusicTrack(), musicMenu);
  EXPECT_FALSE(sound.MusicPaused());
  for (int slot = 0; slot < kSoundSlots; ++slot) {
    EXPECT_EQ(sound.IsLoaded(slot), slot < 10 || slot > 12) << slot;
  }
}

TEST_F(SoundSystemTest, SlotsAndChannelsShareOneCountThatNeverGoesBack) {
  sound.graj_dzwiek(sndEngine, 1, 2, 3, true);
  sound.graj_dzwiek(sndShot, 0, 0, 0, true);
  sound.graj_dzwiek(sndShot, 0, 0, 0, true);
  const int rocket = sound.graj_dzwiek_kanal(sndRocket, 0, 0, 0, 0, 0, 0, -1);
  // The engine took 0 and the two shots 1 and 2, so the rocket gets 3.
  EXPECT_EQ(rocket, 3);
  EXPECT_EQ(sound.SlotChannel(sndEngine), 0);
  // The slot remembers just its latest channel; the first shot's number, 1, can no longer be read
  // from it.
  EXPECT_EQ(sound.SlotChannel(sndShot), 2);
  EXPECT_TRUE(sound.IsRunning(sndEngine));
  EXPECT_FALSE(sound.IsRunning(sndShot)) << "a one-shot never runs";
  EXPECT_FALSE(sound.IsRunning(sndRocket)) << "a channel leaves its slot alone";

  // A running loop follows; moving a channel returns it and starts nothing.
  sound.graj_dzwiek(sndEngine, 4, 5, 6, true);
  sound.graj_dzwiek(sndEngine, 4, 5, 6, false);  // without a position: nothing to follow
  EXPECT_EQ(sound.graj_dzwiek_kanal(sndRocket, 1, 0, 0, 0, 0, 0, rocket), rocket);
  // Two entries for three calls: the engine's play without a position must not reach the device as
  // a move.
  EXPECT_EQ(device.moves, (std::vector<int>{0, rocket}));
  EXPECT_EQ(device.starts.size(), 4u);

  // Stopping by slot stops the slot's last channel; the loop then starts on a fresh one.
  sound.stop_dzwiek(sndEngine);
  sound.stop_kanal(rocket);
  // -1 is what a refused start returns, so callers may pass it back; it must not reach the device
  // as a stop.
  sound.stop_kanal(-1);
  EXPECT_FALSE(sound.IsRunning(sndEngine));
  EXPECT_EQ(device.stops, (std::vector<int>{0, rocket}));
  sound.graj_dzwiek(sndEngine, 0, 0, 0, true);
  // Numbers 0 to 3 are used up, and the stopped engine's 0 is not handed out again.
  EXPECT_EQ(sound.SlotChannel(sndEngine), 4);
  EXPECT_EQ(sound.graj_dzwiek_kanal(sndFighter, 0, 0, 0, 0, 0, 0, -1), 5);
}

TEST_F(SoundSystemTest, EmptyAndUnknownSlotsPlayNothingAndUseNoNumber) {
  // -1 and kSoundSlots lie just outside the valid range, while 10 to 12 are inside it but hold no
  // effect.
  for (const int slot : {-1, 10, 11, 12, int{kSoundSlots}}) {
    sound.graj_dzwiek(slot, 0, 0, 0, true);
    EXPECT_EQ(sound.graj_dzwiek_kanal(slot, 0, 0, 0, 0, 0, 0, -1), -1) << slot;
    sound.stop_dzwiek(slot);
    EXPECT_EQ(sound.SlotChannel(slot), -1) << slot;
  }
  EXPECT_TRUE(device.starts.empty());
  EXPECT_TRUE(device.stops.empty());
  sound.graj_dzwiek(sndShot, 0, 0, 0, true);
  // Getting 0 shows that none of the ten ignored plays above used up a number.
  EXPECT_EQ(sound.SlotChannel(sndShot), 0);
}

TEST_F(SoundSystemTest, AStartTheDeviceRefusesUsesNoNumberAndLeavesTheLoopStartable) {
  sound.graj_dzwiek(sndEngine, 0, 0, 0, true);
  // The engine already holds one voice, so this limit makes the device full.
  device.voices = 1;
  sound.graj_dzwiek(sndFighter, 0, 0, 0, true);
  EXPECT_FALSE(sound.IsRunning(sndFighter)) << "its next play tries again";
  EXPECT_EQ(sound.SlotChannel(sndFighter), -1);
  EXPECT_EQ(sound.graj_dzwiek_kanal(sndRocket, 0, 0, 0, 0, 0, 0, -1), -1);
  sound.graj_dzwiek(sndShot, 0, 0, 0, true);
  EXPECT_EQ(sound.SlotChannel(sndShot), -1);

  device.voices = 2;
  // One start is on record and 1 < 2, so the same call that was refused above now goes through.
  sound.graj_dzwiek(sndFighter, 0, 0, 0, true);
  EXPECT_TRUE(sound.IsRunning(sndFighter));
  EXPECT_EQ(sound.SlotChannel(sndFighter), 1) << "the refused starts took no number";
}

TEST_F(SoundSystemTest, APositionIsGivenOnlyToPositionalEffectsPlayedIn3D) {
  struct Case {
    int slot;
    bool czy3d;
    bool positional;
  };
  const Case cases[] = {
      {sndShot, true, true}, {sndShot, false, false}, {sndAlarmFuel, true, false}, {sndLockOn, false, false}};
  for (const Case& c : cases) {
    sound.graj_dzwiek(c.slot, 1, 2, 3, c.czy3d);
    // Fatal on purpose: calling back() on an empty vector below would be undefined.
    ASSERT_FALSE(device.starts.empty());
    EXPECT_EQ(device.starts.back().slot, c.slot);
    EXPECT_EQ(device.starts.back().positional, c.positional) << c.slot << " " << c.czy3d;
  }
  // A channel always plays in 3D, as far as its effect has a position.
  sound.graj_dzwiek_kanal(sndRocket, 0, 0, 0, 0, 0, 0, -1);
  EXPECT_TRUE(device.starts.back().positional);
  sound.graj_dzwiek_kanal(sndAlarmEnemy, 0, 0, 0, 0, 0, 0, -1);
  EXPECT_FALSE(device.starts.back().positional);
}

TEST_F(SoundSystemTest, MusicPausesAndResumesOnlyWhenThatChangesSomething) {
  // Drops the menu theme's entry left by SetUp, so the list compared below holds this test's calls
  // alone.
  device.music.clear();
  sound.ResumeMusic(false);  // already playing
  sound.muzyke_wylacz();
  sound.muzyke_wylacz();
  EXPECT_TRUE(sound.MusicPaused());
  sound.ResumeMusic(false);
  sound.ResumeMusic(true);  // a rewind always starts over
  sound.muzyke_wlacz(musicLost, "lost", false);
  // Six calls leave four entries: the first resume and the second pause change nothing and are not
  // passed on.
  EXPECT_EQ(device.music, (std::vector<std::string>{"pause", "resume", "rewind", "on lost"}));
  EXPECT_EQ(sound.MusicTrack(), musicLost);
  EXPECT_EQ(sound.MusicFile(), "lost");
  EXPECT_FALSE(sound.MusicPaused());

  sound.SetVolumes(7, 8);
  EXPECT_EQ(sound.SoundVolume(), 7);
  EXPECT_EQ(sound.MusicVolume(), 8);
  EXPECT_EQ(device.gains.back(), (std::pair<int, int>{7, 8}));
}

TEST(SoundSystemStart, AFailureIsShownAndLeavesNothingLoaded) {
  struct Case {
    const char* openError;
    const char* badFile;
    // Progress steps expected before the failure: one for each effect loaded, none for the one
    // that fails.
    int steps;
    const char* text;
  };
  const Case cases[] = {
      {"no card", "", 0, "Blad przy inicjalizacji dzwieku!\r\nno card"},
      {"", "kam.wav", 3, "Blad przy wczytywaniu dzieku kam.wav\r\nbroken"},
      {"", "wrwrzask4.wav", 26, "Blad przy wczytywaniu dzieku wrwrzask4.wav\r\nbroken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new device for each case, so the counts and logs checked below start from zero.
    TTestDevice device;
    device.openError = c.openError;
    device.badFile = c.badFile;
    TSoundSystem sound(device);
    TRecordingMessages messages;
    int steps = 0;
    EXPECT_FALSE(sound.Start(messages, [&] { ++steps; }));
    EXPECT_EQ(steps, c.steps);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Blad!");
    EXPECT_EQ(messages.shown[0].text, c.text);
    // Checked while `sound` is still alive, so the close comes from the failed Start and not from
    // a destructor. It is expected even when Open itself failed.
    EXPECT_EQ(device.closed, 1);
    EXPECT_FALSE(sound.Started());
    EXPECT_FALSE(sound.IsLoaded(sndShot));
    EXPECT_TRUE(device.music.empty());
    sound.graj_dzwiek(sndShot, 0, 0, 0, true);
    // The device has voices to spare, so an empty list shows that the system itself held the shot
    // back.
    EXPECT_TRUE(device.starts.empty());
  }
}

}  // namespace
}  // namespace pelicarto
