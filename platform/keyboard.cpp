/*
 * Settles the letter case of incoming keys, then queues them. The typing methods differ in how
 * they treat Caps Lock, but all end in Accept, which alone applies the F1 rule and appends to the
 * queue. Only one-byte keys change case; extended keys pass unaltered.
 */
#include "platform/keyboard.h"

namespace zeko {

namespace {

// CP437 letters with both forms, small first: ä/Ä, å/Å, ö/Ö, ü/Ü, é/É, ç/Ç, æ/Æ, ñ/Ñ.
constexpr uint8_t kPairs[][2] = {{0x84, 0x8E}, {0x86, 0x8F}, {0x94, 0x99}, {0x81, 0x9A},
                                 {0x82, 0x90}, {0x87, 0x80}, {0x91, 0x92}, {0xA4, 0xA5}};

std::string Byte(uint8_t c) { return std::string(1, static_cast<char>(c)); }

}  // namespace

uint8_t SwapCase(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
  for (const auto& p : kPairs) {
    if (c == p[0]) return p[1];
    if (c == p[1]) return p[0];
  }
  return c;
}

uint8_t UpperCase(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  for (const auto& p : kPairs) {
    if (c == p[0]) return p[1];
  }
  return c;
}

void Keyboard::Type(const std::string& key) {
  if (caps_lock_ && key.size() == 1) return Accept(Byte(SwapCase(static_cast<uint8_t>(key[0]))));
  Accept(key);
}

void Keyboard::TypeUndoingCapsLock(const std::string& key, bool keyboard_caps_lock) {
  // With both Caps Locks on, a plain 'a' arrives as 'A', is swapped back to 'a', and Type makes it
  // 'A' again.
  if (keyboard_caps_lock && key.size() == 1)
    return Type(Byte(SwapCase(static_cast<uint8_t>(key[0]))));
  Type(key);
}

void Keyboard::TypeWithoutShiftState(const std::string& key) {
  if (caps_lock_ && key.size() == 1) return Accept(Byte(UpperCase(static_cast<uint8_t>(key[0]))));
  Accept(key);
}

void Keyboard::PushExact(const std::string& key) { Accept(key); }

void Keyboard::Accept(const std::string& key) {
  // Take returns an empty text when nothing waits, so an empty key must not get into the queue.
  if (key.empty()) return;
  if (IsF1(key)) {
    // Tested before the trap switch, so F1 is dropped here even while the trap is On.
    if (f1_in_service) return;
    if (f1_trap == TrapSwitch::On) {
      f1_pending = true;
      return;
    }
    if (f1_trap == TrapSwitch::Suspended) return;
  }
  queue_.push_back(key);
}

std::string Keyboard::Take() {
  if (queue_.empty()) return {};
  std::string key = std::move(queue_.front());
  queue_.pop_front();
  return key;
}

}  // namespace zeko
