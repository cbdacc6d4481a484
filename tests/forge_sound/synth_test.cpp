// The synthesis building blocks: the random generator, filters, fades, loops, down-sampling and
// the WAV encoder.

#include "sound/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pelicarto::forge::sound {
namespace {

// Each test feeds one building block an input whose outcome can be worked out beforehand, mostly a
// sine, a constant or a few literal samples, and measures what comes out. Filter and decimation
// tests read the level through SettledPeak, which skips the start-up transient; oscillator tests
// read single harmonics through Amplitude. Random input comes from fixed seeds, so failures
// repeat. The tests share no state and can run in any order.
TSignal SineWave(double hz, std::size_t count, int rate = kSampleRate) {
  TSignal s(count);
  for (std::size_t i = 0; i < count; ++i) s[i] = std::sin(kTwoPi * hz * i / rate);
  return s;
}

// Peak over the third quarter: after a filter has settled, before the signal's end.
double SettledPeak(const TSignal& s) {
  double peak = 0.0;
  for (std::size_t i = s.size() / 2; i < s.size() * 3 / 4; ++i) peak = std::max(peak, std::abs(s[i]));
  return peak;
}

TEST(SynthRandom, SameSeedSameNumbersOtherSeedOthers) {
  TRandom a(42), b(42), c(43);
  int differ = 0;
  for (int i = 0; i < 100; ++i) {
    const uint64_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    // Adds 1 for each draw where the other seed gives a different number; at most 4 equal draws in
    // 100 are tolerated.
    differ += x != c.Next();
  }
  EXPECT_GT(differ, 95);
}

TEST(SynthRandom, UniformStaysInRangeAndCoversIt) {
  TRandom r(7);
  double low = 1.0, high = 0.0, sum = 0.0;
  for (int i = 0; i < 100000; ++i) {
    const double u = r.Uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    low = std::min(low, u);
    high = std::max(high, u);
    sum += u;
  }
  EXPECT_LT(low, 0.001);
  EXPECT_GT(high, 0.999);
  // The mean of 100000 uniform draws strays by about 0.0009, so 0.01 catches a bias and not
  // chance.
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST(SynthFilters, LowPassKeepsLowsAndCutsHighs) {
  const TBiquad lowPass = TBiquad::LowPass(1000.0, 0.707);
  EXPECT_NEAR(SettledPeak(Filtered(SineWave(100.0, 8820), lowPass)), 1.0, 0.02);
  EXPECT_LT(SettledPeak(Filtered(SineWave(10000.0, 8820), lowPass)), 0.02);  // about -40 dB
}

TEST(SynthFilters, BandPassPeaksAtItsCentre) {
  const TBiquad bandPass = TBiquad::BandPass(2000.0, 4.0);
  EXPECT_NEAR(SettledPeak(Filtered(SineWave(2000.0, 8820), bandPass)), 1.0, 0.02);
  // Both outer tones lie two octaves from the centre, where a second-order band-pass with a Q of 4
  // passes about 0.07.
  EXPECT_LT(SettledPeak(Filtered(SineWave(500.0, 8820), bandPass)), 0.1);
  EXPECT_LT(SettledPeak(Filtered(SineWave(8000.0, 8820), bandPass)), 0.1);
}

TEST(SynthFilters, ResonatorHasUnitGainAtZeroHertz) {
  TResonator r;
  r.Set(800.0, 100.0);
  double y = 0.0;
  // A constant input is a 0 Hz signal, so once the ringing has died away the output is the gain
  // there.
  for (int i = 0; i < 20000; ++i) y = r.Process(1.0);
  EXPECT_NEAR(y, 1.0, 1e-6);
}

// The amplitude of the component at `hz` in one second of signal (a whole number of cycles).
double Amplitude(const TSignal& second, double hz) {
  // Correlating with both cosine and sine makes the result independent of phase. A tone of
  // amplitude A sums to A * N / 2, hence the final factor 2 / N. Other whole-hertz tones cancel
  // over the full second, which is what allows limits as tight as 1e-6.
  double re = 0.0, im = 0.0;
  for (std::size_t i = 0; i < second.size(); ++i) {
    re += second[i] * std::cos(kTwoPi * hz * i / kSampleRate);
    im += second[i] * std::sin(kTwoPi * hz * i / kSampleRate);
  }
  return 2.0 * std::hypot(re, im) / second.size();
}

TEST(SynthOscillators, BandLimitedSawHasItsHarmonicsUpToTheLimitOnly) {
  TSignal saw(kSampleRate);
  TPhase phase;
  for (double& x : saw) x = Saw(phase.Advance(1000.0), 1000.0, kSampleRate, 8000.0);
  // Harmonic n of a full-scale sawtooth has amplitude 2 / (pi * n): about 0.637 here and 0.212 at
  // 3000 Hz.
  EXPECT_NEAR(Amplitude(saw, 1000.0), 2.0 / kPi, 1e-3);
  EXPECT_NEAR(Amplitude(saw, 3000.0), 2.0 / kPi / 3.0, 1e-3);
  EXPECT_GT(Amplitude(saw, 7000.0), 0.0);  // fading out near the limit
  for (double hz = 8000.0; hz < 20000.0; hz += 1000.0) EXPECT_LT(Amplitude(saw, hz), 1e-6) << hz;
  EXPECT_LT(Amplitude(saw, 1500.0), 1e-6);
}

TEST(SynthOscillators, SquareHasOddHarmonicsOnly) {
  TSignal square(kSampleRate);
  TPhase phase;
  for (double& x : square) x = Square(phase.Advance(500.0), 500.0);
  // Odd harmonic n of a square wave has amplitude 4 / (pi * n), so the fundamental, about 1.273,
  // exceeds the wave's own peak of 1.
  EXPECT_NEAR(Amplitude(square, 500.0), 4.0 / kPi, 1e-3);
  EXPECT_NEAR(Amplitude(square, 1500.0), 4.0 / kPi / 3.0, 1e-3);
  EXPECT_LT(Amplitude(square, 1000.0), 1e-6);
}

TEST(SynthSteps, FadesReachExactSilenceAtTheEnds) {
  TSignal s(1000, 0.8);
  FadeIn(s, 0.005);
  FadeOut(s, 0.005);
  EXPECT_EQ(s.front(), 0.0);
  EXPECT_EQ(s.back(), 0.0);
  // Each fade covers roughly 220 of the 1000 samples, so the middle must be untouched.
  EXPECT_DOUBLE_EQ(s[500], 0.8);
}

TEST(SynthSteps, NormaliseSetsThePeak) {
  // The largest magnitude is the negative sample: the peak must be taken from absolute values, and
  // scaling it to about 0.501 must keep its sign.
  TSignal s = {0.1, -0.4, 0.2};
  Normalise(s, -6.0);
  EXPECT_NEAR(Peak(s), std::pow(10.0, -6.0 / 20.0), 1e-12);
  EXPECT_LT(s[1], 0.0);
}

TEST(SynthSteps, LoopFromStretchJoinsItsEndToItsStart) {
  TRandom random(3);
  // Low-passed noise changes little between neighbours, so a bad join would stand out. The loop
  // needs 2000 samples plus 500 more to fade from.
  const TSignal stretch = Filtered(WhiteNoise(random, 3000), TBiquad::LowPass(500.0, 0.7));
  const TSignal loop = LoopFromStretch(stretch, 2000, 500);
  ASSERT_EQ(loop.size(), 2000u);
  // After the fade the loop is the stretch itself; the loop's first sample continues from its
  // last as the stretch did (it is mostly the stretch's sample 2000).
  for (std::size_t i = 500; i < 2000; ++i) ASSERT_EQ(loop[i], stretch[i]);
  EXPECT_NEAR(loop[0], stretch[2000], 0.01 * Peak(stretch));
  EXPECT_LT(std::abs(loop[0] - loop[1999]),
            2.0 * std::abs(stretch[2000] - stretch[1999]) + 0.01 * Peak(stretch));
}

TEST(SynthSteps, StartAtZeroCrossingTurnsTheLoopWithoutChangingIt) {
  TSignal loop(100);
  for (std::size_t i = 0; i < loop.size(); ++i)
    loop[i] = std::sin(kTwoPi * (i + 37.3) / 100.0) + 0.01 * (i % 3);
  TSignal turned = loop;
  // The only upward crossing lies between sample 62 (about -0.024) and sample 63 (about 0.019), so
  // the turned loop begins with the latter and ends with the former.
  StartAtZeroCrossing(turned);
  ASSERT_EQ(turned.size(), loop.size());
  EXPECT_GE(turned.front(), 0.0);
  EXPECT_LT(turned.back(), 0.0);
  // The same samples in the same circular order.
  const auto at = std::find(loop.begin(), loop.end(), turned.front()) - loop.begin();
  for (std::size_t i = 0; i < loop.size(); ++i) ASSERT_EQ(turned[i], loop[(at + i) % loop.size()]);
}

TEST(SynthSteps, DecimateKeepsLowTonesAndRemovesHighOnes) {
  constexpr int kRate4 = 4 * kSampleRate;
  EXPECT_NEAR(SettledPeak(Decimate(SineWave(1000.0, 4 * 8820, kRate4), 4)), 1.0, 0.01);
  // 30 kHz is above the output's Nyquist frequency: it must not fold back.
  EXPECT_LT(SettledPeak(Decimate(SineWave(30000.0, 4 * 8820, kRate4), 4)), 0.01);
  // Four input samples make one output sample: 400 / 4 = 100.
  EXPECT_EQ(Decimate(TSignal(400, 0.0), 4).size(), 100u);
}

TEST(SynthWav, EncodesA44kHz16BitMonoFile) {
  const std::vector<uint8_t> bytes = EncodeWav({0.0, 0.5, -1.0, 2.0});
  ASSERT_EQ(bytes.size(), 44u + 8u);
  // The RIFF size of 44 is the 52-byte file less its first 8 bytes; it matches the header length
  // only by coincidence.
  const std::vector<uint8_t> header = {'R',  'I',  'F', 'F', 44,  0,   0,   0,   'W', 'A', 'V', 'E',
                                       'f',  'm',  't', ' ', 16,  0,   0,   0,   1,   0,   1,   0,
                                       0x44, 0xAC, 0,   0,  // 44100
                                       0x88, 0x58, 1,   0,  // 88200 bytes a second
                                       2,    0,    16,  0,   'd', 'a', 't', 'a', 8,   0,   0,   0};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 44), header);
  // Joins the low byte and the high byte, then the cast to 16 bits restores the sign.
  auto sample = [&](int k) { return static_cast<int16_t>(bytes[44 + 2 * k] | (bytes[45 + 2 * k] << 8)); };
  EXPECT_EQ(sample(0), 0);
  EXPECT_EQ(sample(1), 16384);   // 0.5 * 32767 rounded
  EXPECT_EQ(sample(2), -32767);  // full scale, symmetric
  EXPECT_EQ(sample(3), 32767);   // beyond full scale is limited
}

}  // namespace
}  // namespace pelicarto::forge::sound
