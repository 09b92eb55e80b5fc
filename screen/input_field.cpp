#include "screen/input_field.h"

#include <algorithm>
#include <string>

#include "screen/colors.h"
#include "screen/console.h"

namespace zeko {
namespace {

constexpr char kEnter = 13;
constexpr char kBackspace = 8;

// The star marks the typing position; it blinks by the attribute's blink bit,
// and only the foreground changes so it sits on the field's own background.
void StarCursor(Game& g) {
  SetColor(g, BRIGHTWHITE + BLINK);
  PrintText(g, "*", true);
  SetColor(g, BRIGHTWHITE);
}

void Spin(Game& g, int background) {
  State& s = g.state;
  if (s.RouletteOn == 0) return;
  s.Multiplier = static_cast<int16_t>(RouletteValue(g.rng.Next()));
  SetColor(g, BRIGHTWHITE, RED);
  SetCursor(g, 7, 43);
  PrintNumber(g, s.Multiplier, false);
  PrintText(g, "X", true);
  SetColor(g, BRIGHTWHITE, background);
}

enum class Step { Spin, Cursor, Read, Finish };

}  // namespace

int RouletteValue(double r) {
  // The clamp only matters for a generator that could return 1.0 or more.
  return std::clamp(static_cast<int>(r * 3.0), 0, 2) + 2;
}

void InputField(Game& g, int limit, int row, int column, int background) {
  State& s = g.state;
  s.InputText.clear();
  int shown = 0;
  SetColor(g, BRIGHTWHITE, background);
  SetCursor(g, row, column, 0);
  Announcer& told = g.machine.Announcements();
  // A front end that draws for a screen reader shows the roulette only once it stops.
  const bool spinning = s.RouletteOn != 0;
  if (spinning) told.Roulette(7, 43, 4, true);

  Step step = Step::Spin;
  while (step != Step::Finish) {
    switch (step) {
      case Step::Spin:
        Spin(g, background);
        step = Step::Cursor;
        break;
      case Step::Cursor:
        SetCursor(g, row, column + shown);
        told.TypingAt(row, column + shown);
        StarCursor(g);
        step = Step::Read;
        break;
      case Step::Read: {
        // A spinning roulette wakes for every frame; a still field only for a key.
        const std::string key = s.RouletteOn != 0 ? ReadKeyOrFrame(g) : ReadKey(g);
        if (key.empty()) {
          step = Step::Spin;
        } else if (key[0] == '\0') {
          // Extended keys (arrows, function keys) are ignored: no spin, no redraw.
        } else if (key[0] == kEnter) {
          step = Step::Finish;
        } else if (key[0] == kBackspace) {
          if (shown < 1) {
            step = Step::Cursor;
          } else {
            --shown;
            SetCursor(g, row, column + shown);
            PrintText(g, "  ", true);  // the last character and the star behind it
            SetCursor(g, row, column + shown);
            s.InputText.pop_back();
            step = Step::Spin;
          }
        } else {
          // Any other key, control keys included, is echoed as its code's glyph.
          SetCursor(g, row, column + shown);
          PrintText(g, key, false);
          told.TypingAt(row, column + shown + 1);
          StarCursor(g);
          if (limit == 0) {
            s.InputText = key;
            shown = 1;
            step = Step::Finish;
          } else {
            s.InputText += key;
            ++shown;
            step = shown <= limit ? Step::Spin : Step::Finish;
          }
        }
        break;
      }
      case Step::Finish:
        break;
    }
  }

  SetCursor(g, row, column + shown, 0);
  PrintText(g, " ", true);  // blanks the star, leaves the text
  told.TypingAt(0, 0);
  if (spinning) told.Roulette(7, 43, 4, false);
  s.RouletteOn = 0;
}

}  // namespace zeko
