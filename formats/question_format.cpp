#include "formats/question_format.h"

#include <algorithm>
#include <cmath>

#include "formats/text_scan.h"

namespace zeko {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only the space separates items: a tab is part of the text.
constexpr std::string_view kSpace = " ";

struct PlacedItem {
  std::string text;
  int column = 0;
};
using Item = Result<PlacedItem, BankProblem>;
using Items = Result<std::vector<PlacedItem>, BankProblem>;

BankProblem Problem(TextPosition at, Reason why) { return {at.line, at.column, std::move(why)}; }

// One item at the cursor, quoted or not, and the blanks after a quoted one.
Item TakeItem(LineCursor& line) {
  auto refused = [](TextPosition at, Reason why) {
    return Item::Failed(Problem(at, std::move(why)));
  };
  line.SkipBlanks(kSpace);
  const TextPosition at = line.Where();
  std::string item;
  if (line.Peek() == '"') {
    const std::optional<std::string> quoted = line.TakeQuoted(LineCursor::Escapes::kNone);
    if (!quoted) return refused(at, Because("a double quote is not closed"));
    item = std::string(Trim(*quoted, kSpace));
    line.SkipBlanks(kSpace);
    if (!line.AtEnd() && line.Peek() != ',')
      return refused(line.Where(), Because("text after a closing double quote"));
  } else {
    const std::string_view raw = line.TakeUntil(',');
    if (const std::size_t quote = raw.find('"'); quote != std::string_view::npos)
      return refused(line.WhereIn(raw, quote), Because("a double quote inside an item"));
    if (const std::size_t colon = raw.find(':'); colon != std::string_view::npos)
      return refused(line.WhereIn(raw, colon),
                     Because("an item with a colon must be in double quotes"));
    item = std::string(Trim(raw, kSpace));
  }
  if (item.empty()) return refused(at, Because("an empty item"));
  return Item{PlacedItem{std::move(item), at.column}, {}};
}

// Splits one bank line into its items, or says where and why it cannot be read.
Items SplitItems(const TextLine& text) {
  LineCursor line(text);
  std::vector<PlacedItem> items;
  do {
    Item item = TakeItem(line);
    if (!item) return Items::Failed(std::move(item.error));
    items.push_back(std::move(*item.value));
  } while (line.Skip(','));
  if (items.size() % 2 != 0) {
    return Items::Failed(
        Problem({text.number, items.back().column}, Because("a question without an answer")));
  }
  if (items.size() > 6) {
    return Items::Failed(Problem(
        {text.number, items[6].column},
        Because("a line holds one to three pairs, found {1}", {std::to_string(items.size() / 2)})));
  }
  return Items{std::move(items), {}};
}

}  // namespace

std::vector<QuestionPair> ParseQuestionBank(std::string_view text,
                                            std::vector<BankProblem>* problems) {
  std::vector<QuestionPair> bank;
  TextLines lines(text);
  while (const std::optional<TextLine> line = lines.Next()) {
    // A comment's '#' stands first: an indented one is a line of items.
    if (Trim(line->text, kSpace).empty() || line->text.front() == '#') continue;
    Items items = SplitItems(*line);
    if (!items) {
      if (problems) problems->push_back(std::move(items.error));
      continue;
    }
    for (std::size_t k = 0; k < items.value->size(); k += 2) {
      const PlacedItem& question = (*items.value)[k];
      const PlacedItem& answer = (*items.value)[k + 1];
      bank.push_back({question.text, answer.text, line->number, question.column, answer.column});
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
