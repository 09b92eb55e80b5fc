// What an X server shows in a rectangle of an SDL window, read back from the server
// itself. Kept apart: X11's headers define macros (None, Bool, Status) that clash
// with the test framework's.
#pragma once

#include <optional>

#include "platform/vga/vga_renderer.h"

struct SDL_Window;

namespace zeko::test {

// Nothing when the window is not on X11 or the server would not say.
std::optional<Image> ReadBackFromX11(SDL_Window* window, int x, int y, int w, int h);

}  // namespace zeko::test
