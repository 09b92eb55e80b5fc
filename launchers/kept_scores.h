// The high-score table kept in a file beyond one run: each winner's entry is merged
// into the file as the game enters it, and the game shows the merged table.
#pragma once

#include <filesystem>

#include "run/game.h"

namespace zeko {

// The file is read with LoadScores at start; from then on this keeps it up to date.
// A file that cannot be written was reported when it was loaded: nothing can be shown
// over the game's screen.
void KeepScores(Game& game, const std::filesystem::path& file);

}  // namespace zeko
