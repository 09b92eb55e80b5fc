// The sixteen colours of a VGA text page, as 0xRRGGBB. Colour 6 is the adapter's brown,
// not the dark yellow the colour numbers would suggest.
#pragma once

#include <array>
#include <cstdint>

namespace zeko {

inline constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// VGA numbers its colours blue-green-red, ANSI red-green-blue: the ANSI number of
// each of the eight base VGA colours.
inline constexpr std::array<int, 8> kAnsiOfVga = {0, 4, 2, 6, 1, 5, 3, 7};

// Bit 7 of an attribute blinks the character; with blink turned off (--no-blink) a VGA
// shows it as a bright background instead, and the cell stands still.
constexpr bool Blinks(uint8_t attr, bool blink_enabled) {
  return blink_enabled && (attr & 0x80) != 0;
}
constexpr int BackgroundOf(uint8_t attr, bool blink_enabled) {
  return blink_enabled ? (attr >> 4) & 7 : attr >> 4;
}

}  // namespace zeko
