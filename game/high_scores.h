// Game over and the ten-place high-score table in the shared block.
#pragma once

#include "run/game.h"

namespace zeko {

// Announces the end, enters the winner, shows the table and waits for a key;
// the caller then goes back to the restart point.
void GameOver(Game& g);
// The exchange sort of elements 1 to 11, highest points first (ties exchange too).
void SortHighScores(SharedBlock& block);

}  // namespace zeko
