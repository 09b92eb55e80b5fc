#include "platform/window/window_keys.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace zeko {
namespace {

std::optional<uint8_t> ScanCodeOf(SDL_Keycode sym, SDL_Keymod mods) {
  switch (sym) {
    case SDLK_F1:
      return scan::F1;
    case SDLK_F2:
      return scan::F2;
    case SDLK_F3:
      return scan::F3;
    case SDLK_F4:
      return scan::F4;
    case SDLK_F5:
      return scan::F5;
    case SDLK_F6:
      return scan::F6;
    case SDLK_F7:
      return scan::F7;
    case SDLK_F8:
      return scan::F8;
    case SDLK_F9:
      return scan::F9;
    case SDLK_F10:
      return scan::F10;
    case SDLK_F11:
      return scan::F11;
    case SDLK_F12:
      return scan::F12;
    case SDLK_HOME:
      return scan::Home;
    case SDLK_UP:
      return scan::Up;
    case SDLK_PAGEUP:
      return scan::PgUp;
    case SDLK_LEFT:
      return scan::Left;
    case SDLK_RIGHT:
      return scan::Right;
    case SDLK_END:
      return scan::End;
    case SDLK_DOWN:
      return scan::Down;
    case SDLK_PAGEDOWN:
      return scan::PgDn;
    case SDLK_INSERT:
      return scan::Ins;
    case SDLK_DELETE:
      return scan::Del;
    default:
      break;
  }
  if (mods & KMOD_NUM) return std::nullopt;  // the keypad types digits (text input)
  switch (sym) {
    case SDLK_KP_7:
      return scan::Home;
    case SDLK_KP_8:
      return scan::Up;
    case SDLK_KP_9:
      return scan::PgUp;
    case SDLK_KP_4:
      return scan::Left;
    case SDLK_KP_6:
      return scan::Right;
    case SDLK_KP_1:
      return scan::End;
    case SDLK_KP_2:
      return scan::Down;
    case SDLK_KP_3:
      return scan::PgDn;
    case SDLK_KP_0:
      return scan::Ins;
    case SDLK_KP_PERIOD:
      return scan::Del;
    default:
      return std::nullopt;
  }
}

// Alt as the PC's Alt: AltGr, which types a layout's third characters (@, {, €),
// comes as the mode key or as right Alt with it, and stays text.
bool AltHeld(SDL_Keymod mods) {
  return (mods & KMOD_LALT) != 0 || ((mods & KMOD_RALT) != 0 && (mods & KMOD_MODE) == 0);
}

WindowCommand KeyDown(const SDL_KeyboardEvent& key, SDL_Keymod mods, Keyboard& keys) {
  const SDL_Keycode sym = key.keysym.sym;
  const bool alt = (mods & KMOD_ALT) != 0, ctrl = (mods & KMOD_CTRL) != 0;
  const bool letter = sym >= SDLK_a && sym <= SDLK_z;
  if (sym == SDLK_CAPSLOCK) {
    // The game switched Caps Lock on for itself; the player's key toggles that state.
    if (!key.repeat) keys.SetCapsLock(!keys.CapsLock());
    return WindowCommand::None;
  }
  if (ctrl && sym == SDLK_c) return WindowCommand::Quit;
  if (ctrl && sym == SDLK_p) return key.repeat ? WindowCommand::None : WindowCommand::ToggleSound;
  // Shift+F12, so that F12 itself reaches the game as every function key does.
  if (sym == SDLK_F12 && (mods & KMOD_SHIFT)) {
    return key.repeat ? WindowCommand::None : WindowCommand::Screenshot;
  }
  if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
    return key.repeat ? WindowCommand::None : WindowCommand::ToggleFullscreen;
  }
  // Ctrl+letter: codes 1 to 26, as a terminal sends them (Ctrl+J and Ctrl+M are
  // Enter, Ctrl+H Backspace there too). SDL gives these keys no text.
  if (ctrl && !alt && letter) {
    const char code = static_cast<char>(sym - SDLK_a + 1);
    keys.Type(code == '\n' ? "\r" : std::string(1, code));
    return WindowCommand::None;
  }
  // Alt+letter or digit and Shift+Tab: the PC's extended keys. Their text is dropped
  // in TranslateKeyEvent.
  if (AltHeld(mods) && !ctrl) {
    const bool digit = sym >= SDLK_0 && sym <= SDLK_9;
    if (letter || digit) {
      keys.Type(ExtendedKey(AltScanCode(static_cast<char32_t>(sym))));
      return WindowCommand::None;
    }
  }
  if (sym == SDLK_TAB && (mods & KMOD_SHIFT)) {
    keys.Type(ExtendedKey(scan::ShiftTab));
    return WindowCommand::None;
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      keys.Type("\r");
      return WindowCommand::None;
    case SDLK_BACKSPACE:
      keys.Type("\b");
      return WindowCommand::None;
    case SDLK_ESCAPE:
      keys.Type("\x1B");
      return WindowCommand::None;
    case SDLK_TAB:
      keys.Type("\t");
      return WindowCommand::None;
    default:
      break;
  }
  if (auto code = ScanCodeOf(sym, mods)) keys.Type(ExtendedKey(*code));
  return WindowCommand::None;
}

}  // namespace

WindowCommand TranslateKeyEvent(const SDL_Event& event, SDL_Keymod modifiers, Keyboard& keys) {
  if (event.type == SDL_KEYDOWN) return KeyDown(event.key, modifiers, keys);
  if (event.type != SDL_TEXTINPUT) return WindowCommand::None;
  // Ctrl+letter and Alt+letter came as keys (KeyDown); their text is no key.
  if ((modifiers & KMOD_CTRL) || AltHeld(modifiers)) return WindowCommand::None;
  Utf8Decoder utf8;
  for (const char ch : std::string_view(event.text.text)) {
    const auto c = utf8.Feed(static_cast<uint8_t>(ch));
    if (!c || *c < 0x20) continue;
    const auto code = UnicodeToCp437(*c);
    if (!code) continue;  // no CP437 form: dropped
    // SDL's text already carries the player's real Caps Lock; the game's own state
    // decides instead.
    keys.TypeUndoingCapsLock(std::string(1, static_cast<char>(*code)),
                             (modifiers & KMOD_CAPS) != 0);
  }
  return WindowCommand::None;
}

}  // namespace zeko
