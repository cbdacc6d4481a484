/*
 * Ready-made recipes for one-shot effects: a gliding sine thud, an enveloped noise burst, and a
 * mode list for StrikeModes, plus a closing step that trims a finished signal.
 */
#include <cmath>

#include "sound/generators.h"

namespace pelicarto::forge::sound {

// The filter has to run before the fades, because filtering afterwards would disturb the end
// samples they bring to zero.
void FinishOneShot(TSignal& signal, double fadeInSeconds, double fadeOutSeconds) {
  RemoveDc(signal);
  FadeIn(signal, fadeInSeconds);
  FadeOut(signal, fadeOutSeconds);
}

TSignal Thump(double seconds, double from, double to, double glide, double attack, double decay) {
  TSignal out(SampleCount(seconds));
  TPhase phase;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double f = to + (from - to) * std::exp(-t / glide);
    out[i] = AttackDecay(t, attack, decay) * Sine(phase.Advance(f));
  }
  return out;
}

TSignal NoiseBurst(TRandom& random, double seconds, double attack, double decay, TBiquad filter) {
  TSignal out(SampleCount(seconds));
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The envelope is applied ahead of the filter, so the filter's own ringing can outlast the
    // decay.
    out[i] = filter.Process(AttackDecay(TimeOf(i), attack, decay) * random.Bipolar());
  }
  return out;
}

std::vector<TMode> MetalModes(TRandom& random, double base, const std::vector<double>& ratios, double decay) {
  std::vector<TMode> modes;
  for (std::size_t k = 0; k < ratios.size(); ++k) {
    const double f = base * ratios[k];
    const double amplitude = 1.0 / (1.0 + 0.6 * static_cast<double>(k)) * random.Uniform(0.6, 1.0);
    const double life = decay / std::sqrt(ratios[k]) * random.Uniform(0.8, 1.2);
    // The pair beats at 2 * f * detune: 430 Hz with a detune of 0.004 gives 3.44 Hz.
    const double detune = random.Uniform(0.002, 0.006);
    modes.push_back({f * (1.0 - detune), life, 0.5 * amplitude});
    modes.push_back({f * (1.0 + detune), life * 0.9, 0.5 * amplitude});
  }
  return modes;
}

}  // namespace pelicarto::forge::sound
