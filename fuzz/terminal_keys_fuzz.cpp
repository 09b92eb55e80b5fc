// Terminal input is whatever bytes arrive, keys and replies mixed: decoding must
// never crash, a key is either a character or a scan code, a wait always ends, and
// after any input a complete escape sequence never comes out as characters.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/terminal/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  zeko::TerminalKeyDecoder decoder(data[0] & 1);
  std::vector<zeko::TerminalKey> keys;
  // The first half: bytes at times that the following byte moves on.
  const size_t half = size / 2;
  double now = 0;
  for (size_t i = 1; i < half; ++i) {
    decoder.Feed(data[i], now, keys);
    if (data[i] & 0x80) now += 0.01;
    decoder.Expire(now, keys);
  }
  decoder.Expire(now + 10, keys);
  if (decoder.Pending()) std::abort();
  for (const zeko::TerminalKey& key : keys) {
    if ((key.ch == 0) == (key.scan == 0)) std::abort();
  }
  // The second half as one CSI sequence: parameters and a final byte.
  keys.clear();
  decoder.Feed(0x1b, now + 10, keys);
  decoder.Feed('[', now + 10, keys);
  for (size_t i = half; i + 1 < size; ++i) {
    const uint8_t param = static_cast<uint8_t>("0123456789;"[data[i] % 11]);
    decoder.Feed(param, now + 10, keys);
  }
  decoder.Feed(static_cast<uint8_t>(0x40 + data[size - 1] % 0x3F), now + 10, keys);
  if (decoder.Pending() && data[size - 1] % 0x3F != '[' - 0x40) std::abort();
  for (const zeko::TerminalKey& key : keys) {
    if (key.ch != 0) std::abort();
  }
  return 0;
}
