#include "platform/terminal/terminal_session.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <exception>

#include "platform/background_thread.h"

namespace zeko {
namespace {

// After a termination signal the main loop gets this long to notice it and give the
// terminal back before the signal handler does it by itself: a loop that never reaches
// the machine, or a terminal that has stopped taking output and blocks every write.
constexpr long kSignalGraceMicroseconds = 500000;

volatile sig_atomic_t g_signal = 0;
volatile sig_atomic_t g_resized = 0;
struct sigaction g_old_resize_action;
struct termios g_saved_termios;
bool g_have_termios = false;
int g_saved_stderr = -1;
char g_restore_sequence[256];
std::size_t g_restore_length = 0;
bool g_session_active = false;

// Every signal whose default action ends the program; the real-time ones are added
// where they are installed. (kysmain ignores SIGXFSZ: a failed save is reported.)
constexpr int kQuitSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGPIPE,
                                SIGXCPU, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO,   SIGPWR};
struct sigaction g_old_actions[NSIG];
std::terminate_handler g_old_terminate = nullptr;

// Async-signal-safe: only fcntl, write, tcsetattr and dup2. The write never waits: a
// terminal that takes no output must not keep the program from ending.
void RestoreTerminalRaw() {
  if (g_restore_length > 0) {
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    ssize_t unused = write(STDOUT_FILENO, g_restore_sequence, g_restore_length);
    (void)unused;
    if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
  }
  if (g_have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  if (g_saved_stderr >= 0) dup2(g_saved_stderr, STDERR_FILENO);
}

}  // namespace

[[noreturn]] void DieBySignal(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

namespace {

void SetGraceTimer(long microseconds) {
  struct itimerval timer {};
  timer.it_value.tv_usec = microseconds;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void OnQuitSignal(int sig) {
  if (g_signal == 0) {
    // The main loop ends the program at its next poll; the timer covers a loop that
    // does not come back to the machine in time, or a give-back that blocks.
    g_signal = sig;
    SetGraceTimer(kSignalGraceMicroseconds);
    return;
  }
  RestoreTerminalRaw();
  DieBySignal(g_signal);
}

// A resize noted for the main loop, which may be between waits when it comes, then
// handed on to ncurses' own handler, which has the size read again at its next key.
void OnResize(int sig) {
  g_resized = 1;
  const struct sigaction& old = g_old_resize_action;
  if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
    old.sa_handler(sig);
  }
}

void OnAlarm(int) {
  RestoreTerminalRaw();
  DieBySignal(g_signal != 0 ? g_signal : SIGTERM);
}

void OnCrashSignal(int sig) {
  RestoreTerminalRaw();
  DieBySignal(sig);
}

void OnTerminate() {
  RestoreTerminalRaw();
  if (g_old_terminate) g_old_terminate();
  abort();
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, &g_old_actions[sig]);
}

void InstallHandlers() {
  for (int sig : kQuitSignals) Install(sig, OnQuitSignal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnQuitSignal);
  for (int sig : kFaultSignals) Install(sig, OnCrashSignal);
  Install(SIGALRM, OnAlarm);
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, &g_old_resize_action);
  g_old_terminate = std::set_terminate(OnTerminate);
}

void RemoveHandlers() {
  SetGraceTimer(0);
  for (int sig : kQuitSignals) sigaction(sig, &g_old_actions[sig], nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &g_old_actions[sig], nullptr);
  for (int sig : kFaultSignals) sigaction(sig, &g_old_actions[sig], nullptr);
  sigaction(SIGALRM, &g_old_actions[SIGALRM], nullptr);
  sigaction(SIGWINCH, &g_old_resize_action, nullptr);
  std::set_terminate(g_old_terminate);
}

void AppendCapability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  const std::size_t length = std::strlen(value);
  if (g_restore_length + length >= sizeof g_restore_sequence) return;
  std::memcpy(g_restore_sequence + g_restore_length, value, length);
  g_restore_length += length;
}

}  // namespace

bool SaveTerminalModes() {
  g_have_termios = tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  return g_have_termios;
}

void RestoreTerminalModes() {
  if (g_have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
}

void ForgetTerminalModes() { g_have_termios = false; }

void BeginSession() {
  g_session_active = true;
  g_signal = 0;
  g_restore_length = 0;
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmkx");
  AppendCapability("rmcup");

  // Whatever writes to stderr while the page is up (the audio back end, a library)
  // would tear the screen: it goes nowhere until the terminal is given back.
  g_saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd >= 0) {
    dup2(null_fd, STDERR_FILENO);
    close(null_fd);
  }
  InstallHandlers();
}

void EndSession() {
  RemoveHandlers();
  g_restore_length = 0;
  if (g_saved_stderr >= 0) {
    dup2(g_saved_stderr, STDERR_FILENO);
    close(g_saved_stderr);
    g_saved_stderr = -1;
  }
  g_have_termios = false;
  g_session_active = false;
}

bool SessionActive() { return g_session_active; }

int PendingSignal() { return g_signal; }

bool TakeResize() {
  const bool resized = g_resized != 0;
  g_resized = 0;
  return resized;
}

void RequestEnd(int sig) {
  if (g_signal == 0) g_signal = sig;
}

namespace {

volatile sig_atomic_t g_probe_signal = 0;
void OnProbeSignal(int sig) {
  if (g_probe_signal == 0) g_probe_signal = sig;
}

}  // namespace

// Writes one and reads back the cursor position: the column after the letter tells.
// The wait runs before the session's handlers: its own note every ending signal, and
// with ISIG off Ctrl+C comes as a byte; either way the terminal is given back first.
std::optional<bool> ProbeUtf8(std::string* typeahead) {
  if (!g_have_termios) return std::nullopt;
  struct termios quiet = g_saved_termios;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  g_probe_signal = 0;
  struct sigaction noted {};
  noted.sa_handler = OnProbeSignal;
  sigemptyset(&noted.sa_mask);  // no SA_RESTART: the poll wakes at once
  struct sigaction old[std::size(kQuitSignals)];
  for (std::size_t i = 0; i < std::size(kQuitSignals); ++i) {
    sigaction(kQuitSignals[i], &noted, &old[i]);
  }
  const auto put_back = [&old] {
    for (std::size_t i = 0; i < std::size(kQuitSignals); ++i) {
      sigaction(kQuitSignals[i], &old[i], nullptr);
    }
  };
  if (tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) {
    put_back();
    return std::nullopt;
  }
  static constexpr char kAsk[] = "\r\xC3\xA4\x1b[6n";
  std::optional<bool> answer;
  std::string got;
  if (write(STDOUT_FILENO, kAsk, sizeof kAsk - 1) == static_cast<ssize_t>(sizeof kAsk - 1)) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!answer && g_probe_signal == 0 && std::chrono::steady_clock::now() < give_up) {
      struct pollfd input {
        STDIN_FILENO, POLLIN, 0
      };
      if (poll(&input, 1, 50) <= 0) continue;
      char buffer[64];
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
      if (got.find('\x03') != std::string::npos) {  // Ctrl+C, typed or inside the answer
        g_probe_signal = SIGINT;
        break;
      }
      // The answer is ESC [ row ; column R; the column after the letter tells.
      for (std::size_t at = got.find("\x1b["); at != std::string::npos;
           at = got.find("\x1b[", at + 1)) {
        const std::size_t end = got.find_first_not_of("0123456789;", at + 2);
        const std::size_t semicolon = got.find(';', at + 2);
        if (end == std::string::npos || got[end] != 'R' || semicolon > end) continue;
        answer = std::atoi(got.c_str() + semicolon + 1) == 2;
        got.erase(at, end + 1 - at);
        break;
      }
    }
  }
  *typeahead += got;
  // Blanks over whatever a terminal that did not understand the question showed of it
  // ("ä^[[6n" at most), and the line cleared where that is understood.
  static constexpr char kWipe[] = "\r          \r\x1b[K";
  ssize_t unused = write(STDOUT_FILENO, kWipe, sizeof kWipe - 1);
  (void)unused;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  put_back();
  if (g_probe_signal != 0) DieBySignal(g_probe_signal);
  return answer;
}

}  // namespace zeko
