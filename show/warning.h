// The language warning shown when a rude word is typed as an answer.
#pragma once

#include "game/game.h"

namespace zeko {

void ShowLanguageWarning(Game& g);

}  // namespace zeko
