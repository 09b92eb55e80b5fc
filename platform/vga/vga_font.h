// The window's text font: one 8 x 16 glyph per CP437 code, top row first, bit 7 the
// leftmost pixel. Generated at build time by tools/font_converter.
#pragma once

#include <array>
#include <cstdint>

namespace zeko {

extern const std::array<std::array<uint8_t, 16>, 256> kTextFont;

}  // namespace zeko
