// The survivors' screams, by formant synthesis: a glottal source (Rosenberg pulses with pitch
// glides, vibrato, drift, cycle-to-cycle jitter and shimmer, and breath noise) through a parallel
// bank of vocal-tract formant filters gliding between vowels, synthesised at twice the output
// rate and filtered down. Friendly survivors scream like panicked people: high, bright vowels
// ("aah", "eee") with wide upward glides. Hostile ones are something else: low growls and roars
// with period doubling (a rough, creaky subharmonic), a rattling amplitude growl, a longer and
// darker vocal tract, then ring modulation and hard distortion.

#include <algorithm>
#include <cmath>

#include "sound/generators.h"

namespace pelicarto::forge::sound {
namespace {

constexpr int kOversampling = 2;

struct TFormants {
  double frequency[5];
  double bandwidth[5];
};

// Vowel resonances of an adult female voice (Hz); other voices scale them.
constexpr TFormants kVowelA = {{850, 1220, 2810, 3800, 4950}, {110, 110, 160, 250, 300}};   // "aah"
constexpr TFormants kVowelAe = {{860, 2050, 2850, 3900, 4950}, {110, 120, 160, 250, 300}};  // "cat"
constexpr TFormants kVowelEe = {{700, 2600, 3300, 4200, 5000},
                                {120, 140, 200, 250, 300}};                               // a shrieked "eee"
constexpr TFormants kVowelO = {{620, 960, 2600, 3600, 4700}, {100, 100, 160, 250, 300}};  // "aw"
constexpr TFormants kVowelU = {{380, 900, 2400, 3500, 4600}, {100, 100, 160, 250, 300}};  // "oo"
constexpr TFormants kVowelUh = {{700, 1300, 2600, 3700, 4800}, {110, 110, 160, 250, 300}};  // "uh"

// The gains of the parallel formant branches before the voice's brightness: a scream's energy
// sits high, around the third formant.
constexpr double kFormantGain[6] = {1.0, 0.8, 1.0, 0.6, 0.4, 0.25};

struct TVowelPoint {
  double time;
  TFormants formants;
};

struct TVoice {
  uint64_t seed;
  double seconds;
  std::vector<std::pair<double, double>> pitch;     // (time, Hz)
  std::vector<std::pair<double, double>> loudness;  // (time, level)
  std::vector<TVowelPoint> vowels;
  double formantScale = 1.0;  // below 1: a longer vocal tract
  double bandwidthScale = 1.0;
  double vibratoRate = 6.0;
  double vibratoDepth = 0.02;  // of the pitch
  double drift = 0.03;         // slow random pitch wander
  double jitter = 0.01;        // cycle-to-cycle pitch variation
  double shimmer = 0.08;       // cycle-to-cycle loudness variation
  double brightness = 1.0;     // gain factor from one formant to the next
  double chest = 0.2;          // the low-pass branch
  double openQuotient = 0.5;   // share of each period the glottis is open: lower is brighter
  double breath = 0.05;
  double subharmonic = 0.0;  // period doubling: every other cycle weaker and longer
  double growlRate = 0.0;    // amplitude rattle (Hz) and its depth
  double growlDepth = 0.0;
};

TFormants FormantsAt(const std::vector<TVowelPoint>& points, double t) {
  if (t <= points.front().time) return points.front().formants;
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    const TVowelPoint& a = points[k];
    const TVowelPoint& b = points[k + 1];
    if (t < b.time) {
      const double w = (t - a.time) / (b.time - a.time);
      TFormants f;
      for (int j = 0; j < 5; ++j) {
        f.frequency[j] = a.formants.frequency[j] + w * (b.formants.frequency[j] - a.formants.frequency[j]);
        f.bandwidth[j] = a.formants.bandwidth[j] + w * (b.formants.bandwidth[j] - a.formants.bandwidth[j]);
      }
      return f;
    }
  }
  return points.back().formants;
}

// The Rosenberg glottal flow over one period (phase in [0, 1)): a smooth opening, a quicker
// closing, then closed.
double GlottalFlow(double phase, double openQuotient) {
  const double opening = 0.65 * openQuotient, closing = 0.35 * openQuotient;
  if (phase < opening) return 0.5 - 0.5 * std::cos(kPi * phase / opening);
  if (phase < opening + closing) return std::cos(0.5 * kPi * (phase - opening) / closing);
  return 0.0;
}

TSignal SynthesiseVoice(const TVoice& voice) {
  constexpr int rate = kSampleRate * kOversampling;
  const std::size_t n = SampleCount(voice.seconds, rate);
  const TSignal pitch = Envelope(voice.pitch, n, rate);
  const TSignal loudness = Envelope(voice.loudness, n, rate);
  TRandom random(voice.seed);
  TSmoothRandom drift(random, 5.0, rate);
  TSmoothRandom growlWander(random, 8.0, rate);
  // The vocal tract as a parallel bank: the vowel's five formants and a fixed sixth one for air,
  // each a band-pass of its own gain (falling by `brightness` per formant), alternate ones
  // inverted so that neighbours do not cancel between their peaks; a low-pass branch keeps the
  // fundamental of low voices.
  TBiquad formant[6];
  formant[5].SetBandPass(6500.0 * voice.formantScale, 6500.0 / 900.0, rate);
  TBiquad chest = TBiquad::LowPass(300.0, 0.7, rate);
  double gain[6];
  for (int k = 0; k < 6; ++k)
    gain[k] = (k % 2 == 0 ? 1.0 : -1.0) * kFormantGain[k] * std::pow(voice.brightness, k);
  TSignal out(n);
  double phase = 0.0, previousFlow = 0.0, periodScale = 1.0, periodGain = 1.0, growlPhase = 0.0;
  bool odd = false;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = TimeOf(i, rate);
    const double f0 = pitch[i] * (1.0 + voice.vibratoDepth * std::sin(kTwoPi * voice.vibratoRate * t)) *
                      (1.0 + voice.drift * drift.Next()) * periodScale;
    phase += f0 / rate;
    if (phase >= 1.0) {
      // A new glottal cycle: draw its jitter and shimmer; with period doubling, every other one
      // is weaker and longer.
      phase -= std::floor(phase);
      odd = !odd;
      const double sub = odd ? voice.subharmonic : 0.0;
      periodScale = (1.0 + voice.jitter * std::clamp(random.Gauss(), -3.0, 3.0)) * (1.0 - 0.18 * sub);
      periodGain =
          std::max(0.0, 1.0 + voice.shimmer * std::clamp(random.Gauss(), -3.0, 3.0)) * (1.0 - 0.6 * sub);
    }
    const double flow = GlottalFlow(phase, voice.openQuotient);
    // The flow's slope per cycle (radiation from the lips), independent of the pitch.
    const double source = 0.1 * (flow - previousFlow) * rate / f0;
    previousFlow = flow;
    growlPhase += voice.growlRate * (1.0 + 0.3 * growlWander.Next()) / rate;
    const double growl = 1.0 - voice.growlDepth * (0.5 + 0.5 * Sine(growlPhase));
    const double breath = voice.breath * random.Bipolar() * (0.3 + flow);
    const double x = loudness[i] * growl * (periodGain * source + breath);
    if (i % 8 == 0) {
      const TFormants f = FormantsAt(voice.vowels, t);
      for (int k = 0; k < 5; ++k) {
        const double centre = f.frequency[k] * voice.formantScale;
        formant[k].SetBandPass(centre, centre / (f.bandwidth[k] * voice.bandwidthScale), rate);
      }
    }
    double y = voice.chest * chest.Process(x);
    for (int k = 0; k < 6; ++k) y += gain[k] * formant[k].Process(x);
    out[i] = y;
  }
  return Decimate(out, kOversampling);
}

TSignal FinishFriendly(TSignal voice) {
  FinishOneShot(voice, 0.003, 0.05);
  return voice;
}

// The hostile voice's processing: ring modulation (mix of the ring-modulated signal), then
// distortion at the given drive, and a low-pass to take the fizz off.
TSignal FinishHostile(TSignal voice, double ringHz, double ringMix, double drive) {
  for (std::size_t i = 0; i < voice.size(); ++i) {
    voice[i] *= (1.0 - ringMix) + ringMix * Sine(ringHz * TimeOf(i));
  }
  Normalise(voice, 0.0);
  Saturate(voice, drive);
  voice = Filtered(voice, TBiquad::LowPass(5500.0, 0.7));
  FinishOneShot(voice, 0.003, 0.05);
  return voice;
}

}  // namespace

// A woman's panicked "AAAAH!": the pitch leaps from 420 Hz to 760 Hz, holds with a fast
// vibrato, and sags at the end; "a" opening from "æ". 1.05 s.
TSignal MakeFriendlyScream1() {
  TVoice v;
  v.seed = 0xA1;
  v.seconds = 1.05;
  v.pitch = {{0.0, 420}, {0.08, 760}, {0.5, 720}, {0.85, 680}, {1.05, 480}};
  v.loudness = {{0.0, 0.0}, {0.04, 1.0}, {0.7, 0.9}, {0.95, 0.5}, {1.05, 0.0}};
  v.vowels = {{0.0, kVowelAe}, {0.15, kVowelA}};
  v.formantScale = 1.05;
  v.bandwidthScale = 1.4;
  v.vibratoRate = 6.5;
  v.vibratoDepth = 0.025;
  v.jitter = 0.012;
  v.openQuotient = 0.45;
  v.breath = 0.2;
  return FinishFriendly(SynthesiseVoice(v));
}

// A man's yell of fear "AAAARGH-ah": up from 220 Hz to about 420 Hz and down again, a male
// vocal tract, ending towards "aw". 0.95 s.
TSignal MakeFriendlyScream2() {
  TVoice v;
  v.seed = 0xA2;
  v.seconds = 0.95;
  v.pitch = {{0.0, 220}, {0.06, 380}, {0.45, 420}, {0.75, 360}, {0.95, 260}};
  v.loudness = {{0.0, 0.0}, {0.05, 1.0}, {0.6, 0.95}, {0.85, 0.6}, {0.95, 0.0}};
  v.vowels = {{0.0, kVowelA}, {0.6, kVowelA}, {0.95, kVowelO}};
  v.formantScale = 0.87;
  v.bandwidthScale = 1.3;
  v.vibratoRate = 5.5;
  v.jitter = 0.015;
  v.shimmer = 0.1;
  v.breath = 0.25;
  return FinishFriendly(SynthesiseVoice(v));
}

// A high, piercing shriek "EEEEE!", like a child: up to 1 kHz, a fast wide vibrato, falling
// away at the end. 0.85 s.
TSignal MakeFriendlyScream3() {
  TVoice v;
  v.seed = 0xA3;
  v.seconds = 0.85;
  v.pitch = {{0.0, 650}, {0.05, 980}, {0.4, 1020}, {0.7, 900}, {0.85, 700}};
  v.loudness = {{0.0, 0.0}, {0.03, 1.0}, {0.6, 0.9}, {0.78, 0.5}, {0.85, 0.0}};
  v.vowels = {{0.0, kVowelEe}, {0.85, kVowelAe}};
  v.formantScale = 1.1;
  v.bandwidthScale = 1.3;
  v.vibratoRate = 7.0;
  v.vibratoDepth = 0.03;
  v.openQuotient = 0.4;
  v.breath = 0.2;
  return FinishFriendly(SynthesiseVoice(v));
}

// A young man's broken cry "Aah! AAAAH-oh": a short yelp, a breath, then a longer wail that
// falls from 640 Hz to 420 Hz and closes towards "aw". 1.15 s.
TSignal MakeFriendlyScream4() {
  TVoice v;
  v.seed = 0xA4;
  v.seconds = 1.15;
  v.pitch = {{0.0, 380},  {0.05, 560}, {0.28, 520}, {0.33, 420},
             {0.40, 520}, {0.46, 640}, {0.9, 600},  {1.15, 420}};
  v.loudness = {{0.0, 0.0},  {0.03, 1.0}, {0.26, 0.8},  {0.32, 0.0},
                {0.40, 0.0}, {0.44, 1.0}, {0.95, 0.85}, {1.15, 0.0}};
  v.vowels = {{0.0, kVowelAe}, {0.3, kVowelA}, {0.4, kVowelAe}, {0.6, kVowelA}, {1.15, kVowelO}};
  v.formantScale = 0.95;
  v.bandwidthScale = 1.3;
  v.vibratoRate = 6.0;
  v.jitter = 0.014;
  v.breath = 0.22;
  return FinishFriendly(SynthesiseVoice(v));
}

// A deep beastly roar "GRRRAAWR": 85-130 Hz with strong period doubling, a 32 Hz rattle, a long
// dark vocal tract, heavy breath, hard distortion. 1.1 s.
TSignal MakeHostileScream1() {
  TVoice v;
  v.seed = 0xB1;
  v.seconds = 1.1;
  v.pitch = {{0.0, 85}, {0.15, 120}, {0.6, 130}, {0.9, 100}, {1.1, 75}};
  v.loudness = {{0.0, 0.0}, {0.08, 1.0}, {0.8, 0.9}, {1.0, 0.4}, {1.1, 0.0}};
  v.vowels = {{0.0, kVowelUh}, {0.2, kVowelA}, {0.8, kVowelA}, {1.1, kVowelO}};
  v.formantScale = 0.75;
  v.bandwidthScale = 1.5;
  v.brightness = 0.75;
  v.jitter = 0.04;
  v.shimmer = 0.2;
  v.openQuotient = 0.6;
  v.breath = 0.25;
  v.subharmonic = 0.5;
  v.growlRate = 32.0;
  v.growlDepth = 0.5;
  return FinishHostile(SynthesiseVoice(v), 0.0, 0.0, 3.5);
}

// An alien shriek: a rough voice from 150 Hz up to 250 Hz and down, ring-modulated at 95 Hz so
// its partials turn inharmonic and metallic, then distorted. 0.95 s.
TSignal MakeHostileScream2() {
  TVoice v;
  v.seed = 0xB2;
  v.seconds = 0.95;
  v.pitch = {{0.0, 150}, {0.1, 230}, {0.5, 250}, {0.8, 180}, {0.95, 140}};
  v.loudness = {{0.0, 0.0}, {0.05, 1.0}, {0.7, 0.9}, {0.88, 0.5}, {0.95, 0.0}};
  v.vowels = {{0.0, kVowelAe}, {0.5, kVowelA}, {0.95, kVowelU}};
  v.formantScale = 0.85;
  v.bandwidthScale = 1.3;
  v.jitter = 0.03;
  v.shimmer = 0.15;
  v.breath = 0.12;
  v.subharmonic = 0.3;
  return FinishHostile(SynthesiseVoice(v), 95.0, 0.8, 2.5);
}

// A gurgling snarl "hhrrRRAAgh": very low (60-110 Hz), nearly every other cycle dropped, a fast
// 45 Hz rattle, much breath, the darkest tract, the hardest distortion. 1.2 s.
TSignal MakeHostileScream3() {
  TVoice v;
  v.seed = 0xB3;
  v.seconds = 1.2;
  v.pitch = {{0.0, 70}, {0.2, 105}, {0.7, 110}, {1.2, 60}};
  v.loudness = {{0.0, 0.0}, {0.15, 0.8}, {0.35, 1.0}, {0.9, 0.9}, {1.1, 0.4}, {1.2, 0.0}};
  v.vowels = {{0.0, kVowelO}, {0.4, kVowelA}, {1.2, kVowelUh}};
  v.formantScale = 0.78;
  v.bandwidthScale = 1.6;
  v.brightness = 0.75;
  v.jitter = 0.05;
  v.shimmer = 0.25;
  v.openQuotient = 0.6;
  v.breath = 0.4;
  v.subharmonic = 0.8;
  v.growlRate = 45.0;
  v.growlDepth = 0.75;
  return FinishHostile(SynthesiseVoice(v), 0.0, 0.0, 4.5);
}

// A demonic falling howl: two growling voices an octave apart sliding down from 170 Hz (and
// 85 Hz) to 60 Hz (and 30 Hz), "oo-aah-oo", ring-modulated at 55 Hz and distorted. 1.3 s.
TSignal MakeHostileScream4() {
  TVoice v;
  v.seed = 0xB4;
  v.seconds = 1.3;
  v.pitch = {{0.0, 150}, {0.1, 170}, {1.3, 60}};
  v.loudness = {{0.0, 0.0}, {0.08, 1.0}, {1.0, 0.8}, {1.3, 0.0}};
  v.vowels = {{0.0, kVowelU}, {0.3, kVowelA}, {0.9, kVowelA}, {1.3, kVowelU}};
  v.formantScale = 0.8;
  v.bandwidthScale = 1.4;
  v.jitter = 0.03;
  v.shimmer = 0.15;
  v.breath = 0.15;
  v.subharmonic = 0.3;
  v.growlRate = 18.0;
  v.growlDepth = 0.3;
  TSignal out = SynthesiseVoice(v);
  TVoice low = v;
  low.seed = 0xB5;
  for (auto& [time, hz] : low.pitch) hz *= 0.5;
  low.formantScale = 0.7;
  Mix(out, SynthesiseVoice(low), 0.7);
  return FinishHostile(out, 55.0, 0.5, 3.0);
}

}  // namespace pelicarto::forge::sound
