// Threads that work beside the game (the sound device's writer, its opening) leave
// every signal to the game's own thread: a resize, Ctrl+C or a hang-up delivered to one
// of them would never wake the game's wait.
#pragma once

#include <csignal>

namespace zeko {

// The signals a thread raises by its own fault: wherever they come from, the handler
// that gives the terminal back must see them.
inline constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

// Blocks every signal from outside on the calling thread (its own faults still reach
// their handlers); the first thing such a thread does.
void LeaveSignalsToTheGame();

}  // namespace zeko
