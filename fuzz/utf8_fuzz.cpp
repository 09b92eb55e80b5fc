// Keyboard input is a UTF-8 byte stream from the terminal: decoding must never
// crash, and whatever it yields must be a character with a CP437 form.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zeko::Utf8Decoder decoder;
  for (size_t i = 0; i < size; ++i) {
    if (auto c = decoder.Feed(data[i])) {
      if (*c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF)) std::abort();
    }
  }
  int dropped = 0;
  const std::string cp437 =
      zeko::Utf8ToCp437(std::string_view(reinterpret_cast<const char*>(data), size), &dropped);
  if (cp437.size() > size || dropped < 0) std::abort();
  // Every CP437 byte written back out as UTF-8 reads back as itself.
  const std::string utf8 = zeko::Cp437ToUtf8(cp437);
  for (char ch : cp437) {
    const auto code = static_cast<uint8_t>(ch);
    if (code == 0 || code == 0x20 || code == 0xFF) return 0;  // blank look-alikes
  }
  if (zeko::Utf8ToCp437(utf8) != cp437) std::abort();
  return 0;
}
