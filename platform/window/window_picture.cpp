#include "platform/window/window_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/messages/translation.h"

namespace zeko {

WindowPicture::WindowPicture(SDL_Window* window)
    : window_(window), pixels_(static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3)) {
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name != nullptr &&
                std::strcmp(info.name, "software") == 0;
    if (software_) x11_put_ = X11DirectPut::For(window_);
    // 32-bit pixels, as the window's own: copying three-byte pixels to the window
    // went through SDL's slow per-pixel converter on every frame.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
  }
  if (!texture_) {
    const std::string why = SDL_GetError();
    this->~WindowPicture();  // what was made before the texture failed
    throw std::runtime_error(Tr("cannot open a window: {1}", {why}));
  }
}

WindowPicture::~WindowPicture() {
  x11_put_.reset();  // before the window and the display it draws on
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  prescaled_ = nullptr;
  texture_ = nullptr;
  renderer_ = nullptr;
}

bool WindowPicture::Show(const TextPage& page, bool blink_shown, const RenderOptions& render,
                         bool aspect, bool repaint, Image* shot) {
  // Only the cells that look different are drawn and sent to the texture: the
  // spinning roulette is one digit a frame, not the whole page.
  const PixelRect changed = RenderChanges(page, blink_shown, render, shown_cells_, pixels_.data());
  if (changed.Empty() && !repaint && shot == nullptr) return false;  // nothing looks different
  if (!changed.Empty()) Upload(changed);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (!repaint && shot == nullptr && !aspect && DrawStraight(changed, w, h)) return true;
  const Viewport v = FitPage(w, h, aspect);
  const SDL_Rect dest{v.x, v.y, v.w, v.h};
  SDL_Texture* source = v.whole ? texture_ : Prescale(v);
  // The black borders around a page that does not fill the window; a page that
  // does covers every pixel itself.
  if (v.x != 0 || v.y != 0 || v.w != w || v.h != h) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, source, nullptr, &dest);
  if (shot != nullptr) {
    *shot = Image{w, h, std::vector<uint8_t>(static_cast<std::size_t>(w) * h * 3)};
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->rgb.data(), w * 3) !=
        0) {
      *shot = Image{};
    }
  }
  SDL_RenderPresent(renderer_);
  return true;
}

// A few changed cells drawn straight onto the window's own surface and only their
// rectangle sent to the display, instead of the renderer copying and sending the
// whole page each frame (the spinning roulette is one digit). Only for SDL's software
// renderer at a whole scale, whose picture is that surface; false: not done.
bool WindowPicture::DrawStraight(const PixelRect& changed, int w, int h) {
  if (!software_) return false;
  const Viewport v = FitPage(w, h, false);
  const int k = v.w / kScreenWidth;
  if (!v.whole || k < 1 || v.h != kScreenHeight * k) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888 || surface->w != w ||
      surface->h != h) {
    return false;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (int y = 0; y < changed.h; ++y) {
    const uint32_t* from = upload_.data() + static_cast<std::size_t>(y) * changed.w;
    for (int dy = 0; dy < k; ++dy) {
      auto* to =
          reinterpret_cast<uint32_t*>(
              base + static_cast<std::ptrdiff_t>(v.y + (changed.y + y) * k + dy) * surface->pitch) +
          v.x + changed.x * k;
      for (int x = 0; x < changed.w; ++x) {
        for (int dx = 0; dx < k; ++dx) *to++ = from[x];
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const SDL_Rect sent{v.x + changed.x * k, v.y + changed.y * k, changed.w * k, changed.h * k};
  if (x11_put_ && x11_put_->Put(*surface, sent)) return true;
  return SDL_UpdateWindowSurfaceRects(window_, &sent, 1) == 0;
}

// The changed pixels to the texture, as 0x00RRGGBB.
void WindowPicture::Upload(const PixelRect& changed) {
  upload_.resize(static_cast<std::size_t>(changed.w) * static_cast<std::size_t>(changed.h));
  uint32_t* to = upload_.data();
  for (int y = changed.y; y < changed.y + changed.h; ++y) {
    const uint8_t* from =
        pixels_.data() +
        (static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(changed.x)) * 3;
    for (int x = 0; x < changed.w; ++x, from += 3) {
      *to++ = uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 | from[2];
    }
  }
  const SDL_Rect rect{changed.x, changed.y, changed.w, changed.h};
  SDL_UpdateTexture(texture_, &rect, upload_.data(), changed.w * 4);
}

// Between whole factors the page is first enlarged pixel for pixel by the next whole
// factor (at most 4), and only that is smoothed down to the screen: the picture fills
// the screen, and its edges stay sharp. Without a render target, plain smoothing.
SDL_Texture* WindowPicture::Prescale(const Viewport& v) {
  const int factor =
      std::clamp(static_cast<int>(std::ceil(static_cast<double>(v.w) / kScreenWidth)), 1, 4);
  if (!prescaled_ || prescale_ != factor) {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   kScreenWidth * factor, kScreenHeight * factor);
    prescale_ = factor;
    if (prescaled_) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  }
  if (!prescaled_ || SDL_SetRenderTarget(renderer_, prescaled_) != 0) return texture_;
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  return prescaled_;
}

}  // namespace zeko
