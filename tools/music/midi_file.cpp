/*
 * Turns a Song into the bytes of a MIDI file. Events are gathered in any order with absolute ticks
 * and ready-made message bytes; Chunk then sorts them, converts the ticks to distances and wraps
 * the result as a track. WriteMidi does this for the conductor track first and then for each part,
 * with one common end tick. Bad input is reported by exceptions, before anything is saved.
 */
#include "midi_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>
#include <tuple>

namespace pelicarto::music {

namespace {

struct Event {
  int64_t tick;
  // The order matters at a shared tick: a note-off ahead of a note-on lets a repeated key sound
  // again, and the program and controllers are in place before the first note.
  int order;  // at one tick: meta 0, note-off 1, controller/program 2, note-on 3
  std::vector<uint8_t> bytes;
};

// Writes the lowest `bytes` bytes of the value, highest first; anything above them is dropped.
void AppendBE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

Event Meta(int64_t tick, uint8_t type, const std::vector<uint8_t>& data) {
  Event e{tick, 0, {0xFF, type}};
  AppendVarLen(e.bytes, static_cast<uint32_t>(data.size()));
  e.bytes.insert(e.bytes.end(), data.begin(), data.end());
  return e;
}

Event TextMeta(int64_t tick, uint8_t type, const std::string& text) {
  return Meta(tick, type, std::vector<uint8_t>(text.begin(), text.end()));
}

// Ticks must not be negative or lie after `end`, since distances between events are written
// unsigned.
std::vector<uint8_t> Chunk(const std::vector<Event>& unsorted, int64_t end) {
  std::vector<Event> events = unsorted;
  // Stable, so events of equal tick and order keep the order they were added in; a part's own
  // controller at tick 0 thus follows and overrides the mixer value.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
  std::vector<uint8_t> body;
  int64_t at = 0;
  for (const Event& e : events) {
    if (e.tick > end) throw std::runtime_error("MIDI event after the end of the track");
    AppendVarLen(body, static_cast<uint32_t>(e.tick - at));
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    at = e.tick;
  }
  // The closing event carries the distance from the last event to `end`, which keeps the track
  // open through the tail.
  AppendVarLen(body, static_cast<uint32_t>(end - at));
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> chunk{'M', 'T', 'r', 'k'};
  // The length is known only once the body is complete, so the header is built last.
  AppendBE(chunk, static_cast<uint32_t>(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

// Data bytes must keep the high bit clear, or a reader would take them for a new status byte.
uint8_t Data7(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 127)); }

std::vector<Event> PartEvents(const Part& part) {
  if (part.channel < 0 || part.channel > 15) throw std::runtime_error(part.name + ": bad channel");
  const auto ch = static_cast<uint8_t>(part.channel);
  std::vector<Event> events;
  events.push_back(TextMeta(0, 0x03, part.name));
  events.push_back({0, 2, {static_cast<uint8_t>(0xC0 | ch), Data7(part.program)}});
  // Controller numbers with their values; 11 is expression, set to full so that a part starts at
  // its plain volume.
  const std::pair<int, int> mixer[] = {{7, part.volume}, {10, part.pan}, {91, part.reverb}, {93, part.chorus}, {11, 127}};
  for (const auto& [cc, value] : mixer) events.push_back({0, 2, {static_cast<uint8_t>(0xB0 | ch), Data7(cc), Data7(value)}});
  for (const ControlEvent& c : part.controls)
    events.push_back({c.tick, 2, {static_cast<uint8_t>(0xB0 | ch), Data7(c.controller), Data7(c.value)}});

  // Per key, in order of start; a note still sounding when the next of its key starts ends there.
  std::map<int, std::vector<NoteEvent>> byKey;
  for (const NoteEvent& n : part.notes) byKey[n.key].push_back(n);
  for (auto& [key, notes] : byKey) {
    std::stable_sort(notes.begin(), notes.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    for (size_t i = 0; i < notes.size(); ++i) {
      const NoteEvent& n = notes[i];
      // The length must be above zero, because at one tick the note-off sorts before the note-on.
      int64_t end = n.start + n.length;
      if (i + 1 < notes.size()) {
        if (notes[i + 1].start == n.start) continue;  // the same note twice: keep the later copy
        // A note at 0 lasting 480 whose key starts again at 240 ends at 240.
        end = std::min(end, notes[i + 1].start);
      }
      // Velocity 0 in a note-on means note-off, so the lowest one written is 1.
      events.push_back({n.start, 3, {static_cast<uint8_t>(0x90 | ch), Data7(key), Data7(std::max(1, n.velocity))}});
      events.push_back({end, 1, {static_cast<uint8_t>(0x80 | ch), Data7(key), 64}});
    }
  }
  return events;
}

}  // namespace

void AppendVarLen(std::vector<uint8_t>& out, uint32_t value) {
  // The limit is 28 bits, four groups of seven, which is what `groups` can hold.
  if (value > 0x0FFFFFFF) throw std::runtime_error("MIDI variable-length value too large");
  uint8_t groups[4];
  int n = 0;
  // Runs at least once, so zero still yields one byte. Groups come out lowest first and are
  // written in reverse: 200 splits into 0x48 and 1 and is written as 81 48.
  do {
    groups[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
}

std::vector<uint8_t> WriteMidi(const Song& song) {
  if (song.tempo.empty()) throw std::runtime_error(song.name + ": no tempo");
  if (song.parts.size() > 255) throw std::runtime_error(song.name + ": too many parts");
  // Shared by all tracks, so they end together.
  const int64_t end = song.length + song.TailTicks();

  std::vector<Event> conductor;
  conductor.push_back(TextMeta(0, 0x03, song.name));
  int denominatorPower = 0;
  while ((1 << denominatorPower) < song.denominator) ++denominatorPower;
  // The file stores the denominator as a power of two: 8 becomes 3, while 6 stops at 8, does not
  // match and is refused.
  if ((1 << denominatorPower) != song.denominator) throw std::runtime_error(song.name + ": bad time signature");
  conductor.push_back(Meta(0, 0x58, {Data7(song.numerator), static_cast<uint8_t>(denominatorPower), 24, 8}));
  // Flats are negative and stored in two's complement, so -3 becomes 0xFD.
  conductor.push_back(Meta(0, 0x59, {static_cast<uint8_t>(static_cast<int8_t>(song.keySharps)), song.minor ? uint8_t{1} : uint8_t{0}}));
  for (const TempoChange& t : song.tempo) {
    std::vector<uint8_t> data;
    // Three bytes hold the tempo: 500000 microseconds, or 120 bpm, is 07 A1 20.
    AppendBE(data, static_cast<uint32_t>(MicrosecondsPerQuarter(t.bpm)), 3);
    conductor.push_back(Meta(t.tick, 0x51, data));
  }
  for (const Marker& m : song.markers) conductor.push_back(TextMeta(m.tick, 0x06, m.text));

  std::vector<uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  // One more than the parts, for the conductor track.
  AppendBE(file, static_cast<uint32_t>(song.parts.size() + 1), 2);
  AppendBE(file, kTicksPerQuarter, 2);
  const std::vector<uint8_t> first = Chunk(conductor, end);
  file.insert(file.end(), first.begin(), first.end());
  for (const Part& part : song.parts) {
    const std::vector<uint8_t> chunk = Chunk(PartEvents(part), end);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  return file;
}

void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace pelicarto::music
