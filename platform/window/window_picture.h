// What the window shows and how it gets there: the page rendered as a VGA shows it,
// only the cells that look different drawn and sent, filling the window with its
// shape kept (crisp at whole factors, smoothly scaled between them).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text_page.h"
#include "platform/vga/vga_renderer.h"
#include "platform/window/x11_direct_put.h"

namespace zeko {

class WindowPicture {
 public:
  // The renderer and texture for the window; throws std::runtime_error when they
  // cannot be made.
  explicit WindowPicture(SDL_Window* window);
  ~WindowPicture();
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  // Draws the page as it looks now. `repaint`: the whole window again (resized,
  // exposed); `shot`, when given, receives the window's picture before it is shown.
  // Returns whether a frame went out (nothing that looks different sends none).
  bool Show(const TextPage& page, bool blink_shown, const RenderOptions& render, bool aspect,
            bool repaint, Image* shot);

  // What the window shows, cell by cell: whether anything on it blinks.
  const RenderedCells& Shown() const { return shown_cells_; }
  // The texture's pixels may be gone (a lost render device): every cell is rendered anew.
  void Forget() { shown_cells_ = {}; }

 private:
  bool DrawStraight(const PixelRect& changed, int w, int h);
  void Upload(const PixelRect& changed);
  SDL_Texture* Prescale(const Viewport& v);

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;  // the page enlarged by prescale_, for smoothing
  int prescale_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<uint32_t> upload_;  // the changed rectangle on its way to the texture
  bool software_ = false;         // SDL's software renderer: its picture is the window surface
  std::unique_ptr<X11DirectPut> x11_put_;  // on X11: changed cells sent without a round trip
  RenderedCells shown_cells_{};            // what pixels_ and the texture show, cell by cell
};

}  // namespace zeko
