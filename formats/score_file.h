// The high-score table as a small text file a player can read: places 1 to 10, one
// "NAME<TAB>POINTS" line each, best first, names in UTF-8 (CP437 inside the game).
#pragma once

#include <string>
#include <string_view>

#include "shared/result.h"
#include "shared/shared_block.h"

namespace zeko {

inline constexpr int kScorePlaces = 10;
// The table's points column holds this many digits inside its frame.
inline constexpr std::size_t kMaxScoreDigits = 12;

std::string FormatScoreFile(const SharedBlock& block);

// Whether `points` can be written so that the file reads back: not below zero, and at
// most kMaxScoreDigits digits once rounded to whole points.
bool FitsScoreFile(double points);

struct ReadScores {
  SharedBlock block;
  // The file holds more than this version writes (a header line, more columns): what
  // was understood is read, and the file must not be rewritten in the older form.
  bool newer = false;
};

// `base` with places 1 to 10 read from the text, the rest of it kept. Accepts what
// FormatScoreFile writes (whole points of at most kMaxScoreDigits digits, names of at
// most 16 CP437 characters, best first), as an editor may have saved it (CRLF line
// ends, a UTF-8 byte-order mark, no final line break), and a newer version's form of
// it (a header line first, more columns after the points); anything else is the reason
// it is not a table.
Result<ReadScores, Reason> ParseScoreFile(std::string_view text, const SharedBlock& base);

// Whether the text ever was a high-score table, if a damaged one: at least one line of
// a name, a tab and digits. A file that never was one is not the game's to take over.
bool LooksLikeScoreFile(std::string_view text);

}  // namespace zeko
