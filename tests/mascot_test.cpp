/*
 * Runs the mascot's drawing routines on a simulated machine and checks the resulting page bytes,
 * colours and virtual time. The picture hangs on an anchor held in the game state, so a test
 * clears the page and sets the anchor before drawing. Animations are watched through a tick hook
 * that looks at the page while the routine waits. HeadPage supplies a reference picture from a
 * separate machine, against which the page left by an animation is compared.
 */
#include "show/mascot.h"

#include <gtest/gtest.h>

#include <array>

#include "screen/colors.h"
#include "screen/console.h"
#include "show/board.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

using test::Cp;
using test::SimRun;

constexpr int R = 10;
constexpr int C = 55;
constexpr uint8_t kRedOnBlack = RED;
// An attribute byte is the foreground colour plus 16 times the background colour.
constexpr uint8_t kWhiteOnRed = BRIGHTWHITE + 16 * RED;

using Page = std::array<uint8_t, kPageBytes>;

// Clearing in colour 0 on 0 gives untouched cells attribute 0, which later checks read as "nothing
// was drawn here". The anchor must be set before a mascot routine runs.
void ClearedWithAnchor(SimRun& run, int row = R, int column = C) {
  SetColor(run.g(), 0, 0);
  ClearPage(run.g());
  run.s().MascotRow = static_cast<int16_t>(row);
  run.s().MascotCol = static_cast<int16_t>(column);
}

// Uses its own machine, so making the reference does not disturb the page or clock of the run
// being tested.
Page HeadPage(int row = R, int column = C) {
  SimRun run;
  ClearedWithAnchor(run, row, column);
  MascotHead(run.g());
  return run.machine.Page().bytes;
}

// Measures the simulated clock, so the result does not depend on how fast the host runs the test.
double Seconds(SimRun& run, void (*routine)(Game&)) {
  const double start = run.machine.Now();
  routine(run.g());
  return run.machine.Now() - start;
}

TEST(Mascot, HeadGlyphsAndColours) {
  SimRun run;
  ClearedWithAnchor(run);
  MascotHead(run.g());
  struct Row {
    int row, column;
    const char* text;
    uint8_t attr;
  };
  const Row rows[] = {
      {R, C + 7, "▄███████████▄", kRedOnBlack},
      {R + 1, C + 6, "████", kRedOnBlack},
      {R + 1, C + 10, "███ ███", kWhiteOnRed},
      {R + 1, C + 17, "████", kRedOnBlack},
      {R + 2, C + 5, "█████", kRedOnBlack},
      {R + 2, C + 10, "█▄█ █▄█", kWhiteOnRed},
      {R + 2, C + 17, "█████", kRedOnBlack},
      {R + 3, C + 5, "▀███████████████▀", kRedOnBlack},
      {R + 4, C + 4, "▄██████", kRedOnBlack},
      {R + 4, C + 11, "°-─-°", kWhiteOnRed},
      {R + 4, C + 16, "██████▄", kRedOnBlack},
      {R + 5, C + 3, "█████████████████████", kRedOnBlack},
      {R + 6, C + 2, "▐█████████████████████▌", kRedOnBlack},
      {R + 7, C + 3, "▀█▀███████████████▀█▀ ", kRedOnBlack},
      {R + 8, C + 7, "▀█████▀█████▀", kRedOnBlack},
      {R + 9, C + 7, "▄▄▄█▄    ▄█▄▄▄", kRedOnBlack},
  };
  for (const Row& r : rows) {
    const std::string want = Cp(r.text);
    // Cp turns each block glyph into one CP437 byte, so the string's size is also its width in
    // cells. In UTF-8 a full block would take three bytes.
    EXPECT_EQ(run.Text(r.row, r.column, static_cast<int>(want.size())), want) << "row " << r.row;
    for (int i = 0; i < static_cast<int>(want.size()); ++i) {
      EXPECT_EQ(run.Attr(r.row, r.column + i), r.attr) << r.row << "," << r.column + i;
    }
  }
  // Nothing outside rows 10-19, columns 57-79.
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (row >= R && row <= R + 9 && column >= C + 2 && column <= C + 24) continue;
      ASSERT_EQ(run.Attr(row, column), 0) << row << "," << column;
    }
  }
  // The colour left current is part of the routine's result, because later printing inherits it.
  EXPECT_EQ(CurrentAttribute(run.g()), kRedOnBlack);
}

TEST(Mascot, EveryPositionMovesWithTheAnchor) {
  const Page normal = HeadPage();
  const Page moved = HeadPage(3, 20);
  for (int row = R; row <= R + 9; ++row) {
    for (int column = C + 2; column <= C + 24; ++column) {
      const int from = CellOffset(row, column);
      // The anchor moves from (10, 55) to (3, 20), so a cell moves up 7 rows and left 35 columns:
      // (10, 62) lands on (3, 27). The character is at the cell's offset and its attribute in the
      // next byte.
      const int to = CellOffset(row - 7, column - 35);
      ASSERT_EQ(moved[to], normal[from]) << row << "," << column;
      ASSERT_EQ(moved[to + 1], normal[from + 1]) << row << "," << column;
    }
  }
}

TEST(Mascot, SadHoldsTheSadFaceForTwoAndAHalfSecondsThenIsTheNormalFace) {
  SimRun run;
  ClearedWithAnchor(run);
  MascotHead(run.g());
  // Negative means the face has not been seen yet. If it never appears, the measured span stays 0
  // and the 2.5 second check fails.
  double sad_from = -1, sad_until = -1;
  run.machine.SetTickHook([&] {
    // Eyes and mouth must both match, so a half-drawn face does not start the measurement.
    if (run.Text(R + 2, C + 10, 7) == Cp("█▀█ █▀█") && run.Text(R + 4, C + 11, 5) == Cp("  ─  ")) {
      if (sad_from < 0) sad_from = run.machine.Now();
      sad_until = run.machine.Now();
    }
  });
  const double took = Seconds(run, MascotSad);
  // The hook refers to local variables that are destroyed before run is, so it is removed once the
  // routine is done.
  run.machine.SetTickHook(nullptr);
  EXPECT_NEAR(took, 2.5, 0.03);
  EXPECT_NEAR(sad_until - sad_from, 2.5, 0.03);
  EXPECT_EQ(run.machine.Page().bytes, HeadPage());
  EXPECT_EQ(CurrentAttribute(run.g()), kRedOnBlack);
}

TEST(Mascot, BlinkClosesTheEyesTopDownAndOpensThemInHalfASecond) {
  SimRun run;
  ClearedWithAnchor(run);
  MascotHead(run.g());
  bool both_closed = false;
  run.machine.SetTickHook([&] {
    bool closed = true;
    for (int row : {R + 1, R + 2}) {
      for (int column = C + 10; column < C + 18; ++column) {
        // Open eyes also contain full blocks (0xDB), but in white on red. The attribute is what
        // tells a closed eye from an open one.
        closed = closed && run.machine.Page().Char(row, column) == 0xDB &&
                 run.Attr(row, column) == kRedOnBlack;
      }
    }
    // Latches the result, since the eyes are open again by the time the routine returns.
    both_closed = both_closed || closed;
  });
  const double took = Seconds(run, MascotBlink);
  run.machine.SetTickHook(nullptr);
  EXPECT_TRUE(both_closed);
  EXPECT_NEAR(took, 0.5, 0.02);
  EXPECT_EQ(run.machine.Page().bytes, HeadPage());
  EXPECT_EQ(CurrentAttribute(run.g()), kRedOnBlack);
}

TEST(Mascot, HappyPulsesSevenTimesAndLeavesRedBlanksAroundTheNormalHead) {
  SimRun run;
  ClearedWithAnchor(run);
  MascotHead(run.g());
  // (R+6, C+1) is red only in the wide pose. The other poses are drawn without a
  // wait, so a pulse is a stretch of time in which the page stays wide and unchanged.
  int pulses = 0;
  uint64_t generation = 0;
  double wide_seconds = 0, last = run.machine.Now();
  run.machine.SetTickHook([&] {
    const TextPage& page = run.machine.Page();
    if (page.Char(R + 6, C + 1) == 0xDB) {
      wide_seconds += run.machine.Now() - last;
      // A wide page with a new generation number begins another pulse; the same number on later
      // ticks belongs to the pulse already counted.
      if (page.generation != generation) ++pulses;
      generation = page.generation;
    }
    // Updated on ticks in other poses too, so that time before the wide pose is not added to it.
    last = run.machine.Now();
  });
  const double took = Seconds(run, MascotHappy);
  run.machine.SetTickHook(nullptr);
  EXPECT_EQ(pulses, 7);
  // Seven pulses of a tenth of a second make 0.7. The whole routine takes the same time, so the
  // other poses add no noticeable wait.
  EXPECT_NEAR(wide_seconds, 0.7, 0.02);
  EXPECT_NEAR(took, 0.7, 0.02);

  // The narrow pose's area keeps the normal head; whatever was outside the outline is
  // now a blank in red on black, and nothing else changed.
  const Page normal = HeadPage();
  const Page& after = run.machine.Page().bytes;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const int at = CellOffset(row, column);
      const bool covered =
          row >= R + 4 && row <= R + 7 && column >= C && column <= C + (row == R + 4 ? 24 : 25);
      // Attribute 0 in the reference marks a cell the normal head leaves undrawn. Such a cell at
      // (R+6, C+1) was painted by the wide pose and must now be a red-on-black blank, while (R+6,
      // C+2) must again hold the head's own edge.
      if (covered && normal[at + 1] == 0) {
        EXPECT_EQ(after[at], ' ') << row << "," << column;
        EXPECT_EQ(after[at + 1], kRedOnBlack) << row << "," << column;
      } else {
        EXPECT_EQ(after[at], normal[at]) << row << "," << column;
        EXPECT_EQ(after[at + 1], normal[at + 1]) << row << "," << column;
      }
    }
  }
  for (int row = R + 4; row <= R + 7; ++row) EXPECT_EQ(run.Text(row, C, 2), "  ");
  for (int row = R + 5; row <= R + 7; ++row) EXPECT_EQ(run.Attr(row, C + 25), kRedOnBlack);
}

TEST(Mascot, VerdictsShowPictureCaptionAndCorrectAnswer) {
  struct Case {
    void (*verdict)(Game&);
    const char* picture[5];
    const char* caption;
    // Counted from column 14, including the cells the answer then covers.
    int blanks;
  };
  const Case cases[] = {
      {ShowCorrectVerdict,
       {"▄██▀██▄", "███ ███", "███▀███", " ▀▀██▀ ", "    ▀  "},
       "O I K E A   V A S T A U S",
       40},
      {ShowWrongVerdict,
       {"▄█▀▀▀█▄", "███▀ ██", "███▀███", " ▀▀██▀ ", "    ▀  "},
       "V Ä Ä R Ä   V A S T A U S",
       39},
  };
  for (const Case& c : cases) {
    SimRun run;
    Game& g = run.g();
    SetColor(g, 0, 0);
    ClearPage(g);
    DrawBoard(g);
    // The typed answer and the question box's right edge on row 16.
    SetColor(g, YELLOW, GREEN);
    SetCursor(g, 16, 14);
    // The 39 letters fill columns 14 to 52, and the half block printed next lands in column 53.
    // That column shows whether a verdict blanks 39 or 40 cells.
    PrintText(g, std::string(39, 'X'), false);
    PrintText(g, "\xDD", false);
    run.s().CorrectAnswer = "HELSINKI";
    const std::size_t notes_before = run.machine.Notes().size();
    c.verdict(g);
    SCOPED_TRACE(c.caption);
    EXPECT_GT(run.machine.Notes().size(), notes_before) << "the jingle was not played";
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(run.Text(6 + i, 55, 7), Cp(c.picture[i])) << "picture row " << 6 + i;
      // The top bit of a PC text attribute is the blink bit: 0x8F is bright white on black with it
      // set. Below, the answer's 0x9F and the blanks' 0x1F differ in that bit alone.
      for (int col = 55; col < 62; ++col) EXPECT_EQ(run.Attr(6 + i, col), 0x8F);
    }
    const std::string caption = Cp(c.caption);
    // Both captions are 25 cells wide because Ä is one byte in CP437; in UTF-8 the second would be
    // 28 bytes.
    ASSERT_EQ(caption.size(), 25u);
    EXPECT_EQ(run.Text(11, 20, 25), caption);
    for (int col = 20; col < 45; ++col) EXPECT_EQ(run.Attr(11, col), 0x9F);
    EXPECT_EQ(run.Text(16, 14, 8), "HELSINKI");
    for (int col = 14; col < 22; ++col) EXPECT_EQ(run.Attr(16, col), 0x9F);
    // 40 blanks end at column 53 and 39 at column 52. HELSINKI takes columns 14 to 21, which
    // leaves 32 or 31 blanks after it.
    const int last_blank = 14 + c.blanks - 1;
    EXPECT_EQ(run.Text(16, 22, last_blank - 21), std::string(last_blank - 21, ' '));
    for (int col = 22; col <= last_blank; ++col) EXPECT_EQ(run.Attr(16, col), 0x1F) << col;
    if (c.blanks == 39) {
      EXPECT_EQ(run.machine.Page().Char(16, 53), 0xDD) << "the box's half block stays";
      EXPECT_EQ(run.Attr(16, 53), YELLOW + 16 * GREEN);
    }
    EXPECT_EQ(CurrentAttribute(g), kRedOnBlack);
  }
}

TEST(Mascot, PauseWaitsATenthOfASecond) {
  SimRun run;
  EXPECT_NEAR(Seconds(run, Pause), 0.1, 0.002);
}

}  // namespace
}  // namespace zeko
