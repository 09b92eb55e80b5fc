// The 4096-byte text page: 2000 visible cells of (CP437 character, attribute) and 96
// bytes that belong to the block but are never shown.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zeko {

inline constexpr int kPageBytes = 4096;
inline constexpr int kVisibleBytes = 4000;
inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// VGA text blink, which every front end draws itself: 32 frames of 70 Hz shown, 32
// hidden. Whether a blinking character shows at `seconds` on a steady clock.
inline constexpr double kBlinkHalfSeconds = 32.0 / 70.0;
inline bool BlinkShown(double seconds) {
  if (!(seconds >= 0)) return true;
  return std::fmod(seconds, 2 * kBlinkHalfSeconds) < kBlinkHalfSeconds;
}

constexpr int CellOffset(int row, int column) { return (row - 1) * 160 + (column - 1) * 2; }

struct TextPage {
  std::array<uint8_t, kPageBytes> bytes{};
  // Bumped on every change so a front end can tell cheaply whether to look again.
  uint64_t generation = 0;

  uint8_t Char(int row, int column) const { return bytes[CellOffset(row, column)]; }
  uint8_t Attr(int row, int column) const { return bytes[CellOffset(row, column) + 1]; }
};

// Calls look_at(cell), cell 0 to 1999, for the cells of the visible page `now` whose
// bytes may differ from `before`'s: those of every eight-byte run that differs. A frame
// that changes one digit (the roulette) looks at four cells, not 2000.
template <typename LookAt>
void ForCellsThatDiffer(const uint8_t* now, const uint8_t* before, LookAt&& look_at) {
  for (int at = 0; at < kVisibleBytes; at += 8) {
    if (std::memcmp(now + at, before + at, 8) == 0) continue;
    for (int cell = at / 2; cell < at / 2 + 4; ++cell) look_at(cell);
  }
}

// Whether any visible cell blinks (bit 7 of its attribute, unless blink is turned off):
// a page without one looks the same in both blink phases and need not be redrawn.
inline bool PageBlinks(const TextPage& page, bool blink_enabled) {
  if (!blink_enabled) return false;
  for (int i = 1; i < kVisibleBytes; i += 2) {
    if ((page.bytes[static_cast<std::size_t>(i)] & 0x80) != 0) return true;
  }
  return false;
}

}  // namespace zeko
