// kysreplay's png command: the picture it writes is the window's rendering of the
// page the same run prints, in colour and (started as by kysmono) in mono.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cp437.h"
#include "platform/vga/png_file.h"
#include "platform/vga/vga_renderer.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;

// What one run leaves behind: its standard output and error together, and the picture, empty if
// none could be read. Tests check png before using it and print out when it is missing.
struct ReplayRun {
  std::string out;
  std::optional<Image> png;
};

ReplayRun RunReplay(const std::string& flags,
                    const std::string& script = "wait 2\npng shot.png\nscreen\nattrs\nend\n") {
  // The process id keeps test programs running at the same time apart. Runs within one process
  // share the name, so leftovers are removed first; copy_file would otherwise fail on a file
  // already there.
  const fs::path folder =
      fs::temp_directory_path() / ("zeko-window-replay-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const char* name : {"SCMN.000", "SCQM.000", "SCRR.000", "SCB1.000", "kysreplay"}) {
    fs::copy_file(fs::path(ZEKO_GAME_DIR) / name, folder / name);
  }
  { std::ofstream(folder / "s.kys") << script; }
  // The cd affects only the shell that std::system starts, not the test's own working directory.
  // Errors are redirected after the output, so both end up in out.txt.
  const std::string command =
      "cd '" + folder.string() + "' && ./kysreplay " + flags + " s.kys > out.txt 2>&1";
  ReplayRun run;
  // Not fatal, so the output of a failed run is still collected for the caller's message.
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(folder / "out.txt");
  std::stringstream text;
  text << in.rdbuf();
  run.out = text.str();
  // Both results must be in memory before the folder is removed.
  run.png = ReadPng(folder / "shot.png").value;
  fs::remove_all(folder);
  return run;
}

// The page back from kysreplay's "screen" (UTF-8 glyphs) and "attrs" (hex) output.
TextPage PageFromPrintout(const std::string& out) {
  // One stream serves both loops: the first 25 lines are the characters, the next 25 the
  // attributes. The script must therefore run "screen" before "attrs" and print nothing ahead of
  // them.
  std::istringstream in(out);
  TextPage page;
  std::string line;
  for (int row = 1; row <= kRows && std::getline(in, line); ++row) {
    const std::string cp437 = Utf8ToCp437(line);
    EXPECT_EQ(cp437.size(), 80u) << "screen row " << row;
    // The size check above does not stop the function, so the loop also ends with a short line.
    for (int col = 1; col <= kColumns && col <= static_cast<int>(cp437.size()); ++col) {
      page.bytes[static_cast<std::size_t>(CellOffset(row, col))] =
          static_cast<uint8_t>(cp437[col - 1]);
    }
  }
  // The row is tested before getline in both loops, so the first one does not swallow the first
  // attribute line.
  for (int row = 1; row <= kRows && std::getline(in, line); ++row) {
    std::istringstream hex(line);
    for (int col = 1; col <= kColumns; ++col) {
      // Read as a number, because >> into a uint8_t would take a single character: "1e" becomes
      // 30. A missing field leaves 0.
      unsigned attr = 0;
      hex >> std::hex >> attr;
      page.bytes[static_cast<std::size_t>(CellOffset(row, col) + 1)] = static_cast<uint8_t>(attr);
    }
  }
  return page;
}

TEST(WindowReplayPng, PngIsTheRenderedPageInColourAndMono) {
  for (const bool mono : {false, true}) {
    const ReplayRun run = RunReplay(mono ? "--mono" : "");
    ASSERT_TRUE(run.png) << run.out;
    const TextPage page = PageFromPrintout(run.out);
    // The picture is expected with its blinking cells shown.
    const Image expected = RenderPage(page, true, {.mono = mono});
    ASSERT_EQ(run.png->width, kScreenWidth);
    ASSERT_EQ(run.png->height, kScreenHeight);
    EXPECT_TRUE(run.png->rgb == expected.rgb) << (mono ? "mono" : "colour");
  }
}

// The menu page as the window shows it, kept as a golden image: the browser's test
// compares its canvas with it. ZEKO_UPDATE_GOLDENS=1 rewrites it.
TEST(WindowReplayPng, MenuPageMatchesItsGoldenImage) {
  const ReplayRun run = RunReplay("",
                                  "wait 0.5\ntype \"x\"\nuntil 16 28 \"*\" 5\nwait 1\n"
                                  "png shot.png\nend\n");
  ASSERT_TRUE(run.png) << run.out;
  const fs::path golden_path = fs::path(ZEKO_SOURCE_DIR) / "tests/golden/window/menu.png";
  // The run has already given a readable picture here, so a failed one cannot replace the golden
  // image.
  if (std::getenv("ZEKO_UPDATE_GOLDENS")) {
    ASSERT_TRUE(WritePng(golden_path, *run.png));
    return;
  }
  const Result<Image> golden = ReadPng(golden_path);
  ASSERT_TRUE(golden) << golden.error;
  // The height needs no check: with the same width and equally many bytes it must be the same.
  EXPECT_TRUE(golden.value->width == run.png->width && golden.value->rgb == run.png->rgb)
      << "the menu page no longer looks as tests/golden/window/menu.png "
         "(scripts/update-window-goldens rewrites it)";
}

}  // namespace
}  // namespace zeko
