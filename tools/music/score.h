// The in-memory form of a piece of music: parts of timed notes on MIDI channels, a tempo map and
// the length (the loop point of a looping track). Times are in ticks of kTicksPerQuarter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelicarto::music {

constexpr int kTicksPerQuarter = 480;
constexpr int kDrumChannel = 9;  // General MIDI channel 10

struct NoteEvent {
  int64_t start = 0;
  int64_t length = 0;
  int key = 60;
  int velocity = 80;
};

struct ControlEvent {
  int64_t tick = 0;
  int controller = 0;
  int value = 0;
};

// The tempo as a Standard MIDI File stores it; all times in seconds are computed from this.
int MicrosecondsPerQuarter(double bpm);

struct TempoChange {
  int64_t tick = 0;
  double bpm = 120;  // quarter notes a minute
};

struct Marker {
  int64_t tick = 0;
  std::string text;
};

struct Part {
  std::string name;
  int channel = 0;  // 0-based; kDrumChannel for the GM drum kits
  int program = 0;  // GM program, or the drum kit on the drum channel
  int volume = 100;
  int pan = 64;
  int reverb = 40;
  int chorus = 0;
  std::vector<NoteEvent> notes;
  std::vector<ControlEvent> controls;

  void Add(int64_t start, int64_t length, int key, int velocity);
  void Control(int64_t tick, int controller, int value);
};

struct Song {
  std::string name;         // file name without extension
  std::string description;  // one line: how the piece is made
  std::string keyName;      // e.g. "D minor"
  int numerator = 4;
  int denominator = 4;
  int keySharps = 0;  // key signature: sharps (>0) or flats (<0)
  bool minor = false;
  bool loop = false;
  double tailSeconds = 3.0;  // rendered after the end: the reverb and release
  int64_t length = 0;        // the musical end; the loop point of a looping track
  std::vector<TempoChange> tempo;
  std::vector<Part> parts;
  std::vector<Marker> markers;

  int64_t TicksPerBar() const;
  double Bars() const;
  double SecondsAt(int64_t tick) const;
  double Seconds() const { return SecondsAt(length); }
  double BpmAt(int64_t tick) const;
  int64_t TailTicks() const;  // ticks after the end covering tailSeconds at the final tempo
};

}  // namespace pelicarto::music
