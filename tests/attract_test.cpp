#include "show/attract.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <vector>

#include "screen/colors.h"
#include "screen/console.h"
#include "screen/screen_files.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

using test::SimRun;

// Small stand-in pictures, each a page filled with its own letter, so the test can
// tell the screens apart whatever the real pictures look like.
void WriteStandIns(SimRun& run) {
  const std::pair<const char*, char> files[] = {
      {"SCMN.000", 'T'}, {"SCQM.000", 'Q'}, {"SCRR.000", 'R'}, {"SCB1.000", 'H'}};
  for (const auto& [name, letter] : files) {
    std::vector<uint8_t> page(kVisibleBytes);
    for (int i = 0; i < kVisibleBytes; i += 2) {
      page[static_cast<std::size_t>(i)] = static_cast<uint8_t>(letter);
      page[static_cast<std::size_t>(i + 1)] = 0x1E;
    }
    const auto file = EncodeScreenFile(0xB800, page.data(), page.size());
    std::ofstream(run.folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
  }
}

char Screen(const SimRun& run) { return static_cast<char>(run.machine.Page().Char(1, 1)); }

struct Shown {
  char screen;
  double at;  // virtual seconds since the loop began
};

// Runs AttractLoop, noting each change of screen; `at_time` may act on the run as
// virtual time passes (it sees the seconds since the loop began).
std::vector<Shown> RunLoop(SimRun& run, const std::function<void(double)>& at_time = {}) {
  const double start = run.machine.Now();
  std::vector<Shown> shown;
  run.machine.SetTickHook([&] {
    const double t = run.machine.Now() - start;
    if (shown.empty() || shown.back().screen != Screen(run)) shown.push_back({Screen(run), t});
    if (at_time) at_time(t);
  });
  AttractLoop(run.g());
  run.machine.SetTickHook(nullptr);
  if (shown.empty() || shown.back().screen != Screen(run)) {
    shown.push_back({Screen(run), run.machine.Now() - start});
  }
  return shown;
}

std::array<uint8_t, kPageBytes> SlotBytes(SimRun& run, int slot) {
  const auto saved = run.machine.Page().bytes;
  RestoreScreen(run.g(), slot);
  const auto bytes = run.machine.Page().bytes;
  run.machine.Page().bytes = saved;
  return bytes;
}

TEST(Attract, WithoutAKeyTitleAndHighScoresTakeTurns) {
  SimRun run;
  WriteStandIns(run);
  run.s().block.HighScoreNames[1] = "MATTI";
  bool typed = false;
  const auto shown = RunLoop(run, [&](double t) {
    if (t >= 130 && !typed) {
      run.machine.Keys().PushExact("x");
      typed = true;
    }
  });
  const std::vector<std::pair<char, double>> want = {{'T', 0},  {'R', 14}, {'T', 28},  {'R', 56},
                                                     {'T', 70}, {'R', 98}, {'T', 112}, {'Q', 130}};
  ASSERT_EQ(shown.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(shown[i].screen, want[i].first) << i;
    EXPECT_NEAR(shown[i].at, want[i].second, 0.05) << i;
  }
  // The high-score screen is the table printed over its background.
  EXPECT_EQ(SlotBytes(run, 1), run.machine.Page().bytes) << "slot 1 holds the game background";
}

TEST(Attract, AnyKeyInTheFirstWaitGoesStraightToTheGameBackground) {
  const std::string keys[] = {"x", "\r", ExtendedKey(scan::Up), ExtendedKey(scan::F2)};
  for (const std::string& key : keys) {
    SimRun run;
    WriteStandIns(run);
    run.machine.Keys().PushExact(key);
    run.machine.Keys().PushExact("2");
    // The title is up only for the instant the key is read: no wait, no table.
    const auto shown = RunLoop(run);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].screen, 'Q');
    EXPECT_LT(shown[0].at, 0.01);
    EXPECT_EQ(SlotBytes(run, 1), run.machine.Page().bytes);
    // Only the key that ended the loop is consumed.
    EXPECT_EQ(run.machine.Keys().Take(), "2");
  }
}

TEST(Attract, HelpDuringTheLoopPutsTheScreenBackAndLeavesSlotOneAlone) {
  SimRun run;
  WriteStandIns(run);
  run.s().block.HighScoreNames[1] = "MATTI";
  Game& g = run.g();
  SetKeyTrap(g, ShowHelp);
  KeyTrapOn(g);
  std::array<uint8_t, kPageBytes> before_help{}, after_help{}, table_again{};
  int step = 0;
  const auto shown = RunLoop(run, [&](double t) {
    Keyboard& keys = run.machine.Keys();
    if (step == 0 && t >= 20) {  // on the high-score screen
      before_help = run.machine.Page().bytes;
      keys.Type(ExtendedKey(scan::F1));
      ++step;
    } else if (step == 1 && t >= 24) {  // F1 again, on the help page: dropped
      keys.Type(ExtendedKey(scan::F1));
      keys.PushExact("q");  // the key that closes it, so the loop goes on
      ++step;
    } else if (step == 2 && Screen(run) != 'H') {
      after_help = run.machine.Page().bytes;
      ++step;
    } else if (step == 3 && t >= 60) {
      table_again = run.machine.Page().bytes;
      keys.PushExact("x");
      ++step;
    }
  });
  ASSERT_EQ(step, 4);
  // The help page's time counts towards the wait it interrupted (over at 21), so the
  // next wait starts when the help closes and the title comes at 31, not 28.
  const std::vector<std::pair<char, double>> want = {{'T', 0},  {'R', 14}, {'H', 20}, {'R', 24},
                                                     {'T', 31}, {'R', 59}, {'Q', 60}};
  ASSERT_EQ(shown.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(shown[i].screen, want[i].first) << i;
    EXPECT_NEAR(shown[i].at, want[i].second, 0.05) << i;
  }
  EXPECT_EQ(after_help, before_help);
  EXPECT_EQ(table_again, before_help);
  EXPECT_EQ(run.machine.Page().Char(9, 27), 'Q') << "the loop ended on the game background";
  EXPECT_FALSE(run.machine.Keys().f1_pending) << "the F1 on the help page opened no second one";
}

TEST(Attract, HelpKeepsCursorAndColourAndConsumesItsKey) {
  SimRun run;
  WriteStandIns(run);
  Game& g = run.g();
  SetColor(g, 0, 0);
  ClearPage(g);
  SetColor(g, YELLOW + BLINK, GREEN);
  SetCursor(g, 14, 33);
  PrintText(g, "KYSYMYS", false);
  const auto before = run.machine.Page().bytes;
  bool help_seen = false;
  run.machine.SetTickHook([&] {
    if (Screen(run) == 'H' && !help_seen) {
      help_seen = true;
      run.machine.Keys().PushExact("a");
      run.machine.Keys().PushExact("b");
    }
  });
  ShowHelp(g);
  run.machine.SetTickHook(nullptr);
  EXPECT_TRUE(help_seen);
  EXPECT_EQ(run.machine.Page().bytes, before);
  EXPECT_EQ(g.console.row, 14);
  EXPECT_EQ(g.console.column, 40);
  EXPECT_EQ(CurrentAttribute(g), 0x80 + YELLOW + 16 * GREEN);
  EXPECT_EQ(run.machine.Keys().Take(), "b");
}

}  // namespace
}  // namespace zeko
