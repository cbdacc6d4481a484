// Mastering: folding a loop's tail onto its start, fading one-shots, BS.1770 loudness against
// its reference values, the look-ahead limiter, and WAV reading and writing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "audio.h"

namespace pelicarto::music {
namespace {

Audio Sine(double seconds, double frequency, double amplitude, bool left = true, bool right = true) {
  Audio a;
  const auto n = static_cast<size_t>(seconds * a.rate);
  a.left.resize(n);
  a.right.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const auto v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / a.rate));
    a.left[i] = left ? v : 0.0f;
    a.right[i] = right ? v : 0.0f;
  }
  return a;
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("pelicarto_music_" + name)).string();
}

TEST(Mastering, FoldLoopAddsTheTailOntoTheStart) {
  Audio a;
  a.left = {1, 2, 3, 4, 10, 20, 30, 40, 100};
  a.right = {0, 0, 0, 0, 1, 1, 1, 1, 1};
  FoldLoop(a, 4);
  EXPECT_EQ(a.left, (std::vector<float>{1 + 10 + 100, 2 + 20, 3 + 30, 4 + 40}));
  EXPECT_EQ(a.right, (std::vector<float>{2, 1, 1, 1}));
  Audio shortOne;
  shortOne.left = {1, 2};
  shortOne.right = {1, 2};
  FoldLoop(shortOne, 4);  // padded with silence to the loop length
  EXPECT_EQ(shortOne.left, (std::vector<float>{1, 2, 0, 0}));
  EXPECT_THROW(FoldLoop(shortOne, 0), std::runtime_error);
}

TEST(Mastering, FadeOutEndsInSilenceAndDropsTrailingSilence) {
  Audio a = Sine(3.0, 440, 0.5);
  std::fill(a.left.begin() + 44100 * 2, a.left.end(), 0.0f);
  std::fill(a.right.begin() + 44100 * 2, a.right.end(), 0.0f);
  FadeOut(a, 44100 * 5 / 2, 4410);
  EXPECT_LE(a.Frames(), 44100u * 2);  // the silence after the music is gone
  EXPECT_GT(a.Frames(), 44100u * 2 - 4410);
  EXPECT_LT(std::abs(a.left.back()), 1e-3);
  Audio b = Sine(2.0, 440, 0.5);
  FadeOut(b, 44100, 4410);
  EXPECT_LE(b.Frames(), 44100u);
  EXPECT_LT(std::abs(b.left.back()), 1e-3);
  // Before the fade the signal is untouched.
  const Audio ref = Sine(2.0, 440, 0.5);
  EXPECT_FLOAT_EQ(b.left[20000], ref.left[20000]);
}

TEST(Loudness, MatchesTheBs1770ReferenceTone) {
  // A 1 kHz sine at full scale in one channel reads -3.01 LKFS; in both, 0.
  EXPECT_NEAR(IntegratedLufs(Sine(10, 1000, 1.0, true, false)), -3.01, 0.1);
  EXPECT_NEAR(IntegratedLufs(Sine(10, 1000, 1.0)), 0.0, 0.1);
  EXPECT_NEAR(IntegratedLufs(Sine(10, 1000, 0.1)), -20.0, 0.1);
  // The K-weighting relative to 1 kHz, from the standard's 48 kHz filter coefficients:
  // +3.27 dB at 4 kHz (the shelf), -13.97 dB at 20 Hz (the high-pass).
  const double at1k = IntegratedLufs(Sine(10, 1000, 0.1));
  EXPECT_NEAR(IntegratedLufs(Sine(10, 4000, 0.1)) - at1k, 3.27, 0.15);
  EXPECT_NEAR(IntegratedLufs(Sine(10, 20, 0.1)) - at1k, -13.97, 0.3);
  // Silence is gated away; so the level does not drop with silence around the tone.
  Audio gated = Sine(10, 1000, 0.1);
  gated.left.resize(gated.left.size() * 2, 0.0f);
  gated.right.resize(gated.right.size() * 2, 0.0f);
  EXPECT_NEAR(IntegratedLufs(gated), -20.0, 0.1);
  EXPECT_TRUE(std::isinf(IntegratedLufs(Sine(2, 1000, 0.0))));
  EXPECT_NEAR(RmsDb(Sine(10, 1000, 1.0)), -3.01, 0.02);
  EXPECT_NEAR(PeakDb(Sine(10, 1000, 0.5)), -6.02, 0.02);
}

TEST(Limiter, HoldsEveryPeakUnderTheCeilingAndLeavesQuietPartsAlone) {
  Audio a = Sine(4, 220, 0.2);
  for (size_t at : {size_t{44100}, size_t{88200}, a.Frames() - 3}) {
    a.left[at] = 1.8f;
    a.right[at - 1] = -1.5f;
  }
  const Audio before = a;
  Limit(a, -1.5, 220, 0.25, false);
  EXPECT_LE(PeakDb(a), -1.5 + 1e-4);
  // Far from the peaks (before the first one's look-ahead) nothing changes.
  for (size_t i = 0; i < 40000; i += 1000) EXPECT_FLOAT_EQ(a.left[i], before.left[i]);
  // Just before a peak the gain is already coming down (no hard clip at the peak).
  EXPECT_LT(std::abs(a.left[44100 - 10]), std::abs(before.left[44100 - 10]) * 0.999f + 1e-6f);
}

TEST(Limiter, LoopingCarriesTheGainAcrossTheSeam) {
  Audio a = Sine(2, 220, 0.2);
  a.left[0] = 1.8f;  // a peak on the loop's first sample
  Audio linear = a;
  Limit(a, -1.5, 220, 0.25, true);
  Limit(linear, -1.5, 220, 0.25, false);
  EXPECT_LE(PeakDb(a), -1.5 + 1e-4);
  // Looping, the last samples lead into that peak and are turned down ahead of it.
  const size_t n = a.Frames();
  EXPECT_LT(std::abs(a.left[n - 50]), std::abs(linear.left[n - 50]) * 0.99f);
}

TEST(Mastering, MasterReachesTheTarget) {
  Audio a = Sine(10, 500, 0.05);
  const MasterResult r = Master(a, true, -18.0, -1.5);
  EXPECT_NEAR(r.lufs, -18.0, 0.05);
  EXPECT_NEAR(IntegratedLufs(a), -18.0, 0.05);
  EXPECT_LE(r.peakDb, -1.5 + 1e-4);
  Audio silent = Sine(3, 500, 0.0);
  EXPECT_THROW(Master(silent, false, -18.0, -1.5), std::runtime_error);
}

TEST(Wav, SixteenBitRoundTrip) {
  const Audio a = Sine(0.5, 440, 0.7, true, false);
  const std::string path = TempPath("roundtrip.wav");
  WriteWav16(path, a, 123);
  const Audio b = ReadWav(path);
  std::filesystem::remove(path);
  EXPECT_EQ(b.rate, 44100);
  ASSERT_EQ(b.Frames(), a.Frames());
  for (size_t i = 0; i < a.Frames(); ++i) {
    ASSERT_NEAR(b.left[i], a.left[i], 2.0 / 32768);
    ASSERT_NEAR(b.right[i], 0.0, 2.0 / 32768);
  }
}

void PutLE(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(v >> (8 * i)));
}

TEST(Wav, ReadsFloatExtensibleWithExtraChunks) {
  // What FluidSynth (libsndfile) writes: WAVE_FORMAT_EXTENSIBLE, IEEE float, a 'fact' chunk.
  const std::string path = TempPath("float.wav");
  {
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    PutLE(out, 4 + 8 + 40 + 12 + 8 + 16, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 40, 4);
    PutLE(out, 0xFFFE, 2);
    PutLE(out, 2, 2);
    PutLE(out, 48000, 4);
    PutLE(out, 48000 * 8, 4);
    PutLE(out, 8, 2);
    PutLE(out, 32, 2);
    PutLE(out, 22, 2);
    PutLE(out, 32, 2);
    PutLE(out, 3, 4);
    PutLE(out, 3, 2);  // sub-format GUID begins with 3: IEEE float
    for (int i = 0; i < 14; ++i) out.put(0);
    out.write("fact", 4);
    PutLE(out, 4, 4);
    PutLE(out, 2, 4);
    out.write("data", 4);
    PutLE(out, 16, 4);
    for (float f : {0.5f, -0.25f, 1.0f, 0.0f}) {
      uint32_t u;
      std::memcpy(&u, &f, 4);
      PutLE(out, u, 4);
    }
  }
  const Audio a = ReadWav(path);
  std::filesystem::remove(path);
  EXPECT_EQ(a.rate, 48000);
  EXPECT_EQ(a.left, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(a.right, (std::vector<float>{-0.25f, 0.0f}));
  EXPECT_THROW(ReadWav(TempPath("does-not-exist.wav")), std::runtime_error);
}

}  // namespace
}  // namespace pelicarto::music
