// The high-score table kept in a file beyond one run: each winner's entry is merged
// into the file as the game enters it, and the game shows the merged table.
#pragma once

#include <filesystem>

#include "run/game.h"

namespace zeko {

// The file is read with LoadScores at start; from then on this keeps it up to date
// (`writable` as LoadScores found it). What goes wrong is told through the machine
// (Machine::Tell: after the game, in the terminal), and the winner is always in the
// table the game shows.
void KeepScores(Game& game, const std::filesystem::path& file, bool writable);

}  // namespace zeko
