#include "platform/terminal/terminal_keys.h"

#include <string>

namespace zeko {
namespace {

constexpr uint8_t kEsc = 0x1B;

// CSI n ~ (and rxvt's CSI n $ / ^ / @ with Shift, Ctrl or both): the vt220 editing
// keys and function keys. 25 to 34 are the Linux console's Shift+F1 to Shift+F8,
// which stay F1 to F8 as Shift+F1 does in the other forms.
uint8_t TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return scan::Home;
    case 2:
      return scan::Ins;
    case 3:
      return scan::Del;
    case 4:
    case 8:
      return scan::End;
    case 5:
      return scan::PgUp;
    case 6:
      return scan::PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<uint8_t>(scan::F1 + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<uint8_t>(scan::F6 + (n - 17));
    case 23:
      return scan::F11;
    case 24:
      return scan::F12;
    case 25:
    case 26:
      return static_cast<uint8_t>(scan::F1 + (n - 25));
    case 28:
    case 29:
      return static_cast<uint8_t>(scan::F3 + (n - 28));
    case 31:
    case 32:
    case 33:
    case 34:
      return static_cast<uint8_t>(scan::F5 + (n - 31));
    default:
      return 0;
  }
}

// The final letter of CSI x and SS3 x forms (modifier parameters do not matter):
// arrows, Home and End, F1 to F4; a to d are rxvt's Shift/Ctrl arrows.
uint8_t LetterKey(uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
    case 'a':
      return scan::Up;
    case 'B':
    case 'b':
      return scan::Down;
    case 'C':
    case 'c':
      return scan::Right;
    case 'D':
    case 'd':
      return scan::Left;
    case 'H':
      return scan::Home;
    case 'F':
      return scan::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<uint8_t>(scan::F1 + (final_byte - 'P'));
    default:
      return 0;
  }
}

}  // namespace

void TerminalKeyDecoder::Reset() {
  state_ = State::Ground;
  alt_ = false;
  drop_character_ = false;
  utf8_pending_ = false;
  utf8_decoder_ = Utf8Decoder{};
}

void TerminalKeyDecoder::Feed(uint8_t byte, double now, std::vector<TerminalKey>& keys) {
  last_byte_ = now;
  // Ctrl+C must always reach the program, whatever it interrupts.
  if (byte == 3) {
    Reset();
    keys.push_back({3, 0});
    return;
  }
  switch (state_) {
    case State::Ground:
      Ground(byte, keys);
      return;
    case State::Esc:
      AfterEsc(byte, keys);
      return;
    case State::Csi:
      if (byte >= 0x30 && byte <= 0x3F) {
        if (byte >= '0' && byte <= '9') {
          if (in_first_param_ && first_param_ < 10000) {
            first_param_ = (first_param_ < 0 ? 0 : first_param_) * 10 + (byte - '0');
          }
        } else if (byte == ';' || byte == ':') {
          in_first_param_ = false;
        } else {
          csi_private_ = true;
        }
      } else if (byte == '[' && first_param_ < 0 && in_first_param_ && !csi_private_) {
        state_ = State::LinuxF;  // the Linux console's F1 to F5: CSI [ A to E
      } else if (byte == '$' && !csi_private_) {
        FinishCsi(byte, keys);  // rxvt's Shift forms end in '$'
      } else if (byte >= 0x20 && byte <= 0x2F) {
        csi_private_ = true;  // an intermediate byte: no key has one
      } else if (byte >= 0x40 && byte <= 0x7E) {
        FinishCsi(byte, keys);
      } else {
        Reset();
        Ground(byte, keys);
      }
      return;
    case State::LinuxF:
      Reset();
      if (byte >= 'A' && byte <= 'E') {
        keys.push_back({0, static_cast<uint8_t>(scan::F1 + (byte - 'A'))});
      } else if (byte < 0x20 || byte >= 0x7F) {
        Ground(byte, keys);
      }
      return;
    case State::Ss3:
      if ((byte >= '0' && byte <= '9') || byte == ';') return;  // old modifier forms
      if (byte >= 0x40 && byte <= 0x7E) {
        FinishSs3(byte, keys);
      } else {
        Reset();
        Ground(byte, keys);
      }
      return;
    case State::String:
      if (byte == 0x07) {
        Reset();
      } else if (byte == kEsc) {
        state_ = State::StringEsc;
      }
      return;
    case State::StringEsc:
      if (byte == '\\') {
        Reset();
      } else {
        state_ = State::Esc;
        AfterEsc(byte, keys);
      }
      return;
  }
}

void TerminalKeyDecoder::Ground(uint8_t byte, std::vector<TerminalKey>& keys) {
  if (byte < 0x80 && utf8_pending_) {
    // A character cut short: what it had is dropped, this byte starts afresh.
    utf8_decoder_ = Utf8Decoder{};
    utf8_pending_ = false;
    drop_character_ = false;
  }
  if (byte == kEsc) {
    state_ = State::Esc;
    alt_ = false;
    return;
  }
  if (byte < 0x80) {
    if (byte == '\r' || byte == '\n') return keys.push_back({13, 0});
    if (byte == 0x7F || byte == 0x08) return keys.push_back({8, 0});
    if (byte == 0) return;  // Ctrl+Space: code 0 would read as half an extended key
    return keys.push_back({byte, 0});
  }
  if (!utf8_) {
    // A terminal without UTF-8 is taken to send Latin-1 (ISO 8859-15 agrees on
    // the Finnish letters); its C1 range carries no keys.
    if (byte >= 0xA0 && !drop_character_) keys.push_back({byte, 0});
    drop_character_ = false;
    return;
  }
  const std::optional<char32_t> c = utf8_decoder_.Feed(byte);
  utf8_pending_ = !c.has_value();
  if (!c) return;
  if (!drop_character_) keys.push_back({*c, 0});
  drop_character_ = false;
}

void TerminalKeyDecoder::AfterEsc(uint8_t byte, std::vector<TerminalKey>& keys) {
  switch (byte) {
    case kEsc:
      alt_ = true;  // ESC ESC: Alt+Esc, or Alt+ a key that sends a sequence
      return;
    case '[':
      state_ = State::Csi;
      first_param_ = -1;
      in_first_param_ = true;
      csi_private_ = false;
      return;
    case 'O':
      state_ = State::Ss3;
      return;
    case ']':
      state_ = State::String;  // OSC: a reply that runs to BEL or ST
      return;
    default:
      break;
  }
  // Alt+key: the PC gives no character for it, but an extended key for a letter
  // or a digit.
  Reset();
  if (const uint8_t scan = byte < 0x80 ? AltScanCode(byte) : 0; scan != 0) {
    keys.push_back({0, scan});
  } else if (byte >= 0x80) {
    drop_character_ = true;
    Ground(byte, keys);
  }
}

void TerminalKeyDecoder::FinishCsi(uint8_t final_byte, std::vector<TerminalKey>& keys) {
  const bool alt = alt_;
  const int n = first_param_;
  const bool private_form = csi_private_;
  Reset();
  if (alt || private_form) return;
  uint8_t scan = 0;
  if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
    scan = TildeKey(n);
  } else if (final_byte == 'Z' && n < 0) {
    scan = scan::ShiftTab;  // CSI Z, the back tab
  } else if (n <= 1) {
    scan = LetterKey(final_byte);  // CSI A, and CSI 1;m A with a modifier
  }
  if (scan != 0) keys.push_back({0, scan});
}

void TerminalKeyDecoder::FinishSs3(uint8_t final_byte, std::vector<TerminalKey>& keys) {
  const bool alt = alt_;
  Reset();
  if (alt) return;
  if (const uint8_t scan = LetterKey(final_byte); scan != 0) {
    keys.push_back({0, scan});
    return;
  }
  // The numeric keypad in application mode types what its keys show.
  if (final_byte == 'M') return keys.push_back({13, 0});
  if (final_byte >= 'p' && final_byte <= 'y') return keys.push_back({U'0' + (final_byte - 'p'), 0});
  static constexpr std::string_view kOperators = "*+,-./";  // j k l m n o
  if (final_byte >= 'j' && final_byte <= 'o') {
    return keys.push_back({static_cast<char32_t>(kOperators[final_byte - 'j']), 0});
  }
  if (final_byte == 'X') keys.push_back({'=', 0});
}

void TerminalKeyDecoder::Expire(double now, std::vector<TerminalKey>& keys) {
  if (!Pending()) return;
  const bool lone_esc = state_ == State::Esc;
  if (now - last_byte_ < (lone_esc ? kEscSeconds : kSequenceSeconds)) return;
  const bool esc_key = lone_esc && !alt_;
  Reset();
  if (esc_key) keys.push_back({27, 0});
}

void DeliverTerminalKey(const TerminalKey& key, std::optional<bool> keyboard_caps_lock,
                        Keyboard& keys) {
  if (key.scan != 0) return keys.Type(ExtendedKey(key.scan));
  const std::optional<uint8_t> code = UnicodeToCp437(key.ch);
  if (!code || *code == 0) return;  // no CP437 form: dropped
  const std::string typed(1, static_cast<char>(*code));
  if (keyboard_caps_lock) return keys.TypeUndoingCapsLock(typed, *keyboard_caps_lock);
  keys.TypeWithoutShiftState(typed);
}

}  // namespace zeko
