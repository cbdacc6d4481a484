// pelicarto-compose: composes the game's music and renders it to MP3.
//   pelicarto-compose list                      the pieces: tempo, key, bars, length, how made
//   pelicarto-compose midi DIR [NAME...]        writes Standard MIDI Files
//   pelicarto-compose build DATA_DIR WORK_DIR [--soundfont F] [--fluidsynth P] [--lame P]
//                           [--only NAME]... [--keep-wav]
//                                               MIDI -> FluidSynth -> mastering -> LAME
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "midi_file.h"
#include "render.h"
#include "songs.h"

namespace pelicarto::music {

namespace {

// Returns the exit status for a wrong command line, 2, so that callers can print and leave in one
// statement; failures while running give 1.
int Usage() {
  std::fprintf(stderr,
               "usage: pelicarto-compose list\n"
               "       pelicarto-compose midi DIR [NAME...]\n"
               "       pelicarto-compose build DATA_DIR WORK_DIR [--soundfont F] [--fluidsynth P] [--lame P]"
               " [--only NAME]... [--keep-wav]\n");
  return 2;
}

// Reads the first tempo entry of each song, so a song must have at least one.
int List() {
  for (const Song& s : ComposeAll()) {
    std::printf("%-8s %-5s %3d/%d %6.1f bpm  %-20s %5.1f bars %6.2f s  %2zu parts\n  %s\n", s.name.c_str(),
                s.loop ? "loop" : "once", s.numerator, s.denominator, s.tempo.front().bpm, s.keyName.c_str(), s.Bars(),
                s.Seconds(), s.parts.size(), s.description.c_str());
  }
  return 0;
}

// An empty set means no selection was made and lets every piece through; otherwise the name must
// match exactly.
bool Wanted(const std::set<std::string>& only, const std::string& name) { return only.empty() || only.count(name) > 0; }

// The first argument is the directory and the rest are piece names. A name that matches nothing is
// passed over silently and the status is still 0, unlike in Build.
int Midi(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::set<std::string> only(args.begin() + 1, args.end());
  std::filesystem::create_directories(args[0]);
  for (const Song& s : ComposeAll()) {
    if (!Wanted(only, s.name)) continue;
    SaveFile((std::filesystem::path(args[0]) / (s.name + ".mid")).string(), WriteMidi(s));
  }
  return 0;
}

// Parses all options before any work starts, so a bad one costs no rendering. An exception from a
// piece ends the run in main, and the pieces after it are not built.
int Build(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  RenderSettings settings;
  settings.dataDir = args[0];
  settings.workDir = args[1];
  std::set<std::string> only;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that needs a value but comes last fails its own test and falls through to the
    // usage text. `args[++i]` therefore stays in range and also steps over the value.
    const bool hasValue = i + 1 < args.size();
    if (a == "--soundfont" && hasValue)
      settings.soundfont = args[++i];
    else if (a == "--fluidsynth" && hasValue)
      settings.fluidsynth = args[++i];
    else if (a == "--lame" && hasValue)
      settings.lame = args[++i];
    else if (a == "--only" && hasValue)
      only.insert(args[++i]);
    else if (a == "--keep-wav")
      settings.keepWav = true;
    else
      return Usage();
  }
  // Started before ComposeAll, so the total printed at the end includes composing.
  const auto start = std::chrono::steady_clock::now();
  int done = 0;
  for (const Song& s : ComposeAll()) {
    if (!Wanted(only, s.name)) continue;
    const RenderResult r = RenderSong(s, settings);
    std::printf("%-8s %6.2f s  %6.2f LUFS (gain %+5.2f dB)  peak %6.2f dBFS  RMS %6.2f dBFS  "
                "synth %4.1f s, master %4.1f s, encode %4.1f s\n",
                s.name.c_str(), r.seconds, r.master.lufs, r.master.gainDb, r.master.peakDb, r.master.rmsDb,
                r.renderSeconds, r.masterSeconds, r.encodeSeconds);
    // Shows each piece as soon as it is finished even when the output goes to a pipe or file,
    // where it would otherwise be buffered.
    std::fflush(stdout);
    ++done;
  }
  // A misspelt `--only` name would otherwise look like a successful build of nothing.
  if (done == 0) {
    std::fprintf(stderr, "pelicarto-compose: no piece matched --only\n");
    return 1;
  }
  std::printf("%d pieces in %.1f s\n", done,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}

}  // namespace

}  // namespace pelicarto::music

int main(int argc, char** argv) {
  using namespace pelicarto::music;
  // Guards both `argv[1]` and the range from `argv + 2` below.
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  // The commands report failure by throwing; here it becomes one line on stderr and status 1.
  try {
    // Arguments after `list` are not accepted and lead to the usage text at the end, as does an
    // unknown command.
    if (command == "list" && args.empty()) return List();
    if (command == "midi") return Midi(args);
    if (command == "build") return Build(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pelicarto-compose: %s\n", e.what());
    return 1;
  }
  return Usage();
}
