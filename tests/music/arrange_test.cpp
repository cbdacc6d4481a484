// Arranging helpers: voicing with voice leading, sustained pads, rhythm patterns for bass,
// arpeggio and drums, the builder's checks, and the seeded generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "arrange.h"

namespace pelicarto::music {
namespace {

constexpr int64_t kBar = 4 * 480;

TEST(Voicing, StaysInRangeAndHoldsTheChord) {
  for (const char* name : {"C", "Am", "F#7", "Bbmaj7", "Dmadd9", "Em9", "E5"}) {
    const Chord chord = ParseChord(name);
    const std::vector<int> v = VoiceChord(chord, 50, 72, 4, {});
    ASSERT_EQ(v.size(), 4u) << name;
    for (int key : v) {
      EXPECT_GE(key, 50) << name;
      EXPECT_LE(key, 72) << name;
      EXPECT_TRUE(chord.Contains(key)) << name << " " << key;
    }
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    // Root and third are always there (the fifth is the first to go).
    std::set<int> pcs;
    for (int key : v) pcs.insert(key % 12);
    EXPECT_TRUE(pcs.count(chord.root)) << name;
    if (chord.intervals.size() > 2) {
      EXPECT_TRUE(pcs.count((chord.root + chord.intervals[1]) % 12)) << name;
    }
  }
  EXPECT_THROW(VoiceChord(ParseChord("C"), 60, 62, 4, {}), std::runtime_error);
}

TEST(Voicing, MovesLittleFromTheChordBefore) {
  const std::vector<int> c = VoiceChord(ParseChord("C"), 55, 72, 3, {});
  const std::vector<int> am = VoiceChord(ParseChord("Am"), 55, 72, 3, c);
  int moved = 0;
  for (size_t i = 0; i < c.size(); ++i) moved += std::abs(am[i] - c[i]);
  EXPECT_LE(moved, 2);  // C-E-G to C-E-A, or its inversions: one voice by a step
}

TEST(Arranging, PadHoldsCommonTones) {
  Part part;
  Rng rng(1);
  Pad(part, ParseProgression("C | Am", 0, kBar), 55, 72, 3, 70, rng);
  // Two of the three tones are shared: they are held for two bars, the third changes.
  int held = 0, single = 0;
  for (const NoteEvent& n : part.notes) (n.length == 2 * kBar ? held : single) += 1;
  EXPECT_EQ(held, 2);
  EXPECT_EQ(single, 2);
}

TEST(Arranging, BassPatternPlaysRootFifthOctaveAndLeadIn) {
  Part part;
  Rng rng(1);
  Bass(part, ParseProgression("C | G/B", 0, kBar), "1-5-8--b", 36, 80, rng, kBar, 1.0);
  ASSERT_EQ(part.notes.size(), 8u);
  EXPECT_EQ(part.notes[0].key, 36);  // C2
  EXPECT_EQ(part.notes[0].length, 480);
  EXPECT_EQ(part.notes[1].key, 43);  // G2
  EXPECT_EQ(part.notes[2].key, 48);  // C3, held three eighths
  EXPECT_EQ(part.notes[2].length, 720);
  EXPECT_EQ(part.notes[3].key, 46);  // a semitone under the next bass note, B2 (47)
  EXPECT_EQ(part.notes[4].key, 47);  // slash chord: B2 in the bass
  EXPECT_EQ(part.notes[5].key, 43 + 7);  // fifth of G
  EXPECT_THROW(Bass(part, ParseProgression("C", 0, kBar), "1x", 36, 80, rng, kBar), std::runtime_error);
  EXPECT_THROW(Bass(part, ParseProgression("C", 0, kBar), "1.1.1.1", 36, 80, rng, kBar), std::runtime_error);
}

TEST(Arranging, ArpeggioCountsChordTonesUpwards) {
  Part part;
  Rng rng(1);
  Arp(part, ParseProgression("Am", 0, kBar), "0123", 57, 70, rng, kBar);
  ASSERT_EQ(part.notes.size(), 4u);
  EXPECT_EQ(part.notes[0].key, 57);  // A3
  EXPECT_EQ(part.notes[1].key, 60);  // C4
  EXPECT_EQ(part.notes[2].key, 64);  // E4
  EXPECT_EQ(part.notes[3].key, 69);  // A4
  EXPECT_EQ(part.notes[3].start, 3 * 480);
}

TEST(Arranging, DrumPatternsCycleBarsWithAccents) {
  Part part;
  Rng rng(1);
  Drums(part, 0, 3, kBar, {{36, "X...|.x.."}}, 80, rng);
  ASSERT_EQ(part.notes.size(), 3u);
  EXPECT_EQ(part.notes[0].start, 0);
  EXPECT_EQ(part.notes[1].start, kBar + 480);
  EXPECT_EQ(part.notes[2].start, 2 * kBar);
  EXPECT_GT(part.notes[0].velocity, part.notes[1].velocity + 8);
  EXPECT_THROW(Drums(part, 0, 1, kBar, {{36, "x?x."}}, 80, rng), std::runtime_error);
  EXPECT_THROW(Drums(part, 0, 1, kBar, {{36, "x||x"}}, 80, rng), std::runtime_error);
}

TEST(Arranging, BuilderAssignsChannelsAndChecksTheEnd) {
  Builder b("t", 100, 4, 4, "C major", 0, false, 7);
  std::set<int> channels;
  for (int i = 0; i < 15; ++i) channels.insert(b.AddPart("p" + std::to_string(i), 0, 100, 64, 40).channel);
  EXPECT_EQ(channels.size(), 15u);
  EXPECT_EQ(channels.count(kDrumChannel), 0u);
  EXPECT_THROW(b.AddPart("one too many", 0, 100, 64, 40), std::runtime_error);
  EXPECT_EQ(b.AddDrums("kit", gm::kStandardKit, 100, 40).channel, kDrumChannel);
  EXPECT_THROW(b.AddDrums("kit 2", gm::kStandardKit, 100, 40), std::runtime_error);

  Builder c("t", 100, 4, 4, "C major", 0, false, 7);
  Part& p = c.AddPart("p", 0, 100, 64, 40);
  c.Line(p, 1, "c4:16 | d4:16", 80);
  EXPECT_THROW(c.Finish(2.5, true, 1.0, "x"), std::runtime_error);  // a note runs past the end
  Builder d("t", 100, 4, 4, "C major", 0, false, 7);
  Part& q = d.AddPart("q", 0, 100, 64, 40);
  d.Line(q, 1, "c4:16 | d4:16", 80, 12, 0.5);
  const Song song = d.Finish(3, true, 1.0, "x");
  ASSERT_EQ(song.parts[0].notes.size(), 2u);
  EXPECT_EQ(song.parts[0].notes[0].start, kBar);
  EXPECT_EQ(song.parts[0].notes[0].key, 72);
  EXPECT_EQ(song.parts[0].notes[0].length, kBar / 2);
  EXPECT_DOUBLE_EQ(song.Seconds(), 12 * 0.6);
}

TEST(Arranging, RandomIsSeededAndBounded) {
  Rng a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint64_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    differs = differs || x != c.Next();
  }
  EXPECT_TRUE(differs);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    const int v = a.Range(-2, 2);
    EXPECT_GE(v, -2);
    EXPECT_LE(v, 2);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace pelicarto::music
