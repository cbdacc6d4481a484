// intro: the arrival at a planet, about 25 s. A D pedal under a shimmering pad, the main theme's
// opening on horns, the same figure a fourth higher on brass over G minor and E flat (the
// Neapolitan), a suspended dominant with timpani and snare rolls, and a D major chord to launch.
#include "arrange.h"
#include "songs.h"

namespace pelicarto::music {

Song ComposeIntro() {
  Builder b("intro", 84, 4, 4, "D minor to D major", -1, true, 0x494E5452);
  const int64_t bar = b.TicksPerBar();
  Part& horns = b.AddPart("French horns", gm::kFrenchHorn, 108, 54, 70);
  Part& brass = b.AddPart("brass", gm::kBrass, 100, 70, 65);
  Part& trumpet = b.AddPart("trumpet", gm::kTrumpet, 96, 76, 65);
  Part& tremolo = b.AddPart("tremolo strings", gm::kTremoloStrings, 127, 50, 60);
  Part& strings = b.AddPart("strings", gm::kStrings, 100, 64, 70);
  Part& halo = b.AddPart("halo pad", gm::kHaloPad, 50, 64, 90, 40);
  Part& celesta = b.AddPart("celesta", gm::kCelesta, 120, 90, 90);
  Part& harp = b.AddPart("harp", gm::kHarp, 92, 36, 70);
  Part& basses = b.AddPart("contrabasses", gm::kContrabass, 106, 64, 55);
  Part& choir = b.AddPart("choir", gm::kChoir, 86, 64, 85);
  Part& timpani = b.AddPart("timpani", gm::kTimpani, 110, 64, 60);
  Part& drums = b.AddDrums("cymbals and snare", gm::kStandardKit, 92, 60);
  Rng& rng = b.Random();

  b.TempoAt(b.Bar(6), 80);
  b.TempoAt(b.Bar(7), 74);

  // Bars 0-1: the planet comes into view.
  b.Section("approach", 0);
  const Progression opening = b.Chords(0, "Dmadd9 | Dmadd9 | Dm | Bb");
  Pad(halo, b.Chords(0, "Dmadd9 | Dmadd9"), 57, 76, 4, 70, rng);
  Arp(celesta, b.Chords(0, "Dmadd9 | Dmadd9"), "0.2.1.3.2.4.3.5.", 74, 56, rng, bar, 0.6);
  tremolo.Add(b.Bar(0), 4 * bar, 38, 70);
  tremolo.Add(b.Bar(0), 4 * bar, 50, 62);
  Ramp(tremolo, 11, b.Bar(0), b.Bar(4), 50, 120);
  Bass(basses, opening, "1---", 28, 70, rng, bar);
  Roll(drums, gm::kRide, b.Bar(0), b.Bar(2), 60, 18, 55);

  // Bars 2-3: the theme's head on horns.
  b.Section("theme", 2);
  b.Line(horns, 2, "d4:4 a4:8 g4:2 a4:2 | bb4:6 a4:2 g4:4 f4:4", 92);
  Pad(strings, b.Chords(2, "Dm | Bb"), 50, 69, 4, 66, rng);
  Arp(harp, b.Chords(2, "Dm | Bb"), "0.1.2.3.4.3.2.1.", 50, 64, rng, bar);
  Roll(drums, gm::kRide, b.Bar(3), b.Bar(4), 60, 30, 80);

  // Bars 4-5: the figure a fourth up, brass and choir; timpani drive.
  b.Section("rise", 4);
  const Progression rise = b.Chords(4, "Gm | Eb");
  drums.Add(b.Bar(4), bar / 4, gm::kCrash, 90);
  b.Line(brass, 4, "g4:4 d5:8 c5:2 d5:2 | eb5:6 d5:2 c5:4 bb4:4", 94);
  b.Line(horns, 4, "bb3:8 d4:8 | g4:8 bb4:8", 84);
  Pad(strings, rise, 50, 72, 4, 78, rng);
  Pad(choir, rise, 55, 74, 4, 72, rng);
  Bass(basses, rise, "1-1-", 28, 84, rng, bar);
  Bass(timpani, rise, "1...1...1.1.1111", 38, 78, rng, bar, 0.9);
  Arp(harp, rise, "0123456701234567", 43, 60, rng, bar);

  // Bar 6: suspended dominant resolving, rolls.
  b.Section("dominant", 6);
  const Progression dominant = b.Chords(6, "Asus4 A");
  b.Line(trumpet, 6, "a4:4 d5:4 c#5:4 e5:4", 96);
  b.Line(brass, 6, "e4+a4:8 e4+a4:8", 86);
  b.Line(horns, 6, "d4:8 c#4:8", 90);
  Pad(strings, dominant, 50, 74, 4, 86, rng);
  Pad(choir, dominant, 55, 74, 4, 80, rng);
  Bass(basses, dominant, "1---", 28, 90, rng, bar);
  Roll(timpani, 45, b.Bar(6), b.Bar(7), 60, 50, 112);
  Roll(drums, gm::kSnare, b.Bar(6) + bar / 2, b.Bar(7), 60, 40, 100);

  // Bar 7: D major, held into the flight.
  b.Section("launch", 7);
  drums.Add(b.Bar(7), bar, gm::kCrash, 110);
  drums.Add(b.Bar(7), bar, gm::kCrash2, 96);
  drums.Add(b.Bar(7), bar / 4, gm::kKick, 110);
  timpani.Add(b.Bar(7), bar / 4, 38, 118);
  b.Line(trumpet, 7, "d5:16", 104);
  b.Line(brass, 7, "d4+f#4+a4+d5:16", 100);
  b.Line(horns, 7, "a3+d4+f#4:16", 96);
  Pad(strings, b.Chords(7, "D"), 50, 78, 5, 96, rng);
  Pad(choir, b.Chords(7, "D"), 55, 74, 4, 88, rng);
  basses.Add(b.Bar(7), bar, 38, 100);
  basses.Add(b.Bar(7), bar, 26, 90);
  b.Line(harp, 7, "d3:1 f#3:1 a3:1 d4:1 f#4:1 a4:1 d5:1 f#5:1 a5:8", 74);

  return b.Finish(8, false, 2.0,
                  "D minor to D major, 84 bpm slowing to 74, 4/4, 8 bars: D pedal with halo pad and celesta - the main "
                  "theme's head on horns - brass a fourth up over Gm/Eb with choir and timpani - Asus4-A with rolls - "
                  "D major tutti");
}

}  // namespace pelicarto::music
