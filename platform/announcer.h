// What a player who cannot see the page is told, and where the typing happens. The
// game calls it at the moments a player must hear (the menu, a prompt, the whole
// question, the verdict, the scores) with words from its own state and texts, never
// read back from the page. A front end may speak them (the browser's live region),
// follow the typing with the terminal's cursor, or ignore all of it: the defaults do
// nothing, and nothing the game does depends on what a front end makes of them.
#pragma once

#include <string_view>

namespace zeko {

class Announcer {
 public:
  virtual ~Announcer() = default;

  // One whole text to be said, CP437 as the game holds it.
  virtual void Announce(std::string_view /*cp437_text*/) {}
  // The input field takes its next character at (row, column), both from 1; row 0
  // when no field is open.
  virtual void TypingAt(int /*row*/, int /*column*/) {}
  // The bonus roulette's `width` cells from (row, column) start spinning (true), or
  // have stopped on the value that scores (false).
  virtual void Roulette(int /*row*/, int /*column*/, int /*width*/, bool /*spinning*/) {}
};

}  // namespace zeko
