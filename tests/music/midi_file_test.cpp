// The Standard MIDI File writer: variable-length numbers, the header and chunk lengths, End of
// Track, tempo/time/key meta events, and note pairing.
#include <gtest/gtest.h>

#include <stdexcept>

#include "midi_file.h"
#include "midi_reader.h"

namespace pelicarto::music {
namespace {

std::vector<uint8_t> VarLenBytes(uint32_t v) {
  std::vector<uint8_t> out;
  AppendVarLen(out, v);
  return out;
}

TEST(MidiVarLen, EncodesTheStandardsExamples) {
  EXPECT_EQ(VarLenBytes(0x00), (std::vector<uint8_t>{0x00}));
  EXPECT_EQ(VarLenBytes(0x40), (std::vector<uint8_t>{0x40}));
  EXPECT_EQ(VarLenBytes(0x7F), (std::vector<uint8_t>{0x7F}));
  // Each byte carries seven bits, high group first, and all but the last have the top bit set.
  // 0x80 splits into 1 and 0, giving 0x81 0x00.
  EXPECT_EQ(VarLenBytes(0x80), (std::vector<uint8_t>{0x81, 0x00}));
  EXPECT_EQ(VarLenBytes(0x2000), (std::vector<uint8_t>{0xC0, 0x00}));
  EXPECT_EQ(VarLenBytes(0x3FFF), (std::vector<uint8_t>{0xFF, 0x7F}));
  EXPECT_EQ(VarLenBytes(0x4000), (std::vector<uint8_t>{0x81, 0x80, 0x00}));
  EXPECT_EQ(VarLenBytes(0x100000), (std::vector<uint8_t>{0xC0, 0x80, 0x00}));
  // Four bytes of seven bits hold 28 bits, so this is the largest value that fits and the next one
  // must throw.
  EXPECT_EQ(VarLenBytes(0x0FFFFFFF), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F}));
  EXPECT_THROW(VarLenBytes(0x10000000), std::runtime_error);
}

// The song shared by the writer tests, whose expected numbers follow from it. The first four
// quarters at 120 bpm last 2 seconds and the other four at 60 bpm last 4. Changing a field here
// means recalculating the expectations below.
Song TwoPartSong() {
  Song s;
  s.name = "test";
  s.tempo = {{0, 120.0}, {4 * kTicksPerQuarter, 60.0}};
  s.numerator = 3;
  s.denominator = 4;
  // Negative counts flats, so -2 is two flats.
  s.keySharps = -2;
  s.minor = true;
  s.length = 8 * kTicksPerQuarter;
  s.tailSeconds = 1.0;
  Part melody;
  melody.name = "melody";
  melody.channel = 2;
  melody.program = 73;
  melody.volume = 90;
  melody.pan = 30;
  melody.Add(0, 480, 60, 100);
  melody.Add(480, 480, 62, 90);
  melody.Add(960, 960, 64, 80);
  Part drums;
  drums.name = "drums";
  drums.channel = kDrumChannel;
  drums.program = 16;
  drums.Add(0, 120, 36, 110);
  s.parts = {melody, drums};
  return s;
}

TEST(MidiWriter, HeaderAndChunkLengthsAreConsistent) {
  const std::vector<uint8_t> bytes = WriteMidi(TwoPartSong());
  ASSERT_GE(bytes.size(), 14u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MThd");
  EXPECT_EQ(bytes[7], 6);                    // header length
  // Header numbers are big-endian, so the first byte is shifted up.
  EXPECT_EQ(bytes[8] << 8 | bytes[9], 1);    // format 1
  EXPECT_EQ(bytes[10] << 8 | bytes[11], 3);  // conductor + two parts
  EXPECT_EQ(bytes[12] << 8 | bytes[13], kTicksPerQuarter);
  // The reader walks every chunk by its declared length and insists the file ends exactly there.
  const test::MidiFile file = test::ReadMidi(bytes);
  EXPECT_EQ(file.format, 1);
  ASSERT_EQ(file.tracks.size(), 3u);
  // The header chunk takes 14 bytes: a 4-byte id, a 4-byte length and 6 bytes of data. Each track
  // then adds 8 bytes of id and length to its declared data.
  size_t total = 14;
  for (const test::MidiTrack& t : file.tracks) total += 8 + t.declaredLength;
  EXPECT_EQ(total, bytes.size());
}

TEST(MidiWriter, EveryTrackEndsWithEndOfTrackAfterTheTail) {
  const Song song = TwoPartSong();
  const test::MidiFile file = test::ReadMidi(WriteMidi(song));
  // 8 quarters, the last 4 at 60 bpm; one second of tail at 60 bpm is one quarter.
  EXPECT_EQ(song.TailTicks(), kTicksPerQuarter);
  for (const test::MidiTrack& t : file.tracks) {
    ASSERT_FALSE(t.events.empty());
    const test::MidiEvent& last = t.events.back();
    EXPECT_EQ(last.status, 0xFF);
    EXPECT_EQ(last.metaType, 0x2F);
    // Every track, the conductor included, has to run on to the end of the tail, not just to its
    // own last note.
    EXPECT_EQ(last.tick, song.length + kTicksPerQuarter);
  }
  EXPECT_DOUBLE_EQ(test::SecondsAt(file, song.length), 2.0 + 4.0);
  // The length in seconds leaves out the one-second tail.
  EXPECT_DOUBLE_EQ(song.Seconds(), 6.0);
}

TEST(MidiWriter, ConductorHoldsTempoTimeAndKey) {
  const test::MidiFile file = test::ReadMidi(WriteMidi(TwoPartSong()));
  std::vector<std::vector<uint8_t>> tempos;
  bool timeSignature = false, keySignature = false;
  for (const test::MidiEvent& e : file.tracks[0].events) {
    if (e.status != 0xFF) {
      ADD_FAILURE() << "channel message in the conductor track";
      continue;
    }
    if (e.metaType == 0x51) tempos.push_back(e.data);
    if (e.metaType == 0x58) {
      timeSignature = true;
      // The denominator is stored as a power of two, so 2 stands for 4. The last two bytes are 24
      // MIDI clocks per metronome click and 8 thirty-second notes per quarter.
      EXPECT_EQ(e.data, (std::vector<uint8_t>{3, 2, 24, 8}));  // 3/4
    }
    if (e.metaType == 0x59) {
      keySignature = true;
      // 0xFE is -2 as a signed byte.
      EXPECT_EQ(e.data, (std::vector<uint8_t>{0xFE, 1}));  // two flats, minor
    }
  }
  EXPECT_TRUE(timeSignature);
  EXPECT_TRUE(keySignature);
  // One event per entry in the song's tempo list. Each holds microseconds per quarter note in
  // three big-endian bytes, that is 60000000 divided by the bpm.
  ASSERT_EQ(tempos.size(), 2u);
  EXPECT_EQ(tempos[0], (std::vector<uint8_t>{0x07, 0xA1, 0x20}));  // 500000 us: 120 bpm
  EXPECT_EQ(tempos[1], (std::vector<uint8_t>{0x0F, 0x42, 0x40}));  // 1000000 us: 60 bpm
}

TEST(MidiWriter, PartsCarryProgramMixerAndNotes) {
  const test::MidiFile file = test::ReadMidi(WriteMidi(TwoPartSong()));
  // Track 0 is the conductor, so part i is found in track i + 1.
  const test::MidiTrack& melody = file.tracks[1];
  bool program = false, volume = false, pan = false;
  for (const test::MidiEvent& e : melody.events) {
    if (e.status == 0xFF) continue;
    EXPECT_EQ(e.Channel(), 2);
    // This assigns rather than accumulates, so the last program change decides. A second one after
    // tick 0 would turn the flag false again.
    if (e.Kind() == 0xC0) program = e.data[0] == 73 && e.tick == 0;
    // Controller 7 is channel volume and controller 10, below, is pan.
    if (e.Kind() == 0xB0 && e.data[0] == 7) volume = e.data[1] == 90;
    if (e.Kind() == 0xB0 && e.data[0] == 10) pan = e.data[1] == 30;
  }
  EXPECT_TRUE(program);
  EXPECT_TRUE(volume);
  EXPECT_TRUE(pan);
  const std::vector<test::SoundingNote> notes = test::PairNotes(melody);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].key, 60);
  EXPECT_EQ(notes[0].start, 0);
  EXPECT_EQ(notes[0].end, 480);
  EXPECT_EQ(notes[2].key, 64);
  EXPECT_EQ(notes[2].start, 960);
  EXPECT_EQ(notes[2].end, 1920);
  EXPECT_EQ(notes[2].velocity, 80);
  const std::vector<test::SoundingNote> drums = test::PairNotes(file.tracks[2]);
  ASSERT_EQ(drums.size(), 1u);
  EXPECT_EQ(drums[0].channel, kDrumChannel);
}

TEST(MidiWriter, OverlappingNotesOfOneKeyAreShortened) {
  Song s = TwoPartSong();
  // Keeps only the melody part, so its notes are in track 1.
  s.parts.resize(1);
  s.parts[0].notes.clear();
  // Written as 0 to 480 instead of 0 to 960, because the same key starts again at 480. One channel
  // cannot tell two sounding notes of the same key apart.
  s.parts[0].Add(0, 960, 60, 90);    // overlaps the next
  s.parts[0].Add(480, 480, 60, 90);  // and repeats exactly after it
  // Starts on the tick where the note before ends, so that note's off must come before this one's
  // on.
  s.parts[0].Add(960, 480, 60, 90);
  const test::MidiFile file = test::ReadMidi(WriteMidi(s));
  const std::vector<test::SoundingNote> notes = test::PairNotes(file.tracks[1]);  // throws on a bad pairing
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].end, 480);
  EXPECT_EQ(notes[1].start, 480);
  EXPECT_EQ(notes[1].end, 960);
  EXPECT_EQ(notes[2].start, 960);
}

TEST(MidiWriter, RejectsWhatCannotBeWritten) {
  Song s = TwoPartSong();
  // MIDI channels run from 0 to 15.
  s.parts[0].channel = 16;
  EXPECT_THROW(WriteMidi(s), std::runtime_error);
  // A fresh copy for each case, so that only one thing is wrong at a time.
  s = TwoPartSong();
  // Starts 10 ticks after the point where End of Track belongs.
  s.parts[0].Add(s.length + s.TailTicks() + 10, 10, 60, 90);
  EXPECT_THROW(WriteMidi(s), std::runtime_error);
  s = TwoPartSong();
  // 3 is not a power of two, so the time signature event cannot express it.
  s.denominator = 3;
  EXPECT_THROW(WriteMidi(s), std::runtime_error);
  Part p;
  // Add itself refuses a key above 127 and, below, a length of zero, so such notes never reach the
  // writer.
  EXPECT_THROW(p.Add(0, 10, 128, 90), std::runtime_error);
  EXPECT_THROW(p.Add(0, 0, 60, 90), std::runtime_error);
}

TEST(MidiReaderSelfCheck, RejectsBrokenFiles) {
  std::vector<uint8_t> bytes = WriteMidi(TwoPartSong());
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);  // End of Track cut off
  EXPECT_THROW(test::ReadMidi(cut), std::runtime_error);
  std::vector<uint8_t> longer = bytes;
  // The first track chunk starts at byte 14 with its 4-byte id, and its length fills bytes 18 to
  // 21. This raises the lowest length byte.
  longer[14 + 7] += 1;  // conductor chunk claims one byte more
  EXPECT_THROW(test::ReadMidi(longer), std::runtime_error);
}

}  // namespace
}  // namespace pelicarto::music
