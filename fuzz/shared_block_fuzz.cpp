// The shared block arrives from another process: decode must accept only what
// re-encodes to the same bytes, and refuse the rest without crashing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shared/shared_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zeko::DecodeResult r = zeko::DecodeBlock(data, size);
  if (!r.value) {
    if (r.error.empty()) std::abort();
    return 0;
  }
  const std::vector<uint8_t> again = zeko::EncodeBlock(*r.value);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  return 0;
}
