#include "screen/input_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "screen/colors.h"
#include "screen/console.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

using test::SimRun;

constexpr uint64_t kSeed = 12345;
constexpr int kRow = 16;
constexpr int kColumn = 28;
constexpr uint8_t kText = BRIGHTWHITE + 16 * BLUE;  // 0x1F
constexpr uint8_t kStar = kText + 128;              // blinking 0x9F

const std::string kUp = ExtendedKey(scan::Up);
const std::string kF5 = ExtendedKey(scan::F5);

// How many random numbers were drawn since seeding, i.e. how often the roulette spun.
int DrawsSince(uint64_t seed, Random& used) {
  Random fresh(seed);
  const double next = used.Next();
  for (int n = 0; n < 10000; ++n) {
    if (fresh.Next() == next) return n;
  }
  return -1;
}

struct FieldCase {
  const char* name;
  int limit;
  bool roulette;
  std::vector<std::string> keys;
  std::string text;    // InputText afterwards
  std::string cells;   // the page from the field's column afterwards
  int spins;           // random numbers drawn
  std::size_t unread;  // keys left in the queue
};

TEST(InputField, KeySequences) {
  const std::string sixteen = "ABCDEFGHIJKLMNOP";
  std::vector<std::string> sixteen_keys;
  for (char c : sixteen) sixteen_keys.emplace_back(1, c);
  sixteen_keys.insert(sixteen_keys.end(), {"Q", "\r"});

  const FieldCase cases[] = {
      {"enter first", 15, false, {"\r"}, "", " ", 0, 0},
      {"enter first, single key", 0, false, {"\r"}, "", " ", 0, 0},
      {"enter first, roulette", 4, true, {"\r"}, "", " ", 1, 0},
      {"single key stays, star blanked", 0, true, {"5", "6"}, "5", "5 ", 1, 1},
      {"sixteenth character ends a limit of 15", 15, true, sixteen_keys, sixteen, sixteen + " ", 16,
       2},
      {"backspace at the start does nothing", 15, true, {"\b", "A", "\r"}, "A", "A ", 2, 0},
      {"three characters and backspace", 15, true, {"A", "B", "C", "\b", "\r"}, "AB", "AB  ", 5, 0},
      {"extended keys are ignored", 15, true, {kUp, "A", kF5, "\r"}, "A", "A ", 2, 0},
      {"control keys are kept as codes",
       15,
       false,
       {"\t", "\x1b", "\r"},
       "\t\x1b",
       "\t\x1b ",
       0,
       0},
      {"stake of a 100 score", 4, true, {"1", "0", "0", "\r"}, "100", "100 ", 4, 0},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    Game& g = run.g();
    g.rng.Seed(kSeed);
    g.state.RouletteOn = c.roulette ? 1 : 0;
    g.state.Multiplier = 0;
    g.state.InputText = "left over";
    for (const std::string& k : c.keys) run.machine.Keys().PushExact(k);

    InputField(g, c.limit, kRow, kColumn, BLUE);

    EXPECT_EQ(g.state.InputText, c.text);
    EXPECT_EQ(run.Text(kRow, kColumn, static_cast<int>(c.cells.size())), c.cells);
    for (int i = 0; i < static_cast<int>(c.cells.size()); ++i) {
      EXPECT_EQ(run.Attr(kRow, kColumn + i), kText) << "cell " << i;
    }
    // Nothing past the field's cells is touched (the page starts zeroed).
    EXPECT_EQ(run.Attr(kRow, kColumn + static_cast<int>(c.cells.size())), 0);
    EXPECT_EQ(DrawsSince(kSeed, g.rng), c.spins);
    EXPECT_EQ(run.machine.Keys().Waiting(), c.unread);
    EXPECT_EQ(g.state.RouletteOn, 0);
    EXPECT_FALSE(g.console.cursor_visible);
    EXPECT_EQ(CurrentAttribute(g), kText);
    if (c.roulette) {
      // The multiplier that scores is the one on screen when the field ended.
      const std::string panel = run.Text(7, 43, 4);
      const char digit = static_cast<char>('0' + g.state.Multiplier);
      EXPECT_EQ(panel, (std::string{' ', digit, ' ', 'X'}));
      EXPECT_GE(g.state.Multiplier, 2);
      EXPECT_LE(g.state.Multiplier, 4);
      for (int col = 43; col <= 46; ++col) EXPECT_EQ(run.Attr(7, col), BRIGHTWHITE + 16 * RED);
    } else {
      EXPECT_EQ(g.state.Multiplier, 0);
      EXPECT_EQ(run.Text(7, 43, 4), std::string(4, '\0'));
    }
  }
}

// While the field waits with nothing typed, checks run from the virtual clock's
// tick hook; the field goes on until the hook types the key that ends it.
TEST(InputField, WaitingWithFifteenOfFifteenThenBackspaceRedrawsTheStar) {
  SimRun run;
  Game& g = run.g();
  run.Type("ABCDEFGHIJKLMNO");
  int phase = 0;
  run.machine.SetTickHook([&] {
    const int64_t ms = run.machine.Microseconds() / 1000;
    if (phase == 0 && ms >= 50) {
      // Fifteen characters leave the field waiting, the star behind them.
      EXPECT_EQ(g.state.InputText, "ABCDEFGHIJKLMNO");
      EXPECT_EQ(run.Text(8, 32 + 15, 1), "*");
      EXPECT_EQ(run.Attr(8, 32 + 15), kStar);
      // A front end following the typing (a screen reader's cursor) is told where.
      EXPECT_EQ(run.machine.Spoken().Typing(), std::make_pair(8, 32 + 15));
      run.Type("\b");
      phase = 1;
    } else if (phase == 1 && ms >= 100) {
      EXPECT_EQ(g.state.InputText, "ABCDEFGHIJKLMN");
      EXPECT_EQ(run.Text(8, 32 + 14, 2), "* ");
      EXPECT_EQ(run.Attr(8, 32 + 14), kStar);
      EXPECT_EQ(run.machine.Spoken().Typing(), std::make_pair(8, 32 + 14));
      run.Type("\r");
      phase = 2;
    }
  });
  InputField(g, 15, 8, 32, BLUE);
  run.machine.SetTickHook(nullptr);
  EXPECT_EQ(phase, 2);
  EXPECT_EQ(g.state.InputText, "ABCDEFGHIJKLMN");
  EXPECT_EQ(run.Text(8, 32, 16), "ABCDEFGHIJKLMN  ");
  EXPECT_EQ(run.machine.Spoken().Typing(), std::make_pair(0, 0));
}

// Every pass of the waiting loop spins; the digit on screen is a fair 2, 3 or 4.
TEST(InputField, RouletteSpinsWhileWaitingAndIsFair) {
  SimRun run;
  Game& g = run.g();
  g.rng.Seed(kSeed);
  g.state.RouletteOn = 1;
  constexpr int kSamples = 30000;
  std::array<int, 256> seen{};
  int samples = 0;
  run.machine.SetTickHook([&] {
    if (samples == kSamples) return;
    ++seen[run.machine.Page().Char(7, 44)];
    EXPECT_TRUE(run.machine.Spoken().Spinning());
    if (++samples == kSamples) run.Type("\r");
  });
  InputField(g, 4, 15, 24, GREEN);
  run.machine.SetTickHook(nullptr);

  for (char digit : {'2', '3', '4'}) {
    const double share = static_cast<double>(seen[static_cast<uint8_t>(digit)]) / kSamples;
    EXPECT_NEAR(share, 1.0 / 3.0, 0.015) << digit;
  }
  EXPECT_EQ(seen['2'] + seen['3'] + seen['4'], kSamples);
  EXPECT_EQ(run.Text(7, 44, 1), std::to_string(g.state.Multiplier));
  EXPECT_EQ(g.state.RouletteOn, 0);
  // Stopped on the value that scores, so a front end holding it back may show it now.
  EXPECT_FALSE(run.machine.Spoken().Spinning());
  EXPECT_TRUE(run.machine.Spoken().Said().empty());
}

TEST(InputField, RouletteValueCoversTheWholeUnitInterval) {
  const double largest = std::nextafter(1.0, 0.0);  // 1 - 2^-53, the generator's largest
  EXPECT_EQ(largest, 1.0 - 0x1.0p-53);
  struct Case {
    double r;
    int value;
  };
  const Case cases[] = {{0.0, 2},
                        {0.333, 2},
                        {0.334, 3},
                        {0.666, 3},
                        {0.667, 4},
                        {largest, 4},
                        // A generator that returned 1.0 would still not make a 5.
                        {1.0, 4}};
  for (const Case& c : cases) EXPECT_EQ(RouletteValue(c.r), c.value) << c.r;
}

}  // namespace
}  // namespace zeko
