#pragma once
// Screenshots: F12 copies the frame just drawn and a worker thread writes it as a PNG into the
// player's pictures folder, so the game never waits for the encoding or the disk.
//
// Files are named after the local date and time of the key press, "Pelicarto-2027-01-03_08-15-42.png",
// with "-2", "-3", ... when that name is taken; an existing file is never replaced. Each file is
// written under a temporary name in the same folder and then renamed, so a reader never sees half
// a picture. A screenshot that cannot be written is reported on stderr (the same reason only once)
// and the game goes on.

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelicarto {

// A picture of 8-bit RGB pixels, rows from the top, no padding.
struct TRgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3 bytes
};

// The PNG file of `image` (colour type 2, 8 bits a channel); empty when the image is empty or its
// pixel count does not match its size.
std::vector<uint8_t> EncodePng(const TRgbImage& image);

// The folder the screenshots go to: $XDG_PICTURES_DIR/Pelicarto when that variable holds an
// absolute path, else ~/Pictures/Pelicarto ($HOME, or the password database without it). Empty
// when no home folder can be found.
std::filesystem::path ScreenshotFolder();

// "Pelicarto-YYYY-MM-DD_HH-MM-SS" for a local time; `take` > 1 adds "-<take>".
std::string ScreenshotName(const std::tm& local, int take);

// Writes `png` into `folder` (created when missing) under the first free name of `local`'s
// stamp, through a temporary file and a rename that never replaces a file. The file written, or
// empty with the reason in `error`.
std::filesystem::path SaveScreenshot(const std::filesystem::path& folder, const std::tm& local,
                                     const std::vector<uint8_t>& png, std::string& error);

// Encodes and writes screenshots on its own thread, in the order they were taken. Destruction
// finishes the pictures still waiting.
class TScreenshotWriter {
 public:
  // `folder` empty: ScreenshotFolder() at the time of each picture.
  explicit TScreenshotWriter(std::filesystem::path folder = {});
  ~TScreenshotWriter();
  TScreenshotWriter(const TScreenshotWriter&) = delete;
  TScreenshotWriter& operator=(const TScreenshotWriter&) = delete;

  // Hands a picture taken at `when` to the worker. A picture is dropped (and reported) when too
  // many are still waiting, so held-down presses cannot pile up memory.
  void Submit(TRgbImage image, std::time_t when);
  // Blocks until every picture handed in so far is written or has failed.
  void Flush();
  // Files written so far (for the tests and the log).
  int Written() const;

 private:
  struct TJob {
    TRgbImage image;
    std::time_t when = 0;
  };
  void Run();
  void Report(const std::string& message);

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<TJob> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  int written_ = 0;
  std::string lastReport_;
  std::thread worker_;
};

// Reads the colour buffer that is about to be shown (the back buffer of the current context) as
// an image of width x height, rows from the top.
TRgbImage ReadFrame(int32_t width, int32_t height);

}  // namespace pelicarto
