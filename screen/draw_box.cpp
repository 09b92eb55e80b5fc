// Placeholder: replaced by the real routines as they land.
#include "screen/draw_box.h"

namespace zeko {

void DrawBox(Game&, int, int, int, int, int) {}

}  // namespace zeko
