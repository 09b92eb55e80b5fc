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
