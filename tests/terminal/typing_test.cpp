// kysmain in a pseudo-terminal, typed at as players type: with their own Caps Lock
// on or off, Alt held, a terminal description that does not match, a C locale,
// extended keys at the title and F1 on the help page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/question_bank.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "screen/screen_files.h"
#include "tests/terminal/pty_terminal.h"

namespace zeko::test {
namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;
const Env kUtf8 = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
const Env kCLocale = {{"TERM", "xterm-256color"}, {"LANG", "C"}, {"LC_ALL", "C"}};

// A scratch copy of the game folder: the game writes its snapshots there.
fs::path GameFolder() {
  const fs::path folder = fs::temp_directory_path() / ("zeko_typing_" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const char* name : {"SCMN.000", "SCQM.000", "SCRR.000", "SCB1.000"}) {
    fs::copy_file(fs::path(ZEKO_GAME_DIR) / name, folder / name,
                  fs::copy_options::overwrite_existing);
  }
  return folder;
}

// A row of a screen image file as the terminal shows it.
std::u32string PictureRow(const char* name, int row) {
  std::ifstream in(fs::path(ZEKO_GAME_DIR) / name, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  std::vector<uint8_t> page(4096);
  const auto decoded = DecodeScreenFile(file, page.data(), page.size());
  EXPECT_TRUE(decoded) << decoded.error.English();
  std::u32string text;
  for (int column = 0; column < 80; ++column) {
    const char32_t c = Cp437ToUnicode(page[static_cast<std::size_t>((row - 1) * 160 + column * 2)]);
    text.push_back(c == 0 || c == 0xA0 ? U' ' : c);
  }
  return text;
}

std::u32string Text(std::string_view cp437) {
  std::u32string text;
  for (char c : cp437) text.push_back(Cp437ToUnicode(static_cast<uint8_t>(c)));
  return text;
}

class Player {
 public:
  explicit Player(const Env& env) { t.Start({ZEKO_KYSMAIN, "--mute"}, env, GameFolder().string()); }

  bool Shows(int row, int column, std::u32string_view text) {
    return t.Row(row).substr(static_cast<std::size_t>(column - 1), text.size()) == text;
  }
  bool WaitShows(int row, int column, std::u32string_view text, double seconds = 20) {
    return t.WaitFor([&] { return Shows(row, column, text); }, seconds);
  }
  bool TitleShown() { return t.Row(5) == title_row_; }
  bool HelpShown() { return t.Row(3) == help_row_; }
  bool MenuShown() { return Shows(15, 28, U"3 - UUSI OHJELMA"); }

  // From the title to the first name field, against the computer.
  bool ToNameField() {
    return t.WaitFor([&] { return TitleShown(); }) && (t.Type(" "), WaitShows(16, 28, U"*", 10)) &&
           (t.Type("1"), WaitShows(8, 32, U"*", 10));
  }

  PtyTerminal t;

 private:
  const std::u32string title_row_ = PictureRow("SCMN.000", 5);
  const std::u32string help_row_ = PictureRow("SCB1.000", 3);
};

TEST(Typing, NamesArriveInCapitalsHoweverThePlayerTypesThem) {
  struct Case {
    const char* what;
    Env env;
    std::string typed;  // '|' marks a pause, as a slow link makes
    std::u32string shown;
  };
  const Case cases[] = {
      {"own Caps Lock off", kUtf8, "matti", U"MATTI"},
      {"own Caps Lock on, or Shift", kUtf8, "MATTI", U"MATTI"},
      {"Finnish letters in a C locale", kCLocale, "\xc3\xa4\xc3\xb6\xc3\xa5\xc3\x85", U"ÄÖÅÅ"},
      {"Alt+letter, Shift+Tab and arrows type nothing", kUtf8,
       "MA\x1bxT\x1b\xc3\xa4T\x1b[A\x1bi\x1b[Z", U"MATT"},
      {"Home, End, Del of PuTTY under TERM=vt100",
       {{"TERM", "vt100"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}},
       "M\x1b[1~A\x1b[4~\x1b[3~\x1b[24~",
       U"MA"},
      {"a sequence whose bytes come 0.2 s apart is still one key", kUtf8, "MA\x1b|[|DT", U"MAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player p(c.env);
    ASSERT_TRUE(p.ToNameField()) << p.t.RowUtf8(8);
    std::size_t from = 0;
    for (std::size_t bar; (bar = c.typed.find('|', from)) != std::string::npos; from = bar + 1) {
      p.t.Type(c.typed.substr(from, bar - from));
      p.t.WaitFor([] { return false; }, 0.2);
    }
    p.t.Type(c.typed.substr(from));
    const std::u32string want = c.shown + U"*";
    EXPECT_TRUE(p.WaitShows(8, 32, want, 5) || p.WaitShows(8, 32, c.shown + U" ", 1))
        << p.t.RowUtf8(8);
    p.t.Signal(SIGTERM);
    p.t.WaitExit();
  }
}

TEST(Typing, ExtendedKeysLeaveTheTitleAsEveryKeyDoes) {
  struct Case {
    const char* what;
    const char* key;
  };
  const Case cases[] = {
      {"F11", "\x1b[23~"},
      {"F12", "\x1b[24~"},
      {"Alt+A",
       "\x1b"
       "a"},
      {"Alt+7",
       "\x1b"
       "7"},
      {"Shift+Tab", "\x1b[Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player p(kUtf8);
    ASSERT_TRUE(p.t.WaitFor([&] { return p.TitleShown(); }));
    p.t.Type(c.key);
    EXPECT_TRUE(p.t.WaitFor([&] { return p.MenuShown(); }, 10)) << p.t.RowUtf8(15);
    p.t.Signal(SIGTERM);
    p.t.WaitExit();
  }
}

TEST(Typing, F1OnTheHelpPageNeitherClosesItNorOpensItAgain) {
  Player p(kUtf8);
  ASSERT_TRUE(p.t.WaitFor([&] { return p.TitleShown(); }));
  p.t.Type("\x1bOP");
  ASSERT_TRUE(p.t.WaitFor([&] { return p.HelpShown(); }, 10));
  p.t.Type("\x1bOP");
  p.t.Type("\x1b[1;2P");  // Shift+F1 too
  p.t.WaitFor([] { return false; }, 0.5);
  EXPECT_TRUE(p.HelpShown());
  p.t.Type("q");  // the key that closes it: the title comes back, and stays
  EXPECT_TRUE(p.t.WaitFor([&] { return p.TitleShown(); }, 10));
  p.t.WaitFor([] { return false; }, 0.5);
  EXPECT_TRUE(p.TitleShown());
  EXPECT_FALSE(p.HelpShown());
  EXPECT_FALSE(p.MenuShown());
  p.t.Signal(SIGTERM);
  p.t.WaitExit();
}

// The answer to the question in the question box, found in the bank by its lines.
std::optional<std::string> AnswerOnScreen(PtyTerminal& t) {
  std::array<std::string, 24> prefixes{};
  for (std::size_t k = 0; k < prefixes.size(); ++k) prefixes[k] = QuestionPrefixes()[k];
  for (const QuestionPair& pair : QuestionBank()) {
    const std::vector<std::string> lines = WrapQuestion(ExpandQuestion(pair.question, prefixes));
    bool same = true;
    for (std::size_t i = 0; i < lines.size() && same; ++i) {
      const std::u32string row = t.Row(12 + static_cast<int>(i)).substr(13, lines[i].size());
      same = row == Text(lines[i]);
    }
    if (same) return ExpandAnswer(pair.answer);
  }
  return std::nullopt;
}

TEST(Typing, AnAnswerTypedWithThePlayersOwnCapsLockOnIsRight) {
  // The terminal sends the capitals the player's own Caps Lock makes; the game's
  // Caps Lock must not turn them into small letters. In a C locale, so that an
  // answer with Ä or Ö in it goes through UTF-8 decoding of our own.
  Player p(kCLocale);
  ASSERT_TRUE(p.ToNameField());
  p.t.Type("PEKKA\r");
  ASSERT_TRUE(p.WaitShows(15, 24, U"*", 30));
  p.t.Type("10\r");
  ASSERT_TRUE(p.WaitShows(16, 14, U"*", 60));
  const std::optional<std::string> answer = AnswerOnScreen(p.t);
  ASSERT_TRUE(answer) << p.t.RowUtf8(12) << "\n" << p.t.RowUtf8(13);
  p.t.Type(Cp437ToUtf8(*answer) + "\r");
  EXPECT_TRUE(p.WaitShows(11, 20, U"O I K E A   V A S T A U S", 20)) << Cp437ToUtf8(*answer) << "\n"
                                                                     << p.t.RowUtf8(16);
  p.t.Signal(SIGTERM);
  p.t.WaitExit();
}

}  // namespace
}  // namespace zeko::test
