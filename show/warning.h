// The language warning shown when a rude word is typed as an answer.
#pragma once

#include "run/game.h"

namespace zeko {

void ShowLanguageWarning(Game& g);

}  // namespace zeko
