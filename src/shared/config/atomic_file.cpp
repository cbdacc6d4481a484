/*
 * Replaces a small file through a temporary neighbour and reads one back under a size limit,
 * reporting failures as filesystem_error. A write runs in a fixed order: create the temporary
 * file, copy the old permissions, write, fsync, close, rename. Until the rename the old file is
 * untouched. The write, fsync and rename steps go through the shared calls table, which a scope
 * object can swap.
 */
#include "shared/config/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

namespace pelicarto {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void Fail(const std::string& what, const fs::path& file, int err) {
  throw fs::filesystem_error(what, file, std::error_code(err, std::generic_category()));
}

class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the result (a failed close can mean lost data).
  int Close() {
    // The descriptor is given up even when close fails, so the destructor cannot close a number
    // that another open has received since.
    const int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

std::atomic<unsigned> tempCounter{0};

TAtomicWriteCalls calls;

ssize_t DoWrite(int fd, const void* data, std::size_t size) {
  return calls.write ? calls.write(fd, data, size) : ::write(fd, data, size);
}
int DoFsync(int fd) {
  return calls.fsync ? calls.fsync(fd) : ::fsync(fd);
}
int DoRename(const char* from, const char* to) {
  return calls.rename ? calls.rename(from, to) : ::rename(from, to);
}

}  // namespace

void WriteFileAtomically(const fs::path& file, std::string_view data) {
  if (file.empty() || !file.has_filename()) Fail("Cannot write file", file, EINVAL);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");

  // A fresh name next to the target; O_EXCL guarantees nobody else's file is reused.
  fs::path temp;
  int fd = -1;
  // A taken name moves on to the next counter value; any other error ends the search at once. For
  // "a.json" in process 42 the first names tried are ".a.json.tmp-42-0" and ".a.json.tmp-42-1".
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder / ("." + file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(tempCounter.fetch_add(1)));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) Fail("Cannot create file", temp, errno);
  }
  if (fd < 0) Fail("Cannot create file", temp, EEXIST);
  TFd out(fd);

  // The error number is passed in because unlink may change errno. The exception names the target
  // file, not the temporary one.
  auto failAndClean = [&](const std::string& what, int err) {
    ::unlink(temp.c_str());
    Fail(what, file, err);
  };

  // The mask drops the file type: mode 0100640 gives 0640. With no old file the new one keeps 0666
  // less the umask.
  struct stat old {};
  if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(out.get(), old.st_mode & 07777);

  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = DoWrite(out.get(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      failAndClean("Cannot write file", errno);
    }
    // Nothing written and no error: retrying could spin for ever.
    if (n == 0) failAndClean("Cannot write file", ENOSPC);
    // A write may take only a part: of 5000 bytes with 4096 taken, 904 are left for the next
    // round.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Flushed before the rename, or a crash could leave the final name on a file whose data had not
  // reached the disk.
  if (DoFsync(out.get()) != 0) failAndClean("Cannot write file", errno);
  if (out.Close() != 0) failAndClean("Cannot write file", errno);
  if (DoRename(temp.c_str(), file.c_str()) != 0) failAndClean("Cannot replace file", errno);

  // Make the rename itself durable; a folder that cannot be synced is not an error.
  if (const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

TScopedAtomicWriteCalls::TScopedAtomicWriteCalls(TAtomicWriteCalls replacement)
    : previous_(std::move(calls)) {
  // The calls in force were saved first, so nested objects unwind properly when destroyed in
  // reverse order.
  calls = std::move(replacement);
}

TScopedAtomicWriteCalls::~TScopedAtomicWriteCalls() {
  calls = std::move(previous_);
}

std::string ReadSmallFile(const fs::path& file, std::size_t maxBytes) {
  if (file.empty()) Fail("Cannot open file", file, ENOENT);
  // Non-blocking, so that opening a pipe cannot hang; regular files ignore the flag.
  TFd in(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in.get() < 0) Fail("Cannot open file", file, errno);
  struct stat st {};
  // Asks the open descriptor, not the path, so the checks apply to the very file that is read even
  // if the name is replaced meanwhile.
  if (::fstat(in.get(), &st) != 0) Fail("Cannot open file", file, errno);
  if (S_ISDIR(st.st_mode)) Fail("Cannot open file", file, EISDIR);
  if (!S_ISREG(st.st_mode)) Fail("Cannot open file", file, EINVAL);
  if (static_cast<std::size_t>(st.st_size) > maxBytes) Fail("File too large", file, EFBIG);

  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(in.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read file", file, errno);
    }
    if (n == 0) break;
    // The file may have grown since fstat; the limit holds all the same.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) Fail("File too large", file, EFBIG);
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace pelicarto
