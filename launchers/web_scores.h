// The browser's high-score table, kept in the site's storage in the score file's text
// form: read at each run's start (so menu choice 3 and a reload show it) and merged
// with what other tabs kept each time a winner enters.
#pragma once

#include "run/game.h"
#include "shared/shared_block.h"

namespace zeko {

// Fills places 1 to 10 of *block from the storage. A damaged table is kept aside,
// told under the picture and started afresh from the block's own.
void LoadStoredScores(SharedBlock* block);

// From now on each winner's entry is merged into the stored table.
void KeepStoredScores(Game& game);

}  // namespace zeko
