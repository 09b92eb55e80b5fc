// The high-score table as a small text file a player can read: places 1 to 10, one
// "NAME<TAB>POINTS" line each, best first, names in UTF-8 (CP437 inside the game).
#pragma once

#include <string>
#include <string_view>

#include "shared/shared_block.h"

namespace zeko {

inline constexpr int kScorePlaces = 10;

std::string FormatScoreFile(const SharedBlock& block);

// Reads places 1 to 10 into *block, leaving the rest of it alone. Accepts only what
// FormatScoreFile could have written (any whole points, names of at most 16 CP437
// characters, best first); anything else leaves *block untouched and returns one
// line saying what is wrong. Returns "" when the table was read.
std::string ParseScoreFile(std::string_view text, SharedBlock* block);

}  // namespace zeko
