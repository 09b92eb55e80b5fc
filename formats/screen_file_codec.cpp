/*
 * Packs page bytes behind a header and unpacks them again, making its checks before the page is
 * touched.
 */
#include "formats/screen_file_codec.h"

#include <algorithm>
#include <cstring>

namespace zeko {

// The vector starts zeroed, so bytes 3 and 4, the offset, stay 0.
std::vector<uint8_t> EncodeScreenFile(uint16_t segment, const uint8_t* data, std::size_t length) {
  std::vector<uint8_t> out(kScreenHeaderBytes + length);
  out[0] = kScreenSignature;
  out[1] = static_cast<uint8_t>(segment & 0xFF);
  out[2] = static_cast<uint8_t>(segment >> 8);
  out[5] = static_cast<uint8_t>(length & 0xFF);
  out[6] = static_cast<uint8_t>((length >> 8) & 0xFF);
  std::copy(data, data + length, out.begin() + kScreenHeaderBytes);
  return out;
}

StatusOf<Reason> DecodeScreenFile(const std::vector<uint8_t>& file, uint8_t* page,
                                  std::size_t page_size) {
  using Decoded = StatusOf<Reason>;
  // Must come first, since the next test reads file[0].
  if (file.empty()) return Decoded::Failed(Because("empty file"));
  if (file[0] != kScreenSignature)
    return Decoded::Failed(Because("not a screen image (wrong signature)"));
  if (file.size() < kScreenHeaderBytes) return Decoded::Failed(Because("truncated header"));
  const std::size_t length = file[5] | (file[6] << 8);
  // The page ends at 4096 bytes: a longer length field loads only what fits.
  const std::size_t wanted = std::min(length, page_size);
  // The subtraction cannot wrap, as a file shorter than the header has been refused above. With a
  // length field of 5000 and a 4096-byte page, wanted is 4096, and that many data bytes are
  // enough.
  if (file.size() - kScreenHeaderBytes < wanted) {
    return Decoded::Failed(
        Because("truncated ({1} of {2} data bytes)",
                {std::to_string(file.size() - kScreenHeaderBytes), std::to_string(wanted)}));
  }
  std::memcpy(page, file.data() + kScreenHeaderBytes, wanted);
  return Decoded::Done();
}

}  // namespace zeko
