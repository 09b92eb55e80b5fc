// Without X11 (or with an SDL that has no X11 driver) the window waits SDL's way.
#include "platform/window/x11_wait.h"

namespace zeko {

std::unique_ptr<X11Wait> X11Wait::For(SDL_Window*) { return nullptr; }

bool X11Wait::Wait(int) { return true; }

}  // namespace zeko
