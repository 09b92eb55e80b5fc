// Waits on an SDL window's X connection itself. SDL's own wait asks the server for events
// before and after every sleep, some seven reads a frame that find nothing while the
// roulette spins, where a look at the connection's descriptor is enough.
#pragma once

#include <memory>

struct SDL_Window;

namespace zeko {

class X11Wait {
 public:
  // Null when the window is not on X11.
  static std::unique_ptr<X11Wait> For(SDL_Window* window);

  // Sleeps until the X server sends something, a signal comes or `milliseconds` pass.
  // True when there may be events for SDL to take (also at once when Xlib holds some
  // already, read while a picture was sent); false when the time ran out.
  bool Wait(int milliseconds);

 private:
  X11Wait(void* display, int fd) : display_(display), fd_(fd) {}
  void* display_;  // Xlib's Display, SDL's own connection
  int fd_;
};

}  // namespace zeko
