/*
 * Follows a key from terminal text to the program: UTF-8 becomes CP437 bytes, Type applies Caps
 * Lock and the F1 trap before queuing, and Take removes the oldest key. PushExact joins the same
 * queue but skips the case swap. The conversion functions are also tested alone, since they must
 * drop what CP437 lacks and still report how much was lost and where.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace zeko {
namespace {

TEST(Keyboard, Utf8LettersArriveAsCp437AndCapsLockSwapsCase) {
  struct Case {
    const char* typed;  // UTF-8, as the terminal reports it (Shift already applied)
    bool caps;
    uint8_t arrives;
  };
  // Caps Lock swaps case instead of forcing capitals: "A" arrives as 'a', and "ä" moves from 0x84
  // to 0x8E. A digit has no case and passes unchanged.
  const Case cases[] = {
      {"a", false, 'a'}, {"a", true, 'A'},   {"A", true, 'a'},   {"ä", false, 0x84},
      {"ä", true, 0x8E}, {"Ä", true, 0x84},  {"ö", true, 0x99},  {"Ö", true, 0x94},
      {"å", true, 0x8F}, {"é", false, 0x82}, {"ü", false, 0x81}, {"5", true, '5'},
  };
  for (const Case& c : cases) {
    Keyboard kb;
    kb.SetCapsLock(c.caps);
    kb.Type(Utf8ToCp437(c.typed));
    const std::string key = kb.Take();
    ASSERT_EQ(key.size(), 1u) << c.typed;
    EXPECT_EQ(static_cast<uint8_t>(key[0]), c.arrives) << c.typed << " caps " << c.caps;
  }
}

TEST(Keyboard, CharactersWithoutACp437FormAreDropped) {
  int dropped = 0;
  EXPECT_EQ(Utf8ToCp437("a€b🙂c", &dropped), "abc");
  // The count is in characters, not bytes: the three-byte € and the four-byte emoji add one each.
  EXPECT_EQ(dropped, 2);
  EXPECT_EQ(Utf8ToCp437("\xC3"), "");      // cut short
  EXPECT_EQ(Utf8ToCp437("\xC0\xAF"), "");  // overlong '/'
  EXPECT_EQ(Utf8ToCp437("x\x80y"), "xy");  // stray continuation byte
}

TEST(Keyboard, DataFileLinesNameWhereACharacterWasDropped) {
  std::vector<int> lines;
  // The last line gains its newline; an empty line is still a line.
  EXPECT_EQ(Utf8LinesToCp437("ä\n€x\n\ny🙂", &lines), "\x84\nx\n\ny\n");
  EXPECT_EQ(lines, (std::vector<int>{2, 4}));
  lines.clear();
  EXPECT_EQ(Utf8LinesToCp437("a\nb\n", &lines), "a\nb\n");
  EXPECT_TRUE(lines.empty());
}

TEST(Keyboard, EveryCp437GlyphMapsBack) {
  for (int code = 1; code < 256; ++code) {
    if (code == 0x20 || code == 0xFF) continue;  // blank look-alikes
    const auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code)));
    if (code < 0x20 || code == 0x7F) {
      // The PC's pictures for control codes are distinct glyphs.
      ASSERT_TRUE(back.has_value()) << code;
      // A mapping must exist, but it need not return the same code.
      continue;
    }
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
}

TEST(Keyboard, F1GoesToTheTrapWhileItIsOn) {
  Keyboard kb;
  kb.f1_trap = TrapSwitch::On;
  kb.Type(ExtendedKey(scan::F1));
  EXPECT_TRUE(kb.Empty());
  EXPECT_TRUE(kb.f1_pending);

  // The flag stays set until cleared, so it is reset here to show that the next F1 leaves it
  // alone.
  kb.f1_pending = false;
  kb.f1_trap = TrapSwitch::Suspended;
  kb.Type(ExtendedKey(scan::F1));
  EXPECT_TRUE(kb.Empty());
  EXPECT_FALSE(kb.f1_pending) << "an F1 while suspended is dropped";

  kb.f1_trap = TrapSwitch::On;
  kb.f1_in_service = true;
  kb.Type(ExtendedKey(scan::F1));
  EXPECT_FALSE(kb.f1_pending) << "the help page never opens twice";
  EXPECT_TRUE(kb.Empty()) << "nor does that F1 close it";

  kb.f1_in_service = false;
  kb.f1_trap = TrapSwitch::Off;
  kb.Type(ExtendedKey(scan::F1));
  EXPECT_TRUE(IsF1(kb.Take()));
}

TEST(Keyboard, QueueKeepsOrderAndExtendedKeys) {
  Keyboard kb;
  kb.SetCapsLock(true);
  kb.Type("\r");
  kb.Type("\b");
  kb.Type(ExtendedKey(scan::Left));
  kb.PushExact("x");  // scripts type exactly what they say
  EXPECT_EQ(kb.Take(), "\r");
  EXPECT_EQ(kb.Take(), "\b");
  EXPECT_EQ(kb.Take(), ExtendedKey(scan::Left));
  EXPECT_EQ(kb.Take(), "x");
  EXPECT_EQ(kb.Take(), "");
}

}  // namespace
}  // namespace zeko
