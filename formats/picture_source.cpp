#include "formats/picture_source.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "formats/screen_file_codec.h"
#include "platform/cp437.h"
#include "platform/mono_look.h"
#include "platform/vga_palette.h"

namespace zeko::picture {
namespace {

struct Row {
  int line = 0;
  std::u32string cells;
};

struct Grid {
  int header_line = 0;  // 0: the section never appeared
  std::vector<Row> rows;
};

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Strict UTF-8: anything the decoder had to skip makes the round trip differ.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
  Utf8Decoder decoder;
  std::u32string out;
  std::string again;
  for (char ch : bytes) {
    if (auto c = decoder.Feed(static_cast<uint8_t>(ch))) {
      out.push_back(*c);
      AppendUtf8(again, *c);
    }
  }
  if (again != bytes) return std::nullopt;
  return out;
}

std::string Describe(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string s;
  if (c >= 0x20 && c != 0x7F) {
    s += '\'';
    AppendUtf8(s, c);
    s += "' ";
  }
  return s + "(" + code + ")";
}

// "r = 0x4F  bright white on red": a letter, '=', a byte in hex or decimal, a remark.
std::optional<std::string> ParseLegend(std::string_view line, std::map<char32_t, uint8_t>& legend,
                                       std::map<char32_t, int>& defined_at, int number) {
  line = Trim(line);
  if (line.size() < 2 || line[0] <= ' ' || line[0] == '|' || line[0] == '=' || line[0] == '[' ||
      static_cast<unsigned char>(line[0]) >= 0x7F) {
    return "a legend line is a printable ASCII letter, '=' and an attribute byte";
  }
  const char32_t letter = static_cast<unsigned char>(line[0]);
  std::string_view rest = TrimLeft(line.substr(1));
  if (rest.empty() || rest.front() != '=') return "'=' expected after the colour letter";
  rest = TrimLeft(rest.substr(1));
  int base = 10;
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    base = 16;
    rest.remove_prefix(2);
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, base);
  const bool ends_cleanly = end == rest.data() + rest.size() || *end == ' ' || *end == '\t';
  if (ec != std::errc() || !ends_cleanly || value > 255) {
    return "the attribute must be a byte, 0 to 255 or 0x00 to 0xFF";
  }
  if (auto it = defined_at.find(letter); it != defined_at.end()) {
    return "colour letter '" + std::string(1, line[0]) + "' is already defined on line " +
           std::to_string(it->second);
  }
  legend[letter] = static_cast<uint8_t>(value);
  defined_at[letter] = number;
  return std::nullopt;
}

}  // namespace

Compiled CompilePicture(std::string_view source, const std::string& file_name) {
  Compiled result;
  auto error = [&](int line, const std::string& what) {
    result.errors.push_back(file_name + ":" + std::to_string(line) + ": " + what);
  };

  enum class Section { kNone, kLegend, kText, kColours };
  Section section = Section::kNone;
  std::map<char32_t, uint8_t> legend;
  std::map<char32_t, int> legend_line;
  int legend_header = 0;
  Grid text;
  Grid colours;

  int number = 0;
  std::size_t start = 0;
  while (start < source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::string_view bare = Trim(line);
    if (bare.empty() || bare.front() == '#') continue;
    if (bare.front() == '[') {
      Grid* grid = nullptr;
      if (bare == "[legend]") {
        section = Section::kLegend;
        if (legend_header != 0) error(number, "a second [legend] section");
        legend_header = number;
        continue;
      }
      if (bare == "[text]") {
        section = Section::kText;
        grid = &text;
      } else if (bare == "[colours]") {
        section = Section::kColours;
        grid = &colours;
      } else {
        error(number,
              "unknown section " + std::string(bare) + " (known: [legend], [text], [colours])");
        section = Section::kNone;
        continue;
      }
      if (grid->header_line != 0) error(number, "a second " + std::string(bare) + " section");
      grid->header_line = number;
      continue;
    }

    if (section == Section::kNone) {
      error(number, "text before the first section");
      continue;
    }
    if (section == Section::kLegend) {
      if (auto why = ParseLegend(line, legend, legend_line, number)) error(number, *why);
      continue;
    }

    const std::size_t first = line.find('|');
    const std::size_t last = line.rfind('|');
    if (first == std::string_view::npos || first == last || !Trim(line.substr(0, first)).empty() ||
        !Trim(line.substr(last + 1)).empty()) {
      error(number, "a picture row stands between two '|'");
      continue;
    }
    auto cells = DecodeUtf8(line.substr(first + 1, last - first - 1));
    if (!cells) {
      error(number, "malformed UTF-8");
      continue;
    }
    if (cells->size() != static_cast<std::size_t>(kColumns)) {
      error(number, "the row is " + std::to_string(cells->size()) + " cells wide, not " +
                        std::to_string(kColumns));
      continue;
    }
    Grid& grid = section == Section::kText ? text : colours;
    grid.rows.push_back({number, std::move(*cells)});
  }

  auto check_rows = [&](const Grid& grid, const char* name) {
    if (grid.header_line == 0) {
      error(number, std::string("no ") + name + " section");
    } else if (grid.rows.size() != static_cast<std::size_t>(kRows)) {
      error(grid.header_line, std::string(name) + " has " + std::to_string(grid.rows.size()) +
                                  " rows, not " + std::to_string(kRows));
    }
  };
  check_rows(text, "[text]");
  check_rows(colours, "[colours]");
  if (legend_header == 0) error(number, "no [legend] section");

  // One error per row is enough to find it; the rest of the row is counted.
  auto report_row = [&](int line, const std::string& first, int more) {
    error(line, more == 0 ? first : first + " (and " + std::to_string(more) + " more on this row)");
  };
  for (std::size_t r = 0; r < text.rows.size() && r < static_cast<std::size_t>(kRows); ++r) {
    std::string first;
    int more = -1;
    for (int c = 0; c < kColumns; ++c) {
      const char32_t ch = text.rows[r].cells[c];
      const auto code = UnicodeToCp437(ch);
      const std::string where = " at column " + std::to_string(c + 1);
      std::string what;
      if (ch < 0x20 || ch == 0x7F) {
        what = "control character " + Describe(ch) + where;
      } else if (!code) {
        what = Describe(ch) + where + " has no CP437 form";
      } else {
        result.cells[r * 160 + c * 2] = *code;
        continue;
      }
      if (++more == 0) first = what;
    }
    if (more >= 0) report_row(text.rows[r].line, first, more);
  }
  for (std::size_t r = 0; r < colours.rows.size() && r < static_cast<std::size_t>(kRows); ++r) {
    std::string first;
    int more = -1;
    for (int c = 0; c < kColumns; ++c) {
      const char32_t letter = colours.rows[r].cells[c];
      auto it = legend.find(letter);
      if (it != legend.end()) {
        result.cells[r * 160 + c * 2 + 1] = it->second;
      } else if (++more == 0) {
        first = "unknown colour letter " + Describe(letter) + " at column " + std::to_string(c + 1);
      }
    }
    if (more >= 0) report_row(colours.rows[r].line, first, more);
  }
  return result;
}

std::vector<uint8_t> PictureFile(const Cells& cells) {
  return EncodeScreenFile(0xB800, cells.data(), cells.size());
}

std::string RenderAnsi(const uint8_t* cells, bool mono) {
  std::string out;
  int previous = -1;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const uint8_t ch = cells[r * 160 + c * 2];
      const uint8_t attr = cells[r * 160 + c * 2 + 1];
      if (attr != previous) {
        previous = attr;
        std::string sgr = "\x1b[0";
        const int fg = attr & 0x0F;
        const int bg = (attr >> 4) & 0x07;
        const bool blink = (attr & 0x80) != 0;
        if (mono) {
          const MonoLook look = MonoAttribute(attr);
          if (look.reverse) sgr += ";7";
          if (look.invisible) sgr += ";8";
          if (look.underline) sgr += ";4";
          if (look.intense) sgr += ";1";
        } else {
          sgr += ";" +
                 std::to_string((fg & 8 ? 90 : 30) + kAnsiOfVga[static_cast<std::size_t>(fg & 7)]);
          sgr += ";" + std::to_string(40 + kAnsiOfVga[static_cast<std::size_t>(bg)]);
        }
        if (blink) sgr += ";5";
        out += sgr + "m";
      }
      out += GlyphUtf8(ch);
    }
    out += "\x1b[0m\n";
    previous = -1;
  }
  return out;
}

}  // namespace zeko::picture
