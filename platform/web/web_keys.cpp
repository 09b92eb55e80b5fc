#include "platform/web/web_keys.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/cp437.h"

namespace zeko {
namespace {

// The keys a PC keyboard reports as code 0 + scan code. The keypad sends the same
// names when Num Lock is off, and its digits when on, so it needs no table of its own.
constexpr std::array<std::pair<std::string_view, uint8_t>, 20> kScanKeys{{
    {"F1", scan::F1},       {"F2", scan::F2},          {"F3", scan::F3},
    {"F4", scan::F4},       {"F5", scan::F5},          {"F6", scan::F6},
    {"F7", scan::F7},       {"F8", scan::F8},          {"F9", scan::F9},
    {"F10", scan::F10},     {"Home", scan::Home},      {"ArrowUp", scan::Up},
    {"PageUp", scan::PgUp}, {"ArrowLeft", scan::Left}, {"ArrowRight", scan::Right},
    {"End", scan::End},     {"ArrowDown", scan::Down}, {"PageDown", scan::PgDn},
    {"Insert", scan::Ins},  {"Delete", scan::Del},
}};

constexpr std::array<std::pair<std::string_view, char>, 4> kControlKeys{
    {{"Enter", '\r'}, {"Backspace", '\b'}, {"Escape", '\x1B'}, {"Tab", '\t'}}};

// One character, not a key name like "Shift" or "Dead": a single code point in UTF-8.
bool IsCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<uint8_t>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return key.size() == length;
}

// The capitals among the letters CP437 has in both cases: A-Z and Latin-1's.
bool IsCapital(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

// One character in the case Shift gives it (small without, capital with).
void TypeCharacter(std::string_view key, bool shift, Keyboard& keys) {
  Utf8Decoder utf8;
  std::optional<char32_t> c;
  for (const char ch : key) c = utf8.Feed(static_cast<uint8_t>(ch));
  if (!c || *c < 0x20) return;
  const auto code = UnicodeToCp437(*c);
  if (!code) return;  // no CP437 form: dropped
  const bool has_case = SwapCase(*code) != *code;
  const uint8_t typed = has_case && IsCapital(*c) != shift ? SwapCase(*code) : *code;
  keys.Type(std::string(1, static_cast<char>(typed)));
}

}  // namespace

bool TranslateBrowserKey(const BrowserKey& event, Keyboard& keys) {
  if (event.key == "CapsLock") {
    // The game switched Caps Lock on for itself; the player's key toggles that state.
    if (!event.repeat) keys.SetCapsLock(!keys.CapsLock());
    return true;
  }
  if (event.control) return false;  // the browser's own shortcuts
  for (const auto& [name, code] : kControlKeys) {
    if (event.key == name) {
      keys.Type(std::string(1, code));
      return true;
    }
  }
  for (const auto& [name, code] : kScanKeys) {
    if (event.key == name) {
      keys.Type(ExtendedKey(code));
      return true;
    }
  }
  if (!IsCharacter(event.key)) return false;
  TypeCharacter(event.key, event.shift, keys);
  return true;
}

}  // namespace zeko
