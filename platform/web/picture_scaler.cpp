/*
 * Shrinks or enlarges the page to the shown size in two stages. Resize works out, once per size,
 * which source pixels each shown column and line mixes and by how much; Scale then only looks
 * these up, blending across and then down. Resize must come first, and since it wipes the picture,
 * the whole page has to be scaled again after it, as WebMachine::TakeView does.
 */
#include "platform/web/picture_scaler.h"

#include <algorithm>
#include <cmath>

namespace zeko {

PictureScaler::Axis PictureScaler::MakeAxis(int shown, int source, int k) {
  Axis a;
  a.first.resize(static_cast<std::size_t>(shown));
  a.second.resize(static_cast<std::size_t>(shown));
  a.weight.resize(static_cast<std::size_t>(shown));
  const double enlarged = static_cast<double>(source) * k;
  const double step = enlarged / shown;
  for (int o = 0; o < shown; ++o) {
    // The shown pixel's centre in the enlarged picture.
    const double at = std::clamp((o + 0.5) * step - 0.5, 0.0, enlarged - 1);
    // With 1080 shown for 720 at k = 2 the step is 4/3: pixel 0 falls at 0.17, inside source pixel
    // 0, and stays pure; pixel 1 falls at 1.5 and is half source pixel 0, half 1.
    const int i = static_cast<int>(std::floor(at));
    const auto u = static_cast<std::size_t>(o);
    a.first[u] = i / k;
    // At the far edge i + 1 would pass the last source pixel, so it is held there.
    a.second[u] = std::min(i + 1, source * k - 1) / k;
    a.weight[u] = static_cast<float>(at - i);
  }
  return a;
}

void PictureScaler::Resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  const int kx = (width_ + kScreenWidth - 1) / kScreenWidth;
  const int ky = (height_ + kScreenHeight - 1) / kScreenHeight;
  // Both axes share the larger factor: 1000 x 400 gives 2 and 1, so 2.
  factor_ = std::clamp(std::max(kx, ky), 1, 4);
  columns_ = MakeAxis(width_, kScreenWidth, factor_);
  lines_ = MakeAxis(height_, kScreenHeight, factor_);
  // Alpha is set here for good, as Scale writes only the three colours.
  rgba_.assign(static_cast<std::size_t>(width_) * height_ * 4, 255);
}

PixelRect PictureScaler::Scale(const uint8_t* rgb, const PixelRect& changed) {
  if (changed.Empty() || rgba_.empty()) return {};
  // The shown pixels whose sources lie in the rectangle, one more each side for the
  // smoothing.
  const auto shown = [](int at, int size, int source) {
    return static_cast<int>(std::floor(static_cast<double>(at) * size / source));
  };
  const int x0 = std::max(0, shown(changed.x, width_, kScreenWidth) - 1);
  const int x1 = std::min(width_, shown(changed.x + changed.w, width_, kScreenWidth) + 2);
  const int y0 = std::max(0, shown(changed.y, height_, kScreenHeight) - 1);
  const int y1 = std::min(height_, shown(changed.y + changed.h, height_, kScreenHeight) + 2);
  for (int y = y0; y < y1; ++y) {
    const auto yu = static_cast<std::size_t>(y);
    const uint8_t* top = rgb + static_cast<std::size_t>(lines_.first[yu]) * kScreenWidth * 3;
    const uint8_t* bottom = rgb + static_cast<std::size_t>(lines_.second[yu]) * kScreenWidth * 3;
    const float v = lines_.weight[yu];
    uint8_t* out =
        rgba_.data() + (yu * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x0)) * 4;
    for (int x = x0; x < x1; ++x, out += 4) {
      const auto xu = static_cast<std::size_t>(x);
      const std::size_t c = static_cast<std::size_t>(columns_.first[xu]) * 3;
      const std::size_t e = static_cast<std::size_t>(columns_.second[xu]) * 3;
      const float u = columns_.weight[xu];
      for (std::size_t ch = 0; ch < 3; ++ch) {
        const float upper = top[c + ch] + (top[e + ch] - top[c + ch]) * u;
        const float lower = bottom[c + ch] + (bottom[e + ch] - bottom[c + ch]) * u;
        // The cast truncates, so adding a half rounds to nearest; 255.5 still gives 255.
        out[ch] = static_cast<uint8_t>(upper + (lower - upper) * v + 0.5f);
      }
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace zeko
