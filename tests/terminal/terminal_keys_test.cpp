// The terminal's input bytes as PC keys, without a terminal: escape sequences of the
// usual terminal families, Alt+key, UTF-8 and Latin-1, the Esc key's timeout, and
// how letters reach the game's keyboard.
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeko {
namespace {

// A key carries either a character or a scan code, and the 0 in the other field marks it as
// absent. Enter is Ch(13), while the back tab is Scan(15).
TerminalKey Ch(char32_t c) { return {c, 0}; }
TerminalKey Scan(uint8_t s) { return {0, s}; }

// Feeds the bytes one at a time at t = 0, then lets any wait run out.
std::vector<TerminalKey> Decode(const std::string& bytes, bool utf8 = true) {
  // The character set is fixed for the decoder's life. With utf8 false the bytes E4 C5 are ä and
  // Å; with it true both would be lead bytes of longer characters.
  TerminalKeyDecoder decoder(utf8);
  std::vector<TerminalKey> keys;
  for (const char c : bytes) decoder.Feed(static_cast<uint8_t>(c), 0, keys);
  // Time 10 lies far beyond the waits, so a trailing lone Esc or unfinished sequence is settled
  // before the keys are compared.
  decoder.Expire(10, keys);
  // Anything still pending would be joined to the player's next key. This is an EXPECT because
  // ASSERT macros return void and cannot stand in a function with a result.
  EXPECT_FALSE(decoder.Pending()) << bytes;
  return keys;
}

// The whole key list is compared, so a sequence that leaks even one byte as text fails, as does a
// key reported twice.
TEST(TerminalKeys, SequencesOfEveryTerminalFamilyAreKeysAndNeverText) {
  struct Case {
    const char* what;
    std::string bytes;
    // In the order typed; empty when everything must be swallowed.
    std::vector<TerminalKey> keys;
  };
  // Some literals are split because a hex escape takes every hex digit after it: \x1b followed by
  // a would read as one number. The row with Ctrl+Space gives its length, 5, since the string
  // would otherwise end at the NUL; its five bytes make four keys, the NUL none.
  const Case cases[] = {
      {"xterm arrows",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {Scan(scan::Up), Scan(scan::Down), Scan(scan::Right), Scan(scan::Left)}},
      {"keypad-transmit arrows", "\x1bOA\x1bOD", {Scan(scan::Up), Scan(scan::Left)}},
      {"Home and End, three forms",
       "\x1b[H\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {Scan(scan::Home), Scan(scan::End), Scan(scan::Home), Scan(scan::End), Scan(scan::Home),
        Scan(scan::End)}},
      {"Ins Del PgUp PgDn",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {Scan(scan::Ins), Scan(scan::Del), Scan(scan::PgUp), Scan(scan::PgDn)}},
      {"F1-F4 SS3", "\x1bOP\x1bOS", {Scan(scan::F1), Scan(scan::F4)}},
      {"F1-F5 vt220/PuTTY", "\x1b[11~\x1b[15~", {Scan(scan::F1), Scan(scan::F5)}},
      {"F6-F12",
       "\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
       {Scan(scan::F6), Scan(scan::F10), Scan(133), Scan(134)}},
      {"Linux console F1-F5", "\x1b[[A\x1b[[E", {Scan(scan::F1), Scan(scan::F5)}},
      {"Shift+F1 (xterm, Linux console)", "\x1b[1;2P\x1b[25~", {Scan(scan::F1), Scan(scan::F1)}},
      {"modifiers are dropped",
       "\x1b[1;5A\x1b[3;2~\x1b[15;2~\x1b[7$\x1b[a\x1bOc",
       {Scan(scan::Up), Scan(scan::Del), Scan(scan::F5), Scan(scan::Home), Scan(scan::Up),
        Scan(scan::Right)}},
      {"application keypad types its keys", "\x1bOq\x1bOk\x1bOM", {Ch('1'), Ch('+'), Ch(13)}},
      {"unknown sequences are swallowed whole",
       "\x1b[31mZ\x1b[200~\x1b[?1;2c\x1b[<0;3;4M",
       {Ch('Z')}},
      {"OSC to BEL and to ST", "\x1b]11;rgb:0/0/0\x07x\x1b]0;t\x1b\\y", {Ch('x'), Ch('y')}},
      {"Alt+letter and Alt+digit are extended keys, Alt+ä nothing",
       "\x1b"
       "a\x1bZ\x1bq\x1bM\x1b"
       "1\x1b"
       "0\x1b\xc3\xa4\x1b-"
       "b",
       {Scan(30), Scan(44), Scan(16), Scan(50), Scan(120), Scan(129), Ch('b')}},
      {"Shift+Tab is the back tab; with a parameter it is no key", "\x1b[Z\x1b[2Z", {Scan(15)}},
      {"Alt+a key with a sequence", "\x1b\x1b[A\x1b\x1bOP", {}},
      {"a control code ends a broken sequence and counts", "\x1b[1\rq", {Ch(13), Ch('q')}},
      {"Ctrl+C is never swallowed", "\x1b[1;\x03", {Ch(3)}},
      {"Enter, Backspace, Ctrl+Space",
       std::string("\r\n\x7f\x08\0", 5),
       {Ch(13), Ch(13), Ch(8), Ch(8)}},
      {"UTF-8 letters", "\xc3\xa4\xc3\x85\xe2\x82\xac", {Ch(U'ä'), Ch(U'Å'), Ch(U'€')}},
      {"a letter cut short is dropped", "\xc3x", {Ch('x')}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
  // A terminal without UTF-8 sends Latin-1.
  EXPECT_EQ(Decode("\xe4\xc5\x9b"
                   "a",
                   false),
            (std::vector<TerminalKey>{Ch(U'ä'), Ch(U'Å'), Ch('a')}));
}

TEST(TerminalKeys, LoneEscWaitsBrieflyAndPartialSequencesAreDropped) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalKey> keys;
  decoder.Feed(0x1b, 1.0, keys);
  // Half the wait gives no key yet, twice the wait gives Esc as character 27. Both times come from
  // the constant, so the test holds if it is tuned.
  decoder.Expire(1.0 + TerminalKeyDecoder::kEscSeconds / 2, keys);
  EXPECT_TRUE(keys.empty()) << "the rest of a sequence may still come";
  decoder.Expire(1.0 + 2 * TerminalKeyDecoder::kEscSeconds, keys);
  EXPECT_EQ(keys, std::vector<TerminalKey>{Ch(27)});

  // A slow link parts a sequence's bytes: still one key, not Esc and text.
  keys.clear();
  // Expire runs after each gap of 0.25 s, before the next byte is fed. Esc alone must outlast such
  // a gap, or the player would get 27, [ and D instead of Left.
  decoder.Feed(0x1b, 1.5, keys);
  decoder.Expire(1.75, keys);
  decoder.Feed('[', 1.75, keys);
  decoder.Expire(2.0, keys);
  decoder.Feed('D', 2.0, keys);
  EXPECT_EQ(keys, std::vector<TerminalKey>{Scan(scan::Left)});

  // A sequence split across reads still decodes; one cut short for good is dropped.
  keys.clear();
  decoder.Feed(0x1b, 2.0, keys);
  decoder.Feed('[', 2.0, keys);
  decoder.Expire(2.1, keys);
  decoder.Feed('A', 2.1, keys);
  // These three bytes lack only the ~ that would make them Home. After the timeout they vanish
  // without a key, so the late ~ is ordinary text.
  decoder.Feed(0x1b, 3.0, keys);
  decoder.Feed('[', 3.0, keys);
  decoder.Feed('1', 3.0, keys);
  decoder.Expire(3.0 + 2 * TerminalKeyDecoder::kSequenceSeconds, keys);
  decoder.Feed('~', 4.0, keys);
  EXPECT_EQ(keys, (std::vector<TerminalKey>{Scan(scan::Up), Ch('~')}));
}

// When the keyboard's own lock is known, the letter's case tells whether Shift was held, and Shift
// then reverses the game's lock. M with the lock off means Shift, so under the game's capitals it
// arrives as m. When it is unknown, the game's lock being on makes either case a capital.
TEST(TerminalKeys, LettersBecomeCapitalsUnlessTheKeyboardsCapsLockIsKnown) {
  struct Case {
    const char* what;
    char32_t typed;
    std::optional<bool> keyboard_caps;  // nullopt: an ordinary terminal
    bool game_caps;
    // The CP437 byte the game reads: ä becomes Ä, 0x8E.
    uint8_t arrives;
  };
  const Case cases[] = {
      {"plain letter", U'm', std::nullopt, true, 'M'},
      {"Shift, or the player's own Caps Lock", U'M', std::nullopt, true, 'M'},
      {"ä", U'ä', std::nullopt, true, 0x8E},
      {"Ö", U'Ö', std::nullopt, true, 0x99},
      {"å", U'å', std::nullopt, true, 0x8F},
      {"the game's Caps Lock off", U'm', std::nullopt, false, 'm'},
      {"digit", U'5', std::nullopt, true, '5'},
      {"console, own lock off, no Shift", U'm', false, true, 'M'},
      {"console, own lock off, Shift", U'M', false, true, 'm'},
      {"console, own lock on, no Shift", U'M', true, true, 'M'},
      {"console, own lock on, Shift+ö", U'ö', true, true, 0x94},
  };
  for (const Case& c : cases) {
    // A new keyboard for each case, so no lock state or unread key carries over.
    Keyboard keys;
    keys.SetCapsLock(c.game_caps);
    DeliverTerminalKey(Ch(c.typed), c.keyboard_caps, keys);
    const std::string key = keys.Take();
    // A letter is one byte, whereas an extended key is code 0 followed by its scan code.
    ASSERT_EQ(key.size(), 1u) << c.what;
    // Where char is signed, 0x8E would compare as -114 without the cast.
    EXPECT_EQ(static_cast<uint8_t>(key[0]), c.arrives) << c.what;
  }
  // Two deliveries precede the one Take, so a euro sign that got through would show up in its
  // result or be left in the queue.
  Keyboard keys;
  DeliverTerminalKey(Scan(134), std::nullopt, keys);
  DeliverTerminalKey(Ch(U'€'), std::nullopt, keys);
  EXPECT_EQ(keys.Take(), ExtendedKey(scan::F12));
  EXPECT_TRUE(keys.Empty()) << "no CP437 form: dropped";
}

}  // namespace
}  // namespace zeko
