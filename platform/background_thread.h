// Threads that work beside the game (the sound device's writer, its opening) leave
// every signal to the game's own thread: a resize, Ctrl+C or a hang-up delivered to one
// of them would never wake the game's wait.
#pragma once

namespace zeko {

// Blocks every signal from outside on the calling thread (its own faults still reach
// their handlers); the first thing such a thread does.
void LeaveSignalsToTheGame();

}  // namespace zeko
