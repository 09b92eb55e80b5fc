#include "screen/draw_box.h"

#include <cstdint>

#include "platform/text_page.h"
#include "screen/console.h"

namespace zeko {
namespace {

constexpr uint8_t kHorizontal = 0xCD;   // ═
constexpr uint8_t kVertical = 0xBA;     // ║
constexpr uint8_t kFull = 0xDB;         // █
constexpr uint8_t kRightHalf = 0xDE;    // ▐
constexpr uint8_t kLeftHalf = 0xDD;     // ▌
constexpr uint8_t kTopLeft = 0xC9;      // ╔
constexpr uint8_t kTopRight = 0xBB;     // ╗
constexpr uint8_t kBottomLeft = 0xC8;   // ╚
constexpr uint8_t kBottomRight = 0xBC;  // ╝
constexpr uint8_t kTeeLeft = 0xCC;      // ╠
constexpr uint8_t kTeeRight = 0xB9;     // ╣
constexpr int kFrame = 15;              // bright white on black
constexpr int kRow = 160;               // bytes per text row

// Only the visible cells are ever written: a box that reaches past the page
// loses its outer part rather than scribbling into the hidden bytes.
void Put(Game& g, int offset, int value) {
  if (offset >= 0 && offset < kVisibleBytes) PutPageByte(g, offset, value);
}

// One pair of cells in the order the curtain shows them: both attributes, then
// both characters. `left` and `right` are the offsets of the character bytes.
void Pair(Game& g, int left, int right, int left_attr, int right_attr, int left_char,
          int right_char) {
  Put(g, left + 1, left_attr);
  Put(g, right + 1, right_attr);
  Put(g, left, left_char);
  Put(g, right, right_char);
}

void Pair(Game& g, int left, int right, int attr, int ch) {
  Pair(g, left, right, attr, attr, ch, ch);
}

}  // namespace

void DrawBox(Game& g, int left, int top, int height, int fill, int divider) {
  const int center = g.state.BoxCenter;
  const int cc = center + 2;
  const int s = (top - 1) * kRow + 2 * center + 2;  // (top, cc)
  const int b = s + (height + 1) * kRow;            // (bottom, cc)

  // Opening: the left slice runs top-down, the right slice bottom-up, both moving
  // outwards one column per step until they reach left + 1 and right - 1.
  for (int k = 0; (top - 1) * kRow + 2 * left <= s - 2 * k; ++k) {
    const int l = s - 2 * k;
    const int r = b + 2 * k;
    Pair(g, l, r, kFrame, kHorizontal);
    for (int i = 1; i <= height; ++i) Pair(g, l + i * kRow, r - i * kRow, fill, kFull);
    Pair(g, l + (height + 1) * kRow, r - (height + 1) * kRow, kFrame, kHorizontal);
  }

  // Edges: the left slice at the left column, the right slice at the right column.
  const int l = s - 2 * (cc - left);  // (top, left)
  const int r = b + 2 * (cc - left);  // (bottom, right)
  Pair(g, l, r, kFrame, kFrame, kTopLeft, kBottomRight);
  for (int i = 1; i <= height; ++i) {
    Pair(g, l + i * kRow, r - i * kRow, kFrame, kVertical);
    // The half blocks keep the fill attribute the opening gave those cells.
    Put(g, l + i * kRow + 2, kRightHalf);
    Put(g, r - i * kRow - 2, kLeftHalf);
  }
  Pair(g, l + (height + 1) * kRow, r - (height + 1) * kRow, kFrame, kFrame, kBottomLeft, kTopRight);

  if (divider != 0) {
    int dl = s + (height - 1) * kRow;
    int dr = dl;
    for (int i = 0; i < cc - left; ++i) {
      Pair(g, dl, dr, kFrame, kHorizontal);
      dl -= 2;
      dr += 2;
    }
    Pair(g, dl, dr, kFrame, kFrame, kTeeLeft, kTeeRight);
  }

  SetColor(g, 15, fill);
}

}  // namespace zeko
