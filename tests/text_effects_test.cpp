/*
 * Checks the routines that put text on the screen by what they leave on a simulated machine: the
 * cells of the page, the console's cursor, the notes played and the virtual time used up. Every
 * case gets a new SimRun, so no cursor, colour or clock carries over to the next.
 */
#include "screen/text_effects.h"

#include <gtest/gtest.h>

#include "screen/colors.h"
#include "screen/console.h"
#include "screen/sound.h"
#include "show/music.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

using test::SimRun;

// Half of what the text leaves of 18 columns goes in front: 4 characters give 14 / 2 = 7, and 9
// characters give 4.5, which becomes 4. The trailing blanks do not mirror the leading ones, so the
// table gives them separately.
TEST(CenterField, PadsAboutTheFirst18ColumnsAndPrintsWithALineBreak) {
  struct Case {
    std::string text;
    int leading, trailing;
  };
  // Exact halves go to the even neighbour.
  const Case cases[] = {{" 100", 7, 8}, {"ZEKO 7000", 4, 6}, {"1. PELAAJA", 4, 4}};
  for (const Case& c : cases) {
    SimRun run;
    Game& g = run.g();
    SetColor(g, YELLOW, BLUE);
    SetCursor(g, 4, 9);
    // CenterField pads the string it is handed, so it gets a copy and the table keeps the bare
    // text.
    std::string text = c.text;
    CenterField(g, text);
    const std::string padded = std::string(c.leading, ' ') + c.text + std::string(c.trailing, ' ');
    EXPECT_EQ(text, padded) << c.text;
    EXPECT_EQ(run.Text(4, 9, static_cast<int>(padded.size())), padded) << c.text;
    EXPECT_EQ(run.Attr(4, 9 + c.leading), YELLOW + 16 * BLUE) << c.text;
    // The widest case is 19 cells, which from column 9 ends at column 27.
    EXPECT_LT(9 + static_cast<int>(padded.size()), 29) << c.text;
    EXPECT_EQ(g.console.row, 5);
    EXPECT_EQ(g.console.column, 1);
  }
}

TEST(TypeText, PrintsEachCharacterAndClicksAfterIt) {
  SimRun run;
  Game& g = run.g();
  TypeText(g, 14, 21, " X");
  EXPECT_EQ(run.Text(14, 21, 2), " X");
  EXPECT_EQ(g.console.row, 14);
  EXPECT_EQ(g.console.column, 23);
  // Each click is a note and a rest, and typing returns only after the last one.
  const auto& notes = run.machine.Notes();
  // Two characters, the blank included, make two clicks of two notes.
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_GT(notes[0].frequency, 0);
  EXPECT_EQ(notes[1].frequency, 0);
  EXPECT_GE(run.machine.Now(), notes[3].start + notes[3].length);
  EXPECT_GE(notes[2].start, notes[1].start + notes[1].length);
}

TEST(TypeText, ALongLineKeepsTheClickPaceExactly) {
  // 11.25 / tempo s a character: the flow's 1 ms polls must not add up over a line.
  SimRun run;
  Game& g = run.g();
  PlayMusic(g, "MF T170 L4 O4 P64");  // the tempo the background tune leaves
  const double before = run.machine.Now();
  TypeText(g, 12, 1, std::string(200, 'A'));
  const double per_character = (run.machine.Now() - before) / 200;
  // At tempo 170 a character takes about 0.0662 s; one extra millisecond on each would be ten
  // times the tolerance.
  EXPECT_NEAR(per_character, 11.25 / 170, 0.0001);
}

TEST(TypeText, AnEmptyTextOnlyPlacesTheCursor) {
  SimRun run;
  Game& g = run.g();
  const double before = run.machine.Now();
  TypeText(g, 25, 30, "");
  EXPECT_TRUE(run.machine.Notes().empty());
  EXPECT_EQ(run.machine.Now(), before);
  EXPECT_EQ(g.console.row, 25);
  EXPECT_EQ(g.console.column, 30);
}

TEST(SlowText, TheWelcomeLineTakesATenthOfASecondACharacterInSilence) {
  SimRun run;
  Game& g = run.g();
  const double before = run.machine.Now();
  SlowText(g, 13, 21, "TERVETULOA ZEKO 7000:EEN");
  EXPECT_EQ(run.Text(13, 21, 24), "TERVETULOA ZEKO 7000:EEN");
  EXPECT_EQ(g.console.row, 13);
  EXPECT_EQ(g.console.column, 45);
  // 24 characters at 0.1 s each.
  EXPECT_NEAR(run.machine.Now() - before, 2.4, 0.03);
  EXPECT_TRUE(run.machine.Notes().empty());
}

}  // namespace
}  // namespace zeko
