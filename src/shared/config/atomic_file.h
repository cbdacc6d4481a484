#pragma once

// Whole-file reads and writes for the small per-user files.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace pelicarto {

// Replaces `file` with `data` so that the old content survives any failure: the data goes to
// a new file in the same folder, is flushed to disk and then renamed over the old one. The
// permissions of an existing file are kept. Raises std::filesystem::filesystem_error; no
// temporary file is left behind.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view data);

// Reads a regular file of at most `maxBytes` bytes. Raises std::filesystem::filesystem_error
// when it cannot be opened or read, is not a regular file (a folder, a pipe, a device) or is
// larger than the limit.
std::string ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes);

// The system calls WriteFileAtomically makes, so that tests can make them fail at a chosen
// point (a full disk, a failing flush). An empty member means the real call.
struct TAtomicWriteCalls {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> fsync;
  std::function<int(const char* from, const char* to)> rename;
};

// Puts `calls` in place for the life of the object and restores the previous ones after.
// For tests: not thread-safe, and no other thread may write files meanwhile.
class TScopedAtomicWriteCalls {
 public:
  explicit TScopedAtomicWriteCalls(TAtomicWriteCalls calls);
  ~TScopedAtomicWriteCalls();
  TScopedAtomicWriteCalls(const TScopedAtomicWriteCalls&) = delete;
  TScopedAtomicWriteCalls& operator=(const TScopedAtomicWriteCalls&) = delete;

 private:
  TAtomicWriteCalls previous_;
};

}  // namespace pelicarto
