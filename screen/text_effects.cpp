#include "screen/text_effects.h"

#include <cmath>

#include "formats/music_texts.h"
#include "screen/console.h"
#include "screen/sound.h"

namespace zeko {
namespace {

// The console's conversion of a number to a whole number. Exact halves go to the
// even neighbour, as the old console's conversion did; the field then is 18 or 19
// cells wide and never reaches column 29 from column 9.
int ToWhole(double value) {
  const double down = std::floor(value);
  const double fraction = value - down;
  if (fraction > 0.5) return static_cast<int>(down) + 1;
  if (fraction < 0.5) return static_cast<int>(down);
  const int d = static_cast<int>(down);
  return d % 2 == 0 ? d : d + 1;
}

}  // namespace

void CenterField(Game& g, std::string& text) {
  const int d = 18 - static_cast<int>(text.size());
  const int leading = ToWhole(d * 0.5);
  const int trailing = ToWhole(d - std::floor(d * 0.5) + 0.5);
  text = std::string(static_cast<std::size_t>(std::max(leading, 0)), ' ') + text +
         std::string(static_cast<std::size_t>(std::max(trailing, 0)), ' ');
  PrintText(g, text, true);
}

void TypeText(Game& g, int row, int column, std::string_view text) {
  SetCursor(g, row, column);
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    PrintText(g, text.substr(i, 1), false);
    PlayMusic(g, kClick);
  }
}

void SlowText(Game& g, int row, int column, std::string_view text) {
  SetCursor(g, row, column);
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    PrintText(g, text.substr(i, 1), false);
    WaitSeconds(g, 0.1);
  }
}

}  // namespace zeko
