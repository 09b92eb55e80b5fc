// The terminal front end as a player's terminal shows it: the fixture page run in a
// pseudo-terminal by a small program on the real TerminalMachine, decoded by libvterm.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/mono_look.h"
#include "platform/terminal/terminal_machine.h"
#include "tests/terminal/fixture_page.h"
#include "tests/terminal/pty_terminal.h"

namespace zeko::test {
namespace {

using Env = std::map<std::string, std::string>;
const Env kUtf8_256 = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};

char32_t ExpectedGlyph(int code) {
  const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
  return glyph == 0xA0 ? U' ' : glyph;
}

char32_t Shown(PtyTerminal& t, int row, int column) {
  const char32_t ch = t.Cell(row, column).ch;
  return ch == 0 ? U' ' : ch;
}

bool GlyphsShown(PtyTerminal& t) {
  for (int code = 0; code < 256; ++code) {
    if (Shown(t, GlyphRow(code), GlyphColumn(code)) != ExpectedGlyph(code)) return false;
  }
  return Shown(t, AttrRow(0x7F), AttrColumn(0x7F)) == U'X';
}

std::string Scratch(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("zeko_terminal_" + std::to_string(getpid()) + "_" + name);
  std::filesystem::create_directories(dir);
  return dir.string();
}

bool SameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// Starts page_show with `option FILE` and waits until it has written FILE: its path,
// or "" when it has not within 30 s.
std::string StartReporting(PtyTerminal& t, const char* option, const std::string& name) {
  const std::string report = Scratch(name) + "/report";
  std::filesystem::remove(report);
  t.Start({ZEKO_PAGE_SHOW, option, report}, kUtf8_256);
  return t.WaitFor([&] { return std::filesystem::exists(report); }, 30) ? report : "";
}

// The first attribute cell that does not show as the colour terminal should, or "".
// A blinking cell may be in its hidden phase, so only its background is sure.
std::string ColourMismatch(PtyTerminal& t) {
  for (int attr = 0; attr < 256; ++attr) {
    const ScreenCell cell = t.Cell(AttrRow(attr), AttrColumn(attr));
    const bool letter_sure = attr < 0x80 || cell.ch == U'X';
    if (cell.bg_index != Xterm256Index((attr >> 4) & 7) ||
        (letter_sure && (cell.ch != U'X' || cell.fg_index != Xterm256Index(attr & 15)))) {
      return "attribute " + std::to_string(attr) + ": fg " + std::to_string(cell.fg_index) +
             " bg " + std::to_string(cell.bg_index) + " row " + t.RowUtf8(AttrRow(attr));
    }
  }
  return "";
}

TEST(TerminalScreen, ColourTerminalShowsEveryGlyphAndAttribute) {
  PtyTerminal t;
  t.Start({ZEKO_PAGE_SHOW}, kUtf8_256);
  ASSERT_TRUE(t.WaitFor([&] { return GlyphsShown(t); })) << t.RowUtf8(1);
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(Shown(t, GlyphRow(code), GlyphColumn(code)), ExpectedGlyph(code)) << "code " << code;
  }
  // The glyphs and attribute 0x7F come before the rest of the first frame, which may
  // still be on its way: wait for the whole of it.
  EXPECT_TRUE(t.WaitFor([&] { return ColourMismatch(t).empty(); }, 5)) << ColourMismatch(t);
  // VGA brown, not dark yellow.
  EXPECT_EQ(Xterm256Index(6), 130);
  // Only cursor movement controls and escape sequences reach the terminal.
  for (unsigned char c : t.Output()) {
    const bool control = c < 0x20 || c == 0x7F;
    if (control) {
      EXPECT_TRUE(c == 0x1B || c == '\r' || c == '\n' || c == '\b' || c == '\t') << int(c);
    }
  }
}

TEST(TerminalScreen, BlinkingCellsAreHiddenAndShownByTheRenderer) {
  PtyTerminal t;
  t.Start({ZEKO_PAGE_SHOW}, kUtf8_256);
  ASSERT_TRUE(t.WaitFor([&] { return GlyphsShown(t); }));
  const int row = AttrRow(0x8F), column = AttrColumn(0x8F);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(t.WaitFor([&] { return Shown(t, row, column) == U' '; }, 5));
    EXPECT_EQ(t.Cell(row, column).bg_index, Xterm256Index(0));
    ASSERT_TRUE(t.WaitFor([&] { return Shown(t, row, column) == U'X'; }, 5));
    EXPECT_EQ(t.Cell(row, column).fg_index, Xterm256Index(15));
  }
}

TEST(TerminalScreen, APageWhoseCellsStopBlinkingSleepsThroughTheBlinkPhases) {
  PtyTerminal t;
  const std::string report = StartReporting(t, "--stop-blinking", "stop_blinking");
  ASSERT_FALSE(report.empty());
  t.WaitFor([] { return false; }, 0.1);
  int waits = -1;
  std::ifstream(report) >> waits;
  // Nothing blinks any more: a wait ends only to look round (once a second), not at
  // each of the six or seven blink phases of those three seconds.
  EXPECT_GE(waits, 1);
  EXPECT_LE(waits, 4);
  t.Type("\x1b[21~");
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 0));
}

// Without blink every cell shows its letter, on a bright background where bit 7 is set.
std::string NoBlinkMismatch(PtyTerminal& t) {
  for (int attr = 0; attr < 256; ++attr) {
    const ScreenCell cell = t.Cell(AttrRow(attr), AttrColumn(attr));
    if (cell.ch != U'X' || cell.fg_index != Xterm256Index(attr & 15) ||
        cell.bg_index != Xterm256Index(attr >> 4)) {
      return "attribute " + std::to_string(attr) + ": fg " + std::to_string(cell.fg_index) +
             " bg " + std::to_string(cell.bg_index) + " row " + t.RowUtf8(AttrRow(attr));
    }
  }
  return "";
}

TEST(TerminalScreen, NoBlinkShowsBitSevenAsABrightBackgroundThroughBothPhases) {
  PtyTerminal t;
  t.Start({ZEKO_PAGE_SHOW, "--no-blink"}, kUtf8_256);
  ASSERT_TRUE(t.WaitFor([&] { return NoBlinkMismatch(t).empty(); }, 5)) << NoBlinkMismatch(t);
  // Through a whole blink period nothing changes.
  EXPECT_FALSE(t.WaitFor([&] { return !NoBlinkMismatch(t).empty(); }, 1.2)) << NoBlinkMismatch(t);
}

// The first attribute cell that does not show as the monochrome adapter would, or "".
std::string MonoMismatch(PtyTerminal& t) {
  for (int attr = 0; attr < 256; ++attr) {
    const ScreenCell cell = t.Cell(AttrRow(attr), AttrColumn(attr));
    const MonoLook look = MonoAttribute(static_cast<uint8_t>(attr));
    bool right = cell.fg_default && cell.bg_default && cell.reverse == look.reverse;
    if (look.invisible) {
      right = right && Shown(t, AttrRow(attr), AttrColumn(attr)) == U' ';
    } else if (!look.blink || cell.ch == U'X') {
      right =
          right && cell.ch == U'X' && cell.underline == look.underline && cell.bold == look.intense;
    }
    if (!right) return "attribute " + std::to_string(attr) + " row " + t.RowUtf8(AttrRow(attr));
  }
  return "";
}

TEST(TerminalScreen, MonoRendersAsAMonochromeAdapter) {
  PtyTerminal t;
  t.Start({ZEKO_PAGE_SHOW, "--mono"}, kUtf8_256);
  ASSERT_TRUE(t.WaitFor([&] { return GlyphsShown(t); }));
  EXPECT_TRUE(t.WaitFor([&] { return MonoMismatch(t).empty(); }, 5)) << MonoMismatch(t);
  // The adapter's rules themselves, for the attributes the game uses.
  struct Case {
    uint8_t attr;
    bool invisible, reverse, underline, intense, blink;
  };
  const Case cases[] = {
      {0x00, true, false, false, false, false},  {0x08, true, false, false, false, false},
      {0x80, true, false, false, false, false},  {0x88, true, false, false, false, false},
      {0x07, false, false, false, false, false}, {0x01, false, false, true, false, false},
      {0x09, false, false, true, true, false},   {0x0F, false, false, false, true, false},
      {0x70, false, true, false, false, false},  {0x8F, false, false, false, true, true},
      {0x1F, false, false, false, true, false},  {0x71, false, false, false, false, false},
      {0x10, false, false, false, false, false}, {0xF0, false, true, false, false, true}};
  for (const Case& c : cases) {
    const MonoLook look = MonoAttribute(c.attr);
    EXPECT_EQ(look.invisible, c.invisible) << int(c.attr);
    EXPECT_EQ(look.reverse, c.reverse) << int(c.attr);
    EXPECT_EQ(look.underline, c.underline) << int(c.attr);
    EXPECT_EQ(look.intense, c.intense) << int(c.attr);
    EXPECT_EQ(look.blink, c.blink) << int(c.attr);
  }
}

TEST(TerminalScreen, APageDrawnAsChangedCellsLooksAsTheWholeFirstFrame) {
  // --late: the fixture page comes after a blank first frame, so every glyph and
  // attribute goes out as a changed cell, not in ncurses' whole redraw.
  struct Case {
    const char* option;
    std::string (*mismatch)(PtyTerminal&);
  };
  const Case cases[] = {
      {nullptr, ColourMismatch}, {"--mono", MonoMismatch}, {"--no-blink", NoBlinkMismatch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option ? c.option : "colour");
    PtyTerminal t;
    std::vector<std::string> argv = {ZEKO_PAGE_SHOW, "--late"};
    if (c.option) argv.push_back(c.option);
    t.Start(argv, kUtf8_256);
    ASSERT_TRUE(t.WaitFor([&] { return GlyphsShown(t); })) << t.RowUtf8(1);
    EXPECT_TRUE(t.WaitFor([&] { return c.mismatch(t).empty(); }, 5)) << c.mismatch(t);
    // The blink phases turn over cells drawn this way too.
    if (c.option == nullptr) {
      const int row = AttrRow(0x8F), column = AttrColumn(0x8F);
      EXPECT_TRUE(t.WaitFor([&] { return Shown(t, row, column) == U' '; }, 5));
      EXPECT_TRUE(t.WaitFor([&] { return Shown(t, row, column) == U'X'; }, 5));
    }
    // Grown, the page comes back whole and centred, and the margin is clear: ncurses
    // had seen only the blank page, and what was written past it is drawn again.
    t.Resize(31, 100);
    t.Signal(SIGWINCH);
    EXPECT_TRUE(t.WaitFor([&] {
      return Shown(t, 3 + AttrRow(0x7F), 10 + AttrColumn(0x7F)) == U'X' &&
             Shown(t, 3 + GlyphRow(0xC9), 10 + GlyphColumn(0xC9)) == U'╔' &&
             t.Row(1) == std::u32string(100, U' ');
    })) << t.RowUtf8(1);
    t.Type("\x1b[21~");
    EXPECT_TRUE(ExitedWith(t.WaitExit(), 0));
  }
}

struct KeyStep {
  const char* typed;
  std::u32string echoed;  // what the bottom row gains: the key's bytes as glyphs
};

// Types each step and waits for its echo on the bottom row; returns the whole echo.
std::u32string TypeSteps(PtyTerminal& t, const std::vector<KeyStep>& steps) {
  std::u32string expected;
  for (const KeyStep& step : steps) {
    t.Type(step.typed);
    expected += step.echoed;
    const std::u32string want = expected;
    EXPECT_TRUE(t.WaitFor([&] { return t.Row(kEchoRow).substr(0, want.size()) == want; }, 10))
        << "after typing a key whose echo should be " << step.echoed.size()
        << " cells; row: " << t.RowUtf8(kEchoRow);
    if (step.echoed.empty()) t.WaitFor([] { return false; }, 0.2);
  }
  return expected;
}

TEST(TerminalScreen, KeysArriveAsPcKeysAndNothingRawIsEchoed) {
  PtyTerminal t;
  t.Start({ZEKO_PAGE_SHOW, "--caps"}, kUtf8_256);
  ASSERT_TRUE(t.WaitFor([&] { return GlyphsShown(t); }));
  const std::u32string f11 = std::u32string(U" ") + ExpectedGlyph(133);
  const std::u32string f12 = std::u32string(U" ") + ExpectedGlyph(134);
  const std::u32string expected =
      TypeSteps(t, {
                       {"a", U"A"},            // the player's own Caps Lock off: a capital
                       {"B", U"B"},            // on, or Shift: a capital too, as the game compares
                       {"\xC3\xA4", U"Ä"},     // UTF-8 ä, 0x84, arrives as 0x8E
                       {"\xC3\x96", U"Ö"},     // and Ö as it is
                       {"\xE2\x82\xAC", U""},  // the euro sign has no CP437 form: dropped
                       {"\x01", U"☺"},         // a control code is a character, shown as its glyph
                       {"\x10", U""},          // but Ctrl+P is the sound switch, never a key
                       {"\x1b[A", U" H"},      // Up: code 0 and scan code 72
                       {"\x1bOP", U" ;"},      // F1: scan code 59
                       {"\x1b[1;2P", U" ;"},   // Shift+F1 is F1 too
                       {"\x1b[6~", U" Q"},     // PgDn: 81
                       {"\x1b[23~", f11},      // F11: 133
                       {"\x1b[24~", f12},      // F12: 134
                       {"\r", U"♪"},           // Enter is 13
                       {"\x7f", U"◘"},         // Backspace is 8
                       {"\x1b", U"←"},         // Esc alone is 27
                       {"\x1bOB", U" P"},      // Down, in keypad-transmit form: 80
                       {"\x1bx", U" -"},       // Alt+X: code 0 and scan code 45, as on the PC
                       {"\x1b[Z", U" ☼"},      // Shift+Tab: scan code 15
                       {"\x1b[31mZ", U"Z"},    // an unknown sequence is swallowed whole
                       {"\x1b]0;title\x07", U""},  // and so is an OSC string
                   });
  // The typed escape sequences changed no colour: the echo keeps attribute 0x07 (a blank
  // shows only its background, so its foreground need not be written).
  for (std::size_t column = 1; column <= expected.size(); ++column) {
    const ScreenCell cell = t.Cell(kEchoRow, static_cast<int>(column));
    EXPECT_EQ(cell.bg_index, Xterm256Index(0)) << column;
    if (expected[column - 1] != U' ') {
      EXPECT_EQ(cell.fg_index, Xterm256Index(7)) << column;
    }
  }
  EXPECT_EQ(t.Row(kEchoRow).substr(expected.size(), 3), U"   ");
  t.Type("\x1b[21~");  // F10 ends the test program
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 0));
  EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
}

TEST(TerminalScreen, SequencesTheTerminalDescriptionDoesNotKnowAreStillKeys) {
  // PuTTY's Home and End under TERM=vt100, xterm's under TERM=linux, the Linux
  // console's F1 under an xterm description.
  const std::pair<const char*, std::vector<KeyStep>> cases[] = {
      {"vt100", {{"\x1b[1~", U" G"}, {"\x1b[4~", U" O"}, {"\x1b[3~", U" S"}}},
      {"linux", {{"\x1b[H", U" G"}, {"\x1bOF", U" O"}, {"\x1b[1;5C", U" M"}}},
      {"xterm-256color", {{"\x1b[[A", U" ;"}, {"\x1b[11~", U" ;"}, {"\x1b[2~", U" R"}}},
  };
  for (const auto& [term, steps] : cases) {
    SCOPED_TRACE(term);
    PtyTerminal t;
    t.Start({ZEKO_PAGE_SHOW}, {{"TERM", term}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}});
    ASSERT_TRUE(t.WaitFor([&] { return Shown(t, GlyphRow(0xC9), GlyphColumn(0xC9)) == U'╔'; }));
    TypeSteps(t, steps);
    t.Type("\x1b[21~");
    EXPECT_TRUE(ExitedWith(t.WaitExit(), 0));
  }
}

TEST(TerminalScreen, ACLocaleOnAUtf8TerminalStillShowsAndTypesFinnishLetters) {
  PtyTerminal t;
  t.Start({ZEKO_PAGE_SHOW, "--caps"}, {{"TERM", "xterm-256color"}, {"LANG", "C"}, {"LC_ALL", "C"}});
  ASSERT_TRUE(t.WaitFor([&] { return GlyphsShown(t); })) << t.RowUtf8(4);
  TypeSteps(t, {{"\xC3\xA4", U"Ä"}, {"\xC3\xB6", U"Ö"}, {"\xC3\xA5", U"Å"}, {"\xC3\x85", U"Å"}});
  t.Type("\x1b[21~");
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 0));
}

TEST(TerminalScreen, SignalsAndCtrlCRestoreTheTerminal) {
  struct Case {
    const char* name;
    int sig;          // sent as a signal, or
    const char* key;  // typed
    int dies_by;
  };
  const Case cases[] = {{"SIGTERM", SIGTERM, nullptr, SIGTERM},
                        {"SIGHUP", SIGHUP, nullptr, SIGHUP},
                        {"SIGINT", SIGINT, nullptr, SIGINT},
                        {"Ctrl+C", 0, "\x03", SIGINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal t;
    t.Start({ZEKO_PAGE_SHOW}, kUtf8_256);
    ASSERT_TRUE(t.WaitFor([&] { return GlyphsShown(t); }));
    EXPECT_FALSE(SameTermios(t.Before(), t.Now()));  // raw mode while the page is up
    if (c.key != nullptr) t.Type(c.key);
    if (c.key == nullptr) t.Signal(c.sig);
    EXPECT_TRUE(KilledBy(t.WaitExit(), c.dies_by));
    EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
  }
}

TEST(TerminalScreen, SmallTerminalShowsANoticeUntilItGrows) {
  PtyTerminal t;
  t.Start({ZEKO_PAGE_SHOW}, kUtf8_256);
  ASSERT_TRUE(t.WaitFor([&] { return GlyphsShown(t); }));
  t.Resize(20, 60);
  t.Signal(SIGWINCH);
  EXPECT_TRUE(t.WaitFor([&] { return t.RowUtf8(1).find("at least 80x25") != std::string::npos; }))
      << t.RowUtf8(1);
  // Bigger than the page: it comes back whole, centred.
  t.Resize(31, 100);
  t.Signal(SIGWINCH);
  EXPECT_TRUE(t.WaitFor([&] {
    return Shown(t, 3 + AttrRow(0x7F), 10 + AttrColumn(0x7F)) == U'X' &&
           Shown(t, 3 + GlyphRow(0xC9), 10 + GlyphColumn(0xC9)) == U'╔' &&
           t.RowUtf8(1).find("at least") == std::string::npos;
  })) << t.RowUtf8(4);
}

TEST(TerminalScreen, OnATerminalWithoutUtf8TheGlyphsBecomeReadableAscii) {
  PtyTerminal t(25, 80, false);
  t.Start({ZEKO_PAGE_SHOW, "--caps"}, {{"TERM", "xterm-256color"}, {"LANG", "C"}, {"LC_ALL", "C"}});
  const std::pair<int, char32_t> expected[] = {{0xC9, U'+'}, {0xCD, U'-'}, {0xBA, U'|'},
                                               {0xDB, U'#'}, {0xB1, U'#'}, {0x8E, U'A'},
                                               {0x94, U'o'}, {'A', U'A'},  {0xF7, U'~'}};
  auto all_shown = [&] {
    for (const auto& [code, ch] : expected) {
      if (Shown(t, GlyphRow(code), GlyphColumn(code)) != ch) return false;
    }
    return true;
  };
  EXPECT_TRUE(t.WaitFor(all_shown)) << t.RowUtf8(4);
  // Such a terminal sends Latin-1: ä arrives as Ä (0x8E), shown as its stand-in.
  TypeSteps(t, {{"\xE4", U"A"}, {"o", U"O"}});
  // Only the start-up's question to the terminal (a UTF-8 letter) is not ASCII.
  const std::string& out = t.Output();
  const std::size_t page = out.find("\x1b[?1049h");
  ASSERT_NE(page, std::string::npos);
  for (std::size_t i = page; i < out.size(); ++i)
    ASSERT_LT(static_cast<unsigned char>(out[i]), 0x80) << i;
}

TEST(TerminalScreen, UnusableTerminalGivesOneLineAndStatusOne) {
  const Env cases[] = {{{"TERM", "dumb"}}, {{"TERM", "no-such-terminal-zk7"}}, {{"TERM", ""}}};
  for (const Env& env : cases) {
    SCOPED_TRACE(env.at("TERM"));
    const std::string err = Scratch("term") + "/stderr";
    PtyTerminal t;
    t.Start({ZEKO_PAGE_SHOW}, env, "", err);
    EXPECT_TRUE(ExitedWith(t.WaitExit(), 1));
    std::ifstream in(err);
    std::string first, second;
    std::getline(in, first);
    EXPECT_NE(first.find("TERM"), std::string::npos) << first;
    EXPECT_FALSE(std::getline(in, second)) << second;
  }
}

TEST(TerminalScreen, WhatWaitsForTheFirstFrameIsToldOnceWhenItIsOut) {
  PtyTerminal t;
  const std::string told = StartReporting(t, "--first-frame", "first_frame");
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(t.WaitFor([&] { return GlyphsShown(t); }, 5));
  TypeSteps(t, {{"a", U"a"}, {"b", U"b"}});  // more frames, no more calls
  t.Type("\x1b[21~");
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 0));
  std::ifstream in(told);
  const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(lines, "1\n");  // once, and only when a frame had been drawn
}

TEST(TerminalScreen, DirectWritesOpenLikeACurtain) {
  PtyTerminal t;
  const std::string report = StartReporting(t, "--curtain", "curtain");
  ASSERT_FALSE(report.empty());
  t.WaitFor([] { return false; }, 0.1);
  std::ifstream in(report);
  double seconds = 0;
  unsigned long long frames = 0;
  in >> seconds >> frames;
  std::printf("1000 direct writes: %.3f s, %llu frames\n", seconds, frames);
  // 1000 writes are paced over about 0.25 s: the box is seen growing, not popping up.
  EXPECT_GE(frames, 10u);
  t.Type("\x1b[21~");
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 0));
}

}  // namespace
}  // namespace zeko::test
