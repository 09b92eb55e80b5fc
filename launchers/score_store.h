// The high-score file on disk, shared by every game that is given it: read at start,
// merged under a lock each time a game's table changes, and always replaced whole and
// synced (platform/safe_file), never through a link. Only a regular file (or a link to
// one), a damaged table or nothing at all is ever replaced: a device, a pipe, a folder
// or a file that never was a table is left as it is, and the game keeps no scores.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "shared/result.h"
#include "shared/shared_block.h"

namespace zeko {

// How long a game waits for another game's merge before it goes on without the lock:
// a lock held for longer (a stuck program, `flock FILE.lock sleep`) never freezes it.
inline constexpr double kScoreLockSeconds = 2.0;

struct KeptTable {
  SharedBlock block;     // the table to show: `base` with places 1 to 10 from the file
  bool writable = true;  // false: shown, but this game's entries are not to be written
  std::string notice;    // one line to tell the player although the table was read
};

// Reads places 1 to 10 from the file into `base`. A missing or empty file is written
// with `base`'s table; a damaged table is moved aside to FILE.damaged (FILE.damaged.2...
// when that is taken) and replaced by it. A table that cannot be locked is shown but
// not kept. The error, one line for the player, means no scores are kept at all: the
// game plays with `base`'s table.
Result<KeptTable> LoadScores(const std::filesystem::path& file, const SharedBlock& base);

// Puts one new entry into the table on disk, as it is now with other games' entries:
// the entry goes into place 11 of the file's table and `sort` (the game's own rule)
// sorts it in. `known` is the table this game knew before the entry: what a missing or
// damaged file starts from. The error, one line, means the entry was not written; the
// game then shows its own table with the entry.
Result<KeptTable> MergeScore(const std::filesystem::path& file, const std::string& name,
                             double points, const SharedBlock& known,
                             const std::function<void(SharedBlock&)>& sort);

}  // namespace zeko
