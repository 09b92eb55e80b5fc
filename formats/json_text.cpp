/*
 * Builds the quoted string byte by byte, leaving multibyte UTF-8 sequences untouched.
 */
#include "formats/json_text.h"

#include <cstdio>

namespace zeko {

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char ch : utf8) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      // The unsigned test keeps UTF-8 bytes out of here where char is signed.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", ch);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace zeko
