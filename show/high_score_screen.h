// The high-score table's screen, shown by the attract loop and at game over.
#pragma once

#include "run/game.h"

namespace zeko {

void ShowHighScores(Game& g);

}  // namespace zeko
