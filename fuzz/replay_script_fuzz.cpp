// Replay scripts are user files: the parser must never crash on any text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/replay_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto p = zeko::ParseReplayScript(std::string(reinterpret_cast<const char*>(data), size));
  if (!p) {
    if (p.error.rfind("line ", 0) != 0) std::abort();  // every refusal names its line
    return 0;
  }
  for (const zeko::ReplayCommand& c : *p.value) {
    if (c.row < 0 || c.row > 25 || c.column < 0 || c.column > 80) std::abort();
  }
  return 0;
}
