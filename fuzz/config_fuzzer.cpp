// The configuration file reader on any bytes, through the real file path: the bytes are put in
// an in-memory file and read with LoadConfig. Errors come out as EConfigError; a configuration
// that loads must save to a text that loads back to the same text.

#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "fuzz_check.h"
#include "shared/config/config.h"

using namespace pelicarto;

namespace {

// An in-memory regular file, reachable by path through /proc/self/fd.
class TMemFile {
 public:
  TMemFile() : fd_(memfd_create("config", MFD_CLOEXEC)) { fuzz::Check(fd_ >= 0, "memfd_create"); }
  ~TMemFile() { ::close(fd_); }
  TMemFile(const TMemFile&) = delete;
  TMemFile& operator=(const TMemFile&) = delete;

  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }
  void Put(std::string_view bytes) const {
    fuzz::Check(::ftruncate(fd_, 0) == 0, "ftruncate");
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      fuzz::Check(n > 0, "pwrite");
      done += static_cast<size_t>(n);
    }
  }

 private:
  int fd_;
};

// Prepared the way both programs prepare theirs before loading.
struct TPrepared {
  explicit TPrepared(const std::string& path) : config(path) {
    config.GameController.SetInput(nullptr);
    config.PrepareControls();
    config.SetDefaults();
  }
  TConfig config;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemFile file;
  file.Put(fuzz::AsText(data, size));
  TPrepared first(file.Path());
  try {
    first.config.LoadConfig();
  } catch (const EConfigError&) {
    return 0;  // reported to the player; the values read so far stay
  }
  const std::string text = first.config.ToText();
  file.Put(text);
  TPrepared second(file.Path());
  second.config.LoadConfig();  // what we wrote ourselves must load
  fuzz::Check(second.config.ToText() == text, "a saved configuration loads back the same");
  return 0;
}
