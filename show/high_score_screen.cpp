#include "show/high_score_screen.h"

#include "screen/colors.h"
#include "screen/console.h"
#include "screen/screen_files.h"

namespace zeko {

void ShowHighScores(Game& g) {
  const SharedBlock& block = g.state.block;
  LoadScreen(g, "SCRR.000");
  SetColor(g, BRIGHTWHITE, RED);
  for (int i = 1; i <= 10; ++i) {
    const auto at = static_cast<std::size_t>(i);
    SetCursor(g, i + 8, 27);
    PrintText(g, block.HighScoreNames[at], true);
    SetCursor(g, i + 8, 45);
    PrintNumber(g, block.HighScorePoints[at], true);
  }
}

}  // namespace zeko
