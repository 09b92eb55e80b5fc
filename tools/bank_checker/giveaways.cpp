#include "tools/bank_checker/giveaways.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"

namespace zeko {
namespace {

constexpr char kAUmlaut = '\x8E';
constexpr char kOUmlaut = '\x99';

bool IsYesNo(const std::string& answer) { return answer == "K" || answer == "E"; }

bool IsNumber(const std::string& answer) {
  return !answer.empty() &&
         std::all_of(answer.begin(), answer.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsVowel(char c) {
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y' || c == kAUmlaut ||
         c == kOUmlaut;
}

std::vector<std::string> Split(const std::string& text, const std::string& separators) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + separators[0]) {
    if (separators.find(c) == std::string::npos) {
      word.push_back(c);
      continue;
    }
    const auto first = word.find_first_not_of("().:?'");
    const auto last = word.find_last_not_of("().:?'");
    if (first != std::string::npos) words.push_back(word.substr(first, last - first + 1));
    word.clear();
  }
  return words;
}

// The question as shown, without its question mark, in blank-separated words.
std::vector<std::string> ShownWords(const QuestionPair& p) {
  return Split(ExpandQuestion(p.question, QuestionPrefixes()), " ");
}

// The question's own words, without the prefix of its code, cut at blanks and
// hyphens so that the parts of a compound count as words.
std::vector<std::string> NameWords(const std::string& question) {
  int code = PrefixCode(question);
  bool coded = code >= 1 && code <= 23;
  return Split(coded ? question.substr(2) : question, " -");
}

// The question's own words, without the prefix of its code: a code's prefix is the
// shared frame of its family ("PÄÄKAUPUNKI LIMA"), not a likeness of two questions.
std::vector<std::string> OwnWords(const std::string& question) {
  int code = PrefixCode(question);
  bool coded = code >= 1 && code <= 23;
  return Split(coded ? question.substr(2) : question, " ");
}

// The case endings that leave a name's letters intact: genitive, the locatives
// and the translative, after an I when the name ends in a consonant ("BUDAPESTIN").
// Partitive, essive and illative are left out, as they make other words of names
// ("AINOA", "PERUNA", "TURKKIIN").
bool IsNameWithEnding(const std::string& word, const std::string& name) {
  if (word == name) return true;
  if (name.size() < 3 || word.size() <= name.size() || word.compare(0, name.size(), name) != 0) {
    return false;
  }
  static const std::array<std::string, 11> kEndings = {
      "N", "SSA", "SS\x8E", "STA", "ST\x8E", "LLA", "LL\x8E", "LTA", "LT\x8E", "LLE", "KSI"};
  std::string ending = word.substr(name.size());
  bool vowel_stem = IsVowel(name.back());
  for (const std::string& e : kEndings) {
    if (ending == (vowel_stem ? e : "I" + e)) return true;
  }
  return false;
}

bool NamesAnswer(const std::vector<std::string>& text, const std::string& answer) {
  const std::vector<std::string> name = Split(answer, " -");
  if (name.empty() || text.size() < name.size()) return false;
  for (std::size_t at = 0; at + name.size() <= text.size(); ++at) {
    bool match = true;
    for (std::size_t k = 0; k + 1 < name.size() && match; ++k) match = text[at + k] == name[k];
    if (match && IsNameWithEnding(text[at + name.size() - 1], name.back())) return true;
  }
  return false;
}

int WordsApart(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return -1;
  int apart = 0;
  for (std::size_t k = 0; k < a.size(); ++k) apart += a[k] != b[k];
  return apart;
}

std::string Quote(const std::string& cp437) { return "\"" + Cp437ToUtf8(cp437) + "\""; }

}  // namespace

std::vector<Giveaway> FindGiveaways(const std::vector<QuestionPair>& bank) {
  std::vector<std::vector<std::string>> shown, names, own;
  for (const QuestionPair& p : bank) {
    shown.push_back(ShownWords(p));
    names.push_back(NameWords(p.question));
    own.push_back(OwnWords(p.question));
  }
  std::vector<Giveaway> found;
  auto report = [&found](const QuestionPair& p, const QuestionPair& other, std::string message) {
    found.push_back({p.line, other.line, message + " (line " + std::to_string(other.line) + ")"});
  };
  for (std::size_t j = 0; j < bank.size(); ++j) {
    const QuestionPair& later = bank[j];
    for (std::size_t i = 0; i < j; ++i) {
      const QuestionPair& earlier = bank[i];
      if (IsYesNo(earlier.answer) && IsYesNo(later.answer)) {
        if (WordsApart(shown[i], shown[j]) == 1) {
          report(later, earlier,
                 "yes/no questions that differ in one word: " + Quote(later.question) + " and " +
                     Quote(earlier.question));
        } else if (shown[i].size() > 1 && shown[j].size() > 1 && shown[i][1] == shown[j][1]) {
          report(later, earlier, "a second yes/no question about " + Quote(shown[j][1]));
        }
      }
      if (!(IsYesNo(earlier.answer) && IsYesNo(later.answer)) && WordsApart(own[i], own[j]) == 1 &&
          own[j].size() >= 5) {
        report(later, earlier,
               "questions that differ in one word: " + Quote(later.question) + " and " +
                   Quote(earlier.question));
      }
      if (!IsYesNo(earlier.answer) && !IsNumber(earlier.answer) && earlier.answer == later.answer) {
        report(later, earlier, "the answer " + Quote(later.answer) + " a second time");
      }
      // Both ways: a question may name an answer that comes before or after it.
      for (auto [asker, owner] : {std::pair{j, i}, std::pair{i, j}}) {
        const std::string& answer = bank[owner].answer;
        if (IsYesNo(answer) || IsNumber(answer)) continue;
        if (NamesAnswer(names[asker], answer)) {
          report(
              bank[asker], bank[owner],
              "the question " + Quote(bank[asker].question) + " names the answer " + Quote(answer));
        }
      }
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Giveaway& a, const Giveaway& b) { return a.line < b.line; });
  return found;
}

}  // namespace zeko
