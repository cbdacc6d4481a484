/*
 * Turns seeds, phases and filter coefficients into samples, and finished signals into WAV bytes.
 * Random numbers feed the noise, a phase accumulator feeds the oscillators, and envelopes and
 * filters shape both. Mixing and mode striking then add layers into one growing buffer, which the
 * whole-signal steps rework in place or copy. Generators, accumulators and filters carry state
 * from one sample to the next, so the same calls in another order give different samples.
 */
#include "sound/synth.h"

#include <algorithm>
#include <cmath>

namespace pelicarto::forge::sound {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  x += 0x9E3779B97F4A7C15ull;
  uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Needs k from 1 to 63, since a shift by the full 64 bits is undefined.
uint64_t RotateLeft(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

// Keeps filter frequencies between 1 Hz and just under half the rate, 21609 Hz at 44100. At 0 Hz
// or half the rate the sine in the biquad formulas vanishes, and the damping with it.
double ClampFrequency(double frequency, int rate) {
  return std::clamp(frequency, 1.0, 0.49 * rate);
}

// Sum over k = first, first + step, ... (k * frequency below the limit) of sin(k * theta) / k,
// the top harmonics tapered.
double HarmonicSum(double phase, double frequency, int rate, double limit, int first, int step) {
  const double top = std::min(limit, 0.45 * rate);
  // Also guards the division below. A tone at or above the limit has no harmonic left and is
  // silent.
  if (frequency <= 0.0 || frequency >= top) return 0.0;
  // For 330 Hz with a limit of 8000 Hz, count is 24. The taper starts at 6000 Hz, so harmonics 1
  // to 18 (5940 Hz) keep full weight and 19 to 24 fade.
  const int count = static_cast<int>(top / frequency);
  const double theta = kTwoPi * (phase - std::floor(phase));
  // sin(k theta) by the Chebyshev recurrence s(k) = 2 cos(theta) s(k-1) - s(k-2).
  const double twoCos = 2.0 * std::cos(theta);
  double previous = 0.0;             // sin(0 * theta)
  double current = std::sin(theta);  // sin(1 * theta)
  double sum = 0.0;
  // Harmonics in the top quarter below the limit fade out gradually, so that a sweeping tone
  // gains and loses harmonics without clicks.
  const double taperFrom = 0.75 * top;
  for (int k = 1; k <= count; ++k) {
    if (k >= first && (k - first) % step == 0) {
      const double f = k * frequency;
      const double weight =
          f <= taperFrom ? 1.0 : 0.5 + 0.5 * std::cos(kPi * (f - taperFrom) / (top - taperFrom));
      sum += weight * current / k;
    }
    // The recurrence advances for skipped harmonics too, because each sine is built from the two
    // before it.
    const double next = twoCos * current - previous;
    previous = current;
    current = next;
  }
  return sum;
}

}  // namespace

// Rounds to the nearest sample, so 0.0005 s gives 22 (from 22.05). Negative durations give none.
std::size_t SampleCount(double seconds, int rate) {
  return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * rate));
}

double TimeOf(std::size_t sample, int rate) {
  return static_cast<double>(sample) / rate;
}

TRandom::TRandom(uint64_t seed) {
  uint64_t x = seed;
  // Xoshiro can never leave an all-zero state. These four words cannot all be zero: x differs at
  // each call and the mixing is one-to-one, so at most one of them is.
  for (uint64_t& s : state_) s = SplitMix64(x);
}

uint64_t TRandom::Next() {
  // The result and t both read state_[1] before it changes, and each xor below uses words already
  // updated, so reordering any of this changes the whole sequence.
  const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

double TRandom::Uniform() {
  // Keeps the top 53 bits, which a double holds exactly. The largest result is 1 - 2^-53, so 1 is
  // never reached.
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

double TRandom::Uniform(double low, double high) {
  return low + (high - low) * Uniform();
}

double TRandom::Bipolar() {
  return 2.0 * Uniform() - 1.0;
}

double TRandom::Gauss() {
  // Flipping the range excludes zero, whose logarithm would be infinite.
  const double u1 = 1.0 - Uniform();  // (0, 1]
  const double u2 = Uniform();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(kTwoPi * u2);
}

// A probability of 0 never succeeds and 1 always does, yet a number is drawn either way, so later
// draws do not shift.
bool TRandom::Chance(double probability) {
  return Uniform() < probability;
}

// Holds a reference, so the generator must outlive this object. The curve takes its points from
// the same sequence as other users of that generator, two here and one more for each segment
// passed.
TSmoothRandom::TSmoothRandom(TRandom& random, double pointsPerSecond, int sampleRate)
    : random_(random), step_(pointsPerSecond / sampleRate), from_(random.Bipolar()), to_(random.Bipolar()) {}

double TSmoothRandom::Next() {
  // The blend is flat at both ends, so segments join without a corner. With 45 points per second a
  // segment lasts 980 samples.
  const double blend = 0.5 - 0.5 * std::cos(kPi * position_);
  const double value = from_ + (to_ - from_) * blend;
  position_ += step_;
  while (position_ >= 1.0) {
    position_ -= 1.0;
    from_ = to_;
    to_ = random_.Bipolar();
  }
  return value;
}

TSignal WhiteNoise(TRandom& random, std::size_t count) {
  TSignal out(count);
  for (double& x : out) x = random.Bipolar();
  return out;
}

TSignal BrownNoise(TRandom& random, std::size_t count) {
  constexpr double kLeak = 0.998;
  // Uniform white noise has a variance of 1/3; the leaky integral's variance is that / (1 - leak^2).
  const double rms = std::sqrt((1.0 / 3.0) / (1.0 - kLeak * kLeak));
  TSignal out(count);
  double y = 0.0;
  // Start from the integrator's settled state rather than from silence.
  for (int i = 0; i < 4000; ++i) y = kLeak * y + random.Bipolar();
  for (double& x : out) {
    y = kLeak * y + random.Bipolar();
    // This sets the RMS, not the peak: rms is about 9.13, so a y above roughly 18.3 gives a sample
    // beyond 1.
    x = 0.5 * y / rms;
  }
  return out;
}

TSignal PinkNoise(TRandom& random, std::size_t count) {
  double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
  TSignal out(count);
  // The first 4000 outputs are thrown away while the filters settle. The slowest, with factor
  // 0.99886, has then forgotten all but about 1% of its zero start.
  for (std::size_t i = 0; i < count + 4000; ++i) {
    const double white = random.Bipolar();
    b0 = 0.99886 * b0 + white * 0.0555179;
    b1 = 0.99332 * b1 + white * 0.0750759;
    b2 = 0.96900 * b2 + white * 0.1538520;
    b3 = 0.86650 * b3 + white * 0.3104856;
    b4 = 0.55000 * b4 + white * 0.5329522;
    b5 = -0.7616 * b5 - white * 0.0168980;
    const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
    // Stored after the sum, so b6 adds the previous sample's white noise to the next output.
    b6 = white * 0.115926;
    if (i >= 4000) out[i - 4000] = 0.15 * pink;
  }
  return out;
}

double Sine(double phase) {
  return std::sin(kTwoPi * (phase - std::floor(phase)));
}

// The full series falls from pi/2 to -pi/2 over a cycle, so 2/pi scales the ramp to about +-1.
double Saw(double phase, double frequency, int rate, double limit) {
  return (2.0 / kPi) * HarmonicSum(phase, frequency, rate, limit, 1, 1);
}

// Step 2 picks the odd harmonics, whose full series sits at +-pi/4, hence the factor 4/pi.
double Square(double phase, double frequency, int rate, double limit) {
  return (4.0 / kPi) * HarmonicSum(phase, frequency, rate, limit, 1, 2);
}

// A new frequency changes only the increment, never the phase already reached, so sweeps stay
// continuous. Wrapping each time keeps precision over long signals.
double TPhase::Advance(double frequency) {
  const double value = phase_;
  phase_ += frequency / rate_;
  phase_ -= std::floor(phase_);
  return value;
}

TBiquad TBiquad::LowPass(double frequency, double q, int rate) {
  TBiquad f;
  f.SetLowPass(frequency, q, rate);
  return f;
}

TBiquad TBiquad::HighPass(double frequency, double q, int rate) {
  TBiquad f;
  f.SetHighPass(frequency, q, rate);
  return f;
}

TBiquad TBiquad::BandPass(double frequency, double q, int rate) {
  TBiquad f;
  f.SetBandPass(frequency, q, rate);
  return f;
}

TBiquad TBiquad::Peak(double frequency, double q, double gainDb, int rate) {
  TBiquad f;
  f.SetPeak(frequency, q, gainDb, rate);
  return f;
}

// Divides through by a0 so that Process can omit it. The delays z1_ and z2_ are left alone.
void TBiquad::SetNormalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

// Here and in the other Set functions q must be above zero. Both coefficient rows sum to 2 - 2c,
// which makes the gain at 0 Hz exactly 1.
void TBiquad::SetLowPass(double frequency, double q, int rate) {
  const double w = kTwoPi * ClampFrequency(frequency, rate) / rate;
  const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  SetNormalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void TBiquad::SetHighPass(double frequency, double q, int rate) {
  const double w = kTwoPi * ClampFrequency(frequency, rate) / rate;
  const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  // The numerator sums to zero, so a constant input dies away; RemoveDc relies on this.
  SetNormalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void TBiquad::SetBandPass(double frequency, double q, int rate) {
  const double w = kTwoPi * ClampFrequency(frequency, rate) / rate;
  const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  SetNormalised(alpha, 0.0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

void TBiquad::SetPeak(double frequency, double q, double gainDb, int rate) {
  const double w = kTwoPi * ClampFrequency(frequency, rate) / rate;
  const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  // Divides by 40 rather than 20 because a acts twice, in the numerator and in the denominator.
  // For 8 dB, a is about 1.585 and the gain at the centre is a squared, about 2.51.
  const double a = std::pow(10.0, gainDb / 40.0);
  SetNormalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

double TBiquad::Process(double x) {
  const double y = b0_ * x + z1_;
  // Uses the old z2_, so it must come before the next line replaces it.
  z1_ = b1_ * x - a1_ * y + z2_;
  z2_ = b2_ * x - a2_ * y;
  return y;
}

TOnePole::TOnePole(double frequency, int rate) {
  SetFrequency(frequency, rate);
}

void TOnePole::SetFrequency(double frequency, int rate) {
  // Lower frequencies bring a_ closer to 1 and smooth more: 100 Hz at 44100 gives about 0.986.
  a_ = std::exp(-kTwoPi * ClampFrequency(frequency, rate) / rate);
}

double TOnePole::Process(double x) {
  y_ = (1.0 - a_) * x + a_ * y_;
  return y_;
}

void TResonator::Set(double frequency, double bandwidth, int rate) {
  const double t = 1.0 / rate;
  // The poles have radius exp(-pi * bandwidth * t), and c_ is minus that radius squared. a_ comes
  // last since it balances the other two; before any Set, the defaults pass the input through
  // unchanged.
  c_ = -std::exp(-kTwoPi * bandwidth * t);
  b_ = 2.0 * std::exp(-kPi * bandwidth * t) * std::cos(kTwoPi * ClampFrequency(frequency, rate) * t);
  a_ = 1.0 - b_ - c_;
}

double TResonator::Process(double x) {
  const double y = a_ * x + b_ * y1_ + c_ * y2_;
  y2_ = y1_;
  y1_ = y;
  return y;
}

void StrikeModes(TSignal& into, std::size_t at, const std::vector<TMode>& modes, double seconds,
                 double gain) {
  const std::size_t count = SampleCount(seconds);
  if (into.size() < at + count) into.resize(at + count, 0.0);
  for (const TMode& mode : modes) {
    if (mode.frequency >= 0.45 * kSampleRate) continue;
    const double w = kTwoPi * mode.frequency / kSampleRate;
    const double c = std::cos(w), s = std::sin(w);
    // The loss per sample: a decay of 0.03 s is 1323 samples, giving a factor of about 0.99924.
    const double fall = std::exp(-1.0 / (mode.decay * kSampleRate));
    // The rotating phasor (re, im) = amplitude * fall^n * (cos, sin)(n w); im is the output.
    double re = gain * mode.amplitude, im = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
      into[at + i] += im;
      // Both new parts need the old pair, hence the temporaries. Rotating this way avoids a sine
      // and an exponential per sample, and im starting at 0 lets a mode enter without a step.
      const double nre = (re * c - im * s) * fall;
      const double nim = (re * s + im * c) * fall;
      re = nre;
      im = nim;
    }
  }
}

// Points must be in time order, because segment only moves forward. Two points at the same time
// make a jump to the later one's level. The first level also holds before its time, and no points
// at all give zeros.
TSignal Envelope(const std::vector<std::pair<double, double>>& p, std::size_t count, int rate) {
  TSignal out(count, p.empty() ? 0.0 : p.back().second);
  std::size_t segment = 0;
  for (std::size_t i = 0; i < count && !p.empty(); ++i) {
    const double t = TimeOf(i, rate);
    while (segment + 1 < p.size() && t >= p[segment + 1].first) ++segment;
    if (t <= p.front().first) {
      out[i] = p.front().second;
    } else if (segment + 1 >= p.size()) {
      out[i] = p.back().second;
    } else {
      const auto& [t0, v0] = p[segment];
      const auto& [t1, v1] = p[segment + 1];
      out[i] = t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
    }
  }
  return out;
}

double AttackDecay(double t, double attack, double decay) {
  if (t <= 0.0) return 0.0;
  // With an attack of 0 this is skipped, so nothing divides by zero and the decay starts at once.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

void Mix(TSignal& into, const TSignal& what, double gain, std::size_t at) {
  if (into.size() < at + what.size()) into.resize(at + what.size(), 0.0);
  for (std::size_t i = 0; i < what.size(); ++i) into[at + i] += gain * what[i];
}

void Multiply(TSignal& signal, const TSignal& by) {
  // Keeps the signal's length and silences whatever lies beyond the end of `by`.
  for (std::size_t i = 0; i < signal.size(); ++i) signal[i] *= i < by.size() ? by[i] : 0.0;
}

void Scale(TSignal& signal, double gain) {
  for (double& x : signal) x *= gain;
}

// The filter is a copy, so the caller's own keeps its state and can be reused.
TSignal Filtered(const TSignal& signal, TBiquad filter) {
  TSignal out(signal.size());
  for (std::size_t i = 0; i < signal.size(); ++i) out[i] = filter.Process(signal[i]);
  return out;
}

void RemoveDc(TSignal& signal, double frequency) {
  signal = Filtered(signal, TBiquad::HighPass(frequency, 0.6));
}

void Saturate(TSignal& signal, double drive) {
  // Dividing by the drive keeps the slope at zero equal to 1 but caps the output at 1 / drive: a
  // drive of 3 limits it to about 0.333.
  for (double& x : signal) x = std::tanh(drive * x) / drive;
}

void FadeIn(TSignal& signal, double seconds) {
  // At least one sample is faded even for 0 s, which is what forces the end to zero. A signal
  // shorter than the fade is faded over its whole length, and an empty one is left alone.
  const std::size_t n = std::min(signal.size(), std::max<std::size_t>(1, SampleCount(seconds)));
  for (std::size_t i = 0; i < n; ++i) signal[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / n);
}

void FadeOut(TSignal& signal, double seconds) {
  const std::size_t n = std::min(signal.size(), std::max<std::size_t>(1, SampleCount(seconds)));
  for (std::size_t j = 0; j < n; ++j) {
    signal[signal.size() - 1 - j] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(j) / n);
  }
}

double Peak(const TSignal& signal) {
  double peak = 0.0;
  for (const double x : signal) peak = std::max(peak, std::abs(x));
  return peak;
}

void Normalise(TSignal& signal, double peakDb) {
  const double peak = Peak(signal);
  // A silent signal stays as it is, since it has no peak to divide by.
  if (peak > 0.0) Scale(signal, std::pow(10.0, peakDb / 20.0) / peak);
}

TSignal LoopFromStretch(const TSignal& stretch, std::size_t length, std::size_t fade) {
  TSignal out(stretch.begin(),
              stretch.begin() + static_cast<std::ptrdiff_t>(std::min(length, stretch.size())));
  out.resize(length, 0.0);
  // The fade shrinks to the spare material past `length`. With none to spare the start is left
  // unblended, and a short stretch is padded with zeros.
  fade = std::min({fade, length, stretch.size() > length ? stretch.size() - length : 0});
  for (std::size_t i = 0; i < fade; ++i) {
    const double w = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
    // The squared weights add up to 1, which holds the power steady for unrelated noise. With a
    // fade of 4, the first sample takes 0.195 of the start and 0.981 of the tail.
    out[i] = stretch[i] * std::sin(0.5 * kPi * w) + stretch[length + i] * std::cos(0.5 * kPi * w);
  }
  return out;
}

void StartAtZeroCrossing(TSignal& loop) {
  const std::size_t n = loop.size();
  if (n < 2) return;
  std::size_t best = 0;
  double bestStep = -1.0;
  for (std::size_t i = 0; i < n; ++i) {
    // Wraps around, so sample 0 is compared with the last one.
    const double before = loop[(i + n - 1) % n];
    // A real step is always positive, so -1 can mark that none was found. Without a crossing, best
    // stays 0 and the rotation changes nothing.
    if (before < 0.0 && loop[i] >= 0.0 && (bestStep < 0.0 || loop[i] - before < bestStep)) {
      best = i;
      bestStep = loop[i] - before;
    }
  }
  std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(best), loop.end());
}

TSignal Decimate(const TSignal& signal, int factor) {
  if (factor <= 1) return signal;
  const int half = 24 * factor;
  // Equals 0.45 of the output rate, just under its half, so little is left to fold back. A factor
  // of 4 gives 0.1125 and 193 taps.
  const double cutoff = 0.45 / factor;  // of the input rate
  std::vector<double> taps(2 * half + 1);
  double sum = 0.0;
  for (int k = -half; k <= half; ++k) {
    const double x = 2.0 * cutoff * k;
    const double sinc = k == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
    const double n = static_cast<double>(k + half) / (2 * half);
    const double blackman = 0.42 - 0.5 * std::cos(kTwoPi * n) + 0.08 * std::cos(2.0 * kTwoPi * n);
    taps[k + half] = sinc * blackman;
    sum += taps[k + half];
  }
  // Makes the taps sum to 1, so a constant level passes unchanged.
  for (double& t : taps) t /= sum;
  const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(signal.size());
  TSignal out(signal.size() / factor);
  for (std::size_t m = 0; m < out.size(); ++m) {
    const std::ptrdiff_t centre = static_cast<std::ptrdiff_t>(m) * factor;
    double acc = 0.0;
    for (int k = -half; k <= half; ++k) {
      // The taps are centred on the kept sample, so the output is not delayed. Samples outside the
      // signal count as zero, which lowers the level near both ends.
      const std::ptrdiff_t j = centre - k;
      if (j >= 0 && j < size) acc += taps[k + half] * signal[j];
    }
    out[m] = acc;
  }
  return out;
}

std::vector<uint8_t> EncodeWav(const TSignal& signal) {
  const uint32_t dataBytes = static_cast<uint32_t>(signal.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  auto text = [&](const char* s) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(s[i]));
  };
  // Writes the low byte first by shifting, as WAV requires, whatever the host's byte order.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  text("RIFF");
  // Counts what follows this field: 4 bytes of form type, 24 of format chunk and 8 of data header,
  // then the samples.
  u32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  u32(kSampleRate * 2);  // bytes per second
  u16(2);                // bytes per frame
  u16(16);               // bits per sample
  text("data");
  u32(dataBytes);
  for (const double x : signal) {
    // Limits before narrowing, so a sample of 1.2 (39320) flattens to 32767 instead of wrapping to
    // a negative value.
    const long v = std::clamp(std::lround(x * 32767.0), -32767L, 32767L);
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return out;
}

}  // namespace pelicarto::forge::sound
