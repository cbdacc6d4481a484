/*
 * Turns a composed Song into an MP3 by passing files between external programs. RenderSong writes
 * the MIDI file, has the synthesizer turn it into a WAV, folds or fades that in memory, masters
 * it, writes it as 16-bit audio and hands it to the encoder. RunProgram blocks until its child
 * ends, so a stage starts with its input complete. Intermediate files share a base path made from
 * the song's name, so names must be unique within a work directory.
 */
#include "render.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "midi_file.h"

extern char** environ;

namespace pelicarto::music {

namespace {

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Depends on the name's bytes alone, so a song gets the same seed for WriteWav16 on each run.
uint64_t NameSeed(const std::string& name) {
  uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ULL;
  return h;
}

}  // namespace

size_t LoopFrames(const Song& song, int rate) {
  // Rounds to the nearest frame: 12 quarters of 517241 microseconds (116 bpm) last 6.206892 s, or
  // 273723.94 frames at 44100 Hz, giving 273724.
  return static_cast<size_t>(std::llround(song.Seconds() * rate));
}

int RunProgram(const std::vector<std::string>& argv, const std::string& logFile) {
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the call. argv must not be empty, since args[0]
  // names the program.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Truncates the log, so a later run with the same path replaces the earlier output.
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open above: stderr becomes a copy of stdout, which by then is the log.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait without the child having ended, so EINTR retries.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child killed by a signal has no exit status and also yields -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RenderResult RenderSong(const Song& song, const RenderSettings& s) {
  namespace fs = std::filesystem;
  fs::create_directories(s.workDir);
  fs::create_directories(s.dataDir);
  const std::string base = (fs::path(s.workDir) / song.name).string();
  const std::string midi = base + ".mid", raw = base + ".synth.wav", mastered = base + ".wav", log = base + ".log";
  RenderResult result;
  result.file = (fs::path(s.dataDir) / (song.name + ".mp3")).string();
  SaveFile(midi, WriteMidi(song));

  auto t = std::chrono::steady_clock::now();
  char gain[32];
  std::snprintf(gain, sizeof gain, "%.3f", s.synthGain);
  const std::vector<std::string> synth = {
      s.fluidsynth, "-n", "-i", "-q", "-F", raw, "-T", "wav", "-O", "float", "-r", "44100", "-g", gain,
      "-o", "synth.polyphony=512", "-o", "synth.reverb.room-size=0.62", "-o", "synth.reverb.damp=0.35",
      "-o", "synth.reverb.width=0.9", "-o", "synth.reverb.level=0.75", s.soundfont, midi};
  if (RunProgram(synth, log) != 0) throw std::runtime_error("fluidsynth failed on " + midi + " (see " + log + ")");
  result.renderSeconds = Since(t);

  t = std::chrono::steady_clock::now();
  Audio audio = ReadWav(raw);
  if (audio.rate != 44100) throw std::runtime_error(raw + ": unexpected sample rate");
  const size_t frames = LoopFrames(song, audio.rate);
  if (song.loop) {
    FoldLoop(audio, frames);
  } else {
    // A one-shot ends tailSeconds after its musical end. The fade takes 1.5 s at most: a 2.6 s
    // tail fades over its last 1.5 s, a 1 s tail over its whole length.
    FadeOut(audio, frames + static_cast<size_t>(song.tailSeconds * audio.rate),
            static_cast<size_t>(std::min(1.5, song.tailSeconds) * audio.rate));
  }
  result.master = Master(audio, song.loop, s.targetLufs, s.ceilingDb);
  result.seconds = static_cast<double>(audio.Frames()) / audio.rate;
  WriteWav16(mastered, audio, NameSeed(song.name));
  result.masterSeconds = Since(t);

  t = std::chrono::steady_clock::now();
  // Encoding to a temporary name in the same directory keeps an earlier MP3 intact if the encoder
  // fails; the rename then replaces it.
  const std::string tmp = result.file + ".part";
  const std::vector<std::string> encode = {s.lame, "--quiet", "--nohist", "-b", std::to_string(s.bitrate),
                                           "-q", "2", "-m", "j", mastered, tmp};
  if (RunProgram(encode, log) != 0) throw std::runtime_error("lame failed on " + mastered + " (see " + log + ")");
  fs::rename(tmp, result.file);
  result.encodeSeconds = Since(t);
  // Reached on success alone, so a failed run leaves its WAVs behind. The MIDI file and log stay
  // either way.
  if (!s.keepWav) {
    fs::remove(raw);
    fs::remove(mastered);
  }
  return result;
}

}  // namespace pelicarto::music
