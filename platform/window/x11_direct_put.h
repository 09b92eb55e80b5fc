// Sends a rectangle of an SDL window's surface to an X server without waiting for the
// server's answer. SDL's own update waits for a reply after every picture it puts
// (needed only for its shared-memory images), which woke the game a second time in
// nearly every frame of the spinning roulette.
#pragma once

#include <memory>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace zeko {

class X11DirectPut {
 public:
  // Null when the window is not on X11 or its pixels are not 32-bit 0x00RRGGBB.
  static std::unique_ptr<X11DirectPut> For(SDL_Window* window);
  ~X11DirectPut();
  X11DirectPut(const X11DirectPut&) = delete;
  X11DirectPut& operator=(const X11DirectPut&) = delete;

  // Copies `rect` of `surface` (the window's own, 0x00RRGGBB) into the window and sends
  // it. False: not sent (the caller sends it SDL's way).
  bool Put(const SDL_Surface& surface, const SDL_Rect& rect);

 private:
  struct Connection;
  explicit X11DirectPut(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection_;
};

}  // namespace zeko
