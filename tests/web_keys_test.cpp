// The browser's key events as the game's keys: the PC's Caps Lock rule whatever the
// computer's own Caps Lock, code 0 + scan code for keys without a character, and the keys the
// page leaves to the browser.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace zeko {
namespace {

std::string Queued(Keyboard& keys) {
  std::string all;
  for (std::string key; !(key = keys.Take()).empty();) all += key;
  return all;
}

TEST(WebKeys, LettersFollowShiftAndTheGamesCapsLockWhateverTheRealOne) {
  // KeyboardEvent.key carries the computer's own Caps Lock, by its system's rule: with
  // it on, a PC gives "A" without Shift and "a" with it, a Mac "A" both ways. The game
  // sees only Shift, as on the PC its own Caps Lock is applied after.
  struct Case {
    const char* key;
    bool shift;
    std::string arrives;  // with the game's Caps Lock on, as from the start
  };
  const Case cases[] = {
      {"a", false, "A"},         {"A", true, "a"},          {"A", false, "A"},
      {"a", true, "a"},          {"ä", false, "\x8E"},      {"Ä", true, "\x84"},
      {"Ä", false, "\x8E"},      {"ö", true, "\x94"},       {"å", false, "\x8F"},
      {"7", false, "7"},         {"!", true, "!"},          {"Enter", false, "\r"},
      {"Backspace", true, "\b"}, {"Escape", false, "\x1B"}, {"€", false, ""},
  };
  for (const Case& c : cases) {
    Keyboard keys;
    keys.SetCapsLock(true);
    EXPECT_TRUE(TranslateBrowserKey({c.key, c.shift, false, false}, keys)) << c.key;
    EXPECT_EQ(Queued(keys), c.arrives) << c.key << " shift " << c.shift;
  }
}

TEST(WebKeys, KeysWithoutACharacterAreCodeZeroAndScanCode) {
  struct Case {
    const char* key;
    uint8_t scan;
  };
  const Case cases[] = {{"F2", scan::F2},          {"F10", scan::F10},   {"ArrowUp", scan::Up},
                        {"PageDown", scan::PgDn},  {"Home", scan::Home}, {"Delete", scan::Del},
                        {"ArrowLeft", scan::Left}, {"Insert", scan::Ins}};
  for (const Case& c : cases) {
    Keyboard keys;
    EXPECT_TRUE(TranslateBrowserKey({c.key}, keys)) << c.key;
    EXPECT_EQ(Queued(keys), ExtendedKey(c.scan)) << c.key;
  }
}

TEST(WebKeys, F1GoesToTheTrapAndShiftF1Too) {
  Keyboard keys;
  keys.f1_trap = TrapSwitch::On;
  EXPECT_TRUE(TranslateBrowserKey({"F1"}, keys));  // Shift+F1 arrives as key "F1" too
  EXPECT_TRUE(keys.f1_pending);
  EXPECT_TRUE(keys.Empty());
}

TEST(WebKeys, CapsLockTogglesTheGamesStateOncePerPress) {
  Keyboard keys;
  keys.SetCapsLock(true);
  TranslateBrowserKey({"CapsLock", false, false, false}, keys);
  TranslateBrowserKey({"CapsLock", false, false, true}, keys);  // held: auto-repeat
  TranslateBrowserKey({"a"}, keys);
  EXPECT_EQ(Queued(keys), "a");
  TranslateBrowserKey({"CapsLock", false, false, false}, keys);
  TranslateBrowserKey({"a"}, keys);
  EXPECT_EQ(Queued(keys), "A");
}

TEST(WebKeys, BrowserShortcutsAndModifierKeysAreLeftAlone) {
  for (const BrowserKey& event :
       {BrowserKey{"c", false, true, false}, BrowserKey{"Shift"}, BrowserKey{"Dead"},
        BrowserKey{"Unidentified"}, BrowserKey{"F12"}, BrowserKey{""}}) {
    Keyboard keys;
    EXPECT_FALSE(TranslateBrowserKey(event, keys)) << event.key;
    EXPECT_TRUE(keys.Empty()) << event.key;
  }
}

}  // namespace
}  // namespace zeko
