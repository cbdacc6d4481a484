// Writing the configuration and the save games must never leave a broken file: whatever fails
// (a full disk, a failing flush, a failing rename, the program killed half-way), the file holds
// either all of its old content or all of the new, and no temporary file is left behind by a
// write that reported its failure.

#include "shared/config/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace pelicarto {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TTempFolder;
using test::WriteAll;

const std::string kOld = "{\"Sound\":{\"Output\":1,\"MusicVolume\":250}}";
const std::string kNew = "{\"Sound\":{\"Output\":0,\"MusicVolume\":100,\"SoundVolume\":75},\"x\":[1,2,3]}";

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A write call that passes `limit` bytes in all to the real call, then fails with `err`. Each
// call passes at most `chunk` bytes, so that the writer has to carry on after short writes.
struct TFailingWriter {
  std::size_t limit;
  int err;
  std::size_t chunk = SIZE_MAX;
  std::size_t written = 0;

  ssize_t operator()(int fd, const void* data, std::size_t size) {
    if (written >= limit) {
      errno = err;
      return -1;
    }
    const std::size_t n = std::min({size, limit - written, chunk});
    const ssize_t r = ::write(fd, data, n);
    if (r > 0) written += static_cast<std::size_t>(r);
    return r;
  }
};

class AtomicFileFaults : public ::testing::Test {
 protected:
  fs::path File() const { return folder_.path() / "PelicartoGame.config"; }

  // The write fails with `code`; the old file (or no file) stays and nothing else appears.
  void ExpectFailureKeepsOld(TAtomicWriteCalls calls, int code, bool hadOld, const std::string& what) {
    const auto before = FolderEntries(folder_.path());
    {
      TScopedAtomicWriteCalls scoped(std::move(calls));
      try {
        WriteFileAtomically(File(), kNew);
        ADD_FAILURE() << what << ": the write reported success";
      } catch (const fs::filesystem_error& e) {
        EXPECT_EQ(e.code().value(), code) << what;
        EXPECT_EQ(e.path1(), File()) << what;
      }
    }
    EXPECT_EQ(FolderEntries(folder_.path()), before) << what;
    if (hadOld)
      EXPECT_EQ(ReadAll(File()), kOld) << what;
    else
      EXPECT_FALSE(fs::exists(File())) << what;
  }

  TTempFolder folder_;
};

TEST_F(AtomicFileFaults, WriteFailingAtEveryByteKeepsTheOldFile) {
  struct Case {
    const char* name;
    bool hadOld;
    int err;
    std::size_t chunk;
  };
  const Case cases[] = {
      {"disk full, one call", true, ENOSPC, SIZE_MAX},
      {"disk full, short writes of 3 bytes", true, ENOSPC, 3},
      {"input/output error", true, EIO, SIZE_MAX},
      {"quota, no old file", false, EDQUOT, 7},
  };
  for (const Case& c : cases) {
    fs::remove(File());
    if (c.hadOld) WriteAll(File(), kOld);
    for (std::size_t k = 0; k < kNew.size(); ++k) {
      ExpectFailureKeepsOld({.write = TFailingWriter{k, c.err, c.chunk}}, c.err, c.hadOld,
                            std::string(c.name) + ", failing after byte " + std::to_string(k));
    }
  }
}

TEST_F(AtomicFileFaults, ShortAndInterruptedWritesStillWriteEverything) {
  struct Case {
    const char* name;
    std::size_t chunk;
    int interruptions;
  };
  const Case cases[] = {{"one byte a call", 1, 0}, {"five bytes a call", 5, 0}, {"interrupted twice", SIZE_MAX, 2}};
  for (const Case& c : cases) {
    WriteAll(File(), kOld);
    int interruptions = c.interruptions;
    TFailingWriter inner{SIZE_MAX, 0, c.chunk};
    TScopedAtomicWriteCalls scoped({.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
      if (interruptions > 0) {
        --interruptions;
        errno = EINTR;
        return -1;
      }
      return inner(fd, data, size);
    }});
    WriteFileAtomically(File(), kNew);
    EXPECT_EQ(ReadAll(File()), kNew) << c.name;
    EXPECT_EQ(FolderEntries(folder_.path()), std::vector<std::string>{File().filename().string()}) << c.name;
  }
}

TEST_F(AtomicFileFaults, WriteThatMakesNoProgressFailsInsteadOfSpinning) {
  WriteAll(File(), kOld);
  int calls = 0;
  ExpectFailureKeepsOld({.write = [&](int, const void*, std::size_t) -> ssize_t { return ++calls > 1000 ? -1 : 0; }},
                        ENOSPC, true, "write returning 0");
  EXPECT_EQ(calls, 1);
}

TEST_F(AtomicFileFaults, FailingFlushOrRenameKeepsTheOldFile) {
  WriteAll(File(), kOld);
  for (int err : {EIO, ENOSPC}) {
    ExpectFailureKeepsOld({.fsync = [err](int) { return errno = err, -1; }}, err, true,
                          "fsync failing with " + std::string(std::strerror(err)));
  }
  for (int err : {EXDEV, EACCES}) {
    ExpectFailureKeepsOld({.rename = [err](const char*, const char*) { return errno = err, -1; }}, err, true,
                          "rename failing with " + std::string(std::strerror(err)));
  }
  // The calls are back to the real ones once the scope ends.
  WriteFileAtomically(File(), kNew);
  EXPECT_EQ(ReadAll(File()), kNew);
}

// Runs `body` in a child process; its exit status.
template <typename F>
int InChild(F body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The kernel's own refusal: a file size limit of k bytes makes the real write fail part-way
// (EFBIG), in a child so that the limit does not touch the test program.
TEST_F(AtomicFileFaults, FileSizeLimitAtEveryByteKeepsTheOldFile) {
  WriteAll(File(), kOld);
  for (std::size_t k = 0; k < kNew.size(); k += 3) {
    const int status = InChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit small{k, k};
      if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 3;
      try {
        WriteFileAtomically(File(), kNew);
      } catch (const fs::filesystem_error& e) {
        return e.code().value() == EFBIG ? 0 : 4;
      }
      return 5;
    });
    EXPECT_EQ(status, 0) << "limit " << k;
    EXPECT_EQ(ReadAll(File()), kOld) << "limit " << k;
    EXPECT_EQ(FolderEntries(folder_.path()), std::vector<std::string>{File().filename().string()}) << "limit " << k;
  }
}

// A real full file system: a small tmpfs filled up to the last block. Needs the right to mount;
// skipped where that is not possible (no root, a container without the capability).
TEST_F(AtomicFileFaults, FullFileSystemKeepsTheOldFile) {
  const fs::path mountPoint = folder_.path() / "small";
  fs::create_directory(mountPoint);
  if (mount("pelicarto-test", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{mountPoint};

  const fs::path file = mountPoint / "PelicartoSaveGame.config";
  WriteFileAtomically(file, kOld);
  // Fill every remaining block.
  {
    const std::string block(4096, 'x');
    const fs::path filler = mountPoint / "filler";
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  const std::string big(16384, 'n');
  EXPECT_THROW(WriteFileAtomically(file, big), fs::filesystem_error);
  EXPECT_EQ(ReadAll(file), kOld);
  EXPECT_EQ(FolderEntries(mountPoint), (std::vector<std::string>{"PelicartoSaveGame.config", "filler"}));

  fs::remove(mountPoint / "filler");
  WriteFileAtomically(file, big);
  EXPECT_EQ(ReadAll(file), big);
}

// A child writes two versions of a large file in turn, for ever; it is killed at random moments.
// Each time the file must be one of the two versions, complete.
TEST_F(AtomicFileFaults, KilledMidWriteLeavesOldOrNewComplete) {
  const std::string a(300000, 'a');
  std::string b(200000, 'b');
  b.front() = '{';
  b.back() = '}';
  WriteFileAtomically(File(), a);

  // How long one write takes here, to spread the kills over several writes.
  const auto start = std::chrono::steady_clock::now();
  WriteFileAtomically(File(), b);
  WriteFileAtomically(File(), a);
  const auto oneWrite = std::max<long>(
      200, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 2);

  std::mt19937 random(20240611);  // fixed: a failure can be run again
  int seenA = 0, seenB = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0;; ++i) {
        try {
          WriteFileAtomically(File(), i % 2 == 0 ? b : a);
        } catch (...) {
          _exit(1);
        }
      }
    }
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, 3 * oneWrite)(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

    const std::string now = ReadAll(File());
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    (now == a ? seenA : seenB)++;
  }
  // Some kills came after a completed write, not all before the first rename.
  EXPECT_GT(seenB, 0);
  // Temporary files of killed writers are hidden beside the file; the next write is unaffected.
  WriteFileAtomically(File(), kNew);
  EXPECT_EQ(ReadAll(File()), kNew);
}

}  // namespace
}  // namespace pelicarto
