#include "screen/announce.h"

#include <algorithm>
#include <cstddef>

#include "formats/screen_file_codec.h"
#include "platform/safe_file.h"
#include "screen/console.h"
#include "screen/screen_files.h"

namespace zeko {
namespace {

// Letters (the accented ones of CP437 included) and digits carry the words.
bool IsWordByte(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0x80 && c <= 0xA7);
}

// Punctuation a text may hold; everything else (frames, blocks, stars, dots) is picture.
bool IsTextByte(uint8_t c) {
  if (IsWordByte(c)) return true;
  constexpr std::string_view kPunctuation = ".,:;!?'\"()-+/=%&";
  return kPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

struct Token {
  std::string text;
  std::size_t gap_before = 0;  // blanks before it on its row
};

bool HasWord(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return IsWordByte(static_cast<uint8_t>(c)); });
}

// One row: runs of text bytes, then lone marks between words kept ("A - B", "F1 = OHJE")
// and others dropped, then letters spaced for show ("Z E K O   7 0 0 0") joined.
std::string RowWords(const uint8_t* cells) {
  std::vector<Token> raw;
  std::size_t gap = 0;
  std::string current;
  for (int column = 0; column <= kColumns; ++column) {
    const uint8_t c = column < kColumns ? cells[2 * column] : ' ';
    if (IsTextByte(c)) {
      current.push_back(static_cast<char>(c));
      continue;
    }
    if (!current.empty()) {
      raw.push_back({current, gap});
      current.clear();
      gap = 0;
    }
    ++gap;
  }
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (HasWord(raw[i].text)) {
      tokens.push_back(raw[i]);
      continue;
    }
    const bool between = i > 0 && i + 1 < raw.size() && HasWord(raw[i - 1].text) &&
                         HasWord(raw[i + 1].text) && raw[i].text.size() == 1;
    if (between) tokens.push_back(raw[i]);
  }
  std::string out;
  for (std::size_t i = 0; i < tokens.size();) {
    // A run of three or more single characters: the narrowest gap is inside a word.
    std::size_t end = i;
    while (end < tokens.size() && tokens[end].text.size() == 1 && HasWord(tokens[end].text)) ++end;
    if (end - i >= 3) {
      std::size_t narrow = tokens[i + 1].gap_before;
      for (std::size_t k = i + 1; k < end; ++k) narrow = std::min(narrow, tokens[k].gap_before);
      if (!out.empty()) out += ' ';
      for (std::size_t k = i; k < end; ++k) {
        if (k > i && tokens[k].gap_before > narrow) out += ' ';
        out += tokens[k].text;
      }
      i = end;
      continue;
    }
    if (!out.empty()) out += ' ';
    out += tokens[i].text;
    ++i;
  }
  return out;
}

std::string Counted(double count, const char* one, const char* many) {
  std::string number = NumberText(count);
  number.erase(0, number.find_first_not_of(' '));
  return number + " " + (count == 1 ? one : many);
}

}  // namespace

void Announce(Game& g, std::string_view cp437_text) {
  g.machine.Announcements().Announce(cp437_text);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (!out.empty()) {
      if (out.back() == '-' && out.size() > 1 && IsWordByte(static_cast<uint8_t>(out.end()[-2])) &&
          IsWordByte(static_cast<uint8_t>(line.front()))) {
        out.pop_back();
      } else {
        out += ' ';
      }
    }
    out += line;
  }
  return out;
}

std::string PictureWords(const uint8_t* cells) {
  std::vector<std::string> rows;
  for (int row = 0; row < kRows; ++row) rows.push_back(RowWords(cells + row * kColumns * 2));
  return JoinLines(rows);
}

std::string PictureWords(Game& g, const std::string& name) {
  const ReadResult read = ReadFileStart(g.folder / name, kScreenHeaderBytes + kPageBytes);
  std::vector<uint8_t> page(kPageBytes, 0);
  // An unreadable picture is LoadScreen's to report; it has nothing to say.
  if (!read.error.empty() || read.missing) return "";
  if (!DecodeScreenFile(read.bytes, page.data(), page.size())) return "";
  return PictureWords(page.data());
}

std::string PointsText(double points) { return Counted(points, "PISTE", "PISTETT\x8E"); }

std::string LampsText(int lamps) { return Counted(lamps, "LAMPPU", "LAMPPUA"); }

}  // namespace zeko
