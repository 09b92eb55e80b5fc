// The high-score table as a small text file a player can read: places 1 to 10, one
// "NAME<TAB>POINTS" line each, best first, names in UTF-8 (CP437 inside the game).
#pragma once

#include <string>
#include <string_view>

#include "shared/result.h"
#include "shared/shared_block.h"

namespace zeko {

inline constexpr int kScorePlaces = 10;

std::string FormatScoreFile(const SharedBlock& block);

// `base` with places 1 to 10 read from the text, the rest of it kept. Accepts only what
// FormatScoreFile could have written (any whole points, names of at most 16 CP437
// characters, best first); anything else is the reason it is not a table.
Result<SharedBlock, Reason> ParseScoreFile(std::string_view text, const SharedBlock& base);

}  // namespace zeko
