// How a monochrome adapter shows an attribute byte. The game writes the same bytes on
// either display, so the terminal, the window and the picture preview all read them
// through this one rule.
#pragma once

#include <cstdint>

namespace zeko {

struct MonoLook {
  bool invisible = false;  // 0x00, 0x08, 0x80, 0x88: black on black shows nothing
  bool reverse = false;    // foreground 0 on background 7: dark on light
  bool underline = false;  // foreground 1 on black
  bool intense = false;    // bit 3
  bool blink = false;      // bit 7
};

constexpr MonoLook MonoAttribute(uint8_t attr) {
  const int foreground = attr & 0x07;
  const int background = (attr >> 4) & 0x07;
  MonoLook look;
  if (foreground == 0 && background == 0) {
    look.invisible = true;
    return look;
  }
  look.blink = (attr & 0x80) != 0;
  look.intense = (attr & 0x08) != 0;
  look.reverse = foreground == 0 && background == 7;
  look.underline = foreground == 1 && background == 0;
  return look;
}

}  // namespace zeko
