/*
 * Parses the text in which the music is written: pitches, chord symbols, chord progressions and
 * melodic lines. Split and Words cut the text into views, which the parsers turn into numbers and
 * ticks; a running tick counter gives each chord or note its start. Errors surface as exceptions
 * that quote the offending text, so a slip in a score stops the program instead of shifting the
 * music. The views point into the caller's text, while the results own their data.
 */
#include "notation.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

namespace pelicarto::music {

namespace {

// Keeps empty pieces, so n separators give n + 1 parts. ParseProgression relies on this to notice
// an empty bar, which includes one made by a bar line at either end.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  return parts;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t from = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > from) words.push_back(text.substr(from, i - from));
  }
  return words;
}

// Semitones above C for either case of the letter, or -1 for anything else, which callers use as
// the test for a valid letter.
int LetterClass(char c) {
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'c': return 0;
    case 'd': return 2;
    case 'e': return 4;
    case 'f': return 5;
    case 'g': return 7;
    case 'a': return 9;
    case 'b': return 11;
    default: return -1;
  }
}

[[noreturn]] void Fail(const std::string& what, std::string_view text) {
  throw std::runtime_error(what + ": \"" + std::string(text) + "\"");
}

int ParseInt(std::string_view text, std::string_view context) {
  if (text.empty()) Fail("missing number", context);
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) Fail("bad number", context);
    value = value * 10 + (c - '0');
    // Checked after every digit, so the value cannot overflow however long the text is.
    if (value > 100000) Fail("number too large", context);
  }
  return value;
}

// Root letter and accidentals of a chord symbol; returns the pitch class, advances `i`.
int ParseRoot(std::string_view text, size_t& i) {
  // Only capitals are accepted here, while ParsePitch takes both cases.
  if (i >= text.size() || LetterClass(text[i]) < 0 || !std::isupper(static_cast<unsigned char>(text[i])))
    Fail("bad chord root", text);
  int pc = LetterClass(text[i++]);
  while (i < text.size() && (text[i] == '#' || text[i] == 'b')) pc += text[i++] == '#' ? 1 : -1;
  // Wraps below zero as well: Cb is 0 - 1 and becomes 11.
  return ((pc % 12) + 12) % 12;
}

}  // namespace

// Letter, accidentals, then one octave digit with an optional minus. C4 is (4 + 1) * 12 = 60 and
// Bb3 is 4 * 12 + 10 = 58. The accidental is not wrapped, so Cb4 is 59, just under C4.
int ParsePitch(std::string_view text) {
  if (text.empty() || LetterClass(text[0]) < 0) Fail("bad pitch", text);
  int pc = LetterClass(text[0]);
  size_t i = 1;
  while (i + 1 < text.size() && (text[i] == '#' || text[i] == 'b')) pc += text[i++] == '#' ? 1 : -1;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  const std::string_view digits = text.substr(i);
  if (digits.size() != 1) Fail("bad octave", text);
  const int octave = ParseInt(digits, text) * (negative ? -1 : 1);
  const int key = (octave + 1) * 12 + pc;
  // One octave digit can still leave the range: G9 is 127 and the last key allowed.
  if (key < 0 || key > 127) Fail("pitch out of MIDI range", text);
  return key;
}

// Folds the intervals into one octave in their given order, root first, dropping repeats: on a
// root of 2 the ninth, 14, becomes 4.
std::vector<int> Chord::PitchClasses() const {
  std::vector<int> pcs;
  for (int interval : intervals) {
    const int pc = (root + interval) % 12;
    if (std::find(pcs.begin(), pcs.end(), pc) == pcs.end()) pcs.push_back(pc);
  }
  return pcs;
}

// The bass note counts as part of the chord even when the quality lacks it, so C/D contains D. The
// double modulo keeps negative keys in the range 0 to 11.
bool Chord::Contains(int key) const {
  const std::vector<int> pcs = PitchClasses();
  return std::find(pcs.begin(), pcs.end(), ((key % 12) + 12) % 12) != pcs.end() || ((key % 12) + 12) % 12 == bass;
}

// For Bbm7/Ab the root is 10, the text between root and slash is m7, and the bass is 8. Without a
// slash the bass is the root.
Chord ParseChord(std::string_view text) {
  // Semitones above the root; values past 12 are the upper extensions. The transparent comparison
  // allows a lookup by string_view without building a string.
  static const std::map<std::string, std::vector<int>, std::less<>> kQualities = {
      {"", {0, 4, 7}},           {"m", {0, 3, 7}},          {"5", {0, 7}},
      {"6", {0, 4, 7, 9}},       {"m6", {0, 3, 7, 9}},      {"7", {0, 4, 7, 10}},
      {"m7", {0, 3, 7, 10}},     {"maj7", {0, 4, 7, 11}},   {"mmaj7", {0, 3, 7, 11}},
      {"9", {0, 4, 7, 10, 14}},  {"m9", {0, 3, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}},
      {"add9", {0, 4, 7, 14}},   {"madd9", {0, 3, 7, 14}},  {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},       {"7sus4", {0, 5, 7, 10}},  {"dim", {0, 3, 6}},
      {"dim7", {0, 3, 6, 9}},    {"m7b5", {0, 3, 6, 10}},   {"aug", {0, 4, 8}},
      {"7b9", {0, 4, 7, 10, 13}}, {"maj7#11", {0, 4, 7, 11, 18}}, {"m11", {0, 3, 7, 10, 17}},
  };
  Chord chord;
  chord.name = std::string(text);
  size_t i = 0;
  chord.root = ParseRoot(text, i);
  const size_t slash = text.find('/', i);
  const std::string_view quality = text.substr(i, slash == std::string_view::npos ? std::string_view::npos : slash - i);
  const auto found = kQualities.find(quality);
  if (found == kQualities.end()) Fail("unknown chord quality", text);
  chord.intervals = found->second;
  chord.bass = chord.root;
  if (slash != std::string_view::npos) {
    size_t j = slash + 1;
    chord.bass = ParseRoot(text, j);
    // ParseRoot stops at the first character it does not know, so leftovers after the bass note
    // have to be refused here.
    if (j != text.size()) Fail("bad bass note", text);
  }
  return chord;
}

// Each bar is handled in two passes: the first adds up the written lengths, the second shares out
// what is left and places the chords. Bars follow one another from `start`, each `ticksPerBar`
// long.
Progression ParseProgression(std::string_view text, int64_t start, int64_t ticksPerBar) {
  Progression out;
  std::vector<std::string_view> previous;
  int64_t barStart = start;
  for (std::string_view bar : Split(text, '|')) {
    std::vector<std::string_view> words = Words(bar);
    // The words are stored after this replacement, so several % bars in a row repeat the same one.
    // In the first bar there is nothing to repeat and the empty check below fails.
    if (words.size() == 1 && words[0] == "%") words = previous;
    if (words.empty()) Fail("empty bar in progression", text);
    previous = words;
    std::vector<int64_t> lengths(words.size(), 0);
    std::vector<std::string_view> names(words.size());
    int64_t given = 0;
    size_t open = 0;
    for (size_t k = 0; k < words.size(); ++k) {
      const size_t colon = words[k].find(':');
      names[k] = words[k].substr(0, colon);
      if (colon != std::string_view::npos) {
        lengths[k] = ParseInt(words[k].substr(colon + 1), text) * kSixteenth;
        given += lengths[k];
      } else {
        ++open;
      }
    }
    const int64_t rest = ticksPerBar - given;
    // Refuses a bar that is overfull, one whose written lengths leave a gap with no open chord to
    // fill it, and a rest that does not divide evenly. In a bar of 16 sixteenths, C:6 F G:2 leaves
    // 8 for F.
    if (rest < 0 || (open == 0 && rest != 0) || (open > 0 && rest % static_cast<int64_t>(open) != 0))
      Fail("chord lengths do not fill the bar", bar);
    int64_t at = barStart;
    for (size_t k = 0; k < words.size(); ++k) {
      const int64_t length = lengths[k] > 0 ? lengths[k] : rest / static_cast<int64_t>(open);
      if (length <= 0) Fail("empty chord", bar);
      out.push_back({at, length, ParseChord(names[k])});
      at += length;
    }
    barStart += ticksPerBar;
  }
  return out;
}

// The last chord that starts at or before the tick, which needs the progression in order of start.
// Ticks before the first chord get the first, ticks past the end the last. The reference points
// into the progression and lives no longer than it does.
const Chord& ChordAt(const Progression& progression, int64_t tick) {
  if (progression.empty()) throw std::runtime_error("empty progression");
  const TimedChord* found = &progression.front();
  for (const TimedChord& c : progression)
    if (c.start <= tick) found = &c;
  return found->chord;
}

int64_t ProgressionEnd(const Progression& progression) {
  return progression.empty() ? 0 : progression.back().start + progression.back().length;
}

// Reads words from left to right and moves `at` on by each note, rest or hold. The returned length
// includes rests, so a line that ends in one keeps its full span.
ParsedLine ParseLine(std::string_view text, int64_t ticksPerBar, int64_t unit, int64_t offset) {
  std::vector<LineNote> out;
  int64_t at = 0;
  // A duration stays in force until another is written, on rests and holds too: in C4:2 D4 both
  // notes last 2 units. Before the first, it is 4 units.
  int64_t duration = 4 * unit;
  for (std::string_view word : Words(text)) {
    if (word == "|") {
      // A bar line takes no time and only checks the count. `offset` is where the line starts
      // within its bar: with bars of 1920 ticks and an offset of 1440, the first bar line belongs
      // after 480 ticks.
      if ((offset + at) % ticksPerBar != 0) Fail("bar line off the bar (at tick " + std::to_string(at) + ")", text);
      continue;
    }
    LineNote note;
    std::string_view body = word;
    // Marks stand at the very end of a word, in any order, and must come off before the duration
    // is read.
    while (!body.empty() && (body.back() == '>' || body.back() == '.')) {
      (body.back() == '>' ? note.accent : note.staccato) = true;
      body.remove_suffix(1);
    }
    const size_t colon = body.find(':');
    if (colon != std::string_view::npos) {
      std::string_view d = body.substr(colon + 1);
      const bool triplet = !d.empty() && d.back() == 't';
      if (triplet) d.remove_suffix(1);
      duration = ParseInt(d, word) * unit;
      if (triplet) {
        // A triplet is two thirds of the written value: 480 ticks become 320. An uneven result is
        // refused, as rounding would push later notes off the bar lines.
        if (duration * 2 % 3 != 0) Fail("triplet does not divide", word);
        duration = duration * 2 / 3;
      }
      if (duration <= 0) Fail("zero duration", word);
      body = body.substr(0, colon);
    }
    if (body == "r") {
      at += duration;
      continue;
    }
    if (body == "-") {
      // The last note must end exactly here, so a hold after a rest is an error. A hold may follow
      // a bar line, which is how a note is tied across it.
      if (out.empty() || out.back().start + out.back().length != at) Fail("hold without a note before it", word);
      out.back().length += duration;
      at += duration;
      continue;
    }
    // Pitches joined by + form one note with several keys, sharing start, length and marks.
    for (std::string_view pitch : Split(body, '+')) note.keys.push_back(ParsePitch(pitch));
    note.start = at;
    note.length = duration;
    out.push_back(note);
    at += duration;
  }
  return {out, at};
}

}  // namespace pelicarto::music
