// Replay scripts are user files: the parser must never crash on any text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/replay_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zeko::ParsedScript p =
      zeko::ParseReplayScript(std::string(reinterpret_cast<const char*>(data), size));
  if (!p.error.empty() && !p.commands.empty()) std::abort();
  for (const zeko::ReplayCommand& c : p.commands) {
    if (c.row < 0 || c.row > 25 || c.column < 0 || c.column > 80) std::abort();
  }
  return 0;
}
