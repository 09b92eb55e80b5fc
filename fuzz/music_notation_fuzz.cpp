// Music texts are parsed at run time: any text must parse or be refused with a
// MusicError, and a refused text must leave the player settings untouched.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/music_notation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> references = {"CDE", "MB T170 L4 O1 G", text.substr(0, 16)};
  zeko::MusicSettings settings;
  const zeko::MusicSettings before = settings;
  try {
    const auto notes = zeko::ParseMusic(text, settings, references);
    for (const zeko::MusicNote& n : notes) {
      if (!std::isfinite(n.frequency) || !std::isfinite(n.length) || n.length < 0 ||
          n.sounding < 0 || n.sounding > n.length + 1e-9 || n.frequency < 0) {
        std::abort();
      }
    }
  } catch (const zeko::MusicError&) {
    if (!(settings == before)) std::abort();
  }
  return 0;
}
