// The line input field with the star cursor and, while RouletteOn is set, the
// spinning bonus multiplier. Every typed input of the game goes through it.
#pragma once

#include "run/game.h"

namespace zeko {

// Leaves the typed text in state.InputText; a limit of 0 reads a single key.
void InputField(Game& g, int limit, int row, int column, int background);

// The bonus multiplier (2, 3 or 4) for a random number r in [0, 1).
int RouletteValue(double r);

}  // namespace zeko
