/*
 * Forks a child that becomes Xvfb and reads back over a pipe the display number it chose. The
 * environment is redirected only once that number has arrived, so construct the object before
 * initialising SDL or opening an X connection. Failures leave a message in error_ instead of
 * throwing, so callers must check Running() first.
 */
#include "support/private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace pelicarto::test {

TPrivateXServer::TPrivateXServer(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, STDIN_FILENO);
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    // A session of its own keeps terminal signals such as Ctrl+C from reaching the server
    // directly.
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive a crashed test
    // Xvfb picks a free display itself and writes its number to the pipe once it accepts
    // connections.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    // Reached only if exec fails; exiting closes the last write end, so the parent reads
    // end-of-file and stops waiting early.
    _exit(127);
  }
  // While the parent held this end open, a dead child would never show as end-of-file.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    error_ = "fork failed";
    return;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    // Short waits let the loop recheck the 15-second deadline.
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[16];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error_ = "Xvfb did not start (is the xvfb package installed?)";
    Stop();
    return;
  }
  // The newline marks a complete number: "99\n" becomes display ":99".
  number.resize(number.find('\n'));
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XAUTHORITY");
}

TPrivateXServer::~TPrivateXServer() {
  Stop();
}

void TPrivateXServer::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Reaps the child so no zombie remains; resetting pid_ makes a repeated Stop() harmless.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

}  // namespace pelicarto::test
