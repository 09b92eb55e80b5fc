// The keyboard as the game sees it: a queue of keys (one CP437 character, or code 0
// and a PC scan code), the Caps Lock state and the F1 trap switch.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace zeko {

// PC scan codes of the keys that produce no character.
namespace scan {
inline constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                         F9 = 67, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77,
                         End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83, F11 = 133, F12 = 134,
                         ShiftTab = 15;
}

// The scan code the PC gives with Alt held for a letter (either case) or a digit:
// Alt+Q is 16, Alt+A 30, Alt+Z 44, Alt+1 to Alt+0 are 120 to 129. Anything else
// has none (0).
inline uint8_t AltScanCode(char32_t c) {
  // The letters in the order of the keyboard's rows, each row's first scan code.
  static constexpr struct {
    const char* letters;
    uint8_t first;
  } kRows[] = {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};
  if (c >= U'a' && c <= U'z') c -= U'a' - U'A';
  for (const auto& row : kRows) {
    for (int i = 0; row.letters[i] != '\0'; ++i) {
      if (static_cast<char32_t>(row.letters[i]) == c) return static_cast<uint8_t>(row.first + i);
    }
  }
  if (c >= U'1' && c <= U'9') return static_cast<uint8_t>(120 + (c - U'1'));
  if (c == U'0') return 129;
  return 0;
}

inline std::string ExtendedKey(uint8_t scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}
inline bool IsF1(const std::string& key) {
  return key.size() == 2 && key[0] == '\0' && static_cast<uint8_t>(key[1]) == scan::F1;
}

enum class TrapSwitch { Off, On, Suspended };

class Keyboard {
 public:
  // A key as the player typed it, its case given by Shift alone: a letter is
  // case-swapped while Caps Lock is on, as on the PC. F1 goes to the trap when the
  // trap is on; while it is suspended, or while the help page it opened is up, it
  // is dropped.
  void Type(const std::string& key);
  // A key whose case came from Shift and the keyboard's own Caps Lock, in the given
  // state (a window, the Linux console): that Caps Lock is undone, then as Type.
  void TypeUndoingCapsLock(const std::string& key, bool keyboard_caps_lock);
  // A key from a keyboard whose Shift and Caps Lock cannot be told apart (an
  // ordinary terminal): while Caps Lock is on a letter arrives as a capital
  // whatever its case, so typed letters still match the capitals they are compared
  // with for a player whose own Caps Lock is on.
  void TypeWithoutShiftState(const std::string& key);
  // A key exactly as given (replay scripts): no Caps Lock, but the F1 rule holds.
  void PushExact(const std::string& key);

  // The oldest waiting key, or an empty text.
  std::string Take();
  bool Empty() const { return queue_.empty(); }
  std::size_t Waiting() const { return queue_.size(); }

  void SetCapsLock(bool on) { caps_lock_ = on; }
  bool CapsLock() const { return caps_lock_; }

  TrapSwitch f1_trap = TrapSwitch::Off;
  // Set while the trap's routine runs: an F1 then is dropped, so it neither opens a
  // second help page nor counts as the key that closes the first.
  bool f1_in_service = false;
  bool f1_pending = false;

 private:
  void Accept(const std::string& key);

  std::deque<std::string> queue_;
  bool caps_lock_ = false;
};

// Swaps the case of a CP437 letter (A-Z, and the accented letters with both forms).
uint8_t SwapCase(uint8_t c);
// The capital of a CP437 small letter; anything else as it is.
uint8_t UpperCase(uint8_t c);

}  // namespace zeko
