// Golden pages: a file of 25 lines of characters (UTF-8) and 25 lines of attribute
// bytes (hex), compared cell by cell with the simulated page. With the environment
// variable ZEKO_UPDATE_GOLDENS=1 the file is rewritten from the page instead
// (scripts/regenerate-goldens), for when a change to the picture is intended.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/text_page.h"

namespace zeko::test {

inline std::string GoldenPath(const std::string& name) {
  return std::string(ZEKO_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
}

inline std::string PageToGolden(const TextPage& page) {
  std::string out = "# characters\n";
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) out += GlyphUtf8(page.Char(r, c));
    out += '\n';
  }
  out += "# attributes\n";
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", page.Attr(r, c));
      out += hex;
    }
    out += '\n';
  }
  return out;
}

// Fails with the first differing cells; rewrites the golden when asked to.
inline void ExpectGoldenPage(const TextPage& page, const std::string& name) {
  const std::string path = GoldenPath(name);
  const char* regenerate = std::getenv("ZEKO_UPDATE_GOLDENS");
  if (regenerate != nullptr && std::string(regenerate) == "1") {
    std::ofstream(path, std::ios::binary) << PageToGolden(page);
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden page " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 52u) << path;
  int reported = 0;
  for (int r = 1; r <= kRows; ++r) {
    const std::string chars = Utf8ToCp437(lines[static_cast<std::size_t>(r)]);
    const std::string& attrs = lines[static_cast<std::size_t>(26 + r)];
    ASSERT_EQ(chars.size(), 80u) << path << " character row " << r;
    ASSERT_EQ(attrs.size(), 160u) << path << " attribute row " << r;
    for (int c = 1; c <= kColumns; ++c) {
      const auto want_char = static_cast<uint8_t>(chars[static_cast<std::size_t>(c - 1)]);
      const auto want_attr = static_cast<uint8_t>(
          std::stoi(attrs.substr(static_cast<std::size_t>(2 * (c - 1)), 2), nullptr, 16));
      if ((page.Char(r, c) != want_char || page.Attr(r, c) != want_attr) && reported++ < 10) {
        ADD_FAILURE() << name << " (" << r << "," << c << "): got '" << GlyphUtf8(page.Char(r, c))
                      << "' attr " << std::hex << int(page.Attr(r, c)) << ", want '"
                      << GlyphUtf8(want_char) << "' attr " << int(want_attr) << std::dec;
      }
    }
  }
  EXPECT_EQ(reported, 0) << reported << " cells differ from " << path;
}

}  // namespace zeko::test
