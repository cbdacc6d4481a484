// win and lost: the short cues after a mission. "win" is a D major trumpet fanfare over brass
// and a snare march, ending on a held tonic with cymbals. "lost" is a lament on the cor anglais
// over low strings: the theme's falling third and the harmonic minor's B flat to C sharp step,
// settling on a low D minor chord with a soft timpani stroke.
#include "arrange.h"
#include "songs.h"

namespace pelicarto::music {

Song ComposeWin() {
  Builder b("win", 116, 4, 4, "D major", 2, false, 0x57494E21);
  // Ticks in a 4/4 bar: 1920, so bar / 2 below is eight sixteenths.
  const int64_t bar = b.TicksPerBar();
  // These references stay in use while more parts are added, so they must survive later AddPart
  // calls.
  Part& trumpet = b.AddPart("trumpets", gm::kTrumpet, 127, 70, 65);
  Part& brass = b.AddPart("brass", gm::kBrass, 75, 56, 65);
  Part& horns = b.AddPart("French horns", gm::kFrenchHorn, 85, 46, 70);
  Part& strings = b.AddPart("strings", gm::kStrings, 100, 64, 70);
  Part& basses = b.AddPart("contrabasses", gm::kContrabass, 104, 64, 55);
  Part& timpani = b.AddPart("timpani", gm::kTimpani, 108, 64, 60);
  Part& glock = b.AddPart("glockenspiel", gm::kGlockenspiel, 110, 84, 70);
  Part& drums = b.AddDrums("snare and cymbals", gm::kStandardKit, 92, 55);
  Rng& rng = b.Random();

  const Progression chords = b.Chords(0, "D | G A | D");
  b.Section("fanfare", 0);
  b.Line(trumpet, 0, "a4:2 d5:2 f#5:2 a5:6 f#5:2 a5:2 | b5:4 g5:4 a5:2 b5:2 c#6:4 | d6:16", 96);
  // Rests for a bar and a half, then doubles the trumpets' last three notes before the final bar
  // and their held D, 12 semitones up.
  b.Line(glock, 0, "r:16 | r:8 a5:2 b5:2 c#6:4 | d6:16", 80, 12);
  b.Line(horns, 0, "d4+f#4:2 d4+f#4:2 d4+f#4:2 f#4+a4:10 | g4+b4:8 a4+c#5:8 | f#4+a4+d5:16", 86);
  // The stabs get a progression of two bars, not the three in chords, because the next line gives
  // the brass a held chord in bar 2.
  Comp(brass, b.Chords(0, "D | G A"), "x.x.x.X.....x.x.|X...x.x.X...x.x.", 50, 70, 4, 84, rng, bar, 0.8);
  b.Line(brass, 2, "d4+f#4+a4+d5:16", 104);
  Comp(strings, b.Chords(0, "D | G A"), "X.......x.......", 55, 79, 4, 80, rng, bar, 0.95);
  // Starts halfway through bar 1: eight sixteenths from A up to A end exactly on the bar line,
  // where the held chord enters.
  b.Line(strings, 1.5, "a4:1 b4:1 c#5:1 d5:1 e5:1 f#5:1 g5:1 a5:1 | d6+a5+f#5+d5:16", 86);
  Bass(basses, chords, "1...5...1...5...|1...1...1...1...|1---------------", 33, 92, rng, bar);
  Bass(timpani, b.Chords(0, "D | G A"), "1.......5.......|1...............", 38, 90, rng, bar);
  // Key 45 is A, the dominant, rolled through the second half of bar 1; the stroke on key 38, D,
  // resolves it on the downbeat of bar 2.
  Roll(timpani, 45, b.Bar(1) + bar / 2, b.Bar(2), 60, 60, 110);
  timpani.Add(b.Bar(2), bar / 2, 38, 122);
  // The snare lane leaves the second half of bar 1 empty to make room for the snare roll that
  // follows.
  Drums(drums, b.Bar(0), 2, bar, {{gm::kSnare, "x.ox x.x. x.ox x.xx|x.ox x.x. ........"}, {gm::kKick, "X.......X.......|X.......X......."}},
        80, rng);
  Roll(drums, gm::kSnare, b.Bar(1) + bar / 2, b.Bar(2), 60, 50, 105);
  drums.Add(b.Bar(2), bar, gm::kCrash, 118);
  drums.Add(b.Bar(2), bar, gm::kCrash2, 100);
  drums.Add(b.Bar(2), bar / 4, gm::kKick, 118);

  // Three bars, numbered 0 to 2. As a one-shot it keeps a 2.6 s tail, which RenderSong fades.
  return b.Finish(3, false, 2.6,
                  "D major, 116 bpm, 4/4, 3 bars: trumpet fanfare over brass stabs, horns, snare march and timpani; "
                  "string run into a held D major chord with cymbals");
}

Song ComposeLost() {
  Builder b("lost", 70, 4, 4, "D minor", -1, true, 0x4C4F5354);
  const int64_t bar = b.TicksPerBar();
  Part& lead = b.AddPart("cor anglais", gm::kEnglishHorn, 106, 60, 70);
  Part& strings = b.AddPart("slow strings", gm::kSlowStrings, 80, 64, 75);
  Part& cellos = b.AddPart("cellos", gm::kCello, 96, 48, 65);
  Part& basses = b.AddPart("contrabasses", gm::kContrabass, 100, 64, 60);
  Part& harp = b.AddPart("harp", gm::kHarp, 86, 36, 75);
  Part& choir = b.AddPart("choir", gm::kVoiceOohs, 80, 64, 90);
  Part& timpani = b.AddPart("timpani", gm::kTimpani, 100, 64, 65);
  Rng& rng = b.Random();

  // The lengths are needed in the second bar: three chords sharing it equally would get 640 ticks
  // each, not the 480, 480 and 960 that the melody follows.
  const Progression chords = b.Chords(0, "Dm:8 Bb:8 | Gm:4 A7:4 Dm:8");
  b.Section("lament", 0);
  b.Line(lead, 0, "a4:6 g4:2 f4:4 e4:2 d4:2 | bb3:4 c#4:4 d4:8", 90);
  Pad(strings, chords, 50, 69, 4, 66, rng);
  b.Line(cellos, 0, "d3:8 d3:8 | bb2:4 a2:4 d3:8", 74);
  // The second bar strikes on steps 0, 4 and 8, where Gm, A7 and Dm begin; a change to the chord
  // lengths needs a matching change here.
  Bass(basses, chords, "1-------1-------|1---1---1-------", 28, 74, rng, bar);
  // Covers the second quarter of bar 1, under A7, on the dominant A. The stroke on D then lands
  // with the final Dm.
  Roll(timpani, 45, b.Bar(1) + bar / 4, b.Bar(1) + bar / 2, 60, 40, 70);
  timpani.Add(b.Bar(1) + bar / 2, bar / 2, 38, 86);
  // The choir enters in bar 1, so it takes its own progression, which must repeat the second bar
  // of chords.
  Pad(choir, b.Chords(1, "Gm:4 A7:4 Dm:8"), 50, 67, 3, 58, rng);
  // Five sixteenths and a note of three fill the last half bar with the tones of D minor, falling
  // from a4 to d3.
  b.Line(harp, 1.5, "a4:1 f4:1 d4:1 a3:1 f3:1 d3:3", 70);

  return b.Finish(2, false, 3.0,
                  "D minor, 70 bpm, 4/4, 2 bars: cor anglais lament (falling from A, Bb-C#-D at the close) over slow "
                  "strings, cellos and basses, choir and timpani on the final D minor, harp falling");
}

}  // namespace pelicarto::music
