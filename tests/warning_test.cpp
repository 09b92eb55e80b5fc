/*
 * Runs the language warning on a simulated machine and checks the page both while the message is
 * being typed and after it is gone. Each test builds the same mid-turn screen, keeps a copy of the
 * page, and installs a tick hook that inspects the screen while ShowLanguageWarning is still
 * running. The hook can only set local flags, which are asserted once the call has returned. The
 * table of expected lines also tells the hooks how far the typing has got.
 */
#include "show/warning.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "screen/colors.h"
#include "screen/console.h"
#include "screen/screen_files.h"
#include "show/attract.h"
#include "show/board.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

using test::Cp;
using test::SimRun;

struct Line {
  int row, column;
  const char* text;
};
// Ordered by row without gaps, because the tests pick lines by index: kLines[4] is row 14 and
// kLines[5] is row 15.
const Line kLines[] = {
    {10, 13, "OSAAT  JO MUUTAMAN ALATYYLIIN KUULUVAN"},
    {11, 13, "SLANGISANAN.  TÄHÄN  PELIIN  NE  EIVÄT"},
    {12, 13, "SOVI, MUTTA JOS AIHE KIINNOSTAA, HANKI"},
    {13, 13, "ITSELLESI VOXOLANDIA  KULMIO OY:N ENG-"},
    {14, 13, "LANNIN KIELIOHJELMA  NO:6,  VOXOLEKSI."},
    {15, 13, "SIINÄ ON LISÄÄ SLANGISANOJA N. 500 KPL"},
    {16, 13, "SEKÄ SUOMEKSI ETTÄ ENGLANNIKSI."},
    {17, 41, "TERVEISIN"},
    {18, 41, "VILKKUX"},
};

bool Shows(const SimRun& run, const Line& line) {
  // The width must come from the converted text: Ä is two bytes in UTF-8 but fills one screen
  // cell.
  const std::string text = Cp(line.text);
  return run.Text(line.row, line.column, static_cast<int>(text.size())) == text;
}

// A game screen mid-turn: board, scoreboard, a typed answer; the help trap armed.
void SetUpTurn(SimRun& run) {
  Game& g = run.g();
  SetColor(g, 0, 0);
  ClearPage(g);
  DrawBoard(g);
  run.s().PlayerName[1] = "MATTI";
  run.s().PlayerName[2] = "ZEKO 7000";
  DrawScoreboard(g);
  run.s().BoxCenter = 30;
  SetColor(g, BRIGHTWHITE, BLUE);
  SetCursor(g, 16, 14);
  PrintText(g, "PERKELE", false);
  // A help page to open, should anything open it.
  std::vector<uint8_t> help(kVisibleBytes, 'H');
  const auto file = EncodeScreenFile(0xB800, help.data(), help.size());
  std::ofstream(run.folder / "SCB1.000", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  SetKeyTrap(g, ShowHelp);
  KeyTrapOn(g);
}

TEST(Warning, TypesTheMessageWithTheSadFaceFirstThenPutsTheScreenBack) {
  SimRun run;
  SetUpTurn(run);
  Game& g = run.g();
  const auto before = run.machine.Page().bytes;
  const std::string sad_eyes = Cp("█▀█ █▀█"), normal_eyes = Cp("█▄█ █▄█");
  bool sad_through_row_14 = false, normal_from_row_15 = false, all_lines = false;
  run.machine.SetTickHook([&] {
    // If no tick falls between these two rows, the flag stays false and the test fails.
    if (Shows(run, kLines[4]) && run.Text(15, 13, 1) != "S") {  // row 14 done, 15 not begun
      sad_through_row_14 = run.Text(12, 65, 7) == sad_eyes && run.Text(14, 66, 5) == Cp("  ─  ");
    }
    if (run.Text(15, 13, 1) == "S" && !Shows(run, kLines[5])) {
      normal_from_row_15 = run.Text(12, 65, 7) == normal_eyes && run.Text(14, 66, 5) == Cp("°-─-°");
    }
    // Starts afresh on each tick until one tick finds everything in place, then stays true, so the
    // later clearing of the box cannot undo it.
    if (!all_lines) {
      all_lines = true;
      for (const Line& line : kLines) all_lines = all_lines && Shows(run, line);
      // The box: black interior, its right edge at column 58 where the head is not.
      all_lines = all_lines && run.machine.Page().Char(9, 6) == 0xC9 && run.Attr(10, 20) == 0x0F &&
                  run.Attr(10, 51) == 0x00;
    }
  });
  ShowLanguageWarning(g);
  run.machine.SetTickHook(nullptr);
  EXPECT_TRUE(sad_through_row_14);
  EXPECT_TRUE(normal_from_row_15);
  EXPECT_TRUE(all_lines) << "the whole message was never on the screen at once";
  EXPECT_EQ(run.machine.Page().bytes, before);
  EXPECT_EQ(run.machine.Keys().f1_trap, TrapSwitch::On);
  // SetUpTurn left bright white on blue, so the page comes back but the colour does not.
  EXPECT_EQ(CurrentAttribute(g), 0x0F);
  const std::size_t lengths[] = {38, 38, 38, 38, 38, 38, 31, 9, 7};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(Cp(kLines[i].text).size(), lengths[i]) << i;
}

TEST(Warning, F1DuringTheWarningOpensNoHelp) {
  SimRun run;
  SetUpTurn(run);
  Game& g = run.g();
  const auto before = run.machine.Page().bytes;
  bool pressed = false, help_seen = false;
  run.machine.SetTickHook([&] {
    // Accumulated over ticks, so a help page that opens and closes again still counts.
    help_seen = help_seen || run.machine.Page().Char(1, 1) == 'H';
    if (!pressed && Shows(run, kLines[1])) {
      run.machine.Keys().Type(ExtendedKey(scan::F1));
      run.machine.Keys().Type("z");  // would close a help page opened by mistake
      pressed = true;
    }
  });
  ShowLanguageWarning(g);
  // The next steps of the turn: no help page opens after the warning either.
  for (int i = 0; i < 10; ++i) ReadKey(g);
  // Removed only after the reads above, so that they are watched for a help page too.
  run.machine.SetTickHook(nullptr);
  // Without a key press the checks below would prove nothing.
  ASSERT_TRUE(pressed);
  EXPECT_FALSE(help_seen);
  EXPECT_FALSE(std::filesystem::exists(run.folder / SnapshotName(3)));
  EXPECT_EQ(run.machine.Page().bytes, before);
  EXPECT_TRUE(run.machine.Keys().Empty());
}

}  // namespace
}  // namespace zeko
