// The page the terminal tests show: every CP437 code, and every attribute byte.
#pragma once

#include "platform/text_page.h"

namespace zeko::test {

inline constexpr int kGlyphRow = 1;  // rows 1-4: codes 0-255, 64 a row, attribute 0x07
inline constexpr int kAttrRow = 6;   // rows 6-9: 'X' in attributes 0-255, 64 a row
inline constexpr int kEchoRow = 25;  // typed keys are written here, byte by byte
inline constexpr uint8_t kAttrChar = 'X';

inline int GlyphRow(int code) { return kGlyphRow + code / 64; }
inline int GlyphColumn(int code) { return 1 + code % 64; }
inline int AttrRow(int attr) { return kAttrRow + attr / 64; }
inline int AttrColumn(int attr) { return 1 + attr % 64; }

inline void FillFixturePage(TextPage& page) {
  page.bytes.fill(0);
  for (int code = 0; code < 256; ++code) {
    const int at = CellOffset(GlyphRow(code), GlyphColumn(code));
    page.bytes[at] = static_cast<uint8_t>(code);
    page.bytes[at + 1] = 0x07;
  }
  for (int attr = 0; attr < 256; ++attr) {
    const int at = CellOffset(AttrRow(attr), AttrColumn(attr));
    page.bytes[at] = kAttrChar;
    page.bytes[at + 1] = static_cast<uint8_t>(attr);
  }
  ++page.generation;
}

}  // namespace zeko::test
