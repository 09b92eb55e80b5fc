// The checks every question pair must pass before the game may draw it.
#include <array>
#include <map>

#include "formats/question_set.h"
#include "formats/text_scan.h"
#include "platform/cp437.h"

namespace zeko {
namespace {

constexpr std::size_t kLongestWord = 20;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the expanded question goes into the box: at most three lines, none wider
// than the box, the last no wider than the last line may be.
bool FitsTheBox(const std::string& expanded) {
  const std::vector<std::string> lines = WrapQuestion(expanded);
  if (lines.size() > kQuestionBoxLines) return false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::size_t limit = k + 1 == lines.size() ? kLastLineLimit - 1 : kLineWidth;
    if (lines[k].size() > limit) return false;
  }
  return true;
}

// How many characters the question would have to lose from its end to fit.
std::size_t Overflow(const std::string& expanded) {
  // No text of more than three full lines fits, so the search starts there.
  const std::string body = expanded.substr(0, expanded.size() - 1);  // without the '?'
  std::size_t keep = std::min(body.size(), kQuestionBoxLines * kLineWidth);
  while (keep > 0 && !FitsTheBox(body.substr(0, keep) + "?")) --keep;
  return body.size() - keep;
}

// A digit first makes the game read the first two characters as a prefix code; only
// two digits directly followed by a letter are meant as one.
bool MisreadAsCode(std::string_view question) {
  const int code = PrefixCode(question);
  if (code < 1 || code > 23) return false;
  return !(question.size() > 2 && IsDigit(question[0]) && IsDigit(question[1]) &&
           !IsDigit(question[2]) && question[2] != ' ');
}

// The longest word of an expanded question (runs between blanks and hyphens).
std::string_view LongestWord(std::string_view text) {
  std::string_view longest;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ' || text[i] == '-') {
      if (i - start > longest.size()) longest = text.substr(start, i - start);
      start = i + 1;
    }
  }
  return longest;
}

}  // namespace

bool AsksYesOrNo(std::string_view question) {
  // Question words that take the same suffix but ask for something else.
  static constexpr std::array<std::string_view, 14> kAskingWords = {
      "MONTAKO",       "KUMPIKO",    "KUINKAKO",      "MIK\x8EK\x99", "MIKSIK\x99",
      "MISS\x8EK\x99", "MITENK\x99", "MONESKO",       "KUKAKO",       "MILLOINKO",
      "MIT\x8EK\x99",  "KENENK\x99", "MIST\x8EK\x99", "MIHINK\x99"};
  const std::string_view first = question.substr(0, question.find_first_of(" ?"));
  if (!first.ends_with("KO") && !first.ends_with("K\x99")) return false;
  for (std::string_view word : kAskingWords) {
    if (first == word) return false;
  }
  return question.find(" VAI ") == std::string_view::npos;
}

std::vector<BankProblem> CheckQuestionPairs(std::vector<QuestionPair>& pairs, int* question_marks) {
  std::vector<BankProblem> problems;
  std::map<std::string, int> seen;  // expanded question -> its line
  for (QuestionPair& p : pairs) {
    if (p.question.ends_with('?')) {
      p.question = std::string(
          TrimRight(std::string_view(p.question).substr(0, p.question.size() - 1), " "));
      if (question_marks) ++*question_marks;
      if (p.question.empty()) {
        problems.push_back({p.line, p.question_column, Because("an empty item")});
        continue;
      }
    }
    const auto at_question = [&](Reason why) {
      problems.push_back({p.line, p.question_column, std::move(why)});
    };
    const auto at_answer = [&](Reason why) {
      problems.push_back({p.line, p.answer_column, std::move(why)});
    };

    if (MisreadAsCode(p.question)) {
      at_question(Because(
          "a question beginning with {1} is read as the prefix \"{2}\": begin it with a word",
          {Cp437ToUtf8(Trim(std::string_view(p.question).substr(0, 2))),
           Cp437ToUtf8(QuestionPrefixes()[static_cast<std::size_t>(PrefixCode(p.question))])}));
    }
    const std::string expanded = ExpandQuestion(p.question, QuestionPrefixes());
    if (const std::string_view word = LongestWord(expanded); word.size() > kLongestWord) {
      at_question(Because("the word {1} is longer than {2} characters",
                          {Cp437ToUtf8(word), std::to_string(kLongestWord)}));
    } else if (!FitsTheBox(expanded)) {
      at_question(Because("the question is {1} characters too long for the question box",
                          {std::to_string(Overflow(expanded))}));
    }
    if (p.answer.size() > kAnswerFieldWidth) {
      at_answer(Because("the answer is {1} characters long, the answer field holds {2}",
                        {std::to_string(p.answer.size()), std::to_string(kAnswerFieldWidth)}));
    }
    if (AsksYesOrNo(expanded) && p.answer != "K" && p.answer != "E") {
      at_answer(Because("a yes/no question is answered K (yes) or E (no)"));
    }
    if (const auto [it, fresh] = seen.emplace(expanded, p.line); !fresh) {
      at_question(Because("the same question as on line {1}", {std::to_string(it->second)}));
    }
  }
  return problems;
}

}  // namespace zeko
