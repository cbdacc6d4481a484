// muz0: driving and percussive. E minor, 132 bpm, 68 bars. A galloping synth bass and staccato
// string ostinato under a syncopated (3+3+2) brass theme; a B section with a saw lead; a
// breakdown of toms and pads under a horn line that builds back with a snare roll; the theme
// again with power-chord guitars; a half-time turnaround on brass stabs that ends on B, the
// dominant, which leads into the first bar again.
#include "arrange.h"
#include "songs.h"

namespace pelicarto::music {

namespace {

// Eight bars, matching kThemeA bar for bar; the two must keep the same length. The last bar is B,
// whose third and fifth, D sharp and F sharp, end the theme.
constexpr const char* kChordsA = "Em | Em | C | D | Em | Em | C | B";
// The syncopation is in the durations: 3+3+2 sixteenths fill the first half of the bar, then 6+2
// the second. Each bar must add up to 16 for its '|' to fall on a bar line.
constexpr const char* kThemeA =
    "e4:3 e4:3 g4:2 b4:6 a4:2 | g4:4 f#4:4 e4:4 d4:4 | e4:3 e4:3 g4:2 c5:6 b4:2 | a4:8 f#4:4 d4:4 | "
    "e4:3 e4:3 g4:2 b4:6 d5:2 | e5:8 d5:4 b4:4 | c5:6 b4:2 a4:4 g4:4 | f#4:12 d#4:4";
// Closes on two bars of dominant. The A that opens the last bar of kThemeB is the seventh of B7.
constexpr const char* kChordsB = "Am | Em | C | D | Am | Em | B | B7";
constexpr const char* kThemeB =
    "a4:4 c5:4 e5:6 d5:2 | b4:8 g4:4 e4:4 | c5:4 e5:4 g5:6 f#5:2 | f#5:8 d5:4 a4:4 | "
    "a4:4 c5:4 e5:6 f#5:2 | g5:8 f#5:4 e5:4 | f#5:4 d#5:4 b4:4 f#4:4 | a4:8 b4:4 d#5:4";
constexpr const char* kChordsBreak = "C | Am | Em | D | C | Am | B | B";
// The last two bars hold D sharp and F sharp over B while the drums build underneath.
constexpr const char* kHornBreak =
    "e4:8 g4:8 | c5:16 | b4:8 g4:8 | a4:12 f#4:4 | e4:8 g4:8 | c5:8 e5:8 | d#5:16 | f#5:16";
// Two four-bar phrases; the second swaps its closing Em for a second bar of B, so the loop point
// is approached from the dominant.
constexpr const char* kChordsTurn = "Em | C | D | Em | C | D | B | B";

// One character per sixteenth: every beat is a hit, a rest and two hits.
constexpr const char* kGallop = "1.111.111.111.11";
// Differs from kGallop in the last sixteenth alone, so the bass line changes just before the next
// bar.
constexpr const char* kGallopLead = "1.111.111.111.1b";

// Root-position power chords (root, fifth, octave) on the pattern's hits.
void PowerChords(Part& guitar, const Progression& chords, const std::string& hits, int velocity, Rng& rng,
                 int64_t bar) {
  // Each voice of the chord is a separate pass of Bass over the same rhythm.
  for (const char tone : {'1', '5', '8'}) {
    // A fresh copy for each tone, since replacing the '1's in place would leave none for the next
    // pass. For the fifth, "1..1..1." becomes "5..5..5."; other characters pass through unchanged.
    std::string pattern = hits;
    for (char& c : pattern)
      if (c == '1') c = tone;
    Bass(guitar, chords, pattern, 40, velocity, rng, bar, 0.8);
  }
}

}  // namespace

// Sections are placed by absolute bar number: 4 + 16 + 16 + 8 + 16 + 8 = 68. Lengthening one means
// moving the bars of those after it and the total given to Finish.
Song ComposeMission0() {
  Builder b("muz0", 132, 4, 4, "E minor", 1, true, 0x4D555A30);
  const int64_t bar = b.TicksPerBar();
  Part& brass = b.AddPart("brass", gm::kBrass, 104, 56, 55);
  Part& lead = b.AddPart("saw lead", gm::kSawLead, 51, 72, 50, 50);
  Part& horns = b.AddPart("French horns", gm::kFrenchHorn, 100, 48, 65);
  Part& violins = b.AddPart("violins", gm::kStrings, 96, 76, 60);
  Part& ostinato = b.AddPart("string ostinato", gm::kStrings, 127, 44, 45);
  Part& pad = b.AddPart("synth strings", gm::kSynthStrings, 45, 64, 70, 30);
  Part& guitar = b.AddPart("overdriven guitars", gm::kOverdrivenGuitar, 85, 84, 35);
  Part& bass = b.AddPart("synth bass", gm::kSynthBass2, 100, 64, 20);
  Part& taiko = b.AddPart("taiko", gm::kTaiko, 104, 64, 55);
  Part& drums = b.AddDrums("power kit", gm::kPowerKit, 85, 40);
  Rng& rng = b.Random();

  // Kick and snare alternate two bars, while the hat lane is one bar long and repeats. The snare's
  // strong hits are on steps 4 and 12, the second and fourth beats.
  const std::vector<DrumLane> grooveA = {{gm::kKick, "X.....x.x.....x.|X.....x.x...x.x."},
                                         {gm::kSnare, "....X.......X...|....X.......X..g"},
                                         {gm::kClosedHat, "x.x.x.x.x.x.x.x."}};
  // Kick on all four beats, with the open hat halfway between them.
  const std::vector<DrumLane> grooveB = {{gm::kKick, "X...x...X...x..."},
                                         {gm::kSnare, "....X.......X..o"},
                                         {gm::kClosedHat, "x.o.x.o.x.o.x.o."},
                                         {gm::kOpenHat, "..x...x...x...x."}};

  // Intro, bars 0-3: taiko and toms, the gallop alone.
  b.Section("intro", 0);
  const Progression intro = b.Chords(0, "Em | Em | Em | Em");
  Bass(bass, intro, kGallop, 28, 88, rng, bar, 0.7);
  // The hits fall 3+3+2 sixteenths apart, twice a bar, which announces the rhythm of the theme's
  // opening.
  Drums(taiko, b.Bar(0), 4, bar, {{48, "X..x..x.X..x..x."}}, 92, rng);
  // Empty bars delay a lane's entry: the hat starts in bar 2 and the snare in bar 3, where it
  // thickens into the first downbeat of A.
  Drums(drums, b.Bar(0), 4, bar,
        {{gm::kLowFloorTom, "x...x...x...x..."}, {gm::kClosedHat, "................|................|x.x.x.x.x.x.x.x.|x.x.x.x.x.x.x.x."},
         {gm::kSnare, "................|................|................|....x.x.xxxxXXXX"}},
        78, rng);
  // Holds back until bar 2, so its progression has two bars. The spaces in the pattern just group
  // the sixteenths by beat.
  Arp(ostinato, b.Chords(2, "Em | Em"), "0102 0102 0102 0312", 52, 66, rng, bar, 0.45);

  // A, bars 4-19: the brass theme twice, the second time with violins an octave up.
  b.Section("A", 4);
  // The passes start at bars 4 and 12. The second is louder, with brass at 94 after 88 and pad at
  // 64 after 56.
  for (int half = 0; half < 2; ++half) {
    const int at = 4 + half * 8;
    const Progression a = b.Chords(at, kChordsA);
    b.Line(brass, at, kThemeA, 88 + 6 * half);
    if (half == 1) b.Line(violins, at, kThemeA, 84, 12);
    Bass(bass, a, kGallop, 28, 92, rng, bar, 0.7);
    Arp(ostinato, a, "0102 0102 0102 0312", 52, 70, rng, bar, 0.45);
    Pad(pad, a, 52, 71, 3, 56 + 8 * half, rng);
    Drums(drums, b.Bar(at), 8, bar, grooveA, 92, rng);
    Drums(taiko, b.Bar(at), 8, bar, {{48, "X.......x.x.....|X.......x...x.x."}}, 80, rng);
    drums.Add(b.Bar(at), bar / 4, gm::kCrash, 110);
  }

  // B, bars 20-35: saw lead (and violins the second time), four-on-the-floor.
  b.Section("B", 20);
  for (int half = 0; half < 2; ++half) {
    const int at = 20 + half * 8;
    const Progression bs = b.Chords(at, kChordsB);
    b.Line(lead, at, kThemeB, 86);
    // The second pass, from bar 28, thickens the lead: violins at the same pitch, brass an octave
    // below.
    if (half == 1) {
      b.Line(violins, at, kThemeB, 80);
      b.Line(brass, at, kThemeB, 76, -12);
    }
    Bass(bass, bs, "1.1.5.1.8.1.5.1.", 28, 90, rng, bar, 0.6);
    Arp(ostinato, bs, "0121 0121 0121 0121", 52, 66, rng, bar, 0.45);
    Pad(pad, bs, 52, 72, 4, 62, rng);
    Comp(horns, bs, "X.......x.....x.", 50, 67, 3, 70, rng, bar, 0.5);
    Drums(drums, b.Bar(at), 8, bar, grooveB, 92, rng);
    drums.Add(b.Bar(at), bar / 4, gm::kCrash, 108);
  }
  // This fill is laid over the last bar of grooveB, which runs to bar 36. It descends through the
  // toms from step 8 to the bar's end.
  Drums(drums, b.Bar(35), 1, bar, {{gm::kHighTom, "........xx......"}, {gm::kLowTom, "..........xx...."},
                                   {gm::kLowFloorTom, "............XXXX"}}, 96, rng);

  // Breakdown, bars 36-43: pads, horn line, taiko; a snare roll builds the last two bars.
  b.Section("breakdown", 36);
  const Progression brk = b.Chords(36, kChordsBreak);
  b.Line(horns, 36, kHornBreak, 84);
  Pad(pad, brk, 52, 72, 4, 70, rng);
  Pad(violins, brk, 60, 79, 3, 58, rng);
  Bass(bass, brk, "1-------1---5---", 28, 84, rng, bar, 0.95);
  Arp(ostinato, brk, "0.1.2.1.0.1.2.1.", 52, 58, rng, bar, 0.45);
  // Taiko and tom patterns stop after six bars, leaving bars 42 and 43 to the rolls.
  Drums(taiko, b.Bar(36), 6, bar, {{48, "X.....x...x.....|X.....x...x...x."}}, 88, rng);
  Drums(drums, b.Bar(36), 6, bar, {{gm::kLowFloorTom, "x.....o...o....."}}, 70, rng);
  Roll(drums, gm::kSnare, b.Bar(42), b.Bar(43), 120, 30, 70);
  // Picks up at 70, where the first roll ends, so the two make one continuous build into bar 44.
  // The taiko roll joins for the last half bar.
  Roll(drums, gm::kSnare, b.Bar(43), b.Bar(44), 60, 70, 112);
  Roll(taiko, 48, b.Bar(43) + bar / 2, b.Bar(44), 120, 70, 120);
  // Controller 11 is MIDI expression, and it keeps its last value. Ending at 127 matters because
  // the pad next plays in the turnaround, which would otherwise sound quieter.
  Ramp(pad, 11, b.Bar(42), b.Bar(44), 90, 127);

  // A again, bars 44-59: tutti with guitars.
  b.Section("A'", 44);
  for (int half = 0; half < 2; ++half) {
    const int at = 44 + half * 8;
    const Progression a = b.Chords(at, kChordsA);
    b.Line(brass, at, kThemeA, 96);
    b.Line(violins, at, kThemeA, 84, 12);
    // The saw lead joins in the second pass alone, so the section still grows after its full
    // opening.
    if (half == 1) b.Line(lead, at, kThemeA, 72, 12);
    Bass(bass, a, kGallop, 28, 96, rng, bar, 0.7);
    Arp(ostinato, a, "0102 0102 0102 0312", 52, 72, rng, bar, 0.45);
    PowerChords(guitar, a, "1.11.11.1.11.11.", 84, rng, bar);
    Drums(drums, b.Bar(at), 8, bar, grooveA, 96, rng);
    Drums(taiko, b.Bar(at), 8, bar, {{48, "X.......x.x.....|X.......x...x.x."}}, 84, rng);
    drums.Add(b.Bar(at), bar / 4, gm::kCrash, 116);
    // Marks the middle of each eight-bar pass, at bars 48 and 56.
    drums.Add(b.Bar(at + 4), bar / 4, gm::kCrash2, 100);
  }

  // Turnaround, bars 60-67: half time, brass stabs 3+3+2, ending on B.
  b.Section("turnaround", 60);
  const Progression turn = b.Chords(60, kChordsTurn);
  // Two alternating bars: the first stops after its 3+3+2 and the stab on step 8, the second
  // carries on in eighths to the bar line.
  Comp(brass, turn, "X..x..x.X.......|X..x..x.x.x.x.x.", 52, 72, 4, 92, rng, bar, 0.5);
  PowerChords(guitar, turn, "1..1..1.1.......", 80, rng, bar);
  Bass(bass, turn, kGallopLead, 28, 94, rng, bar, 0.7);
  Arp(ostinato, turn, "0102 0102 0102 0312", 52, 70, rng, bar, 0.45);
  Pad(pad, turn, 52, 72, 4, 64, rng);
  // A single snare hit on step 8 gives the half-time feel. Seven bars leave bar 67 free for the
  // fill.
  Drums(drums, b.Bar(60), 7, bar,
        {{gm::kKick, "X.......X.x....."}, {gm::kSnare, "........X......."}, {gm::kRide, "x.x.x.x.x.x.x.x."}}, 94, rng);
  drums.Add(b.Bar(60), bar / 4, gm::kCrash, 112);
  drums.Add(b.Bar(64), bar / 4, gm::kCrash2, 100);
  // The fill moves down from high tom to floor tom, then ends on four snare hits that lead back to
  // bar 0.
  Drums(drums, b.Bar(67), 1, bar,
        {{gm::kKick, "X..............."}, {gm::kHighTom, "....xx.........."}, {gm::kLowTom, "......xx........"},
         {gm::kLowFloorTom, "........xxxx...."}, {gm::kSnare, "............XXXX"}}, 96, rng);

  // Marked as a loop, so RenderSong folds the audio to the musical length instead of fading it. At
  // 132 bpm the 68 bars are 272 quarters of 454545 microseconds, about 123.6 s.
  return b.Finish(68, true, 3.0,
                  "E minor, 132 bpm, 4/4, 68 bars: intro (taiko, galloping synth bass) - A syncopated brass theme x2 - "
                  "B saw lead, four on the floor - breakdown (horn, pads, taiko, snare build) - A' tutti with "
                  "guitars - half-time turnaround ending on B; power kit");
}

}  // namespace pelicarto::music
