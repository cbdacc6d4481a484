// muz2: heroic. F major, 116 bpm, 60 bars. A horn call over a snare march and running strings;
// the trumpet theme (F-Dm-Bb-C) answered by horns and violins; a B section in D minor rising to
// a high D; a bridge on borrowed chords (D flat, E flat, C minor, F minor) with choir and
// trombones; the theme in full with glockenspiel; a coda on the horn call that ends on C.
#include "arrange.h"
#include "songs.h"

namespace pelicarto::music {

namespace {

// The number after each colon is a length in sixteenths, so a bar has to add up to 16: 4+4+4+4,
// 12+4, 8+8, 16. The call fits F, Dm, Bb and C, the chords that open both the intro and the coda.
constexpr const char* kCall = "c4:4 f4:4 c4:4 f4:4 | a4:12 f4:4 | bb4:8 d5:8 | c5:16";
// "Gm C" puts two chords in one bar, and the seventh bar of kTheme turns with them: b flat, a, g
// (4+2+2) over Gm, then g, e (4+4) over C.
constexpr const char* kChordsTheme = "F | Dm | Bb | C | F | Dm | Gm C | F";
constexpr const char* kTheme =
    "c5:4 f5:6 g5:2 a5:4 | a5:4 g5:2 f5:2 d5:8 | bb4:4 d5:6 e5:2 f5:4 | g5:12 r:4 | "
    "c5:4 f5:6 g5:2 a5:4 | a5:4 bb5:2 a5:2 f5:4 d5:4 | bb5:4 a5:2 g5:2 g5:4 e5:4 | f5:12 r:4";
// The slash chords name their own bass note, so the written bass steps down B flat, A, G instead
// of leaping to F.
constexpr const char* kChordsAnswer = "Bb | F/A | Gm | Dm | Bb | F/C | Gm | C";
constexpr const char* kAnswer =
    "d5:6 c5:2 bb4:4 f5:4 | a4:6 bb4:2 c5:8 | bb4:4 d5:4 g5:4 f5:4 | f5:8 e5:4 d5:4 | "
    "d5:6 c5:2 bb4:4 d5:4 | c5:8 a4:4 f4:4 | g4:4 bb4:4 d5:4 f5:4 | e5:8 g5:4 c5:4";
constexpr const char* kChordsB = "Dm | Bb | F | C | Dm | Bb | Gm | C7";
constexpr const char* kMelodyB =
    "a5:8 f5:4 d5:4 | f5:8 d5:4 bb4:4 | c5:4 f5:4 a5:8 | g5:8 e5:4 c5:4 | "
    "d5:4 f5:4 a5:4 d6:4 | d6:8 c6:4 bb5:4 | bb5:8 a5:4 g5:4 | g5:4 e5:4 c5:4 bb4:4";
constexpr const char* kChordsBridge = "Db | Eb | Cm | Fm | Db | Eb | C | C7";
// The third bar has E flat over C minor and the seventh has E natural over C major; that change,
// and the closing b flat of C7, turn the borrowed harmony back towards F.
constexpr const char* kBridge =
    "f4:8 ab4:8 | g4:8 bb4:8 | c5:8 eb5:4 g5:4 | f5:16 | ab4:8 db5:8 | bb4:8 eb5:8 | e5:8 g5:8 | g5:8 bb4:8";
constexpr const char* kChordsCoda = "F | Dm | Bb | C | F | Bb | Gm | C";

}  // namespace

// Bar numbers count from 0 for the whole song and recur in Section, Chords, Line and Bar, so
// inserting a bar means shifting the later ones and the total given to Finish. A Progression feeds
// the accompaniment calls of its section, but the melodies are separate strings that must be kept
// in step with the chords by hand.
Song ComposeMission2() {
  // -1 is the single flat of the F major key signature, and false goes with the major key; the
  // minor-key songs pass true.
  Builder b("muz2", 116, 4, 4, "F major", -1, false, 0x4D555A32);
  const int64_t bar = b.TicksPerBar();
  // These references are held while further parts are added and used to the end of the function,
  // so they rely on the Builder keeping earlier parts in place.
  Part& trumpet = b.AddPart("trumpets", gm::kTrumpet, 127, 70, 60);
  Part& horns = b.AddPart("French horns", gm::kFrenchHorn, 100, 50, 65);
  Part& trombones = b.AddPart("trombones", gm::kTrombone, 70, 40, 60);
  Part& brass = b.AddPart("brass section", gm::kBrass, 105, 60, 60);
  Part& violins = b.AddPart("violins", gm::kStrings, 100, 78, 65);
  Part& running = b.AddPart("running strings", gm::kStrings, 127, 30, 50);
  Part& basses = b.AddPart("cellos and basses", gm::kContrabass, 104, 64, 50);
  Part& choir = b.AddPart("choir", gm::kChoir, 90, 64, 80);
  Part& glock = b.AddPart("glockenspiel", gm::kGlockenspiel, 110, 88, 70);
  Part& timpani = b.AddPart("timpani", gm::kTimpani, 104, 64, 55);
  Part& drums = b.AddDrums("march percussion", gm::kStandardKit, 96, 50);
  Rng& rng = b.Random();

  // Sixteen cells make a bar; the spaces in the snare lane only group them by beat. The kick falls
  // on cells 0 and 8, beats one and three.
  const std::vector<DrumLane> march = {{gm::kSnare, "x.ox x.x. x.ox x.xx"}, {gm::kKick, "X.......x......."}};
  const std::vector<DrumLane> marchFull = {{gm::kSnare, "x.ox x.x. x.ox x.xx"},
                                           {gm::kKick, "X.......x...x..."},
                                           {gm::kRide, "x.x.x.x.x.x.x.x."}};
  // A digit picks a chord note and a dot leaves a gap, so each beat is a gallop: one hit, a gap,
  // then two quick ones. The digits rise 0, 1, 2 and fall back to 1 across the bar.
  const char* running16 = "0.00 1.11 2.22 1.11";

  // Intro, bars 0-3: the horn call.
  b.Section("intro", 0);
  const Progression intro = b.Chords(0, "F | Dm | Bb | C");
  b.Line(horns, 0, kCall, 90);
  Arp(running, intro, running16, 53, 70, rng, bar, 0.5);
  Bass(basses, intro, "1-1-", 29, 80, rng, bar);
  Drums(drums, b.Bar(0), 4, bar, march, 76, rng);
  // The roll fills the second half of bar 3 and stops where bar 4 starts. Pitch 36 is a C, the
  // root of the chord in that bar.
  Roll(timpani, 36, b.Bar(3) + bar / 2, b.Bar(4), 60, 50, 100);

  // A, bars 4-19: the theme on trumpet, the answer on violins and horns.
  b.Section("A", 4);
  const Progression theme = b.Chords(4, kChordsTheme);
  // Crashes are added singly because a lane in the march pattern would repeat them in each bar.
  drums.Add(b.Bar(4), bar / 4, gm::kCrash, 110);
  b.Line(trumpet, 4, kTheme, 92);
  Comp(brass, theme, "X.....x.x.......", 50, 67, 3, 74, rng, bar, 0.55);
  Arp(running, theme, running16, 53, 72, rng, bar, 0.5);
  Bass(basses, theme, "1.1.5.1.1.1.5.5.", 29, 86, rng, bar, 0.7);
  Bass(timpani, theme, "1.......5.......", 36, 84, rng, bar);
  Drums(drums, b.Bar(4), 8, bar, march, 84, rng);
  const Progression answer = b.Chords(12, kChordsAnswer);
  drums.Add(b.Bar(12), bar / 4, gm::kCrash2, 100);
  b.Line(violins, 12, kAnswer, 88);
  // -12 is in semitones: the horns play the answer an octave below the violins, starting on d4
  // against d5.
  b.Line(horns, 12, kAnswer, 84, -12);
  Pad(trombones, answer, 41, 60, 3, 70, rng);
  Arp(running, answer, running16, 53, 72, rng, bar, 0.5);
  Bass(basses, answer, "1.1.5.1.1.1.5.5.", 29, 86, rng, bar, 0.7);
  Drums(drums, b.Bar(12), 8, bar, march, 84, rng);

  // B, bars 20-27: D minor, violins climbing, horn chords.
  b.Section("B", 20);
  const Progression bs = b.Chords(20, kChordsB);
  b.Line(violins, 20, kMelodyB, 90);
  // The held D belongs to three chords in a row, as root of Dm, third of Bb and fifth of Gm; it
  // must move to E for C7, which has no D.
  b.Line(trumpet, 24, "d5:16 | d5:16 | d5:16 | e5:16", 70);
  Pad(horns, bs, 50, 67, 3, 72, rng);
  Arp(running, bs, "0.12 0.12 0.12 0.12", 50, 70, rng, bar, 0.5);
  Bass(basses, bs, "1.1.1.1.1.1.1.1.", 29, 86, rng, bar, 0.7);
  Bass(timpani, bs, "1.....1.1.......", 36, 80, rng, bar);
  Drums(drums, b.Bar(20), 8, bar, {{gm::kSnare, "x...x...x...x.xx"}, {gm::kKick, "X.......X......."}}, 84, rng);
  Roll(drums, gm::kSnare, b.Bar(27) + bar / 2, b.Bar(28), 60, 50, 110);

  // Bridge, bars 28-35: borrowed chords, choir and trombones, big drums.
  b.Section("bridge", 28);
  const Progression br = b.Chords(28, kChordsBridge);
  drums.Add(b.Bar(28), bar / 2, gm::kCrash, 112);
  b.Line(choir, 28, kBridge, 92);
  b.Line(horns, 28, kBridge, 90, -12);
  Pad(trombones, br, 41, 60, 3, 86, rng);
  // The violins leave the melody to the choir here and fill chords from 60 to 79, directly above
  // the trombones' 41 to 60.
  Pad(violins, br, 60, 79, 3, 72, rng);
  Arp(running, br, running16, 53, 76, rng, bar, 0.5);
  Bass(basses, br, "1-----5-1-----5-", 29, 92, rng, bar, 0.9);
  Bass(timpani, br, "1..1..1.1.......", 36, 92, rng, bar);
  Drums(drums, b.Bar(28), 8, bar, {{gm::kKick, "X..x..x.X......."}, {gm::kSnare, "........X......."}}, 92, rng);
  Roll(timpani, 36, b.Bar(35) + bar / 2, b.Bar(36), 60, 60, 118);

  // A', bars 36-51: the theme tutti.
  b.Section("A'", 36);
  const Progression theme2 = b.Chords(36, kChordsTheme);
  drums.Add(b.Bar(36), bar / 4, gm::kCrash, 118);
  drums.Add(b.Bar(36), bar / 4, gm::kCrash2, 104);
  b.Line(trumpet, 36, kTheme, 100);
  b.Line(horns, 36, kTheme, 92, -12);
  // With this line the theme sounds in three octaves, starting on c4 in the horns, c5 in the
  // trumpets and c6 here. The glockenspiel is much softer, 66 against 100, so that it colours the
  // tune rather than leads it.
  b.Line(glock, 36, kTheme, 66, 12);
  Comp(brass, theme2, "X.....x.x...x...", 50, 67, 3, 82, rng, bar, 0.55);
  Pad(choir, theme2, 55, 74, 3, 70, rng);
  Arp(running, theme2, running16, 53, 76, rng, bar, 0.5);
  Bass(basses, theme2, "1.1.5.1.1.1.5.5.", 29, 90, rng, bar, 0.7);
  Bass(timpani, theme2, "1.......5...1.1.", 36, 88, rng, bar);
  Drums(drums, b.Bar(36), 8, bar, marchFull, 90, rng);
  const Progression answer2 = b.Chords(44, kChordsAnswer);
  drums.Add(b.Bar(44), bar / 4, gm::kCrash, 108);
  b.Line(violins, 44, kAnswer, 94);
  // The trumpets drop an octave to join the horns in unison, leaving the upper octave to the
  // violins.
  b.Line(trumpet, 44, kAnswer, 84, -12);
  b.Line(horns, 44, kAnswer, 88, -12);
  Pad(trombones, answer2, 41, 60, 3, 78, rng);
  Pad(choir, answer2, 55, 74, 3, 72, rng);
  Arp(running, answer2, running16, 53, 76, rng, bar, 0.5);
  Bass(basses, answer2, "1.1.5.1.1.1.5.5.", 29, 90, rng, bar, 0.7);
  Drums(drums, b.Bar(44), 8, bar, marchFull, 90, rng);

  // Coda, bars 52-59: the call twice, brass answering, ending on C.
  b.Section("coda", 52);
  const Progression coda = b.Chords(52, kChordsCoda);
  drums.Add(b.Bar(52), bar / 4, gm::kCrash, 108);
  b.Line(horns, 52, kCall, 96);
  // The second call is rewritten because the chords differ: bars 56-59 are F, Bb, Gm, C, where
  // kCall expects Dm in its second bar and Bb in its third.
  b.Line(horns, 56, "c4:4 f4:4 c4:4 f4:4 | d4:4 f4:4 bb4:8 | bb4:4 a4:4 g4:8 | g4:8 e4:8", 96);
  b.Line(trumpet, 56, "c5:4 f5:4 c5:4 f5:4 | f5:4 a5:4 d6:8 | d6:4 c6:4 bb5:8 | c6:8 g5:8", 84);
  Comp(brass, coda, "X.......x.x.x...", 50, 67, 3, 84, rng, bar, 0.55);
  Arp(running, coda, running16, 53, 74, rng, bar, 0.5);
  Bass(basses, coda, "1.1.5.1.1.1.5.5.", 29, 88, rng, bar, 0.7);
  Bass(timpani, coda, "1.......5.......", 36, 84, rng, bar);
  // The march stops after seven bars, 52 to 58, so that the fill below has bar 59 to itself and no
  // hits are doubled.
  Drums(drums, b.Bar(52), 7, bar, march, 86, rng);
  Drums(drums, b.Bar(59), 1, bar, {{gm::kSnare, "x.ox x.x. xxxx XXXX"}, {gm::kKick, "X.......x......."}}, 88, rng);

  // 60 is the bar count, the coda's start at 52 plus its 8 bars. The last chord, C, is the
  // dominant of the F that opens bar 0.
  return b.Finish(60, true, 3.0,
                  "F major, 116 bpm, 4/4, 60 bars: horn call intro - A trumpet theme and violin/horn answer - B in D "
                  "minor - bridge on Db/Eb/Cm/Fm with choir and trombones - A' tutti with glockenspiel - coda on the "
                  "call, ending on C; snare march, timpani, running strings");
}

}  // namespace pelicarto::music
