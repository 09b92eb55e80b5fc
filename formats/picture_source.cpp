/*
 * Compiles a text picture into interleaved character and attribute bytes, wraps such bytes as a
 * screen file, and prints them for a terminal. Compilation first reads the whole source into
 * Sections, then checks presence and row counts, and only then fills the cells, so [colours] may
 * stand before [legend]. The stages share one Errors list and carry on after a fault, so one run
 * can report many. Cells may therefore be partly filled, and a caller has to test ok() before
 * using them.
 */
#include "formats/picture_source.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "formats/screen_file_codec.h"
#include "formats/text_scan.h"
#include "platform/cp437.h"
#include "platform/mono_look.h"
#include "platform/vga_palette.h"

namespace zeko::picture {
namespace {

// Keeps its source line so that faults found after reading can still name it.
struct Row {
  int line = 0;
  std::u32string cells;
};

// Holds only rows that parsed; a refused row is missing from the count as well.
struct Grid {
  int header_line = 0;  // 0: the section never appeared
  std::vector<Row> rows;
};

// Both maps get their entry for a letter together; defined_at exists so that a duplicate can name
// the earlier line.
struct Legend {
  int header_line = 0;
  std::map<char32_t, uint8_t> attribute;
  std::map<char32_t, int> defined_at;
};

// kNone holds before the first header and again after an unknown one; content lines are refused in
// both cases.
enum class Section { kNone, kLegend, kText, kColours };

// What the source holds, section by section, as it is read.
struct Sections {
  Section current = Section::kNone;
  Legend legend;
  Grid text;
  Grid colours;
  // A missing section has no line of its own, so its error is placed here.
  int last_line = 0;
};

// The errors of one source, each "file:line: what".
class Errors {
 public:
  // Keeps references, so the name and the vector must outlive this object.
  Errors(const std::string& file_name, std::vector<std::string>& out)
      : file_name_(file_name), out_(out) {}
  void At(int line, const std::string& what) {
    out_.push_back(file_name_ + ":" + std::to_string(line) + ": " + what);
  }
  // One error per row is enough to find it; the rest of the row is counted.
  void AtRow(int line, const std::string& first, int more) {
    At(line, more == 0 ? first : first + " (and " + std::to_string(more) + " more on this row)");
  }

 private:
  const std::string& file_name_;
  std::vector<std::string>& out_;
};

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
  // A sequence cut off at the end yields no character, which leaves `again` shorter than the
  // input.
  if (again != bytes) return std::nullopt;
  return out;
}

// The glyph is left out for control characters: 'A' (U+0041), but just (U+0009) for a tab.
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

struct LegendEntry {
  char32_t letter = 0;
  uint8_t attribute = 0;
};

// "r = 0x4F  bright white on red": a letter, '=', a byte in hex or decimal, a remark.
Result<LegendEntry> ParseLegend(const TextLine& text) {
  using Entry = Result<LegendEntry>;
  LineCursor line({Trim(text.text), text.number});
  const char first = line.Peek();
  // The letter is a single byte, so the lead byte of a multibyte character is refused. '#' needs
  // no test because ReadSections drops such lines as comments.
  if (line.Rest().size() < 2 || first <= ' ' || first == '|' || first == '=' || first == '[' ||
      static_cast<unsigned char>(first) >= 0x7F) {
    return Entry::Failed("a legend line is a printable ASCII letter, '=' and an attribute byte");
  }
  line.Skip(first);
  line.SkipBlanks();
  if (!line.Skip('=')) return Entry::Failed("'=' expected after the colour letter");
  line.SkipBlanks();
  std::string_view rest = line.Rest();
  int base = 10;
  // A bare "0x" stays decimal: parsing stops at the 'x', and the clean-end test below refuses it.
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    base = 16;
    rest.remove_prefix(2);
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, base);
  // The end is tested before *end is read. "0x4F  bright" stops at the blank and gives 79, while
  // "79red" is refused. A minus sign fails too, since from_chars takes none for an unsigned value.
  const bool ends_cleanly = end == rest.data() + rest.size() || *end == ' ' || *end == '\t';
  if (ec != std::errc() || !ends_cleanly || value > 255) {
    return Entry::Failed("the attribute must be a byte, 0 to 255 or 0x00 to 0xFF");
  }
  return Entry{LegendEntry{static_cast<unsigned char>(first), static_cast<uint8_t>(value)}, {}};
}

void AddLegend(const TextLine& line, Legend& legend, Errors& errors) {
  const Result<LegendEntry> entry = ParseLegend(line);
  if (!entry) return errors.At(line.number, entry.error);
  const char32_t letter = entry.value->letter;
  // The first definition stands; a duplicate is reported and changes nothing.
  if (auto it = legend.defined_at.find(letter); it != legend.defined_at.end()) {
    return errors.At(line.number, "colour letter '" + std::string(1, static_cast<char>(letter)) +
                                      "' is already defined on line " + std::to_string(it->second));
  }
  legend.attribute[letter] = entry.value->attribute;
  legend.defined_at[letter] = line.number;
}

// "[legend]", "[text]" or "[colours]": the section the next lines belong to.
void StartSection(std::string_view header, int number, Sections& s, Errors& errors) {
  // The whole trimmed line must match, so a remark after the bracket makes the section unknown. A
  // repeated section is reported but still entered: its entries join the earlier ones, and the
  // header line moves to the later header.
  if (header == "[legend]") {
    s.current = Section::kLegend;
    if (s.legend.header_line != 0) errors.At(number, "a second [legend] section");
    s.legend.header_line = number;
    return;
  }
  Grid* grid = nullptr;
  if (header == "[text]") {
    s.current = Section::kText;
    grid = &s.text;
  } else if (header == "[colours]") {
    s.current = Section::kColours;
    grid = &s.colours;
  } else {
    errors.At(number,
              "unknown section " + std::string(header) + " (known: [legend], [text], [colours])");
    s.current = Section::kNone;
    return;
  }
  // Test before assigning, because zero is the mark for a section not yet seen.
  if (grid->header_line != 0) errors.At(number, "a second " + std::string(header) + " section");
  grid->header_line = number;
}

// A picture row: 80 cells between the first and the last '|' of the line.
Result<std::u32string> ParseRow(std::string_view line) {
  using Cells32 = Result<std::u32string>;
  const std::size_t first = line.find('|');
  const std::size_t last = line.rfind('|');
  if (first == std::string_view::npos || first == last || !Trim(line.substr(0, first)).empty() ||
      !Trim(line.substr(last + 1)).empty()) {
    return Cells32::Failed("a picture row stands between two '|'");
  }
  std::optional<std::u32string> cells = DecodeUtf8(line.substr(first + 1, last - first - 1));
  if (!cells) return Cells32::Failed("malformed UTF-8");
  // Counts code points, not bytes: 80 times 'ä' is 160 bytes and passes, while a combining accent
  // takes a cell of its own.
  if (cells->size() != static_cast<std::size_t>(kColumns)) {
    return Cells32::Failed("the row is " + std::to_string(cells->size()) + " cells wide, not " +
                           std::to_string(kColumns));
  }
  return Cells32{std::move(cells), {}};
}

Sections ReadSections(std::string_view source, Errors& errors) {
  Sections s;
  TextLines lines(source);
  while (const std::optional<TextLine> line = lines.Next()) {
    const std::string_view bare = Trim(line->text);
    // Comments are dropped in any section, even between rows. A row whose picture begins with '#'
    // is not mistaken for one, since its first non-blank character is '|'.
    if (bare.empty() || bare.front() == '#') continue;
    if (bare.front() == '[') {
      StartSection(bare, line->number, s, errors);
    } else if (s.current == Section::kNone) {
      errors.At(line->number, "text before the first section");
    } else if (s.current == Section::kLegend) {
      AddLegend(*line, s.legend, errors);
    } else if (Result<std::u32string> cells = ParseRow(line->text); !cells) {
      // The row is dropped and reading goes on, so a row count error can follow from the same
      // fault.
      errors.At(line->number, cells.error);
    } else {
      Grid& grid = s.current == Section::kText ? s.text : s.colours;
      grid.rows.push_back({line->number, std::move(*cells.value)});
    }
  }
  s.last_line = lines.Count();
  return s;
}

// Runs after reading, when the totals are final. A missing section is reported at the end of the
// source, a wrong row count at the section's header.
void CheckSections(const Sections& s, Errors& errors) {
  auto check_rows = [&](const Grid& grid, const char* name) {
    if (grid.header_line == 0) {
      errors.At(s.last_line, std::string("no ") + name + " section");
    } else if (grid.rows.size() != static_cast<std::size_t>(kRows)) {
      errors.At(grid.header_line, std::string(name) + " has " + std::to_string(grid.rows.size()) +
                                      " rows, not " + std::to_string(kRows));
    }
  };
  check_rows(s.text, "[text]");
  check_rows(s.colours, "[colours]");
  if (s.legend.header_line == 0) errors.At(s.last_line, "no [legend] section");
}

// The characters of each text row into the cells, or what has no CP437 form.
void FillText(const Grid& text, Cells& cells, Errors& errors) {
  // Surplus rows are still in the grid, so the kRows limit is what keeps writes inside `cells`;
  // missing rows leave their cells at zero.
  for (std::size_t r = 0; r < text.rows.size() && r < static_cast<std::size_t>(kRows); ++r) {
    std::string first;
    // Starts at -1 so that the first fault brings it to 0 and it then counts only the others:
    // three bad cells end at 2.
    int more = -1;
    for (int c = 0; c < kColumns; ++c) {
      const char32_t ch = text.rows[r].cells[c];
      const auto code = UnicodeToCp437(ch);
      const std::string where = " at column " + std::to_string(c + 1);
      std::string what;
      // Tested before the lookup result, so a control character is refused even if it has a CP437
      // code.
      if (ch < 0x20 || ch == 0x7F) {
        what = "control character " + Describe(ch) + where;
      } else if (!code) {
        what = Describe(ch) + where + " has no CP437 form";
      } else {
        // A row takes 160 bytes, two per cell: row 2, column 5 (from zero) puts its character at
        // 330 and its attribute at 331.
        cells[r * 160 + c * 2] = *code;
        continue;
      }
      if (++more == 0) first = what;
    }
    if (more >= 0) errors.AtRow(text.rows[r].line, first, more);
  }
}

// The attribute of each colour letter into the cells, or which letters are unknown.
void FillColours(const Grid& colours, const Legend& legend, Cells& cells, Errors& errors) {
  for (std::size_t r = 0; r < colours.rows.size() && r < static_cast<std::size_t>(kRows); ++r) {
    std::string first;
    int more = -1;
    for (int c = 0; c < kColumns; ++c) {
      const char32_t letter = colours.rows[r].cells[c];
      // Letters are looked up exactly, so 'r' and 'R' are different colours. An unknown letter
      // leaves the attribute at zero.
      auto it = legend.attribute.find(letter);
      if (it != legend.attribute.end()) {
        cells[r * 160 + c * 2 + 1] = it->second;
      } else if (++more == 0) {
        first = "unknown colour letter " + Describe(letter) + " at column " + std::to_string(c + 1);
      }
    }
    if (more >= 0) errors.AtRow(colours.rows[r].line, first, more);
  }
}

}  // namespace

Compiled CompilePicture(std::string_view source, const std::string& file_name) {
  Compiled result;
  // Writes straight into result.errors, so nothing has to be copied back before returning.
  Errors errors(file_name, result.errors);
  const Sections sections = ReadSections(source, errors);
  CheckSections(sections, errors);
  FillText(sections.text, result.cells, errors);
  FillColours(sections.colours, sections.legend, result.cells, errors);
  return result;
}

std::vector<uint8_t> PictureFile(const Cells& cells) {
  return EncodeScreenFile(0xB800, cells.data(), cells.size());
}

// `cells` must point to at least kRows * 160 readable bytes, as no length is passed to check
// against.
std::string RenderAnsi(const uint8_t* cells, bool mono) {
  std::string out;
  // No attribute byte equals -1, so the first cell is certain to emit its colours.
  int previous = -1;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const uint8_t ch = cells[r * 160 + c * 2];
      const uint8_t attr = cells[r * 160 + c * 2 + 1];
      if (attr != previous) {
        previous = attr;
        // Begins with a reset, so that blink, underline or reverse from the previous cell does not
        // carry over.
        std::string sgr = "\x1b[0";
        const int fg = attr & 0x0F;
        // Only three bits: the top bit of the attribute is blink, not a bright background.
        const int bg = (attr >> 4) & 0x07;
        const bool blink = (attr & 0x80) != 0;
        if (mono) {
          // The colour numbers are not used here; the look is expressed through reverse, hidden,
          // underline and bold alone.
          const MonoLook look = MonoAttribute(attr);
          if (look.reverse) sgr += ";7";
          if (look.invisible) sgr += ";8";
          if (look.underline) sgr += ";4";
          if (look.intense) sgr += ";1";
        } else {
          // Bit 3 picks the bright range, and the table turns VGA colour order into ANSI order.
          // 0x4F gives 90 plus the entry for 7, then 40 plus the entry for 4.
          sgr += ";" +
                 std::to_string((fg & 8 ? 90 : 30) + kAnsiOfVga[static_cast<std::size_t>(fg & 7)]);
          sgr += ";" + std::to_string(40 + kAnsiOfVga[static_cast<std::size_t>(bg)]);
        }
        if (blink) sgr += ";5";
        out += sgr + "m";
      }
      out += GlyphUtf8(ch);
    }
    // Resetting before the newline keeps the last background from spilling past the picture's
    // edge.
    out += "\x1b[0m\n";
    // The reset cleared the terminal's colours, so the next row must send its own even if the
    // attribute is the same.
    previous = -1;
  }
  return out;
}

}  // namespace zeko::picture
