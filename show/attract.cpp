// Placeholder: replaced by the real routines as they land.
#include "show/attract.h"

namespace zeko {

void AttractLoop(Game&) {}
void ShowHelp(Game&) {}

}  // namespace zeko
