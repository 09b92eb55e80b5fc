// The SDL keyboard as the game's keyboard: typed text to CP437 keys, keys without a
// character to code 0 + scan code, and the window's own keys.
#pragma once

#include <SDL.h>

#include "platform/keyboard.h"

namespace zeko {

enum class WindowCommand { None, Quit, ToggleFullscreen, Screenshot, ToggleSound };

// Hands one SDL event's keys to `keys` (through Keyboard::Type, so the game's Caps
// Lock and the F1 trap apply), or returns what the window itself must do.
// `modifiers` is SDL's modifier state when the event arrived.
WindowCommand TranslateKeyEvent(const SDL_Event& event, SDL_Keymod modifiers, Keyboard& keys);

}  // namespace zeko
