/*
 * Produces a repeatable number sequence from a 64-bit seed: Seed fills the four state words,
 * NextBits advances them and Next scales the result.
 */
#include "platform/random.h"

#include <cstring>

namespace zeko {
namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) {
  // Each call moves seed on, and SplitMix maps different inputs to different outputs, so the four
  // words differ. They can't all be zero, a state the generator would never leave.
  for (uint64_t& s : s_) s = SplitMix(seed);
}

uint64_t Random::NextBits() {
  // xoshiro256**
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

double Random::Next() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

uint64_t SeedFromClock(double seconds_since_midnight) {
  const float clock = static_cast<float>(seconds_since_midnight);
  uint32_t bits;
  std::memcpy(&bits, &clock, sizeof bits);
  return bits;
}

}  // namespace zeko
