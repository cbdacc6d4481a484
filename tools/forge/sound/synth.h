#pragma once
// Building blocks for synthesising the game's sound effects: a seeded random generator, noise,
// oscillators, filters, envelopes, whole-signal steps (mixing, fades, normalising, seamless loops,
// down-sampling) and the 16-bit WAV encoder. Everything is plain double arithmetic without any
// clock or outside source of randomness, so one program always makes the same samples.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pelicarto::forge::sound {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// A mono signal, nominally within [-1, 1], at kSampleRate unless said otherwise.
using TSignal = std::vector<double>;

std::size_t SampleCount(double seconds, int rate = kSampleRate);
double TimeOf(std::size_t sample, int rate = kSampleRate);

// xoshiro256** seeded through splitmix64: the same seed gives the same numbers everywhere.
class TRandom {
 public:
  explicit TRandom(uint64_t seed);
  uint64_t Next();
  double Uniform();  // [0, 1)
  double Uniform(double low, double high);
  double Bipolar();  // [-1, 1)
  double Gauss();    // standard normal
  bool Chance(double probability);

 private:
  uint64_t state_[4];
};

// A smooth random curve: random points every 1/rate seconds joined by cosine interpolation, in
// [-1, 1]. For wobble, jitter and flutter.
class TSmoothRandom {
 public:
  TSmoothRandom(TRandom& random, double pointsPerSecond, int sampleRate = kSampleRate);
  double Next();

 private:
  TRandom& random_;
  double step_;
  double position_ = 0.0;
  double from_;
  double to_;
};

// Noise.
TSignal WhiteNoise(TRandom& random, std::size_t count);
// Brown (red) noise: leaky integration of white noise, scaled to an RMS near 0.5.
TSignal BrownNoise(TRandom& random, std::size_t count);
// Pink noise (Paul Kellett's filter bank), scaled to an RMS near 0.3.
TSignal PinkNoise(TRandom& random, std::size_t count);

// Oscillators take the phase in cycles (any real; only the fraction matters).
double Sine(double phase);
// A band-limited sawtooth (falling ramp) of the given frequency: its harmonics up to the limit,
// each weighted by 1/k, those in the top quarter below the limit fading out smoothly (a sweeping
// tone gains and loses harmonics without clicks).
double Saw(double phase, double frequency, int rate = kSampleRate, double limit = 18000.0);
// A band-limited square wave (odd harmonics, 1/k).
double Square(double phase, double frequency, int rate = kSampleRate, double limit = 18000.0);

// A phase accumulator in cycles, kept in [0, 1).
class TPhase {
 public:
  explicit TPhase(double start = 0.0, int rate = kSampleRate) : phase_(start), rate_(rate) {}
  // Returns the phase and then moves it on by one sample of the frequency.
  double Advance(double frequency);
  double Value() const { return phase_; }

 private:
  double phase_;
  int rate_;
};

// A second-order filter (RBJ cookbook), transposed direct form II. The Set functions keep the
// state, so a filter can sweep.
class TBiquad {
 public:
  static TBiquad LowPass(double frequency, double q, int rate = kSampleRate);
  static TBiquad HighPass(double frequency, double q, int rate = kSampleRate);
  static TBiquad BandPass(double frequency, double q, int rate = kSampleRate);  // 0 dB at the centre
  static TBiquad Peak(double frequency, double q, double gainDb, int rate = kSampleRate);
  void SetLowPass(double frequency, double q, int rate = kSampleRate);
  void SetHighPass(double frequency, double q, int rate = kSampleRate);
  void SetBandPass(double frequency, double q, int rate = kSampleRate);
  void SetPeak(double frequency, double q, double gainDb, int rate = kSampleRate);
  double Process(double x);
  void Reset() { z1_ = z2_ = 0.0; }

 private:
  void SetNormalised(double b0, double b1, double b2, double a0, double a1, double a2);
  double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
  double z1_ = 0.0, z2_ = 0.0;
};

// A one-pole low-pass, for smoothing and gentle tilts.
class TOnePole {
 public:
  explicit TOnePole(double frequency, int rate = kSampleRate);
  void SetFrequency(double frequency, int rate = kSampleRate);
  double Process(double x);

 private:
  double a_ = 0.0;
  double y_ = 0.0;
};

// A two-pole resonator with unit gain at 0 Hz (as in formant synthesisers): centre frequency and
// bandwidth in Hz.
class TResonator {
 public:
  void Set(double frequency, double bandwidth, int rate = kSampleRate);
  double Process(double x);

 private:
  double a_ = 1.0, b_ = 0.0, c_ = 0.0;
  double y1_ = 0.0, y2_ = 0.0;
};

// A decaying sinusoid, the mode of a struck object: starts at its peak phase 0 with amplitude 1.
struct TMode {
  double frequency;
  double decay;  // seconds to fall by 1/e
  double amplitude;
};
// Adds the modes, struck at sample `at`, into `into` (grown as needed) for `seconds`.
void StrikeModes(TSignal& into, std::size_t at, const std::vector<TMode>& modes, double seconds,
                 double gain = 1.0);

// Envelopes.
// A piecewise-linear curve through (time in seconds, level) points, held after the last point.
TSignal Envelope(const std::vector<std::pair<double, double>>& points, std::size_t count,
                 int rate = kSampleRate);
// 0 before `attack` seconds have passed (linear rise), then exp(-(t - attack) / decay).
double AttackDecay(double t, double attack, double decay);

// Whole-signal steps.
// Adds gain * what into `into` starting at sample `at`, growing `into` when needed.
void Mix(TSignal& into, const TSignal& what, double gain = 1.0, std::size_t at = 0);
void Multiply(TSignal& signal, const TSignal& by);
void Scale(TSignal& signal, double gain);
TSignal Filtered(const TSignal& signal, TBiquad filter);
// Removes DC and sub-audio drift with a gentle second-order high-pass.
void RemoveDc(TSignal& signal, double frequency = 18.0);
// tanh soft clipping with the given drive, keeping the level of small signals.
void Saturate(TSignal& signal, double drive);
// Raised-cosine fades that reach exactly zero at the very first and very last sample.
void FadeIn(TSignal& signal, double seconds);
void FadeOut(TSignal& signal, double seconds);
double Peak(const TSignal& signal);
// Scales to the given peak level in dBFS.
void Normalise(TSignal& signal, double peakDb);
// Makes a seamless loop of `length` samples from a longer stretch of stationary, noise-like
// sound (at least length + fade samples): the stretch's end is cross-faded (equal power) into its
// start, so the sample after the loop's last one is the one that followed it in the stretch.
TSignal LoopFromStretch(const TSignal& stretch, std::size_t length, std::size_t fade);
// Rotates a seamless loop so that it starts at its gentlest upward zero crossing: the step from
// its last sample back to its first is then among its smallest.
void StartAtZeroCrossing(TSignal& loop);
// Low-pass filters and keeps every factor-th sample (windowed-sinc, for oversampled synthesis).
TSignal Decimate(const TSignal& signal, int factor);

// A 44.1 kHz 16-bit mono PCM WAV file of the signal (rounded, limited to +-32767).
std::vector<uint8_t> EncodeWav(const TSignal& signal);

}  // namespace pelicarto::forge::sound
