// Building blocks for arranging: a seeded random generator for small velocity variations, a
// song builder that hands out MIDI channels, and generators that turn chord progressions and
// rhythm patterns into notes (voiced chords, bass lines, arpeggios, drum grooves, rolls, swells).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "notation.h"
#include "score.h"

namespace pelicarto::music {

// General MIDI programs (0-based) and drum keys used by the pieces.
namespace gm {
enum Program : int {
  kPiano = 0, kElectricPiano = 4, kCelesta = 8, kGlockenspiel = 9, kVibraphone = 11, kMarimba = 12,
  kTubularBells = 14, kOrgan = 19, kOverdrivenGuitar = 29, kDistortionGuitar = 30,
  kAcousticBass = 32, kFingerBass = 33, kFretlessBass = 35, kSynthBass1 = 38, kSynthBass2 = 39,
  kViolin = 40, kCello = 42, kContrabass = 43, kTremoloStrings = 44, kPizzicato = 45, kHarp = 46,
  kTimpani = 47, kStrings = 48, kSlowStrings = 49, kSynthStrings = 50, kChoir = 52, kVoiceOohs = 53,
  kOrchestraHit = 55, kTrumpet = 56, kTrombone = 57, kTuba = 58, kFrenchHorn = 60, kBrass = 61,
  kSynthBrass = 62, kOboe = 68, kEnglishHorn = 69, kBassoon = 70, kClarinet = 71, kFlute = 73,
  kPanFlute = 75, kSquareLead = 80, kSawLead = 81, kCalliope = 82, kFifthsLead = 86,
  kBassLead = 87, kNewAgePad = 88, kWarmPad = 89, kPolySynth = 90, kChoirPad = 91, kBowedPad = 92,
  kHaloPad = 94, kSweepPad = 95, kCrystal = 98, kAtmosphere = 99, kGoblins = 101, kEchoes = 102,
  kSciFi = 103, kKalimba = 108, kTaiko = 116, kMelodicTom = 117, kSynthDrum = 118,
  kReverseCymbal = 119,
};
// Drum kits on the drum channel.
enum Kit : int { kStandardKit = 0, kRoomKit = 8, kPowerKit = 16, kElectronicKit = 24, kOrchestraKit = 48 };
enum Drum : int {
  kKick = 36, kKick2 = 35, kSideStick = 37, kSnare = 38, kClap = 39, kSnare2 = 40, kLowFloorTom = 41,
  kClosedHat = 42, kHighFloorTom = 43, kPedalHat = 44, kLowTom = 45, kOpenHat = 46, kLowMidTom = 47,
  kHighMidTom = 48, kCrash = 49, kHighTom = 50, kRide = 51, kChina = 52, kRideBell = 53,
  kTambourine = 54, kSplash = 55, kCowbell = 56, kCrash2 = 57, kHighBongo = 60, kLowBongo = 61,
  kLowConga = 64, kHighTimbale = 65, kLowTimbale = 66, kCabasa = 69, kMaracas = 70, kClaves = 75,
  kHighWoodBlock = 76, kLowWoodBlock = 77, kMuteTriangle = 80, kOpenTriangle = 81, kShaker = 82,
};
}  // namespace gm

// splitmix64: a small generator written out here, so the pieces come out the same everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  int Range(int low, int high);  // inclusive
 private:
  uint64_t state_;
};

class Builder {
 public:
  Builder(std::string name, double bpm, int numerator, int denominator, std::string keyName, int keySharps,
          bool minor, uint64_t seed);

  // A melodic part on the next free channel (the drum channel is skipped).
  Part& AddPart(std::string name, int program, int volume, int pan, int reverb, int chorus = 0);
  Part& AddDrums(std::string name, int kit, int volume, int reverb);

  int64_t TicksPerBar() const { return song_.TicksPerBar(); }
  int64_t Bar(double bar) const;  // the tick at a bar counted from 0
  void Section(const std::string& name, int bar);
  void TempoAt(int64_t tick, double bpm);
  Progression Chords(int bar, std::string_view text) const;
  Rng& Random() { return rng_; }

  // A melodic line (see ParseLine) placed at a bar; accents are louder, staccato is shorter.
  // `shift` moves the notes later (an echo) without moving the bar lines they are checked on.
  void Line(Part& part, double bar, std::string_view text, int velocity, int transpose = 0, double gate = 0.95,
            int64_t shift = 0);

  // The finished piece: `bars` long, looping or not, rendered with `tailSeconds` after the end.
  Song Finish(double bars, bool loop, double tailSeconds, std::string description);

 private:
  Song song_;
  Rng rng_;
  int nextChannel_ = 0;
};

// Close voicing of a chord inside [low, high] with `voices` notes, chosen to move least from
// the previous voicing (or to sit nearest the middle of the range when there is none).
std::vector<int> VoiceChord(const Chord& chord, int low, int high, int voices, const std::vector<int>& previous);

// Sustained chords; tones common to consecutive chords are held, not struck again.
void Pad(Part& part, const Progression& chords, int low, int high, int voices, int velocity, Rng& rng);

// Rhythm patterns: one bar per '|'-separated group, cycled over the progression's bars; the
// step is the bar divided by the group's length (spaces ignored).
// Comp: 'x' chord, 'X' accented, 'o' soft, '-' hold, '.' rest.
void Comp(Part& part, const Progression& chords, std::string_view pattern, int low, int high, int voices,
          int velocity, Rng& rng, int64_t ticksPerBar, double gate = 0.9);
// Bass: '1' bass note, '5' fifth, '8' octave, '3' third, '7' seventh, '4' fourth, '2' ninth,
// 'b' the semitone below the next chord's bass (a lead-in), '-' hold, '.' rest. The bass note
// is the lowest of its pitch class at or above `low`.
void Bass(Part& part, const Progression& chords, std::string_view pattern, int low, int velocity, Rng& rng,
          int64_t ticksPerBar, double gate = 0.9);
// Arpeggio: digit n is the n-th chord tone counted upwards from `low`; '-' hold, '.' rest.
void Arp(Part& part, const Progression& chords, std::string_view pattern, int low, int velocity, Rng& rng,
         int64_t ticksPerBar, double gate = 0.95);

struct DrumLane {
  int key;
  std::string pattern;  // 'X' accent, 'x' normal, 'o' soft, 'g' ghost, '.' rest; bars by '|'
};
void Drums(Part& part, int64_t start, int bars, int64_t ticksPerBar, const std::vector<DrumLane>& lanes,
           int velocity, Rng& rng);

// Repeated strokes from `from` to `to` with a velocity ramp (timpani or snare rolls).
void Roll(Part& part, int key, int64_t from, int64_t to, int64_t step, int velocityFrom, int velocityTo);
// A controller moved in small steps from one value to another (expression swells).
void Ramp(Part& part, int controller, int64_t from, int64_t to, int valueFrom, int valueTo);

}  // namespace pelicarto::music
