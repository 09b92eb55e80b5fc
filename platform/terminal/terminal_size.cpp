/*
 * Reads the window size of stdout with an ioctl and hands a capped copy to the screen library
 * through the environment.
 */
#include "platform/terminal/terminal_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace zeko {

TerminalSize ReportedTerminalSize() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col};
}

TerminalSize ClampTerminalSizeForCurses() {
  const TerminalSize reported = ReportedTerminalSize();
  // One zero dimension makes the whole size unknown. Both variables go, so that values left by an
  // earlier call are not read as current.
  if (reported.height <= 0 || reported.width <= 0) {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    return {};
  }
  const TerminalSize clamped{std::min(reported.height, kMaxTerminalRows),
                             std::min(reported.width, kMaxTerminalColumns)};
  setenv("LINES", std::to_string(clamped.height).c_str(), 1);
  setenv("COLUMNS", std::to_string(clamped.width).c_str(), 1);
  return clamped;
}

}  // namespace zeko
