// Screen image files come from disk: any bytes must load safely or be refused.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/screen_file_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  // The page sits inside a larger block whose tail must never be touched.
  std::array<uint8_t, 4096 + 64> memory;
  memory.fill(0xA5);
  const auto decoded = zeko::DecodeScreenFile(file, memory.data(), 4096);
  for (std::size_t i = 4096; i < memory.size(); ++i) {
    if (memory[i] != 0xA5) std::abort();
  }
  if (decoded && (size < 7 || data[0] != zeko::kScreenSignature)) std::abort();
  return 0;
}
