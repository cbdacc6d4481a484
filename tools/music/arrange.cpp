/*
 * Turns short text patterns and chord progressions into timed notes appended to a Part. A Builder
 * owns the song and hands out its parts; the free functions fill those parts, looking up the chord
 * sounding at each hit, and Finish comes last because it checks the notes added so far against the
 * length. Velocity variation comes from a seeded generator whose state moves on with each draw, so
 * adding, removing or reordering calls that share one changes the velocities of later notes.
 * Malformed patterns and impossible ranges throw std::runtime_error.
 */
#include "arrange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace pelicarto::music {

namespace {

// The '|'-separated groups of a pattern with the spaces taken out.
std::vector<std::string> PatternBars(std::string_view pattern) {
  // Starting with one group means a pattern without '|' is one bar. Since an empty group throws
  // below, callers get at least one bar and no empty ones, which their modulo and the division in
  // StepOf depend on.
  std::vector<std::string> bars(1);
  for (char c : pattern) {
    if (c == '|')
      bars.emplace_back();
    else if (c != ' ')
      bars.back().push_back(c);
  }
  for (const std::string& b : bars)
    if (b.empty()) throw std::runtime_error("empty bar in pattern \"" + std::string(pattern) + "\"");
  return bars;
}

// The division must be exact, or the hits would drift from the bar line. In a bar of 1920 ticks,
// 16 symbols give steps of 120, while 7 symbols leave a remainder and throw.
int64_t StepOf(const std::string& bar, int64_t ticksPerBar) {
  const auto n = static_cast<int64_t>(bar.size());
  if (ticksPerBar % n != 0) throw std::runtime_error("pattern \"" + bar + "\" does not divide the bar");
  return ticksPerBar / n;
}

// How many steps a hit at `i` lasts: itself and the '-' after it.
int64_t HeldSteps(const std::string& bar, size_t i) {
  int64_t steps = 1;
  // Stops at the end of the group, so a '-' opening the next bar doesn't lengthen this hit. "x--."
  // gives 3 for the 'x'.
  for (size_t j = i + 1; j < bar.size() && bar[j] == '-'; ++j) ++steps;
  return steps;
}

// pitchClass must be 0 to 11, or the loop finds no match. The double modulo keeps negative keys in
// that range too. Pitch class 7 from key 50 gives 55.
int LowestAtOrAbove(int pitchClass, int low) {
  int key = low;
  while (((key % 12) + 12) % 12 != pitchClass) ++key;
  return key;
}

// An amount of 0 draws nothing and so leaves the random sequence where it was.
int Jitter(Rng& rng, int amount) { return amount > 0 ? rng.Range(-amount, amount) : 0; }

// The gate leaves a gap before the next note, but a note never gets shorter than 30 ticks: 120 at
// 0.95 becomes 114, while 60 at 0.45 would be 27 and becomes 30.
int64_t Gated(int64_t length, double gate) {
  return std::max<int64_t>(30, static_cast<int64_t>(std::llround(static_cast<double>(length) * gate)));
}

// Must run before chords.front() is used. It also makes the callers' bar count an exact division;
// the progression itself may start anywhere.
void CheckBars(const Progression& chords, int64_t ticksPerBar) {
  if (chords.empty()) throw std::runtime_error("empty progression");
  if ((ProgressionEnd(chords) - chords.front().start) % ticksPerBar != 0)
    throw std::runtime_error("progression is not a whole number of bars");
}

}  // namespace

// Relies on unsigned arithmetic wrapping around.
uint64_t Rng::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

int Rng::Range(int low, int high) {
  if (high < low) std::swap(low, high);
  // Both ends count, hence the + 1: Range(-4, 4) has a span of 9, and remainders 0 to 8 map to -4
  // to 4. Equal bounds still use up a draw.
  const auto span = static_cast<uint64_t>(high - low) + 1;
  return low + static_cast<int>(Next() % span);
}

Builder::Builder(std::string name, double bpm, int numerator, int denominator, std::string keyName, int keySharps,
                 bool minor, uint64_t seed)
    : rng_(seed) {
  song_.name = std::move(name);
  song_.numerator = numerator;
  song_.denominator = denominator;
  song_.keyName = std::move(keyName);
  song_.keySharps = keySharps;
  song_.minor = minor;
  song_.tempo.push_back({0, bpm});
  // AddPart and AddDrums return references into this vector. Room for the 15 melodic channels and
  // the drum part up front means it never reallocates, so those references stay valid while more
  // parts are added.
  song_.parts.reserve(16);
}

Part& Builder::AddPart(std::string name, int program, int volume, int pan, int reverb, int chorus) {
  // Steps over the drum channel whether or not a drum part exists, so the order of AddPart and
  // AddDrums calls doesn't affect the numbering.
  if (nextChannel_ == kDrumChannel) ++nextChannel_;
  if (nextChannel_ > 15) throw std::runtime_error(song_.name + ": out of MIDI channels");
  Part part;
  part.name = std::move(name);
  part.channel = nextChannel_++;
  part.program = program;
  part.volume = volume;
  part.pan = pan;
  part.reverb = reverb;
  part.chorus = chorus;
  song_.parts.push_back(std::move(part));
  return song_.parts.back();
}

Part& Builder::AddDrums(std::string name, int kit, int volume, int reverb) {
  for (const Part& p : song_.parts)
    if (p.channel == kDrumChannel) throw std::runtime_error(song_.name + ": one drum part only");
  Part part;
  part.name = std::move(name);
  part.channel = kDrumChannel;
  part.program = kit;
  part.volume = volume;
  part.reverb = reverb;
  song_.parts.push_back(std::move(part));
  return song_.parts.back();
}

// Fractions place things inside a bar: with 1920 ticks per bar, 1.5 gives 2880.
int64_t Builder::Bar(double bar) const {
  return static_cast<int64_t>(std::llround(bar * static_cast<double>(TicksPerBar())));
}

void Builder::Section(const std::string& name, int bar) { song_.markers.push_back({Bar(bar), name}); }

void Builder::TempoAt(int64_t tick, double bpm) { song_.tempo.push_back({tick, bpm}); }

Progression Builder::Chords(int bar, std::string_view text) const {
  return ParseProgression(text, Bar(bar), TicksPerBar());
}

void Builder::Line(Part& part, double bar, std::string_view text, int velocity, int transpose, double gate,
                   int64_t shift) {
  const int64_t start = Bar(bar);
  // The last argument tells the parser how far into a bar the line begins, so a pick-up is checked
  // against the real bar lines. Starting at bar 1.75 with 1920 ticks per bar passes 1440. shift is
  // left out here and added only when the notes are placed.
  const ParsedLine line = ParseLine(text, TicksPerBar(), kSixteenth, start % TicksPerBar());
  for (const LineNote& n : line.notes) {
    for (int key : n.keys) {
      // Drawn per key, so the notes of one chord differ slightly. An accent at velocity 80 lands
      // between 92 and 100.
      const int v = velocity + (n.accent ? 16 : 0) + Jitter(rng_, 4);
      part.Add(start + shift + n.start, Gated(n.length, n.staccato ? 0.45 : gate), key + transpose, v);
    }
  }
}

Song Builder::Finish(double bars, bool loop, double tailSeconds, std::string description) {
  song_.length = Bar(bars);
  song_.loop = loop;
  song_.tailSeconds = tailSeconds;
  song_.description = std::move(description);
  // A note may end exactly at the song's length but not beyond it. Long final notes and lines
  // moved by shift are the likely ones to fail here.
  for (const Part& p : song_.parts) {
    for (const NoteEvent& n : p.notes)
      if (n.start + n.length > song_.length)
        throw std::runtime_error(song_.name + ": " + p.name + " has a note past the end (tick " +
                                 std::to_string(n.start) + ")");
  }
  // Sections may be added in any order; those on the same tick keep the order they were added in.
  std::stable_sort(song_.markers.begin(), song_.markers.end(),
                   [](const Marker& a, const Marker& b) { return a.tick < b.tick; });
  return song_;
}

std::vector<int> VoiceChord(const Chord& chord, int low, int high, int voices, const std::vector<int>& previous) {
  // The trimming below goes by position, so the tones must still be in chord order and sorting has
  // to wait. Four tones for three voices lose the third entry; a triad for two voices loses its
  // last.
  std::vector<int> pcs = chord.PitchClasses();
  // Too many tones for the voices: the fifth goes first, then the highest extensions.
  if (static_cast<int>(pcs.size()) > voices && pcs.size() > 3) pcs.erase(pcs.begin() + 2);
  while (static_cast<int>(pcs.size()) > voices) pcs.pop_back();
  std::sort(pcs.begin(), pcs.end());  // close position: each inversion stacks the next tone up
  const int n = static_cast<int>(pcs.size());
  std::vector<int> best;
  double bestCost = std::numeric_limits<double>::max();
  // Tries each chord tone as the lowest note, in each octave of the range, and keeps the cheapest
  // result.
  for (int r = 0; r < n; ++r) {
    for (int base = low; base <= high; ++base) {
      if (((base % 12) + 12) % 12 != pcs[static_cast<size_t>(r)]) continue;
      std::vector<int> notes{base};
      // Each voice takes the next tone strictly above the last, wrapping round when there are more
      // voices than tones. Tones 0, 4, 7 from base 52 with four voices give 52, 55, 60, 64. As the
      // notes rise, checking the top one against high is enough.
      for (int i = 1; i < voices; ++i) notes.push_back(LowestAtOrAbove(pcs[static_cast<size_t>((r + i) % n)], notes.back() + 1));
      if (notes.back() > high) continue;
      double cost = 0;
      // The cost is the total movement voice by voice: from 60, 64, 67 to 60, 65, 69 it is 3. A
      // previous voicing of another size can't be paired up, so it counts as none.
      if (static_cast<int>(previous.size()) == voices) {
        for (size_t i = 0; i < notes.size(); ++i) cost += std::abs(notes[i] - previous[i]);
      } else {
        double mean = 0;
        for (int k : notes) mean += k;
        cost = std::abs(mean / voices - (low + high) / 2.0);
      }
      // Strictly less, so on a tie the first candidate found stays.
      if (cost < bestCost) {
        bestCost = cost;
        best = notes;
      }
    }
  }
  if (best.empty()) throw std::runtime_error("cannot voice " + chord.name + " in the range given");
  return best;
}

void Pad(Part& part, const Progression& chords, int low, int high, int voices, int velocity, Rng& rng) {
  std::vector<int> previous;
  // Indexes are kept instead of pointers because adding a note can move the vector's storage.
  std::vector<size_t> sounding;  // indexes into part.notes of the previous chord's notes
  for (const TimedChord& c : chords) {
    const std::vector<int> voicing = VoiceChord(c.chord, low, high, voices, previous);
    std::vector<size_t> now;
    for (int key : voicing) {
      bool held = false;
      for (size_t index : sounding) {
        NoteEvent& n = part.notes[index];
        // A tone is carried over only if its note ends exactly where this chord starts; after a
        // gap it is struck again. The lengthened note keeps its index, so it can go on through
        // several chords.
        if (n.key == key && n.start + n.length == c.start) {
          n.length += c.length;
          now.push_back(index);
          held = true;
          break;
        }
      }
      if (!held) {
        part.Add(c.start, c.length, key, velocity + Jitter(rng, 3));
        now.push_back(part.notes.size() - 1);
      }
    }
    sounding = now;
    previous = voicing;
  }
}

void Comp(Part& part, const Progression& chords, std::string_view pattern, int low, int high, int voices,
          int velocity, Rng& rng, int64_t ticksPerBar, double gate) {
  CheckBars(chords, ticksPerBar);
  const std::vector<std::string> bars = PatternBars(pattern);
  std::vector<int> previous;
  const int64_t start = chords.front().start;
  const int64_t count = (ProgressionEnd(chords) - start) / ticksPerBar;
  for (int64_t b = 0; b < count; ++b) {
    const std::string& bar = bars[static_cast<size_t>(b) % bars.size()];
    const int64_t step = StepOf(bar, ticksPerBar);
    for (size_t i = 0; i < bar.size(); ++i) {
      const char c = bar[i];
      // Symbols other than the three hits are passed over without an error, unlike in Bass and
      // Arp.
      if (c != 'x' && c != 'X' && c != 'o') continue;
      const int64_t at = start + b * ticksPerBar + static_cast<int64_t>(i) * step;
      // The chord is looked up at the moment of the hit and held as it is, even if the harmony
      // changes during the hold. Each voicing starts from the last one struck, rests included.
      previous = VoiceChord(ChordAt(chords, at), low, high, voices, previous);
      const int v = velocity + (c == 'X' ? 18 : c == 'o' ? -20 : 0);
      for (int key : previous) part.Add(at, Gated(HeldSteps(bar, i) * step, gate), key, v + Jitter(rng, 4));
    }
  }
}

void Bass(Part& part, const Progression& chords, std::string_view pattern, int low, int velocity, Rng& rng,
          int64_t ticksPerBar, double gate) {
  CheckBars(chords, ticksPerBar);
  const std::vector<std::string> bars = PatternBars(pattern);
  const int64_t start = chords.front().start;
  const int64_t end = ProgressionEnd(chords);
  const int64_t count = (end - start) / ticksPerBar;
  for (int64_t b = 0; b < count; ++b) {
    const std::string& bar = bars[static_cast<size_t>(b) % bars.size()];
    const int64_t step = StepOf(bar, ticksPerBar);
    for (size_t i = 0; i < bar.size(); ++i) {
      const char c = bar[i];
      if (c == '-' || c == '.') continue;
      const int64_t at = start + b * ticksPerBar + static_cast<int64_t>(i) * step;
      const Chord& chord = ChordAt(chords, at);
      const int rootKey = LowestAtOrAbove(chord.root, low);
      const int bassKey = LowestAtOrAbove(chord.bass, low);
      // Lets a chord with few tones still answer: '3' falls back to 4 semitones, and '7' below to
      // 10.
      auto interval = [&](int index, int fallback) {
        return index < static_cast<int>(chord.intervals.size()) ? chord.intervals[static_cast<size_t>(index)] : fallback;
      };
      int key = 0;
      switch (c) {
        // '1' and '8' follow the chord's bass, while the other intervals count from its root; the
        // two differ when the chord has another bass note.
        case '1': key = bassKey; break;
        case '8': key = bassKey + 12; break;
        case '5': key = rootKey + 7; break;
        case '3': key = rootKey + interval(1, 4); break;
        case '7': key = rootKey + (chord.intervals.size() > 3 ? chord.intervals[3] : 10); break;
        case '4': key = rootKey + 5; break;
        case '2': key = rootKey + 2; break;
        case 'b': {
          // Looks one step ahead, so 'b' leads in only when placed right before the change. On the
          // last step it is clamped to the final chord. The result can be low - 1, when the coming
          // bass is low itself.
          const int64_t next = std::min(at + step, end - 1);
          key = LowestAtOrAbove(ChordAt(chords, next).bass, low) - 1;
          break;
        }
        default: throw std::runtime_error(std::string("bad bass pattern symbol ") + c);
      }
      // Counts from the start of the bar, so hits on quarter notes get the small lift.
      const bool onBeat = (i * static_cast<size_t>(step)) % kTicksPerQuarter == 0;
      part.Add(at, Gated(HeldSteps(bar, i) * step, gate), key, velocity + (onBeat ? 6 : 0) + Jitter(rng, 4));
    }
  }
}

void Arp(Part& part, const Progression& chords, std::string_view pattern, int low, int velocity, Rng& rng,
         int64_t ticksPerBar, double gate) {
  CheckBars(chords, ticksPerBar);
  const std::vector<std::string> bars = PatternBars(pattern);
  const int64_t start = chords.front().start;
  const int64_t count = (ProgressionEnd(chords) - start) / ticksPerBar;
  for (int64_t b = 0; b < count; ++b) {
    const std::string& bar = bars[static_cast<size_t>(b) % bars.size()];
    const int64_t step = StepOf(bar, ticksPerBar);
    for (size_t i = 0; i < bar.size(); ++i) {
      const char c = bar[i];
      if (c == '-' || c == '.') continue;
      if (c < '0' || c > '9') throw std::runtime_error(std::string("bad arpeggio symbol ") + c);
      const int64_t at = start + b * ticksPerBar + static_cast<int64_t>(i) * step;
      const std::vector<int> pcs = ChordAt(chords, at).PitchClasses();
      std::vector<int> tones;
      // Collects the chord tones of four octaves, stopping at key 127. For a C major triad from 60
      // they are 60, 64, 67, 72 and so on, so digit 3 is the octave; with a seventh added, digit 3
      // is the seventh.
      for (int key = low; key < low + 48 && key <= 127; ++key)
        if (std::find(pcs.begin(), pcs.end(), key % 12) != pcs.end()) tones.push_back(key);
      const auto index = static_cast<size_t>(c - '0');
      if (index >= tones.size()) throw std::runtime_error("arpeggio reaches too high");
      const bool onBeat = (i * static_cast<size_t>(step)) % kTicksPerQuarter == 0;
      part.Add(at, Gated(HeldSteps(bar, i) * step, gate), tones[index], velocity + (onBeat ? 5 : 0) + Jitter(rng, 5));
    }
  }
}

void Drums(Part& part, int64_t start, int bars, int64_t ticksPerBar, const std::vector<DrumLane>& lanes, int velocity,
           Rng& rng) {
  // Each lane has its own step and its own cycle of bars, so lanes of different resolution combine
  // freely.
  for (const DrumLane& lane : lanes) {
    const std::vector<std::string> groups = PatternBars(lane.pattern);
    for (int b = 0; b < bars; ++b) {
      const std::string& bar = groups[static_cast<size_t>(b) % groups.size()];
      const int64_t step = StepOf(bar, ticksPerBar);
      for (size_t i = 0; i < bar.size(); ++i) {
        int v = 0;
        switch (bar[i]) {
          case 'X': v = velocity + 20; break;
          case 'x': v = velocity; break;
          case 'o': v = velocity - 25; break;
          case 'g': v = velocity - 45; break;
          // This continue belongs to the symbol loop, so a rest adds no note and draws no random
          // number.
          case '.': continue;
          default: throw std::runtime_error(std::string("bad drum symbol ") + bar[i]);
        }
        part.Add(start + b * ticksPerBar + static_cast<int64_t>(i) * step, step, lane.key, v + Jitter(rng, 5));
      }
    }
  }
}

void Roll(Part& part, int key, int64_t from, int64_t to, int64_t step, int velocityFrom, int velocityTo) {
  if (step <= 0 || to <= from) throw std::runtime_error("bad roll");
  // Only whole steps are played: 0 to 500 with step 120 gives strokes at 0, 120, 240 and 360. A
  // step longer than the span gives none.
  const int64_t n = (to - from) / step;
  for (int64_t i = 0; i < n; ++i) {
    // Dividing by n - 1 makes the last stroke reach velocityTo: four strokes from 40 to 100 are
    // 40, 60, 80, 100. A single stroke takes velocityTo and avoids a division by zero.
    const double f = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 1.0;
    const int v = static_cast<int>(std::lround(velocityFrom + (velocityTo - velocityFrom) * f));
    part.Add(from + i * step, step, key, v);
  }
}

void Ramp(Part& part, int controller, int64_t from, int64_t to, int valueFrom, int valueTo) {
  if (to <= from) throw std::runtime_error("bad ramp");
  const int64_t steps = std::max<int64_t>(1, (to - from) / 60);
  // Both ends are included, so a span of 240 ticks gives five events, 60 apart. Multiplying before
  // dividing puts the last one exactly on to.
  for (int64_t i = 0; i <= steps; ++i) {
    const double f = static_cast<double>(i) / static_cast<double>(steps);
    part.Control(from + (to - from) * i / steps, controller,
                 static_cast<int>(std::lround(valueFrom + (valueTo - valueFrom) * f)));
  }
}

}  // namespace pelicarto::music
