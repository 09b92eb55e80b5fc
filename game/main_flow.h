// The main program's spine: start-up, the restart point, the menu, names, the
// new game and the turn loop.
#pragma once

#include "run/game.h"

namespace zeko {

// Runs the program until the player picks menu choice 3; the caller then starts a
// new run with g.state.block (the high-score table survives, nothing else does).
void RunMain(Game& g);

// Name the computer plays under, and the default names of empty entries.
inline constexpr const char* kComputerName = "ZEKO 7000";

}  // namespace zeko
