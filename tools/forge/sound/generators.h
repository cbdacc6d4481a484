#pragma once
// The generator of each sound effect (one per file of the game's Data folder) and the shared
// recipes they are made of. A generator returns its sound shaped and faded but not yet normalised;
// the catalog (effects.cpp) normalises every one the same way.

#include <cmath>
#include <cstdint>
#include <vector>

#include "sound/synth.h"

namespace pelicarto::forge::sound {

// Shared recipes (kit.cpp).

// Removes DC, then fades in and out to exact silence at the first and last sample.
void FinishOneShot(TSignal& signal, double fadeInSeconds, double fadeOutSeconds);

// A sine whose pitch glides exponentially from `from` to `to` Hz (time constant `glide`),
// rising over `attack` seconds and decaying with time constant `decay`: the thump of a blast or
// an impact.
TSignal Thump(double seconds, double from, double to, double glide, double attack, double decay);

// White noise with an attack/decay envelope, through the given filter.
TSignal NoiseBurst(TRandom& random, double seconds, double attack, double decay, TBiquad filter);

enum class EFilter { kLowPass, kHighPass, kBandPass };
// Runs the signal through a filter whose frequency follows frequency(t) (re-tuned every 16 samples).
template <typename F>
TSignal Sweep(const TSignal& signal, EFilter kind, F frequency, double q) {
  TBiquad filter;
  TSignal out(signal.size());
  for (std::size_t i = 0; i < signal.size(); ++i) {
    if (i % 16 == 0) {
      const double f = frequency(TimeOf(i));
      switch (kind) {
        case EFilter::kLowPass:
          filter.SetLowPass(f, q);
          break;
        case EFilter::kHighPass:
          filter.SetHighPass(f, q);
          break;
        case EFilter::kBandPass:
          filter.SetBandPass(f, q);
          break;
      }
    }
    out[i] = filter.Process(signal[i]);
  }
  return out;
}

// Sparse grains of band-passed noise (crackle, grit, debris): about `rate(t)` grains a second,
// each lasting a few times `grainDecay`, centred between lowHz and highHz, of random strength.
template <typename F>
TSignal Crackle(TRandom& random, std::size_t count, F rate, double lowHz, double highHz, double grainDecay);

// The partials of a struck metal object: inharmonic ratios above `base`, each split into a
// slightly detuned pair (beating), higher ones dying sooner.
std::vector<TMode> MetalModes(TRandom& random, double base, const std::vector<double>& ratios, double decay);

// Generators, by file.
TSignal MakeRocketLaunch();     // strzal.wav
TSignal MakeExplosion();        // bum1.wav
TSignal MakeLanderEngine();     // silnik.wav (loops)
TSignal MakeStoneImpact();      // kam.wav
TSignal MakeCrash();            // trach.wav
TSignal MakeBigExplosion();     // duzebum.wav
TSignal MakeTurretLauncher();   // dzialko.wav
TSignal MakeMetalImpact();      // kawalek2.wav
TSignal MakeFallingBody();      // czlspada.wav
TSignal MakeLowFuelAlarm();     // alarm1.wav
TSignal MakeBoing();            // boing.wav
TSignal MakeHeatAlarm();        // alarm2.wav
TSignal MakeIntruderAlarm();    // alarm3.wav
TSignal MakeServiceTick();      // stuk.wav
TSignal MakeFighterEngine();    // mysliw.wav (loops)
TSignal MakeRocketFlight();     // rakieta.wav (loops)
TSignal MakeLockOn();           // namierz.wav
TSignal MakeGunshot();          // strzal1.wav
TSignal MakeRicochet();         // rikoszet1.wav
TSignal MakeFriendlyScream1();  // wrzask1.wav .. wrzask4.wav
TSignal MakeFriendlyScream2();
TSignal MakeFriendlyScream3();
TSignal MakeFriendlyScream4();
TSignal MakeHostileScream1();  // wrwrzask1.wav .. wrwrzask4.wav
TSignal MakeHostileScream2();
TSignal MakeHostileScream3();
TSignal MakeHostileScream4();

// Template definitions.

template <typename F>
TSignal Crackle(TRandom& random, std::size_t count, F rate, double lowHz, double highHz, double grainDecay) {
  TSignal out(count, 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    if (!random.Chance(rate(TimeOf(i)) / kSampleRate)) continue;
    const double strength = random.Uniform();
    const double centre = lowHz * std::pow(highHz / lowHz, random.Uniform());
    const double decay = grainDecay * random.Uniform(0.5, 1.5);
    TBiquad filter = TBiquad::BandPass(centre, random.Uniform(1.0, 4.0));
    const std::size_t length = SampleCount(5.0 * decay);
    for (std::size_t j = 0; j < length && i + j < count; ++j) {
      const double env = AttackDecay(TimeOf(j), 0.0005, decay);
      out[i + j] += filter.Process(strength * strength * env * random.Bipolar());
    }
  }
  return out;
}

}  // namespace pelicarto::forge::sound
