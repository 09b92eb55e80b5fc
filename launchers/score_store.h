// The high-score file on disk, shared by every game that is given it: read at start,
// merged under a lock each time a game's table changes, and always replaced whole and
// synced (platform/safe_file), never through a link.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "shared/shared_block.h"

namespace zeko {

// Fills places 1 to 10 of *block from the file. A missing file is written with the
// block's table. A damaged one is moved aside to FILE.damaged and replaced by the
// block's table. Returns "" or one line for the player.
std::string LoadScores(const std::filesystem::path& file, SharedBlock* block);

// Puts one new entry into the table on disk, as it is now with other games' entries:
// the entry goes into place 11 and `sort` (the game's own rule) sorts it in. Leaves
// the merged table in *table, which comes in as the table this game knew before the
// entry: what a missing or damaged file starts from. Returns "" or one line.
std::string MergeScore(const std::filesystem::path& file, const std::string& name, double points,
                       SharedBlock* table, const std::function<void(SharedBlock&)>& sort);

}  // namespace zeko
