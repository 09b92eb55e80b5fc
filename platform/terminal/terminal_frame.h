// A frame's changed cells written straight to the terminal: the cursor placed and each
// cell's bytes written, attributes and colours changed only where they differ from the
// cell before, the whole frame in one write. ncurses keeps the set-up, resizes, whole
// redraws and giving the terminal back; its own picture of the screen is thrown away
// before it draws again, since the cells written here went past it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/terminal_look.h"

namespace zeko {

class TerminalFrame {
 public:
  // Whether cells go to ncurses' screen (a whole redraw, until it is sent) or here.
  bool ThroughCurses() const { return through_curses_; }
  // Every cell is drawn again through ncurses: it clears the terminal first when cells
  // were written past it since it last drew. The capabilities are read again from the
  // terminal description ncurses loaded; a terminal that lacks one leaves every frame
  // to ncurses, and so does `direct` false.
  void BeginRedraw(const TerminalLook& look, bool direct);
  // Before ncurses draws anything of its own (the small-terminal notice): when cells
  // were written past it, it clears the terminal first.
  void BeforeCursesDraws();
  // Appends one cell's bytes at terminal row y, column x (both from 0).
  void Put(int y, int x, const CellLook& cell);
  // Sends what was put in one write, or has ncurses send its redraw.
  void Send();

 private:
  void Append(const char* capability);
  static void AppendTo(std::string& out, const char* capability);
  void Attributes(bool bold, bool underline, bool reverse, short pair);
  void Colours(int foreground, int background);
  // The bytes that set this colour with this capability (setaf/setab or setf/setb).
  const std::string& ColourCode(std::vector<std::pair<int, std::string>>& codes,
                                const char* capability, int colour);
  void BackToNormal();
  void ReadCapabilities(const TerminalLook& look);

  bool usable_ = false;
  bool utf8_ = true;
  bool colours_ = false;
  bool through_curses_ = true;  // until ncurses has drawn the first page
  bool written_past_ = false;   // cells written here since ncurses last drew
  int no_colour_video_ = 0;     // attributes that cannot go with colours (ncv)
  // The capabilities (terminfo's own strings, owned by ncurses).
  const char* move_ = nullptr;
  const char* normal_ = nullptr;
  const char* bold_ = nullptr;
  const char* underline_ = nullptr;
  const char* reverse_ = nullptr;
  const char* foreground_ = nullptr;
  const char* background_ = nullptr;
  const char* default_colours_ = nullptr;
  bool ansi_colours_ = true;  // setaf/setab rather than setf/setb (blue and red swapped)
  // Each colour's bytes, once worked out (see ColourCode).
  std::vector<std::pair<int, std::string>> foreground_codes_;
  std::vector<std::pair<int, std::string>> background_codes_;

  // What the terminal does now; ncurses leaves it at the normal attributes and default
  // colours after every refresh, and each frame here ends so too.
  int row_ = -1;  // the cursor, -1 when not known
  int column_ = -1;
  bool bold_on_ = false;
  bool underline_on_ = false;
  bool reverse_on_ = false;
  int foreground_on_ = -1;  // -1: the terminal's default colour
  int background_on_ = -1;
  std::string out_;
};

}  // namespace zeko
