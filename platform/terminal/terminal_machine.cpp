#include "platform/terminal/terminal_machine.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/kd.h>
#endif

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstring>
#include <ctime>
#include <exception>
#include <utility>

#include "platform/cp437.h"
#include "platform/mono_look.h"
#include "platform/terminal/translation.h"
#include "platform/vga_palette.h"

namespace zeko {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kPollSeconds = 0.001;
// With the idle yield on, the keyboard is read when the idle wait saw input arrive;
// this is the longest it goes unread while the game is busy and never idles.
constexpr double kBusyPollSeconds = 0.02;
// After a termination signal the main loop gets this long to notice it and give the
// terminal back before the signal handler does it by itself: a loop that never reaches
// the machine, or a terminal that has stopped taking output and blocks every write.
constexpr long kSignalGraceMicroseconds = 500000;

// --- Process-wide terminal session, kept where a signal handler can reach it. ---

volatile sig_atomic_t g_signal = 0;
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
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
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

[[noreturn]] void DieBySignal(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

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
  for (int sig : kCrashSignals) Install(sig, OnCrashSignal);
  Install(SIGALRM, OnAlarm);
  g_old_terminate = std::set_terminate(OnTerminate);
}

void RemoveHandlers() {
  SetGraceTimer(0);
  for (int sig : kQuitSignals) sigaction(sig, &g_old_actions[sig], nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &g_old_actions[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &g_old_actions[sig], nullptr);
  sigaction(SIGALRM, &g_old_actions[SIGALRM], nullptr);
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

// --- Colours ---

uint32_t Xterm256Rgb(int index) {
  if (index >= 232) {
    const uint32_t level = 8 + 10 * static_cast<uint32_t>(index - 232);
    return level << 16 | level << 8 | level;
  }
  static constexpr uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
}

// --- Keyboard ---

// Asks the terminal whether it shows a two-byte UTF-8 character in one cell: writes
// one and reads back the cursor position. Nothing when the terminal does not answer.
// Whatever the player types meanwhile is kept in *typeahead.
std::optional<bool> ProbeUtf8(std::string* typeahead) {
  if (!g_have_termios) return std::nullopt;
  struct termios quiet = g_saved_termios;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) return std::nullopt;
  static constexpr char kAsk[] = "\r\xC3\xA4\x1b[6n";
  std::optional<bool> answer;
  std::string got;
  if (write(STDOUT_FILENO, kAsk, sizeof kAsk - 1) == static_cast<ssize_t>(sizeof kAsk - 1)) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!answer && std::chrono::steady_clock::now() < give_up) {
      struct pollfd input {
        STDIN_FILENO, POLLIN, 0
      };
      if (poll(&input, 1, 50) <= 0) continue;
      char buffer[64];
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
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
  static constexpr char kWipe[] = "\r   \r";
  ssize_t unused = write(STDOUT_FILENO, kWipe, sizeof kWipe - 1);
  (void)unused;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  return answer;
}

}  // namespace

int Xterm256Index(int vga_colour) {
  const uint32_t want = kVgaPalette[static_cast<std::size_t>(vga_colour & 15)];
  int best = 16;
  long best_distance = -1;
  // Indices 0-15 are left out: terminals let users retheme them.
  for (int index = 16; index < 256; ++index) {
    const uint32_t have = Xterm256Rgb(index);
    long distance = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const long d =
          static_cast<long>((want >> shift) & 0xFF) - static_cast<long>((have >> shift) & 0xFF);
      distance += d * d;
    }
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

char AsciiFallback(uint8_t code) {
  if (code >= 0x80 && code <= 0xA5) return "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounN"[code - 0x80];
  const char32_t u = Cp437ToUnicode(code);
  if (u >= 0x20 && u < 0x7F) return static_cast<char>(u);
  if (u == 0xA0) return ' ';
  if (u == 0x2500 || u == 0x2550) return '-';
  if (u == 0x2502 || u == 0x2551) return '|';
  if (u >= 0x2500 && u < 0x2580) return '+';
  if ((u >= 0x2580 && u < 0x25A0) || u == 0x25A0) return '#';
  switch (u) {
    case 0x2248:
      return '~';
    case 0x00B0:
      return 'o';
    case 0x2190:
      return '<';
    case 0x2192:
      return '>';
    case 0x2191:
      return '^';
    case 0x2193:
      return 'v';
    case 0x00B7:
    case 0x2219:
    case 0x2022:
      return '.';
    default:
      return '?';
  }
}

TerminalMachine::TerminalMachine(const TerminalOptions& options) : options_(options) {
  // The naive form, polling without pause, for side-by-side measurements only.
  const char* no_idle = std::getenv("ZEKO_NO_IDLE");
  idle_yield_ = no_idle == nullptr || *no_idle == '\0' || std::strcmp(no_idle, "0") == 0;
}

TerminalMachine::~TerminalMachine() { Close(); }

std::unique_ptr<TerminalMachine> TerminalMachine::Open(const TerminalOptions& options,
                                                       std::string* error) {
  std::unique_ptr<TerminalMachine> machine(new TerminalMachine(options));
  if (!machine->Start(error)) return nullptr;
  return machine;
}

bool TerminalMachine::Start(std::string* error) {
  std::setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (g_session_active) {
    *error = "the terminal is already in use by this program";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    *error = std::string("TERM is ") + (term && *term ? "'dumb'" : "not set") +
             ": the game needs a full-screen terminal (for instance TERM=xterm-256color)";
    return false;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "standard input and output must be a terminal";
    return false;
  }
  g_have_termios = tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  // A C or POSIX locale (ssh, containers) says nothing of the terminal itself: ask
  // it, and where it is UTF-8 draw and read UTF-8 through a locale that has it.
  bool terminal_utf8 = utf8_;
  if (!utf8_ && ProbeUtf8(&typeahead_).value_or(false)) {
    terminal_utf8 = true;
    saved_ctype_ = std::setlocale(LC_CTYPE, nullptr);
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      if (std::setlocale(LC_CTYPE, name) != nullptr &&
          std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
        utf8_ = true;
        break;
      }
    }
  }
  decoder_ = TerminalKeyDecoder(terminal_utf8);

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    *error = std::string("unknown terminal type '") + term +
             "' (set TERM to one this system knows, for instance xterm-256color)";
    g_have_termios = false;
    return false;
  }
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(screen);
    if (g_have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
    g_have_termios = false;
    *error = std::string("terminal type '") + term + "' cannot place the cursor";
    return false;
  }
  screen_ = screen;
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

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Keys are decoded from the raw bytes (terminal_keys): the terminal description
  // often does not match the terminal, and its sequences must never be typed as text.
  keypad(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  // A frame is always finished: ncurses would otherwise stop drawing to look for
  // typeahead, cutting a frame into pieces with a poll between them.
  typeahead(-1);
  leaveok(stdscr, TRUE);
  curs_set(0);
  if (const std::optional<bool> caps = ConsoleCapsLock()) {
    console_ = true;
    console_caps_ = *caps;
  }

  colours_ = 0;
  if (!options_.mono && has_colors()) {
    start_color();
    if (COLORS >= 256 && COLOR_PAIRS > 128) {
      colours_ = 256;
    } else if (COLORS >= 16 && COLOR_PAIRS > 128) {
      colours_ = 16;
    } else if (COLOR_PAIRS >= 64) {
      colours_ = 8;
    }
    auto terminal_colour = [this](int vga) {
      if (colours_ == 256) return Xterm256Index(vga);
      const int ansi = kAnsiOfVga[static_cast<std::size_t>(vga & 7)];
      return colours_ == 16 && vga >= 8 ? ansi + 8 : ansi;
    };
    // Bright backgrounds take twice the pairs; without them the cells still stand still.
    backgrounds_ = options_.no_blink && colours_ != 8 && COLOR_PAIRS > 256 ? 16 : 8;
    if (colours_ != 0) {
      const int foregrounds = colours_ == 8 ? 8 : 16;
      for (int fg = 0; fg < foregrounds; ++fg) {
        for (int bg = 0; bg < backgrounds_; ++bg) {
          if (colours_ == 8 && fg == 0 && bg == 0) continue;  // shares pair (7, 0)
          {
            init_pair(PairOf(fg, bg), static_cast<short>(terminal_colour(fg)),
                      static_cast<short>(terminal_colour(bg)));
          }
        }
      }
      // The margin around the page and a cleared screen are black, like the page.
      bkgdset(' ' | COLOR_PAIR(PairOf(0, 0)));
    }
  }
  open_ = true;
  HandleResize();
  // Clearing the terminal is not a page frame: the first page drawn (the title) must
  // not wait a frame's time behind it.
  last_frame_ = -1;
  return true;
}

void TerminalMachine::Close() {
  if (!open_) return;
  open_ = false;
  curs_set(1);
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  std::fflush(stdout);
  if (g_have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  RemoveHandlers();
  g_restore_length = 0;
  if (g_saved_stderr >= 0) {
    dup2(g_saved_stderr, STDERR_FILENO);
    close(g_saved_stderr);
    g_saved_stderr = -1;
  }
  g_have_termios = false;
  g_session_active = false;
  if (!saved_ctype_.empty()) std::setlocale(LC_CTYPE, saved_ctype_.c_str());
}

void TerminalMachine::CheckSignals() {
  const int sig = g_signal;
  if (sig == 0) return;
  // The grace timer keeps running: should giving the terminal back block, it ends the
  // program anyway.
  Close();
  DieBySignal(sig);
}

double TerminalMachine::Now() { return SteadySeconds(); }

double TerminalMachine::SecondsSinceMidnight() { return LocalSecondsSinceMidnight(); }

void TerminalMachine::PollInput() {
  CheckSignals();
  if (!open_) return;
  // Each read costs ncurses a system call or two; with the idle yield on, Idle reads
  // as soon as its wait sees input arrive, so here it is only a backstop for stretches
  // in which the game is busy and never idles.
  if (Now() - last_poll_ >= (idle_yield_ ? kBusyPollSeconds : kPollSeconds)) ReadInput();
  RenderIfDue();
}

void TerminalMachine::ReadInput() {
  const double now = Now();
  last_poll_ = now;
  for (const char c : typeahead_) decoder_.Feed(static_cast<uint8_t>(c), now, decoded_);
  typeahead_.clear();
  int key;
  while ((key = getch()) != ERR) {
    if (key == KEY_RESIZE) {
      HandleResize();
    } else if (key >= 0 && key <= 0xFF) {
      decoder_.Feed(static_cast<uint8_t>(key), now, decoded_);
    }
  }
  decoder_.Expire(now, decoded_);
  DeliverKeys();
  CheckSignals();
}

std::optional<bool> TerminalMachine::ConsoleCapsLock() const {
#ifdef __linux__
  char flags = 0;
  if (ioctl(STDIN_FILENO, KDGKBLED, &flags) == 0) return (flags & K_CAPSLOCK) != 0;
#endif
  return std::nullopt;
}

void TerminalMachine::DeliverKeys() {
  if (decoded_.empty()) return;
  // On the Linux console the keyboard's own Caps Lock is known: a press of it
  // switches the game's Caps Lock, as the key does on the PC.
  std::optional<bool> caps;
  if (console_) caps = ConsoleCapsLock();
  if (caps && *caps != console_caps_) {
    console_caps_ = *caps;
    Keys().SetCapsLock(!Keys().CapsLock());
  }
  for (const TerminalKey& key : decoded_) {
    if (key.ch == 3) {  // Ctrl+C: raw mode delivers it as a character
      decoded_.clear();
      g_signal = SIGINT;
      CheckSignals();
    }
    if (key.ch == kSoundKey && key.scan == 0) {  // Ctrl+P: the sound switch, not a key
      sound_.Toggle();
      continue;
    }
    DeliverTerminalKey(key, caps, Keys());
  }
  decoded_.clear();
}

void TerminalMachine::Idle() {
  CheckSignals();
  RenderIfDue();
  if (!idle_yield_) return;
  // Waits for input for at most a millisecond; a key ends the wait at once and is read
  // now, so the next wait sleeps again. A signal (a resize) interrupts it the same way.
  struct pollfd input {
    STDIN_FILENO, POLLIN, 0
  };
  // A lone ESC becomes the Esc key only once its wait has run out with nothing after it.
  if (poll(&input, 1, 1) != 0 || decoder_.Pending()) ReadInput();
  // A terminal that is gone (closed without a hang-up signal reaching us) ends the
  // game as Ctrl+C does, instead of polling a dead descriptor for ever.
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && g_signal == 0) g_signal = SIGHUP;
  CheckSignals();
}

void TerminalMachine::DirectWrite() {
  if (!pacer_.Charge(Now())) return;
  CheckSignals();
  RenderIfDue();
  const double left = pacer_.SleepLeft(Now());
  if (left > 0) SleepSeconds(left);
  CheckSignals();
}

void TerminalMachine::SleepSeconds(double seconds) {
  struct timespec wait;
  wait.tv_sec = static_cast<time_t>(seconds);
  wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
  nanosleep(&wait, nullptr);
}

void TerminalMachine::Sound(const Tone& note) { sound_.Play(note); }

void TerminalMachine::Silence() { sound_.Silence(); }

void TerminalMachine::Flush() {
  CheckSignals();
  Render(false);
  if (unsent_ && open_ && !too_small_) SendFrame(Now());
}

void TerminalMachine::RenderIfDue() {
  if (Now() - last_frame_ >= kFrameSeconds) Render(false);
}

void TerminalMachine::HandleResize() {
  if (!open_) return;
  too_small_ = LINES < kRows || COLS < kColumns;
  erase();
  shown_valid_ = false;
  if (too_small_) {
    const std::string notice =
        Tr("ZEKO 7000 needs a terminal of at least 80x25 (this one is {1}x{2})",
           {std::to_string(COLS), std::to_string(LINES)});
    attrset(colours_ != 0 ? COLOR_PAIR(PairOf(7, 0)) : A_NORMAL);
    mvaddnstr(0, 0, notice.c_str(), COLS);
    attrset(A_NORMAL);
    refresh();
    return;
  }
  origin_row_ = (LINES - kRows) / 2;
  origin_column_ = (COLS - kColumns) / 2;
  Render(true);
}

short TerminalMachine::PairOf(int fg, int bg) const {
  if (colours_ == 8) {
    fg &= 7;
    return static_cast<short>(fg == 0 && bg == 0 ? 7 * 8 : fg * 8 + bg);
  }
  return static_cast<short>(1 + fg * backgrounds_ + bg);
}

int TerminalMachine::DrawCell(int row, int column, uint8_t code, uint8_t attr, bool hidden,
                              bool force) {
  attr_t attrs = A_NORMAL;
  short pair = 0;
  const int background = BackgroundOf(attr, !options_.no_blink) & (backgrounds_ - 1);
  if (options_.mono) {
    const MonoLook look = MonoAttribute(attr);
    if (look.invisible) hidden = true;
    if (look.reverse) attrs |= A_REVERSE;
    if (!hidden && look.underline) attrs |= A_UNDERLINE;
    if (!hidden && look.intense) attrs |= A_BOLD;
  } else if (colours_ != 0) {
    const int fg = attr & 15;
    if (colours_ == 8 && fg >= 8 && !hidden) attrs |= A_BOLD;
    // Eight-colour terminals have 64 pairs and pair 0 is theirs: black on black is
    // drawn as a blank on black, which looks the same.
    if (colours_ == 8 && fg == 0 && background == 0) hidden = true;
    pair = PairOf(fg, background);
  } else if ((attr & 0x70) != 0 && (attr & 0x0F) == 0) {
    attrs |= A_REVERSE;  // no colours at all: keep dark-on-light cells legible
  }
  const int y = origin_row_ + row;
  const int x = origin_column_ + column;
  if (hidden) code = ' ';
  char32_t glyph = utf8_ ? Cp437ToUnicode(code) : static_cast<char32_t>(AsciiFallback(code));
  if (glyph == 0xA0) glyph = ' ';
  const uint64_t drawn_as = static_cast<uint64_t>(glyph) << 32 | static_cast<uint64_t>(attrs) |
                            static_cast<uint64_t>(static_cast<uint16_t>(pair)) << 48;
  // A blank shows only its background: its foreground and intensity cannot be seen.
  const bool plain_blank = glyph == ' ' && (attrs & (A_UNDERLINE | A_REVERSE)) == 0;
  const uint64_t looks_as =
      plain_blank ? uint64_t{1} << 63 | static_cast<uint64_t>(background) : drawn_as;
  const auto at = static_cast<std::size_t>(row * kColumns + column);
  if (!force && drawn_as_[at] == drawn_as) return 0;
  const int change = force || looks_as_[at] != looks_as ? 2 : 1;
  drawn_as_[at] = drawn_as;
  looks_as_[at] = looks_as;
  if (utf8_) {
    const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, attrs, pair, nullptr);
    mvadd_wch(y, x, &cell);
  } else {
    mvaddch(y, x,
            static_cast<chtype>(static_cast<unsigned char>(glyph)) | attrs | COLOR_PAIR(pair));
  }
  return change;
}

void TerminalMachine::Render(bool force) {
  if (!open_ || too_small_) return;
  const double now = Now();
  const bool phase_hidden = !BlinkShown(now);
  const uint8_t* page = Page().bytes.data();
  if (!force && !unsent_ && shown_valid_ && std::memcmp(page, shown_.data(), kVisibleBytes) == 0 &&
      (!blink_visible_ || phase_hidden == last_phase_hidden_)) {
    return;
  }
  bool any_blink = false;
  bool changed = false;
  for (int cell = 0; cell < kVisibleBytes / 2; ++cell) {
    const uint8_t code = page[2 * cell];
    const uint8_t attr = page[2 * cell + 1];
    const bool blink = Blinks(attr, !options_.no_blink);
    any_blink = any_blink || blink;
    const bool hidden = blink && phase_hidden;
    if (!force && shown_valid_ && shown_[2 * cell] == code && shown_[2 * cell + 1] == attr &&
        shown_hidden_[cell] == hidden) {
      continue;
    }
    shown_[2 * cell] = code;
    shown_[2 * cell + 1] = attr;
    shown_hidden_[cell] = hidden;
    const int change =
        DrawCell(cell / kColumns, cell % kColumns, code, attr, hidden, force || !shown_valid_);
    if (change != 0 && !unsent_) {
      unsent_ = true;
      unsent_since_ = now;
    }
    if (change == 2) changed = true;
  }
  shown_valid_ = true;
  blink_visible_ = any_blink;
  last_phase_hidden_ = phase_hidden;
  // Frames are paced from the last one sent, so a lone change after a quiet spell (a
  // typed key) is drawn at once and a stream of them at most 60 a second. Changes no
  // one can see ride along with the next frame, or go out a frame's time later.
  if (changed || (unsent_ && now - unsent_since_ >= kFrameSeconds)) SendFrame(now);
}

void TerminalMachine::SendFrame(double now) {
  last_frame_ = now;
  unsent_ = false;
  refresh();
  ++frames_;
}

}  // namespace zeko
