/*
 * Copies a rectangle of a window from the X server into a packed RGB image, three bytes a pixel,
 * row by row. The real path is compiled only when ZEKO_TEST_X11 and SDL's X11 driver are both
 * defined; other builds return nullopt.
 */
#include "tests/x11_read_back.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(ZEKO_TEST_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace zeko::test {

std::optional<Image> ReadBackFromX11(SDL_Window* window, int x, int y, int w, int h) {
#if defined(ZEKO_TEST_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads the version to learn which struct layout the caller was built with, so it is set
  // before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  XImage* shown = XGetImage(info.info.x11.display, info.info.x11.window, x, y,
                            static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (shown == nullptr) return std::nullopt;
  Image image{w, h, std::vector<uint8_t>(static_cast<std::size_t>(w) * h * 3)};
  for (int row = 0; row < h; ++row) {
    for (int column = 0; column < w; ++column) {
      const unsigned long pixel = XGetPixel(shown, column, row);
      uint8_t* to = image.rgb.data() + (static_cast<std::size_t>(row) * w + column) * 3;
      to[0] = static_cast<uint8_t>(pixel >> 16);
      to[1] = static_cast<uint8_t>(pixel >> 8);
      to[2] = static_cast<uint8_t>(pixel);
    }
  }
  XDestroyImage(shown);
  return image;
#else
  (void)window, (void)x, (void)y, (void)w, (void)h;
  return std::nullopt;
#endif
}

}  // namespace zeko::test
