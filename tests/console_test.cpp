/*
 * Drives the console's drawing and key calls on a simulated machine and checks what they leave
 * behind. Most tests set a colour and a cursor position on the run's Game, print, then compare
 * cells of the text page with the cursor and colours held in g.console. Rows and columns count
 * from 1, while PutPageByte takes a raw byte offset, with a cell's character at the even byte and
 * its attribute at the odd one after it.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include "screen/colors.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

using test::SimRun;

TEST(Console, PrintingMovesTheCursorAndLineBreaksGoOneRowDown) {
  SimRun run;
  Game& g = run.g();
  SetColor(g, BRIGHTWHITE, BLUE);
  SetCursor(g, 2, 2);
  // Cp turns each glyph into one page byte, so the 33 glyphs fill columns 2 to 34 and leave the
  // cursor at 35.
  PrintText(g, test::Cp("▐███████████████████████████████▌"), false);
  EXPECT_EQ(g.console.row, 2);
  EXPECT_EQ(g.console.column, 35);
  EXPECT_EQ(run.machine.Page().Char(2, 2), 0xDE);
  EXPECT_EQ(run.machine.Page().Char(2, 34), 0xDD);

  // A line that ends in column 80 with a line break goes down one row, not two.
  SetCursor(g, 17, 55);
  // From column 55, 26 characters end exactly at 55 + 26 - 1 = 80. Wrapping at the edge and then
  // breaking the line as well would end on row 19.
  PrintText(g, std::string(26, 'A'), true);
  EXPECT_EQ(g.console.row, 18);
  EXPECT_EQ(g.console.column, 1);
  SetCursorColumn(g, 55);
  EXPECT_EQ(g.console.row, 18);
  EXPECT_EQ(g.console.column, 55);

  // Each setter must leave the other coordinate alone: row 12 keeps column 40, then column 7 keeps
  // row 12.
  SetCursor(g, 5, 40);
  SetCursorRow(g, 12);
  EXPECT_EQ(g.console.column, 40);
  SetCursorColumn(g, 7);
  EXPECT_EQ(g.console.row, 12);
  EXPECT_EQ(g.console.column, 7);
}

TEST(Console, AttributeArithmetic) {
  struct Case {
    int fg, bg;
    bool keep_bg;
    int attribute;
  };
  // Foreground bit 16 becomes the blink bit 0x80 and the background fills the next three bits: 31
  // on 1 is 0x80 + 0x10 + 0x0F = 0x9F.
  const Case cases[] = {{31, 1, false, 0x9F}, {18, 0, false, 0x82},
                        {15, 0, true, 0x7F},  {15, 0, false, 0x0F},
                        {0, 7, false, 0x70},  {BRIGHTWHITE + 16, 0, false, 0x8F}};
  for (const Case& c : cases) {
    SimRun run;
    Game& g = run.g();
    // Starting from background 7 makes the two forms differ: 15 alone gives 0x7F, while 15 with
    // background 0 gives 0x0F.
    SetColor(g, 0, 7);
    if (c.keep_bg) {
      SetColor(g, c.fg);
    } else {
      SetColor(g, c.fg, c.bg);
    }
    SetCursor(g, 1, 1);
    PrintText(g, "A", false);
    EXPECT_EQ(run.Attr(1, 1), c.attribute) << "fg " << c.fg << " bg " << c.bg;
    EXPECT_EQ(run.machine.Page().Char(1, 1), 'A');
  }
}

TEST(Console, ClearPageAndDirectBytes) {
  SimRun run;
  Game& g = run.g();
  run.machine.Page().bytes[4000] = 0x55;
  SetCursor(g, 9, 9);
  SetColor(g, 0, 0);
  ClearPage(g);
  for (int i = 0; i < kVisibleBytes; i += 2) {
    ASSERT_EQ(run.machine.Page().bytes[i], 32);
    ASSERT_EQ(run.machine.Page().bytes[i + 1], 0);
  }
  EXPECT_EQ(run.machine.Page().bytes[4000], 0x55) << "the hidden bytes are not part of the screen";
  EXPECT_EQ(g.console.row, 1);
  EXPECT_EQ(g.console.column, 1);

  SetColor(g, 12, 3);
  SetCursor(g, 4, 4);
  // The last cell starts at (24 * 80 + 79) * 2 = 3998. A direct write must move neither the cursor
  // nor the current colours.
  PutPageByte(g, 3998, 0xDB);
  PutPageByte(g, 3999, 15);
  EXPECT_EQ(run.machine.Page().Char(25, 80), 0xDB);
  EXPECT_EQ(run.Attr(25, 80), 15);
  EXPECT_EQ(g.console.row, 4);
  EXPECT_EQ(g.console.foreground, 12);
  EXPECT_EQ(g.console.background, 3);
}

TEST(Console, OnlyARealChangeMovesThePageGeneration) {
  // Front ends redraw on a new generation: the star cursor rewritten in place on every
  // poll must not wake them.
  SimRun run;
  Game& g = run.g();
  SetColor(g, BRIGHTWHITE, BLUE);
  SetCursor(g, 16, 14);
  PrintText(g, "*", true);
  const uint64_t after_first = run.machine.Page().generation;
  for (int i = 0; i < 100; ++i) {
    SetCursor(g, 16, 14);
    PrintText(g, "*", true);
    PutPageByte(g, 0, run.machine.Page().bytes[0]);
  }
  EXPECT_EQ(run.machine.Page().generation, after_first);
  SetColor(g, BRIGHTWHITE + 16, BLUE);
  SetCursor(g, 16, 14);
  PrintText(g, "*", true);
  EXPECT_GT(run.machine.Page().generation, after_first) << "the blink bit is a change";
}

TEST(Console, NumberText) {
  EXPECT_EQ(NumberText(100), " 100");
  EXPECT_EQ(NumberText(7), " 7");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-5), "-5");
  // This is 2 to the power 53, which must come out in full digits, without an exponent. The
  // leading blank stands where a minus sign would.
  EXPECT_EQ(NumberText(9007199254740992.0), " 9007199254740992");
  EXPECT_EQ(NumberText(2147483649.0), " 2147483649");
}

TEST(Console, ReadKeyReturnsAtOnceAndExtendedKeysAreTwoCharacters) {
  SimRun run;
  Game& g = run.g();
  const double before = run.machine.Now();
  EXPECT_EQ(ReadKey(g), "");
  EXPECT_GT(run.machine.Now(), before) << "an empty poll yields (1 ms of virtual time)";
  run.machine.Keys().PushExact(ExtendedKey(scan::Up));
  run.machine.Keys().PushExact("a");
  // Both characters of the extended key must come from one call, or the next call would return the
  // scan code instead of "a".
  const std::string up = ReadKey(g);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], '\0');
  EXPECT_EQ(static_cast<uint8_t>(up[1]), scan::Up);
  EXPECT_EQ(ReadKey(g), "a");
}

}  // namespace
}  // namespace zeko
