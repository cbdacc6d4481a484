// The three looping sounds. Each is made from a longer stretch of noise whose end is
// cross-faded into its start (LoopFromStretch), so the loop has no seam; everything tonal or
// periodic added afterwards completes a whole number of cycles within the loop. Finally each
// loop is turned to start at a gentle zero crossing.

#include <cmath>

#include "sound/generators.h"

namespace pelicarto::forge::sound {
namespace {

// A whole number of cycles of `cycles` per loop of `length` samples, at sample i.
double LoopSine(double cycles, std::size_t i, std::size_t length, double offset = 0.0) {
  return std::sin(kTwoPi * (cycles * static_cast<double>(i) / static_cast<double>(length)) + offset);
}

}  // namespace

// The lander's engine: a deep, steady rocket roar: low-passed brown noise, a band of rumble
// around 55 Hz, a thin hiss of the jet near 1.8 kHz flickering with a random combustion flutter,
// and a slow wobble of the loudness (three and seven cycles per loop). Loops, 1.6 s.
TSignal MakeLanderEngine() {
  TRandom random(0x5117);
  const std::size_t length = SampleCount(1.6), fade = SampleCount(0.25), warm = SampleCount(0.3);
  const std::size_t total = warm + length + fade;
  const TSignal roar = Filtered(BrownNoise(random, total), TBiquad::LowPass(420.0, 0.8));
  const TSignal rumble = Filtered(BrownNoise(random, total), TBiquad::BandPass(55.0, 1.2));
  const TSignal hiss = Filtered(WhiteNoise(random, total), TBiquad::BandPass(1800.0, 0.6));
  TSmoothRandom flutter(random, 25.0);
  TSignal stretch(total);
  for (std::size_t i = 0; i < total; ++i) {
    const double f = flutter.Next();
    stretch[i] = roar[i] * (1.0 + 0.15 * f) + 2.5 * rumble[i] + 0.6 * hiss[i] * (1.0 + 0.6 * f);
  }
  RemoveDc(stretch);
  stretch.erase(stretch.begin(), stretch.begin() + static_cast<std::ptrdiff_t>(warm));
  TSignal loop = LoopFromStretch(stretch, length, fade);
  for (std::size_t i = 0; i < length; ++i) {
    loop[i] *= 1.0 + 0.10 * LoopSine(3, i, length) + 0.05 * LoopSine(7, i, length, 1.3);
  }
  StartAtZeroCrossing(loop);
  return loop;
}

// A fighter's engine: a harsher jet whine: a buzzy band-limited sawtooth at 150 Hz with a slow
// vibrato, the turbine's whine at its 16th and 24th harmonics, a band of jet noise around 1.1 kHz
// and some low roar, saturated for grit. Every tone completes whole cycles in the loop (the
// vibrato's phase offset returns to zero at the loop's end). Loops, 1.2 s.
TSignal MakeFighterEngine() {
  TRandom random(0x3F1E);
  const std::size_t length = SampleCount(1.2), fade = SampleCount(0.2), warm = SampleCount(0.2);
  const std::size_t total = warm + length + fade;
  const TSignal jet = Filtered(WhiteNoise(random, total), TBiquad::BandPass(1100.0, 0.7));
  const TSignal roar = Filtered(BrownNoise(random, total), TBiquad::LowPass(300.0, 0.7));
  TSignal stretch(total);
  for (std::size_t i = 0; i < total; ++i) stretch[i] = 0.5 * jet[i] + 0.5 * roar[i];
  RemoveDc(stretch);
  stretch.erase(stretch.begin(), stretch.begin() + static_cast<std::ptrdiff_t>(warm));
  TSignal loop = LoopFromStretch(stretch, length, fade);

  const double seconds = TimeOf(length);
  const double base = 180.0 / seconds;       // 150 Hz: 180 cycles a loop
  const double vibratoRate = 5.0 / seconds;  // five cycles a loop
  const double depth = 0.012;
  for (std::size_t i = 0; i < length; ++i) {
    const double t = TimeOf(i);
    // The phase of base * (1 + depth sin(2 pi vibratoRate t)), integrated exactly.
    const double phase =
        base * t + depth * base / (kTwoPi * vibratoRate) * (1.0 - std::cos(kTwoPi * vibratoRate * t));
    const double buzz = Saw(phase, base, kSampleRate, 6000.0);
    const double whine = Sine(16.0 * phase) + 0.6 * Sine(24.0 * phase);
    loop[i] += 0.35 * buzz + 0.22 * whine;
  }
  Saturate(loop, 1.8);
  StartAtZeroCrossing(loop);
  return loop;
}

// A rocket in flight: a hissing rush: high-passed white noise with a band near 3.5 kHz, a
// little low roar under it, crackling with a fast random flutter, plus a gentle periodic flutter
// (nine cycles per loop). Loops, 1.0 s.
TSignal MakeRocketFlight() {
  TRandom random(0x7A1E7A);
  const std::size_t length = SampleCount(1.0), fade = SampleCount(0.2), warm = SampleCount(0.2);
  const std::size_t total = warm + length + fade;
  const TSignal hiss = Filtered(WhiteNoise(random, total), TBiquad::HighPass(1500.0, 0.7));
  const TSignal band = Filtered(WhiteNoise(random, total), TBiquad::BandPass(3500.0, 0.9));
  const TSignal roar = Filtered(BrownNoise(random, total), TBiquad::LowPass(500.0, 0.7));
  TSmoothRandom crackle(random, 40.0);
  TSignal stretch(total);
  for (std::size_t i = 0; i < total; ++i) {
    stretch[i] = (0.5 * hiss[i] + 0.8 * band[i]) * (1.0 + 0.3 * crackle.Next()) + 0.35 * roar[i];
  }
  RemoveDc(stretch);
  stretch.erase(stretch.begin(), stretch.begin() + static_cast<std::ptrdiff_t>(warm));
  TSignal loop = LoopFromStretch(stretch, length, fade);
  for (std::size_t i = 0; i < length; ++i) loop[i] *= 1.0 + 0.08 * LoopSine(9, i, length);
  StartAtZeroCrossing(loop);
  return loop;
}

}  // namespace pelicarto::forge::sound
