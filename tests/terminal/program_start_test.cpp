// The three programs and how the shared block travels between them: the pipe
// hand-over, malformed blocks, the launchers' own folder, and kysmain's fatal errors
// and signals with the terminal given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "launchers/hand_over.h"
#include "launchers/options.h"
#include "screen/screen_files.h"
#include "shared/shared_block.h"
#include "tests/terminal/fixture_page.h"
#include "tests/terminal/pty_terminal.h"

namespace zeko::test {
namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;
// LC_ALL is set beside LANG because it overrides LANG: a value inherited from the tester's shell
// would otherwise win.
const Env kUtf8_256 = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};

// The process id keeps test processes running side by side apart. Within one process the same name
// gives the same folder, emptied again on each call, so files from an earlier call with that name
// are lost.
fs::path Scratch(const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("zeko_start_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Reads until end of file instead of asking for a size, which also suits /proc entries. A file
// that can't be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A final newline adds no empty line, but an empty line in the middle counts: "a\n\nb\n" gives
// "a", "" and "b", and empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// `status` is the raw word from waitpid, not an exit code: 0 is a normal exit with code 0, while
// other codes must be taken out with WEXITSTATUS.
struct ChildRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `body` in a child process with stdout and stderr captured (no terminal).
template <typename Body>
ChildRun RunChild(Body body) {
  const fs::path dir = Scratch("child");
  const pid_t pid = fork();
  if (pid == 0) {
    // Files take the output because the parent reads only after the child has ended; a pipe could
    // fill up and block the child for good.
    freopen((dir / "out").c_str(), "w", stdout);
    freopen((dir / "err").c_str(), "w", stderr);
    body();
    // Reached only when `body` returns, as after a failed exec. _exit skips the exit handlers and
    // stdio buffers copied from the test process by fork.
    _exit(99);
  }
  ChildRun run;
  waitpid(pid, &run.status, 0);
  run.out = ReadFile(dir / "out");
  run.err = ReadFile(dir / "err");
  return run;
}

// Starts kysmain with these bytes on an inherited pipe as its block.
ChildRun KysmainWithBlockBytes(const std::string& bytes) {
  return RunChild([&] {
    int ends[2];
    if (pipe(ends) != 0) _exit(98);
    // All bytes go in before the exec, when nobody reads yet, so they must fit in the pipe's
    // buffer. Status 98 marks a failed set-up, apart from RunChild's 99.
    if (write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) _exit(98);
    // Without this close kysmain would inherit the write end too, and a read to end of file would
    // never finish.
    close(ends[1]);
    const std::string fd = std::to_string(ends[0]);
    execl(ZEKO_KYSMAIN, ZEKO_KYSMAIN, "--block-fd", fd.c_str(), static_cast<char*>(nullptr));
  });
}

TEST(ProgramStart, BlockSurvivesTheHandOverWithTheArguments) {
  SharedBlock block = LauncherBlock(kMonoSegment);
  // Each colour gets a different value, 1 to 15, so a swapped or shifted entry makes the
  // comparison below fail.
  for (int i = 0; i < 15; ++i)
    block.Colours[static_cast<std::size_t>(i)] = static_cast<int16_t>(i + 1);
  block.HighScoreNames[1] = "\x8E\x99 PELAAJA 16 MK";  // CP437 bytes, 16 characters
  // Too large for a 32-bit integer and too precise for a float, but exact in a double, so a
  // narrower type on the way would show.
  block.HighScorePoints[1] = 123456789012.0;
  block.HighScoreNames[11] = "";
  const ChildRun run = RunChild([&] {
    ExecWithBlock(ZEKO_BLOCK_ECHO, block, {"--mute", "--odd"});
  });
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_GE(run.out.size(), 4u);
  // The echo program's output is a four-byte size in the machine's byte order, that many block
  // bytes, then the arguments one to a line. Each length is checked before the bytes behind it are
  // used.
  uint32_t size = 0;
  std::memcpy(&size, run.out.data(), 4);
  ASSERT_GE(run.out.size(), 4 + size);
  const DecodeResult decoded =
      DecodeBlock(reinterpret_cast<const uint8_t*>(run.out.data()) + 4, size);
  ASSERT_TRUE(decoded.value) << decoded.error;
  EXPECT_EQ(*decoded.value, block);
  EXPECT_EQ(run.out.substr(4 + size), "--mute\n--odd\n");
}

TEST(ProgramStart, MalformedBlockGivesOneLineAndStatusTwo) {
  // The last two cases are cut from or added to a block that is valid in itself, so only their
  // length is wrong.
  const std::vector<uint8_t> good = EncodeBlock(LauncherBlock(kColourSegment));
  const std::string whole(good.begin(), good.end());
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"garbage", "this is not a block at all"},
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"trailing bytes", whole + "xx"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const ChildRun run = KysmainWithBlockBytes(bytes);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2) << run.status;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("shared block"), std::string::npos) << lines[0];
  }
  // Here the descriptor is at fault and not the bytes: the test opens nothing as 77. The outcome
  // must be the same, status 2 and one line.
  const ChildRun closed = RunChild(
      [] { execl(ZEKO_KYSMAIN, ZEKO_KYSMAIN, "--block-fd", "77", static_cast<char*>(nullptr)); });
  EXPECT_TRUE(WIFEXITED(closed.status) && WEXITSTATUS(closed.status) == 2);
  EXPECT_EQ(Lines(closed.err).size(), 1u) << closed.err;
}

// Goes field by field because the struct may hold padding that memcmp would compare as well. Line
// speeds are left out.
bool SameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// A game folder whose every picture is the fixture page: the game runs as far as its menu.
fs::path FixtureGameFolder(const std::string& name) {
  const fs::path folder = Scratch(name);
  TextPage page;
  FillFixturePage(page);
  // Encoded once and written under all four names, so whichever picture is loaded, the same cells
  // identify it. Each stream is a temporary that closes at the end of its statement, leaving the
  // files complete on return.
  const std::vector<uint8_t> file = EncodeScreenFile(0xB800, page.bytes.data(), page.bytes.size());
  for (const char* picture : {"SCMN.000", "SCQM.000", "SCRR.000", "SCB1.000"}) {
    std::ofstream(folder / picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
  }
  return folder;
}

std::string ProcessFile(pid_t pid, const char* what) {
  return ReadFile(fs::path("/proc") / std::to_string(pid) / what);
}

TEST(ProgramStart, LaunchersPlayInTheirOwnProcessAndMenuChoice3GoesOnInKysmain) {
  // Copies of the programs in a folder of their own; a kysmain in the game folder must
  // never be the one started.
  const fs::path bin = Scratch("launchers");
  fs::copy_file(ZEKO_KYSMAIN, bin / "kysmain");
  const fs::path game = FixtureGameFolder("launched");
  {
    // The inner block closes the script before anything could run it: a file still open for
    // writing can't be executed. If started, it leaves "decoy-ran" in its own folder, which the
    // last check looks for.
    std::ofstream decoy(game / "kysmain");
    decoy << "#!/bin/sh\ntouch \"$(dirname \"$0\")/decoy-ran\"\n";
  }
  // Without execute permission the decoy could not run at all, and its missing mark would prove
  // nothing.
  fs::permissions(game / "kysmain", fs::perms::owner_all);
  for (const auto& [launcher, mono] :
       {std::pair{ZEKO_KYSCOLOR, false}, std::pair{ZEKO_KYSMONO, true}}) {
    SCOPED_TRACE(launcher);
    const fs::path copy = bin / fs::path(launcher).filename();
    fs::copy_file(launcher, copy, fs::copy_options::overwrite_existing);
    PtyTerminal t;
    t.Start({copy.string(), "--mute"}, kUtf8_256, game.string());
    // Attribute 0x7F is 127, so its cell is row 6 + 127 / 64 = 7, column 1 + 127 % 64 = 64. The
    // same check serves again after the exec, when the page must have replaced the menu.
    const auto title = [&] { return t.Cell(AttrRow(0x7F), AttrColumn(0x7F)).ch == U'X'; };
    ASSERT_TRUE(t.WaitFor(title));
    // The launcher's own process plays, with its own display's block.
    EXPECT_EQ(fs::read_symlink(fs::path("/proc") / std::to_string(t.Pid()) / "exe"), copy);
    const ScreenCell grey = t.Cell(AttrRow(0x07), AttrColumn(0x07));
    // Attribute 0x07 tells the two displays apart: the mono one leaves it in the terminal's
    // default foreground, the colour one sets a colour.
    EXPECT_EQ(grey.fg_default, mono);
    t.Type(" ");  // the menu
    ASSERT_TRUE(t.WaitFor([&] {
      return t.RowUtf8(15).find("3 - UUSI OHJELMA") != std::string::npos;
    })) << t.RowUtf8(15);
    t.Type("3");
    // Menu choice 3: the same process becomes kysmain from the launcher's folder, handed
    // the block (the same display), the options and the folder's lock.
    // The exe link turns to kysmain a moment before exec has laid out the new command
    // line: until then /proc reads an empty one.
    std::vector<std::string> args;
    ASSERT_TRUE(t.WaitFor([&] {
      if (fs::read_symlink(fs::path("/proc") / std::to_string(t.Pid()) / "exe") !=
              bin / "kysmain" ||
          !title()) {
        return false;
      }
      std::string line = ProcessFile(t.Pid(), "cmdline");
      // /proc separates the arguments with NUL bytes; as newlines they can be split by Lines.
      std::replace(line.begin(), line.end(), '\0', '\n');
      args = Lines(line);
      return !args.empty();
    }));
    // The six are the program, --block-fd and its value, --mute, --lock-fd and its value. The two
    // descriptor values can differ from run to run, so they are not compared. ASSERT stops here
    // before the indexing below.
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[1], "--block-fd");
    EXPECT_EQ(args[3], "--mute");
    EXPECT_EQ(args[4], "--lock-fd");
    EXPECT_EQ(t.Cell(AttrRow(0x07), AttrColumn(0x07)).fg_default, mono);
    t.Signal(SIGTERM);
    EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
    // Must follow WaitExit, since the modes count only once the process has ended. The test's own
    // slave descriptor keeps the terminal readable after that.
    EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
  }
  EXPECT_FALSE(fs::exists(game / "decoy-ran"));
}

TEST(ProgramStart, MissingScreenFileEndsKysmainWithOneLine) {
  const fs::path folder = Scratch("empty");
  const fs::path err = Scratch("err") / "stderr";
  PtyTerminal t;
  // Errors go to a file of their own, so they can be counted without the screen output mixed in.
  t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8_256, folder.string(), err.string());
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 1));
  EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
  const std::vector<std::string> lines = Lines(ReadFile(err));
  ASSERT_EQ(lines.size(), 1u) << ReadFile(err);
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(lines[0].rfind("kysmain: SCMN.000: ", 0), 0u) << lines[0];
}

TEST(ProgramStart, SignalToKysmainRestoresTheTerminalAndLeavesWholeSnapshots) {
  // Every picture is the fixture page, so the game runs as far as its menu.
  const fs::path folder = Scratch("game");
  TextPage page;
  FillFixturePage(page);
  const std::vector<uint8_t> file = EncodeScreenFile(0xB800, page.bytes.data(), page.bytes.size());
  for (const char* name : {"SCMN.000", "SCQM.000", "SCRR.000", "SCB1.000"}) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
  }
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    // Both signals use the same folder. A snapshot left by the first round would end the wait
    // below before the second run had saved its own.
    fs::remove(folder / "SCRBC 1");
    PtyTerminal t;
    t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8_256, folder.string());
    ASSERT_TRUE(t.WaitFor([&] { return t.Cell(AttrRow(0x7F), AttrColumn(0x7F)).ch == U'X'; }));
    t.Type(" ");  // leaves the attract loop: the game background is saved as snapshot 1
    EXPECT_TRUE(t.WaitFor([&] { return fs::exists(folder / "SCRBC 1"); }, 10));
    // Sent as soon as the snapshot's name exists, so a file that appears under its final name
    // before it is complete can be caught by the size check below.
    t.Signal(sig);
    EXPECT_TRUE(KilledBy(t.WaitExit(), sig));
    EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name == kGameLockName) continue;  // the game folder's lock, empty
      // Snapshots and pictures have the same encoded size. A shorter file or a leftover under a
      // name not starting with "SC" fails here.
      EXPECT_TRUE(name.rfind("SC", 0) == 0 && fs::file_size(entry.path()) == file.size())
          << name << " " << fs::file_size(entry.path());
    }
  }
}

TEST(ProgramStart, HelpAndVersionNameTheProgram) {
  for (const char* program : {ZEKO_KYSMAIN, ZEKO_KYSCOLOR, ZEKO_KYSMONO}) {
    // The bare file name is expected although the program is started by its full path.
    const std::string name = fs::path(program).filename().string();
    const ChildRun help =
        RunChild([&] { execl(program, program, "--help", static_cast<char*>(nullptr)); });
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: " + name, 0), 0u) << help.out;
    const ChildRun version =
        RunChild([&] { execl(program, program, "--version", static_cast<char*>(nullptr)); });
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find(name), std::string::npos);
  }
  // A wrong option ends like a malformed block: status 2 and a single line on stderr.
  const ChildRun unknown = RunChild(
      [] { execl(ZEKO_KYSMAIN, ZEKO_KYSMAIN, "--frobnicate", static_cast<char*>(nullptr)); });
  EXPECT_TRUE(WIFEXITED(unknown.status) && WEXITSTATUS(unknown.status) == 2);
  EXPECT_EQ(Lines(unknown.err).size(), 1u);
}

}  // namespace
}  // namespace zeko::test
