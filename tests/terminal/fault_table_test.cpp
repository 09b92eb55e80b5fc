// The faults a player can meet, tried on the real kysmain in a pseudo-terminal:
// broken or unreadable screen files, a folder it cannot write, signals at each
// kind of moment, and a resize in the middle of a game. Each ends in one clear
// line (or the signal), with the terminal settings given back.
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

namespace zeko::test {
namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;
const Env kUtf8 = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
const char* const kPictures[] = {"SCMN.000", "SCQM.000", "SCRR.000", "SCB1.000"};

std::string ScratchPrefix() { return "zeko_fault_" + std::to_string(getpid()) + "_"; }

// Removes this process's scratch folders when the tests are done.
class ScratchCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ec)) {
      if (entry.path().filename().string().rfind(ScratchPrefix(), 0) == 0) {
        fs::remove_all(entry.path(), ec);
      }
    }
  }
};
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / (ScratchPrefix() + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::all);  // the unprivileged runs below must get in
  return dir;
}

std::vector<uint8_t> FixtureFile() {
  TextPage page;
  FillFixturePage(page);
  return EncodeScreenFile(0xB800, page.bytes.data(), page.bytes.size());
}

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
}

// A game folder whose four pictures are the fixture page.
fs::path GameFolder(const std::string& name) {
  const fs::path folder = Scratch(name);
  for (const char* picture : kPictures) Write(folder / picture, FixtureFile());
  return folder;
}

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool SameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// What the program left the terminal in, by the last switch of each mode it sent:
// the alternate screen, a hidden cursor, keypad-transmit mode (xterm's sequences).
struct Modes {
  bool alternate = false;
  bool cursor_hidden = false;
  bool keypad = false;
};
bool LastIsOn(const std::string& out, const std::string& on, const std::string& off) {
  const std::size_t a = out.rfind(on), b = out.rfind(off);
  return a != std::string::npos && (b == std::string::npos || a > b);
}
Modes ModesLeft(const std::string& out) {
  return {LastIsOn(out, "\x1b[?1049h", "\x1b[?1049l"), LastIsOn(out, "\x1b[?25l", "\x1b[?25h"),
          LastIsOn(out, "\x1b[?1h\x1b=", "\x1b[?1l\x1b>")};
}
// The terminal as the program found it: settings, main screen, cursor, keypad.
void ExpectTerminalGivenBack(PtyTerminal& t) {
  EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
  const Modes left = ModesLeft(t.Output());
  EXPECT_FALSE(left.alternate) << "left on the alternate screen";
  EXPECT_FALSE(left.cursor_hidden) << "left with the cursor hidden";
  EXPECT_FALSE(left.keypad) << "left in keypad-transmit mode";
}

bool TitleShown(PtyTerminal& t) { return t.Cell(AttrRow(0x7F), AttrColumn(0x7F)).ch == U'X'; }
bool MenuShown(PtyTerminal& t) {
  return t.RowUtf8(15).find("3 - UUSI OHJELMA") != std::string::npos;
}

// kysmain as an ordinary user, so that file permissions count (the tests run as root in
// CI). The user may not reach the build folder, so it runs a copy from a scratch folder.
std::vector<std::string> Unprivileged(std::vector<std::string> argv) {
  if (geteuid() != 0) return argv;
  static const fs::path copy = [] {
    const fs::path bin = Scratch("bin") / "kysmain";
    fs::copy_file(ZEKO_KYSMAIN, bin, fs::copy_options::overwrite_existing);
    fs::permissions(bin, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    return bin;
  }();
  argv[0] = copy.string();
  argv.insert(argv.begin(),
              {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  return argv;
}

struct BrokenFile {
  const char* what;
  const char* picture;
  std::vector<uint8_t> (*bytes)();  // null: the file is missing
  const char* keys;                 // what reaches the picture's load
  const char* reason;               // part of the one line
  bool unreadable = false;
  const char* instead = nullptr;  // "folder", "pipe" or "zero" (a link to /dev/zero)
};

std::vector<uint8_t> Empty() { return {}; }
std::vector<uint8_t> Truncated() {
  std::vector<uint8_t> b = FixtureFile();
  b.resize(7 + 1000);
  return b;
}
std::vector<uint8_t> WrongSignature() {
  std::vector<uint8_t> b = FixtureFile();
  b[0] = 0xFE;
  return b;
}

TEST(FaultTable, BrokenScreenFilesEndWithOneLineNamingTheFile) {
  const BrokenFile cases[] = {
      {"title missing", "SCMN.000", nullptr, "", "no such file"},
      {"title empty", "SCMN.000", Empty, "", "empty"},
      {"title truncated", "SCMN.000", Truncated, "", "truncated"},
      {"title wrong signature", "SCMN.000", WrongSignature, "", "signature"},
      {"title unreadable", "SCMN.000", FixtureFile, "", "cannot be read", true},
      {"game background missing", "SCQM.000", nullptr, " ", "no such file"},
      {"game background wrong signature", "SCQM.000", WrongSignature, " ", "signature"},
      {"help page truncated", "SCB1.000", Truncated, "\x1bOP", "truncated"},
      // Not files at all: refused at once, never read for ever or waited on.
      {"title a folder", "SCMN.000", nullptr, "", "folder", false, "folder"},
      {"title a link to /dev/zero", "SCMN.000", nullptr, "", "not a regular file", false, "zero"},
      {"help page a pipe", "SCB1.000", nullptr, "\x1bOP", "not a regular file", false, "pipe"},
  };
  for (const BrokenFile& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = GameFolder("broken");
    fs::remove(folder / c.picture);
    if (c.bytes != nullptr) Write(folder / c.picture, c.bytes());
    if (c.unreadable) fs::permissions(folder / c.picture, fs::perms::owner_write);
    const std::string instead = c.instead ? c.instead : "";
    if (instead == "folder") fs::create_directory(folder / c.picture);
    if (instead == "zero") fs::create_symlink("/dev/zero", folder / c.picture);
    if (instead == "pipe") {
      ASSERT_EQ(mkfifo((folder / c.picture).c_str(), 0644), 0);
    }
    const fs::path err = Scratch("err") / "stderr";
    PtyTerminal t;
    t.Start(Unprivileged({ZEKO_KYSMAIN, "--mute"}), kUtf8, folder.string(), err.string());
    if (c.keys[0] != '\0') {
      ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
      t.Type(c.keys);
    }
    EXPECT_TRUE(ExitedWith(t.WaitExit(), 1));
    ExpectTerminalGivenBack(t);
    const std::vector<std::string> lines = Lines(err);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.picture), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
  }
}

TEST(FaultTable, KysreplayRefusesAFolderInAScreenFilesPlaceWithOneLine) {
  const fs::path folder = GameFolder("replay");
  fs::remove(folder / "SCMN.000");
  fs::create_directory(folder / "SCMN.000");
  std::ofstream(folder / "script.kys") << "wait 1\nend\n";
  const fs::path err = Scratch("err") / "stderr";
  PtyTerminal t;
  t.Start({ZEKO_KYSREPLAY, "script.kys"}, kUtf8, folder.string(), err.string());
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 1));
  const std::vector<std::string> lines = Lines(err);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("SCMN.000: is not a file but a folder"), std::string::npos) << lines[0];
}

// Peak memory of a running process, in KiB.
long PeakKib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

TEST(FaultTable, AHugeScreenFileCostsNoMoreThanItsPage) {
  const fs::path folder = GameFolder("huge");
  fs::resize_file(folder / "SCMN.000", std::uintmax_t{2} << 30);  // sparse: no disk used
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  const long peak = PeakKib(t.Pid());
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 64 * 1024) << "the whole file was read";
  t.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
}

TEST(FaultTable, ALengthAbove4096LoadsThePageAndNoMore) {
  const fs::path folder = GameFolder("long");
  std::vector<uint8_t> file = FixtureFile();
  file[5] = 0xFF;
  file[6] = 0xFF;
  file.insert(file.end(), 8192, 0xEE);
  Write(folder / "SCMN.000", file);
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
  EXPECT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
}

TEST(FaultTable, AFolderThatCannotBeWrittenEndsAtTheFirstSnapshot) {
  const fs::path folder = GameFolder("readonly");
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  const fs::path err = Scratch("err") / "stderr";
  PtyTerminal t;
  t.Start(Unprivileged({ZEKO_KYSMAIN, "--mute"}), kUtf8, folder.string(), err.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Type(" ");  // the game background is saved as snapshot 1
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 1));
  EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
  const std::vector<std::string> lines = Lines(err);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("SCRBC 1"), std::string::npos) << lines[0];
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4)
      << "no half-written snapshot is left";
}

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

TEST(FaultTable, WithoutASoundCardTheGamePlaysSilentlyOnACleanScreen) {
  // This machine has no sound card: the audio back end's complaints must not reach the
  // screen, and the game must start and go on as if muted.
  const fs::path folder = GameFolder("nosound");
  Env env = kUtf8;
  env["SDL_AUDIODRIVER"] = "";  // let SDL try its real drivers
  const fs::path err = Scratch("err") / "stderr";
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN}, env, folder.string(), err.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Type(" ");
  EXPECT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
  for (const char* noise : {"ALSA", "alsa", "snd_", "pulse", "SDL"}) {
    EXPECT_EQ(t.Output().find(noise), std::string::npos) << noise;
  }
  t.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
  EXPECT_TRUE(Lines(err).empty()) << Lines(err).front();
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

TEST(FaultTable, ASaveNeverWritesThroughALinkPlantedInTheFolder) {
  const fs::path folder = GameFolder("planted");
  const fs::path victim = Scratch("victim") / "victim";
  Write(victim, {'m', 'i', 'n', 'e'});
  fs::create_symlink(victim, folder / "SCRBC 1.new");
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Type(" ");  // the game background is saved as snapshot 1
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
  t.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
  EXPECT_EQ(fs::file_size(victim), 4u);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "SCRBC 1")));
  EXPECT_EQ(fs::file_size(folder / "SCRBC 1"), 7u + 4096u);
}

TEST(FaultTable, ASecondGameInTheSameFolderIsTurnedAwayAndTheFirstPlaysOn) {
  const fs::path folder = GameFolder("twice");
  PtyTerminal first;
  first.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
  ASSERT_TRUE(first.WaitFor([&] { return TitleShown(first); }));
  auto expect_turned_away = [&] {
    const fs::path err = Scratch("err") / "stderr";
    PtyTerminal second;
    second.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string(), err.string());
    EXPECT_TRUE(ExitedWith(second.WaitExit(), 1));
    ExpectTerminalGivenBack(second);
    const std::vector<std::string> lines = Lines(err);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("another game is running in " + folder.string()), std::string::npos)
        << lines[0];
  };
  expect_turned_away();
  first.Type(" ");
  ASSERT_TRUE(first.WaitFor([&] { return MenuShown(first); }));
  first.Type("3");  // the restart keeps the folder
  ASSERT_TRUE(first.WaitFor([&] { return !MenuShown(first) && TitleShown(first); }));
  expect_turned_away();
  first.Type(" ");
  EXPECT_TRUE(first.WaitFor([&] { return MenuShown(first); }));
  first.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(first.WaitExit(), SIGTERM));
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

TEST(FaultTable, AFileSizeLimitEndsAtTheSaveWithOneLineAndKeepsTheOldSnapshot) {
  const fs::path folder = GameFolder("ulimit");
  Write(folder / "SCRBC 1", FixtureFile());
  const fs::path err = Scratch("err") / "stderr";
  PtyTerminal t;
  t.Start({"/bin/sh", "-c", "ulimit -f 2 && exec \"$0\" --mute", ZEKO_KYSMAIN}, kUtf8,
          folder.string(), err.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Type(" ");
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 1));
  ExpectTerminalGivenBack(t);
  const std::vector<std::string> lines = Lines(err);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("SCRBC 1: cannot be written (" + std::string(strerror(EFBIG)) + ")"),
            std::string::npos)
      << lines[0];
  std::ifstream kept(folder / "SCRBC 1", std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(kept), {}), FixtureFile());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5)
      << "no temporary file is left";
}

TEST(FaultTable, AFailedReplaceNamesTheRealReason) {
  const fs::path folder = GameFolder("replace");
  fs::create_directories(folder / "SCRBC 1" / "in the way");
  const fs::path err = Scratch("err") / "stderr";
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string(), err.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Type(" ");
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 1));
  ExpectTerminalGivenBack(t);
  const std::vector<std::string> lines = Lines(err);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("SCRBC 1: cannot be replaced (" + std::string(strerror(EISDIR)) + ")"),
            std::string::npos)
      << lines[0];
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
