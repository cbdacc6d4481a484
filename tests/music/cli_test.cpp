// The pelicarto-compose program: usage errors, the list, and MIDI files identical to the
// library's.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "midi_file.h"
#include "songs.h"

namespace pelicarto::music {
namespace {

// Discards both output streams and returns only the exit code, or -1 if the program did not exit
// normally.
int Status(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Captures standard output only. If the pipe cannot be opened the result is empty, so the searches
// in the caller fail instead of passing unnoticed.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

const std::string kProgram = PELICARTO_COMPOSE;

TEST(ComposeProgram, UsageErrorsExitWithTwo) {
  EXPECT_EQ(Status(kProgram), 2);
  EXPECT_EQ(Status(kProgram + " frobnicate"), 2);
  EXPECT_EQ(Status(kProgram + " build only-one-dir"), 2);
  EXPECT_EQ(Status(kProgram + " build a b --bitrate 3"), 2);
}

TEST(ComposeProgram, ListNamesEveryPieceWithItsLength) {
  const std::string out = Output(kProgram + " list");
  for (const Song& s : ComposeAll()) {
    // The trailing space ends the name, so muz1 is not found inside a longer name such as muz10.
    EXPECT_NE(out.find(s.name + " "), std::string::npos) << s.name;
    char seconds[32];
    // Two decimals must match the program's own rounding: 7.2 seconds is searched for as "7.20 s".
    std::snprintf(seconds, sizeof seconds, "%.2f s", s.Seconds());
    EXPECT_NE(out.find(seconds), std::string::npos) << s.name << " " << seconds;
  }
}

TEST(ComposeProgram, MidiCommandWritesTheLibrarysFiles) {
  const auto dir = std::filesystem::temp_directory_path() / "pelicarto_compose_midi_test";
  // Files left from an earlier run would upset the count below.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(Status(kProgram + " midi '" + dir.string() + "' muz1 win"), 0);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file() ? 1 : 0;
  // Exactly two files shows that the names on the command line limit what is written.
  EXPECT_EQ(files, 2u);
  for (const Song& s : ComposeAll()) {
    if (s.name != "muz1" && s.name != "win") continue;
    std::ifstream in(dir / (s.name + ".mid"), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, WriteMidi(s)) << s.name;
  }
  std::filesystem::remove_all(dir);
  // The arguments are well formed, so the expected code is 1 and not the usage code 2.
  EXPECT_EQ(Status(kProgram + " build /tmp /tmp --only no-such-piece --fluidsynth /bin/false"), 1);
}

}  // namespace
}  // namespace pelicarto::music
