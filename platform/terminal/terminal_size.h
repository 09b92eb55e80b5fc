// The terminal's size as the screen library is given it. A size the terminal reports
// can be anything up to 65535 x 65535; the screen library allocates every cell of it,
// and its coordinates overflow well before that. The page is 80 x 25: the library never
// needs more than a generous real terminal, and a bigger size is refused with a notice.
#pragma once

namespace zeko {

// Above a 4K display with a small font.
inline constexpr int kMaxTerminalRows = 320;
inline constexpr int kMaxTerminalColumns = 640;

struct TerminalSize {
  int height = 0;
  int width = 0;
  bool Absurd() const { return height > kMaxTerminalRows || width > kMaxTerminalColumns; }
};

// The size the terminal on stdout reports (0 x 0 when it reports none).
TerminalSize ReportedTerminalSize();

// Has the screen library read the reported size clamped to the limits: it takes LINES
// and COLUMNS from the environment over the terminal's own report, at its start and at
// each resize. Gives the size it will read (0 x 0: the terminal reports none, and the
// library is left to its own).
TerminalSize ClampTerminalSizeForCurses();

}  // namespace zeko
