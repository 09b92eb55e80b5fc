#include "formats/question_format.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zeko {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Splits one bank line into its items; nullopt (with a reason) when it cannot be read.
std::optional<std::vector<std::string>> SplitItems(std::string_view line, std::string& why) {
  std::vector<std::string> items;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::string item;
    if (i < line.size() && line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        why = "a double quote is not closed";
        return std::nullopt;
      }
      item = std::string(TrimBlanks(line.substr(i + 1, close - i - 1)));
      i = close + 1;
      while (i < line.size() && line[i] == ' ') ++i;
      if (i < line.size() && line[i] != ',') {
        why = "text after a closing double quote";
        return std::nullopt;
      }
    } else {
      std::size_t comma = line.find(',', i);
      std::size_t end = comma == std::string_view::npos ? line.size() : comma;
      item = std::string(TrimBlanks(line.substr(i, end - i)));
      if (item.find('"') != std::string::npos) {
        why = "a double quote inside an item";
        return std::nullopt;
      }
      if (item.find(':') != std::string::npos) {
        why = "an item with a colon must be in double quotes";
        return std::nullopt;
      }
      i = end;
    }
    if (item.empty()) {
      why = "an empty item";
      return std::nullopt;
    }
    items.push_back(std::move(item));
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  if (items.size() % 2 != 0 || items.size() > 6) {
    why = "a line holds one to three whole pairs, found " + std::to_string(items.size()) + " items";
    return std::nullopt;
  }
  return items;
}

}  // namespace

std::vector<QuestionPair> ParseQuestionBank(std::string_view text,
                                            std::vector<BankProblem>* problems) {
  std::vector<QuestionPair> bank;
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (TrimBlanks(line).empty() || line.front() == '#') continue;
    std::string why;
    auto items = SplitItems(line, why);
    if (!items) {
      if (problems) problems->push_back({number, why});
      continue;
    }
    for (std::size_t k = 0; k < items->size(); k += 2) {
      bank.push_back({(*items)[k], (*items)[k + 1], number});
    }
  }
  return bank;
}

const std::array<std::string, 24>& QuestionPrefixes() {
  // CP437: 0x8E is Ä, 0x99 is Ö.
  static const std::array<std::string, 24> prefixes = {
      "",
      "MIK\x8E MERI",
      "MIK\x8E MAA:",
      "SUOMENNA:",
      "MIK\x8E KAUPUNKI:",
      "LOMAKOHTEEN MAA",
      "MIK\x8E KUNTA:",
      "KUKA KIRJOITTI",
      "KUKA LOI ROMAANIHENKIL\x99N",
      "MILLOIN",
      "MIK\x8E ON",
      "KUKA ON",
      "MISS\x8E",
      "KUKA OLI",
      "MIK\x8E LAJI:",
      "MONTAKO",
      "MIT\x8E ON",
      "KUKA OHJASI ELOKUVAN",
      "MIESP\x8E\x8E"
      "OSA",
      "MIT\x8E TARKOITTAA",
      "ONKO",
      "MIK\x8E ALKUAINE ON",
      "MIK\x8E EL\x8EINROTU ON",
      "OLIKO",
  };
  return prefixes;
}

std::string ExpandAnswer(std::string_view answer) {
  if (answer == "K") return std::string(kYesWord);
  if (answer == "E") return std::string(kNoWord);
  return std::string(answer);
}

int PrefixCode(std::string_view question) {
  // A number as the old number reader saw it: blanks skipped, an optional sign,
  // digits and a decimal point; it stops at the first character that cannot go on.
  std::string_view s = question.substr(0, 2);
  std::string number;
  bool digits = false;
  bool point = false;
  for (char c : s) {
    if (c == ' ') continue;
    if (number.empty() && (c == '+' || c == '-')) {
      number.push_back(c);
    } else if (IsDigit(c)) {
      number.push_back(c);
      digits = true;
    } else if (c == '.' && !point) {
      number.push_back(c);
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  // Halves go to the even neighbour, as the old rounding did.
  return static_cast<int>(std::nearbyint(std::stod(number)));
}

std::string ExpandQuestion(std::string_view question, const std::array<std::string, 24>& prefixes) {
  std::string text(question);
  int code = PrefixCode(text);
  if (code >= 1 && code <= 23) {
    // A one-character item ("1") has a code but no rest; it must not read past its end.
    text = prefixes[static_cast<std::size_t>(code)] + " " +
           text.substr(std::min<std::size_t>(2, text.size()));
  }
  text += '?';
  return text;
}

std::string CutQuestionLine(std::string& text) {
  std::size_t cut = std::min(kLineWidth, text.size());
  for (std::size_t c = cut; c >= 1; --c) {
    if (text[c - 1] == ' ' || text[c - 1] == '-') {
      cut = c;
      break;
    }
  }
  std::string line = text.substr(0, cut);
  text.erase(0, cut);
  return line;
}

std::vector<std::string> WrapQuestion(std::string text) {
  std::vector<std::string> lines;
  while (text.size() >= kLastLineLimit) lines.push_back(CutQuestionLine(text));
  lines.push_back(text);
  return lines;
}

}  // namespace zeko
