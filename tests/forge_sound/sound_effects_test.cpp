// The sound effects the forge writes into the game's Data folder, read back from the files with
// a WAV reader of this test's own: format, levels, ends, loops, durations, character and
// determinism.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "sound/effects.h"

namespace pelicarto::forge {
namespace {

namespace fs = std::filesystem;

constexpr double kRate = 44100.0;
constexpr double kTick = 1.0 / 60.0;  // one game tick

// Every file the game loads, whether it loops, and the range its length must fall in (seconds).
struct TExpected {
  const char* file;
  bool loops;
  double minSeconds;
  double maxSeconds;
};
const TExpected kExpected[] = {
    {"strzal.wav", false, 0.3, 1.5},
    {"bum1.wav", false, 0.8, 3.0},
    {"silnik.wav", true, 0.5, 3.0},
    {"kam.wav", false, 0.1, 0.8},
    {"trach.wav", false, 0.4, 2.0},
    {"duzebum.wav", false, 2.0, 6.0},  // longer than the small explosion: checked below too
    {"dzialko.wav", false, 0.3, 1.5},
    {"kawalek2.wav", false, 0.3, 1.5},
    {"czlspada.wav", false, 0.15, 1.0},
    {"alarm1.wav", false, 0.2, 50 * kTick},  // repeated every 50 ticks: must not overlap itself
    {"boing.wav", false, 0.2, 1.2},
    {"alarm2.wav", false, 0.1, 20 * kTick},  // repeated every 20 ticks
    {"alarm3.wav", false, 0.1, 20 * kTick},  // repeated every 20 ticks
    {"stuk.wav", false, 0.02, 5 * kTick},    // servicing repeats it every 5 ticks
    {"mysliw.wav", true, 0.5, 3.0},
    {"rakieta.wav", true, 0.5, 3.0},
    {"namierz.wav", false, 0.08, 0.5},
    {"strzal1.wav", false, 0.1, 0.8},
    {"rikoszet1.wav", false, 0.3, 1.5},
    {"wrzask1.wav", false, 0.5, 2.0},
    {"wrzask2.wav", false, 0.5, 2.0},
    {"wrzask3.wav", false, 0.5, 2.0},
    {"wrzask4.wav", false, 0.5, 2.0},
    {"wrwrzask1.wav", false, 0.5, 2.0},
    {"wrwrzask2.wav", false, 0.5, 2.0},
    {"wrwrzask3.wav", false, 0.5, 2.0},
    {"wrwrzask4.wav", false, 0.5, 2.0},
};

std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t U32(const std::vector<uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string Tag(const std::vector<uint8_t>& b, std::size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

struct TWav {
  std::string problem;  // empty when the file is a well-formed 44.1 kHz 16-bit mono PCM WAV
  std::vector<int> samples;
  double Seconds() const { return samples.size() / kRate; }
};

// Reads the RIFF chunks one by one; any other format is a problem.
TWav ReadWav(const fs::path& file) {
  TWav wav;
  const std::vector<uint8_t> b = ReadBytes(file);
  if (b.size() < 12 || Tag(b, 0) != "RIFF" || Tag(b, 8) != "WAVE") return {"not a RIFF WAVE file", {}};
  if (U32(b, 4) != b.size() - 8)
    return {"RIFF size " + std::to_string(U32(b, 4)) + " for a file of " + std::to_string(b.size()), {}};
  bool haveFormat = false, haveData = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string tag = Tag(b, at);
    const uint32_t size = U32(b, at + 4);
    if (at + 8 + size > b.size()) return {"chunk " + tag + " runs past the end", {}};
    if (tag == "fmt ") {
      if (size < 16) return {"short fmt chunk", {}};
      if (U16(b, at + 8) != 1) return {"not PCM", {}};
      if (U16(b, at + 10) != 1) return {"not mono", {}};
      if (U32(b, at + 12) != 44100) return {"not 44100 Hz", {}};
      if (U32(b, at + 16) != 88200) return {"wrong byte rate", {}};
      if (U16(b, at + 20) != 2) return {"wrong block align", {}};
      if (U16(b, at + 22) != 16) return {"not 16-bit", {}};
      haveFormat = true;
    } else if (tag == "data") {
      if (!haveFormat) return {"data before fmt", {}};
      for (std::size_t i = 0; i + 1 < size; i += 2)
        wav.samples.push_back(static_cast<int16_t>(U16(b, at + 8 + i)));
      haveData = true;
    }
    at += 8 + size + (size & 1);
  }
  if (!haveData) return {"no data chunk", {}};
  return wav;
}

double Db(double amplitude) {
  return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

double Rms(const std::vector<int>& s, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / (to - from)) / 32768.0 : 0.0;
}

// The share of the energy below `hz` (direct DFT of the bins up to it, frame by frame, Hann
// window), against the frames' whole energy.
double LowBandShare(const std::vector<int>& s, double hz) {
  constexpr std::size_t kFrame = 2048;
  const int topBin = static_cast<int>(hz * kFrame / kRate);
  double low = 0.0, all = 0.0;
  std::vector<double> x(kFrame), cosines(kFrame), sines(kFrame);
  for (std::size_t i = 0; i < kFrame; ++i) {
    cosines[i] = std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kFrame);
    sines[i] = std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / kFrame);
  }
  for (std::size_t start = 0; start + kFrame <= s.size(); start += kFrame / 2) {
    double frameEnergy = 0.0;
    for (std::size_t i = 0; i < kFrame; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFrame);
      x[i] = w * s[start + i];
      frameEnergy += x[i] * x[i];
    }
    all += frameEnergy;
    for (int k = 1; k <= topBin; ++k) {
      double re = 0.0, im = 0.0;
      for (std::size_t i = 0; i < kFrame; ++i) {
        const std::size_t turn = (k * i) % kFrame;
        re += x[i] * cosines[turn];
        im -= x[i] * sines[turn];
      }
      // Parseval: a bin k (0 < k < N/2) and its mirror hold 2 |X|^2 / N of the energy.
      low += 2.0 * (re * re + im * im) / kFrame;
    }
  }
  return all > 0.0 ? low / all : 0.0;
}

class SoundEffectsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ =
        new fs::path(fs::temp_directory_path() / ("pelicarto_sound_test_" + std::to_string(::getpid())));
    fs::remove_all(*folder_);
    std::string error;
    written_ = WriteSoundEffects(*folder_ / "first", error, &counts_);
    error_ = new std::string(error);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
    delete error_;
  }
  static fs::path First() { return *folder_ / "first"; }

  static fs::path* folder_;
  static std::string* error_;
  static bool written_;
  static TSoundWriteCounts counts_;
};

fs::path* SoundEffectsTest::folder_ = nullptr;
std::string* SoundEffectsTest::error_ = nullptr;
bool SoundEffectsTest::written_ = false;
TSoundWriteCounts SoundEffectsTest::counts_;

TEST_F(SoundEffectsTest, WritesEveryFileTheGameLoads) {
  ASSERT_TRUE(written_) << *error_;
  EXPECT_EQ(counts_.written, 27);
  EXPECT_EQ(counts_.unchanged, 0);
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(First())) files.insert(entry.path().filename().string());
  std::set<std::string> expected;
  for (const TExpected& e : kExpected) expected.insert(e.file);
  EXPECT_EQ(files, expected);  // and nothing else (no temporary files left behind)
  // The catalog agrees about which ones loop.
  ASSERT_EQ(SoundEffectAssets().size(), std::size(kExpected));
  for (const TSoundEffectAsset& asset : SoundEffectAssets()) {
    const auto it = std::find_if(std::begin(kExpected), std::end(kExpected),
                                 [&](const TExpected& e) { return std::string(e.file) == asset.file; });
    ASSERT_NE(it, std::end(kExpected)) << asset.file;
    EXPECT_EQ(asset.loops, it->loops) << asset.file;
  }
}

TEST_F(SoundEffectsTest, EveryFileIs44kHz16BitMonoPcm) {
  for (const TExpected& e : kExpected) {
    const TWav wav = ReadWav(First() / e.file);
    EXPECT_EQ(wav.problem, "") << e.file;
    EXPECT_FALSE(wav.samples.empty()) << e.file;
  }
}

TEST_F(SoundEffectsTest, LevelsAreNormalisedWithoutClippingOrSilence) {
  for (const TExpected& e : kExpected) {
    const TWav wav = ReadWav(First() / e.file);
    ASSERT_EQ(wav.problem, "") << e.file;
    int peak = 0;
    for (const int x : wav.samples) peak = std::max(peak, std::abs(x));
    // Normalised a little below full scale: no sample reaches it.
    EXPECT_GE(Db(peak / 32768.0), -1.0) << e.file;
    EXPECT_LE(Db(peak / 32768.0), -0.1) << e.file;
    EXPECT_LT(peak, 32767) << e.file;
    // Not quiet overall.
    EXPECT_GT(Db(Rms(wav.samples, 0, wav.samples.size())), -30.0) << e.file;
    // No stretch of silence inside longer than 0.1 s (10 ms windows below -70 dBFS), except
    // the dying tail of a one-shot.
    const std::size_t window = 441;
    std::size_t lastLoud = 0, run = 0, longest = 0;
    for (std::size_t at = 0; at + window <= wav.samples.size(); at += window) {
      if (Db(Rms(wav.samples, at, at + window)) >= -70.0) lastLoud = at;
    }
    for (std::size_t at = 0; at + window <= wav.samples.size() && at <= lastLoud; at += window) {
      run = Db(Rms(wav.samples, at, at + window)) < -70.0 ? run + window : 0;
      longest = std::max(longest, run);
    }
    EXPECT_LE(longest / kRate, 0.1) << e.file;
  }
}

TEST_F(SoundEffectsTest, LengthsSuitHowTheGamePlaysThem) {
  std::map<std::string, double> seconds;
  for (const TExpected& e : kExpected) {
    const TWav wav = ReadWav(First() / e.file);
    ASSERT_EQ(wav.problem, "") << e.file;
    seconds[e.file] = wav.Seconds();
    EXPECT_GE(wav.Seconds(), e.minSeconds) << e.file;
    EXPECT_LE(wav.Seconds(), e.maxSeconds) << e.file;
  }
  EXPECT_GT(seconds["duzebum.wav"], 1.5 * seconds["bum1.wav"]);
}

TEST_F(SoundEffectsTest, OneShotsStartAndEndAtSilence) {
  for (const TExpected& e : kExpected) {
    if (e.loops) continue;
    const TWav wav = ReadWav(First() / e.file);
    ASSERT_EQ(wav.problem, "") << e.file;
    ASSERT_GT(wav.samples.size(), 2u);
    EXPECT_LE(std::abs(wav.samples.front()), 33) << e.file;  // within 0.1 % of full scale
    EXPECT_LE(std::abs(wav.samples.back()), 33) << e.file;
    // The last 2 ms die away smoothly: no step there larger than 2 % of full scale.
    for (std::size_t i = wav.samples.size() - 88; i + 1 < wav.samples.size(); ++i) {
      ASSERT_LE(std::abs(wav.samples[i + 1] - wav.samples[i]), 655) << e.file << " at sample " << i;
    }
  }
}

TEST_F(SoundEffectsTest, LoopsJoinWithoutASeam) {
  for (const TExpected& e : kExpected) {
    if (!e.loops) continue;
    const TWav wav = ReadWav(First() / e.file);
    ASSERT_EQ(wav.problem, "") << e.file;
    const std::vector<int>& s = wav.samples;
    // The step from the last sample back to the first is an ordinary one: no larger than 95 % of
    // the steps between neighbouring samples.
    std::vector<int> steps;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) steps.push_back(std::abs(s[i + 1] - s[i]));
    std::sort(steps.begin(), steps.end());
    const int typical = steps[steps.size() * 95 / 100];
    EXPECT_LE(std::abs(s.front() - s.back()), typical) << e.file;
    // Nor is there a seam hidden inside: no step anywhere far beyond the largest 1 % of steps.
    EXPECT_LE(steps.back(), 3 * steps[steps.size() * 99 / 100]) << e.file;
    // Steady: every 50 ms stretch, including the one across the seam, within 6 dB of the whole.
    const double whole = Db(Rms(s, 0, s.size()));
    const std::size_t window = 2205;
    std::vector<int> wrapped(s.end() - window / 2, s.end());
    wrapped.insert(wrapped.end(), s.begin(), s.begin() + window / 2);
    EXPECT_NEAR(Db(Rms(wrapped, 0, wrapped.size())), whole, 6.0) << e.file << " across the seam";
    for (std::size_t at = 0; at + window <= s.size(); at += window) {
      EXPECT_NEAR(Db(Rms(s, at, at + window)), whole, 6.0) << e.file << " at " << at / kRate << " s";
    }
  }
}

TEST_F(SoundEffectsTest, HostileScreamsAreLowerThanFriendlyOnes) {
  // Friendly screams are high human voices; hostile ones are low growls: far more of their
  // energy lies below 400 Hz.
  double mostFriendly = 0.0, leastHostile = 1.0;
  for (int k = 1; k <= 4; ++k) {
    const TWav friendly = ReadWav(First() / ("wrzask" + std::to_string(k) + ".wav"));
    const TWav hostile = ReadWav(First() / ("wrwrzask" + std::to_string(k) + ".wav"));
    ASSERT_EQ(friendly.problem, "");
    ASSERT_EQ(hostile.problem, "");
    mostFriendly = std::max(mostFriendly, LowBandShare(friendly.samples, 400.0));
    leastHostile = std::min(leastHostile, LowBandShare(hostile.samples, 400.0));
  }
  EXPECT_GT(leastHostile, 2.0 * mostFriendly)
      << "friendly at most " << mostFriendly << ", hostile at least " << leastHostile;
}

TEST_F(SoundEffectsTest, TwoRunsWriteIdenticalFiles) {
  ASSERT_TRUE(written_) << *error_;
  std::string error;
  TSoundWriteCounts counts;
  ASSERT_TRUE(WriteSoundEffects(*folder_ / "second", error, &counts)) << error;
  EXPECT_EQ(counts.written, 27);
  for (const TExpected& e : kExpected) {
    const std::vector<uint8_t> first = ReadBytes(First() / e.file);
    EXPECT_FALSE(first.empty()) << e.file;
    EXPECT_TRUE(first == ReadBytes(*folder_ / "second" / e.file)) << e.file;
  }
}

TEST_F(SoundEffectsTest, ARunOverUpToDateFilesRewritesOnlyWhatDiffers) {
  ASSERT_TRUE(written_) << *error_;
  const fs::path folder = *folder_ / "again";
  fs::copy(First(), folder);
  std::string error;
  // Spoil one file; the next run rewrites just that one.
  { std::ofstream(folder / "boing.wav", std::ios::binary | std::ios::trunc) << "not a sound"; }
  TSoundWriteCounts counts;
  ASSERT_TRUE(WriteSoundEffects(folder, error, &counts)) << error;
  EXPECT_EQ(counts.written, 1);
  EXPECT_EQ(counts.unchanged, 26);
  EXPECT_EQ(ReadWav(folder / "boing.wav").problem, "");
}

TEST_F(SoundEffectsTest, AFolderThatCannotBeMadeIsReported) {
  const fs::path blocker = *folder_ / "blocker";
  fs::create_directories(*folder_);
  { std::ofstream(blocker) << "a file where a folder should be"; }
  std::string error;
  EXPECT_FALSE(WriteSoundEffects(blocker / "Data", error));
  EXPECT_NE(error.find("blocker"), std::string::npos) << error;
}

}  // namespace
}  // namespace pelicarto::forge
