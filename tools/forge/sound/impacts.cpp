// Impacts, the crash, the falling body, the service tick and the boarding boing.

#include <cmath>

#include "sound/generators.h"

namespace pelicarto::forge::sound {

// Stone impact (a piece of rock debris landing): a dull knock: a short low-passed noise burst,
// a low thud, and a few heavily damped, low inharmonic modes (stone does not ring), followed by
// a little grit of tiny pebble clicks. 0.35 s.
TSignal MakeStoneImpact() {
  TRandom random(0x57011E);
  const double seconds = 0.35;
  const std::size_t n = SampleCount(seconds);
  TSignal out = NoiseBurst(random, seconds, 0.0005, 0.012, TBiquad::LowPass(1800.0, 0.8));
  Mix(out, Thump(seconds, 140.0, 85.0, 0.02, 0.001, 0.035), 0.8);
  StrikeModes(out, 0, {{210.0, 0.03, 0.5}, {433.0, 0.022, 0.35}, {690.0, 0.018, 0.25}, {1170.0, 0.012, 0.2}},
              seconds, 0.9);
  TSignal grit = Crackle(
      random, n, [](double t) { return t > 0.01 && t < 0.08 ? 120.0 : 0.0; }, 1800.0, 5000.0, 0.002);
  Mix(out, grit, 0.6);
  FinishOneShot(out, 0.0005, 0.08);
  return out;
}

// Metal impact (a piece of a wreck landing): a bright strike, then a clang of inharmonic
// partials (ratios of a struck plate, each a slightly detuned pair that beats) ringing for about
// half a second, and a smaller second clank where the piece bounces. 1.0 s.
TSignal MakeMetalImpact() {
  TRandom random(0x3E7A1);
  const double seconds = 1.0;
  TSignal out = NoiseBurst(random, seconds, 0.0003, 0.003, TBiquad::HighPass(700.0, 0.7));
  const std::vector<double> ratios = {1.0, 2.32, 4.25, 6.63, 9.38, 13.1};
  StrikeModes(out, 0, MetalModes(random, 430.0, ratios, 0.45), seconds, 1.0);
  Mix(out, Thump(0.3, 120.0, 90.0, 0.02, 0.001, 0.03), 0.5);
  const std::size_t bounce = SampleCount(0.17);
  Mix(out, NoiseBurst(random, 0.1, 0.0003, 0.002, TBiquad::HighPass(900.0, 0.7)), 0.4, bounce);
  StrikeModes(out, bounce, MetalModes(random, 445.0, ratios, 0.3), seconds - 0.17, 0.35);
  out.resize(SampleCount(seconds));
  FinishOneShot(out, 0.0003, 0.2);
  return out;
}

// Crash (the lander or a fighter hitting the ground): a heavy low thud, the crumple of metal
// (a quick flurry of small impacts: short metal rings and crunchy noise grains), and a scraping
// band of noise with a rough, random amplitude, all lightly saturated. 1.2 s.
TSignal MakeCrash() {
  TRandom random(0xC4A54);
  const double seconds = 1.2;
  const std::size_t n = SampleCount(seconds);
  TSignal out = Thump(seconds, 75.0, 40.0, 0.06, 0.003, 0.14);
  Mix(out, NoiseBurst(random, seconds, 0.001, 0.06, TBiquad::LowPass(600.0, 0.8)), 1.4);
  Mix(out, NoiseBurst(random, 0.2, 0.0003, 0.006, TBiquad::HighPass(800.0, 0.7)), 0.8);
  // Crumpling metal: small impacts, dense at first and thinning out.
  for (int k = 0; k < 26; ++k) {
    const double at = 0.45 * std::pow(random.Uniform(), 1.8);
    const double gain = random.Uniform(0.15, 0.5) * std::exp(-at / 0.3);
    if (random.Chance(0.5)) {
      StrikeModes(
          out, SampleCount(at),
          MetalModes(random, random.Uniform(280.0, 1400.0), {1.0, 2.7, 5.2}, random.Uniform(0.03, 0.09)), 0.3,
          gain);
    } else {
      Mix(out,
          NoiseBurst(random, 0.06, 0.0003, random.Uniform(0.004, 0.012),
                     TBiquad::BandPass(random.Uniform(900.0, 4000.0), 1.2)),
          2.0 * gain, SampleCount(at));
    }
  }
  TSignal scrape = Filtered(WhiteNoise(random, n), TBiquad::BandPass(2300.0, 2.0));
  TSmoothRandom rough(random, 45.0);
  for (std::size_t i = 0; i < n; ++i) {
    scrape[i] *= AttackDecay(TimeOf(i), 0.02, 0.25) * (0.6 + 0.4 * rough.Next());
  }
  Mix(out, scrape, 1.0);
  out.resize(n);
  Saturate(out, 1.6);
  FinishOneShot(out, 0.0005, 0.25);
  return out;
}

// Falling body (a survivor hitting the ground): a soft, heavy "thump-flump": a low thud with
// a muffled noise body, a second duller flop a moment later as the limbs land, and a little
// crunch of dirt. No ringing. 0.5 s.
TSignal MakeFallingBody() {
  TRandom random(0xB0D1);
  const double seconds = 0.5;
  const std::size_t n = SampleCount(seconds);
  TSignal out = Thump(seconds, 95.0, 55.0, 0.03, 0.004, 0.06);
  Mix(out, NoiseBurst(random, seconds, 0.003, 0.045, TBiquad::LowPass(380.0, 0.9)), 2.0);
  const std::size_t flop = SampleCount(0.085);
  Mix(out, NoiseBurst(random, seconds - 0.085, 0.004, 0.035, TBiquad::LowPass(700.0, 0.8)), 1.1, flop);
  Mix(out, Thump(seconds - 0.085, 80.0, 60.0, 0.02, 0.004, 0.04), 0.4, flop);
  TSignal dirt = Crackle(
      random, n, [](double t) { return t < 0.15 ? 160.0 : 0.0; }, 900.0, 3500.0, 0.003);
  Mix(out, dirt, 0.4);
  out.resize(n);
  FinishOneShot(out, 0.002, 0.1);
  return out;
}

// Service tick (one step of servicing on the deck, and the menu key): a short mechanical click:
// a tick of band-passed noise exciting a few quickly damped high modes (a ratchet), and a softer
// second click as the pawl settles. It must end within 5 game ticks (1/12 s), the interval at
// which servicing repeats it. 0.07 s.
TSignal MakeServiceTick() {
  TRandom random(0x57C);
  const double seconds = 0.07;
  TSignal out = NoiseBurst(random, seconds, 0.0002, 0.0012, TBiquad::BandPass(3200.0, 1.2));
  Scale(out, 2.0);
  StrikeModes(out, 0, {{1870.0, 0.008, 0.5}, {2930.0, 0.006, 0.4}, {4650.0, 0.004, 0.3}, {260.0, 0.01, 0.4}},
              seconds, 0.8);
  const std::size_t latch = SampleCount(0.016);
  Mix(out, NoiseBurst(random, seconds - 0.016, 0.0002, 0.0008, TBiquad::BandPass(4200.0, 1.5)), 0.9, latch);
  StrikeModes(out, latch, {{2480.0, 0.005, 0.4}, {3900.0, 0.003, 0.3}}, seconds - 0.016, 0.4);
  out.resize(SampleCount(seconds));
  FinishOneShot(out, 0.0002, 0.02);
  return out;
}

// Boing (a survivor jumping aboard, or set down): a springy "boyoing": a buzzy tone (band-limited
// sawtooth) whose pitch jumps up from 190 Hz and settles near 330 Hz with a fast, decaying
// spring wobble, through a resonant low-pass whose cutoff wobbles with it (the "yoing" of a jaw
// harp). 0.7 s.
TSignal MakeBoing() {
  const double seconds = 0.7;
  const std::size_t n = SampleCount(seconds);
  TSignal out(n, 0.0);
  TPhase phase;
  TBiquad wah;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = TimeOf(i);
    const double spring = std::exp(-t / 0.22) * std::sin(kTwoPi * 13.0 * t);
    const double f = (190.0 + 140.0 * (1.0 - std::exp(-t / 0.035))) * (1.0 + 0.11 * spring);
    if (i % 16 == 0) wah.SetLowPass(f * (3.0 + 2.0 * spring), 5.0);
    const double tone = Saw(phase.Advance(f), 330.0, kSampleRate, 8000.0);
    out[i] = AttackDecay(t, 0.006, 0.22) * wah.Process(tone);
  }
  FinishOneShot(out, 0.002, 0.1);
  return out;
}

}  // namespace pelicarto::forge::sound
