// The nine pieces as MIDI, read back with the tests' own reader: names, lengths in bars and
// seconds, notes that start and end, structure, instrumentation, loops that lead back to their
// start, the differences between the mission loops, and that composing is deterministic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "arrange.h"
#include "midi_file.h"
#include "midi_reader.h"
#include "songs.h"

namespace pelicarto::music {
namespace {

const std::vector<Song>& Songs() {
  static const std::vector<Song> songs = ComposeAll();
  return songs;
}

const Song& Named(const std::string& name) {
  for (const Song& s : Songs())
    if (s.name == name) return s;
  throw std::runtime_error("no piece " + name);
}

struct Read {
  test::MidiFile file;
  std::vector<std::vector<test::SoundingNote>> notes;  // per track
  std::vector<int> programs;                           // per track, -1 for the conductor
};

Read ReadBack(const Song& song) {
  Read r;
  r.file = test::ReadMidi(WriteMidi(song));
  for (const test::MidiTrack& t : r.file.tracks) {
    r.notes.push_back(test::PairNotes(t));
    int program = -1;
    for (const test::MidiEvent& e : t.events)
      if (e.status != 0xFF && e.Kind() == 0xC0) program = e.data[0];
    r.programs.push_back(program);
  }
  return r;
}

// Instruments whose pitch carries no harmony (taiko, drums).
bool Unpitched(const Read& r, size_t track) {
  if (r.notes[track].empty()) return true;
  return r.notes[track].front().channel == kDrumChannel || r.programs[track] == gm::kTaiko ||
         r.programs[track] == gm::kSynthDrum || r.programs[track] == gm::kMelodicTom;
}

// Lowest pitched key sounding at a tick.
int LowestAt(const Read& r, int64_t tick) {
  int lowest = 128;
  for (size_t t = 1; t < r.notes.size(); ++t) {
    if (Unpitched(r, t)) continue;
    for (const test::SoundingNote& n : r.notes[t])
      if (n.start <= tick && tick < n.end) lowest = std::min(lowest, n.key);
  }
  return lowest;
}

TEST(Songs, TheNineFilesTheGameAsksFor) {
  std::vector<std::string> names;
  for (const Song& s : Songs()) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"muzmenu", "intro", "lost", "win", "muz0", "muz1", "muz2", "muz3", "muz4"}));
  for (const Song& s : Songs()) {
    EXPECT_EQ(s.loop, s.name == "muzmenu" || s.name.rfind("muz", 0) == 0) << s.name;
    EXPECT_FALSE(s.description.empty()) << s.name;
  }
}

TEST(Songs, MidiIsWellFormedWithEveryNoteClosed) {
  for (const Song& s : Songs()) {
    SCOPED_TRACE(s.name);
    Read r;
    ASSERT_NO_THROW(r = ReadBack(s));
    EXPECT_EQ(r.file.format, 1);
    EXPECT_EQ(r.file.division, kTicksPerQuarter);
    ASSERT_EQ(r.file.tracks.size(), s.parts.size() + 1);
    const int64_t end = s.length + s.TailTicks();
    size_t total = 0;
    for (size_t t = 0; t < r.file.tracks.size(); ++t) {
      EXPECT_EQ(r.file.tracks[t].events.back().metaType, 0x2F);
      EXPECT_EQ(r.file.tracks[t].events.back().tick, end);
      for (const test::SoundingNote& n : r.notes[t]) {
        EXPECT_LT(n.start, n.end);
        EXPECT_LE(n.end, s.length) << "track " << t << " key " << n.key << " at " << n.start;
      }
      total += r.notes[t].size();
    }
    EXPECT_GT(total, 20u);
  }
}

TEST(Songs, LengthsInBarsAndSeconds) {
  for (const Song& s : Songs()) {
    SCOPED_TRACE(s.name);
    const Read r = ReadBack(s);
    const double seconds = test::SecondsAt(r.file, s.length);
    EXPECT_NEAR(seconds, s.Seconds(), 1e-6);
    if (s.loop) {
      // A loop is a whole number of bars, so the restart falls on a downbeat.
      EXPECT_EQ(s.length % s.TicksPerBar(), 0);
    }
  }
  // The menu theme loops for over a minute; the intro covers the 25 s of the arrival with its
  // ring-out; the cues are short; the mission loops run two minutes or more.
  EXPECT_GE(Named("muzmenu").Seconds(), 60.0);
  EXPECT_EQ(Named("muzmenu").Bars(), 36);
  const Song& intro = Named("intro");
  EXPECT_GE(intro.Seconds() + intro.tailSeconds, 23.0);
  EXPECT_LE(intro.Seconds() + intro.tailSeconds, 27.0);
  for (const char* cue : {"win", "lost"}) {
    EXPECT_GE(Named(cue).Seconds(), 4.0) << cue;
    EXPECT_LE(Named(cue).Seconds() + Named(cue).tailSeconds, 12.0) << cue;
  }
  for (int i = 0; i < 5; ++i) EXPECT_GE(Named("muz" + std::to_string(i)).Seconds(), 120.0) << i;
}

TEST(Songs, EachHasMelodyHarmonyBassAndStructure) {
  for (const Song& s : Songs()) {
    SCOPED_TRACE(s.name);
    const Read r = ReadBack(s);
    // Harmony: on at least three quarters of the downbeats three or more pitch classes sound.
    int harmonic = 0, bars = 0;
    for (int64_t at = 0; at < s.length; at += s.TicksPerBar(), ++bars) {
      std::set<int> pcs;
      for (size_t t = 1; t < r.notes.size(); ++t) {
        if (Unpitched(r, t)) continue;
        for (const test::SoundingNote& n : r.notes[t])
          if (n.start <= at && at < n.end) pcs.insert(n.key % 12);
      }
      if (pcs.size() >= 3) ++harmonic;
    }
    EXPECT_GE(harmonic * 4, bars * 3) << harmonic << " of " << bars << " bars";
    // Bass: a pitched part reaching below C3; melody: a part mostly above middle C.
    bool bass = false, melody = false;
    for (size_t t = 1; t < r.notes.size(); ++t) {
      if (Unpitched(r, t)) continue;
      int high = 0;
      for (const test::SoundingNote& n : r.notes[t]) {
        bass = bass || n.key < 48;
        high += n.key >= 60 ? 1 : 0;
      }
      melody = melody || (r.notes[t].size() >= 8 && high * 10 >= static_cast<int>(r.notes[t].size()) * 8);
    }
    EXPECT_TRUE(bass);
    EXPECT_TRUE(melody);
    // Sections in order, inside the piece; the loops have at least four.
    int64_t previous = -1;
    for (const Marker& m : s.markers) {
      EXPECT_GT(m.tick, previous);
      EXPECT_LT(m.tick, s.length);
      previous = m.tick;
    }
    EXPECT_GE(s.markers.size(), s.loop ? 4u : 1u);
  }
}

TEST(Songs, RhythmOnTheDrumChannelInEveryLoopAndTheFanfare) {
  for (const Song& s : Songs()) {
    if (!s.loop && s.name != "win") continue;
    const Read r = ReadBack(s);
    size_t drumNotes = 0;
    for (size_t t = 1; t < r.notes.size(); ++t)
      for (const test::SoundingNote& n : r.notes[t]) drumNotes += n.channel == kDrumChannel ? 1 : 0;
    EXPECT_GE(drumNotes, s.loop ? 40u : 10u) << s.name;
  }
}

TEST(Songs, ChannelsAreTheirPartsOwn) {
  for (const Song& s : Songs()) {
    std::set<int> channels;
    for (const Part& p : s.parts) {
      EXPECT_TRUE(channels.insert(p.channel).second) << s.name << ": " << p.name;
      EXPECT_GE(p.channel, 0);
      EXPECT_LE(p.channel, 15);
    }
  }
}

TEST(Songs, LoopsEndOnTheDominantOfTheirFirstBar) {
  // The last bar's bass note lies a fifth above the first bar's, so the restart resolves it.
  for (const Song& s : Songs()) {
    if (!s.loop) continue;
    const Read r = ReadBack(s);
    const int first = LowestAt(r, 0);
    const int last = LowestAt(r, s.length - s.TicksPerBar());
    ASSERT_LT(first, 128) << s.name;
    ASSERT_LT(last, 128) << s.name;
    EXPECT_EQ(((last - first) % 12 + 12) % 12, 7) << s.name << ": first " << first << ", last " << last;
  }
}

TEST(Songs, TheFiveMissionLoopsDiffer) {
  std::set<std::tuple<double, std::string, int>> feels;
  std::vector<std::multiset<int>> instruments;
  for (int i = 0; i < 5; ++i) {
    const Song& s = Named("muz" + std::to_string(i));
    feels.insert({s.tempo.front().bpm, s.keyName, s.numerator});
    std::multiset<int> programs;
    for (const Part& p : s.parts) programs.insert(p.channel == kDrumChannel ? 1000 + p.program : p.program);
    instruments.push_back(programs);
  }
  EXPECT_EQ(feels.size(), 5u);
  for (size_t a = 0; a < instruments.size(); ++a)
    for (size_t b = a + 1; b < instruments.size(); ++b) EXPECT_NE(instruments[a], instruments[b]) << a << " " << b;
  // Tempos spread from slow to fast.
  double slow = 1000, fast = 0;
  for (int i = 0; i < 5; ++i) {
    slow = std::min(slow, Named("muz" + std::to_string(i)).tempo.front().bpm);
    fast = std::max(fast, Named("muz" + std::to_string(i)).tempo.front().bpm);
  }
  EXPECT_GE(fast - slow, 50.0);
}

TEST(Songs, ComposingTwiceGivesTheSameBytes) {
  const std::vector<Song> again = ComposeAll();
  ASSERT_EQ(again.size(), Songs().size());
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(WriteMidi(again[i]), WriteMidi(Songs()[i])) << again[i].name;
}

}  // namespace
}  // namespace pelicarto::music
