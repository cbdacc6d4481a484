#pragma once
// TSfx: the game's sound effects and music, played through OpenAL Soft and decoded with
// libsndfile (WAV effects, MP3 music).
//
// With output 0 no device is opened: the effects are still loaded and every call is kept exactly
// as when playing for real (slots, channel numbers, voices, volumes, music state), only nothing is
// heard. A one-shot counts as playing for the length of its sample, as it would on a device.
//
// Channels: every start of a sample gets a new channel number (0, 1, 2, ...). A number stands for
// one playback and is never given to another one, so stopping or moving a channel that has
// finished is harmless. Playbacks run on a pool of kVoices voices (OpenAL sources); when all are
// busy the oldest one-shot is cut off for the new sound; when every voice holds a looping sound
// the new sound is not started and the call returns -1 (the caller tries again on its next call).
//
// Everything runs on the game's thread; OpenAL mixes on its own. Update() must be called once per
// tick: it retires finished voices and keeps the music stream fed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/shell/messages.h"
#include "game/shell/sound.h"

namespace pelicarto {

// One entry of the effect table, in loading order.
struct TEffectSlot {
  int slot;
  const char* file;  // under the data folder
  bool positional;   // a 3D sample; else it always plays without a position
  bool loop;
  float minDistance;  // full volume up to here, then falling off as minDistance / distance
};
inline constexpr int kEffectCount = 27;
const std::array<TEffectSlot, kEffectCount>& EffectTable();

struct TSfxSetup {
  int output = 1;         // configuration `Output`: 1 plays through OpenAL, anything else is silent
  int soundVolume = 250;  // 0..255, effects
  int musicVolume = 250;  // 0..255, music
  std::filesystem::path dataFolder = "Data";
  std::string deviceName;  // OpenAL output device; empty for the default one
  // Instead of a device, mix on demand into memory (OpenAL's loopback device, stereo float at
  // kLoopbackRate) and hand the samples out through Render(). For capturing the game's sound and
  // for checking what a player would hear.
  bool loopback = false;
};

class TSfx final : public TSoundSystem {
 public:
  static constexpr int kVoices = 64;
  static constexpr float kMaxDistance = 5000.0f;
  static constexpr int kLoopbackRate = 44100;

  explicit TSfx(TSfxSetup setup);
  ~TSfx() override;
  TSfx(const TSfx&) = delete;
  TSfx& operator=(const TSfx&) = delete;

  // Opens the output, loads the effect table (calling `progress` once after each effect), starts
  // the menu music and applies the volumes. On failure shows a "Blad!" box and returns false; the
  // caller then ends the program. A missing music file is not a failure.
  bool Start(TMessageBoxes& messages, const std::function<void()>& progress = {});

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

  // State.
  bool Started() const;
  bool Silent() const;     // no OpenAL device behind this object
  int VoiceCount() const;  // size of the voice pool (0 before Start)
  bool IsLoaded(int slot) const;
  double SampleSeconds(int slot) const;  // length of the slot's sample, 0 when empty
  bool IsRunning(int slot) const;        // a looping slot started by graj_dzwiek and not stopped
  int SlotChannel(int slot) const;       // channel of the slot's last start by graj_dzwiek, -1 if none
  bool IsChannelPlaying(int channel) const;
  std::vector<int> PlayingChannels() const;  // ascending
  int SoundVolume() const;
  int MusicVolume() const;
  int MusicTrack() const;                   // last track asked for, -1 before any
  std::filesystem::path MusicPath() const;  // file of that track
  bool MusicOpen() const;                   // the track's file could be opened
  bool MusicPaused() const;
  bool MusicPlaying() const;  // open, not paused and not played to its end
  // The orientation handed to OpenAL: "at" (the way the camera looks) then "up", both unit length.
  std::array<float, 6> ListenerOrientation() const;

  // Loopback only: mixes the next `frames` frames and returns them as interleaved stereo floats
  // (left, right). Empty when this object has no loopback device.
  std::vector<float> Render(int frames);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pelicarto
