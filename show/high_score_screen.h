// The high-score table's screen, shown by the attract loop and at game over.
#pragma once

#include <string_view>

#include "run/game.h"

namespace zeko {

// The footer over the picture's own when the table is kept in a file (CP437).
inline constexpr std::string_view kKeptFooter =
    "TAULUKKO S\x8EILYY TIEDOSTOSSA VIEL\x8E OHJELMAN P\x8E\x8ETYTTY\x8E";
inline constexpr int kKeptFooterRow = 24, kKeptFooterColumn = 15;

void ShowHighScores(Game& g);

}  // namespace zeko
