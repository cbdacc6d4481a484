// From a composed piece to the game's MP3: the Standard MIDI File, FluidSynth with a General
// MIDI sound font into a 32-bit float WAV, mastering (audio.h), and LAME.
#pragma once

#include <string>
#include <vector>

#include "audio.h"
#include "score.h"

namespace pelicarto::music {

struct RenderSettings {
  std::string fluidsynth = "fluidsynth";
  std::string lame = "lame";
  std::string soundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  std::string workDir;  // MIDI files and intermediate WAVs
  std::string dataDir;  // where the MP3s go
  double synthGain = 0.5;
  double targetLufs = -18.0;
  double ceilingDb = -1.5;
  int bitrate = 160;
  bool keepWav = false;
};

struct RenderResult {
  std::string file;
  double seconds = 0;  // the MP3's length as mastered
  MasterResult master;
  double renderSeconds = 0, masterSeconds = 0, encodeSeconds = 0;
};

// Length of the mastered audio in frames: a loop is exactly its musical length; a one-shot
// keeps its tail, faded over its last `fade` seconds.
size_t LoopFrames(const Song& song, int rate);

// Runs a program with arguments (no shell); returns its exit status, -1 if it could not start.
int RunProgram(const std::vector<std::string>& argv, const std::string& logFile);

RenderResult RenderSong(const Song& song, const RenderSettings& settings);

}  // namespace pelicarto::music
