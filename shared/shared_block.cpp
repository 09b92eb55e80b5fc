/*
 * Turns a SharedBlock into bytes and back in one fixed field order: signature, version, colours,
 * video segment, names, points. EncodeBlock appends the numbers low byte first, and DecodeBlock
 * walks the same order through a Reader, stopping with a message at the first field that is cut
 * short or out of range. A change to the layout therefore has to be made in both functions
 * together.
 */
#include "shared/shared_block.h"

#include <cmath>
#include <cstring>

namespace zeko {
namespace {

constexpr char kMagic[4] = {'Z', 'K', '7', 'B'};
constexpr uint8_t kVersion = 1;

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutBits(std::vector<uint8_t>& out, uint64_t bits, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

class Reader {
 public:
  Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Take(std::size_t n, const uint8_t** at) {
    // Comparing with what is left, and not with pos_ + n, cannot overflow, since pos_ never
    // exceeds size_. A refused take leaves the position and *at untouched.
    if (size_ - pos_ < n) return false;
    *at = data_ + pos_;
    pos_ += n;
    return true;
  }
  bool U16(uint16_t* v) {
    const uint8_t* p;
    if (!Take(2, &p)) return false;
    *v = static_cast<uint16_t>(p[0] | (p[1] << 8));
    return true;
  }
  bool Bits(int bytes, uint64_t* v) {
    const uint8_t* p;
    if (!Take(static_cast<std::size_t>(bytes), &p)) return false;
    *v = 0;
    for (int i = 0; i < bytes; ++i) *v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return true;
  }
  std::size_t Left() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

DecodeResult Fail(std::string why) { return DecodeResult{std::nullopt, "shared block: " + why}; }

}  // namespace

SharedBlock LauncherBlock(float video_segment) {
  SharedBlock b;
  for (int i = 1; i <= 11; ++i) b.HighScoreNames[i] = "ZEKO 7000";
  b.VideoSegment = video_segment;
  return b;
}

uint16_t SegmentOf(const SharedBlock& block) {
  // The float holds the segment as a signed 16-bit number, so the casts bring back its bit
  // pattern: -18432 + 65536 = 47104 = 0xB800.
  return static_cast<uint16_t>(static_cast<int16_t>(std::lround(block.VideoSegment)));
}

bool IsMono(const SharedBlock& block) { return SegmentOf(block) == 0xB000; }

std::vector<uint8_t> EncodeBlock(const SharedBlock& block) {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  out.push_back(kVersion);
  for (int16_t c : block.Colours) PutU16(out, static_cast<uint16_t>(c));
  uint32_t seg;
  std::memcpy(&seg, &block.VideoSegment, 4);
  PutBits(out, seg, 4);
  for (const std::string& name : block.HighScoreNames) {
    // Names are cut to the decoder's limit, so a 20-character name comes back as its first 16
    // instead of making the whole block unreadable.
    const std::size_t n = std::min(name.size(), kMaxEncodedName);
    PutU16(out, static_cast<uint16_t>(n));
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
  }
  for (double p : block.HighScorePoints) {
    uint64_t bits;
    std::memcpy(&bits, &p, 8);
    PutBits(out, bits, 8);
  }
  return out;
}

DecodeResult DecodeBlock(const uint8_t* data, std::size_t size) {
  // A null pointer with size 0 passes here and fails at the first Take as too short (0 bytes).
  if (data == nullptr && size != 0) return Fail("no data");
  Reader r(data, size);
  const uint8_t* magic;
  if (!r.Take(5, &magic)) return Fail("too short (" + std::to_string(size) + " bytes)");
  if (std::memcmp(magic, kMagic, 4) != 0) return Fail("wrong signature");
  if (magic[4] != kVersion) return Fail("unknown version " + std::to_string(magic[4]));
  SharedBlock b;
  for (int16_t& c : b.Colours) {
    uint16_t v;
    if (!r.U16(&v)) return Fail("truncated in the colour numbers");
    c = static_cast<int16_t>(v);
    // Stored values from 0x8000 up turned negative in the cast, so the lower bound catches them:
    // 0xFFFF is -1.
    if (c < 0 || c > 15) return Fail("colour number out of range: " + std::to_string(c));
  }
  uint64_t seg_bits;
  if (!r.Bits(4, &seg_bits)) return Fail("truncated in the video segment");
  const uint32_t seg32 = static_cast<uint32_t>(seg_bits);
  std::memcpy(&b.VideoSegment, &seg32, 4);
  // Exact comparison works because both constants are whole numbers that a float holds exactly; it
  // also turns away NaN, which equals nothing.
  if (b.VideoSegment != kColourSegment && b.VideoSegment != kMonoSegment) {
    return Fail("video segment is neither 0xB800 nor 0xB000");
  }
  for (std::string& name : b.HighScoreNames) {
    uint16_t n;
    if (!r.U16(&n)) return Fail("truncated in the high-score names");
    if (n > kMaxEncodedName) return Fail("high-score name too long (" + std::to_string(n) + ")");
    const uint8_t* p;
    if (!r.Take(n, &p)) return Fail("truncated inside a high-score name");
    name.assign(reinterpret_cast<const char*>(p), n);
  }
  for (double& points : b.HighScorePoints) {
    uint64_t bits;
    if (!r.Bits(8, &bits)) return Fail("truncated in the high-score points");
    std::memcpy(&points, &bits, 8);
    // Scores are exact up to 2^53 and may grow past it; any whole number the encoder
    // writes must come back, or a big win would stop the next run from starting.
    if (!std::isfinite(points) || points < 0 || points != std::floor(points)) {
      return Fail("high-score points are not a whole number of at least 0");
    }
  }
  // An exact fit is required: with empty names a block takes 169 bytes, and each name character
  // adds one.
  if (r.Left() != 0) return Fail(std::to_string(r.Left()) + " bytes too many");
  return DecodeResult{b, ""};
}

}  // namespace zeko
