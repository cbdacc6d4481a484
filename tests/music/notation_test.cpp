// The text notation: pitches, chord symbols, progressions and melodic lines with bar checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "notation.h"

namespace pelicarto::music {
namespace {

// A 4/4 bar at 480 ticks per quarter: 1920 ticks, or sixteen sixteenths of 120.
constexpr int64_t kBar = 4 * 480;

// Octaves change at c, so b2 is 47 and c4 is 60. An accidental shifts by one: e5 is 76 and e#5 is
// 77. The ends of the key range, c-1 = 0 and g9 = 127, are accepted, while g#9 (128) and cb-1 (-1)
// fall just outside and must throw.
TEST(Notation, Pitches) {
  EXPECT_EQ(ParsePitch("c4"), 60);
  EXPECT_EQ(ParsePitch("a4"), 69);
  EXPECT_EQ(ParsePitch("f#3"), 54);
  EXPECT_EQ(ParsePitch("bb2"), 46);
  EXPECT_EQ(ParsePitch("b2"), 47);
  EXPECT_EQ(ParsePitch("e#5"), 77);
  EXPECT_EQ(ParsePitch("C4"), 60);
  EXPECT_EQ(ParsePitch("c-1"), 0);
  EXPECT_EQ(ParsePitch("g9"), 127);
  for (const char* bad : {"", "h4", "c", "c10", "g#9", "cb-1", "4c"}) EXPECT_THROW(ParsePitch(bad), std::runtime_error) << bad;
}

// Lets the chord tests compare which pitch classes are present without fixing the order they are
// returned in.
std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(Notation, ChordSymbols) {
  const Chord dm = ParseChord("Dm");
  EXPECT_EQ(dm.root, 2);
  EXPECT_EQ(dm.bass, 2);
  EXPECT_EQ(Sorted(dm.PitchClasses()), (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(Sorted(ParseChord("Bbmaj7").PitchClasses()), (std::vector<int>{2, 5, 9, 10}));
  EXPECT_EQ(Sorted(ParseChord("F#7sus4").PitchClasses()), (std::vector<int>{1, 4, 6, 11}));
  EXPECT_EQ(Sorted(ParseChord("E5").PitchClasses()), (std::vector<int>{4, 11}));
  EXPECT_EQ(Sorted(ParseChord("Fmaj7#11").PitchClasses()), (std::vector<int>{0, 4, 5, 9, 11}));
  const Chord slash = ParseChord("F/A");
  EXPECT_EQ(slash.root, 5);
  EXPECT_EQ(slash.bass, 9);
  // Contains is given a key, not a pitch class: 69 is 9 modulo 12, the A of F major, while 71 is
  // 11, a B, which is not in the chord.
  EXPECT_TRUE(slash.Contains(69));
  EXPECT_FALSE(slash.Contains(71));
  // The first pitch class is the root, then the third.
  EXPECT_EQ(ParseChord("C#7").PitchClasses()[1], 5);
  // A root must be a capital letter, and what follows the slash must be a plain note name, so the
  // Eb7 in the last symbol is refused.
  for (const char* bad : {"", "H", "dm", "Cxyz", "C/", "C/H", "Cm/Eb7"}) EXPECT_THROW(ParseChord(bad), std::runtime_error) << bad;
}

TEST(Notation, ProgressionsFillTheirBars) {
  // Four bars give 1 + 2 + 2 + 2 = 7 entries. Chords without a length share their bar equally, so
  // F begins at 1000 + 1920 + 960 = 3880.
  const Progression p = ParseProgression("Dm | Bb F | % | G:12 A:4", 1000, kBar);
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(p[0].start, 1000);
  EXPECT_EQ(p[0].length, kBar);
  EXPECT_EQ(p[1].chord.name, "Bb");
  EXPECT_EQ(p[2].start, 1000 + kBar + kBar / 2);
  EXPECT_EQ(p[3].chord.name, "Bb");  // "%" repeats the bar before
  EXPECT_EQ(p[4].chord.name, "F");
  EXPECT_EQ(p[5].length, 12 * kSixteenth);
  EXPECT_EQ(p[6].start, 1000 + 3 * kBar + 12 * kSixteenth);
  EXPECT_EQ(ProgressionEnd(p), 1000 + 4 * kBar);
  EXPECT_EQ(ChordAt(p, 1000 + kBar + kBar / 2 + 1).name, "F");
  // A tick before the progression starts still gets the first chord.
  EXPECT_EQ(ChordAt(p, 0).name, "Dm");
  // The failing bars in turn: 24 sixteenths, 12 sixteenths, an empty bar, a single chord longer
  // than its bar, and an unknown chord name.
  EXPECT_THROW(ParseProgression("C:12 G:12", 0, kBar), std::runtime_error);
  EXPECT_THROW(ParseProgression("C:12", 0, kBar), std::runtime_error);
  EXPECT_THROW(ParseProgression("C | | G", 0, kBar), std::runtime_error);
  EXPECT_THROW(ParseProgression("C:20", 0, kBar), std::runtime_error);
  EXPECT_THROW(ParseProgression("Q", 0, kBar), std::runtime_error);
}

TEST(Notation, LinesWithRestsHoldsTripletsAndChords) {
  // A note or rest without a length takes the last one given, triplet included. The second bar
  // runs 960 for the chord, three times 160 for the a4s and 480 for the rest, which makes 1920.
  const ParsedLine parsed = ParseLine("c4:4 r e4 - | g4+b4:8> a4:2t. a4 a4 r:4", kBar);
  const std::vector<LineNote>& line = parsed.notes;
  ASSERT_EQ(line.size(), 6u);
  EXPECT_EQ(line[0].start, 0);
  EXPECT_EQ(line[0].length, 480);
  EXPECT_EQ(line[1].start, 960);  // after a rest of the same length
  EXPECT_EQ(line[1].length, 960);  // held on
  EXPECT_EQ(line[2].keys, (std::vector<int>{67, 71}));
  EXPECT_TRUE(line[2].accent);
  EXPECT_EQ(line[2].length, 960);
  EXPECT_EQ(line[3].length, 160);  // two triplet sixteenths
  EXPECT_TRUE(line[3].staccato);
  EXPECT_EQ(line[5].start, kBar + 960 + 320);
  EXPECT_EQ(parsed.length, 2 * kBar);  // the closing rest counts
  EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](const LineNote& n) { return !n.keys.empty(); }));
}

TEST(Notation, BarLinesAreChecked) {
  EXPECT_THROW(ParseLine("c4:4 d4:4 e4:4 | f4:4", kBar), std::runtime_error);
  // The last argument is where in the bar the line begins: from 960, eight sixteenths reach 1920,
  // where the bar line stands. Without it, the same text on the next line puts the bar line at 960
  // and throws.
  EXPECT_NO_THROW(ParseLine("c4:8 | d4:16", kBar, kSixteenth, kBar / 2));  // a pickup half a bar in
  EXPECT_THROW(ParseLine("c4:8 | d4:16", kBar), std::runtime_error);
  EXPECT_THROW(ParseLine("- c4:4", kBar), std::runtime_error);  // nothing to hold
  EXPECT_THROW(ParseLine("c4:1t", kBar, 1), std::runtime_error);  // one tick cannot be split in thirds
  EXPECT_THROW(ParseLine("c4:4 x4:4", kBar), std::runtime_error);
  EXPECT_THROW(ParseLine("c4:0", kBar), std::runtime_error);
  // 6/8: a bar of twelve sixteenths.
  EXPECT_NO_THROW(ParseLine("f#5:6 e5:2 d5:2 c#5:2 | b4:12", 12 * kSixteenth));
}

}  // namespace
}  // namespace pelicarto::music
