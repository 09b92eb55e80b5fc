// What a terminal's input bytes mean as PC keys: characters (UTF-8, or Latin-1 on a
// terminal without UTF-8) and the escape sequences of the usual terminal families
// (xterm, vt220, the Linux console, rxvt, PuTTY), whatever the terminal description
// says. No escape sequence ever comes out as characters: one that is not known is
// swallowed whole. Alt+letter or digit (ESC and the key) and Shift+Tab are extended
// keys, as on the PC; Alt with any other key gives nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace zeko {

// One key: a character (a Unicode code point; Enter is 13, Backspace 8, a lone Esc
// 27) or, when `scan` is nonzero, a key without a character.
struct TerminalKey {
  char32_t ch = 0;
  uint8_t scan = 0;
  bool operator==(const TerminalKey&) const = default;
};

class TerminalKeyDecoder {
 public:
  // How long a lone ESC waits for the rest of a sequence before it is the Esc key,
  // and how long a sequence cut short waits before it is dropped. A slow link (ssh
  // across the world) may part a sequence's bytes by a good part of a second; Esc
  // is no key the game asks for, so waiting long for it costs nothing.
  static constexpr double kEscSeconds = 0.3;
  static constexpr double kSequenceSeconds = 0.5;

  explicit TerminalKeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Decodes one input byte that arrived at `now` (seconds), adding finished keys.
  void Feed(uint8_t byte, double now, std::vector<TerminalKey>& keys);
  // Ends a sequence that has waited too long by `now`: a lone ESC becomes the Esc
  // key, anything else unfinished is dropped.
  void Expire(double now, std::vector<TerminalKey>& keys);
  // Something is waiting for more bytes.
  bool Pending() const { return state_ != State::Ground || utf8_pending_; }

 private:
  enum class State { Ground, Esc, Csi, LinuxF, Ss3, String, StringEsc };

  void Ground(uint8_t byte, std::vector<TerminalKey>& keys);
  void AfterEsc(uint8_t byte, std::vector<TerminalKey>& keys);
  void FinishCsi(uint8_t final_byte, std::vector<TerminalKey>& keys);
  void FinishSs3(uint8_t final_byte, std::vector<TerminalKey>& keys);
  void Reset();

  bool utf8_;
  State state_ = State::Ground;
  bool alt_ = false;             // ESC ESC: the next key is Alt+key
  bool drop_character_ = false;  // Alt+a non-ASCII letter: its UTF-8 bytes give nothing
  bool utf8_pending_ = false;
  Utf8Decoder utf8_decoder_;
  int first_param_ = -1;  // the first CSI parameter, -1 when none
  bool in_first_param_ = true;
  bool csi_private_ = false;  // a parameter byte such as '<' or '?' (mouse, replies)
  double last_byte_ = 0;
};

// Hands a decoded key to the game's keyboard. `keyboard_caps_lock` is the keyboard's
// own Caps Lock when the terminal can read it (the Linux console); then the PC rule
// holds (Shift and the game's Caps Lock decide the case). Where it cannot be known,
// Shift cannot be told from the player's Caps Lock either, so while the game's Caps
// Lock is on a letter arrives as a capital whatever case it came in.
void DeliverTerminalKey(const TerminalKey& key, std::optional<bool> keyboard_caps_lock,
                        Keyboard& keys);

}  // namespace zeko
