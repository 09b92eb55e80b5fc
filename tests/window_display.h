// A virtual X server for the window tests: the one in DISPLAY, else an Xvfb of the
// test's own, started once and ended with the test program.
#pragma once

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace zeko::test {

class VirtualDisplay {
 public:
  static VirtualDisplay& Get() {
    static VirtualDisplay display;
    return display;
  }
  bool Ready() const { return ready_; }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  VirtualDisplay() {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (std::getenv("DISPLAY") && Works()) {
      ready_ = true;
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, STDERR_FILENO);  // it reports each display it skips
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (pid_ > 0 && poll(&p, 1, 15000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    ready_ = Works();
  }

  // Keeps SDL's video connected for the whole test program, so each window a test
  // opens shares one connection to the server instead of making its own.
  static bool Works() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace zeko::test
