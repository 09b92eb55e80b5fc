#include "show/board.h"

#include <gtest/gtest.h>

#include "screen/colors.h"
#include "screen/console.h"
#include "screen/text_effects.h"
#include "tests/golden/golden_page.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

using test::Cp;
using test::SimRun;

// The board as the main flow sets it up: a page cleared in black, then DrawBoard.
void SetUpBoard(SimRun& run, const char* name1, const char* name2) {
  Game& g = run.g();
  SetColor(g, 0, 0);
  ClearPage(g);
  DrawBoard(g);
  run.s().PlayerName[1] = name1;
  run.s().PlayerName[2] = name2;
  run.s().Score[1] = run.s().Score[2] = 100;
}

// The turn start's highlight of a name bar, as the scoreboard must be able to undo it.
void Highlight(SimRun& run, int row, const std::string& name) {
  Game& g = run.g();
  SetColor(g, WHITE, 0);
  SetCursor(g, row, 2);
  PrintText(g, kNameBar, true);
  SetColor(g, 0, WHITE);
  SetCursor(g, row, 9);
  std::string field = name;
  CenterField(g, field);
}

TEST(Board, GlyphStrings) {
  const std::string bar = kNameBar;
  ASSERT_EQ(bar.size(), 33u);
  EXPECT_EQ(bar, Cp("▐███████████████████████████████▌"));
  EXPECT_EQ(bar.find_first_not_of('\xDB', 1), 32u);
}

TEST(Board, EmptyBoardMatchesGolden) {
  SimRun run;
  SetUpBoard(run, "", "");
  EXPECT_EQ(run.s().MascotRow, 10);
  EXPECT_EQ(run.s().MascotCol, 55);
  test::ExpectGoldenPage(run.machine.Page(), "board_empty");
  // The bytes past the visible page are never written by the board.
  for (int i = kVisibleBytes; i < kPageBytes; ++i) ASSERT_EQ(run.machine.Page().bytes[i], 0) << i;
}

TEST(Board, PanelsOpenTopLeftBottomRightBottomLeftTopRight) {
  SimRun run;
  Game& g = run.g();
  SetColor(g, 0, 0);
  ClearPage(g);
  // Watch the four panel centres' top rows: the order in which each is first written.
  const int watch[4][2] = {{1, 18}, {20, 58}, {20, 18}, {1, 58}};
  std::vector<int> order;
  run.machine.SetTickHook([&] {
    for (int i = 0; i < 4; ++i) {
      if (std::find(order.begin(), order.end(), i) == order.end() &&
          run.machine.Page().Char(watch[i][0], watch[i][1]) == 0xCD) {
        order.push_back(i);
      }
    }
  });
  DrawBoard(g);
  run.machine.SetTickHook(nullptr);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(Board, ScoreboardAtGameStartMatchesGolden) {
  SimRun run;
  SetUpBoard(run, "1. PELAAJA", "ZEKO 7000");
  Game& g = run.g();
  SetColor(g, RED, 0);
  SetCursor(g, 12, 40);
  DrawScoreboard(g);
  test::ExpectGoldenPage(run.machine.Page(), "scoreboard_start");
  EXPECT_EQ(g.console.row, 1);
  EXPECT_EQ(g.console.column, 1);
  EXPECT_EQ(CurrentAttribute(g), BRIGHTWHITE + 16 * BLUE);
}

TEST(Board, ScoreboardPutsNormalColoursBackOverAHighlight) {
  SimRun run;
  SetUpBoard(run, "MATTI", "ZEKO 7000");
  Game& g = run.g();
  DrawScoreboard(g);
  Highlight(run, 21, "ZEKO 7000");
  ASSERT_EQ(run.Attr(21, 2), WHITE);
  ASSERT_EQ(run.Attr(21, 13), 16 * WHITE);
  run.s().Lamps[1] = 3;
  run.s().Lamps[2] = 10;
  run.s().Score[1] = 460;
  run.s().Score[2] = 0;
  DrawScoreboard(g);
  test::ExpectGoldenPage(run.machine.Page(), "scoreboard_3_10");
}

TEST(Board, LitLampsAreAlwaysTheLeftmost) {
  struct Case {
    int before, after;
  };
  // 3 -> 2 is a lost attack: the rightmost lit lamp goes out.
  const Case cases[] = {{0, 0}, {0, 1}, {3, 2}, {9, 10}, {10, 10}};
  for (const Case& c : cases) {
    SimRun run;
    SetUpBoard(run, "A", "B");
    Game& g = run.g();
    run.s().Lamps[1] = static_cast<int16_t>(c.before);
    run.s().Lamps[2] = static_cast<int16_t>(10 - c.before);
    DrawScoreboard(g);
    run.s().Lamps[1] = static_cast<int16_t>(c.after);
    run.s().Lamps[2] = static_cast<int16_t>(10 - c.after);
    DrawScoreboard(g);
    for (int k = 1; k <= 10; ++k) {
      const int column = 38 + 4 * (k - 1);
      EXPECT_EQ(run.Text(3, column, 4), Cp(k <= c.after ? "╟██┤" : "╟≈≈┤"))
          << c.before << "->" << c.after << " lamp " << k;
      EXPECT_EQ(run.Text(22, column, 4), Cp(k <= 10 - c.after ? "╟██┤" : "╟≈≈┤"))
          << c.before << "->" << c.after << " lamp " << k;
      EXPECT_EQ(run.Text(2, column, 4), Cp("╓══┐"));
      EXPECT_EQ(run.Text(23, column, 4), Cp("╙──┘"));
    }
  }
}

TEST(Board, NegativeScoreKeepsItsSignInTheField) {
  SimRun run;
  SetUpBoard(run, "A", "B");
  run.s().Score[2] = -35;
  DrawScoreboard(run.g());
  // "-35": 15 to share, 8 blanks before it (halves to the even neighbour or upwards alike).
  EXPECT_EQ(run.Text(23, 9, 18), "        -35       ");
}

}  // namespace
}  // namespace zeko
