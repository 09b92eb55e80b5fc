// kysmain in a pseudo-terminal as a screen-reader user plays it: the cursor stands in the
// field being typed, and the bonus roulette is written once, when the stake stops it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/terminal/pty_terminal.h"

namespace zeko::test {
namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;

fs::path GameFolder() {
  const fs::path folder = fs::temp_directory_path() / ("zeko_reader_" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const char* name : {"SCMN.000", "SCQM.000", "SCRR.000", "SCB1.000"}) {
    fs::copy_file(fs::path(ZEKO_GAME_DIR) / name, folder / name,
                  fs::copy_options::overwrite_existing);
  }
  return folder;
}

struct Case {
  const char* what;
  std::vector<std::string> args;
  std::string env_value;  // ZEKO_SCREEN_READER; empty: unset
  bool reader;
};

TEST(ScreenReader, CursorFollowsTheFieldAndTheRouletteIsWrittenOncePerStake) {
  const Case cases[] = {
      {"--screen-reader", {"--screen-reader"}, "", true},
      {"ZEKO_SCREEN_READER=1", {}, "1", true},
      // Nothing changes for a player who does not ask for it.
      {"neither", {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal t;
    std::vector<std::string> argv = {ZEKO_KYSMAIN, "--mute"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    t.Start(argv,
            {{"TERM", "xterm-256color"},
             {"LANG", "C.UTF-8"},
             {"LC_ALL", "C.UTF-8"},
             {"ZEKO_SCREEN_READER", c.env_value}},
            GameFolder().string());
    const auto shows = [&](int row, int column, const std::u32string& text) {
      return t.Row(row).substr(static_cast<std::size_t>(column - 1), text.size()) == text;
    };
    const auto cursor_in = [&](int row, int column) {
      return t.WaitFor(
          [&] { return t.CursorVisible() && t.CursorAt() == std::make_pair(row, column); },
          c.reader ? 5 : 0.3);
    };

    ASSERT_TRUE(t.WaitFor([&] { return shows(24, 1, U"║"); }));  // the title
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor([&] { return shows(16, 28, U"*"); }, 10));
    EXPECT_EQ(cursor_in(16, 28), c.reader) << "menu";
    t.Type("1");
    ASSERT_TRUE(t.WaitFor([&] { return shows(8, 32, U"*"); }, 10));
    t.Type("AB");
    ASSERT_TRUE(t.WaitFor([&] { return shows(8, 32, U"AB*"); }, 5));
    EXPECT_EQ(cursor_in(8, 34), c.reader) << "name, two letters typed";
    t.Type("\r");
    ASSERT_TRUE(t.WaitFor([&] { return shows(12, 24, U"ANNA PISTEM"); }, 30));
    ASSERT_TRUE(t.WaitFor([&] { return shows(15, 24, U"*"); }, 5));
    EXPECT_EQ(cursor_in(15, 24), c.reader) << "stake";

    // A second of spinning: the digit's cell is never written for a reader.
    t.TakeWrites(7, 44);
    t.WaitFor([] { return false; }, 1.0);
    const int spinning = t.TakeWrites(7, 44);
    if (c.reader) {
      EXPECT_EQ(spinning, 0);
      EXPECT_FALSE(t.CursorVisible() && t.CursorAt().first == 7);
    } else {
      EXPECT_GT(spinning, 3);
    }

    t.Type("10\r");
    ASSERT_TRUE(t.WaitFor([&] { return shows(16, 14, U"*"); }, 30)) << t.RowUtf8(16);
    EXPECT_EQ(cursor_in(16, 14), c.reader) << "answer";
    const char32_t digit = t.Row(7)[43];
    ASSERT_TRUE(digit >= U'2' && digit <= U'4') << t.RowUtf8(7);
    if (c.reader) {
      EXPECT_EQ(t.TakeWrites(7, 44), 1);
    }

    // A wrong answer: the computer wins the stake times the multiplier shown.
    t.Type("QQQ\r");
    std::u32string computer = U" 1";  // 100 + 10 × the digit
    computer += digit;
    computer += U"0 ";
    EXPECT_TRUE(t.WaitFor([&] { return t.Row(23).find(computer) != std::u32string::npos; }, 30))
        << t.RowUtf8(23);
    t.Signal(SIGTERM);
    t.WaitExit();
  }
}

}  // namespace
}  // namespace zeko::test
