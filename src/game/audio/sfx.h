#pragma once
// The game's sound on OpenAL Soft, decoded with libsndfile (WAV effects, MP3 music).
//
// TOpenAlDevice is the device below TSoundSystem (game/ports/sound.h), which decides what plays
// on which channel. With output 0 no OpenAL device is opened: the effects are still loaded and
// the voices are kept exactly as when playing for real, only nothing is heard. A one-shot counts
// as playing for the length of its sample, as it would on a device.
//
// Voices: playbacks run on a pool of kVoices voices (OpenAL sources); when all are busy the
// oldest one-shot is cut off for the new sound; when every voice holds a looping sound the new
// sound is not started (TSoundSystem then hands out no channel).
//
// Everything runs on the game's thread; OpenAL mixes on its own. Update() must be called once per
// tick: it retires finished voices and keeps the music stream fed.
//
// TSfx is the game's sound system on such a device.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/ports/sound.h"

namespace pelicarto {

struct TSfxSetup {
  int output = 1;         // configuration `Output`: 1 plays through OpenAL, anything else is silent
  int soundVolume = 250;  // 0..255, effects
  int musicVolume = 250;  // 0..255, music
  std::filesystem::path dataFolder = "Data";
  std::string deviceName;  // OpenAL output device; empty for the default one
  // Instead of a device, mix on demand into memory (OpenAL's loopback device, stereo float at
  // kLoopbackRate) and hand the samples out through TOpenAlDevice::Render(). For capturing the
  // game's sound and for checking what a player would hear.
  bool loopback = false;
};

class TOpenAlDevice final : public TSoundDevice {
 public:
  static constexpr int kVoices = 64;
  static constexpr float kMaxDistance = 5000.0f;
  static constexpr int kLoopbackRate = 44100;

  explicit TOpenAlDevice(TSfxSetup setup);
  ~TOpenAlDevice() override;
  TOpenAlDevice(const TOpenAlDevice&) = delete;
  TOpenAlDevice& operator=(const TOpenAlDevice&) = delete;

  bool Open(std::string& error) override;
  bool LoadEffect(const TEffectSlot& effect, std::string& error) override;
  void Close() override;
  bool StartVoice(int channel, const TEffectSlot& effect, const TSoundPosition* position) override;
  void MoveVoice(int channel, const TSoundPosition& position) override;
  void StopVoice(int channel) override;
  void SetGains(int soundVolume, int musicVolume) override;
  void SetListener(const TListenerVector& position, const TListenerVector& velocity,
                   const TListenerVector& forward, const TListenerVector& top) override;
  void PlayMusic(int track, const std::string& file, bool loop) override;
  void PauseMusic() override;
  void ResumeMusic(bool rewind) override;
  void Update() override;

  // State.
  bool Silent() const;                   // no OpenAL device behind this object
  int VoiceCount() const;                // size of the voice pool (0 before Open)
  double SampleSeconds(int slot) const;  // length of the slot's sample, 0 when empty
  bool IsChannelPlaying(int channel) const;
  std::vector<int> PlayingChannels() const;  // ascending
  std::filesystem::path MusicPath() const;   // file of the last track
  bool MusicOpen() const;                    // the track's file could be opened
  bool MusicPlaying() const;                 // open, not paused and not played to its end
  // The orientation handed to OpenAL: "at" (the way the camera looks) then "up", both unit length.
  std::array<float, 6> ListenerOrientation() const;

  // Loopback only: mixes the next `frames` frames and returns them as interleaved stereo floats
  // (left, right). Empty when this object has no loopback device.
  std::vector<float> Render(int frames);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The game's sound system, played through OpenAL (or silently). Start() opens the output, loads
// the effects and starts the menu music.
class TSfx final : public TSoundSystem {
 public:
  static constexpr int kVoices = TOpenAlDevice::kVoices;
  static constexpr int kLoopbackRate = TOpenAlDevice::kLoopbackRate;

  explicit TSfx(TSfxSetup setup);
  ~TSfx() override;

  TOpenAlDevice& Device() { return *device_; }
  const TOpenAlDevice& Device() const { return *device_; }

 private:
  TSfx(std::unique_ptr<TOpenAlDevice> device, const TSfxSetup& setup);
  std::unique_ptr<TOpenAlDevice> device_;
};

}  // namespace pelicarto
