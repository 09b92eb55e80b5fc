#include "show/high_score_screen.h"

#include <string>

#include "screen/announce.h"
#include "screen/colors.h"
#include "screen/console.h"
#include "screen/screen_files.h"

namespace zeko {

void ShowHighScores(Game& g) {
  const SharedBlock& block = g.state.block;
  LoadScreen(g, "SCRR.000");
  if (g.scores_kept) {
    // Over the picture's own footer, which tells of a table that lives only while the
    // program runs; as long, in the same colours.
    SetColor(g, LIGHTCYAN, BLUE);
    PrintAt(g, kKeptFooterRow, kKeptFooterColumn, kKeptFooter);
  }
  SetColor(g, BRIGHTWHITE, RED);
  std::string spoken = "KYMMENEN PARASTA.";
  for (int i = 1; i <= 10; ++i) {
    const auto at = static_cast<std::size_t>(i);
    spoken += " " + std::to_string(i) + ". " + block.HighScoreNames[at] + ", " +
              PointsText(block.HighScorePoints[at]) + ".";
    SetCursor(g, i + 8, 27);
    PrintText(g, block.HighScoreNames[at], true);
    SetCursor(g, i + 8, 45);
    PrintNumber(g, block.HighScorePoints[at], true);
  }
  Announce(g, spoken);
}

}  // namespace zeko
