// The program itself: separate runs give the same bytes, and the exit codes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tool_runner.h"

namespace pelicarto::mission::test {
namespace {

// Runs the built binary as a separate process through the shell, where RunTool calls the commands
// inside the test process. Both output streams land in the fixture's own folder, so a test reads
// them back with ReadBytes.
class ProgramTest : public ToolTest {
 protected:
  // Runs the program with `arguments` (already quoted for the shell), output to `out`.
  int Program(const std::string& arguments, const std::string& out) {
    const std::string command = std::string("'") + PELICARTO_MISSION_PROGRAM + "' " + arguments + " > '" +
                                Path(out) + "' 2> '" + Path(out + ".err") + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked. A program
    // ended by a signal gives -1, which matches no expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(ProgramTest, StandardMissionFourIsTheSameInEveryRun) {
  ASSERT_EQ(Program("dump --standard 4", "a.json"), 0) << ReadBytes(folder_ / "a.json.err");
  ASSERT_EQ(Program("dump --standard 4", "b.json"), 0);
  const std::string a = ReadBytes(folder_ / "a.json");
  // The size floor keeps two empty or cut-off outputs from passing as equal.
  EXPECT_GT(a.size(), 100000u);
  EXPECT_EQ(a, ReadBytes(folder_ / "b.json"));
  EXPECT_EQ(a, RunTool({"dump", "--standard", "4"}).out) << "the same bytes in-process";
  EXPECT_EQ(ReadBytes(folder_ / "a.json.err"), "");
}

TEST_F(ProgramTest, HelpAndExitCodes) {
  EXPECT_EQ(Program("--help", "help"), 0);
  // rfind with position 0 can match only at the very start, so a result of 0 means the text begins
  // with this prefix.
  EXPECT_EQ(ReadBytes(folder_ / "help").rfind("Usage: pelicarto-mission COMMAND", 0), 0u);
  for (const char* command : {"dump", "check", "generate", "episode"}) {
    EXPECT_EQ(Program(std::string(command) + " --help", "help"), 0) << command;
    EXPECT_EQ(ReadBytes(folder_ / "help").rfind(std::string("Usage: pelicarto-mission ") + command, 0), 0u);
  }
  EXPECT_EQ(Program("", "none"), 2);
  EXPECT_NE(ReadBytes(folder_ / "none.err"), "");
  EXPECT_EQ(Program("fly", "fly"), 2);
  EXPECT_EQ(Program("check '" + Path("missing.map") + "'", "missing"), 1);
}

}  // namespace
}  // namespace pelicarto::mission::test
