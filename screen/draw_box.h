// The animated framed box, opening like a curtain from its centre column.
#pragma once

#include "run/game.h"

namespace zeko {

// DrawBox(left, top, height, fill, divider) about state.BoxCenter; leaves the
// colour at bright white on the fill colour. All writes go through PutPageByte.
void DrawBox(Game& g, int left, int top, int height, int fill, int divider);

}  // namespace zeko
