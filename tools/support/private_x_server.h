#pragma once
// A private virtual X server (Xvfb) for the tests and tools that open windows: started on a free
// display of its own, so they never touch the user's screen, and stopped with the object. While it
// runs, DISPLAY points at it and SDL is told to use X11.

#include <sys/types.h>

#include <string>

namespace pelicarto::test {

class TPrivateXServer {
 public:
  // Starts Xvfb with one screen of width x height at 24 bits; Error() says why when it did not.
  TPrivateXServer(int width, int height);
  ~TPrivateXServer();
  TPrivateXServer(const TPrivateXServer&) = delete;
  TPrivateXServer& operator=(const TPrivateXServer&) = delete;

  bool Running() const { return pid_ > 0 && error_.empty(); }
  const std::string& Display() const { return display_; }
  const std::string& Error() const { return error_; }
  void Stop();

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace pelicarto::test
