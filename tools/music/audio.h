// Sound files and the mastering of a rendered piece: a looping piece gets its reverb tail folded
// onto its start and is cut to the exact loop length; a one-shot piece is faded into silence.
// Then every piece is brought to one integrated loudness (ITU-R BS.1770 K-weighted, gated) and
// held under a peak ceiling by a look-ahead limiter, and written as dithered 16-bit PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelicarto::music {

struct Audio {
  int rate = 44100;
  std::vector<float> left, right;
  size_t Frames() const { return left.size(); }
};

// Reads a RIFF WAVE file: 16/24/32-bit PCM or 32-bit float, mono or stereo (mono is doubled).
Audio ReadWav(const std::string& path);
// Writes 16-bit stereo PCM with triangular dither.
void WriteWav16(const std::string& path, const Audio& audio, uint64_t ditherSeed);

// Looping: everything after `loopFrames` is added onto the start (wrapping as often as needed)
// and the piece cut to exactly `loopFrames`, so the end flows into the start with its reverb.
void FoldLoop(Audio& audio, size_t loopFrames);
// One-shot: keeps at most `keepFrames`, drops the silence (under -90 dBFS) at the end, and fades
// the last `fadeFrames` of what is left out with a raised cosine.
void FadeOut(Audio& audio, size_t keepFrames, size_t fadeFrames);

double PeakDb(const Audio& audio);          // sample peak, dBFS
double RmsDb(const Audio& audio);           // RMS of both channels, dBFS
double IntegratedLufs(const Audio& audio);  // BS.1770-4 integrated loudness; -inf if all gated
void ApplyGainDb(Audio& audio, double db);
// Gain reduction with `lookaheadFrames` of attack so that no sample exceeds `ceilingDb`;
// `cyclic` treats the audio as a loop (the gain at the end carries into the start).
void Limit(Audio& audio, double ceilingDb, size_t lookaheadFrames, double releaseSeconds, bool cyclic);

struct MasterResult {
  double lufsBefore = 0, gainDb = 0, lufs = 0, peakDb = 0, rmsDb = 0;
};
// Gain to `targetLufs`, then the limiter to `ceilingDb`.
MasterResult Master(Audio& audio, bool loop, double targetLufs, double ceilingDb);

}  // namespace pelicarto::music
