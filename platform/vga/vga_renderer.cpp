/*
 * Draws the text page as RGB pixels, three bytes each. A cell's attribute becomes a CellLook, in
 * VGA colours or a monochrome phosphor, and RenderCell paints the glyph with it. RenderPage paints
 * the whole page, while RenderChanges paints only cells that look different from what
 * RenderedCells remembers, so that state and its pixel buffer have to stay together from call to
 * call. FitPage works out where the picture goes in a window.
 */
#include "platform/vga/vga_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/mono_look.h"
#include "platform/vga_palette.h"
#include "platform/vga/vga_font.h"

namespace zeko {
namespace {

// Blink and reverse are already settled in these colours, so painting and comparing need no
// attribute.
struct CellLook {
  Rgb fg, bg;
  bool underline = false;
};

CellLook ColourLook(uint8_t attr, bool blink_shown, bool no_blink) {
  const auto& pal = VgaPalette();
  CellLook look{pal[attr & 0x0F], pal[static_cast<std::size_t>(BackgroundOf(attr, !no_blink))]};
  // In the hidden phase the character takes its background's colour, which leaves the cell itself
  // painted.
  if (Blinks(attr, !no_blink) && !blink_shown) look.fg = look.bg;
  return look;
}

// A monochrome adapter lights a cell in its phosphor's colour, or the background
// for reverse, or nothing at all.
CellLook MonoCellLook(uint8_t attr, Phosphor p, bool blink_shown, bool no_blink) {
  const MonoLook mono = MonoAttribute(attr);
  CellLook look{};  // black on black
  if (mono.invisible) return look;
  if (mono.reverse) {
    // The foreground stays black on the lit background, and a reversed cell gets no underline.
    look.bg = PhosphorColor(p, false);
  } else {
    look.fg = PhosphorColor(p, mono.intense);
    look.underline = mono.underline;
  }
  if (mono.blink && !no_blink && !blink_shown) {
    look.fg = look.bg;
    // The underline is part of KeyOf's number: left set, it would make this cell differ from one
    // that looks the same.
    look.underline = false;
  }
  return look;
}

}  // namespace

const std::array<Rgb, 16>& VgaPalette() {
  // Unpacked once, at the first call. The casts keep the low eight bits of each shift, so 0xAA5500
  // gives AA, 55 and 00.
  static const std::array<Rgb, 16> kPalette = [] {
    std::array<Rgb, 16> palette;
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const uint32_t rgb = kVgaPalette[i];
      palette[i] = Rgb{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                       static_cast<uint8_t>(rgb)};
    }
    return palette;
  }();
  return kPalette;
}

Rgb PhosphorColor(Phosphor p, bool intense) {
  switch (p) {
    case Phosphor::Green:
      return intense ? Rgb{0x55, 0xFF, 0x55} : Rgb{0x18, 0xB0, 0x18};
    case Phosphor::Amber:
      return intense ? Rgb{0xFF, 0xC0, 0x20} : Rgb{0xC0, 0x78, 0x00};
    case Phosphor::White:
      return intense ? Rgb{0xFF, 0xFF, 0xFF} : Rgb{0xAA, 0xAA, 0xAA};
  }
  return {};
}

namespace {

CellLook LookOf(uint8_t attr, bool blink_shown, const RenderOptions& options) {
  return options.mono ? MonoCellLook(attr, options.phosphor, blink_shown, options.no_blink)
                      : ColourLook(attr, blink_shown, options.no_blink);
}

// Judged by the font's own bits, so any code whose sixteen rows are empty counts, not just the
// space.
bool BlankGlyph(uint8_t code) {
  static const std::array<bool, 256> blank = [] {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < 256; ++c) {
      table[c] =
          std::all_of(kTextFont[c].begin(), kTextFont[c].end(), [](auto row) { return row == 0; });
    }
    return table;
  }();
  return blank[code];
}

// What a cell shows, in one number: its character and its two colours and underline.
// A blank glyph shows its background only, whatever its foreground.
uint64_t KeyOf(uint8_t code, CellLook look) {
  // An underlined blank keeps its foreground, since the line is drawn in it.
  if (!look.underline && BlankGlyph(code)) look.fg = look.bg;
  const auto rgb = [](const Rgb& c) {
    return static_cast<uint64_t>(c.r) << 16 | static_cast<uint64_t>(c.g) << 8 | c.b;
  };
  // Bit 63 is set in every key, so none is 0. Underline is bit 56, the foreground bits 32 to 55,
  // the background 8 to 31 and the code 0 to 7: a plain 0x41 in AAAAAA on black gives
  // 0x80AAAAAA00000041.
  return uint64_t{1} << 63 | static_cast<uint64_t>(look.underline) << 56 | rgb(look.fg) << 32 |
         rgb(look.bg) << 8 | code;
}

void RenderCell(int row, int col, uint8_t code, const CellLook& look, uint8_t* out) {
  constexpr std::size_t stride = kScreenWidth * 3;
  // The ninth column repeats the eighth only for the line-drawing range, so
  // horizontal lines and blocks join up while letters keep their gap.
  const bool extend = code >= 0xC0 && code <= 0xDF;
  const auto& glyph = kTextFont[code];
  uint8_t* cell = out + static_cast<std::size_t>((row - 1) * kCellHeight) * stride +
                  static_cast<std::size_t>((col - 1) * kCellWidth * 3);
  for (int y = 0; y < kCellHeight; ++y) {
    unsigned bits = glyph[static_cast<std::size_t>(y)];
    // A glyph row of 0x81 becomes 0x102, or 0x103 when the eighth column is repeated.
    bits = bits << 1 | (extend ? (bits & 1) : 0);  // 9 bits, leftmost is bit 8
    if (look.underline && y == kUnderlineRow) bits = 0x1FF;
    uint8_t* p = cell + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < kCellWidth; ++x) {
      const Rgb& c = (bits >> (8 - x)) & 1 ? look.fg : look.bg;
      *p++ = c.r;
      *p++ = c.g;
      *p++ = c.b;
    }
  }
}

}  // namespace

// `out` must have room for kScreenWidth x kScreenHeight pixels of three bytes.
void RenderPage(const TextPage& page, bool blink_shown, const RenderOptions& options,
                uint8_t* out) {
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      RenderCell(row, col, page.Char(row, col), LookOf(page.Attr(row, col), blink_shown, options),
                 out);
    }
  }
}

PixelRect RenderChanges(const TextPage& page, bool blink_shown, const RenderOptions& options,
                        RenderedCells& shown, uint8_t* out) {
  // The bounds start inside out, so the first painted cell sets all four, and a bottom still at 0
  // means that nothing was painted.
  int top = kRows + 1, bottom = 0, left = kColumns + 1, right = 0;
  // With no known cells there is nothing to subtract below, so the count starts again from 0.
  if (!shown.known) shown.blinking = 0;
  const auto look_at = [&](int cell) {
    const int row = cell / kColumns + 1, col = cell % kColumns + 1;
    const uint8_t code = page.Char(row, col);
    const uint8_t attr = page.Attr(row, col);
    // The count of blinking cells follows each cell's attribute as it changes.
    shown.blinking += attr >> 7;
    if (shown.known) shown.blinking -= shown.bytes[static_cast<std::size_t>(2 * cell + 1)] >> 7;
    const CellLook look = LookOf(attr, blink_shown, options);
    uint64_t& was = shown.looks[static_cast<std::size_t>(cell)];
    const uint64_t key = KeyOf(code, look);
    // This comes after the count because an attribute can change without changing the look, as
    // under a blank glyph.
    if (key == was) return;
    was = key;
    RenderCell(row, col, code, look, out);
    top = std::min(top, row);
    bottom = std::max(bottom, row);
    left = std::min(left, col);
    right = std::max(right, col);
  };
  const uint8_t* bytes = page.bytes.data();
  // When the phase flips, blinking cells look different though their bytes are the same, so every
  // cell is looked at and the keys decide which to paint. New options alone are not noticed here.
  // Clearing `known` has all cells looked at again, but one whose key still matches is not
  // painted.
  if (!shown.known || shown.blink_shown != blink_shown) {
    for (int cell = 0; cell < kColumns * kRows; ++cell) look_at(cell);
  } else {
    // The same blink phase: only cells whose bytes changed can look different.
    ForCellsThatDiffer(bytes, shown.bytes.data(), look_at);
  }
  // Copied only after the walk, which compares with the old bytes and takes the old blink bits
  // from them.
  std::memcpy(shown.bytes.data(), bytes, kVisibleBytes);
  shown.blink_shown = blink_shown;
  shown.known = true;
  if (bottom == 0) return {};
  // One box around all painted cells: changes in two opposite corners give the whole page.
  return {(left - 1) * kCellWidth, (top - 1) * kCellHeight, (right - left + 1) * kCellWidth,
          (bottom - top + 1) * kCellHeight};
}

Viewport FitPage(int w, int h, bool aspect) {
  const int base_w = kScreenWidth, base_h = aspect ? kAspectHeight : kScreenHeight;
  // The smaller ratio fits both ways. A window twice as wide and three times as high as the page
  // gives 2, `whole` is set, and the spare height is shared above and below.
  const double f = std::min(static_cast<double>(w) / base_w, static_cast<double>(h) / base_h);
  Viewport v;
  v.whole = f >= 1 && f == std::floor(f);
  // At least one pixel remains, and max(1, w) keeps the clamp's limits in order when the window
  // has no width.
  v.w = std::clamp(static_cast<int>(std::lround(base_w * f)), 1, std::max(1, w));
  v.h = std::clamp(static_cast<int>(std::lround(base_h * f)), 1, std::max(1, h));
  v.x = (w - v.w) / 2;
  v.y = (h - v.h) / 2;
  return v;
}

Image RenderPage(const TextPage& page, bool blink_shown, const RenderOptions& options) {
  Image image{kScreenWidth, kScreenHeight,
              std::vector<uint8_t>(static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3))};
  RenderPage(page, blink_shown, options, image.rgb.data());
  return image;
}

}  // namespace zeko
