// Launches, shots and explosions.

#include <cmath>

#include "sound/generators.h"

namespace pelicarto::forge::sound {

// Rocket launch (the lander's rocket leaving its rail): a small ignition pop, then a rushing
// whoosh of band-passed noise whose centre jumps up as the motor lights and then slides down as
// the rocket races away (a Doppler drop), roughened by a random flutter of the exhaust. 0.9 s.
TSignal MakeRocketLaunch() {
  TRandom random(0x5752A1);
  const double seconds = 0.9;
  const std::size_t n = SampleCount(seconds);
  TSignal out = Thump(seconds, 160.0, 70.0, 0.03, 0.002, 0.05);
  Mix(out, NoiseBurst(random, 0.05, 0.0005, 0.006, TBiquad::HighPass(1500.0, 0.7)), 0.8);
  TSignal whoosh = Sweep(
      WhiteNoise(random, n), EFilter::kBandPass,
      [](double t) { return 700.0 + 2600.0 * (1.0 - std::exp(-t / 0.03)) * std::exp(-t / 0.35); }, 2.2);
  TSmoothRandom flutter(random, 90.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = TimeOf(i);
    whoosh[i] *= AttackDecay(t, 0.025, 0.28) * (1.0 + 0.35 * flutter.Next());
  }
  Mix(out, whoosh, 3.5);
  TSignal hiss = Filtered(WhiteNoise(random, n), TBiquad::HighPass(5000.0, 0.7));
  for (std::size_t i = 0; i < n; ++i) hiss[i] *= AttackDecay(TimeOf(i), 0.01, 0.12);
  Mix(out, hiss, 0.25);
  FinishOneShot(out, 0.001, 0.15);
  return out;
}

// The turret's launcher: heavier and more mechanical than the lander's: a deep "thunk" of the
// tube (a pitch-dropping low sine with a dull noise body), the clank of the breech (a few short
// inharmonic metal partials), then a shorter, darker whoosh. 0.85 s.
TSignal MakeTurretLauncher() {
  TRandom random(0xD21A1C0);
  const double seconds = 0.85;
  const std::size_t n = SampleCount(seconds);
  TSignal out = Thump(seconds, 110.0, 48.0, 0.04, 0.003, 0.11);
  Mix(out, NoiseBurst(random, 0.2, 0.001, 0.03, TBiquad::LowPass(900.0, 0.9)), 1.2);
  StrikeModes(out, SampleCount(0.004), MetalModes(random, 290.0, {1.0, 2.41, 3.93, 5.87, 8.2}, 0.09), 0.4,
              0.5);
  TSignal whoosh = Sweep(
      WhiteNoise(random, n), EFilter::kBandPass, [](double t) { return 450.0 + 1600.0 * std::exp(-t / 0.2); },
      1.3);
  whoosh = Filtered(whoosh, TBiquad::LowPass(2500.0, 0.7));
  for (std::size_t i = 0; i < n; ++i) whoosh[i] *= AttackDecay(TimeOf(i) - 0.03, 0.04, 0.2);
  Mix(out, whoosh, 1.6);
  Saturate(out, 1.5);
  FinishOneShot(out, 0.001, 0.15);
  return out;
}

// Gunshot: a sharp broadband crack (a few milliseconds of high-passed noise), a short low boom
// under it, and a quick darkening tail like the report echoing off the ground. 0.45 s.
TSignal MakeGunshot() {
  TRandom random(0x6E7);
  const double seconds = 0.45;
  const std::size_t n = SampleCount(seconds);
  TSignal out = NoiseBurst(random, seconds, 0.0003, 0.004, TBiquad::HighPass(900.0, 0.7));
  Mix(out, NoiseBurst(random, seconds, 0.0005, 0.025, TBiquad::LowPass(2200.0, 0.8)), 1.0);
  Mix(out, Thump(seconds, 180.0, 90.0, 0.02, 0.001, 0.04), 0.7);
  TSignal tail = Sweep(
      WhiteNoise(random, n), EFilter::kLowPass, [](double t) { return 350.0 + 2500.0 * std::exp(-t / 0.06); },
      0.7);
  for (std::size_t i = 0; i < n; ++i) tail[i] *= AttackDecay(TimeOf(i), 0.008, 0.09);
  Mix(out, tail, 0.45);
  Saturate(out, 2.0);
  FinishOneShot(out, 0.0003, 0.1);
  return out;
}

// Ricochet: a bright crack off the surface, then the tumbling bullet's whistle: a sine (with a
// little second harmonic) falling from about 4.5 kHz to 1.2 kHz, wobbling at the tumbling rate
// in pitch and loudness, with airy noise that follows the whistle. 0.8 s.
TSignal MakeRicochet() {
  TRandom random(0x41C0);
  const double seconds = 0.8;
  const std::size_t n = SampleCount(seconds);
  TSignal out = NoiseBurst(random, 0.1, 0.0003, 0.003, TBiquad::HighPass(1800.0, 0.7));
  Scale(out, 0.9);
  TPhase phase;
  TBiquad air;
  TSignal whistle(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = TimeOf(i);
    const double tumble = std::sin(kTwoPi * 38.0 * t);
    const double f = (1200.0 + 3300.0 * std::exp(-t / 0.22)) * (1.0 + 0.025 * tumble);
    const double p = phase.Advance(f);
    if (i % 16 == 0) air.SetBandPass(f, 6.0);
    const double amp = AttackDecay(t - 0.008, 0.012, 0.3) * (1.0 - 0.3 * (0.5 + 0.5 * tumble));
    whistle[i] = amp * (Sine(p) + 0.2 * Sine(2.0 * p) + 1.5 * air.Process(random.Bipolar()));
  }
  Mix(out, whistle, 0.6);
  FinishOneShot(out, 0.0003, 0.12);
  return out;
}

// Explosion (a fighter or a rocket): white noise through a low-pass sweeping down from 7 kHz
// to 150 Hz as the blast decays, a low rumble of brown noise lasting longer, and a sub-bass
// thump gliding from 95 Hz to 40 Hz, lightly saturated for punch. 1.8 s.
TSignal MakeExplosion() {
  TRandom random(0xB0B1);
  const double seconds = 1.8;
  const std::size_t n = SampleCount(seconds);
  TSignal out = Sweep(
      WhiteNoise(random, n), EFilter::kLowPass, [](double t) { return 150.0 + 7000.0 * std::exp(-t / 0.12); },
      0.8);
  for (std::size_t i = 0; i < n; ++i) out[i] *= AttackDecay(TimeOf(i), 0.003, 0.3);
  TSignal rumble = Filtered(BrownNoise(random, n), TBiquad::LowPass(260.0, 0.7));
  for (std::size_t i = 0; i < n; ++i) rumble[i] *= AttackDecay(TimeOf(i), 0.03, 0.5);
  Mix(out, rumble, 1.6);
  Mix(out, Thump(seconds, 95.0, 40.0, 0.08, 0.004, 0.25), 0.8);
  Saturate(out, 1.5);
  FinishOneShot(out, 0.002, 0.3);
  return out;
}

// Big explosion (the lander's destruction): three overlapping blasts a little apart, each a
// sweeping low-passed noise burst like the small explosion's but longer, a deeper and longer sub
// thump (70 Hz to 28 Hz), a long brown-noise rumble that swells and dies away, and debris
// crackle: sparse grains of band-passed noise raining down and thinning out. 3.8 s.
TSignal MakeBigExplosion() {
  TRandom random(0xD0BE);
  const double seconds = 3.8;
  const std::size_t n = SampleCount(seconds);
  TSignal out(n, 0.0);
  const double starts[] = {0.0, 0.13, 0.38};
  const double gains[] = {1.0, 0.8, 0.6};
  for (int b = 0; b < 3; ++b) {
    const std::size_t count = n - SampleCount(starts[b]);
    TSignal blast = Sweep(
        WhiteNoise(random, count), EFilter::kLowPass,
        [](double t) { return 90.0 + 6000.0 * std::exp(-t / 0.16); }, 0.8);
    for (std::size_t i = 0; i < count; ++i) blast[i] *= AttackDecay(TimeOf(i), 0.004, 0.5);
    Mix(out, blast, gains[b], SampleCount(starts[b]));
  }
  TSignal rumble = Filtered(BrownNoise(random, n), TBiquad::LowPass(180.0, 0.7));
  for (std::size_t i = 0; i < n; ++i) rumble[i] *= AttackDecay(TimeOf(i), 0.25, 1.1);
  Mix(out, rumble, 2.2);
  Mix(out, Thump(seconds, 70.0, 28.0, 0.15, 0.005, 0.6), 1.0);
  TSignal debris = Crackle(
      random, n, [](double t) { return t < 0.2 ? 0.0 : 220.0 * std::exp(-(t - 0.2) / 1.0); }, 300.0, 4000.0,
      0.005);
  Mix(out, debris, 2.5);
  Saturate(out, 1.3);
  FinishOneShot(out, 0.002, 0.6);
  return out;
}

}  // namespace pelicarto::forge::sound
