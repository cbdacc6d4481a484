#pragma once
// The game's sound effects and music.
//
// TSoundSystem is what the game logic calls. It owns the effect table and all the bookkeeping:
// which slot is running, channel numbers, volumes and the music state. Below it a TSoundDevice
// only makes the noise: OpenAL (or silently, with the same voices) in the game, the recorder
// below in tests, nothing at all in the headless runner.
//
// Slots are the effect numbers 0..29; positions are world units. Music tracks: 0 the mission's
// track, 1 the menu theme, 2 the intro, 3 the lost cue, 4 the win cue.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ports/messages.h"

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

// One entry of the effect table, in loading order. Slots 10..12 have no effect.
struct TEffectSlot {
  int slot;
  const char* file;   // under the data folder
  bool positional;    // a 3D sample; else it always plays without a position
  bool loop;          // started once by graj_dzwiek, then follows until stopped
  float minDistance;  // full volume up to here, then falling off as minDistance / distance
};
inline constexpr int kEffectCount = 27;
const std::array<TEffectSlot, kEffectCount>& EffectTable();

// The file name of a music track: track 0 is the mission's own file when it names one, else
// "muz" + (planeta mod 5); the others are fixed.
std::string MusicTrackFile(int track, const std::string& missionFile, int32_t planeta);

using TSoundPosition = std::array<double, 3>;
using TListenerVector = std::array<float, 3>;

// What makes the noise. Every decision (what starts, on which channel, what stops) is taken by
// TSoundSystem; a device only carries it out.
class TSoundDevice {
 public:
  virtual ~TSoundDevice() = default;

  // Gets the output ready; false with the reason in `error`.
  virtual bool Open(std::string& error) = 0;
  // Loads the effect's sample into its slot; false with the reason in `error`.
  virtual bool LoadEffect(const TEffectSlot& effect, std::string& error) = 0;
  // Lets go of the output and every sample (after a failed start).
  virtual void Close() = 0;

  // Starts the effect's sample as channel `channel`, at `position` or, when null, without one.
  // False when it cannot be started now (no voice free); the channel number is then not used.
  virtual bool StartVoice(int channel, const TEffectSlot& effect, const TSoundPosition* position) = 0;
  // Moves a channel's sound (a sample without a position stays where it is). A channel that has
  // ended or was never started is ignored, likewise in StopVoice.
  virtual void MoveVoice(int channel, const TSoundPosition& position) = 0;
  virtual void StopVoice(int channel) = 0;

  // Effects and music volume, 0..255; they apply to what plays and to what starts later.
  virtual void SetGains(int soundVolume, int musicVolume) = 0;
  virtual void SetListener(const TListenerVector& position, const TListenerVector& velocity,
                           const TListenerVector& forward, const TListenerVector& top) = 0;

  // Streams a track from the start (`file`: name without folder and extension); a file that
  // cannot be played leaves the music silent.
  virtual void PlayMusic(int track, const std::string& file, bool loop) = 0;
  virtual void PauseMusic() = 0;
  // Unpauses, from the start of the track when `rewind`.
  virtual void ResumeMusic(bool rewind) = 0;

  // Once per tick.
  virtual void Update() = 0;
};

class TSoundSystem {
 public:
  // `device` must outlive this object.
  explicit TSoundSystem(TSoundDevice& device, int soundVolume = 0, int musicVolume = 0);
  virtual ~TSoundSystem() = default;
  TSoundSystem(const TSoundSystem&) = delete;
  TSoundSystem& operator=(const TSoundSystem&) = delete;

  // Opens the device, loads the effect table (calling `progress` once after each effect), applies
  // the volumes and starts the menu music. On failure shows a "Blad!" box, leaves nothing loaded
  // and returns false; the caller then ends the program. A missing music file is not a failure.
  bool Start(TMessageBoxes& messages, const std::function<void()>& progress = {});

  // Plays slot `dzw`; a looping slot that is already running only follows the new position.
  // With czy_3d false the sound has no position. An empty slot plays nothing.
  void graj_dzwiek(int dzw, double x, double y, double z, bool czy_3d);
  // Plays slot `dzw` on a new channel when kanal < 0, else moves channel `kanal`; returns the
  // channel for the caller's next call, -1 when nothing could be started (the caller tries again
  // on its next call). (sx, sy, sz) is the previous position.
  int graj_dzwiek_kanal(int dzw, double x, double y, double z, double sx, double sy, double sz, int kanal);
  // Stops the channel of the slot's last start by graj_dzwiek.
  void stop_dzwiek(int dzw);
  // Stops one channel returned by graj_dzwiek_kanal.
  void stop_kanal(int kanal);
  // Switches the music to a track; `file` is the track's file name without folder and extension
  // (see MusicTrackFile).
  void muzyke_wlacz(int track, const std::string& file, bool loop);
  // Pauses the music; the stream stays open.
  void muzyke_wylacz();
  // Unpauses the music, from the start of the track when `rewind`.
  void ResumeMusic(bool rewind);
  // Effects master volume and music volume, 0..255.
  void SetVolumes(int soundVolume, int musicVolume);
  // The 3D listener: position, velocity, forward and top vectors.
  void SetListener(const TListenerVector& position, const TListenerVector& velocity,
                   const TListenerVector& forward, const TListenerVector& top);
  // Once per tick.
  void Update();

  bool Started() const { return started_; }
  bool IsLoaded(int slot) const { return ValidSlot(slot) && slots_[slot].effect != nullptr; }
  // A looping slot started by graj_dzwiek and not stopped.
  bool IsRunning(int slot) const { return ValidSlot(slot) && slots_[slot].gra; }
  // Channel of the slot's last start by graj_dzwiek, -1 if none.
  int SlotChannel(int slot) const { return ValidSlot(slot) ? slots_[slot].kanal : -1; }
  int SoundVolume() const { return soundVolume_; }
  int MusicVolume() const { return musicVolume_; }
  int MusicTrack() const { return musicTrack_; }  // last track asked for, -1 before any
  const std::string& MusicFile() const { return musicFile_; }
  bool MusicPaused() const { return musicPaused_; }

 protected:
  // Loads the effect table into the device; on a failure shows which effect and why, closes the
  // device and returns false with nothing loaded.
  bool LoadEffects(TMessageBoxes& messages, const std::function<void()>& progress);

 private:
  struct Slot {
    const TEffectSlot* effect = nullptr;  // null: empty or not loaded
    int kanal = -1;
    bool gra = false;
  };
  static bool ValidSlot(int slot) { return slot >= 0 && slot < kSoundSlots; }
  // Starts a channel on the device; -1 when it could not.
  int StartChannel(const TEffectSlot& effect, const TSoundPosition* position);

  TSoundDevice& device_;
  bool started_ = false;
  std::array<Slot, kSoundSlots> slots_{};
  // Every start gets the next number; a number stands for one playback only, so stopping or
  // moving a channel that has finished is harmless.
  int nextChannel_ = 0;
  int soundVolume_;
  int musicVolume_;
  int musicTrack_ = -1;
  std::string musicFile_;
  bool musicPaused_ = true;
};

// Plays nothing; every effect counts as loaded, so channels are handed out as in the game.
// Used until a real or recording sound system is attached, and by the headless runner.
class TNullSound final : public TSoundSystem {
 public:
  TNullSound();

 private:
  explicit TNullSound(std::unique_ptr<TSoundDevice> device);
  std::unique_ptr<TSoundDevice> device_;
};
TSoundSystem& NullSound();

// A device that writes down every call it gets. Every start succeeds.
class TSoundRecorder final : public TSoundDevice {
 public:
  enum class Op { Play, Move, Stop, MusicOn, MusicOff, MusicResume, Volumes, Listener, Update };
  struct Call {
    Op op;
    int slot = -1;     // effect slot (of the channel, for Move and Stop), or the track for MusicOn
    int channel = -1;  // channel started, moved or stopped
    double x = 0, y = 0, z = 0;
    bool positional = false;  // played at a position; loop for MusicOn, rewind for MusicResume
    std::string file;         // MusicOn
  };

  bool Open(std::string&) override { return true; }
  bool LoadEffect(const TEffectSlot&, std::string&) override { return true; }
  void Close() override {}
  bool StartVoice(int channel, const TEffectSlot& effect, const TSoundPosition* position) override;
  void MoveVoice(int channel, const TSoundPosition& p) override {
    calls_.push_back(Call{Op::Move, SlotOf(channel), channel, p[0], p[1], p[2], true});
  }
  void StopVoice(int channel) override;
  void SetGains(int sound, int music) override { calls_.push_back(Call{Op::Volumes, sound, music}); }
  void SetListener(const TListenerVector& position, const TListenerVector& velocity,
                   const TListenerVector& forward, const TListenerVector& top) override;
  void PlayMusic(int track, const std::string& file, bool loop) override {
    calls_.push_back(Call{Op::MusicOn, track, -1, 0, 0, 0, loop, file});
  }
  void PauseMusic() override { calls_.push_back(Call{Op::MusicOff}); }
  void ResumeMusic(bool rewind) override { calls_.push_back(Call{Op::MusicResume, -1, -1, 0, 0, 0, rewind}); }
  void Update() override { calls_.push_back(Call{Op::Update}); }

  // Channels started and not stopped (one-shot playbacks count until stopped too).
  const std::vector<int>& OpenChannels() const { return open_; }
  // Calls recorded so far, and how many playbacks of a slot were started.
  const std::vector<Call>& Calls() const { return calls_; }
  int PlayCount(int slot) const;
  void Clear() { calls_.clear(); }

  TListenerVector listenerPosition{}, listenerVelocity{}, listenerForward{}, listenerTop{};

 private:
  int SlotOf(int channel) const;

  std::vector<int> open_;
  std::vector<std::pair<int, int>> started_;  // channel, slot
  std::vector<Call> calls_;
};

// The game's sound system over a recorder, with every effect loaded; for tests.
class TRecordingSound final : public TSoundSystem {
 public:
  using Op = TSoundRecorder::Op;
  using Call = TSoundRecorder::Call;

  TRecordingSound();

  TSoundRecorder& Recorder() { return *recorder_; }
  const TSoundRecorder& Recorder() const { return *recorder_; }
  const std::vector<int>& OpenChannels() const { return recorder_->OpenChannels(); }
  const std::vector<Call>& Calls() const { return recorder_->Calls(); }
  int PlayCount(int slot) const { return recorder_->PlayCount(slot); }
  void Clear() { recorder_->Clear(); }

 private:
  explicit TRecordingSound(std::unique_ptr<TSoundRecorder> recorder);
  std::unique_ptr<TSoundRecorder> recorder_;
};

}  // namespace pelicarto
