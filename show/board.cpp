// Placeholder: replaced by the real routines as they land.
#include "show/board.h"

namespace zeko {

void DrawBoard(Game&) {}
void DrawScoreboard(Game&) {}

}  // namespace zeko
