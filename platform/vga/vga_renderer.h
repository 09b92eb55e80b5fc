// The text page as a VGA (or monochrome adapter) shows it: 80 x 25 cells of 9 x 16
// pixels, 720 x 400 RGB. Pure: the window, kysreplay and the tests all use it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/front_end.h"
#include "platform/phosphor.h"
#include "platform/text_page.h"

namespace zeko {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kScreenWidth = kColumns * kCellWidth;  // 720
inline constexpr int kScreenHeight = kRows * kCellHeight;   // 400
// The height the 720-pixel-wide page is stretched to for 4:3 aspect correction.
inline constexpr int kAspectHeight = kScreenWidth * 3 / 4;  // 540
// The scanline of a monochrome adapter's underline within the cell.
inline constexpr int kUnderlineRow = 14;

struct RenderOptions {
  bool mono = false;  // a monochrome adapter (VideoSegment 0xB000)
  Phosphor phosphor = Phosphor::Green;
  bool no_blink = false;  // blink turned off: bit 7 is a bright background (colour) or nothing
};

// How a front end opened with `options` draws the page.
inline RenderOptions RenderOptionsFor(const FrontEndOptions& options) {
  return {options.mono, options.phosphor, options.no_blink};
}

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3, rows top to bottom

  Rgb At(int x, int y) const {
    const auto i = static_cast<std::size_t>((y * width + x) * 3);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// The sixteen VGA text colours.
const std::array<Rgb, 16>& VgaPalette();
// A phosphor's normal and intense brightness.
Rgb PhosphorColor(Phosphor p, bool intense);

// Renders the 2000 visible cells; blinking characters show their foreground only when
// blink_shown. `out` receives kScreenWidth * kScreenHeight * 3 bytes.
void RenderPage(const TextPage& page, bool blink_shown, const RenderOptions& options, uint8_t* out);
Image RenderPage(const TextPage& page, bool blink_shown, const RenderOptions& options);

// What each cell showed when it was last rendered, and the page bytes and blink phase
// it was rendered from: the next rendering need look only at the bytes that changed.
// A value-initialised one knows nothing (every cell is rendered).
struct RenderedCells {
  std::array<uint64_t, kColumns * kRows> looks{};  // zero: never rendered
  std::array<uint8_t, kVisibleBytes> bytes{};
  bool blink_shown = false;
  bool known = false;  // bytes and blink_shown are those of the last rendering
  int blinking = 0;    // of those cells, the ones with the blink bit (7) set

  // Whether the page last rendered has cells that blink (with blink turned on).
  bool Blinks(const RenderOptions& options) const { return !options.no_blink && blinking > 0; }
};
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w == 0; }
};
// Renders only the cells that show differently from `shown` (and records them there);
// returns the pixels that changed, as one rectangle (empty: nothing did). A page that
// changes a digit at a time costs a digit, not a page.
PixelRect RenderChanges(const TextPage& page, bool blink_shown, const RenderOptions& options,
                        RenderedCells& shown, uint8_t* out);

// Where the 720 x 400 page (720 x 540 with 4:3 aspect correction) lands in a window (or screen) of
// w x h pixels: as large as fits with its shape kept, centred. `whole` when that is a whole
// multiple of the page, which is then drawn with square, crisp pixels.
struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
  bool whole = false;
  bool operator==(const Viewport&) const = default;
};
Viewport FitPage(int w, int h, bool aspect);

}  // namespace zeko
