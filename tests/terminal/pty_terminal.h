// Runs a program in a pseudo-terminal and decodes what it draws with a real
// terminal emulator (libvterm), so tests can read the screen a player would see.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace zeko::test {

struct ScreenCell {
  char32_t ch = 0;  // 0 for an empty cell
  bool fg_default = true;
  bool bg_default = true;
  int fg_index = -1;  // palette index when the colour was given as one, else -1
  int bg_index = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
};

class PtyTerminal {
 public:
  // utf8 false: the terminal decodes its input as 8-bit characters, as an old or
  // misconfigured terminal does.
  PtyTerminal(int rows = 25, int columns = 80, bool utf8 = true);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts the program with these arguments; `env` entries are set (an empty value
  // unsets). The working folder is `folder` when given. Without `controlling`, the
  // program runs in a session of its own, as `setsid` starts it: closing the terminal
  // then sends it no hang-up signal.
  void Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& folder = "", const std::string& stderr_path = "",
             bool controlling = true);

  // Reads and decodes output until `done` holds or `seconds` pass.
  bool WaitFor(const std::function<bool()>& done, double seconds = 20);
  // Waits for the program to end; its wait status, or -1 on timeout (then killed).
  // Without `read_output` nothing it writes is taken meanwhile.
  int WaitExit(double seconds = 20, bool read_output = true);
  // Closes the terminal as a closed window does.
  void Hangup();
  pid_t Pid() const { return child_; }

  void Type(const std::string& bytes);
  // false: the terminal never answers the program's questions (the cursor position),
  // as some terminals and slow links do not.
  void Answering(bool on) { answering_ = on; }
  void Resize(int rows, int columns);
  // Only the size the program reads (TIOCSWINSZ) changes, not the emulator's: for
  // sizes no emulator should allocate. Before Start, the size the program starts in.
  void ReportSize(int rows, int columns);
  void Signal(int sig);

  ScreenCell Cell(int row, int column);  // 1-based
  std::u32string Row(int row);           // the row's characters, empty cells as blanks
  std::string RowUtf8(int row);
  const std::string& Output() const { return output_; }  // every byte the program wrote
  // Where the terminal's cursor stands (1-based row, column) and whether it is shown.
  std::pair<int, int> CursorAt() const;
  bool CursorVisible() const { return cursor_visible_; }
  // How often the cell at (row, column) has been written since the last call.
  int TakeWrites(int row, int column);

  // The terminal settings as the program found them, and as they are now.
  const termios& Before() const { return before_; }
  termios Now() const;

 private:
  void Pump(int timeout_ms);

  int rows_;
  int columns_;
  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  int status_ = -1;
  termios before_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  bool answering_ = true;
  bool cursor_visible_ = true;
  std::vector<int> writes_;  // per cell, row by row
  friend struct ScreenEvents;
};

// Wait status helpers.
bool ExitedWith(int status, int code);
bool KilledBy(int status, int sig);

}  // namespace zeko::test
