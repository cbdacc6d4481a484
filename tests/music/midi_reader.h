// A Standard MIDI File reader for the tests, written apart from the writer it checks: it walks
// the chunks by their declared lengths, decodes running status, and fails on anything malformed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelicarto::music::test {

struct MidiEvent {
  int64_t tick = 0;
  uint8_t status = 0;         // 0xFF for meta events
  uint8_t metaType = 0;       // meta events only
  std::vector<uint8_t> data;  // channel-message data bytes, or the meta event's payload
  int Channel() const { return status & 0x0F; }
  int Kind() const { return status & 0xF0; }
  bool NoteOn() const { return Kind() == 0x90 && status != 0xFF && data.size() == 2 && data[1] > 0; }
  bool NoteOff() const { return status != 0xFF && (Kind() == 0x80 || (Kind() == 0x90 && data.size() == 2 && data[1] == 0)); }
};

struct MidiTrack {
  uint32_t declaredLength = 0;
  std::vector<MidiEvent> events;  // End of Track included
};

struct MidiFile {
  int format = -1;
  int division = 0;
  std::vector<MidiTrack> tracks;
};

// Throws std::runtime_error with a reason on a malformed file: bad header, chunk length past the
// end, a track not closed by End of Track or with bytes after it, data bytes with the high bit.
MidiFile ReadMidi(const std::vector<uint8_t>& bytes);

// Seconds at a tick from the file's tempo events (all tracks), 120 bpm before the first.
double SecondsAt(const MidiFile& file, int64_t tick);

struct SoundingNote {
  int channel, key, velocity;
  int64_t start, end;
};
// Pairs each note-on with the next note-off of its channel and key; throws when a note is
// started again before it ended, or never ends.
std::vector<SoundingNote> PairNotes(const MidiTrack& track);

}  // namespace pelicarto::music::test
