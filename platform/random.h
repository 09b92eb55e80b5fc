// The game's one random-number generator: uniform in [0, 1), never 1.0.
#pragma once

#include <cstdint>

namespace zeko {

class Random {
 public:
  explicit Random(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  // 53 random bits scaled by 2^-53: the largest value is 1 - 2^-53.
  double Next();
  uint64_t NextBits();

 private:
  uint64_t s_[4];
};

// Seeds from a time of day as the program's Clock gives it.
uint64_t SeedFromClock(double seconds_since_midnight);

}  // namespace zeko
