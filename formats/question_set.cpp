#include "formats/question_set.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "formats/text_scan.h"
#include "platform/cp437.h"

namespace zeko {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kNameLimit = 40;
// Stands in for a character the game cannot use, so one bad letter is one problem.
constexpr char kStandIn = 'X';

// One code point and how many bytes it took, or nullopt for a malformed sequence
// (overlong forms, surrogates and values past U+10FFFF included).
struct Decoded {
  char32_t c = 0;
  std::size_t length = 0;
};
std::optional<Decoded> DecodeOne(std::string_view s) {
  const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(0);
  if (b < 0x80) return Decoded{b, 1};
  std::size_t length = 0;
  char32_t c = 0;
  if ((b & 0xE0) == 0xC0) {
    length = 2, c = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3, c = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, c = b & 0x07;
  } else {
    return std::nullopt;
  }
  if (s.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return Decoded{c, length};
}

// Small letters the game has capitals for.
char32_t Capital(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - U'a' + U'A';
  switch (c) {
    case U'ä':
      return U'Ä';
    case U'ö':
      return U'Ö';
    case U'å':
      return U'Å';
    case U'é':
      return U'É';
    case U'ü':
      return U'Ü';
    default:
      return c;
  }
}

// What a question or an answer may hold: shown by the game and typed by a player
// on a Finnish keyboard; the comma and the double quote are the format's own.
bool Usable(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) return true;
  return std::u32string_view(U"ÄÖÅÉÜ '-.()%=:,\"!?/+&").find(c) != std::u32string_view::npos;
}

std::string Named(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return code;
  std::string glyph = "'";
  AppendUtf8(glyph, c);
  return glyph + "' (" + code + ")";
}

struct Decoding {
  std::string cp437;  // the item lines in capitals; comment lines as a bare '#'
  std::string name;
  std::vector<BankProblem> problems;
  int lowered = 0;
};

// The comment's text as a name: what has a CP437 form, blanks trimmed, not too long.
std::string NameFrom(std::string_view comment) {
  std::string name = Utf8ToCp437(Trim(TrimLeft(comment, "#")));
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  if (name.size() > kNameLimit) name.resize(kNameLimit);
  return std::string(TrimRight(name));
}

// Turns one item line into CP437 capitals; every character the game cannot use is a
// problem at its column (columns count characters, as the CP437 line does).
void DecodeItemLine(const TextLine& line, Decoding& out) {
  std::string_view rest = line.text;
  int column = 1;
  while (!rest.empty()) {
    const Decoded d = *DecodeOne(rest);  // the whole text was validated first
    rest.remove_prefix(d.length);
    char32_t c = d.c == U'\t' ? U' ' : d.c;
    if (const char32_t capital = Capital(c); capital != c) {
      c = capital;
      ++out.lowered;
    }
    if (Usable(c)) {
      out.cp437 += static_cast<char>(*UnicodeToCp437(c));
    } else {
      out.problems.push_back(
          {line.number, column,
           Because("the character {1} cannot be shown or typed in the game", {Named(d.c)})});
      out.cp437 += kStandIn;
    }
    ++column;
  }
}

// The first byte that makes the text something other than UTF-8 text, if any.
std::optional<BankProblem> NotText(std::string_view text) {
  TextLines lines(text);
  while (const std::optional<TextLine> line = lines.Next()) {
    std::string_view rest = line->text;
    int column = 1;
    while (!rest.empty()) {
      if (rest.front() == '\0') {
        return BankProblem{line->number, column, Because("this is not a text file (a zero byte)")};
      }
      const std::optional<Decoded> d = DecodeOne(rest);
      if (!d) {
        return BankProblem{line->number, column,
                           Because("this is not UTF-8 text (save the file as UTF-8)")};
      }
      rest.remove_prefix(d->length);
      ++column;
    }
  }
  return std::nullopt;
}

}  // namespace

QuestionSetReport ReadQuestionSet(std::string_view utf8) {
  QuestionSetReport report;
  if (utf8.starts_with(kByteOrderMark)) utf8.remove_prefix(kByteOrderMark.size());
  if (std::optional<BankProblem> problem = NotText(utf8)) {
    report.problems.push_back(std::move(*problem));
    report.not_text = true;
    return report;
  }

  Decoding decoding;
  bool named = false;
  TextLines lines(utf8);
  while (const std::optional<TextLine> line = lines.Next()) {
    if (!line->text.empty() && line->text.front() == '#') {
      if (!named) decoding.name = NameFrom(line->text);
      named = named || !decoding.name.empty();
      decoding.cp437 += '#';
    } else {
      DecodeItemLine(*line, decoding);
    }
    decoding.cp437 += '\n';
  }

  std::vector<BankProblem> problems = std::move(decoding.problems);
  const std::size_t unreadable = problems.size();
  std::vector<QuestionPair> pairs = ParseQuestionBank(decoding.cp437, &problems);
  const bool lines_left_out = problems.size() > unreadable;
  std::vector<BankProblem> checked = CheckQuestionPairs(pairs, &report.question_marks);
  problems.insert(problems.end(), checked.begin(), checked.end());
  if (pairs.size() > kMostPairs) {
    problems.push_back({pairs[kMostPairs].line, pairs[kMostPairs].question_column,
                        Because("a set holds at most {1} pairs", {std::to_string(kMostPairs)})});
  }
  if (pairs.empty() && !lines_left_out) {
    problems.push_back({1, 1, Because("the file holds no questions")});
  }

  std::stable_sort(problems.begin(), problems.end(), [](const auto& a, const auto& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  if (problems.size() > kMaxListedProblems) {
    report.unlisted = static_cast<int>(problems.size() - kMaxListedProblems);
    problems.resize(kMaxListedProblems);
  }
  report.problems = std::move(problems);
  report.lowered = decoding.lowered;
  report.set.name = std::move(decoding.name);
  report.set.pairs = std::move(pairs);
  return report;
}

}  // namespace zeko
