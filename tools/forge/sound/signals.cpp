// The cockpit's alarms and the target-lock beep: three alarms that differ in pitch, contour and
// timbre so that each can be told apart at once, each shorter than the interval at which the game
// repeats it.

#include <algorithm>
#include <cmath>

#include "sound/generators.h"

namespace pelicarto::forge::sound {
namespace {

// Adds a tone of `seconds` at `at` with soft attack and release; `wave(phase, t)` gives the
// waveform for the phase in cycles at `frequency(t)` Hz.
template <typename Wave, typename Frequency>
void AddTone(TSignal& into, double at, double seconds, double attack, double release, Frequency frequency,
             Wave wave) {
  const std::size_t start = SampleCount(at), n = SampleCount(seconds);
  if (into.size() < start + n) into.resize(start + n, 0.0);
  TPhase phase;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = TimeOf(i);
    const double rise = std::min(1.0, t / attack);
    const double fall = std::min(1.0, (seconds - t) / release);
    const double shape = 0.5 - 0.5 * std::cos(kPi * std::max(0.0, std::min(rise, fall)));
    const double f = frequency(t);
    into[start + i] += shape * wave(phase.Advance(f), f);
  }
}

}  // namespace

// Low fuel (repeated every 50 game ticks, 0.83 s): a calm but insistent falling two-note
// "bee-boo" at 880 Hz then 660 Hz (a fourth down: "running out"), a soft square wave
// (odd harmonics up to 4 kHz) with a gentle low-pass. 0.6 s.
TSignal MakeLowFuelAlarm() {
  TSignal out;
  auto square = [](double p, double f) { return Square(p, f, kSampleRate, 4000.0); };
  AddTone(
      out, 0.0, 0.25, 0.008, 0.03, [](double) { return 880.0; }, square);
  AddTone(
      out, 0.31, 0.27, 0.008, 0.05, [](double) { return 660.0; }, square);
  out.resize(SampleCount(0.6), 0.0);
  out = Filtered(out, TBiquad::LowPass(3000.0, 0.7));
  FinishOneShot(out, 0.001, 0.01);
  return out;
}

// Overheating (repeated every 20 game ticks, 1/3 s): a fast rising siren "whoop", a bright
// band-limited sawtooth sweeping from 600 Hz to 1.5 kHz; repeated, it becomes an urgent
// whoop-whoop-whoop. 0.31 s.
TSignal MakeHeatAlarm() {
  TSignal out;
  AddTone(
      out, 0.0, 0.31, 0.008, 0.035, [](double t) { return 600.0 * std::pow(2.5, t / 0.31); },
      [](double p, double f) { return Saw(p, f, kSampleRate, 5000.0); });
  FinishOneShot(out, 0.001, 0.005);
  return out;
}

// Enemy on board (repeated every 20 game ticks, 1/3 s): a harsh, low double buzz "bzzt-bzzt":
// a square wave at 150 Hz against a sawtooth at 159 Hz (beating roughly), ring-modulated at
// 37 Hz, with a nasal boost near 1.1 kHz and hard saturation. 0.29 s.
TSignal MakeIntruderAlarm() {
  TSignal out;
  auto buzz = [](double p, double f) {
    return Square(p, f, kSampleRate, 7000.0) + Saw(p * 159.0 / 150.0, 159.0, kSampleRate, 7000.0);
  };
  AddTone(
      out, 0.0, 0.115, 0.004, 0.012, [](double) { return 150.0; }, buzz);
  AddTone(
      out, 0.16, 0.115, 0.004, 0.012, [](double) { return 150.0; }, buzz);
  out.resize(SampleCount(0.29), 0.0);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] *= 0.6 + 0.4 * Sine(37.0 * TimeOf(i));
  out = Filtered(out, TBiquad::Peak(1100.0, 1.2, 8.0));
  Saturate(out, 3.0);
  FinishOneShot(out, 0.001, 0.005);
  return out;
}

// Target lock: a bright, clean two-tone "bip-beep", 1760 Hz then 2637 Hz (a fifth up), sines
// with a touch of second and third harmonic. 0.22 s.
TSignal MakeLockOn() {
  TSignal out;
  auto bright = [](double p, double) { return Sine(p) + 0.25 * Sine(2.0 * p) + 0.1 * Sine(3.0 * p); };
  AddTone(
      out, 0.0, 0.07, 0.003, 0.01, [](double) { return 1760.0; }, bright);
  AddTone(
      out, 0.095, 0.12, 0.003, 0.03, [](double) { return 2637.0; }, bright);
  out.resize(SampleCount(0.22), 0.0);
  FinishOneShot(out, 0.001, 0.005);
  return out;
}

}  // namespace pelicarto::forge::sound
