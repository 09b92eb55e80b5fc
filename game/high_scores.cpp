// Placeholder: replaced by the real routines as they land.
#include "game/high_scores.h"

namespace zeko {

void GameOver(Game&) {}
void ShowHighScores(Game&) {}
void SortHighScores(SharedBlock&) {}

}  // namespace zeko
