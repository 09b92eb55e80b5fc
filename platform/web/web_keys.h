// A browser's key events as the game's keys: KeyboardEvent.key (already the player's
// layout, Shift and real Caps Lock applied) to CP437 characters, or code 0 + PC scan
// code for keys without a character. Pure, so it is tested natively.
#pragma once

#include <string>

#include "platform/keyboard.h"

namespace zeko {

struct BrowserKey {
  std::string key;         // KeyboardEvent.key: "a", "Ä", "Enter", "F1", "ArrowUp", ...
  bool caps_lock = false;  // getModifierState("CapsLock") when the key went down
  bool control = false;    // Ctrl (or Meta) held, AltGr excluded
  bool repeat = false;
};

// Hands the key to `keys` through Keyboard::Type, so the game's Caps Lock and the F1
// trap apply. Returns whether the game took the key (the page then keeps the browser
// from acting on it too).
bool TranslateBrowserKey(const BrowserKey& event, Keyboard& keys);

}  // namespace zeko
