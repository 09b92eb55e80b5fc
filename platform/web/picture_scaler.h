// The 720 x 400 picture at the size the tab shows it, in device pixels, as the window
// scales it: enlarged pixel for pixel by the next whole factor k and smoothed (bilinear)
// down from there, which at a whole size is the picture itself. Only the part that
// changed is scaled again. Pure, so it is tested natively.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga/vga_renderer.h"

namespace zeko {

class PictureScaler {
 public:
  // The size shown, at least 1 x 1; k is the next whole factor (at most 4).
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Factor() const { return factor_; }
  // Scales the source pixels (720 x 400 RGB) that `changed` covers, and the shown pixels
  // their smoothing reaches; returns those shown pixels' rectangle.
  PixelRect Scale(const uint8_t* rgb, const PixelRect& changed);
  // The shown picture, RGBA, Width() x Height().
  const uint8_t* Rgba() const { return rgba_.data(); }

 private:
  // For each shown pixel along one axis: the two source pixels it lies between and the
  // weight of the second.
  struct Axis {
    std::vector<int> first, second;
    std::vector<float> weight;
  };
  static Axis MakeAxis(int shown, int source, int k);

  int width_ = 0, height_ = 0, factor_ = 1;
  Axis columns_, lines_;
  std::vector<uint8_t> rgba_;
};

}  // namespace zeko
