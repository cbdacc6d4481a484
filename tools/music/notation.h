// A small text notation for writing music in code: pitches ("c4" is middle C, "f#3", "bb2"),
// chord symbols ("Dm", "Bbmaj7", "A7sus4", "C/E"), chord progressions ("Dm | Bb F | A7") and
// melodic lines ("d4:4 a4:8 g4:2 a4:2 | bb4:6 ..."), checked against the bar lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelicarto::music {

constexpr int64_t kSixteenth = 120;  // ticks of a sixteenth note at 480 ticks a quarter

// MIDI key of a pitch name: letter, accidentals ('#' or 'b', any number), octave (c4 = 60).
int ParsePitch(std::string_view text);

struct Chord {
  int root = 0;                // pitch class, C = 0
  int bass = 0;                // pitch class of the bass note (the root unless a slash chord)
  std::vector<int> intervals;  // semitones above the root: third, fifth, seventh, extensions
  std::string name;

  // The chord's pitch classes in the order root, third, fifth, seventh, extensions.
  std::vector<int> PitchClasses() const;
  bool Contains(int key) const;
};

Chord ParseChord(std::string_view text);

struct TimedChord {
  int64_t start = 0;
  int64_t length = 0;
  Chord chord;
};
using Progression = std::vector<TimedChord>;

// Bars separated by '|'. The chords of a bar share it equally unless given a length in
// sixteenths ("F:12 C:4"); "%" repeats the bar before. Starts at `start`.
Progression ParseProgression(std::string_view text, int64_t start, int64_t ticksPerBar);
// The chord sounding at a tick (the last one before the progression's start or after its end).
const Chord& ChordAt(const Progression& progression, int64_t tick);
int64_t ProgressionEnd(const Progression& progression);

struct LineNote {
  int64_t start = 0;  // from the line's start
  int64_t length = 0;
  std::vector<int> keys;  // empty for a rest
  bool accent = false;
  bool staccato = false;
};

// Tokens: pitch[+pitch...][:duration][>][.] a note or chord; r[:duration] a rest; -[:duration]
// holds the previous note longer. Durations count `unit` ticks (a sixteenth by default), "3t"
// is three triplet units; a token without one keeps the previous duration. '>' accents, '.'
// plays staccato. Each '|' must fall on a bar line; the line starts `offset` ticks into a bar.
struct ParsedLine {
  std::vector<LineNote> notes;
  int64_t length = 0;  // up to the end of the last note or rest
};
ParsedLine ParseLine(std::string_view text, int64_t ticksPerBar, int64_t unit = kSixteenth, int64_t offset = 0);

}  // namespace pelicarto::music
