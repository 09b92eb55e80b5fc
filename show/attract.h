// The attract loop of title and high-score screens, and the F1 help page.
#pragma once

#include "run/game.h"

namespace zeko {

void AttractLoop(Game& g);
void ShowHelp(Game& g);

}  // namespace zeko
