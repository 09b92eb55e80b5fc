// Judging the typed answer: the cheat answer, the yes/no letters, the rude
// words, the master code and the plain comparison.
#pragma once

#include <string>

#include "run/game.h"

namespace zeko {

enum class Verdict { Correct, Wrong };

// Reads the answer into state.InputText and judges it.
Verdict CheckAnswer(Game& g);

}  // namespace zeko
