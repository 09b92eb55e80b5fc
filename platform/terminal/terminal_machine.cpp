#include "platform/terminal/terminal_machine.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <ctime>
#include <exception>
#include <utility>

#include "platform/messages/translation.h"
#include "platform/terminal/terminal_look.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/terminal_size.h"

namespace zeko {
namespace {

constexpr double kPollSeconds = 0.001;
// A wait with nothing to wake it still looks round this often (signals, a lost wake-up).
constexpr double kLongestSleepSeconds = 1.0;
// How soon a wait looks again at a key read in part (a lone ESC, half a UTF-8 character).
constexpr double kPendingKeySeconds = 0.005;
// With the idle yield on, the keyboard is read when the idle wait saw input arrive;
// this is the longest it goes unread while the game is busy and never idles.
constexpr double kBusyPollSeconds = 0.02;
}  // namespace

TerminalMachine::TerminalMachine(const TerminalOptions& options) : options_(options) {
  // The naive form, polling without pause, for side-by-side measurements only.
  const char* no_idle = std::getenv("ZEKO_NO_IDLE");
  idle_yield_ = no_idle == nullptr || *no_idle == '\0' || std::strcmp(no_idle, "0") == 0;
}

TerminalMachine::~TerminalMachine() { Close(); }

Result<std::unique_ptr<TerminalMachine>> TerminalMachine::Open(const TerminalOptions& options) {
  std::unique_ptr<TerminalMachine> machine(new TerminalMachine(options));
  if (Status started = machine->Start(); !started) {
    return Result<std::unique_ptr<TerminalMachine>>::Failed(std::move(started.error));
  }
  return {std::move(machine), ""};
}

OpenedMachine OpenTerminal(const FrontEndOptions& options) {
  Result<std::unique_ptr<TerminalMachine>> opened = TerminalMachine::Open(options);
  if (!opened) return OpenedMachine::Failed(opened.error);
  return {std::move(*opened.value), ""};
}

Status TerminalMachine::Start() {
  // The character set is all ncurses takes from the locale (the programs choose the
  // messages' language): the other categories would cost the title page a file each,
  // and the numbers the game reads and writes stay in the C locale's form.
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (SessionActive()) {
    return Status::Failed(Tr("the terminal is already in use by this program"));
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    return Status::Failed(term && *term
                              ? Tr("TERM is 'dumb': the game needs a full-screen terminal (for "
                                   "instance TERM=xterm-256color)")
                              : Tr("TERM is not set: the game needs a full-screen terminal (for "
                                   "instance TERM=xterm-256color)"));
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return Status::Failed(Tr("standard input and output must be a terminal"));
  }
  SaveTerminalModes();
  // A C or POSIX locale (ssh, containers) says nothing of the terminal itself: ask
  // it, and where it is UTF-8 draw and read UTF-8 through a locale that has it.
  bool terminal_utf8 = utf8;
  if (!utf8 && ProbeUtf8(&typeahead_).value_or(false)) {
    terminal_utf8 = true;
    saved_ctype_ = std::setlocale(LC_CTYPE, nullptr);
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      if (std::setlocale(LC_CTYPE, name) != nullptr &&
          std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
        utf8 = true;
        break;
      }
    }
  }
  decoder_ = TerminalKeyDecoder(terminal_utf8);

  ClampTerminalSizeForCurses();
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    ForgetTerminalModes();
    return Status::Failed(
        Tr("unknown terminal type '{1}' (set TERM to one this system knows, for instance "
           "xterm-256color)",
           {term}));
  }
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(screen);
    RestoreTerminalModes();
    ForgetTerminalModes();
    return Status::Failed(Tr("terminal type '{1}' cannot place the cursor", {term}));
  }
  screen_ = screen;
  BeginSession();
  // Until a program has once left and come back, ncurses writes out its buffer after
  // every cursor move: a frame went out as a write per row (and the roulette's digit
  // as two). Leaving and coming back at once, before colours or anything else are set
  // up, makes every frame after it one write.
  endwin();
  doupdate();

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Keys are read through a pad: reading through stdscr would refresh it first and
  // send cells the frame pacing holds back (the cleared page before the title).
  WINDOW* keyboard = newpad(1, 1);
  keyboard_ = keyboard;
  // Keys are decoded from the raw bytes (terminal_keys): the terminal description
  // often does not match the terminal, and its sequences must never be typed as text.
  keypad(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  if (keyboard != nullptr) {
    keypad(keyboard, FALSE);
    nodelay(keyboard, TRUE);
  }
  // A frame is always finished: ncurses would otherwise stop drawing to look for
  // typeahead, cutting a frame into pieces with a poll between them.
  typeahead(-1);
  // A screen reader follows the cursor: with --screen-reader each frame leaves it where
  // the typing is (PlaceReaderCursor).
  leaveok(stdscr, options_.screen_reader ? FALSE : TRUE);
  curs_set(0);
  if (const std::optional<bool> caps = ConsoleCapsLock()) {
    console_ = true;
    console_caps_ = *caps;
  }

  look_.mono = options_.mono;
  look_.no_blink = options_.no_blink;
  look_.utf8 = utf8;
  look_.SetUpColours();
  open_ = true;
  // The cleared terminal goes out at once, in one small write of ncurses' own, and is
  // no page frame: the first page drawn (the title) is then written as changed cells,
  // in one write and a third fewer bytes than ncurses' whole redraw, and does not wait
  // a frame's time behind the clearing.
  holding_clear_ = true;
  HandleResize();
  holding_clear_ = false;
  if (!too_small_) {
    frame_.Send();
    unsent_ = false;
  }
  last_frame_ = -1;
  return Status::Done();
}

void TerminalMachine::Close() {
  if (!open_) return;
  open_ = false;
  curs_set(1);
  if (keyboard_ != nullptr) delwin(static_cast<WINDOW*>(keyboard_));
  keyboard_ = nullptr;
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  std::fflush(stdout);
  RestoreTerminalModes();
  EndSession();
  if (!saved_ctype_.empty()) std::setlocale(LC_CTYPE, saved_ctype_.c_str());
  for (const std::string& line : told_) {
    std::fprintf(stderr, "%s: %s\n", options_.program.c_str(), line.c_str());
  }
  told_.clear();
}

void TerminalMachine::CheckSignals() {
  const int sig = PendingSignal();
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
  if (Now() - last_poll_ >= (idle_yield_ ? kBusyPollSeconds : kPollSeconds)) {
    ReadInput();
    echo_pending_ = echo_pending_ || !Keys().Empty();
  }
  RenderIfDue();
}

void TerminalMachine::Idle(double until) {
  CheckSignals();
  // A key read since the last wait has had its echo drawn by now: it goes out at
  // once, whatever the frame pacing says.
  if (echo_pending_) {
    echo_pending_ = false;
    Flush();
  } else {
    RenderIfDue();
  }
  if (!idle_yield_) return;
  const double now = Now();
  const double wake = std::min(until, NextFrameNeeded(now));
  if (wake <= now) return;
  // Sleeps in the kernel until the wake-up, a key or a signal (a resize); a key is
  // read at once, so the next wait sleeps again.
  struct pollfd input {
    STDIN_FILENO, POLLIN, 0
  };
  double seconds = std::min(wake - now, kLongestSleepSeconds);
  // A lone ESC becomes the Esc key only once its wait has run out with nothing after
  // it: a half-read key is looked at again soon.
  if (decoder_.Pending()) seconds = std::min(seconds, kPendingKeySeconds);
  const timespec timeout = TimespecOf(seconds);
  if (ppoll(&input, 1, &timeout, nullptr) != 0 || decoder_.Pending()) {
    ReadInput();
    echo_pending_ = true;
  } else {
    // The input was watched all through the sleep and nothing came: PollInput's
    // backstop need not ask ncurses again (a poll every other roulette frame). A
    // resize that came between two waits is still read.
    last_poll_ = Now();
    if (TakeResize()) ReadInput();
  }
  // A terminal that is gone (closed without a hang-up signal reaching us) ends the
  // game as Ctrl+C does, instead of polling a dead descriptor for ever.
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) RequestEnd(SIGHUP);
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
  const timespec wait = TimespecOf(seconds);
  nanosleep(&wait, nullptr);
}

void TerminalMachine::Sound(const Tone& note) { sound_.Play(note); }

void TerminalMachine::Silence() { sound_.Silence(); }

void TerminalMachine::HandleResize() {
  if (!open_) return;
  // ncurses read the size from LINES and COLUMNS (ClampTerminalSizeForCurses), which
  // may be a resize behind: a resize it took while they still held the last size.
  const TerminalSize size = ClampTerminalSizeForCurses();
  if (size.height > 0 && (size.height != LINES || size.width != COLS)) {
    resize_term(size.height, size.width);
  }
  const TerminalSize reported = ReportedTerminalSize();
  too_small_ = reported.Absurd() || LINES < kRows || COLS < kColumns;
  erase();
  shown_valid_ = false;
  if (too_small_) {
    const std::string notice =
        reported.Absurd()
            ? Tr("ZEKO 7000 cannot use a terminal of {1}x{2}: at most {3}x{4}",
                 {std::to_string(reported.width), std::to_string(reported.height),
                  std::to_string(kMaxTerminalColumns), std::to_string(kMaxTerminalRows)})
            : Tr("ZEKO 7000 needs a terminal of at least 80x25 (this one is {1}x{2})",
                 {std::to_string(COLS), std::to_string(LINES)});
    frame_.BeforeCursesDraws();
    attrset(look_.colours != 0 ? COLOR_PAIR(look_.PairOf(7, 0)) : A_NORMAL);
    mvaddnstr(0, 0, notice.c_str(), COLS);
    attrset(A_NORMAL);
    refresh();
    return;
  }
  origin_row_ = (LINES - kRows) / 2;
  origin_column_ = (COLS - kColumns) / 2;
  Render(true);
}

const uint8_t* TerminalMachine::PageToShow() {
  const uint8_t* page = Page().bytes.data();
  const ReaderAid& r = reader_;
  if (!options_.screen_reader || !r.held || !shown_valid_) return page;
  std::memcpy(to_show_.data(), page, kVisibleBytes);
  const int first = CellOffset(r.held_row, r.held_column);
  const int end = std::min(first + 2 * r.held_width, kVisibleBytes);
  if (first >= 0 && first < end) {
    std::memcpy(to_show_.data() + first, shown_.data() + first,
                static_cast<std::size_t>(end - first));
  }
  return to_show_.data();
}

void TerminalMachine::PlaceReaderCursor() {
  if (!options_.screen_reader) return;
  const bool typing = reader_.typing_row > 0;
  if (typing) {
    wmove(stdscr, origin_row_ + reader_.typing_row - 1,
          origin_column_ + std::min(reader_.typing_column, kColumns) - 1);
  }
  if (typing != reader_cursor_shown_) {
    curs_set(typing ? 1 : 0);
    reader_cursor_shown_ = typing;
  }
}

}  // namespace zeko
