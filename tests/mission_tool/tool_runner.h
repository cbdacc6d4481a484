/*
 * Lets tests call the mission tool as a function and inspect its exit code, output and error text
 * without starting a process. RunTool does the call, and Dump builds on it for tests that want
 * parsed JSON. ToolTest gives each test an empty folder, which exists only between SetUp and
 * TearDown, and the byte helpers read and write files there unchanged.
 */
#pragma once
// Runs pelicarto-mission commands in-process, and gives each test a folder of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"

namespace pelicarto::mission::test {

struct TRun {
  int code = -1;
  std::string out, err;
};

inline TRun RunTool(const std::vector<std::string>& args) {
  // The views point into the strings of args, which the caller keeps alive until the call returns.
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out, err;
  TRun r;
  r.code = RunMissionTool(views, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Runs a dump that must succeed and parses its output.
inline nlohmann::json Dump(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"dump"};
  all.insert(all.end(), args.begin(), args.end());
  const TRun r = RunTool(all);
  // EXPECT does not stop here, so after a failed run the parse below still happens and may throw
  // as well.
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
  return nlohmann::json::parse(r.out);
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A fresh folder for the running test, removed afterwards.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name make the folder unique, for example
    // mission-tool-ProgramTest-HelpAndExitCodes.
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("mission-tool-" + std::string(info->test_suite_name()) + "-" + info->name());
    // Clears what a run that died before TearDown may have left.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

}  // namespace pelicarto::mission::test
