// The main program's spine: start-up, the restart point, the menu, names, the
// new game and the turn loop.
#pragma once

#include <functional>

#include "run/game.h"

namespace zeko {

// Runs the program until the player picks menu choice 3; the caller then starts a
// new run with g.state.block (the high-score table survives, nothing else does).
void RunMain(Game& g);

// Runs the program again and again in this process, as menu choice 3 restarts it where
// there is no other program to start (the browser, kysreplay): each run a fresh Game
// on the same machine with the block the last one left. `on_run` is told of each run's
// Game as it starts and of nullptr as it ends. Returns only by an exception.
[[noreturn]] void RunInProcess(Machine& machine, SharedBlock block,
                               const std::function<void(Game*)>& on_run);

// Name the computer plays under, and the default names of empty entries.
inline constexpr const char* kComputerName = "ZEKO 7000";

}  // namespace zeko
