// The terminal's frame path: which cells changed (the page against the bytes shown),
// how each looks, and how a frame reaches the terminal.
#include "platform/terminal/terminal_frame.h"

#include <curses.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/cp437.h"
#include "platform/terminal/terminal_machine.h"
#include "platform/vga_palette.h"
// Last: it defines macros named after every capability.
#include <term.h>

namespace zeko {
namespace {

const char* Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value == nullptr || value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

bool Flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// setf/setb number their colours blue-first: red and blue (and cyan and yellow) swap.
int NonAnsiColour(int colour) {
  static constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (colour & ~7) | kSwap[colour & 7];
}

// A wake-up for a frame comes this much after the frame falls due, so that a clock
// read a hair early does not find it still a whole wait away.
constexpr double kWakeMarginSeconds = 0.00005;

}  // namespace

void TerminalFrame::ReadCapabilities(const TerminalLook& look) {
  utf8_ = look.utf8;
  colours_ = look.colours != 0;
  move_ = Capability("cup");
  normal_ = Capability("sgr0");
  bold_ = Capability("bold");
  underline_ = Capability("smul");
  reverse_ = Capability("rev");
  foreground_ = Capability("setaf");
  background_ = Capability("setab");
  ansi_colours_ = foreground_ != nullptr && background_ != nullptr;
  if (!ansi_colours_) {
    foreground_ = Capability("setf");
    background_ = Capability("setb");
  }
  default_colours_ = Capability("op");
  foreground_codes_.clear();
  background_codes_.clear();
  no_colour_video_ = std::max(tigetnum(const_cast<char*>("ncv")), 0);
  // A terminal that scrolls when its last cell is written (automatic margins without
  // the newline glitch) is left to ncurses, which knows how to fill that cell.
  const bool scrolls_at_corner = Flag("am") && !Flag("xenl");
  usable_ = move_ != nullptr && normal_ != nullptr && !scrolls_at_corner &&
            (!colours_ ||
             (foreground_ != nullptr && background_ != nullptr && default_colours_ != nullptr));
}

void TerminalFrame::BeginRedraw(const TerminalLook& look, bool direct) {
  ReadCapabilities(look);
  usable_ = usable_ && direct;
  BeforeCursesDraws();
  through_curses_ = true;
  out_.clear();
}

void TerminalFrame::BeforeCursesDraws() {
  // ncurses' picture of the terminal misses what was written here: it starts afresh.
  if (written_past_) clearok(curscr, TRUE);
  written_past_ = false;
}

void TerminalFrame::Append(const char* capability) { AppendTo(out_, capability); }

void TerminalFrame::AppendTo(std::string& out, const char* capability) {
  // Delays ($<5>) are for terminals of old; the rest is copied as it is.
  for (const char* at = capability; *at != '\0'; ++at) {
    if (at[0] == '$' && at[1] == '<') {
      const char* end = std::strchr(at, '>');
      if (end != nullptr) {
        at = end;
        continue;
      }
    }
    out += *at;
  }
}

void TerminalFrame::Colours(int foreground, int background) {
  if (foreground == foreground_on_ && background == background_on_) return;
  if (foreground < 0 || background < 0) {
    Append(default_colours_);
    foreground_on_ = background_on_ = -1;
    if (foreground < 0 && background < 0) return;
  }
  if (foreground != foreground_on_) {
    out_ += ColourCode(foreground_codes_, foreground_, foreground);
    foreground_on_ = foreground;
  }
  if (background != background_on_) {
    out_ += ColourCode(background_codes_, background_, background);
    background_on_ = background;
  }
}

const std::string& TerminalFrame::ColourCode(std::vector<std::pair<int, std::string>>& codes,
                                             const char* capability, int colour) {
  for (const auto& [known, code] : codes) {
    if (known == colour) return code;
  }
  // Worked out once a colour: the page uses a dozen, a frame may change them hundreds
  // of times (the title), and each tiparm reads the capability afresh.
  std::string code;
  AppendTo(code, tiparm(capability, ansi_colours_ ? colour : NonAnsiColour(colour)));
  codes.emplace_back(colour, std::move(code));
  return codes.back().second;
}

void TerminalFrame::Attributes(bool bold, bool underline, bool reverse, short pair) {
  int foreground = -1;
  int background = -1;
  if (pair != 0) {
    short f = -1;
    short b = -1;
    pair_content(pair, &f, &b);
    foreground = f;
    background = b;
    // What cannot be shown with colours is left off, as ncurses does.
    if ((no_colour_video_ & 32) != 0) bold = false;
    if ((no_colour_video_ & 2) != 0) underline = false;
    if ((no_colour_video_ & 4) != 0) reverse = false;
  }
  if ((bold_on_ && !bold) || (underline_on_ && !underline) || (reverse_on_ && !reverse)) {
    // Only the normal attributes turn one off; they also give the default colours.
    Append(normal_);
    bold_on_ = underline_on_ = reverse_on_ = false;
    foreground_on_ = background_on_ = -1;
  }
  if (bold && !bold_on_ && bold_ != nullptr) Append(bold_);
  if (underline && !underline_on_ && underline_ != nullptr) Append(underline_);
  if (reverse && !reverse_on_ && reverse_ != nullptr) Append(reverse_);
  bold_on_ = bold;
  underline_on_ = underline;
  reverse_on_ = reverse;
  if (colours_) Colours(foreground, background);
}

void TerminalFrame::BackToNormal() {
  if (bold_on_ || underline_on_ || reverse_on_) {
    Append(normal_);
  } else if (foreground_on_ >= 0 || background_on_ >= 0) {
    Append(default_colours_);
  }
  bold_on_ = underline_on_ = reverse_on_ = false;
  foreground_on_ = background_on_ = -1;
  row_ = column_ = -1;
}

void TerminalFrame::Put(int y, int x, const CellLook& cell) {
  if (y != row_ || x != column_) Append(tiparm(move_, y, x));
  Attributes(cell.bold, cell.underline, cell.reverse, cell.pair);
  if (utf8_) {
    AppendUtf8(out_, cell.glyph);
  } else {
    out_ += static_cast<char>(cell.glyph);
  }
  // The cursor stands on the next cell, unless the glyph was not one cell wide or the
  // line ended (a terminal waits there to wrap).
  row_ = y;
  column_ = x + 1;
  if (x + 1 >= COLS || (utf8_ && wcwidth(static_cast<wchar_t>(cell.glyph)) != 1)) {
    row_ = column_ = -1;
  }
}

void TerminalFrame::Send() {
  if (through_curses_) {
    refresh();
    through_curses_ = !usable_;
    return;
  }
  if (out_.empty()) return;
  BackToNormal();
  const char* at = out_.data();
  std::size_t left = out_.size();
  while (left > 0) {
    const ssize_t put = write(STDOUT_FILENO, at, left);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;  // a terminal gone: the hang-up ends the game
    at += put;
    left -= static_cast<std::size_t>(put);
  }
  out_.clear();
  written_past_ = true;
}

// --- The machine's frames ---

double TerminalMachine::NextFrameTime() {
  // From the last slot looked at, sent or not: a roulette that drew the same digit
  // again has had its frame too.
  return std::max(std::max(last_frame_, last_slot_) + kFrameSeconds + kWakeMarginSeconds, Now());
}

double TerminalMachine::NextFrameNeeded(double now) {
  double next = kNoDeadline;
  if (!open_ || too_small_) return next;  // nothing is drawn until a resize (a signal)
  // A change not drawn yet (the frame pacing held it back) goes out at the next slot.
  if (shown_valid_ && std::memcmp(PageToShow(), shown_.data(), kVisibleBytes) != 0) {
    next = last_frame_ + kFrameSeconds;
  }
  if (unsent_) next = std::min(next, std::max(last_frame_, unsent_since_) + kFrameSeconds);
  if (blink_visible_) {
    next = std::min(next, (std::floor(now / kBlinkHalfSeconds) + 1) * kBlinkHalfSeconds);
  }
  return next + kWakeMarginSeconds;
}

void TerminalMachine::Flush() {
  CheckSignals();
  Render(false);
  if (unsent_ && open_ && !too_small_) SendFrame(Now());
}

void TerminalMachine::RenderIfDue() {
  const double now = Now();
  if (now - last_frame_ < kFrameSeconds) return;
  last_slot_ = now;
  Render(false);
}

int TerminalMachine::DrawCell(int row, int column, uint8_t code, uint8_t attr, bool hidden,
                              bool force) {
  const CellLook cell = LookOfCell(look_, code, attr, hidden);
  const char32_t glyph = cell.glyph;
  const attr_t attrs = (cell.bold ? A_BOLD : A_NORMAL) | (cell.underline ? A_UNDERLINE : A_NORMAL) |
                       (cell.reverse ? A_REVERSE : A_NORMAL);
  const short pair = cell.pair;
  const int y = origin_row_ + row;
  const int x = origin_column_ + column;
  const uint64_t drawn_as = static_cast<uint64_t>(glyph) << 32 | static_cast<uint64_t>(attrs) |
                            static_cast<uint64_t>(static_cast<uint16_t>(pair)) << 48;
  // A blank shows only its background: its foreground and intensity cannot be seen.
  const bool plain_blank = glyph == ' ' && (attrs & (A_UNDERLINE | A_REVERSE)) == 0;
  const uint64_t looks_as =
      plain_blank ? uint64_t{1} << 63 | static_cast<uint64_t>(cell.background) : drawn_as;
  const auto at = static_cast<std::size_t>(row * kColumns + column);
  if (!force && drawn_as_[at] == drawn_as) return 0;
  const int change = force || looks_as_[at] != looks_as ? 2 : 1;
  drawn_as_[at] = drawn_as;
  looks_as_[at] = looks_as;
  // A whole redraw follows erase(), which left every cell a blank on black: such a cell
  // is already there (the cleared page at start is all of them).
  if (force && plain_blank && cell.background == 0) return change;
  if (!frame_.ThroughCurses()) {
    // A cell that only looks as it did (a blank in another foreground) is left as it is:
    // the title then goes out in 7 KB instead of ncurses' 10 KB.
    if (change == 2) frame_.Put(y, x, cell);
  } else if (look_.utf8) {
    const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    cchar_t drawn;
    setcchar(&drawn, text, attrs, pair, nullptr);
    mvadd_wch(y, x, &drawn);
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
  const uint8_t* page = PageToShow();
  if (!force && !unsent_ && shown_valid_ && std::memcmp(page, shown_.data(), kVisibleBytes) == 0 &&
      (!blink_visible_ || phase_hidden == last_phase_hidden_)) {
    return;
  }
  bool changed = false;
  const bool blink_on = !options_.no_blink;
  const bool redraw = force || !shown_valid_;
  // A whole redraw goes through ncurses (stdscr, then its refresh); changed cells go
  // straight to the terminal.
  // A screen reader follows the cursor, which only ncurses' frames leave in the field.
  if (redraw) frame_.BeginRedraw(look_, !options_.screen_reader);
  // Looks at one cell; a cell that shows as it did is left alone.
  const auto look_at = [&](int cell) {
    const uint8_t code = page[2 * cell];
    const uint8_t attr = page[2 * cell + 1];
    const bool blink = Blinks(attr, blink_on);
    const bool hidden = blink && phase_hidden;
    if (!redraw && shown_[2 * cell] == code && shown_[2 * cell + 1] == attr &&
        shown_hidden_[cell] == hidden) {
      return;
    }
    if (!redraw && Blinks(shown_[2 * cell + 1], blink_on)) --blinking_cells_;
    if (blink) ++blinking_cells_;
    shown_[2 * cell] = code;
    shown_[2 * cell + 1] = attr;
    shown_hidden_[cell] = hidden;
    const int change = DrawCell(cell / kColumns, cell % kColumns, code, attr, hidden, redraw);
    if (change != 0 && !unsent_) {
      unsent_ = true;
      unsent_since_ = now;
    }
    if (change == 2) changed = true;
  };
  if (redraw || (blink_visible_ && phase_hidden != last_phase_hidden_)) {
    // Every cell: the blink phase turned, or nothing is known of the terminal.
    if (redraw) blinking_cells_ = 0;
    for (int cell = 0; cell < kVisibleBytes / 2; ++cell) look_at(cell);
  } else {
    // The same blink phase: only cells whose bytes changed can look different.
    ForCellsThatDiffer(page, shown_.data(), look_at);
  }
  shown_valid_ = true;
  blink_visible_ = blinking_cells_ > 0;
  last_phase_hidden_ = phase_hidden;
  // Frames are paced from the last one sent, so a lone change after a quiet spell (a
  // typed key) is drawn at once and a stream of them at most 60 a second. Changes no
  // one can see ride along with the next frame, or go out a frame's time later.
  if (holding_clear_) return;
  if (changed || (unsent_ && now - unsent_since_ >= kFrameSeconds)) SendFrame(now);
}

void TerminalMachine::SendFrame(double now) {
  last_frame_ = now;
  unsent_ = false;
  PlaceReaderCursor();
  frame_.Send();
  if (++frames_ == 1 && options_.after_first_frame) options_.after_first_frame();
}

}  // namespace zeko
