// The faults a player or another user can make of the game's files, tried on the real
// kysmain in a pseudo-terminal: broken, huge or unreadable screen files, a folder it
// cannot write, planted links, a second game in the same folder, a file-size limit.
// Each ends in one clear line, with the terminal given back.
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
#include "tests/terminal/fault_table.h"
#include "tests/terminal/fixture_page.h"
#include "tests/terminal/pty_terminal.h"

namespace zeko::test {
namespace {

// One way to spoil one picture. The picture is deleted first, then bytes, unreadable and instead
// are applied in that order, so a case that sets instead leaves bytes null to keep the path free.
struct BrokenFile {
  const char* what;
  const char* picture;
  std::vector<uint8_t> (*bytes)();  // null: the file is missing
  // Left empty when the title itself is broken, since the game then ends before it shows anything
  // to answer. A space leaves the title, and ESC O P is the F1 key.
  const char* keys;                 // what reaches the picture's load
  const char* reason;               // part of the one line
  bool unreadable = false;
  const char* instead = nullptr;  // "folder", "pipe" or "zero" (a link to /dev/zero)
};

// Gives a file of zero bytes, unlike a null pointer in the table, which gives no file.
std::vector<uint8_t> Empty() { return {}; }
std::vector<uint8_t> Truncated() {
  std::vector<uint8_t> b = FixtureFile();
  // Keeps the 7 header bytes and 1000 of the page's 4096. The header is untouched and still
  // announces the full page.
  b.resize(7 + 1000);
  return b;
}
std::vector<uint8_t> WrongSignature() {
  std::vector<uint8_t> b = FixtureFile();
  // Only the first byte changes, so nothing but the signature can be the cause of the refusal.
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
    // Built anew for each case, so the damage of the case before is gone and the other three
    // pictures are good.
    const fs::path folder = GameFolder("broken");
    fs::remove(folder / c.picture);
    if (c.bytes != nullptr) Write(folder / c.picture, c.bytes());
    // Leaves no read permission for anyone. Root would read the file all the same, which is why
    // the game is started through Unprivileged.
    if (c.unreadable) fs::permissions(folder / c.picture, fs::perms::owner_write);
    const std::string instead = c.instead ? c.instead : "";
    if (instead == "folder") fs::create_directory(folder / c.picture);
    if (instead == "zero") fs::create_symlink("/dev/zero", folder / c.picture);
    if (instead == "pipe") {
      // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
      // game that tried it would never reach the exit expected below.
      ASSERT_EQ(mkfifo((folder / c.picture).c_str(), 0644), 0);
    }
    const fs::path err = Scratch("err") / "stderr";
    PtyTerminal t;
    t.Start(Unprivileged({ZEKO_KYSMAIN, "--mute"}), kUtf8, folder.string(), err.string());
    // Keys are held back until the title shows; a case without keys must not wait for a title that
    // cannot appear.
    if (c.keys[0] != '\0') {
      ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
      t.Type(c.keys);
    }
    EXPECT_TRUE(ExitedWith(t.WaitExit(), 1));
    ExpectTerminalGivenBack(t);
    const std::vector<std::string> lines = Lines(err);
    // Has to be an ASSERT, because lines[0] does not exist when nothing was written.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.picture), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
  }
}

TEST(FaultTable, KysreplayRefusesAFolderInAScreenFilesPlaceWithOneLine) {
  const fs::path folder = GameFolder("replay");
  fs::remove(folder / "SCMN.000");
  fs::create_directory(folder / "SCMN.000");
  // The script is named without a path on the command line below, so it has to lie in the folder
  // the program starts in.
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
    // A line such as "VmHWM:   5120 kB" gives 5120: the label is six characters long, and stol
    // skips the blanks and stops at the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

TEST(FaultTable, AHugeScreenFileCostsNoMoreThanItsPage) {
  const fs::path folder = GameFolder("huge");
  // Growing the file adds zeros after the good header and page, so the title still loads. The
  // shift makes 2 GiB and is done in a wide type because it would overflow an int.
  fs::resize_file(folder / "SCMN.000", std::uintmax_t{2} << 30);  // sparse: no disk used
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  // Read while the game is still running, since the memory figures go away with the process.
  const long peak = PeakKib(t.Pid());
  // Catches the -1 of a failed lookup, which would otherwise pass the upper limit.
  EXPECT_GT(peak, 0);
  // The limit is 64 MiB, a thirty-second of the file.
  EXPECT_LT(peak, 64 * 1024) << "the whole file was read";
  t.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
}

TEST(FaultTable, ALengthAbove4096LoadsThePageAndNoMore) {
  const fs::path folder = GameFolder("long");
  std::vector<uint8_t> file = FixtureFile();
  // Bytes 5 and 6 hold the page length, which now reads 0xFFFF = 65535. The file itself has 7 +
  // 4096 + 8192 = 12295 bytes, so a loader that trusted the length would run on into the 0xEE
  // filler.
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
  // This is 0755: when the tests run as root, the game's user can list the folder and read the
  // pictures but create nothing.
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
  // The four are the pictures; stderr goes to a folder of its own so that it does not disturb the
  // count.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4)
      << "no half-written snapshot is left";
}

TEST(FaultTable, ASaveNeverWritesThroughALinkPlantedInTheFolder) {
  const fs::path folder = GameFolder("planted");
  const fs::path victim = Scratch("victim") / "victim";
  Write(victim, {'m', 'i', 'n', 'e'});
  // A save that opened this name and followed the link would write over the victim.
  fs::create_symlink(victim, folder / "SCRBC 1.new");
  PtyTerminal t;
  t.Start({ZEKO_KYSMAIN, "--mute"}, kUtf8, folder.string());
  ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
  t.Type(" ");  // the game background is saved as snapshot 1
  // Waiting for the menu lets the save finish before the signal ends the game.
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
  t.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(t.WaitExit(), SIGTERM));
  EXPECT_EQ(fs::file_size(victim), 4u);
  // symlink_status does not follow links, so a link moved into the snapshot's place would fail
  // here.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "SCRBC 1")));
  EXPECT_EQ(fs::file_size(folder / "SCRBC 1"), 7u + 4096u);
}

TEST(FaultTable, ASecondGameInTheSameFolderIsTurnedAwayAndTheFirstPlaysOn) {
  const struct {
    const char* what;
    fs::perms mode;
    bool unprivileged;  // as the folder's owner, not root (who reads every folder)
  } folders[] = {
      {"an ordinary folder", fs::perms::all, false},
      // Nothing in the lock may need to read the folder.
      {"a folder one may write but not read (0311)",
       fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_exec |
           fs::perms::others_exec,
       true},
  };
  for (const auto& f : folders) {
    SCOPED_TRACE(f.what);
    const fs::path folder = GameFolder("twice");
    // Both games go through this, so they meet in the folder as the same user.
    const auto run = [&](std::vector<std::string> argv) {
      return f.unprivileged ? Unprivileged(std::move(argv)) : argv;
    };
    if (f.unprivileged && geteuid() == 0) {
      // Mode 0311 lets only the owner write. As root the tests give the folder to the user that
      // Unprivileged switches to; otherwise it already belongs to the user running them.
      ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    }
    // Set only after the pictures are in place.
    fs::permissions(folder, f.mode);
    PtyTerminal first;
    first.Start(run({ZEKO_KYSMAIN, "--mute"}), kUtf8, folder.string());
    ASSERT_TRUE(first.WaitFor([&] { return TitleShown(first); }));
    // Used before and after the first game's restart, each time with both ways of starting the
    // second.
    auto expect_turned_away = [&] {
      // Started by hand, the player may start it elsewhere; by the zeko7000 command, which
      // chooses the folder, the line begins with that command and says only to finish.
      const struct {
        Env env;
        std::string said;
      } starts[] = {
          {kUtf8, "kysmain: another game is running in " + folder.string() +
                      ": finish that one first, or start this one in another folder"},
          {[] {
             Env env = kUtf8;
             env["ZEKO_COMMAND"] = "zeko7000";
             return env;
           }(),
           "zeko7000: another game is running in " + folder.string() + ": finish that one first"},
      };
      for (const auto& start : starts) {
        const fs::path err = Scratch("err") / "stderr";
        PtyTerminal second;
        second.Start(run({ZEKO_KYSMAIN, "--mute"}), start.env, folder.string(), err.string());
        EXPECT_TRUE(ExitedWith(second.WaitExit(), 1));
        ExpectTerminalGivenBack(second);
        const std::vector<std::string> lines = Lines(err);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], start.said);
      }
    };
    expect_turned_away();
    first.Type(" ");
    ASSERT_TRUE(first.WaitFor([&] { return MenuShown(first); }));
    first.Type("3");  // the restart keeps the folder
    ASSERT_TRUE(first.WaitFor([&] { return !MenuShown(first) && TitleShown(first); }));
    // A lock lost in the restart would let the second game in at this point.
    expect_turned_away();
    first.Type(" ");
    EXPECT_TRUE(first.WaitFor([&] { return MenuShown(first); }));
    first.Signal(SIGTERM);
    EXPECT_TRUE(KilledBy(first.WaitExit(), SIGTERM));
    // Deleting the folder means listing it, which an ordinary owner cannot do under 0311, so the
    // rights come back before the next round or the cleanup.
    fs::permissions(folder, fs::perms::all);
  }
}

TEST(FaultTable, AScoreFileThatCannotBeKeptIsSaidOnceTheTerminalIsGivenBack) {
  const struct {
    const char* what;
    void (*make)(const fs::path& file);
    const char* reason;
  } cases[] = {
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, "pipe"},
      {"notes",
       [](const fs::path& f) {
         Write(f, {'n', 'o', 't', 'e', 's', '\n'});
       },
       "not a high-score table"},
      {"in a folder that is gone", [](const fs::path&) {}, "No such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = GameFolder("kept");
    // The "gone" folder is never created, which is the whole fault of the third case; its make has
    // nothing to do.
    const fs::path file = std::string(c.what) == "in a folder that is gone"
                              ? Scratch("scores") / "gone" / "scores"
                              : Scratch("scores") / "scores";
    c.make(file);
    // For the missing file this is "not found", so the comparison at the end also shows that the
    // game created nothing there.
    const auto before = fs::symlink_status(file).type();
    const fs::path err = Scratch("err") / "stderr";
    PtyTerminal t;
    t.Start({ZEKO_KYSMAIN, "--mute", "--scores", file.string()}, kUtf8, folder.string(),
            err.string());
    ASSERT_TRUE(t.WaitFor([&] { return TitleShown(t); }));
    EXPECT_TRUE(Lines(err).empty()) << "said behind the game's screen";
    // Typed as a key, yet the game must end as if killed by SIGINT.
    t.Type("\x03");
    EXPECT_TRUE(KilledBy(t.WaitExit(), SIGINT));
    ExpectTerminalGivenBack(t);
    const std::vector<std::string> lines = Lines(err);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("high scores"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_EQ(fs::symlink_status(file).type(), before);
    EXPECT_FALSE(fs::exists(file.string() + ".lock"));
  }
}

TEST(FaultTable, AFileSizeLimitEndsAtTheSaveWithOneLineAndKeepsTheOldSnapshot) {
  const fs::path folder = GameFolder("ulimit");
  // An earlier snapshot that the failed save must leave as it was, compared byte for byte below.
  Write(folder / "SCRBC 1", FixtureFile());
  // The limit is 1024 or 2048 bytes, depending on the shell's unit, and a snapshot needs 7 + 4096
  // = 4103. The program arrives as $0, and exec puts it in the shell's place, so the exit status
  // is the game's own.
  const std::vector<std::string> lines = FailAtTheFirstSave(
      {"/bin/sh", "-c", "ulimit -f 2 && exec \"$0\" --mute", ZEKO_KYSMAIN}, folder);
  ASSERT_EQ(lines.size(), 1u);
  // Passing the limit also raises SIGXFSZ, which kills by default; this line can only appear if
  // the game outlives that signal and sees the write fail.
  EXPECT_NE(lines[0].find("SCRBC 1: cannot be written (" + std::string(strerror(EFBIG)) + ")"),
            std::string::npos)
      << lines[0];
  std::ifstream kept(folder / "SCRBC 1", std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(kept), {}), FixtureFile());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 6)
      << "no temporary file is left (the pictures, the snapshot and the game's lock)";
}

TEST(FaultTable, AFailedReplaceNamesTheRealReason) {
  const fs::path folder = GameFolder("replace");
  // A folder now holds the snapshot's name, and the entry inside keeps it from being removed as an
  // empty one.
  fs::create_directories(folder / "SCRBC 1" / "in the way");
  const std::vector<std::string> lines = FailAtTheFirstSave({ZEKO_KYSMAIN, "--mute"}, folder);
  ASSERT_EQ(lines.size(), 1u);
  // EISDIR is what rename reports when a file is to replace a folder.
  EXPECT_NE(lines[0].find("SCRBC 1: cannot be replaced (" + std::string(strerror(EISDIR)) + ")"),
            std::string::npos)
      << lines[0];
}

}  // namespace
}  // namespace zeko::test
