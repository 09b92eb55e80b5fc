/*
 * Passes script text to ParseReplayScript and checks both outcomes: the command list in the
 * result's value, or the message in its error. One script with many commands is checked by index
 * into that list. The malformed lines each follow a good line, so the reported line number is
 * tested too.
 */
#include "formats/replay_script.h"

#include <gtest/gtest.h>

namespace zeko {
namespace {

using K = ReplayCommand::Kind;

TEST(ReplayScript, ParsesEveryCommand) {
  const auto p = ParseReplayScript(
      "# a comment\n"
      "wait 1.5\n"
      "until 11 32 \"VALITSE PELITAPA\" 30  # trailing comment\n"
      "type \"ÄÖ \\\"x\\\\\"\n"
      "key F1\n"
      "key ENTER 3\n"
      "answer\n"
      "expect 1 1 \"A\"\n"
      "expect-attr 25 80 159\n"
      "screen\nattrs\nstate\nnotes\npng out.png\n"
      "spoken\nsaid \"BONUS 3 X\"\nsilent\nend\n");
  // Stops the test here on failure, as the next line dereferences the value.
  ASSERT_TRUE(p) << p.error;
  const std::vector<ReplayCommand>& commands = *p.value;
  // Eighteen script lines give 17 commands, because the comment line yields none.
  ASSERT_EQ(commands.size(), 17u);
  EXPECT_EQ(commands[0].kind, K::Wait);
  EXPECT_DOUBLE_EQ(commands[0].seconds, 1.5);
  EXPECT_EQ(commands[1].kind, K::Until);
  EXPECT_EQ(commands[1].row, 11);
  EXPECT_EQ(commands[1].column, 32);
  EXPECT_DOUBLE_EQ(commands[1].seconds, 30);
  EXPECT_EQ(commands[1].line, 3);
  EXPECT_EQ(commands[2].text, "\x8E\x99 \"x\\");
  // The explicit length keeps the leading zero byte; without it the string would be empty.
  EXPECT_EQ(commands[3].text, std::string("\0;", 2));
  EXPECT_EQ(commands[4].text, "\r");
  EXPECT_EQ(commands[4].number, 3);
  EXPECT_EQ(commands[7].number, 159);
  EXPECT_EQ(commands[12].text, "out.png");
  EXPECT_EQ(commands[13].kind, K::Spoken);
  EXPECT_EQ(commands[14].kind, K::Said);
  EXPECT_EQ(commands[14].text, "BONUS 3 X");
  EXPECT_EQ(commands[15].kind, K::Silent);
}

TEST(ReplayScript, BadLinesAreReportedWithTheirNumber) {
  const char* bad[] = {
      "jump 3",               // unknown command
      "wait",                 // missing number
      "wait -1",              // negative
      "until 0 1 \"A\"",      // row out of range
      "until 1 81 \"A\"",     // column out of range
      "type \"unterminated",  // no closing quote
      "type \"€\"",           // no CP437 form
      "type \"a\\n\"",        // unknown escape
      "key F11",              // no such key
      "key ENTER 0",          // count out of range
      "expect-attr 1 1 256",  // not a byte
      "screen now",           // trailing text
      "said",                 // no text
  };
  for (const char* line : bad) {
    const auto p = ParseReplayScript(std::string("wait 1\n") + line + "\n");
    EXPECT_FALSE(p) << line;
    // rfind from position 0 can match only at the start.
    EXPECT_EQ(p.error.rfind("line 2:", 0), 0u) << line << " -> " << p.error;
  }
}

}  // namespace
}  // namespace zeko
