#pragma once
// The game's sound effects: every WAV file of the Data folder, each synthesised by its own
// generator (sound/generators.h), normalised to the same peak and written as 44.1 kHz 16-bit
// mono PCM. The same program always writes the same bytes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "sound/synth.h"

namespace pelicarto::forge {

struct TSoundEffectAsset {
  const char* file;  // name in Data/
  bool loops;        // played as a seamless loop
  sound::TSignal (*make)();
  const char* about;  // one line: what it is
};

// Every effect's peak level: a little below full scale, so no sample clips.
inline constexpr double kSoundPeakDb = -0.5;

std::span<const TSoundEffectAsset> SoundEffectAssets();

// The finished samples of one effect, normalised to kSoundPeakDb.
sound::TSignal SoundEffectSamples(const TSoundEffectAsset& asset);
std::vector<uint8_t> SoundEffectFileBytes(const TSoundEffectAsset& asset);

struct TSoundWriteCounts {
  int written = 0;
  int unchanged = 0;
};

// Writes every effect into the folder (made when missing). A file whose bytes are already there
// is left untouched, time stamp and all; the others are written through a temporary file and a
// rename. False, with `error` set, when a file cannot be written.
bool WriteSoundEffects(const std::filesystem::path& dataFolder, std::string& error,
                       TSoundWriteCounts* counts = nullptr);

}  // namespace pelicarto::forge
