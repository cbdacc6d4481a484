/*
 * Turns the bytes of a MIDI file into per-track event lists, then works out times and note spans
 * from those lists. ReadMidi walks the file once with a single offset, and the helpers BigEndian
 * and VarLen do the bounded reads, so a bad length ends in an exception and not in a read outside
 * the buffer. Delta times are summed into absolute ticks on the way, and SecondsAt and PairNotes
 * depend on that. Neither of them needs the raw bytes again.
 */
#include "midi_reader.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace pelicarto::music::test {

namespace {

uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at, int n) {
  // Checked once before the loop, so a short buffer throws before a byte is read. Callers pass n
  // up to 4, which just fills the 32-bit result.
  if (at + static_cast<size_t>(n) > b.size()) throw std::runtime_error("read past the end");
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

// Reads seven bits per byte, highest group first, until a byte has its top bit clear, and leaves
// `at` behind the value. The bytes 83 60 (hex) give 3 * 128 + 96 = 480. The limit is the chunk's
// end and not the buffer's, so a value cannot borrow bytes from the next track.
uint32_t VarLen(const std::vector<uint8_t>& b, size_t& at, size_t end) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) throw std::runtime_error("variable-length value runs past the chunk");
    const uint8_t c = b[at++];
    v = v << 7 | (c & 0x7F);
    if ((c & 0x80) == 0) return v;
  }
  throw std::runtime_error("variable-length value longer than four bytes");
}

}  // namespace

MidiFile ReadMidi(const std::vector<uint8_t>& b) {
  if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd") throw std::runtime_error("no MThd");
  if (BigEndian(b, 4, 4) != 6) throw std::runtime_error("header length is not 6");
  MidiFile file;
  file.format = static_cast<int>(BigEndian(b, 8, 2));
  const uint32_t count = BigEndian(b, 10, 2);
  file.division = static_cast<int>(BigEndian(b, 12, 2));
  size_t at = 14;
  for (uint32_t t = 0; t < count; ++t) {
    if (at + 8 > b.size() || std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) != "MTrk")
      throw std::runtime_error("missing MTrk chunk " + std::to_string(t));
    MidiTrack track;
    track.declaredLength = BigEndian(b, at + 4, 4);
    const size_t begin = at + 8, end = begin + track.declaredLength;
    if (end > b.size()) throw std::runtime_error("track chunk length past the end of the file");
    size_t p = begin;
    int64_t tick = 0;
    // Starts afresh for each track, so a track cannot lean on the last status of the one before.
    // Zero means no channel message has been seen yet.
    uint8_t running = 0;
    bool ended = false;
    while (p < end) {
      if (ended) throw std::runtime_error("bytes after End of Track");
      tick += VarLen(b, p, end);
      if (p >= end) throw std::runtime_error("event without a status");
      MidiEvent e;
      e.tick = tick;
      uint8_t status = b[p];
      // A byte without the high bit is already the first data byte of a message that reuses the
      // last status. It is left unread here, so p must not move.
      if (status & 0x80) {
        ++p;
      } else {
        if (running == 0) throw std::runtime_error("running status with no status before it");
        status = running;
      }
      e.status = status;
      if (status == 0xFF) {
        if (p >= end) throw std::runtime_error("truncated meta event");
        e.metaType = b[p++];
        const uint32_t n = VarLen(b, p, end);
        if (p + n > end) throw std::runtime_error("meta event past the chunk");
        e.data.assign(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p + n));
        p += n;
        if (e.metaType == 0x2F) {
          if (n != 0) throw std::runtime_error("End of Track with data");
          ended = true;
        }
      } else if (status == 0xF0 || status == 0xF7) {
        // The payload is skipped, but the event is still stored with empty data, so its delta time
        // and place in the list are kept.
        const uint32_t n = VarLen(b, p, end);
        p += n;
        if (p > end) throw std::runtime_error("sysex past the chunk");
      } else {
        running = status;
        const int kind = status & 0xF0;
        // Program change (C0) and channel pressure (D0) carry one data byte; the other channel
        // messages carry two.
        const size_t n = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (p + n > end) throw std::runtime_error("channel message past the chunk");
        for (size_t i = 0; i < n; ++i) {
          if (b[p + i] & 0x80) throw std::runtime_error("data byte with the high bit set");
          e.data.push_back(b[p + i]);
        }
        p += n;
      }
      track.events.push_back(e);
    }
    if (!ended) throw std::runtime_error("track " + std::to_string(t) + " not closed by End of Track");
    file.tracks.push_back(std::move(track));
    at = end;
  }
  if (at != b.size()) throw std::runtime_error("bytes after the last track");
  return file;
}

double SecondsAt(const MidiFile& file, int64_t tick) {
  std::vector<std::pair<int64_t, uint32_t>> tempo;
  for (const MidiTrack& t : file.tracks)
    for (const MidiEvent& e : t.events)
      if (e.status == 0xFF && e.metaType == 0x51 && e.data.size() == 3)
        tempo.emplace_back(e.tick, uint32_t{e.data[0]} << 16 | uint32_t{e.data[1]} << 8 | e.data[2]);
  // Tempo events may come from several tracks, so they are merged by tick. The stable sort keeps
  // file order within one tick: the earlier event then covers zero ticks and the last one takes
  // effect.
  std::stable_sort(tempo.begin(), tempo.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  double seconds = 0;
  int64_t at = 0;
  uint32_t micros = 500000;
  for (const auto& [t, us] : tempo) {
    if (t >= tick) break;
    // Adds the stretch played at the old tempo before switching. With 480 ticks per quarter and
    // 500000 microseconds, 960 ticks give 960 * 500000 / 480 / 1e6 = 1 second.
    seconds += static_cast<double>(t - at) * micros / file.division / 1e6;
    at = t;
    micros = us;
  }
  return seconds + static_cast<double>(tick - at) * micros / file.division / 1e6;
}

std::vector<SoundingNote> PairNotes(const MidiTrack& track) {
  std::vector<SoundingNote> out;
  std::map<std::pair<int, int>, SoundingNote> open;
  for (const MidiEvent& e : track.events) {
    if (e.NoteOn()) {
      const std::pair<int, int> key{e.Channel(), e.data[0]};
      if (open.count(key)) throw std::runtime_error("key " + std::to_string(e.data[0]) + " started again while sounding");
      // The end of -1 stands until the note-off fills it in. When a key is repeated on one tick,
      // its note-off has to come first in the track, or the check above throws.
      open[key] = {e.Channel(), e.data[0], e.data[1], e.tick, -1};
    } else if (e.NoteOff()) {
      const std::pair<int, int> key{e.Channel(), e.data[0]};
      auto it = open.find(key);
      if (it == open.end()) throw std::runtime_error("note-off without a note");
      it->second.end = e.tick;
      // Notes are handed over as they end, so the result is ordered by end and not by start.
      out.push_back(it->second);
      open.erase(it);
    }
  }
  if (!open.empty()) throw std::runtime_error("a note never ends");
  return out;
}

}  // namespace pelicarto::music::test
