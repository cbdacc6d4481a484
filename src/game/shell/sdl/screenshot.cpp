/*
 * Turns a drawn frame into a PNG file while the game goes on drawing. ReadFrame copies the back
 * buffer on the thread that has the OpenGL context, Submit queues the copy, and one worker thread
 * encodes and saves it. The queue, the flags and the counter are shared under one mutex, which the
 * worker releases during the slow work. A picture is written in full under a temporary name and
 * only then moved to its final one, which does not replace a picture found there.
 */
#include "game/shell/sdl/screenshot.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

namespace pelicarto {
namespace {

namespace fs = std::filesystem;

// Pictures waiting for the worker beyond which new ones are dropped.
constexpr std::size_t kMaxWaiting = 4;
// Names tried for one second's stamp before giving up.
constexpr int kMaxTakes = 999;

// Highest byte first, whatever the machine's own order: 433 is written as 00 00 01 B1.
void PutBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// One chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, std::size_t size) {
  PutBigEndian32(out, static_cast<uint32_t>(size));
  // An offset instead of a pointer, because the inserts below may move the vector's storage.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(4 + size));
  PutBigEndian32(out, static_cast<uint32_t>(crc));
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Moves `from` to `to` unless `to` exists. 0 when done, else the errno (EEXIST: taken).
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  // The kernel checks and renames in one step, so no other program can take the name in between.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  // These three errors say that the call or its flag is not supported here. Any other error,
  // EEXIST included, is the final answer.
  if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return error;
  // The file system cannot rename without replacing: a hard link fails on an existing name too.
  if (link(from.c_str(), to.c_str()) == 0) {
    // Both names now refer to the same file; removing the old one completes the move.
    unlink(from.c_str());
    return 0;
  }
  const int linkError = errno;
  if (linkError == EEXIST) return EEXIST;
  // Nor has it hard links (FAT and the like): look, then rename.
  std::error_code ec;
  if (fs::exists(to, ec)) return EEXIST;
  if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
  return errno;
}

bool WriteAll(int fd, const std::vector<uint8_t>& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than offered: if 4096 of 10000 go out, the next round offers the
    // other 5904. A signal before any byte was written is no failure, and the call is repeated.
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Returns an empty vector on every failure, which SaveScreenshot reports as a picture that could
// not be encoded.
std::vector<uint8_t> EncodePng(const TRgbImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  const std::size_t w = static_cast<std::size_t>(image.width);
  const std::size_t h = static_cast<std::size_t>(image.height);
  // Dividing the limit avoids the overflow that computing w * 3 * h could cause before the
  // comparison.
  if (w > std::numeric_limits<std::size_t>::max() / 3 / h) return {};
  const std::size_t rowBytes = w * 3;
  if (image.pixels.size() != rowBytes * h) return {};
  // One extra byte per row holds the filter type.
  const std::size_t rawSize = (rowBytes + 1) * h;
  if (rawSize > std::numeric_limits<uLong>::max() / 2) return {};

  // Each row with the "Sub" filter: a byte minus the same channel of the pixel to its left.
  std::vector<uint8_t> raw(rawSize);
  for (std::size_t y = 0; y < h; ++y) {
    const uint8_t* src = image.pixels.data() + y * rowBytes;
    uint8_t* dst = raw.data() + y * (rowBytes + 1);
    dst[0] = 1;
    // The first pixel has no left neighbour and stays as it is. A row 10 20 30, 12 19 30 becomes
    // 10 20 30, 2 255 0: the difference wraps modulo 256, and the reader's addition wraps back.
    for (std::size_t i = 0; i < rowBytes; ++i) dst[1 + i] = static_cast<uint8_t>(src[i] - (i >= 3 ? src[i - 3] : 0));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rawSize));
  std::vector<uint8_t> packed(packedSize);
  // packedSize goes in as the buffer's capacity and comes out as the bytes used, hence the resize.
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(rawSize), 6) != Z_OK) return {};
  packed.resize(packedSize);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian32(header, static_cast<uint32_t>(image.width));
  PutBigEndian32(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, standard filters, no interlace
  PutChunk(png, "IHDR", header.data(), header.size());
  PutChunk(png, "IDAT", packed.data(), packed.size());
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

// Only absolute paths count: XDG_PICTURES_DIR set to /data/pics gives /data/pics/Pelicarto, while
// a relative value is passed over for the home folder. The result is empty when neither is known.
fs::path ScreenshotFolder() {
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  if (pictures != nullptr && *pictures == '/') return fs::path(pictures) / "Pelicarto";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home != '/') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || *home != '/') return {};
  return fs::path(home) / "Pictures" / "Pelicarto";
}

// tm_year counts from 1900 and tm_mon from 0, hence the additions. Take 1 has no suffix and take 2
// ends in "-2".
std::string ScreenshotName(const std::tm& local, int take) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "Pelicarto-%04d-%02d-%02d_%02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string name = stamp;
  if (take > 1) name += "-" + std::to_string(take);
  return name;
}

fs::path SaveScreenshot(const fs::path& folder, const std::tm& local, const std::vector<uint8_t>& png,
                        std::string& error) {
  if (folder.empty()) {
    error = "no pictures folder (neither XDG_PICTURES_DIR nor a home folder is known)";
    return {};
  }
  if (png.empty()) {
    error = "the picture could not be encoded";
    return {};
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot create \"" + folder.string() + "\": " + ec.message();
    return {};
  }
  // The temporary file lies in the target folder, so the later rename or link stays within one
  // file system.
  std::string temp = (folder / ".Pelicarto-XXXXXX.tmp").string();
  // The 4 is the length of ".tmp". mkstemps replaces the X's inside `temp` itself, so from here on
  // the string holds the real name.
  const int fd = mkstemps(temp.data(), 4);
  if (fd < 0) {
    error = "cannot write into \"" + folder.string() + "\": " + ErrnoText(errno);
    return {};
  }
  const bool ok = WriteAll(fd, png) && fsync(fd) == 0;
  // Kept at once, because close below may change errno. close stands first in the condition so
  // that it runs after a failed write too.
  const int writeError = errno;
  if (close(fd) != 0 || !ok) {
    error = "cannot write \"" + temp + "\": " + ErrnoText(ok ? errno : writeError);
    unlink(temp.c_str());
    return {};
  }
  chmod(temp.c_str(), 0644);  // mkstemp's file is private; a picture need not be
  for (int take = 1; take <= kMaxTakes; ++take) {
    const fs::path target = folder / (ScreenshotName(local, take) + ".png");
    // A taken name leads to the next take; any other error ends the attempt and removes the
    // temporary file.
    const int result = RenameNoReplace(temp, target);
    if (result == 0) return target;
    if (result != EEXIST) {
      error = "cannot name \"" + target.string() + "\": " + ErrnoText(result);
      unlink(temp.c_str());
      return {};
    }
  }
  error = "every name for this second is taken in \"" + folder.string() + "\"";
  unlink(temp.c_str());
  return {};
}

TScreenshotWriter::TScreenshotWriter(fs::path folder) : folder_(std::move(folder)) {
  // Started in the body, when every member is already constructed, because Run uses them at once.
  worker_ = std::thread([this] { Run(); });
}

TScreenshotWriter::~TScreenshotWriter() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that the worker cannot miss it between testing its condition and
    // going to sleep. Run empties the queue before it ends, so join also waits for the pictures
    // still queued.
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void TScreenshotWriter::Submit(TRgbImage image, std::time_t when) {
  bool queued = false;
  {
    std::lock_guard lock(mutex_);
    // With one picture in work and four waiting, the next is dropped instead of making the drawing
    // thread wait.
    if (jobs_.size() < kMaxWaiting) {
      jobs_.push_back(TJob{std::move(image), when});
      queued = true;
    }
  }
  if (queued) {
    wake_.notify_one();
  } else {
    // Called after the lock is released, because Report takes the same mutex.
    Report("screenshot dropped: the ones before it are still being written");
  }
}

void TScreenshotWriter::Flush() {
  std::unique_lock lock(mutex_);
  // busy_ is needed as well: the worker removes a job from the queue before it starts on it.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

int TScreenshotWriter::Written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

void TScreenshotWriter::Report(const std::string& message) {
  {
    std::lock_guard lock(mutex_);
    // Only a direct repeat is left out: A, A, B, A prints A, B, A.
    if (message == lastReport_) return;
    lastReport_ = message;
  }
  std::fprintf(stderr, "Pelicarto: %s\n", message.c_str());
}

void TScreenshotWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, nothing left
    TJob job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Encoding and writing run without the mutex, so Submit can queue further pictures meanwhile.
    lock.unlock();

    std::tm local{};
    localtime_r(&job.when, &local);
    std::string error;
    const fs::path folder = folder_.empty() ? ScreenshotFolder() : folder_;
    const fs::path written = SaveScreenshot(folder, local, EncodePng(job.image), error);
    // Comes before the mutex is taken again, since Report locks it itself.
    if (written.empty()) Report("screenshot not saved: " + error);

    lock.lock();
    busy_ = false;
    if (!written.empty()) ++written_;
    if (jobs_.empty()) idle_.notify_all();
  }
}

TRgbImage ReadFrame(int32_t width, int32_t height) {
  TRgbImage image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
  GLint alignment = 4, readBuffer = GL_BACK;
  // The pack alignment and read buffer are saved and put back, so the renderer finds its state
  // unchanged.
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  // Rows are read without padding: at width 433 a row has 1299 bytes, and an alignment of 4 would
  // make it 1300 and run past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  glReadBuffer(static_cast<GLenum>(readBuffer));
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  // OpenGL's rows start at the bottom.
  image.pixels.resize(bottomUp.size());
  // With 600 rows, picture row 0 takes row 599 of the buffer and row 599 takes row 0.
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes, rowBytes);
  }
  return image;
}

}  // namespace pelicarto
