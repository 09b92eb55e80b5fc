// The high-score file is outside bytes a player (or anything) may have edited: reading
// must refuse what it cannot use without crashing, and what it accepts must be
// written back the same way it reads.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zeko::SharedBlock block = zeko::LauncherBlock(zeko::kColourSegment);
  if (!zeko::ParseScoreFile(text, &block).empty()) return 0;
  const std::string written = zeko::FormatScoreFile(block);
  zeko::SharedBlock again = zeko::LauncherBlock(zeko::kColourSegment);
  if (!zeko::ParseScoreFile(written, &again).empty() || again != block) std::abort();
  if (zeko::FormatScoreFile(again) != written) std::abort();
  return 0;
}
