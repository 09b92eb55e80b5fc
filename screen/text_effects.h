// Printing effects: a text centred in an 18-column field, typewriter text with a
// click per character, and slow text at a tenth of a second per character.
#pragma once

#include <string>
#include <string_view>

#include "run/game.h"

namespace zeko {

// Pads text in place and prints it at the cursor with a line break.
void CenterField(Game& g, std::string& text);
void TypeText(Game& g, int row, int column, std::string_view text);
void SlowText(Game& g, int row, int column, std::string_view text);

}  // namespace zeko
