#pragma once
// What the game logic asks of the sound system. The real one plays through OpenAL (or silently
// with the same bookkeeping); the recording one below is for tests and the headless runner.
//
// Slots are the effect numbers 0..29; positions are world units. Music tracks: 0 the mission's
// track, 1 the menu theme, 2 the intro, 3 the lost cue, 4 the win cue.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pelicarto {

// Effect slots that the game logic names.
enum : int {
  sndShot = 0,         // strzal.wav
  sndBoom = 1,         // bum1.wav
  sndEngine = 2,       // silnik.wav, loops
  sndStone = 3,        // kam.wav
  sndCrash = 4,        // trach.wav
  sndBigBoom = 5,      // duzebum.wav
  sndLauncher = 6,     // dzialko.wav
  sndMetal = 7,        // kawalek2.wav
  sndBodyFall = 8,     // czlspada.wav
  sndAlarmFuel = 9,    // alarm1.wav, 2D
  sndBoing = 13,       // boing.wav
  sndAlarmHeat = 14,   // alarm2.wav, 2D
  sndAlarmEnemy = 15,  // alarm3.wav, 2D
  sndService = 16,     // stuk.wav
  sndFighter = 17,     // mysliw.wav, loops
  sndRocket = 18,      // rakieta.wav, loops
  sndLockOn = 19,      // namierz.wav, 2D
  sndGun = 20,         // strzal1.wav
  sndRicochet = 21,    // rikoszet1.wav
  sndScream = 22,      // wrzask1..4.wav (22..25)
  sndBadScream = 26,   // wrwrzask1..4.wav (26..29)
  kSoundSlots = 30,
};

enum : int { musicMission = 0, musicMenu = 1, musicIntro = 2, musicLost = 3, musicWin = 4 };

class TSoundSystem {
 public:
  virtual ~TSoundSystem() = default;

  // Plays slot `dzw`; a looping slot that is already running only follows the new position.
  // With czy_3d false the sound has no position.
  virtual void graj_dzwiek(int dzw, double x, double y, double z, bool czy_3d) = 0;
  // Plays slot `dzw` on a new channel when kanal < 0, else moves channel `kanal`; returns the
  // channel for the caller's next call. (sx, sy, sz) is the previous position.
  virtual int graj_dzwiek_kanal(int dzw, double x, double y, double z, double sx, double sy, double sz,
                                int kanal) = 0;
  // Stops the channel of the slot's last start.
  virtual void stop_dzwiek(int dzw) = 0;
  // Stops one channel returned by graj_dzwiek_kanal.
  virtual void stop_kanal(int kanal) = 0;
  // Switches the music to a track; `file` is the track's file name without folder and extension
  // (see MusicTrackFile).
  virtual void muzyke_wlacz(int track, const std::string& file, bool loop) = 0;
  // Pauses the music channel; the stream stays open.
  virtual void muzyke_wylacz() = 0;
  // Unpauses the music channel, from the start of the track when `rewind`.
  virtual void ResumeMusic(bool rewind) = 0;
  // Effects master volume and music volume, 0..255.
  virtual void SetVolumes(int soundVolume, int musicVolume) = 0;
  // The 3D listener: position, velocity, forward and top vectors.
  virtual void SetListener(const std::array<float, 3>& position, const std::array<float, 3>& velocity,
                           const std::array<float, 3>& forward, const std::array<float, 3>& top) = 0;
  // Once per tick: let the sound system update its 3D state.
  virtual void Update() = 0;
};

// Accepts every call and plays nothing; hands out channel numbers like the real system. Used
// until a real or recording sound system is attached.
class TNullSound final : public TSoundSystem {
 public:
  void graj_dzwiek(int, double, double, double, bool) override {}
  int graj_dzwiek_kanal(int, double, double, double, double, double, double, int kanal) override {
    return kanal >= 0 ? kanal : next_++;
  }
  void stop_dzwiek(int) override {}
  void stop_kanal(int) override {}
  void muzyke_wlacz(int, const std::string&, bool) override {}
  void muzyke_wylacz() override {}
  void ResumeMusic(bool) override {}
  void SetVolumes(int, int) override {}
  void SetListener(const std::array<float, 3>&, const std::array<float, 3>&, const std::array<float, 3>&,
                   const std::array<float, 3>&) override {}
  void Update() override {}

 private:
  int next_ = 0;
};
TSoundSystem& NullSound();

// The file name of a music track: track 0 is the mission's own file when it names one, else
// "muz" + (planeta mod 5); the others are fixed.
std::string MusicTrackFile(int track, const std::string& missionFile, int32_t planeta);

// Records every call and keeps the channel bookkeeping of the real system (a looping slot plays
// once until stopped; every other play or new channel gets a fresh channel number).
class TRecordingSound final : public TSoundSystem {
 public:
  enum class Op { Play, PlayChannel, StopSlot, StopChannel, MusicOn, MusicOff, MusicResume, Volumes,
                  Listener, Update };
  struct Call {
    Op op;
    int slot = -1;        // effect slot, or the track for MusicOn
    int channel = -1;     // channel used or stopped
    double x = 0, y = 0, z = 0;
    bool positional = false;  // czy_3d, loop for MusicOn, rewind for MusicResume
    std::string file;     // MusicOn
    bool started = false; // a playback began (not just a move of a running one)
  };

  void graj_dzwiek(int dzw, double x, double y, double z, bool czy_3d) override;
  int graj_dzwiek_kanal(int dzw, double x, double y, double z, double sx, double sy, double sz,
                        int kanal) override;
  void stop_dzwiek(int dzw) override;
  void stop_kanal(int kanal) override;
  void muzyke_wlacz(int track, const std::string& file, bool loop) override;
  void muzyke_wylacz() override;
  void ResumeMusic(bool rewind) override;
  void SetVolumes(int soundVolume, int musicVolume) override;
  void SetListener(const std::array<float, 3>& position, const std::array<float, 3>& velocity,
                   const std::array<float, 3>& forward, const std::array<float, 3>& top) override;
  void Update() override;

  // Marks the looping slots (2, 17, 18 by default).
  void SetLooping(int slot, bool loop);
  bool IsRunning(int slot) const { return slot >= 0 && slot < kSoundSlots && slots_[slot].gra; }
  // Channels started and not stopped (one-shot playbacks count until stopped too).
  const std::vector<int>& OpenChannels() const { return open_; }
  // Calls recorded so far, and how many playbacks of a slot began.
  const std::vector<Call>& Calls() const { return calls_; }
  int PlayCount(int slot) const;
  void Clear() { calls_.clear(); }

  int soundVolume = 0, musicVolume = 0;
  bool musicPaused = true;
  int musicTrack = -1;
  std::string musicFile;
  std::array<float, 3> listenerPosition{}, listenerVelocity{}, listenerForward{}, listenerTop{};

 private:
  struct Slot {
    int kanal = -1;
    bool gra = false;
    bool loop = false;
  };
  int NewChannel();
  void CloseChannel(int channel);

  std::array<Slot, kSoundSlots> slots_ = MakeSlots();
  std::vector<int> open_;
  std::vector<Call> calls_;
  int nextChannel_ = 0;

  static std::array<Slot, kSoundSlots> MakeSlots();
};

}  // namespace pelicarto
