// muz3: mysterious. B minor, 6/8 at 88 quarter notes a minute (a dotted quarter of about 59),
// 60 bars. Vibraphone and harp rippling over added-ninth and major-seventh chords with a
// Neapolitan C major seventh; a flute melody; a B section a major third away in G minor with
// clarinet and pizzicato; a floating C section of Lydian chords carried by high strings; the
// flute again, ending on F sharp (the dominant).
#include "arrange.h"
#include "songs.h"

namespace pelicarto::music {

namespace {

constexpr const char* kChordsA = "Bmadd9 | Gmaj7 | Em9 | F#sus4 F# | Bmadd9 | Gmaj7 | Cmaj7 | F#7sus4 F#";
constexpr const char* kFlute =
    "f#5:6 e5:2 d5:2 c#5:2 | b4:4 d5:2 f#5:6 | g5:6 f#5:4 e5:2 | b4:6 a#4:6 | "
    "f#5:6 e5:2 d5:2 c#5:2 | b4:4 d5:2 g5:6 | e5:4 g5:2 b5:6 | e5:6 c#5:2 a#4:4";
constexpr const char* kChordsB = "Gm | Ebmaj7 | Gm | Ebmaj7 | Cm | Abmaj7 | Ebmaj7 | D | Gm | Ebmaj7 | Cm | D";
constexpr const char* kClarinet =
    "g4:4 bb4:2 d5:6 | d5:6 bb4:6 | g4:4 a4:2 bb4:6 | g4:12 | c5:4 d5:2 eb5:6 | eb5:6 c5:6 | "
    "bb4:6 g4:6 | f#4:12 | d5:4 c5:2 bb4:6 | g4:6 bb4:6 | eb5:6 c5:6 | a4:6 f#4:6";
constexpr const char* kChordsC =
    "Em | Cmaj7 | Em | Cmaj7 | Am | Fmaj7#11 | Bm | Gmaj7 | Em9 | Cmaj7#11 | F#sus4 | F#";
constexpr const char* kStringsC =
    "e5:6 g5:6 | b5:12 | e5:6 b4:6 | c5:6 e5:6 | e5:6 a5:6 | b5:12 | f#5:6 d5:6 | f#5:12 | g5:6 f#5:6 | "
    "e5:6 f#5:6 | b4:12 | a#4:12";

}  // namespace

Song ComposeMission3() {
  Builder b("muz3", 88, 6, 8, "B minor", 2, true, 0x4D555A33);
  const int64_t bar = b.TicksPerBar();
  Part& flute = b.AddPart("flute", gm::kFlute, 98, 70, 85);
  Part& clarinet = b.AddPart("clarinet", gm::kClarinet, 100, 56, 80);
  Part& vibes = b.AddPart("vibraphone", gm::kVibraphone, 127, 84, 85, 30);
  Part& harp = b.AddPart("harp", gm::kHarp, 92, 40, 80);
  Part& pizz = b.AddPart("pizzicato", gm::kPizzicato, 96, 52, 70);
  Part& strings = b.AddPart("high strings", gm::kSlowStrings, 96, 72, 90);
  Part& pad = b.AddPart("halo pad", gm::kHaloPad, 49, 64, 95, 50);
  Part& bass = b.AddPart("fretless bass", gm::kFretlessBass, 100, 64, 55);
  Part& crystal = b.AddPart("crystal", gm::kCrystal, 66, 100, 110);
  Part& drums = b.AddDrums("hand percussion", gm::kStandardKit, 120, 65);
  Rng& rng = b.Random();

  const DrumLane shaker{gm::kMaracas, "x.o.o.x.o.o."};
  const DrumLane toms{gm::kLowFloorTom, "x.....o.....|x.........o."};
  const DrumLane triangle{gm::kOpenTriangle, "x...........|............"};
  const char* ripple = "0.1.2.3.2.1.";

  // Intro, bars 0-3.
  b.Section("intro", 0);
  const Progression intro = b.Chords(0, "Bmadd9 | Gmaj7 | Bmadd9 | Gmaj7");
  Arp(vibes, intro, ripple, 59, 74, rng, bar);
  Pad(pad, intro, 50, 69, 4, 64, rng);
  Bass(bass, intro, "1-----", 35, 70, rng, bar, 1.0);
  Drums(drums, b.Bar(0), 4, bar, {shaker, triangle}, 56, rng);
  b.Line(crystal, 0, "f#6:12 | r:12 | c#6:12 | r:12", 60);

  // A, bars 4-19: flute, then flute and vibraphone.
  b.Section("A", 4);
  for (int half = 0; half < 2; ++half) {
    const int at = 4 + 8 * half;
    const Progression a = b.Chords(at, kChordsA);
    b.Line(flute, at, kFlute, 84 + 4 * half);
    Arp(harp, a, "0..2..1..3..", 47, 64, rng, bar);
    if (half == 0)
      Arp(vibes, a, ripple, 59, 72, rng, bar);
    else
      b.Line(vibes, at, kFlute, 64, -12);
    Pad(pad, a, 50, 69, 4, 60, rng);
    Bass(bass, a, "1-----5-----", 35, 76, rng, bar, 1.0);
    Drums(drums, b.Bar(at), 8, bar, {shaker, toms, triangle}, 60, rng);
  }

  // B, bars 20-31: G minor, clarinet over pizzicato.
  b.Section("B", 20);
  const Progression bs = b.Chords(20, kChordsB);
  b.Line(clarinet, 20, kClarinet, 86);
  Arp(pizz, bs, "0.2.1.3.2.1.", 43, 76, rng, bar, 0.6);
  Pad(pad, bs, 50, 69, 4, 64, rng);
  Bass(bass, bs, "1.....5.....", 31, 78, rng, bar, 0.95);
  Drums(drums, b.Bar(20), 12, bar,
        {{gm::kMaracas, "o.g.g.o.g.g."}, {gm::kLowWoodBlock, "...x.....x.."}, {gm::kLowFloorTom, "x.........x."}}, 64, rng);
  b.Line(crystal, 27, "d6:12", 58);

  // C, bars 32-43: floating Lydian chords, high strings, vibraphone.
  b.Section("C", 32);
  const Progression c = b.Chords(32, kChordsC);
  b.Line(strings, 32, kStringsC, 82);
  Arp(vibes, c, ripple, 59, 72, rng, bar);
  Arp(harp, c, "0..1..2..3..", 43, 60, rng, bar);
  Pad(pad, c, 50, 71, 4, 66, rng);
  Bass(bass, c, "1-----", 35, 76, rng, bar, 1.0);
  Drums(drums, b.Bar(32), 12, bar, {shaker, {gm::kKick, "x.....x.....|x..........."}, triangle}, 60, rng);
  Ramp(strings, 11, b.Bar(40), b.Bar(44), 100, 127);

  // A', bars 44-59: the flute again with clarinet below; ends on F sharp.
  b.Section("A'", 44);
  for (int half = 0; half < 2; ++half) {
    const int at = 44 + 8 * half;
    const Progression a = b.Chords(at, kChordsA);
    b.Line(flute, at, kFlute, 88);
    b.Line(clarinet, at, "d4:12 | d4:12 | b3:12 | c#4:6 a#3:6 | d4:12 | d4:12 | e4:12 | e4:6 c#4:6", 66);
    Arp(vibes, a, ripple, 59, 70, rng, bar);
    Arp(harp, a, "0..2..1..3..", 47, 62, rng, bar);
    Arp(pizz, a, "0.....2.....", 47, 66, rng, bar, 0.6);
    Pad(pad, a, 50, 69, 4, 62, rng);
    Bass(bass, a, "1-----5-----", 35, 76, rng, bar, 1.0);
    Drums(drums, b.Bar(at), 8, bar, {shaker, toms, triangle}, 60, rng);
  }
  b.Line(crystal, 59, "a#5:12", 56);

  return b.Finish(60, true, 5.0,
                  "B minor, 6/8 at 88 quarters/min, 60 bars: intro (vibraphone ripples, halo pad) - A flute over "
                  "Bmadd9-Gmaj7-Em9-F#, Neapolitan Cmaj7 - B G minor clarinet and pizzicato - C Lydian chords on high "
                  "strings - A' flute and clarinet; shaker, low toms, triangle; ends on F#");
}

}  // namespace pelicarto::music
