// The one conversion table between CP437 bytes (inside the programs) and Unicode
// (data sources, terminal output, replay scripts).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeko {

// The glyph a CP437 code shows on a PC screen; codes 0-31 and 127 are the PC's
// pictures (smileys, arrows, the house), code 0 and 255 show as blank.
char32_t Cp437ToUnicode(uint8_t code);
// The CP437 code of a character, if it has one. Control characters below 32 map to
// themselves so that typed control keys keep their codes.
std::optional<uint8_t> UnicodeToCp437(char32_t c);

// UTF-8 for one glyph / a whole CP437 text (every byte as its glyph).
std::string GlyphUtf8(uint8_t code);
std::string Cp437ToUtf8(std::string_view cp437);

// Decodes UTF-8 into CP437. Characters without a CP437 form are dropped, as are
// malformed sequences; *dropped (when given) counts them.
std::string Utf8ToCp437(std::string_view utf8, int* dropped = nullptr);
// The same for a text file's lines: every line ends in a newline (the last one too),
// and *lines_with_drops (when given) gets the 1-based number of each line that lost a
// character, so data tools can point at it.
std::string Utf8LinesToCp437(std::string_view utf8, std::vector<int>* lines_with_drops);

// Incremental UTF-8 decoding for a byte stream (the keyboard): feeds one byte,
// returns a code point when one is complete. Malformed input resets and is skipped.
class Utf8Decoder {
 public:
  std::optional<char32_t> Feed(uint8_t byte);

 private:
  char32_t partial_ = 0;
  int needed_ = 0;
  int length_ = 0;
};

void AppendUtf8(std::string& out, char32_t c);

}  // namespace zeko
