/*
 * Checks notes as they are added and converts ticks to bars and seconds. SecondsAt uses the whole
 * microseconds of MicrosecondsPerQuarter, so its times agree with the tempo stored in the MIDI
 * file.
 */
#include "score.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pelicarto::music {

int MicrosecondsPerQuarter(double bpm) {
  // Written as a negation so that NaN is rejected too. At 4 bpm the result is 15,000,000, which
  // still fits the format's three-byte tempo.
  if (!(bpm >= 4.0 && bpm <= 1000.0)) throw std::runtime_error("tempo out of range");
  return static_cast<int>(std::lround(60'000'000.0 / bpm));
}

void Part::Add(int64_t start, int64_t length, int key, int velocity) {
  if (key < 0 || key > 127) throw std::runtime_error(name + ": key out of range: " + std::to_string(key));
  if (length <= 0 || start < 0) throw std::runtime_error(name + ": bad note time");
  // Velocity stops at 1 because MIDI reads a note-on with velocity 0 as a note-off.
  notes.push_back({start, length, key, std::clamp(velocity, 1, 127)});
}

void Part::Control(int64_t tick, int controller, int value) {
  controls.push_back({tick, controller, std::clamp(value, 0, 127)});
}

int64_t Song::TicksPerBar() const {
  // Multiplies before dividing: 6/8 gives 1920 * 6 / 8 = 1440.
  return int64_t{kTicksPerQuarter} * 4 * numerator / denominator;
}

double Song::Bars() const { return static_cast<double>(length) / static_cast<double>(TicksPerBar()); }

double Song::BpmAt(int64_t tick) const {
  // Relies on stored order, so tempo must be sorted by tick.
  double bpm = tempo.empty() ? 120.0 : tempo.front().bpm;
  for (const TempoChange& t : tempo)
    if (t.tick <= tick) bpm = t.bpm;
  return bpm;
}

double Song::SecondsAt(int64_t tick) const {
  // Sorted walk over the tempo map.
  std::vector<TempoChange> map = tempo;
  // Stable, so the later of two changes at one tick wins.
  std::stable_sort(map.begin(), map.end(), [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  double seconds = 0;
  int64_t at = 0;
  double bpm = map.empty() ? 120.0 : map.front().bpm;
  for (const TempoChange& t : map) {
    if (t.tick >= tick) break;
    if (t.tick > at) {
      seconds += static_cast<double>(t.tick - at) * MicrosecondsPerQuarter(bpm) / kTicksPerQuarter / 1e6;
      at = t.tick;
    }
    bpm = t.bpm;
  }
  seconds += static_cast<double>(tick - at) * MicrosecondsPerQuarter(bpm) / kTicksPerQuarter / 1e6;
  return seconds;
}

int64_t Song::TailTicks() const {
  // Rounds up: 2.6 s at 116 bpm is 2412.8 ticks, hence 2413.
  return static_cast<int64_t>(std::ceil(tailSeconds * BpmAt(length) / 60.0 * kTicksPerQuarter));
}

}  // namespace pelicarto::music
