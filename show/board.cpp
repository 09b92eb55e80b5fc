#include "show/board.h"

#include <algorithm>
#include <string>

#include "screen/colors.h"
#include "screen/console.h"
#include "screen/draw_box.h"
#include "screen/text_effects.h"
#include "show/mascot.h"

namespace zeko {
namespace {

// A lamp: 3 rows by 4 columns; only the middle row differs between lit and unlit.
constexpr const char* kLampTop = "\xD6\xCD\xCD\xBF";     // ╓══┐
constexpr const char* kLampLit = "\xC7\xDB\xDB\xB4";     // ╟██┤
constexpr const char* kLampUnlit = "\xC7\xF7\xF7\xB4";   // ╟≈≈┤
constexpr const char* kLampBottom = "\xD3\xC4\xC4\xD9";  // ╙──┘

constexpr int kFirstLampColumn = 38;
constexpr int kLampCount = 10;

int LampColumn(int k) { return kFirstLampColumn + 4 * (k - 1); }

// Draws one lamp in the current colour with its top row at `top`.
void DrawLamp(Game& g, int top, int column, bool lit) {
  SetCursor(g, top, column);
  PrintText(g, kLampTop, true);
  SetCursor(g, top + 1, column);
  PrintText(g, lit ? kLampLit : kLampUnlit, true);
  SetCursor(g, top + 2, column);
  PrintText(g, kLampBottom, true);
}

void DrawLampRow(Game& g, int top, int lamps) {
  // A count outside 0..10 would draw past the panel; show it as the nearest real row.
  const int lit = std::clamp(lamps, 0, kLampCount);
  for (int k = 1; k <= kLampCount; ++k) DrawLamp(g, top, LampColumn(k), k <= lit);
}

void DrawNamePanel(Game& g, int row, const std::string& name, double score) {
  SetColor(g, BLUE, 0);
  SetCursor(g, row, 2);
  PrintText(g, kNameBar, true);
  SetColor(g, BRIGHTWHITE, BLUE);
  SetCursor(g, row, 9);
  std::string field = name;  // CenterField pads its argument in place
  CenterField(g, field);
  SetCursor(g, row + 2, 9);
  field = NumberText(score);
  CenterField(g, field);
}

}  // namespace

void DrawBoard(Game& g) {
  State& s = g.state;
  SetColor(g, BLUE, 0);
  s.BoxCenter = 16;
  DrawBox(g, 1, 1, 3, BLUE, 1);
  s.BoxCenter = 56;
  DrawBox(g, 36, 20, 3, BLUE, 0);
  for (int k = 1; k <= kLampCount; ++k) DrawLamp(g, 21, LampColumn(k), false);
  s.BoxCenter = 16;
  DrawBox(g, 1, 20, 3, BLUE, 1);
  s.BoxCenter = 56;
  DrawBox(g, 36, 1, 3, BLUE, 0);
  for (int k = kLampCount; k >= 1; --k) DrawLamp(g, 2, LampColumn(k), false);
  s.MascotCol = 55;
  s.MascotRow = 10;
  MascotHead(g);
}

void DrawScoreboard(Game& g) {
  const State& s = g.state;
  SetCursor(g, 1, 1);
  SetColor(g, BRIGHTWHITE, BLUE);
  DrawLampRow(g, 2, s.Lamps[1]);
  DrawLampRow(g, 21, s.Lamps[2]);
  DrawNamePanel(g, 2, s.PlayerName[1], s.Score[1]);
  DrawNamePanel(g, 21, s.PlayerName[2], s.Score[2]);
  SetCursor(g, 1, 1);
}

}  // namespace zeko
