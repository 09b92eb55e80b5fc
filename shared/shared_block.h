// The one record that crosses from a launcher to kysmain and from kysmain to its
// own next run, and its fixed little-endian byte encoding.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/result.h"

namespace zeko {

inline constexpr float kColourSegment = -18432.0f;  // 16-bit pattern 0xB800
inline constexpr float kMonoSegment = -20480.0f;    // 16-bit pattern 0xB000

struct SharedBlock {
  // BLUE ... BRIGHTWHITE, in that order; kysmain sets them to 1 ... 15 at start-up.
  std::array<int16_t, 15> Colours{};
  float VideoSegment = 0.0f;
  std::array<std::string, 13> HighScoreNames;  // CP437 bytes; elements 1..10 shown, 11 candidate
  // Points are kept as doubles so every whole score up to 2^53 stays exact.
  std::array<double, 13> HighScorePoints{};

  bool operator==(const SharedBlock&) const = default;
};

// What a launcher hands over: "ZEKO 7000" in places 1 to 11, all points 0.
SharedBlock LauncherBlock(float video_segment);

// The 16-bit segment the page is addressed by (0xB800 colour, 0xB000 mono).
uint16_t SegmentOf(const SharedBlock& block);
bool IsMono(const SharedBlock& block);

// Longest name the encoding accepts: the name field takes at most 16 characters,
// and a longer name would run past the high-score table's points column.
inline constexpr std::size_t kMaxEncodedName = 16;

std::vector<uint8_t> EncodeBlock(const SharedBlock& block);

using DecodeResult = Result<SharedBlock>;
// Validates everything: magic, sizes, string lengths, numbers. Never reads past the data.
DecodeResult DecodeBlock(const uint8_t* data, std::size_t size);

}  // namespace zeko
