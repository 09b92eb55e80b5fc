// The picture compiler and the four pictures it builds for the game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/mono_look.h"
#include "screen/screen_files.h"
#include "tests/test_support.h"
#include "formats/picture_source.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;
using picture::CompilePicture;

// A file that cannot be opened yields an empty string rather than an error, so a missing picture
// only shows up when a caller compares or compiles the text. Binary mode keeps the bytes of the
// built files as they are.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small valid source: blank rows in '.', row 1 starting "Ä█╔|" in three colours.
// Line numbers: legend 2-5, [text] 6, text rows 7-31, [colours] 32, colour rows 33-57.
std::string SmallSource() {
  // The two colours are written in different bases on purpose to exercise both: r is hexadecimal,
  // b is decimal 159, which is 0x9F.
  std::string s =
      "# test picture\n[legend]\n. = 0x00  black\nr = 0x4F  bright white on red\n"
      "b = 159   blinking bright white on blue\n[text]\n";
  // Width counts characters, not UTF-8 bytes: four cells and 76 blanks make 80. The '|' after ╔ is
  // a picture cell; only the outermost bars delimit the row.
  s += "|Ä█╔|" + std::string(76, ' ') + "|\n";
  for (int r = 2; r <= 25; ++r) s += "|" + std::string(80, ' ') + "|\n";
  s += "[colours]\n";
  s += "  |rrb" + std::string(77, '.') + "|   \n";  // indented rows and trailing blanks are fine
  for (int r = 2; r <= 25; ++r) s += "|" + std::string(80, '.') + "|\n";
  return s;
}

// Replaces the whole of line `number` (counted from 1).
std::string WithLine(std::string source, int number, const std::string& line) {
  // The line must exist and end in a newline. Beyond the last one, find gives npos and npos + 1
  // wraps to 0, back to the first line. The newline itself is kept, so later lines keep their
  // numbers.
  std::size_t start = 0;
  for (int i = 1; i < number; ++i) start = source.find('\n', start) + 1;
  return source.replace(start, source.find('\n', start) - start, line);
}

TEST(PictureCompiler, SmallSourceCompilesToTheExpectedFile) {
  const auto compiled = CompilePicture(SmallSource(), "small.txt");
  ASSERT_TRUE(compiled.ok()) << compiled.errors.front();

  const std::vector<uint8_t> file = picture::PictureFile(compiled.cells);
  ASSERT_EQ(file.size(), 7u + kVisibleBytes);
  // After the first seven bytes each cell is a character byte followed by its attribute: Ä is 0x8E
  // in CP437 and takes r's 0x4F, while the fourth cell is '|' with the 0x00 of '.'.
  const std::vector<uint8_t> expected_start = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F, 0x8E,
                                               0x4F, 0xDB, 0x4F, 0xC9, 0x9F, '|',  0x00};
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 15), expected_start);
  // Row 25, column 80 is the last cell, so these two checks cover the final two bytes of the file.
  EXPECT_EQ(file[7 + CellOffset(25, 80)], ' ');
  EXPECT_EQ(file[7 + CellOffset(25, 80) + 1], 0x00);

  // Loaded into the page it shows the cells and leaves the hidden tail alone.
  test::SimRun run;
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before LoadScreen opens it.
  std::ofstream(run.folder / "SMALL.000", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // A marker value in every byte shows afterwards which bytes the load wrote; the first one past
  // the visible cells must still hold it.
  run.machine.Page().bytes.fill(0x77);
  LoadScreen(run.g(), "SMALL.000");
  EXPECT_EQ(run.Text(1, 1, 4), test::Cp("Ä█╔|"));
  EXPECT_EQ(run.Attr(1, 3), 0x9F);
  EXPECT_EQ(run.machine.Page().bytes[kVisibleBytes], 0x77);
}

TEST(PictureCompiler, ErrorsNameFileAndLine) {
  struct Case {
    int line;              // the line to replace (0: append instead)
    std::string content;   // its new content
    std::string expected;  // must appear in the error
  };
  const std::string blank_row = "|" + std::string(80, ' ') + "|";
  const Case cases[] = {
      {9, "|" + std::string(79, ' ') + "|", "small.txt:9: the row is 79 cells wide, not 80"},
      {10, "|" + std::string(78, ' ') + "€ |", "small.txt:10: '€' (U+20AC) at column 79 has no"},
      {11, "|\t" + std::string(79, ' ') + "|", "small.txt:11: control character"},
      {12, "no bars here", "small.txt:12: a picture row stands between two '|'"},
      {40, "|" + std::string(40, '.') + "q" + std::string(39, 'x') + "|",
       "small.txt:40: unknown colour letter 'q' (U+0071) at column 41 (and 39 more"},
      {4, "r = 0x100", "small.txt:4: the attribute must be a byte"},
      {5, "r = 7", "small.txt:5: colour letter 'r' is already defined on line 4"},
      {6, "[pixels]", "small.txt:6: unknown section [pixels]"},
      {31, "# row 25 commented out", "small.txt:6: [text] has 24 rows, not 25"},
      {58, blank_row, "small.txt:32: [colours] has 26 rows, not 25"},
  };
  for (const Case& c : cases) {
    std::string source = SmallSource();
    source = c.line == 58 ? source + c.content + "\n" : WithLine(source, c.line, c.content);
    const auto compiled = CompilePicture(source, "small.txt");
    ASSERT_FALSE(compiled.ok()) << c.expected;
    bool found = false;
    // One changed line may cause several errors, so the wanted text may stand in any of them.
    for (const auto& e : compiled.errors) found |= e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << "wanted: " << c.expected << "\n got: " << compiled.errors.front();
  }
}

struct Shipped {
  const char* source;
  const char* file;
};
constexpr Shipped kShipped[] = {{"title.txt", "SCMN.000"},
                                {"game_background.txt", "SCQM.000"},
                                {"high_score_background.txt", "SCRR.000"},
                                {"help_page.txt", "SCB1.000"}};

// Each compile error becomes a test failure of its own without stopping, so one run lists them
// all; the cells are returned even then.
picture::Cells CompileShipped(const char* source) {
  const fs::path path = fs::path(ZEKO_SOURCE_DIR) / "data" / "pictures" / source;
  const auto compiled = CompilePicture(ReadText(path), path.string());
  for (const auto& e : compiled.errors) ADD_FAILURE() << e;
  return compiled.cells;
}

TEST(ShippedPictures, CompileAndMatchTheFilesInTheGameFolder) {
  for (const Shipped& p : kShipped) {
    const picture::Cells cells = CompileShipped(p.source);
    const std::string built = ReadText(fs::path(ZEKO_GAME_DIR) / p.file);
    const std::vector<uint8_t> expected = picture::PictureFile(cells);
    // Sizes are compared first because this form of std::equal reads as many bytes from built as
    // expected holds. The cast matters where char is signed: 0xDB would otherwise compare as -37
    // against 219.
    EXPECT_TRUE(built.size() == expected.size() &&
                std::equal(expected.begin(), expected.end(), built.begin(),
                           [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }))
        << p.file << " differs from " << p.source;
  }
}

TEST(ShippedPictures, HighScoreBackgroundLeavesTheTableAreaBlankOnRed) {
  const picture::Cells cells = CompileShipped("high_score_background.txt");
  for (int row = 9; row <= 19; ++row) {
    for (int column = 27; column <= 56; ++column) {
      const int at = CellOffset(row, column);
      EXPECT_EQ(cells[at], ' ') << row << "," << column;
      // The mask keeps the blink bit and the three background bits and ignores the foreground:
      // 0x4F passes, 0xC0 fails.
      EXPECT_EQ(cells[at + 1] & 0xF0, 0x40) << row << "," << column;  // red, no blink
    }
  }
}

TEST(ShippedPictures, EveryLetterAndDigitIsVisibleOnAMonochromeDisplay) {
  for (const Shipped& p : kShipped) {
    const picture::Cells cells = CompileShipped(p.source);
    // Even offsets hold characters and the byte after each its attribute. With 160 bytes to a row,
    // offset 162 is reported as row 2, column 2.
    for (int at = 0; at < kVisibleBytes; at += 2) {
      const uint8_t c = cells[at];
      // Only ASCII letters and digits count; blanks, frame characters and CP437 letters such as Ä
      // are not checked.
      const bool text = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      if (text) {
        EXPECT_FALSE(MonoAttribute(cells[at + 1]).invisible)
            << p.file << " row " << at / 160 + 1 << " column " << at % 160 / 2 + 1;
      }
    }
  }
}

}  // namespace
}  // namespace zeko
