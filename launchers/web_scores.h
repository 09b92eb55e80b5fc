// The browser's high-score table, kept in the site's storage in the score file's text
// form: read at each run's start (so menu choice 3 and a reload show it) and merged
// with what other tabs kept each time a winner enters.
#pragma once

#include <string>

#include "run/game.h"
#include "shared/shared_block.h"

namespace zeko {

// The key the table is kept under: one table for the built-in questions, and one for
// each set of a player's own (`set_suffix`, as LoadedQuestions gives it), so a class
// quiz never pushes the built-in game's winners out.
std::string StoredScoresKey(const std::string& set_suffix);

// Fills places 1 to 10 of *block from the storage under `key`. A damaged table is kept
// aside, told under the picture and started afresh from the block's own.
void LoadStoredScores(SharedBlock* block, const std::string& key);

// From now on each winner's entry is merged into the table stored under `key`.
void KeepStoredScores(Game& game, const std::string& key);

}  // namespace zeko
