/*
 * Checks that the shared block survives its trip through bytes and that damaged bytes are turned
 * down. A fresh launcher block is first checked for its defaults. A filled sample is then encoded
 * and decoded and must come back equal. The same encoding, cut or patched in one place at a time,
 * gives the malformed cases.
 */
#include "shared/shared_block.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zeko {
namespace {

SharedBlock Sample() {
  SharedBlock b = LauncherBlock(kMonoSegment);
  for (int i = 0; i < 15; ++i) b.Colours[i] = static_cast<int16_t>(i + 1);
  b.HighScoreNames[1] = "\x8E\x99 PELAAJA";   // Ä and Ö survive as CP437 bytes
  b.HighScorePoints[1] = 9007199254740992.0;  // 2^53 stays exact
  b.HighScorePoints[2] = 16777217.0;          // 2^24 + 1: lost in single precision
  b.HighScorePoints[3] = 4.0e17;              // past 2^53 a score still travels
  return b;
}

TEST(SharedBlock, LauncherBlockHoldsAFreshTable) {
  const SharedBlock colour = LauncherBlock(kColourSegment);
  const SharedBlock mono = LauncherBlock(kMonoSegment);
  EXPECT_EQ(SegmentOf(colour), 0xB800);
  EXPECT_EQ(SegmentOf(mono), 0xB000);
  EXPECT_TRUE(IsMono(mono));
  EXPECT_FALSE(IsMono(colour));
  // The names sit in slots 1 to 11, and slots 0 and 12 at either end stay blank.
  EXPECT_TRUE(colour.HighScoreNames[0].empty());
  EXPECT_TRUE(colour.HighScoreNames[12].empty());
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(colour.HighScoreNames[i], "ZEKO 7000");
  for (double p : colour.HighScorePoints) EXPECT_EQ(p, 0.0);
  for (int16_t c : colour.Colours) EXPECT_EQ(c, 0);
  // The two launchers differ in nothing but the segment.
  SharedBlock same = mono;
  same.VideoSegment = colour.VideoSegment;
  EXPECT_EQ(same, colour);
}

TEST(SharedBlock, RoundTripIsExact) {
  const SharedBlock b = Sample();
  const std::vector<uint8_t> bytes = EncodeBlock(b);
  const DecodeResult r = DecodeBlock(bytes.data(), bytes.size());
  // The value is dereferenced next, so a failed decode has to stop the test here.
  ASSERT_TRUE(r.value.has_value()) << r.error;
  EXPECT_EQ(*r.value, b);
}

TEST(SharedBlock, MalformedBlocksAreRejectedWithOneLine) {
  const std::vector<uint8_t> good = EncodeBlock(Sample());
  auto with = [&](auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    return b;
  };
  // The 15 colours take two bytes each, so the segment starts at 5 + 30 = 35 and the first name's
  // length at 39.
  const std::size_t colours = 5, segment = colours + 30, names = segment + 4;
  const std::size_t points_end = good.size();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"short", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"cut in the last number", std::vector<uint8_t>(good.begin(), good.end() - 3)},
      {"long", with([](auto& b) { b.push_back(0); })},
      {"signature", with([](auto& b) { b[0] = 'X'; })},
      {"version", with([](auto& b) { b[4] = 9; })},
      {"colour out of range", with([&](auto& b) { b[colours] = 99; })},
      {"segment", with([&](auto& b) { std::memset(&b[segment], 0, 4); })},
      {"name length past the data", with([&](auto& b) {
         // Low byte first, this claims a name of 0x7FFF = 32767 bytes.
         b[names] = 0xFF;
         b[names + 1] = 0x7F;
       })},
      {"name too long", with([&](auto& b) {
         // More than 17 bytes follow, so this length is not refused merely for running past the
         // data.
         b[names] = 17;
         b[names + 1] = 0;
       })},
      {"negative points", with([&](auto& b) {
         // The sample's last score is 0, so setting its top two bytes to BF F0 makes it exactly
         // -1.0.
         b[points_end - 1] = 0xBF;
         b[points_end - 2] = 0xF0;
       })},
      {"NaN points", with([&](auto& b) { std::memset(&b[points_end - 8], 0xFF, 8); })},
  };
  for (const Case& c : cases) {
    const DecodeResult r = DecodeBlock(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(r.value.has_value()) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace zeko
