#include "screen/draw_box.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen/colors.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

using test::Cp;
using test::SimRun;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<uint8_t> Attrs(const SimRun& run, int row, int column, int length) {
  std::vector<uint8_t> out;
  for (int i = 0; i < length; ++i) out.push_back(run.Attr(row, column + i));
  return out;
}

std::vector<uint8_t> AttrRow(int edge, int half, int inner, int middle) {
  std::vector<uint8_t> out{static_cast<uint8_t>(edge), static_cast<uint8_t>(half)};
  out.insert(out.end(), static_cast<std::size_t>(middle), static_cast<uint8_t>(inner));
  out.push_back(static_cast<uint8_t>(half));
  out.push_back(static_cast<uint8_t>(edge));
  return out;
}

TEST(DrawBox, MenuBoxCellByCell) {
  SimRun run;
  Game& g = run.g();
  g.state.BoxCenter = 38;
  DrawBox(g, 10, 10, 6, BLUE, 0);

  EXPECT_EQ(run.Text(10, 10, 61), Cp("╔" + Repeat("═", 59) + "╗"));
  EXPECT_EQ(Attrs(run, 10, 10, 61), std::vector<uint8_t>(61, 15));
  for (int row = 11; row <= 16; ++row) {
    EXPECT_EQ(run.Text(row, 10, 61), Cp("║▐" + Repeat("█", 57) + "▌║")) << "row " << row;
    EXPECT_EQ(Attrs(run, row, 10, 61), AttrRow(15, BLUE, BLUE, 57)) << "row " << row;
  }
  EXPECT_EQ(run.Text(17, 10, 61), Cp("╚" + Repeat("═", 59) + "╝"));
  EXPECT_EQ(Attrs(run, 17, 10, 61), std::vector<uint8_t>(61, 15));
  EXPECT_EQ(g.console.foreground, 15);
  EXPECT_EQ(g.console.background, BLUE);
}

TEST(DrawBox, NameBoxDividerReplacesTheInteriorRow) {
  SimRun run;
  Game& g = run.g();
  g.state.BoxCenter = 38;
  DrawBox(g, 10, 5, 3, BLUE, 1);

  EXPECT_EQ(run.Text(7, 10, 61), Cp("╠" + Repeat("═", 59) + "╣"));
  EXPECT_EQ(Attrs(run, 7, 10, 61), std::vector<uint8_t>(61, 15));
  for (int row : {6, 8}) {
    EXPECT_EQ(run.Text(row, 10, 61), Cp("║▐" + Repeat("█", 57) + "▌║")) << "row " << row;
  }
  EXPECT_EQ(run.Text(9, 10, 61), Cp("╚" + Repeat("═", 59) + "╝"));
}

// What a finished box holds at (row, column), or nothing outside its rectangle.
struct BoxCase {
  const char* name;
  int center, left, top, height, fill, divider;
};

std::optional<std::pair<uint8_t, uint8_t>> ExpectedCell(const BoxCase& b, int row, int col) {
  const int right = 2 * b.center + 4 - b.left;
  const int bottom = b.top + b.height + 1;
  if (row < b.top || row > bottom || col < b.left || col > right) return std::nullopt;
  auto pick = [&](const char* l, const char* m, const char* r) {
    return static_cast<uint8_t>(Cp(col == b.left ? l : col == right ? r : m)[0]);
  };
  const auto frame = static_cast<uint8_t>(15);
  if (b.divider != 0 && row == b.top + b.height - 1) return {{pick("╠", "═", "╣"), frame}};
  if (row == b.top) return {{pick("╔", "═", "╗"), frame}};
  if (row == bottom) return {{pick("╚", "═", "╝"), frame}};
  if (col == b.left || col == right) return {{pick("║", "", "║"), frame}};
  const auto fill = static_cast<uint8_t>(b.fill);
  if (col == b.left + 1) return {{static_cast<uint8_t>(Cp("▐")[0]), fill}};
  if (col == right - 1) return {{static_cast<uint8_t>(Cp("▌")[0]), fill}};
  return {{static_cast<uint8_t>(Cp("█")[0]), fill}};
}

// A byte no box ever writes, so every write and every stray write shows.
uint8_t Sentinel(int) { return 0x77; }

TEST(DrawBox, EveryBoxOfTheGameByteExactAndNothingOutside) {
  const BoxCase cases[] = {
      {"menu", 38, 10, 10, 6, BLUE, 0},
      {"first name", 38, 10, 5, 3, BLUE, 1},
      {"second name", 38, 10, 15, 3, BLUE, 1},
      {"welcome", 30, 15, 11, 3, BLUE, 0},
      {"bonus panel", 38, 30, 6, 1, RED, 0},
      {"stake", 30, 15, 10, 5, GREEN, 1},
      {"draw notice", 30, 16, 11, 3, RED, 0},
      {"question", 30, 10, 10, 6, BLUE, 1},
      {"warning", 30, 6, 9, 9, 0, 0},
      {"board top left", 16, 1, 1, 3, BLUE, 1},
      {"board bottom right", 56, 36, 20, 3, BLUE, 0},
      {"board bottom left", 16, 1, 20, 3, BLUE, 1},
      {"board top right", 56, 36, 1, 3, BLUE, 0},
      // Not asked by the game: a box running off the bottom loses its lower rows
      // instead of writing into the hidden bytes.
      {"past the bottom row", 38, 10, 23, 3, BLUE, 0},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    Game& g = run.g();
    auto& bytes = run.machine.Page().bytes;
    for (int i = 0; i < kPageBytes; ++i) bytes[static_cast<std::size_t>(i)] = Sentinel(i);
    g.state.BoxCenter = static_cast<int16_t>(c.center);
    DrawBox(g, c.left, c.top, c.height, c.fill, c.divider);

    int mismatches = 0;
    for (int offset = 0; offset < kPageBytes && mismatches < 5; offset += 2) {
      std::optional<std::pair<uint8_t, uint8_t>> want;
      if (offset < kVisibleBytes) want = ExpectedCell(c, offset / 160 + 1, offset % 160 / 2 + 1);
      const uint8_t ch = want ? want->first : Sentinel(offset);
      const uint8_t at = want ? want->second : Sentinel(offset + 1);
      if (bytes[static_cast<std::size_t>(offset)] != ch ||
          bytes[static_cast<std::size_t>(offset + 1)] != at) {
        ++mismatches;
        ADD_FAILURE() << "offset " << offset << ": got " << int{bytes[offset]} << "/"
                      << int{bytes[offset + 1]} << ", want " << int{ch} << "/" << int{at};
      }
    }
    EXPECT_EQ(g.console.foreground, 15);
    EXPECT_EQ(g.console.background, c.fill);

    // Drawing the same box again changes nothing.
    const auto once = bytes;
    DrawBox(g, c.left, c.top, c.height, c.fill, c.divider);
    EXPECT_TRUE(bytes == once);
  }
}

// The page byte each direct write touched, in order. Each direct write is one tick
// of the virtual clock; the hook finds the byte that left the sentinel and puts
// the sentinel back, so a write that repeats an earlier value is seen too.
std::vector<int> RecordWrites(SimRun& run, const std::function<void()>& draw) {
  auto& bytes = run.machine.Page().bytes;
  bytes.fill(Sentinel(0));
  std::vector<int> writes;
  run.machine.SetTickHook([&] {
    int changed = -1;
    for (int i = 0; i < kPageBytes; ++i) {
      if (bytes[static_cast<std::size_t>(i)] != Sentinel(i)) {
        changed = i;
        bytes[static_cast<std::size_t>(i)] = Sentinel(i);
      }
    }
    writes.push_back(changed);
  });
  draw();
  run.machine.SetTickHook(nullptr);
  return writes;
}

TEST(DrawBox, OpensFromTheCentreOneSliceEachSideAStep) {
  SimRun run;
  Game& g = run.g();
  g.state.BoxCenter = 38;
  const std::vector<int> writes = RecordWrites(run, [&] { DrawBox(g, 10, 10, 6, BLUE, 0); });

  // Step k: left slice at column 40 - k top-down, right slice at 40 + k bottom-up;
  // each pair of cells is written attribute, attribute, character, character.
  std::vector<int> opening;
  int steps = 0;
  for (int k = 0; 40 - k > 10; ++k, ++steps) {
    for (int i = 0; i <= 7; ++i) {
      const int l = CellOffset(10 + i, 40 - k);
      const int r = CellOffset(17 - i, 40 + k);
      opening.insert(opening.end(), {l + 1, r + 1, l, r});
    }
  }
  EXPECT_EQ(steps, 30);
  ASSERT_GE(writes.size(), opening.size());
  EXPECT_EQ(std::vector<int>(writes.begin(), writes.begin() + opening.size()), opening);

  // The first step touches only column 40, the last only columns 11 and 69.
  auto column = [](int offset) { return offset % 160 / 2 + 1; };
  for (int i = 0; i < 32; ++i) EXPECT_EQ(column(writes[i]), 40);
  for (std::size_t i = opening.size() - 32; i < opening.size(); ++i) {
    EXPECT_TRUE(column(writes[i]) == 11 || column(writes[i]) == 69) << column(writes[i]);
  }
  // Then the edges: the top-left corner's attribute comes first, 4 + 6 * 6 + 4 writes.
  EXPECT_EQ(writes[opening.size()], CellOffset(10, 10) + 1);
  EXPECT_EQ(writes.size(), opening.size() + 44);
}

}  // namespace
}  // namespace zeko
