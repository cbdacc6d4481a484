#pragma once
// Sound files for the audio tests, written with libsndfile into a temporary data folder.

#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "game/audio/sfx.h"

namespace pelicarto::testing_audio {

// Writes a sine tone; false when libsndfile cannot write the format (MP3 on an old libsndfile).
inline bool WriteTone(const std::filesystem::path& file, double seconds, int format, int channels = 1,
                      double frequency = 440.0, double amplitude = 0.5, int rate = 44100) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  if (!sf_format_check(&info)) return false;
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  if (out == nullptr) return false;
  const auto frames = static_cast<sf_count_t>(seconds * rate);
  std::vector<float> data(static_cast<size_t>(frames) * channels);
  for (sf_count_t f = 0; f < frames; ++f) {
    const float v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * f / rate));
    for (int c = 0; c < channels; ++c) data[f * channels + c] = v;
  }
  const bool ok = sf_writef_float(out, data.data(), frames) == frames;
  sf_close(out);
  return ok;
}

inline constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
inline constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

inline bool CanWriteMp3() {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = kMp3;
  return sf_format_check(&info) != 0;
}

// Every effect gets its own length so a test can tell which file went into which slot.
inline double EffectSeconds(int slot) {
  return 0.30 + 0.02 * slot;
}

// A temporary game data folder holding the 27 effects as tones.
class TDataFolder {
 public:
  TDataFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("pelicarto-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    for (const TEffectSlot& effect : EffectTable()) {
      WriteTone(path_ / effect.file, EffectSeconds(effect.slot), kWav);
    }
  }
  ~TDataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TDataFolder(const TDataFolder&) = delete;
  TDataFolder& operator=(const TDataFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // A stereo MP3 music track, e.g. "muzmenu"; false when MP3 cannot be written here.
  bool WriteMusic(const std::string& name, double seconds, double frequency = 330.0) const {
    return WriteTone(path_ / (name + ".mp3"), seconds, kMp3, 2, frequency, 0.5);
  }
  void WriteGarbage(const std::string& file) const {
    std::ofstream out(path_ / file, std::ios::binary | std::ios::trunc);
    out << "this is not a sound file at all, just some words";
  }

 private:
  std::filesystem::path path_;
};

}  // namespace pelicarto::testing_audio
