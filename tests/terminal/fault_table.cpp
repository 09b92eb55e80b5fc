/*
 * Sets up game folders for the fault tests, runs kysmain in a pseudo-terminal and judges the state
 * it leaves behind. Scratch folders share a name prefix, by which the cleanup finds them after the
 * last test. The terminal check compares the settings from before the run with the present ones,
 * then searches the whole output for the last switch of each mode.
 */
#include "tests/terminal/fault_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "screen/screen_files.h"
#include "tests/terminal/fixture_page.h"

namespace zeko::test {
namespace {

// The process id keeps test programs running side by side out of each other's folders, and the
// underscore after it keeps process 12 from matching the folders of process 123.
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
// Registered before main runs; googletest owns the object and deletes it.
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// What the program left the terminal in, by the last switch of each mode it sent:
// the alternate screen, a hidden cursor, keypad-transmit mode (xterm's sequences).
struct Modes {
  bool alternate = false;
  bool cursor_hidden = false;
  bool keypad = false;
};
// A mode never switched on counts as off. With the last "on" at offset 10 and the last "off" at
// 500 the answer is false.
bool LastIsOn(const std::string& out, const std::string& on, const std::string& off) {
  const std::size_t a = out.rfind(on), b = out.rfind(off);
  return a != std::string::npos && (b == std::string::npos || a > b);
}
Modes ModesLeft(const std::string& out) {
  // For the cursor, "on" means hidden, so the l sequence comes first there.
  return {LastIsOn(out, "\x1b[?1049h", "\x1b[?1049l"), LastIsOn(out, "\x1b[?25l", "\x1b[?25h"),
          LastIsOn(out, "\x1b[?1h\x1b=", "\x1b[?1l\x1b>")};
}

}  // namespace

fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / (ScratchPrefix() + name);
  // A second call with the same name empties the folder, so read what an earlier run left there
  // before calling again.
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

fs::path GameFolder(const std::string& name) {
  const fs::path folder = Scratch(name);
  for (const char* picture : kPictures) Write(folder / picture, FixtureFile());
  return folder;
}

// A missing file gives no lines, just as an empty one does.
std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> FailAtTheFirstSave(const std::vector<std::string>& argv,
                                            const fs::path& folder) {
  const fs::path err = Scratch("err") / "stderr";
  PtyTerminal t;
  t.Start(argv, kUtf8, folder.string(), err.string());
  if (!t.WaitFor([&] { return TitleShown(t); })) {
    ADD_FAILURE() << "the title never showed";
    return {};
  }
  t.Type(" ");
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 1));
  ExpectTerminalGivenBack(t);
  return Lines(err);
}

// Compares field by field and leaves out the line speeds and any padding.
bool SameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

void ExpectTerminalGivenBack(PtyTerminal& t) {
  EXPECT_TRUE(SameTermios(t.Before(), t.Now()));
  const Modes left = ModesLeft(t.Output());
  EXPECT_FALSE(left.alternate) << "left on the alternate screen";
  EXPECT_FALSE(left.cursor_hidden) << "left with the cursor hidden";
  EXPECT_FALSE(left.keypad) << "left in keypad-transmit mode";
}

// GameFolder uses one page for every picture, so this cell alone does not tell the title from the
// game background.
bool TitleShown(PtyTerminal& t) { return t.Cell(AttrRow(0x7F), AttrColumn(0x7F)).ch == U'X'; }
bool MenuShown(PtyTerminal& t) {
  return t.RowUtf8(15).find("3 - UUSI OHJELMA") != std::string::npos;
}

std::vector<std::string> Unprivileged(std::vector<std::string> argv) {
  if (geteuid() != 0) return argv;
  // Made once per process: calling Scratch again would delete the copy while a game may be running
  // from it.
  static const fs::path copy = [] {
    const fs::path bin = Scratch("bin") / "kysmain";
    fs::copy_file(ZEKO_KYSMAIN, bin, fs::copy_options::overwrite_existing);
    fs::permissions(bin, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    return bin;
  }();
  // Must come before the insertion, which moves the program from index 0 to index 4.
  argv[0] = copy.string();
  argv.insert(argv.begin(),
              {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  return argv;
}

}  // namespace zeko::test
