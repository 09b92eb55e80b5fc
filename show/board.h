// The game board's four panels, the lamps, and the scoreboard drawn into them.
#pragma once

#include "run/game.h"

namespace zeko {

void DrawBoard(Game& g);
void DrawScoreboard(Game& g);

// The 33-character name bar: a right half block, 31 full blocks, a left half block.
inline constexpr const char* kNameBar =
    "\xDE\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDD";

}  // namespace zeko
