// muz1: brooding and ambient. C minor, 70 bpm, 36 bars. Warm and choir pads over a fretless
// bass, a slow heartbeat on low toms; a sparse piano figure echoed by celesta an eighth later;
// a distant horn in A flat and E flat; a darker section swinging between D flat (the Phrygian
// second) and C minor with slow strings and timpani; then the piano figure again, ending on G.
#include "arrange.h"
#include "songs.h"

namespace pelicarto::music {

namespace {

constexpr const char* kChordsA = "Cm | Abmaj7 | Fm | Gsus4 G | Cm | Abmaj7 | Fm | G";
constexpr const char* kPiano =
    "g4:4 eb5:4 d5:4 c5:4 | c5:8 eb5:4 g5:4 | f5:6 eb5:2 c5:4 ab4:4 | c5:8 b4:8 | "
    "g4:4 eb5:4 d5:4 c5:4 | c5:4 eb5:4 ab5:4 g5:4 | f5:4 c5:4 ab4:4 f4:4 | d5:8 b4:4 g4:4";
// The figure for the celesta, whose last note is cut short for the eighth it comes late.
constexpr const char* kEcho =
    "g4:4 eb5:4 d5:4 c5:4 | c5:8 eb5:4 g5:4 | f5:6 eb5:2 c5:4 ab4:4 | c5:8 b4:8 | "
    "g4:4 eb5:4 d5:4 c5:4 | c5:4 eb5:4 ab5:4 g5:4 | f5:4 c5:4 ab4:4 f4:4 | d5:8 b4:4 g4:2 r:2";
constexpr const char* kChordsB = "Ab | Eb | Fm | Cm | Ab | Eb | Db | G";
constexpr const char* kHorn =
    "c4:8 eb4:4 ab4:4 | g4:12 bb4:4 | ab4:8 g4:4 f4:4 | eb4:12 r:4 | "
    "c4:8 eb4:4 ab4:4 | bb4:12 g4:4 | ab4:8 f4:4 db5:4 | d5:8 b4:8";
constexpr const char* kChordsC = "Db | Cm | Db | Cm | Bbm | Fm | Db | G7";
constexpr const char* kStrings =
    "ab4:4 db5:4 f5:8 | eb5:8 d5:4 c5:4 | ab4:4 db5:4 ab5:8 | g5:12 r:4 | "
    "f5:8 db5:4 bb4:4 | c5:8 ab4:4 f4:4 | f4:4 ab4:4 db5:4 f5:4 | f5:8 d5:4 b4:4";

}  // namespace

Song ComposeMission1() {
  Builder b("muz1", 70, 4, 4, "C minor", -3, true, 0x4D555A31);
  const int64_t bar = b.TicksPerBar();
  Part& piano = b.AddPart("piano", gm::kPiano, 127, 54, 95);
  Part& celesta = b.AddPart("celesta echo", gm::kCelesta, 127, 92, 110);
  Part& horn = b.AddPart("distant horn", gm::kFrenchHorn, 90, 40, 110);
  Part& strings = b.AddPart("slow strings", gm::kSlowStrings, 96, 72, 85);
  Part& warm = b.AddPart("warm pad", gm::kWarmPad, 80, 64, 90, 40);
  Part& choirPad = b.AddPart("choir pad", gm::kChoirPad, 60, 64, 100);
  Part& bass = b.AddPart("fretless bass", gm::kFretlessBass, 100, 64, 50);
  Part& atmosphere = b.AddPart("atmosphere", gm::kAtmosphere, 90, 30, 110, 50);
  Part& timpani = b.AddPart("timpani", gm::kTimpani, 96, 64, 75);
  Part& drums = b.AddDrums("room kit", gm::kRoomKit, 127, 70);
  Rng& rng = b.Random();

  const DrumLane heartbeat{gm::kLowFloorTom, "x..o............"};

  // Intro, bars 0-3: pad and atmosphere.
  b.Section("intro", 0);
  const Progression intro = b.Chords(0, "Cm | Cm | Abmaj7 | Abmaj7");
  Pad(warm, intro, 48, 67, 4, 66, rng);
  Bass(bass, intro, "1---", 36, 70, rng, bar, 1.0);
  b.Line(atmosphere, 0, "g5:16 | - | eb5:16 | -", 56);
  Ramp(warm, 11, b.Bar(0), b.Bar(2), 70, 120);
  Drums(drums, b.Bar(2), 2, bar, {heartbeat}, 58, rng);

  // A, bars 4-11: the piano figure, echoed.
  b.Section("A", 4);
  const Progression a = b.Chords(4, kChordsA);
  b.Line(piano, 4, kPiano, 96);
  b.Line(celesta, 4, kEcho, 52, 12, 0.95, bar / 8);
  Pad(warm, a, 48, 67, 4, 64, rng);
  Bass(bass, a, "1---", 36, 74, rng, bar, 1.0);
  Drums(drums, b.Bar(4), 8, bar, {heartbeat, {gm::kSideStick, "............g..."}}, 62, rng);

  // B, bars 12-19: the horn from far off, choir pad.
  b.Section("B", 12);
  const Progression bs = b.Chords(12, kChordsB);
  b.Line(horn, 12, kHorn, 76);
  Pad(warm, bs, 48, 67, 4, 60, rng);
  Pad(choirPad, bs, 55, 72, 3, 60, rng);
  Bass(bass, bs, "1-----5-", 36, 74, rng, bar, 1.0);
  Arp(piano, bs, "0...2...1...3...", 60, 72, rng, bar, 1.0);
  Drums(drums, b.Bar(12), 8, bar, {heartbeat, {gm::kMaracas, "..g...g...g...g."}}, 62, rng);

  // C, bars 20-27: darker, strings and timpani.
  b.Section("C", 20);
  const Progression c = b.Chords(20, kChordsC);
  b.Line(strings, 20, kStrings, 80);
  b.Line(horn, 20, "f4:16 | eb4:16 | f4:16 | g4:16 | f4:16 | c4:16 | db4:16 | d4:16", 66);
  Pad(warm, c, 48, 67, 4, 66, rng);
  Pad(choirPad, c, 55, 74, 4, 66, rng);
  Bass(bass, c, "1-----5-", 36, 80, rng, bar, 1.0);
  Drums(drums, b.Bar(20), 8, bar,
        {{gm::kLowFloorTom, "x..o......x....."}, {gm::kKick, "x..............."},
         {gm::kMaracas, "o.g.o.g.o.g.o.g."}}, 66, rng);
  Roll(timpani, 36, b.Bar(23) + bar / 2, b.Bar(24), 60, 30, 76);
  Roll(timpani, 43, b.Bar(27), b.Bar(28) - bar / 4, 60, 30, 84);
  Ramp(strings, 11, b.Bar(24), b.Bar(27), 90, 127);
  b.Line(atmosphere, 24, "f5:16 | - | ab5:16 | g5:16", 54);

  // A', bars 28-35: the piano again, quieter, with the heartbeat; ends on G.
  b.Section("A'", 28);
  const Progression a2 = b.Chords(28, kChordsA);
  b.Line(piano, 28, kPiano, 92);
  b.Line(celesta, 28, "g4:4 eb5:4 d5:4 c5:4 | c5:8 eb5:4 g5:4 | f5:6 eb5:2 c5:4 ab4:4 | c5:8 b4:6", 48, 12, 0.95,
         bar / 8);
  Pad(warm, a2, 48, 67, 4, 62, rng);
  Pad(choirPad, b.Chords(32, "Cm | Abmaj7 | Fm | G"), 55, 72, 3, 54, rng);
  Bass(bass, a2, "1---", 36, 72, rng, bar, 1.0);
  Drums(drums, b.Bar(28), 8, bar, {heartbeat}, 60, rng);
  Ramp(warm, 11, b.Bar(34), b.Bar(36), 127, 85);

  return b.Finish(36, true, 5.0,
                  "C minor, 70 bpm, 4/4, 36 bars: pads - A piano figure with celesta echo - B distant horn, choir pad - "
                  "C Db/Cm Phrygian swing with slow strings and timpani - A' piano; heartbeat toms, fretless bass; "
                  "ends on G");
}

}  // namespace pelicarto::music
