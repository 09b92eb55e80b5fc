// The high-score file is outside bytes a player (or anything) may have edited: reading
// must refuse what it cannot use without crashing, and what it accepts must be
// written back the same way it reads.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zeko::SharedBlock base = zeko::LauncherBlock(zeko::kColourSegment);
  const auto read = zeko::ParseScoreFile(text, base);
  if (!read) return 0;
  if (!zeko::LooksLikeScoreFile(text)) std::abort();  // a table always looks like one
  const std::string written = zeko::FormatScoreFile(read.value->block);
  const auto again = zeko::ParseScoreFile(written, base);
  if (!again || again.value->newer || again.value->block != read.value->block) std::abort();
  if (zeko::FormatScoreFile(again.value->block) != written) std::abort();
  return 0;
}
