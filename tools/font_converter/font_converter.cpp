// font_converter: builds the window's 8 x 16 text font for all 256 CP437 codes from
// fonts a Linux system already has (GNU Unifont .hex, or PSF console fonts with a
// Unicode table, optionally gzip-compressed), and writes it as a C++ source.
//
//   font_converter OUTPUT.cpp FONT [FONT...]
//
// Each code is looked up through the game's one CP437 table; the first font that has
// an 8 x 16 glyph for the character wins. A code no font covers fails the build.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

using Glyph = std::array<uint8_t, 16>;
using Font = std::map<char32_t, Glyph>;

std::optional<std::string> ReadWhole(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");  // reads plain files too
  if (!f) return std::nullopt;
  std::string out;
  char buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  const bool ok = n == 0;
  gzclose(f);
  if (!ok) return std::nullopt;
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Unifont: "CODEPOINT:HEX" a line; 32 hex digits is an 8 x 16 glyph (wide ones are skipped).
bool ParseHex(const std::string& text, Font& font) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string bits = line.substr(colon + 1);
    if (bits.size() != 32) continue;
    Glyph g{};
    bool ok = true;
    for (int row = 0; row < 16 && ok; ++row) {
      const int hi = HexDigit(bits[2 * row]), lo = HexDigit(bits[2 * row + 1]);
      ok = hi >= 0 && lo >= 0;
      g[row] = static_cast<uint8_t>(hi * 16 + lo);
    }
    if (!ok) return false;
    font.emplace(static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16)), g);
  }
  return !font.empty();
}

uint32_t Le32(const std::string& s, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

// PSF1 and PSF2 console fonts; only 8 x 16 fonts with a Unicode table are of use.
bool ParsePsf(const std::string& s, Font& font) {
  std::size_t glyphs = 0, header = 0, bytes_per_glyph = 0, height = 0, width = 8;
  bool has_table = false, psf2 = false;
  if (s.size() >= 4 && static_cast<uint8_t>(s[0]) == 0x36 && static_cast<uint8_t>(s[1]) == 0x04) {
    const uint8_t mode = static_cast<uint8_t>(s[2]);
    glyphs = (mode & 1) ? 512 : 256;
    has_table = (mode & 6) != 0;
    header = 4;
    height = bytes_per_glyph = static_cast<uint8_t>(s[3]);
  } else if (s.size() >= 32 && Le32(s, 0) == 0x864AB572) {
    psf2 = true;
    header = Le32(s, 8);
    has_table = (Le32(s, 12) & 1) != 0;
    glyphs = Le32(s, 16);
    bytes_per_glyph = Le32(s, 20);
    height = Le32(s, 24);
    width = Le32(s, 28);
  } else {
    return false;
  }
  if (width != 8 || height != 16 || bytes_per_glyph != 16 || !has_table) return false;
  std::size_t at = header + glyphs * bytes_per_glyph;
  if (at > s.size()) return false;
  for (std::size_t i = 0; i < glyphs && at < s.size(); ++i) {
    Glyph g;
    for (int row = 0; row < 16; ++row) g[row] = static_cast<uint8_t>(s[header + i * 16 + row]);
    // Each glyph's entry: code points, then sequences (skipped), then the terminator.
    bool in_sequence = false;
    if (psf2) {
      zeko::Utf8Decoder utf8;
      while (at < s.size() && static_cast<uint8_t>(s[at]) != 0xFF) {
        const uint8_t b = static_cast<uint8_t>(s[at++]);
        if (b == 0xFE) {
          in_sequence = true;
          continue;
        }
        if (auto c = utf8.Feed(b); c && !in_sequence) font.emplace(*c, g);
      }
      ++at;
    } else {
      while (at + 1 < s.size()) {
        const uint16_t u = static_cast<uint16_t>(static_cast<uint8_t>(s[at]) |
                                                 static_cast<uint8_t>(s[at + 1]) << 8);
        at += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE)
          in_sequence = true;
        else if (!in_sequence)
          font.emplace(u, g);
      }
    }
  }
  return !font.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: font_converter OUTPUT.cpp FONT [FONT...]\n";
    return 2;
  }
  std::vector<Font> fonts;
  for (int i = 2; i < argc; ++i) {
    const auto data = ReadWhole(argv[i]);
    Font font;
    if (!data || !(ParsePsf(*data, font) || ParseHex(*data, font))) {
      std::cerr << "font_converter: " << argv[i] << ": not a readable 8x16 font\n";
      return 1;
    }
    fonts.push_back(std::move(font));
  }

  std::array<Glyph, 256> out{};
  std::string missing;
  for (int code = 0; code < 256; ++code) {
    const char32_t c = zeko::Cp437ToUnicode(static_cast<uint8_t>(code));
    // The blanks stay blank whatever a font draws for them (Unifont marks NBSP).
    if (code == 0 || code == 0x20 || code == 0xFF) continue;
    bool found = false;
    for (const Font& font : fonts) {
      if (auto it = font.find(c); it != font.end()) {
        out[code] = it->second;
        found = true;
        break;
      }
    }
    if (!found) missing += " " + std::to_string(code);
  }
  if (!missing.empty()) {
    std::cerr << "font_converter: no 8x16 glyph for CP437 codes" << missing << "\n";
    return 1;
  }

  std::ofstream o(argv[1], std::ios::binary);
  o << "// Generated by tools/font_converter from";
  for (int i = 2; i < argc; ++i) o << " " << argv[i];
  o << ". Do not edit.\n#include \"platform/vga/vga_font.h\"\n\nnamespace zeko {\n\n"
       "const std::array<std::array<uint8_t, 16>, 256> kTextFont = {{\n";
  for (int code = 0; code < 256; ++code) {
    o << "    {{";
    for (int row = 0; row < 16; ++row) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X%s", out[code][row], row < 15 ? ", " : "");
      o << buf;
    }
    char comment[16];
    std::snprintf(comment, sizeof comment, "}},  // %02X\n", code);
    o << comment;
  }
  o << "}};\n\n}  // namespace zeko\n";
  return o ? 0 : 1;
}
