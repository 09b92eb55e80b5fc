// Built where the X11 headers and SDL's X11 driver are (no_x11_direct_put.cpp elsewhere).
#include "platform/window/x11_direct_put.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zeko {

// Sends part of a window surface to its X11 window without converting pixels, over the display
// connection SDL already holds. For returns null unless the window's visual matches the surface
// layout, and Put reuses one XImage header between calls. The display and window stay SDL's: only
// the graphics context and the header are freed here, which needs the display still open.
struct X11DirectPut::Connection {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  XImage* image = nullptr;  // a header over the surface's pixels, remade when they move
  const void* image_pixels = nullptr;
  int image_w = 0, image_h = 0, image_pitch = 0;

  ~Connection() {
    DropImage();
    if (gc != nullptr) XFreeGC(display, gc);
  }

  void DropImage() {
    if (image == nullptr) return;
    // XDestroyImage frees the data pointer too, so it is cleared first.
    image->data = nullptr;  // the pixels are the surface's, not the image's
    XDestroyImage(image);
    image = nullptr;
  }

  bool ImageFor(const SDL_Surface& surface) {
    // The address alone is not enough: a resized surface can be allocated at the same place with
    // another pitch.
    if (image != nullptr && image_pixels == surface.pixels && image_w == surface.w &&
        image_h == surface.h && image_pitch == surface.pitch) {
      return true;
    }
    DropImage();
    image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                         static_cast<char*>(surface.pixels), static_cast<unsigned>(surface.w),
                         static_cast<unsigned>(surface.h), 32, surface.pitch);
    if (image == nullptr) return false;
    // The surface holds pixels as host-order 32-bit words; XCreateImage assumed the server's
    // order, and Xlib swaps bytes where the two differ.
    image->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    // Depth 24 does not settle the storage size: a server may pack pixels in three bytes, while
    // the surface uses four.
    if (image->bits_per_pixel != 32) {
      DropImage();
      return false;
    }
    image_pixels = surface.pixels;
    image_w = surface.w;
    image_h = surface.h;
    image_pitch = surface.pitch;
    return true;
  }
};

std::unique_ptr<X11DirectPut> X11DirectPut::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads this version before filling in the struct.
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  auto connection = std::make_unique<Connection>();
  connection->display = info.info.x11.display;
  connection->window = info.info.x11.window;
  XWindowAttributes attributes;
  // With these masks 0x00FF0000 is red on both sides.
  if (XGetWindowAttributes(connection->display, connection->window, &attributes) == 0 ||
      attributes.visual == nullptr || attributes.depth != 24 ||
      attributes.visual->red_mask != 0xFF0000 || attributes.visual->green_mask != 0xFF00 ||
      attributes.visual->blue_mask != 0xFF) {
    return nullptr;
  }
  connection->visual = attributes.visual;
  connection->depth = attributes.depth;
  XGCValues values{};
  values.graphics_exposures = False;
  connection->gc = XCreateGC(connection->display, connection->window, GCGraphicsExposures, &values);
  if (connection->gc == nullptr) return nullptr;
  return std::unique_ptr<X11DirectPut>(new X11DirectPut(std::move(connection)));
}

bool X11DirectPut::Put(const SDL_Surface& surface, const SDL_Rect& rect) {
  if (surface.format == nullptr || surface.format->format != SDL_PIXELFORMAT_RGB888 ||
      surface.pixels == nullptr) {
    return false;
  }
  SDL_Rect whole{0, 0, surface.w, surface.h};
  SDL_Rect sent;
  // True keeps the caller from falling back to SDL. Otherwise the rectangle is clipped: x 710,
  // width 20 on a 720-wide surface sends 10 columns.
  if (SDL_IntersectRect(&rect, &whole, &sent) != SDL_TRUE) return true;  // nothing to show
  Connection& c = *connection_;
  if (!c.ImageFor(surface)) return false;
  // Xlib copies the pixels into its request as it goes: the surface may change at once,
  // and nothing waits for the server.
  XPutImage(c.display, c.window, c.gc, c.image, sent.x, sent.y, sent.x, sent.y,
            static_cast<unsigned>(sent.w), static_cast<unsigned>(sent.h));
  // Without the flush the request could sit in Xlib's buffer.
  XFlush(c.display);
  return true;
}

X11DirectPut::X11DirectPut(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

// Defined here, where Connection is complete, as unique_ptr needs to delete it.
X11DirectPut::~X11DirectPut() = default;

}  // namespace zeko
