// The terminal machine's keyboard side: the bytes the terminal sends, decoded into the
// game's keys, with the Linux console's own Caps Lock, Ctrl+C and the sound switch.
#include <curses.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/kd.h>
#endif

#include "platform/terminal/terminal_machine.h"
#include "platform/terminal/terminal_session.h"

namespace zeko {

void TerminalMachine::ReadInput() {
  const double now = Now();
  last_poll_ = now;
  TakeResize();  // this read takes it, as ncurses reports it
  for (const char c : typeahead_) decoder_.Feed(static_cast<uint8_t>(c), now, decoded_);
  typeahead_.clear();
  int key;
  WINDOW* keyboard = keyboard_ != nullptr ? static_cast<WINDOW*>(keyboard_) : stdscr;
  while ((key = wgetch(keyboard)) != ERR) {
    if (key == KEY_RESIZE) {
      HandleResize();
    } else if (key >= 0 && key <= 0xFF) {
      decoder_.Feed(static_cast<uint8_t>(key), now, decoded_);
    }
  }
  decoder_.Expire(now, decoded_);
  DeliverKeys();
  CheckSignals();
}

std::optional<bool> TerminalMachine::ConsoleCapsLock() const {
#ifdef __linux__
  char flags = 0;
  if (ioctl(STDIN_FILENO, KDGKBLED, &flags) == 0) return (flags & K_CAPSLOCK) != 0;
#endif
  return std::nullopt;
}

void TerminalMachine::DeliverKeys() {
  if (decoded_.empty()) return;
  // On the Linux console the keyboard's own Caps Lock is known: a press of it
  // switches the game's Caps Lock, as the key does on the PC.
  std::optional<bool> caps;
  if (console_) caps = ConsoleCapsLock();
  if (caps && *caps != console_caps_) {
    console_caps_ = *caps;
    Keys().SetCapsLock(!Keys().CapsLock());
  }
  for (const TerminalKey& key : decoded_) {
    if (key.ch == 3) {  // Ctrl+C: raw mode delivers it as a character
      decoded_.clear();
      RequestEnd(SIGINT);
      CheckSignals();
    }
    if (key.ch == kSoundKey && key.scan == 0) {  // Ctrl+P: the sound switch, not a key
      sound_.Toggle();
      continue;
    }
    DeliverTerminalKey(key, caps, Keys());
  }
  decoded_.clear();
}

}  // namespace zeko
