#include "show/attract.h"

#include <string_view>
#include <vector>

#include "screen/announce.h"
#include "screen/console.h"
#include "screen/screen_files.h"
#include "show/high_score_screen.h"

namespace zeko {
namespace {

constexpr double kWaitSeconds = 7.0;

// One 7-second wait; true as soon as a key came (the key is consumed).
bool KeyDuringWait(Game& g) {
  const double deadline = Deadline(g, kWaitSeconds);
  for (;;) {
    if (!ReadKey(g, deadline).empty()) return true;
    if (ClockReached(g, deadline)) return false;
  }
}

bool KeyDuringWaits(Game& g, int waits) {
  for (int i = 0; i < waits; ++i) {
    if (KeyDuringWait(g)) return true;
  }
  return false;
}

// The help page's last line tells to end with Ctrl+C or by closing the window. Where
// Ctrl+C ends nothing, it says to close the tab instead: the rest of the line moves
// left to keep its two-space gaps, each cell with its own colour.
void SayCloseTheTab(Game& g) {
  constexpr std::string_view kDesktop = "Ctrl+C tai sulje ikkuna";
  constexpr std::string_view kTab = "sulje v\x84lilehti";
  TextPage& page = g.machine.Page();
  for (int row = 1; row <= kRows; ++row) {
    std::string chars;
    for (int column = 1; column <= kColumns; ++column)
      chars += static_cast<char>(page.Char(row, column));
    const std::size_t at = chars.find(kDesktop);
    // Within the frame: the text and the cell before it (whose colour the new text takes).
    if (at == std::string::npos || at == 0 || at + kDesktop.size() >= kColumns - 1) continue;
    struct Cell {
      uint8_t ch, attr;
    };
    std::vector<Cell> line;
    const auto cell = [&](std::size_t i) {
      return Cell{page.Char(row, static_cast<int>(i) + 1), page.Attr(row, static_cast<int>(i) + 1)};
    };
    for (std::size_t i = 0; i < at; ++i) line.push_back(cell(i));
    for (const char c : kTab) line.push_back({static_cast<uint8_t>(c), cell(at - 1).attr});
    for (std::size_t i = at + kDesktop.size(); i + 1 < kColumns; ++i) line.push_back(cell(i));
    while (line.size() + 1 < kColumns) line.push_back({' ', cell(kColumns - 2).attr});
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto offset = static_cast<std::size_t>(CellOffset(row, static_cast<int>(i) + 1));
      page.bytes[offset] = line[i].ch;
      page.bytes[offset + 1] = line[i].attr;
    }
    ++page.generation;
    return;
  }
}

}  // namespace

void AttractLoop(Game& g) {
  LoadScreen(g, "SCMN.000");
  // Said once a pass: the title's later returns would only repeat it.
  Announce(g, PictureWords(g, "SCMN.000"));
  if (!KeyDuringWaits(g, 2)) {
    ShowHighScores(g);
    SaveScreen(g, 1);
    for (;;) {
      if (KeyDuringWaits(g, 2)) break;
      LoadScreen(g, "SCMN.000");
      if (KeyDuringWaits(g, 4)) break;
      RestoreScreen(g, 1);
    }
  }
  LoadScreen(g, "SCQM.000");
  SaveScreen(g, 1);
}

void ShowHelp(Game& g) {
  SaveScreen(g, 3);
  LoadScreen(g, "SCB1.000");
  if (!g.machine.EndsOnCtrlC()) SayCloseTheTab(g);
  Announce(g, PictureWords(g, "SCB1.000"));
  // A raw read: no trap is served while the help page waits, not even the music top-up.
  while (ReadKeyRaw(g).empty()) {
  }
  RestoreScreen(g, 3);
}

}  // namespace zeko
