/*
 * Runs a program on a pseudo-terminal and keeps the screen it draws in a libvterm emulator, so
 * tests can type, wait and look at cells. Start forks the program onto the slave side; Pump moves
 * its output from the master side into both the raw log and the emulator. The screen therefore
 * changes only while Pump runs, which WaitFor and WaitExit do in their loops. Rows and columns are
 * 1-based for callers and 0-based inside libvterm. The test keeps the slave open as well, to read
 * the terminal modes after the program has ended.
 */
#include "tests/terminal/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "platform/cp437.h"

namespace zeko::test {
namespace {

// A steady clock, so setting the system time can't shorten or stretch a deadline.
double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// write may take only part of the bytes, so it loops until all are gone, and gives up silently on
// an error. `user` points at the descriptor.
void WriteBack(const char* bytes, size_t length, void* user) {
  const int fd = *static_cast<int*>(user);
  while (length > 0) {
    const ssize_t put = write(fd, bytes, length);
    if (put <= 0) return;
    bytes += put;
    length -= static_cast<size_t>(put);
  }
}

}  // namespace

// What the emulated screen tells of itself: the cells written and the cursor's showing.
struct ScreenEvents {
  static int Damage(VTermRect rect, void* user) {
    auto* t = static_cast<PtyTerminal*>(user);
    for (int row = rect.start_row; row < rect.end_row; ++row) {
      for (int column = rect.start_col; column < rect.end_col; ++column) {
        // End row and column are exclusive, and cells are numbered row by row: at 80 columns, row
        // 1, column 2 is index 82.
        const auto at = static_cast<std::size_t>(row * t->columns_ + column);
        if (at < t->writes_.size()) ++t->writes_[at];
      }
    }
    return 1;
  }
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      static_cast<PtyTerminal*>(user)->cursor_visible_ = value->boolean != 0;
    }
    return 1;
  }
};

PtyTerminal::PtyTerminal(int rows, int columns, bool utf8) : rows_(rows), columns_(columns) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // Close-on-exec keeps the started program from holding the master itself, which would stop
  // Hangup from hanging up the line.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  tcgetattr(slave_, &before_);
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  vterm_output_set_callback(
      vt_,
      [](const char* bytes, size_t length, void* user) {
        auto* self = static_cast<PtyTerminal*>(user);
        // The emulator's answers to terminal queries reach the program as if typed; with
        // answering_ off they are dropped.
        if (self->answering_) WriteBack(bytes, length, &self->master_);
      },
      this);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer, not a copy, for as long as the screen lives.
  static const VTermScreenCallbacks kEvents = [] {
    VTermScreenCallbacks events{};
    events.damage = ScreenEvents::Damage;
    events.settermprop = ScreenEvents::TermProp;
    return events;
  }();
  writes_.assign(static_cast<std::size_t>(rows * columns), 0);
  vterm_screen_set_callbacks(screen_, &kEvents, this);
  // Damage is reported cell by cell and not merged into larger areas, so writes_ counts each
  // write.
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_CELL);
  vterm_screen_reset(screen_, 1);
}

PtyTerminal::~PtyTerminal() {
  // Only a child not yet waited for is killed; once reaped, its process id may belong to another
  // process.
  if (child_ > 0 && status_ == -1) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (vt_ != nullptr) vterm_free(vt_);
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtyTerminal::Start(const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& env, const std::string& folder,
                        const std::string& stderr_path, bool controlling) {
  std::vector<char*> args;
  // execv wants writable char pointers, so the words are copied. `args` points into them, and they
  // must not change before the exec.
  std::vector<std::string> words = argv;
  for (std::string& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // login_tty and the other branch both close the descriptor they are given, so they get a
    // duplicate.
    const int slave = dup(slave_);
    if (controlling) {
      if (login_tty(slave) != 0) _exit(126);
    } else {
      // A new session without a controlling terminal: the program has the terminal on descriptors
      // 0 to 2 only.
      setsid();
      for (int fd = 0; fd <= 2; ++fd) dup2(slave, fd);
      close(slave);
    }
    if (!stderr_path.empty()) {
      const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0) _exit(126);
      dup2(err, STDERR_FILENO);
      close(err);
    }
    for (const auto& [name, value] : env) {
      // An empty value removes the variable instead of setting it to nothing.
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    // Comes after chdir, so a relative program path is looked up in `folder`. Status 126 means the
    // set-up failed, 127 the exec.
    execv(args[0], args.data());
    _exit(127);
  }
}

void PtyTerminal::Pump(int timeout_ms) {
  struct pollfd p {
    master_, POLLIN, 0
  };
  if (poll(&p, 1, timeout_ms) <= 0) return;
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return;
    output_.append(buffer, static_cast<size_t>(got));
    vterm_input_write(vt_, buffer, static_cast<size_t>(got));
    struct pollfd again {
      master_, POLLIN, 0
    };
    // Goes on reading without waiting until nothing is left, so one call takes in a whole burst.
    if (poll(&again, 1, 0) <= 0) return;
  }
}

bool PtyTerminal::WaitFor(const std::function<bool()>& done, double seconds) {
  const double end = Seconds() + seconds;
  for (;;) {
    // Checked before the clock, so the condition gets one more look after the last Pump, and at
    // least one with zero seconds.
    if (done()) return true;
    if (Seconds() >= end) return false;
    Pump(20);
  }
}

int PtyTerminal::WaitExit(double seconds, bool read_output) {
  if (status_ != -1) return status_;
  const double end = Seconds() + seconds;
  while (Seconds() < end) {
    if (read_output) {
      // Without reading, the program may block once the terminal's buffer is full.
      Pump(10);
    } else {
      usleep(10000);
    }
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      // Takes in what was written between the last read and the exit.
      Pump(0);
      status_ = status;
      return status_;
    }
  }
  kill(child_, SIGKILL);
  waitpid(child_, nullptr, 0);
  // This call returns -1 but stores -2, so later calls return at once and the destructor won't
  // kill again. ExitedWith and KilledBy reject both.
  status_ = -2;
  return -1;
}

void PtyTerminal::Type(const std::string& bytes) {
  WriteBack(bytes.data(), bytes.size(), &master_);
}

void PtyTerminal::Hangup() {
  if (master_ >= 0) close(master_);
  // Keeps the destructor from closing the descriptor a second time.
  master_ = -1;
}

// Changes the size the kernel reports but not the emulator's, unlike Resize.
void PtyTerminal::ReportSize(int rows, int columns) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::Resize(int rows, int columns) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
  vterm_set_size(vt_, rows, columns);
  rows_ = rows;
  columns_ = columns;
  // The index depends on the column count, so old counts would land on wrong cells.
  writes_.assign(static_cast<std::size_t>(rows * columns), 0);
}

void PtyTerminal::Signal(int sig) { kill(child_, sig); }

termios PtyTerminal::Now() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

ScreenCell PtyTerminal::Cell(int row, int column) {
  VTermPos pos{row - 1, column - 1};
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, pos, &raw);
  ScreenCell cell;
  cell.ch = raw.chars[0];
  cell.fg_default = VTERM_COLOR_IS_DEFAULT_FG(&raw.fg);
  cell.bg_default = VTERM_COLOR_IS_DEFAULT_BG(&raw.bg);
  // Set only for palette colours; otherwise the index keeps ScreenCell's initial value.
  if (VTERM_COLOR_IS_INDEXED(&raw.fg)) cell.fg_index = raw.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&raw.bg)) cell.bg_index = raw.bg.indexed.idx;
  cell.bold = raw.attrs.bold;
  cell.underline = raw.attrs.underline != 0;
  cell.reverse = raw.attrs.reverse;
  return cell;
}

std::pair<int, int> PtyTerminal::CursorAt() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

int PtyTerminal::TakeWrites(int row, int column) {
  const auto at = static_cast<std::size_t>((row - 1) * columns_ + column - 1);
  if (at >= writes_.size()) return 0;
  const int n = writes_[at];
  // Reading clears the count, so the next call tells only of writes since this one.
  writes_[at] = 0;
  return n;
}

std::u32string PtyTerminal::Row(int row) {
  std::u32string text;
  for (int column = 1; column <= columns_; ++column) {
    const char32_t ch = Cell(row, column).ch;
    // A cell never written holds 0 and becomes a space, which keeps text positions in step with
    // columns.
    text.push_back(ch == 0 ? U' ' : ch);
  }
  return text;
}

std::string PtyTerminal::RowUtf8(int row) {
  std::string text;
  for (char32_t ch : Row(row)) AppendUtf8(text, ch);
  return text;
}

bool ExitedWith(int status, int code) {
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}
bool KilledBy(int status, int sig) {
  return status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == sig;
}

}  // namespace zeko::test
