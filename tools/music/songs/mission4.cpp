// muz4: urgent. F sharp minor, 152 bpm, 80 bars. Sixteenth-note string ostinato and octave synth
// bass; a horn and trumpet theme in 3+3+2 bursts; a B section touching the Neapolitan G major;
// a break of toms and pads that winds up with a snare roll; the theme tutti; a climax with a saw
// lead over four-on-the-floor; a four-bar turnaround ending on C sharp, the dominant.
#include "arrange.h"
#include "songs.h"

namespace pelicarto::music {

namespace {

constexpr const char* kChordsA = "F#m | D | E | C#7 | F#m | D | Bm | C#";
// Lengths are in sixteenths, 16 to a bar. The burst 3+3+2 starts notes on cells 0, 3 and 6 and
// lands on cell 8, the third beat; several drum, brass and timpani patterns below strike those
// same cells, so changing the rhythm here means changing them too.
constexpr const char* kThemeA =
    "c#5:3 c#5:3 c#5:2 f#5:8 | e5:4 d5:4 a4:8 | b4:3 b4:3 b4:2 e5:8 | d5:4 c#5:4 b4:4 g#4:4 | "
    "c#5:3 c#5:3 c#5:2 a5:8 | a5:4 f#5:4 d5:8 | d5:4 e5:4 f#5:4 b4:4 | c#5:8 g#4:8";
constexpr const char* kChordsB = "Bm | F#m | D | E | Bm | F#m | G | C#";
// Accidentals are written on the notes themselves, so the plain g5 in the seventh bar is a G
// natural, matching the G major chord although the key has G sharp. The e#5 after it is the third
// of C#, spelled as the leading note of F sharp minor.
constexpr const char* kThemeB =
    "f#5:6 e5:2 d5:8 | c#5:6 d5:2 c#5:4 a4:4 | d5:4 f#5:4 a5:8 | g#5:8 b5:4 e5:4 | "
    "f#5:6 e5:2 d5:8 | c#5:6 e5:2 f#5:4 a5:4 | b5:8 g5:4 d5:4 | e#5:8 c#5:4 g#4:4";
constexpr const char* kChordsBreak = "D | E | F#m | F#m | D | E | C# | C#";
constexpr const char* kHornBreak =
    "f#4:8 a4:8 | g#4:8 b4:8 | a4:8 c#5:8 | f#5:16 | f#4:8 a4:8 | g#4:8 b4:8 | g#4:16 | e#4:8 g#4:8";
constexpr const char* kChordsD = "F#m | E | D | C#7 | Bm | D | E | C#";
// The line keeps its highest note for the last bar: e6 at the end of the seventh bar pushes up to
// e#6, the third of C#.
constexpr const char* kLeadD =
    "f#5:4 a5:4 c#6:8 | b5:6 g#5:2 e5:8 | a5:4 f#5:4 d5:4 f#5:4 | g#5:8 e#5:4 c#5:4 | "
    "d5:4 f#5:4 b5:8 | a5:6 f#5:2 d5:8 | e5:4 g#5:4 b5:4 e6:4 | e#6:8 c#6:8";
// Sixteen cells without a gap: note 0 returns on each eighth, and the notes between go 1, 2, 1, 3.
constexpr const char* kOstinato = "0102 0103 0102 0103";

}  // namespace

// Sections are written in playing order at absolute bar numbers. The eight-bar blocks that come
// twice are loops over half, which works out the starting bar and adds instruments on the second
// pass in A, B and D. The same Progression goes to the ostinato, bass, pad and brass of a block,
// while the melodies are fixed strings that must agree with it bar for bar.
Song ComposeMission4() {
  Builder b("muz4", 152, 4, 4, "F# minor", 3, true, 0x4D555A34);
  const int64_t bar = b.TicksPerBar();
  Part& horns = b.AddPart("French horns", gm::kFrenchHorn, 110, 50, 55);
  Part& trumpet = b.AddPart("trumpets", gm::kTrumpet, 94, 74, 55);
  Part& lead = b.AddPart("saw lead", gm::kSawLead, 50, 64, 50, 60);
  Part& brass = b.AddPart("brass stabs", gm::kBrass, 118, 60, 50);
  // The ostinato and the violins use the same instrument but stay separate parts, so each has its
  // own settings and can play against the other.
  Part& ostinato = b.AddPart("string ostinato", gm::kStrings, 118, 36, 45);
  Part& violins = b.AddPart("violins", gm::kStrings, 94, 84, 60);
  Part& pad = b.AddPart("synth strings", gm::kSynthStrings, 44, 64, 70, 30);
  Part& bass = b.AddPart("synth bass", gm::kSynthBass1, 100, 64, 20);
  Part& timpani = b.AddPart("timpani", gm::kTimpani, 104, 64, 55);
  Part& taiko = b.AddPart("taiko", gm::kTaiko, 100, 64, 55);
  Part& drums = b.AddDrums("drum kit", gm::kStandardKit, 100, 40);
  // One generator is shared by the calls below, so adding, removing or reordering a call that
  // draws from it can also alter what later calls produce.
  Rng& rng = b.Random();

  const std::vector<DrumLane> grooveA = {{gm::kKick, "X.....x...x....."},
                                         {gm::kSnare, "....X.......X..."},
                                         {gm::kClosedHat, "xgxgxgxgxgxgxgxg"}};
  // The kick plays 3+3+2 twice a bar, on cells 0, 3, 6 and 8, 11, 14, while the snare holds beats
  // two and four.
  const std::vector<DrumLane> grooveB = {{gm::kKick, "X..x..x.X..x..x."},
                                         {gm::kSnare, "....X.......X..g"},
                                         {gm::kClosedHat, "x.x.x.x.x.x.x.x."},
                                         {gm::kOpenHat, "..o...o...o...o."}};
  const std::vector<DrumLane> grooveD = {{gm::kKick, "X...x...X...x..."},
                                         {gm::kSnare, "....X.......X.x."},
                                         {gm::kRide, "x.x.x.x.x.x.x.x."},
                                         {gm::kTambourine, "..o...o...o...o."}};

  // Intro, bars 0-3.
  b.Section("intro", 0);
  const Progression intro = b.Chords(0, "F#m | F#m | D | E");
  Arp(ostinato, intro, kOstinato, 54, 70, rng, bar, 0.45);
  // The bass waits until bar 2, so it needs a progression of its own; passing intro would start it
  // at bar 0. These two chords repeat the end of intro and must change with it.
  Bass(bass, b.Chords(2, "D | E"), "18181818", 30, 84, rng, bar, 0.6);
  // The taiko is an ordinary part, not one made with AddDrums, so 48 in its lane is a pitch and
  // not a sound of the drum kit.
  Drums(taiko, b.Bar(0), 4, bar, {{48, "X..x..x.X..x..x."}}, 88, rng);
  Drums(drums, b.Bar(2), 2, bar, {{gm::kClosedHat, "x.x.x.x.x.x.x.x."}, {gm::kKick, "X.......X......."}}, 80, rng);
  Roll(drums, gm::kSnare, b.Bar(3) + bar / 2, b.Bar(4), 60, 40, 100);

  // A, bars 4-19: horns, then horns and trumpets with violins an octave up.
  b.Section("A", 4);
  for (int half = 0; half < 2; ++half) {
    // The passes start at bars 4 and 12, as the theme is eight bars long.
    const int at = 4 + 8 * half;
    const Progression a = b.Chords(at, kChordsA);
    b.Line(horns, at, kThemeA, 92, -12);
    if (half == 1) {
      b.Line(trumpet, at, kThemeA, 88);
      // On the second pass the theme spans three octaves, opening on c#4 in the horns, c#5 in the
      // trumpets and c#6 here.
      b.Line(violins, at, kThemeA, 78, 12);
    }
    Arp(ostinato, a, kOstinato, 54, 74, rng, bar, 0.45);
    Bass(bass, a, "18181818", 30, 90, rng, bar, 0.6);
    Pad(pad, a, 54, 73, 3, 58, rng);
    Comp(brass, a, "X.......x.x.....", 54, 71, 3, 80, rng, bar, 0.4);
    Drums(drums, b.Bar(at), 8, bar, grooveA, 90, rng);
    Drums(taiko, b.Bar(at), 8, bar, {{48, "X.....x.x......."}}, 80, rng);
    drums.Add(b.Bar(at), bar / 4, gm::kCrash, 110);
  }

  // B, bars 20-35: violins (and saw lead the second time), 3+3+2 kick.
  b.Section("B", 20);
  for (int half = 0; half < 2; ++half) {
    const int at = 20 + 8 * half;
    const Progression bs = b.Chords(at, kChordsB);
    b.Line(violins, at, kThemeB, 88);
    if (half == 1) b.Line(lead, at, kThemeB, 76);
    // The horns take the nearest chord note in each bar: D is the third of Bm, C sharp the fifth
    // of F#m, and the later D the fifth of G. That keeps the line moving by step until the last
    // bar.
    b.Line(horns, at, "d4:16 | c#4:16 | d4:16 | e4:16 | d4:16 | c#4:16 | d4:16 | e#4:8 g#4:8", 76);
    Arp(ostinato, bs, kOstinato, 54, 72, rng, bar, 0.45);
    Bass(bass, bs, "1.1.1.8.1.1.1.8.", 30, 88, rng, bar, 0.6);
    Pad(pad, bs, 54, 73, 4, 62, rng);
    Comp(brass, bs, "X..x..x.........", 54, 71, 3, 84, rng, bar, 0.4);
    Drums(drums, b.Bar(at), 8, bar, grooveB, 92, rng);
    drums.Add(b.Bar(at), bar / 4, gm::kCrash, 108);
  }

  // Break, bars 36-43: toms, pads, horn; the snare winds up over the last two bars.
  b.Section("break", 36);
  const Progression brk = b.Chords(36, kChordsBreak);
  b.Line(horns, 36, kHornBreak, 84);
  Pad(pad, brk, 54, 73, 4, 70, rng);
  Pad(violins, brk, 61, 80, 3, 60, rng);
  // A gap after each note halves the ostinato to eighths, thinning the break before the full
  // pattern returns in bar 44.
  Arp(ostinato, brk, "0.1.0.2.0.1.0.2.", 54, 62, rng, bar, 0.45);
  Bass(bass, brk, "1-------1---1---", 30, 84, rng, bar, 0.9);
  // The taiko, like the toms below, stops after six bars, leaving bars 42 and 43 to the rolls.
  Drums(taiko, b.Bar(36), 6, bar, {{48, "X..x..x........."}}, 86, rng);
  Drums(drums, b.Bar(36), 6, bar, {{gm::kLowFloorTom, "x.....x...x....."}, {gm::kHighFloorTom, "...........x..x."}}, 74, rng);
  Roll(drums, gm::kSnare, b.Bar(42), b.Bar(43), 120, 36, 76);
  // This roll takes over at 76, the level where the previous one ends, so the rise from 36 to 116
  // has no step in it; the third argument halves from 120 to 60 for the wind-up.
  Roll(drums, gm::kSnare, b.Bar(43), b.Bar(44), 60, 76, 116);
  Roll(timpani, 42, b.Bar(43), b.Bar(44), 60, 50, 110);
  // 11 is the MIDI expression controller, which keeps its last value. Ending at 127 matters
  // because the pad plays on through the later sections without another Ramp.
  Ramp(pad, 11, b.Bar(42), b.Bar(44), 80, 127);

  // A', bars 44-59: tutti.
  b.Section("A'", 44);
  for (int half = 0; half < 2; ++half) {
    const int at = 44 + 8 * half;
    const Progression a = b.Chords(at, kChordsA);
    b.Line(horns, at, kThemeA, 96, -12);
    b.Line(trumpet, at, kThemeA, 92);
    b.Line(violins, at, kThemeA, 82, 12);
    Arp(ostinato, a, kOstinato, 54, 76, rng, bar, 0.45);
    Bass(bass, a, "18181818", 30, 94, rng, bar, 0.6);
    Pad(pad, a, 54, 73, 3, 62, rng);
    Comp(brass, a, "X.......x.x.x.x.", 54, 71, 3, 84, rng, bar, 0.4);
    Bass(timpani, a, "1..1..1.........", 40, 88, rng, bar);
    Drums(drums, b.Bar(at), 8, bar, grooveA, 96, rng);
    // Hits on cells 0, 3, 6 and 8 match the opening burst of kThemeA and the long note it lands
    // on.
    Drums(taiko, b.Bar(at), 8, bar, {{48, "X..x..x.X......."}}, 86, rng);
    drums.Add(b.Bar(at), bar / 4, gm::kCrash, 116);
    drums.Add(b.Bar(at + 4), bar / 4, gm::kCrash2, 100);
  }

  // D, bars 60-75: the saw lead's climax over four-on-the-floor.
  b.Section("D", 60);
  for (int half = 0; half < 2; ++half) {
    const int at = 60 + 8 * half;
    const Progression d = b.Chords(at, kChordsD);
    b.Line(lead, at, kLeadD, 82);
    // The violins go an octave under the lead, and the horns on the second pass two octaves under,
    // so the lead stays alone on top.
    b.Line(violins, at, kLeadD, 80, -12);
    if (half == 1) b.Line(horns, at, kLeadD, 84, -24);
    Arp(ostinato, d, kOstinato, 54, 76, rng, bar, 0.45);
    // Sixteenths without gaps: the third note of each beat jumps to the octave, and the very last
    // one takes the fifth to lead into the next bar.
    Bass(bass, d, "1181 1181 1181 1185", 30, 92, rng, bar, 0.6);
    Pad(pad, d, 54, 73, 4, 64, rng);
    Comp(brass, d, "X..x..x.X.......", 54, 71, 3, 86, rng, bar, 0.4);
    Drums(drums, b.Bar(at), 8, bar, grooveD, 96, rng);
    Drums(taiko, b.Bar(at), 8, bar, {{48, "X..x..x........."}}, 84, rng);
    drums.Add(b.Bar(at), bar / 4, gm::kCrash, 116);
    drums.Add(b.Bar(at + 4), bar / 4, gm::kCrash2, 104);
  }

  // Turnaround, bars 76-79: stabs, tom fill, ending on C sharp.
  b.Section("turnaround", 76);
  const Progression turn = b.Chords(76, "F#m | D | E | C#");
  Comp(brass, turn, "X..X..X.X..X..X.", 54, 71, 3, 92, rng, bar, 0.4);
  b.Line(horns, 76, "c#4:3 c#4:3 c#4:2 f#4:8 | f#4:3 f#4:3 f#4:2 a4:8 | g#4:3 g#4:3 g#4:2 b4:8 | g#4:16", 92);
  Arp(ostinato, turn, kOstinato, 54, 76, rng, bar, 0.45);
  Bass(bass, turn, "18181818", 30, 92, rng, bar, 0.6);
  Pad(pad, turn, 54, 73, 4, 66, rng);
  Drums(drums, b.Bar(76), 3, bar, grooveB, 94, rng);
  // The fill has bar 79 to itself, since the groove above covers only bars 76 to 78. The toms take
  // two cells each from high to low, cells 0 to 7, and the snare fills cells 8 to 15.
  Drums(drums, b.Bar(79), 1, bar,
        {{gm::kKick, "X.......X......."}, {gm::kHighTom, "xx.............."}, {gm::kHighMidTom, "..xx............"},
         {gm::kLowTom, "....xx.........."}, {gm::kLowFloorTom, "......xx........"}, {gm::kSnare, "........xxxxXXXX"}},
        96, rng);
  drums.Add(b.Bar(76), bar / 4, gm::kCrash, 112);

  // 80 is the turnaround's start at 76 plus its 4 bars. It closes on C#, the dominant of the F#m
  // that opens bar 0.
  return b.Finish(80, true, 3.0,
                  "F# minor, 152 bpm, 4/4, 80 bars: intro (string ostinato, taiko) - A horn/trumpet theme in 3+3+2 bursts "
                  "- B violins and saw lead, Neapolitan G - break (toms, horn, snare wind-up) - A' tutti - D saw-lead "
                  "climax, four on the floor - turnaround ending on C#");
}

}  // namespace pelicarto::music
