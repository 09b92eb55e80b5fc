// The faults a player can meet from the terminal and the process, tried on the real
// kysmain in a pseudo-terminal: signals at each kind of moment, a terminal too small,
// resized or gone, no sound card, no display, the program file replaced mid-game.
// Each ends in one clear line (or the signal), with the terminal given back.
#include "tests/terminal/fault_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "screen/screen_files.h"
#include "tests/terminal/fixture_page.h"
#include "tests/terminal/pty_terminal.h"
#include "tests/tone_analysis.h"

namespace zeko::test {
namespace {

TEST(FaultTable, SignalsAtEveryKindOfMomentGiveTheTerminalBack) {
  enum class At { Menu, BoxOpening, TypingName, HelpPage, HighScores };
  struct Moment {
    const char* what;
    At at;
    int sig;
  };
  const Moment moments[] = {
      {"at the menu", At::Menu, SIGINT},
      {"while the menu box opens", At::BoxOpening, SIGTERM},
      {"while typing a name", At::TypingName, SIGHUP},
      {"at the help page", At::HelpPage, SIGINT},
      {"at the high-score table", At::HighScores, SIGTERM},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    const fs::path folder = GameFolder("moment");
    PtyTerminal t;
    t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
    ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
    switch (m.at) {
      case At::Menu:
        t.Type(" ");
        ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
        break;
      case At::BoxOpening:
        t.Type(" ");  // the box takes about a quarter of a second to open
        t.WaitFor([] { return false; }, 0.05);
        break;
      case At::TypingName:
        t.Type(" ");
        ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
        t.Type("1");
        ASSERT_TRUE(
            t.WaitFor([&] { return t.RowUtf8(6).find("PELAAJAN NIMI") != std::string::npos; }));
        t.Type("MAT");
        break;
      case At::HelpPage:
        t.Type("\x1bOP");
        t.WaitFor([] { return false; }, 0.5);
        break;
      case At::HighScores:  // the attract loop shows the table after 14 s
        ASSERT_TRUE(
            t.WaitFor([&] { return t.RowUtf8(9).find("ZEKO 7000") != std::string::npos; }, 30));
        break;
    }
    t.Signal(m.sig);
    EXPECT_TRUE(KilledBy(t.WaitExit(), m.sig));
    EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".new"), std::string::npos) << name;
      if (name.rfind("SCRBC", 0) == 0) {
        EXPECT_EQ(fs::file_size(entry.path()), 7u + 4096u) << name;
      }
    }
  }
}

TEST(FaultTable, TheStartUpQuestionToTheTerminalGivesItBackWhateverEndsIt) {
  // In a C locale the game asks the terminal whether it shows UTF-8 and waits up to a
  // second for an answer that this terminal never gives.
  const Env c_locale = {{"TERM", "xterm-256color"}, {"LANG", "C"}, {"LC_ALL", "C"}};
  const struct {
    const char* what;
    int sig;            // sent while the game waits; 0: none
    const char* typed;  // typed while it waits
    int ends_by;        // the signal that ends the game
  } cases[] = {
      {"Ctrl+C as a signal", SIGINT, "", SIGINT},
      {"SIGTERM", SIGTERM, "", SIGTERM},
      {"SIGHUP", SIGHUP, "", SIGHUP},
      {"Ctrl+C typed", 0, "\x03", SIGINT},
      {"0x03 inside an answer", 0, "\x1b[1;\x03", SIGINT},
      {"no answer at all", 0, "", SIGTERM},  // ended once the title shows
  };
  const auto asked = [](PtyTerminal& t) { return t.Output().find("\x1b[6n") != std::string::npos; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = GameFolder("query");
    PtyTerminal t;
    t.Answering(false);
    t.Start({ZEKO_KYSMAIN, "--mute"}, c_locale, folder.string());
    ASSERT_TRUE(t.WaitFor([&] { return asked(t); }));
    const bool during = c.sig != 0 || c.typed[0] != '\0';
    if (c.sig != 0) t.Signal(c.sig);
    t.Type(c.typed);
    if (!during) {
      ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
      t.Signal(SIGTERM);
    }
    EXPECT_TRUE(KilledBy(t.WaitExit(), c.ends_by));
    EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
    // Ended during the question, nothing of it is left on the screen.
    if (during) {
      EXPECT_EQ(t.RowUtf8(1).find_first_not_of(' '), std::string::npos) << t.RowUtf8(1);
    }
  }
}

TEST(FaultTable, WithoutASoundCardTheGamePlaysSilentlyOnACleanScreen) {
  // This machine has no sound card: the audio back end's complaints must not reach the
  // screen, and the game must start and go on as if muted.
  // Nor is SDL loaded to look for one: with no sound server either it could find no
  // more than ALSA did, and it would double the game's memory.
  const fs::path folder = GameFolder("nosound");
  Env env = kUtf8;
  env["SDL_AUDIODRIVER"] = "";  // no SDL driver named
  const fs::path conf = folder / "alsa.conf";
  std::ofstream(conf) << "pcm.!default { type hw card 99 }\n";  // no such card
  env["ALSA_CONFIG_PATH"] = conf.string();
  env["XDG_RUNTIME_DIR"] = Scratch("runtime").string();  // no sound server's socket
  env["PULSE_SERVER"] = "";
  const fs::path err = Scratch("err") / "stderr";
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN}, env, folder.string(), err.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Type(" ");
  EXPECT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
  t.WaitFor([] { return false; }, 1.0);  // the sound is looked for after the first frame
  std::ifstream maps("/proc/" + std::to_string(t.Pid()) + "/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
  EXPECT_NE(mapped.find("kysmain"), std::string::npos);
  EXPECT_EQ(mapped.find("SDL2"), std::string::npos) << "SDL loaded for a sound it cannot play";
  for (const char* noise : {"ALSA", "alsa", "snd_", "pulse", "SDL"}) {
    EXPECT_EQ(t.Output().find(noise), std::string::npos) << noise;
  }
  t.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
  EXPECT_TRUE(Lines(err).empty()) << Lines(err).front();
}

TEST(FaultTable, WithoutAThreadForTheSoundTheGamePlaysSilently) {
  // A thread limit (a container's) as an ordinary user: root has none. One task leaves
  // no thread to open the sound on; two leave none for ALSA's writer.
  if (geteuid() != 0 && getuid() == 0) GTEST_SKIP() << "needs an ordinary user or root";
  for (const char* limit : {"1", "2"}) {
    SCOPED_TRACE(std::string("ulimit -u ") + limit);
    const fs::path folder = GameFolder("threads");
    const fs::path conf = folder / "alsa.conf";
    test::WriteAlsaFileDevice(conf, folder / "alsa.raw");
    Env env = kUtf8;
    env["ALSA_CONFIG_PATH"] = conf.string();
    std::vector<std::string> argv = Unprivileged({ZEKO_KYSMAIN});
    const std::string program = argv.back();
    argv.pop_back();
    argv.insert(argv.end(), {"/bin/bash", "-c",
                             std::string("ulimit -u ") + limit + " && exec \"$0\"", program});
    const fs::path err = Scratch("err") / "stderr";
    PtyTerminal t;
    t.Start(argv, env, folder.string(), err.string());
    ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
    t.Type(" ");
    EXPECT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
    t.Signal(SIGTERM);
    EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
    EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
    EXPECT_TRUE(Lines(err).empty()) << Lines(err).front();
  }
}

TEST(FaultTable, TheTerminalPlaysThroughAlsaUnlessSdlIsAskedFor) {
  // ALSA's default device is a file here; SDL's disk driver writes one too. The title
  // tune goes to exactly one of them.
  struct Case {
    const char* what;
    const char* sdl_driver;  // "" leaves SDL_AUDIODRIVER unset
    bool through_alsa;
  };
  for (const Case& c :
       {Case{"no SDL driver named", "", true}, Case{"SDL's named", "disk", false}}) {
    SCOPED_TRACE(c.what);
    const fs::path folder = GameFolder("sound");
    const fs::path alsa_file = folder / "alsa.raw", sdl_file = folder / "sdl.raw";
    const fs::path conf = folder / "alsa.conf";
    test::WriteAlsaFileDevice(conf, alsa_file);
    Env env = kUtf8;
    env["ALSA_CONFIG_PATH"] = conf.string();
    env["SDL_AUDIODRIVER"] = c.sdl_driver;
    env["SDL_DISKAUDIOFILE"] = sdl_file.string();
    PtyTerminal t;
    t.Start({ZEKO_KYSMAIN}, env, folder.string());
    ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
    t.WaitFor([] { return false; }, 1.5);
    t.Signal(SIGTERM);
    EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));

    const fs::path played = c.through_alsa ? alsa_file : sdl_file;
    const fs::path unused = c.through_alsa ? sdl_file : alsa_file;
    EXPECT_FALSE(fs::exists(unused));
    const auto heard = FindTones(ReadPcm16File(played), 48000, 0.05f, 48);
    ASSERT_FALSE(heard.empty());
    EXPECT_GT(heard.front().frequency, 50);  // a square wave, not a click
  }
}

TEST(FaultTable, StartedInATerminalTooSmallItWaitsWithANotice) {
  const fs::path folder = GameFolder("small");
  PtyTerminal t(20, 70);
  t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
  EXPECT_TRUE(t.WaitFor([&] { return t.RowUtf8(1).find("80x25") != std::string::npos; }));
  t.Resize(25, 80);
  t.Signal(SIGWINCH);
  EXPECT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
  EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
}

TEST(FaultTable, ShrinkingTheTerminalMidGameShowsANoticeAndThePageComesBackWhole) {
  const fs::path folder = GameFolder("resize");
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Type(" ");
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
  t.WaitFor([] { return false; }, 0.3);
  std::vector<std::string> before;
  for (int row = 1; row <= 24; ++row) before.push_back(t.RowUtf8(row));
  t.Resize(20, 70);
  t.Signal(SIGWINCH);
  EXPECT_TRUE(t.WaitFor([&] { return t.RowUtf8(1).find("80x25") != std::string::npos; }));
  t.Resize(25, 80);
  t.Signal(SIGWINCH);
  EXPECT_TRUE(t.WaitFor([&] {
    for (int row = 1; row <= 24; ++row) {
      // The star cursor blinks; compare everything else.
      std::string now = t.RowUtf8(row), then = before[static_cast<std::size_t>(row - 1)];
      if (row == 16) {
        now = now.substr(0, 20);
        then = then.substr(0, 20);
      }
      if (now != then) return false;
    }
    return true;
  })) << t.RowUtf8(11);
  t.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
}

TEST(FaultTable, AnAbsurdTerminalSizeIsRefusedWithANoticeUntilItIsSane) {
  const struct {
    int rows;
    int columns;
    bool at_start;
  } sizes[] = {
      {25, 65535, false},
      {65535, 80, false},
      {10000, 10000, false},
      {5000, 5000, true},
  };
  for (const auto& size : sizes) {
    const std::string shown = std::to_string(size.columns) + "x" + std::to_string(size.rows);
    SCOPED_TRACE(shown);
    const fs::path folder = GameFolder("absurd");
    PtyTerminal t;
    if (size.at_start) t.ReportSize(size.rows, size.columns);
    t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
    if (!size.at_start) {
      ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
      t.ReportSize(size.rows, size.columns);
      t.Signal(SIGWINCH);
    }
    EXPECT_TRUE(t.WaitFor([&] { return t.RowUtf8(1).find(shown) != std::string::npos; }))
        << t.RowUtf8(1);
    t.Type(" ");  // keys are still read: the game goes on behind the notice
    t.ReportSize(25, 80);
    t.Signal(SIGWINCH);
    EXPECT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
    t.Signal(SIGINT);
    EXPECT_TRUE(KilledBy(t.WaitExit(), SIGINT));
    EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
  }
}

TEST(FaultTable, MenuChoice3RestartsEvenAfterTheProgramFileWasReplaced) {
  const fs::path folder = GameFolder("upgrade");
  const fs::path bin = Scratch("upgrade_bin") / "kysmain";
  fs::copy_file(ZEKO_KYSMAIN, bin);
  PtyTerminal t;
  t.Start({bin.string(), "--mute"}, kUtf8, folder.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Type(" ");
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
  // An upgrade puts another file in its place; the running game must restart as itself.
  fs::remove(bin);
  { std::ofstream(bin) << "#!/bin/sh\nexit 7\n"; }
  fs::permissions(bin, fs::perms::owner_all);
  t.Type("3");
  EXPECT_TRUE(t.WaitFor([&] { return !MenuShown(t) && TitleShown(t); }));
  t.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
  ExpectTerminalGivenBack(t);
}

TEST(FaultTable, AClosedTerminalEndsTheGameWithoutAHangUpSignal) {
  // Started with setsid: closing its window sends no SIGHUP, only end of input.
  const fs::path folder = GameFolder("lost");
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string(), "", false);
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Hangup();
  EXPECT_TRUE(KilledBy(t.WaitExit(5), SIGHUP));
}

TEST(FaultTable, EveryTerminatingSignalGivesTheTerminalBackWhole) {
  // Crash signals (SIGSEGV, SIGTRAP, SIGSYS) take the emergency path in the handler.
  for (int sig : {SIGUSR1, SIGUSR2, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGSEGV,
                  SIGRTMIN + 3}) {
    SCOPED_TRACE(strsignal(sig));
    const fs::path folder = GameFolder("signal");
    PtyTerminal t;
    t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
    ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
    t.Signal(sig);
    EXPECT_TRUE(KilledBy(t.WaitExit(), sig));
    ExpectTerminalGivenBack(t);
  }
}

TEST(FaultTable, SigtermEndsTheGameWhileTheTerminalTakesNoOutput) {
  const fs::path folder = GameFolder("stuck");
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  // Whole-screen redraws that nobody reads, until the game blocks writing to the terminal.
  bool blocked = false;
  for (int i = 0; i < 200 && !blocked; ++i) {
    t.Resize(25, 80 + i % 2);
    t.Signal(SIGWINCH);
    usleep(20000);
    std::ifstream wchan("/proc/" + std::to_string(t.Pid()) + "/wchan");
    std::string where;
    wchan >> where;
    blocked = where.find("tty_write") != std::string::npos || where == "wait_woken";
  }
  ASSERT_TRUE(blocked);
  t.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(t.WaitExit(3, false), SIGTERM));
  EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
}

TEST(FaultTable, AWindowWithoutADisplaySaysSoInsteadOfPlayingUnseen) {
  const fs::path folder = GameFolder("nodisplay");
  Env env = kUtf8;
  env["DISPLAY"] = "";
  env["WAYLAND_DISPLAY"] = "";
  env["SDL_VIDEODRIVER"] = "";
  // As a login session has it; without it the Wayland library adds a line of its own.
  env["XDG_RUNTIME_DIR"] = Scratch("runtime").string();
  const fs::path err = Scratch("err") / "stderr";
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN, "--mute", "--window"}, env, folder.string(), err.string());
  const int status = t.WaitExit(10);
  const std::vector<std::string> lines = Lines(err);
  if (!lines.empty() && lines[0].find("no window front end") != std::string::npos) {
    GTEST_SKIP() << "built without the window";
  }
  EXPECT_TRUE(ExitedWith(status, 1));
  ExpectTerminalGivenBack(t);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("terminal"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace zeko::test
