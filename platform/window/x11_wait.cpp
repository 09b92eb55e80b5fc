// Built where the X11 headers and SDL's X11 driver are (no_x11_wait.cpp elsewhere).
#include "platform/window/x11_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace zeko {

std::unique_ptr<X11Wait> X11Wait::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<X11Wait>(
      new X11Wait(info.info.x11.display, ConnectionNumber(info.info.x11.display)));
}

bool X11Wait::Wait(int milliseconds) {
  // Each flush of a picture reads what the server sent into Xlib's queue, so the
  // descriptor alone would not show a key that came with it.
  if (XEventsQueued(static_cast<Display*>(display_), QueuedAlready) > 0) return true;
  struct pollfd connection {
    fd_, POLLIN, 0
  };
  // Interrupted (a signal SDL turns into an event) counts as something to take.
  return poll(&connection, 1, milliseconds) != 0;
}

}  // namespace zeko
