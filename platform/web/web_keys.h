// A browser's key events as the game's keys: KeyboardEvent.key (the player's layout)
// to CP437 characters, or code 0 + PC scan code for keys without a character. Pure,
// so it is tested natively.
#pragma once

#include <string>

#include "platform/keyboard.h"

namespace zeko {

struct BrowserKey {
  std::string key;       // KeyboardEvent.key: "a", "Ä", "Enter", "F1", "ArrowUp", ...
  bool shift = false;    // Shift held
  bool control = false;  // Ctrl (or Meta) held, AltGr excluded
  bool repeat = false;
};

// Hands the key to `keys` through Keyboard::Type, so the game's Caps Lock and the F1
// trap apply. A letter's case is taken from Shift alone, as a PC's keyboard gives it
// before its Caps Lock: the computer's own Caps Lock (whose rule differs between
// systems) plays no part. Returns whether the game took the key (the page then keeps the browser
// from acting on it too).
bool TranslateBrowserKey(const BrowserKey& event, Keyboard& keys);

}  // namespace zeko
