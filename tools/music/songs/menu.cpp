// muzmenu: the main theme, D minor, 92 bpm. Intro (harp and flute), A (the theme on French
// horn), A2 (flute an octave up over a horn counterline), B (violins in the relative major with
// choir), A3 (tutti with timpani). The last bar sits on the dominant, A, which resolves onto the
// D minor of the first bar when the loop comes round.
#include "arrange.h"
#include "songs.h"

namespace pelicarto::music {

namespace {

constexpr const char* kThemeChords = "Dm | Bb | F | C | Gm | F | Bb C | A";
constexpr const char* kTheme =
    "d4:4 a4:8 g4:2 a4:2 | bb4:6 a4:2 g4:4 f4:4 | a4:8 c5:4 a4:4 | g4:12 r:4 | "
    "d4:4 bb4:8 a4:2 bb4:2 | c5:6 bb4:2 a4:4 f4:4 | f4:4 bb4:4 g4:4 e4:4 | e4:8 f4:2 e4:2 c#4:4";
constexpr const char* kCounter =
    "a3:8 d4:8 | d4:16 | c4:8 f4:8 | e4:16 | d4:8 g4:8 | f4:8 c4:8 | d4:8 c4:8 | c#4:8 e4:8";
constexpr const char* kBridgeChords = "Bb | F/A | Gm | Dm | Bb | F | Gm | A";
constexpr const char* kBridge =
    "d5:6 c5:2 d5:4 f5:4 | c5:12 a4:4 | bb4:6 a4:2 bb4:4 d5:4 | a4:12 r:4 | "
    "d5:6 c5:2 d5:4 g5:4 | f5:8 e5:4 c5:4 | d5:4 bb4:4 g4:4 bb4:4 | a4:8 c#5:4 e5:4";
constexpr const char* kBridgeCounter =
    "bb3:16 | a3:16 | bb3:8 d4:8 | f4:8 d4:8 | f4:16 | a4:8 g4:8 | g4:16 | e4:16";

}  // namespace

Song ComposeMenu() {
  Builder b("muzmenu", 92, 4, 4, "D minor", -1, true, 0x4D454E55);
  const int64_t bar = b.TicksPerBar();
  Part& horn = b.AddPart("French horn", gm::kFrenchHorn, 104, 54, 70);
  Part& flute = b.AddPart("flute", gm::kFlute, 92, 80, 70);
  Part& violins = b.AddPart("violins", gm::kStrings, 100, 72, 70);
  Part& strings = b.AddPart("string pad", gm::kSlowStrings, 75, 60, 75);
  Part& harp = b.AddPart("harp", gm::kHarp, 96, 38, 65);
  Part& basses = b.AddPart("contrabasses", gm::kContrabass, 104, 64, 55);
  Part& choir = b.AddPart("choir", gm::kChoir, 78, 64, 90);
  Part& timpani = b.AddPart("timpani", gm::kTimpani, 100, 64, 60);
  Part& drums = b.AddDrums("cymbals and drums", gm::kStandardKit, 88, 60);
  Rng& rng = b.Random();

  // Intro, bars 0-3.
  b.Section("intro", 0);
  const Progression intro = b.Chords(0, "Dm | Bb | Gm | Asus4 A");
  Pad(strings, intro, 50, 72, 4, 52, rng);
  Arp(harp, intro, "0.1.2.3.4.3.2.1.", 50, 62, rng, bar);
  Bass(basses, intro, "1---", 33, 62, rng, bar);
  b.Line(flute, 0, "r:8 d5:4 a5:4 | bb5:8 a5:4 f5:4 | g5:8 d5:4 bb4:4 | a4:16", 66);
  Roll(drums, gm::kRide, b.Bar(3), b.Bar(4), 60, 22, 70);

  // A, bars 4-11: the theme on horn.
  b.Section("A", 4);
  const Progression a1 = b.Chords(4, kThemeChords);
  b.Line(horn, 4, kTheme, 84);
  Pad(strings, a1, 50, 72, 4, 60, rng);
  Arp(harp, a1, "0.1.2.3.4.3.2.1.", 50, 64, rng, bar);
  Bass(basses, a1, "1-1-", 33, 70, rng, bar);

  // A2, bars 12-19: flute takes the theme an octave up, the horn a counterline.
  b.Section("A2", 12);
  const Progression a2 = b.Chords(12, kThemeChords);
  b.Line(flute, 12, kTheme, 78, 12);
  b.Line(horn, 12, kCounter, 72);
  Pad(strings, a2, 50, 74, 4, 68, rng);
  Arp(harp, a2, "0.1.2.3.4.5.4.3.|2.3.4.5.6.5.4.3.", 50, 64, rng, bar);
  Bass(basses, a2, "1-15", 33, 74, rng, bar);
  Drums(drums, b.Bar(12), 8, bar, {{gm::kKick, "x.......x......."}}, 50, rng);
  Roll(drums, gm::kRide, b.Bar(19) + bar / 2, b.Bar(20), 60, 25, 75);

  // B, bars 20-27: violins in B flat and F, horn counterline, choir.
  b.Section("B", 20);
  const Progression br = b.Chords(20, kBridgeChords);
  drums.Add(b.Bar(20), bar / 4, gm::kCrash, 80);
  b.Line(violins, 20, kBridge, 86);
  b.Line(horn, 20, kBridgeCounter, 74);
  Pad(strings, br, 50, 72, 4, 70, rng);
  Pad(choir, br, 55, 72, 3, 58, rng);
  Arp(harp, br, "0.1.2.3.4.5.4.3.|2.3.4.5.6.5.4.3.", 50, 62, rng, bar);
  Bass(basses, br, "1-15", 33, 76, rng, bar);
  Drums(drums, b.Bar(20), 8, bar, {{gm::kKick, "x.......x.x....."}, {gm::kLowFloorTom, "....o.......o..."}}, 56, rng);
  Roll(timpani, 45, b.Bar(27) + bar / 2, b.Bar(28), 60, 45, 100);
  Roll(drums, gm::kSnare, b.Bar(27) + bar / 2, b.Bar(28), 60, 30, 85);

  // A3, bars 28-35: tutti.
  b.Section("A3", 28);
  const Progression a3 = b.Chords(28, kThemeChords);
  drums.Add(b.Bar(28), bar / 4, gm::kCrash, 96);
  drums.Add(b.Bar(32), bar / 4, gm::kCrash2, 84);
  b.Line(horn, 28, kTheme, 94);
  b.Line(violins, 28, kTheme, 90, 12);
  b.Line(flute, 28, kCounter, 76, 24);
  Pad(strings, a3, 50, 74, 4, 76, rng);
  Pad(choir, a3, 55, 72, 3, 62, rng);
  Arp(harp, a3, "0123432101234321", 50, 60, rng, bar);
  Bass(basses, a3, "1.1.1.1.1.1.5.8.", 33, 80, rng, bar, 0.8);
  Bass(timpani, a3, "1.......1...1.1.", 38, 82, rng, bar, 0.9);
  Drums(drums, b.Bar(28), 7, bar, {{gm::kKick, "X.......x.......|x.......x...x..."}, {gm::kSnare, "............o.o."}}, 64, rng);
  // The last bar thins out towards the quiet intro.
  Ramp(strings, 11, b.Bar(35), b.Bar(36), 127, 90);
  Ramp(choir, 11, b.Bar(35), b.Bar(36), 127, 70);

  return b.Finish(36, true, 4.0,
                  "D minor, 92 bpm, 4/4, 36 bars: intro (harp, flute) - A theme on French horn - A2 flute over horn "
                  "counterline - B violins in B flat/F with choir - A3 tutti with timpani; ends on A, back to Dm");
}

}  // namespace pelicarto::music
