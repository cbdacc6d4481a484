// The MP3s the build rendered into the game folder: that they exist, what sox reads in them
// (stereo, 44.1 kHz, bitrate, length, no clipping, no silence), and that the game's own decoder
// (libsndfile) loads each one, sample-exact for the loops, at one loudness, with no click where
// a loop comes round. Skipped, with the reason, in builds that do not render the music.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "audio.h"
#include "render.h"
#include "songs.h"

#if PELICARTO_MUSIC_SNDFILE
#include <sndfile.h>
#endif

namespace pelicarto::music {
namespace {

std::string Mp3(const Song& s) { return std::string(PELICARTO_MUSIC_DIR) + "/" + s.name + ".mp3"; }

// Output (stdout and stderr) and exit status of a shell command.
std::pair<std::string, int> Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {"", -1};
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

bool SoxReadsMp3() {
  static const bool yes = Shell("sox --help-format mp3").first.find("mp3") != std::string::npos &&
                          Shell("sox --version").second == 0;
  return yes;
}

double StatValue(const std::string& stat, const std::string& label) {
  const size_t at = stat.find(label);
  if (at == std::string::npos) throw std::runtime_error("sox stat has no \"" + label + "\":\n" + stat);
  return std::stod(stat.substr(stat.find(':', at) + 1));
}

class RenderedMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PELICARTO_MUSIC_RENDERED)
      GTEST_SKIP() << "the music is not rendered in this build (PELICARTO_GAME is OFF, or fluidsynth, lame or the "
                      "sound font was missing at configure time)";
  }
  const std::vector<Song>& Songs() {
    static const std::vector<Song> songs = ComposeAll();
    return songs;
  }
  // The length the mastering gives: a loop exactly, a one-shot with at most its tail.
  std::pair<double, double> Range(const Song& s) {
    if (s.loop) {
      const double exact = static_cast<double>(LoopFrames(s, 44100)) / 44100;
      return {exact, exact};
    }
    return {s.Seconds(), s.Seconds() + s.tailSeconds};
  }
};

TEST_F(RenderedMusic, EveryTrackIsInTheGameFolder) {
  for (const Song& s : Songs()) {
    EXPECT_TRUE(std::filesystem::is_regular_file(Mp3(s))) << Mp3(s);
    if (std::filesystem::is_regular_file(Mp3(s))) {
      EXPECT_GT(std::filesystem::file_size(Mp3(s)), 50'000u) << s.name;
    }
  }
}

TEST_F(RenderedMusic, SoxInfoShowsStereo44100AtTheRightLength) {
  if (!SoxReadsMp3()) GTEST_SKIP() << "sox with MP3 support is not installed (packages sox, libsox-fmt-mp3)";
  for (const Song& s : Songs()) {
    SCOPED_TRACE(s.name);
    const std::string f = "'" + Mp3(s) + "'";
    EXPECT_EQ(std::stoi(Shell("sox --i -c " + f).first), 2);
    EXPECT_EQ(std::stoi(Shell("sox --i -r " + f).first), 44100);
    const std::string bitrate = Shell("sox --i -B " + f).first;
    EXPECT_GE(std::stod(bitrate), 128.0) << bitrate;
    EXPECT_NE(bitrate.find('k'), std::string::npos) << bitrate;
    // sox's MP3 reader keeps the encoder's delay and padding (under 0.1 s) that LAME records.
    const double seconds = std::stod(Shell("sox --i -D " + f).first);
    const auto [low, high] = Range(s);
    EXPECT_GE(seconds, low - 0.01);
    EXPECT_LE(seconds, high + 0.12);
  }
}

TEST_F(RenderedMusic, SoxStatShowsNoClippingAndNoSilence) {
  if (!SoxReadsMp3()) GTEST_SKIP() << "sox with MP3 support is not installed (packages sox, libsox-fmt-mp3)";
  for (const Song& s : Songs()) {
    SCOPED_TRACE(s.name);
    const auto [stat, status] = Shell("sox '" + Mp3(s) + "' -n stat");
    ASSERT_EQ(status, 0) << stat;
    const double peak = std::max(std::abs(StatValue(stat, "Maximum amplitude")), std::abs(StatValue(stat, "Minimum amplitude")));
    const double rms = StatValue(stat, "RMS     amplitude");
    EXPECT_LT(peak, 0.93) << "peak " << 20 * std::log10(peak) << " dBFS";  // mastered to -1.5 dBFS
    EXPECT_GT(rms, 0.03) << "RMS " << 20 * std::log10(rms) << " dBFS";      // -30 dBFS
    EXPECT_GT(peak, 0.2);
  }
}

#if PELICARTO_MUSIC_SNDFILE
Audio Decode(const std::string& path, SF_INFO& info) {
  info = SF_INFO{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (f == nullptr) throw std::runtime_error("libsndfile cannot open " + path + ": " + sf_strerror(nullptr));
  Audio a;
  a.rate = info.samplerate;
  std::vector<float> buffer(4096 * static_cast<size_t>(std::max(1, info.channels)));
  sf_count_t n;
  while ((n = sf_readf_float(f, buffer.data(), 4096)) > 0) {
    for (sf_count_t i = 0; i < n; ++i) {
      a.left.push_back(buffer[static_cast<size_t>(i * info.channels)]);
      a.right.push_back(buffer[static_cast<size_t>(i * info.channels + info.channels - 1)]);
    }
  }
  sf_close(f);
  return a;
}

TEST_F(RenderedMusic, TheGamesDecoderLoadsEveryTrack) {
  double quietest = 0, loudest = -100;
  for (const Song& s : Songs()) {
    SCOPED_TRACE(s.name);
    SF_INFO info;
    Audio a;
    ASSERT_NO_THROW(a = Decode(Mp3(s), info));
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(static_cast<size_t>(info.frames), a.Frames());
    if (s.loop) {
      // libsndfile honours LAME's gapless header: the loop comes back sample-exact.
      EXPECT_EQ(a.Frames(), LoopFrames(s, 44100));
    } else {
      const auto [low, high] = Range(s);
      EXPECT_GE(a.Frames(), static_cast<size_t>(low * 44100));
      EXPECT_LE(a.Frames(), static_cast<size_t>(high * 44100) + 1);
    }
    const double lufs = IntegratedLufs(a);
    EXPECT_NEAR(lufs, -18.0, 1.0);
    quietest = std::min(quietest, lufs);
    loudest = std::max(loudest, lufs);
    // No stretch of a second or more falls silent (below -55 dBFS) while the music plays.
    const size_t window = 44100;
    const size_t musicEnd = std::min(a.Frames(), static_cast<size_t>(s.Seconds() * 44100));
    for (size_t at = 0; at + window <= musicEnd; at += window / 2) {
      double sum = 0;
      for (size_t i = at; i < at + window; ++i) sum += double{a.left[i]} * a.left[i] + double{a.right[i]} * a.right[i];
      const double db = 10 * std::log10(sum / (2.0 * window) + 1e-20);
      EXPECT_GT(db, -55.0) << "silent at " << static_cast<double>(at) / 44100 << " s";
    }
    if (s.loop) {
      // Where the loop comes round the step between samples is no bigger than steps inside it.
      std::vector<float> steps;
      for (size_t i = 0; i + 1 < a.Frames(); ++i) steps.push_back(std::abs(a.left[i + 1] - a.left[i]));
      std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
      const float typicalMax = steps[steps.size() * 999 / 1000];
      EXPECT_LE(std::abs(a.left.front() - a.left.back()), typicalMax);
      EXPECT_LE(std::abs(a.right.front() - a.right.back()), typicalMax * 1.5f);
    }
  }
  EXPECT_LE(loudest - quietest, 1.0) << "loudness-matched within 1 LU";
}
#else
TEST_F(RenderedMusic, TheGamesDecoderLoadsEveryTrack) {
  GTEST_SKIP() << "libsndfile (the game's decoder) was not found when configuring the tests";
}
#endif

}  // namespace
}  // namespace pelicarto::music
