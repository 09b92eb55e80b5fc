// The window's pure renderer: golden images of a test page, the font's drawing
// characters, the monochrome looks and blink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/vga/png_file.h"
#include "platform/vga/vga_font.h"
#include "platform/vga/vga_renderer.h"

namespace zeko {
namespace {

const std::filesystem::path kGoldenDir =
    std::filesystem::path(ZEKO_SOURCE_DIR) / "tests/golden/window";

// Row and column count from 1, and both must lie on the page. A cell is two bytes: the character
// at CellOffset and its attribute in the byte after it.
void Put(TextPage& page, int row, int col, uint8_t code, uint8_t attr) {
  page.bytes[static_cast<std::size_t>(CellOffset(row, col))] = code;
  page.bytes[static_cast<std::size_t>(CellOffset(row, col) + 1)] = attr;
}

// Every code on black and on blue (rows 1-16), every foreground on every background
// (rows 17-24, each pair as a block, a letter and a line), and blinking cells (row 25).
TextPage TestPage() {
  TextPage page;
  for (int code = 0; code < 256; ++code) {
    // Code 0x41 is 65, so it lands in row 65 / 16 + 1 = 5 with c = 1: column 3 on black and column
    // 35 on blue. The blue copies stand side by side, so characters that join their neighbours are
    // also seen joined.
    const int row = 1 + code / 16, c = code % 16;
    Put(page, row, 1 + c * 2, static_cast<uint8_t>(code), 0x07);
    Put(page, row, 34 + c, static_cast<uint8_t>(code), 0x1E);
  }
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      // With bg below 8 the blink bit stays clear, so these rows look the same in both phases: fg
      // 14 on bg 1 gives 30, or 0x1E. Sixteen groups of five columns fill the 80, and the fifth
      // column of a group is left as it was.
      const auto attr = static_cast<uint8_t>(fg + 16 * bg);
      Put(page, 17 + bg, 1 + fg * 5, 0xDB, attr);
      Put(page, 17 + bg, 2 + fg * 5, 'A', attr);
      Put(page, 17 + bg, 3 + fg * 5, 0xC4, attr);
      Put(page, 17 + bg, 4 + fg * 5, 0x8E, attr);
    }
  }
  // Each attribute takes three cells, so the nine fill columns 1 to 27. The order matters beyond
  // the golden images: RenderingOnlyTheChangesGivesTheWholePagesPixels expects a rectangle that
  // starts after the black on black trio and ends before the last blank.
  const uint8_t blinking[] = {0x80, 0x81, 0x88, 0x8F, 0x9F, 0xF0, 0xF8, 0xCE, 0x82};
  int col = 1;
  for (uint8_t attr : blinking) {
    Put(page, 25, col++, 'Z', attr);
    Put(page, 25, col++, 0xDB, attr);
    Put(page, 25, col++, ' ', attr);
  }
  return page;
}

// ZEKO_UPDATE_GOLDENS=1 rewrites the golden images (scripts/update-window-goldens).
void ExpectGolden(const Image& image, const std::string& name) {
  const auto path = kGoldenDir / name;
  // The variable counts as set whatever its value, even "0". In this mode nothing is compared, and
  // the check passes once the image is written.
  if (std::getenv("ZEKO_UPDATE_GOLDENS")) {
    std::filesystem::create_directories(kGoldenDir);
    ASSERT_TRUE(WritePng(path, image));
    return;
  }
  const Result<Image> read = ReadPng(path);
  // The ASSERT macros leave only this helper, so after a failure the calling test still goes on to
  // its next image.
  ASSERT_TRUE(read) << read.error;
  const std::optional<Image>& golden = read.value;
  // The sizes must agree before the loop, which reads both images at the same coordinates.
  ASSERT_EQ(golden->width, image.width);
  ASSERT_EQ(golden->height, image.height);
  int differing = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The counter is stepped only for a pixel that differs, since && stops before it otherwise.
      // Its old value is 0 just once, which keeps the first difference in reading order.
      if (!(golden->At(x, y) == image.At(x, y)) && differing++ == 0) {
        first_x = x;
        first_y = y;
      }
    }
  }
  // The pixel is also given as a text cell counted from 1, to be looked up in TestPage: pixel
  // (100, 50) is in row 50 / 16 + 1 = 4, column 100 / 9 + 1 = 12.
  EXPECT_EQ(differing, 0) << name << ": first difference at pixel (" << first_x << ", " << first_y
                          << "), cell row " << first_y / 16 + 1 << " column " << first_x / 9 + 1;
}

TEST(WindowRenderGolden, ColourMonoAndBlinkPhasesMatchTheGoldenImages) {
  const TextPage page = TestPage();
  ExpectGolden(RenderPage(page, true, {}), "colour.png");
  ExpectGolden(RenderPage(page, false, {}), "colour_blink_hidden.png");
  ExpectGolden(RenderPage(page, true, {.mono = true}), "mono_green.png");
  ExpectGolden(RenderPage(page, true, {.mono = true, .phosphor = Phosphor::Amber}),
               "mono_amber.png");
}

TEST(WindowRenderGolden, WithoutBlinkBitSevenIsABrightBackgroundInBothPhases) {
  const TextPage page = TestPage();
  const Image steady = RenderPage(page, false, {.no_blink = true});
  ExpectGolden(steady, "colour_no_blink.png");
  // The other phase is held against the pixels just checked, so one golden image covers both.
  EXPECT_EQ(RenderPage(page, true, {.no_blink = true}).rgb, steady.rgb);
  // Mono gets no bright background from bit seven: with no_blink, even the hidden phase must look
  // like the shown phase of an ordinary mono page.
  EXPECT_EQ(RenderPage(page, false, {.mono = true, .no_blink = true}).rgb,
            RenderPage(page, true, {.mono = true}).rgb);
}

// One cell of code `code`, bright white on blue, as a 9 x 16 mask of foreground pixels.
std::array<std::array<bool, 9>, 16> CellMask(uint8_t code) {
  TextPage page;
  Put(page, 1, 1, code, 0x1F);
  const Image image = RenderPage(page, true, {});
  std::array<std::array<bool, 9>, 16> mask{};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 9; ++x) mask[y][x] = image.At(x, y) == VgaPalette()[15];
  }
  return mask;
}

std::string Picture(const std::array<std::array<bool, 9>, 16>& mask) {
  // The leading newline puts the top scanline on a line of its own, so the columns align in a
  // failure message.
  std::string out = "\n";
  for (const auto& row : mask) {
    for (bool on : row) out += on ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(WindowFont, BlocksFillExactlyTheirPartOfTheNineBySixteenCell) {
  struct Case {
    uint8_t code;
    // Tells whether the pixel at column x, scanline y belongs to the block. The lambdas capture
    // nothing, so they convert to plain function pointers.
    bool (*on)(int x, int y);
  };
  const Case cases[] = {
      {0xDB, [](int, int) { return true; }},     {0xDC, [](int, int y) { return y >= 8; }},
      {0xDF, [](int, int y) { return y < 8; }},  {0xDD, [](int x, int) { return x < 4; }},
      {0xDE, [](int x, int) { return x >= 4; }},  // the ninth column repeats the eighth
      {0x00, [](int, int) { return false; }},    {0x20, [](int, int) { return false; }},
      {0xFF, [](int, int) { return false; }},
  };
  for (const Case& c : cases) {
    const auto mask = CellMask(c.code);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 9; ++x) {
        // Stops at the first wrong pixel, so the cell is drawn once in the log and not for each of
        // its 144 pixels.
        ASSERT_EQ(mask[y][x], c.on(x, y)) << "code " << std::hex << int{c.code} << std::dec
                                          << " at (" << x << ", " << y << ")" << Picture(mask);
      }
    }
  }
}

TEST(WindowFont, LineCharactersReachTheCellEdgesTheyPointTo) {
  struct Case {
    uint8_t code;
    bool left, right, up, down;
  };
  // Horizontal strokes reach column 9 only in the C0-DF range, as on VGA.
  const Case cases[] = {
      {0xC4, true, true, false, false}, {0xCD, true, true, false, false},
      {0xB3, false, false, true, true}, {0xBA, false, false, true, true},
      {0xC9, false, true, false, true}, {0xBB, true, false, false, true},
      {0xC8, false, true, true, false}, {0xBC, true, false, true, false},
      {0xCC, false, true, true, true},  {0xB9, true, false, true, true},
      {0xBF, true, false, false, true}, {0xD9, true, false, true, false},
      {0xB4, true, false, true, true},  {0xD6, false, true, false, true},
      {0xD3, false, true, true, false}, {0xC7, false, true, true, true},
      {0xC5, true, true, true, true},   {0xCE, true, true, true, true},
  };
  for (const Case& c : cases) {
    const auto mask = CellMask(c.code);
    // One set pixel anywhere along an edge is enough. The test therefore fixes which edges a
    // character reaches, not the shape or thickness of its strokes: 0xC9 must touch the right and
    // bottom edges and leave the left and top ones empty.
    bool left = false, right = false, up = false, down = false;
    for (int y = 0; y < 16; ++y) {
      left |= mask[y][0];
      right |= mask[y][8];
    }
    for (int x = 0; x < 9; ++x) {
      up |= mask[0][x];
      down |= mask[15][x];
    }
    EXPECT_EQ(left, c.left) << std::hex << int{c.code} << Picture(mask);
    EXPECT_EQ(right, c.right) << std::hex << int{c.code} << Picture(mask);
    EXPECT_EQ(up, c.up) << std::hex << int{c.code} << Picture(mask);
    EXPECT_EQ(down, c.down) << std::hex << int{c.code} << Picture(mask);
  }
}

TEST(WindowFont, EveryVisibleCodeHasItsOwnGlyphAndTheNinthColumnRuleHolds) {
  // Codes 0, 0x20 and 0xFF are left out because they are blank, which the block test above checks.
  for (int code = 1; code < 255; ++code) {
    if (code == 0x20) continue;
    bool any = false;
    for (uint8_t row : kTextFont[code]) any |= row != 0;
    EXPECT_TRUE(any) << "code " << code << " has an empty glyph";
    const auto mask = CellMask(static_cast<uint8_t>(code));
    for (int y = 0; y < 16; ++y) {
      // Glyphs are eight pixels wide in a nine pixel cell. From 0xC0 to 0xDF the ninth column
      // copies the eighth, so horizontal lines join across cells; for the other codes it must stay
      // background, even if the eighth is set.
      const bool expected = code >= 0xC0 && code <= 0xDF ? mask[y][7] : false;
      ASSERT_EQ(mask[y][8], expected) << "ninth column of code " << code << Picture(mask);
    }
  }
  // The Finnish letters are not their plain forms.
  EXPECT_NE(kTextFont[0x84], kTextFont['a']);
  EXPECT_NE(kTextFont[0x8E], kTextFont['A']);
  EXPECT_NE(kTextFont[0x94], kTextFont['o']);
  EXPECT_NE(kTextFont[0x99], kTextFont['O']);
}

TEST(WindowRender, MonochromeAdapterLooks) {
  const Rgb black{}, normal = PhosphorColor(Phosphor::Green, false),
                     intense = PhosphorColor(Phosphor::Green, true);
  struct Case {
    uint8_t attr;
    bool blink_shown;
    Rgb block, space, space_underline;  // a full block, and a blank at (0,0) and scanline 14
  };
  // Attributes 0x01 and 0x09 underline even a blank, while 0x1F does not. 0x70 is reversed, and
  // 0x00, 0x08, 0x80 and 0x88 show nothing at all. In the hidden phase 0x81 loses its underline
  // too, and the block of 0xF0 takes on its bright background.
  const Case cases[] = {
      {0x07, true, normal, black, black},    {0x0F, true, intense, black, black},
      {0x1F, true, intense, black, black},   {0x01, true, normal, black, normal},
      {0x09, true, intense, black, intense}, {0x70, true, black, normal, normal},
      {0x00, true, black, black, black},     {0x08, true, black, black, black},
      {0x80, true, black, black, black},     {0x88, true, black, black, black},
      {0x87, true, normal, black, black},    {0x87, false, black, black, black},
      {0x81, false, black, black, black},    {0xF0, false, normal, normal, normal},
  };
  for (const Case& c : cases) {
    TextPage page;
    Put(page, 1, 1, 0xDB, c.attr);
    Put(page, 1, 2, ' ', c.attr);
    const Image image = RenderPage(page, c.blink_shown, {.mono = true});
    // Pixel (4, 4) is well inside the cell and off the underline row, so it shows the block or the
    // plain background. The blank is in the second cell, hence the 9 added to x.
    EXPECT_EQ(image.At(4, 4), c.block) << std::hex << int{c.attr};
    EXPECT_EQ(image.At(9 + 4, 4), c.space) << std::hex << int{c.attr};
    EXPECT_EQ(image.At(9 + 4, kUnderlineRow), c.space_underline) << std::hex << int{c.attr};
  }
}

TEST(WindowRender, ColourBlinkHidesOnlyTheForegroundInTheVgaRhythm) {
  TextPage page;
  Put(page, 1, 1, 0xDB, 0x9E);  // blinking yellow on blue
  // 0x9E splits into foreground 14, background 1 and the blink bit. A full block has no background
  // pixels of its own, so the hidden phase must turn this one from entry 14 to entry 1.
  EXPECT_EQ(RenderPage(page, true, {}).At(4, 4), VgaPalette()[14]);
  EXPECT_EQ(RenderPage(page, false, {}).At(4, 4), VgaPalette()[1]);
  EXPECT_EQ(VgaPalette()[6], (Rgb{0xAA, 0x55, 0x00}));  // brown, not dark yellow
  // The times bracket the turns: the first falls between 0.45 and 0.47, the second between 0.9 and
  // 0.92, so both phases last about equally long.
  EXPECT_TRUE(BlinkShown(0.0));
  EXPECT_TRUE(BlinkShown(0.45));
  EXPECT_FALSE(BlinkShown(0.47));
  EXPECT_FALSE(BlinkShown(0.9));
  EXPECT_TRUE(BlinkShown(0.92));
}

TEST(WindowRender, RenderingOnlyTheChangesGivesTheWholePagesPixels) {
  struct Step {
    const char* what;
    void (*change)(TextPage&);
    bool blink_shown;
    PixelRect expected;  // the changed pixels' rectangle
  };
  // The steps build on each other: each changes the page, pixels and record left by the one
  // before, so their order matters. Row 7, column 46 starts at pixel x = 45 * 9 = 405, y = 6 * 16
  // = 96.
  const Step steps[] = {
      {"nothing", [](TextPage&) {}, true, {}},
      {"a digit", [](TextPage& p) { Put(p, 7, 46, '5', 0x0E); }, true, {45 * 9, 6 * 16, 9, 16}},
      {"same look, other bytes: grey blank to black blank",
       [](TextPage& p) { Put(p, 3, 3, ' ', 0x00); },
       true,
       {}},
      {"two corners",
       [](TextPage& p) {
         // Only two cells change, but the result is a single rectangle around both, which here is
         // the whole screen.
         Put(p, 1, 1, 'A', 0x07);
         Put(p, 25, 80, 'B', 0x07);
       },
       true,
       {0, 0, 720, 400}},
      // The blinking cells of row 25 but the first three (black on black) and the last
      // blank: nothing of them is hidden.
      {"the blink phase turns: only blinking cells",
       [](TextPage&) {},
       false,
       {3 * 9, 24 * 16, 23 * 9, 16}},
  };
  for (const RenderOptions& options : {RenderOptions{}, RenderOptions{.mono = true}}) {
    TextPage page = TestPage();
    // Makes row 3 grey blanks, so that the third step changes an attribute byte without changing a
    // pixel.
    for (int col = 1; col <= kColumns; ++col) Put(page, 3, col, ' ', 0x07);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3));
    // This record describes what the pixel buffer holds, so the two must stay together from call
    // to call. It starts empty, and the first call must therefore draw the full screen.
    RenderedCells shown{};
    const PixelRect first = RenderChanges(page, true, options, shown, pixels.data());
    EXPECT_EQ(first.w * first.h, kScreenWidth * kScreenHeight);
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.what) + (options.mono ? " (mono)" : " (colour)"));
      step.change(page);
      const PixelRect changed =
          RenderChanges(page, step.blink_shown, options, shown, pixels.data());
      // The full rendering is the measure: a cell wrongly taken as unchanged would leave old
      // pixels in the buffer and show up here.
      EXPECT_EQ(RenderPage(page, step.blink_shown, options).rgb, pixels);
      EXPECT_EQ(shown.Blinks(options), PageBlinks(page, true));  // kept up, not counted anew
      // Only the rectangle goes unchecked for this step; the pixels were compared above in mono as
      // well.
      if (options.mono && !step.blink_shown) continue;  // a mono adapter blinks other cells
      EXPECT_EQ(changed.x, step.expected.x);
      EXPECT_EQ(changed.y, step.expected.y);
      EXPECT_EQ(changed.w, step.expected.w);
      EXPECT_EQ(changed.h, step.expected.h);
    }
    // The blink bit taken off every cell: the page no longer blinks.
    for (int at = 1; at < kVisibleBytes; at += 2) page.bytes[static_cast<std::size_t>(at)] &= 0x7F;
    // The record learns of the page only through this call, so it must come before Blinks is
    // asked.
    RenderChanges(page, true, options, shown, pixels.data());
    EXPECT_FALSE(shown.Blinks(options));
  }
}

TEST(WindowLayout, PageFillsTheScreenWithItsShapeKeptAndCentred) {
  struct Case {
    int w, h;
    bool aspect;
    Viewport expected;
  };
  // At 1440 x 1000 the width allows 2 times and the height 2.5, so the page is 1440 x 800 with
  // (1000 - 800) / 2 = 100 rows above it. With aspect set the shape is 4:3 instead, so 1280 wide
  // gives 960 high. The last field is true here where the fitted width is a whole multiple of 720.
  const Case cases[] = {
      {720, 400, false, {0, 0, 720, 400, true}},
      {1440, 1000, false, {0, 100, 1440, 800, true}},
      {1280, 1024, false, {0, 156, 1280, 711, false}},  // 1.78 times, no longer 1
      {1600, 900, false, {0, 5, 1600, 889, false}},
      {2200, 800, false, {380, 0, 1440, 800, true}},
      {1440, 1080, true, {0, 0, 1440, 1080, true}},
      {1920, 1080, true, {240, 0, 1440, 1080, true}},
      {1280, 1024, true, {0, 32, 1280, 960, false}},
      {360, 400, false, {0, 100, 360, 200, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPage(c.w, c.h, c.aspect), c.expected) << c.w << "x" << c.h << " " << c.aspect;
  }
}

TEST(WindowPng, RoundTripsAndRefusesOtherFiles) {
  // Three by two pixels of three bytes make 18 values, all different, so swapped rows, pixels or
  // colour channels would be noticed.
  Image image{3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 255}};
  const auto path = std::filesystem::temp_directory_path() / "zeko-window-png-test.png";
  ASSERT_TRUE(WritePng(path, image));
  const std::optional<Image> back = ReadPng(path).value;
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgb, image.rgb);
  std::filesystem::remove(path);

  // The stream below is a temporary, so the text is flushed and the file closed before ReadPng
  // opens it.
  const auto text = std::filesystem::temp_directory_path() / "zeko-window-not-png.png";
  { std::ofstream(text) << "not an image"; }
  const Result<Image> refused = ReadPng(text);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error.find("not a PNG"), std::string::npos);
  std::filesystem::remove(text);
  // The folder does not exist, so the write has to fail, and the error must name the path.
  const Status unwritten = WritePng("/nonexistent-folder/x.png", image);
  EXPECT_FALSE(unwritten);
  EXPECT_NE(unwritten.error.find("/nonexistent-folder/x.png"), std::string::npos)
      << unwritten.error;
}

}  // namespace
}  // namespace zeko
