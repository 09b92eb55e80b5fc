// Build step: checks the question bank source before it is embedded, so a bank
// the draw or the question box cannot handle, or one whose pairs give each other
// away, never reaches the program. Reads the bank with the game's own parser and
// prints "file:line: problem" for each fault.
#include <array>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/question_format.h"
#include "formats/question_set.h"
#include "platform/cp437.h"
#include "tools/bank_checker/giveaways.h"

namespace {

using zeko::QuestionPair;

// The bank is checked in CP437, where capital Ä and Ö take one byte each. They are the only
// letters let through besides A-Z, so lower case is refused.
constexpr char kAUmlaut = '\x8E';
constexpr char kOUmlaut = '\x99';

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || c == kAUmlaut || c == kOUmlaut; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAllowed(char c) {
  if (IsLetter(c) || IsDigit(c)) return true;
  switch (c) {
    case ' ':
    case '\'':
    case '-':
    case '.':
    case '(':
    case ')':
    case '%':
    case '=':
    case ':':
    case ',':
      return true;
    default:
      return false;
  }
}

// The numbers hang together: per_code adds up to coded, and coded plus written to pairs (268 + 208
// = 476), so adding or removing a pair means changing several of them. A code missing from
// per_code must have no questions. Code 20 has 42 questions and yes_no_code20 is 42 too, so each
// of those has to be answered K or E.
struct Expected {
  int pairs = 476;
  int coded = 268;
  int written = 208;
  std::map<int, int> per_code = {{2, 11}, {4, 2},   {7, 6},   {10, 137}, {11, 5},  {13, 2}, {15, 2},
                                 {16, 2}, {17, 27}, {18, 14}, {19, 1},   {20, 42}, {21, 17}};
  int yes = 40;
  int no = 37;
  int yes_no_code20 = 42;
};

// The telling rows the bank must hold exactly, in UTF-8.
const std::array<std::pair<const char*, const char*>, 5> kTellingRows = {{
    {"10ALBA", "MESSUPAITA"},
    {"04SATAKUNNAN MUSEO", "PORI"},
    {"20LENTÄVÄKOIRA LEPAKKO", "K"},
    {"PESIIKÖ JÄNIS MAALUOLASSA", "E"},
    {"MIKÄ PERSPEKT.: ESINEET KUV. VIISTOSTI YLHÄÄLTÄ", "LINTUPERSPEKTIIVI"},
}};

// Keeps only a count; the messages go straight to stderr, and a count above zero makes main return
// 1.
class Report {
 public:
  explicit Report(std::string file) : file_(std::move(file)) {}
  void At(int line, const std::string& message) {
    std::cerr << file_ << ":" << line << ": " << message << "\n";
    ++count_;
  }
  void File(const std::string& message) {
    std::cerr << file_ << ": " << message << "\n";
    ++count_;
  }
  int count() const { return count_; }

 private:
  std::string file_;
  int count_ = 0;
};

std::string Show(const std::string& cp437) {
  std::string out(1, '"');
  out += zeko::Cp437ToUtf8(cp437);
  out += '"';
  return out;
}

// Stops at the first bad character, so one text gives at most one such message.
void CheckCharacters(Report& r, const QuestionPair& p, const std::string& item) {
  for (char c : item) {
    if (!IsAllowed(c)) {
      r.At(p.line,
           "character '" + zeko::Cp437ToUtf8(std::string(1, c)) + "' not allowed in " + Show(item));
      return;
    }
  }
}

// For an empty question q[0] is the string's terminating null, which is no digit, letter or
// apostrophe, so the pair is reported as a bad beginning rather than read out of range.
void CheckPair(Report& r, const QuestionPair& p) {
  CheckCharacters(r, p, p.question);
  CheckCharacters(r, p, p.answer);
  const std::string& q = p.question;
  if (IsDigit(q[0])) {
    int code = zeko::PrefixCode(q);
    // The length is tested first, so q[1] here and q[2] below exist when they are read. "05" fails
    // for having no text, "5ABC" for its second character.
    if (q.size() < 3 || !IsDigit(q[1]) || code < 1 || code > 23) {
      r.At(p.line, "a question beginning with digits needs a code 01-23 and text: " + Show(q));
    } else if (q[2] == ' ') {
      r.At(p.line, "no blank between the code and the question: " + Show(q));
    }
  } else if (!IsLetter(q[0]) && q[0] != '\'') {
    r.At(p.line, "a question begins with a letter, an apostrophe or a code: " + Show(q));
  }
  if (p.answer.size() > 20) r.At(p.line, "answer longer than 20 characters: " + Show(p.answer));

  std::string expanded = zeko::ExpandQuestion(q, zeko::QuestionPrefixes());
  std::string word;
  // Goes one step past the end so that the last word is measured too. Blanks and hyphens both end
  // a word: 12 + 12 letters joined by a hyphen pass, 21 letters in a row do not.
  for (std::size_t i = 0; i <= expanded.size(); ++i) {
    if (i == expanded.size() || expanded[i] == ' ' || expanded[i] == '-') {
      if (word.size() > 20) r.At(p.line, "word longer than 20 characters: " + Show(word));
      word.clear();
    } else {
      word.push_back(expanded[i]);
    }
  }
  auto lines = zeko::WrapQuestion(expanded);
  if (lines.size() > 3) {
    r.At(p.line, "question needs " + std::to_string(lines.size()) + " lines: " + Show(expanded));
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Only the last line is held to 20 characters, those before it to 30. A question of a single
    // line is its own last line and gets 20.
    std::size_t limit = k + 1 == lines.size() ? 20 : 30;
    if (lines[k].size() > limit) r.At(p.line, "question line too long: " + Show(lines[k]));
  }
}

void CheckCounts(Report& r, const std::vector<QuestionPair>& bank) {
  Expected want;
  std::map<int, int> per_code;
  int coded = 0, yes = 0, no = 0, yes_no_code20 = 0;
  for (const auto& p : bank) {
    int code = zeko::PrefixCode(p.question);
    // Whatever falls outside 1-23 counts as written out, since that number is the pairs less the
    // coded ones. One question that loses its code therefore gives three faults: 267 coded, 209
    // written, and its own code one short.
    if (code >= 1 && code <= 23) {
      ++coded;
      ++per_code[code];
    }
    bool yes_no = p.answer == "K" || p.answer == "E";
    if (p.answer == "K") ++yes;
    if (p.answer == "E") ++no;
    if (yes_no && code == 20) ++yes_no_code20;
  }
  auto expect = [&r](const std::string& what, int got, int wanted) {
    if (got != wanted) {
      r.File(what + ": " + std::to_string(got) + ", should be " + std::to_string(wanted));
    }
  };
  int pairs = static_cast<int>(bank.size());
  expect("pairs", pairs, want.pairs);
  expect("questions with a code", coded, want.coded);
  expect("questions written out", pairs - coded, want.written);
  for (int code = 1; code <= 23; ++code) {
    int wanted = want.per_code.count(code) ? want.per_code[code] : 0;
    expect("questions with code " + std::to_string(code), per_code[code], wanted);
  }
  expect("answers K", yes, want.yes);
  expect("answers E", no, want.no);
  expect("yes/no questions with code 20", yes_no_code20, want.yes_no_code20);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bank_checker question_bank.txt\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  Report report(argv[1]);
  const std::string utf8{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<int> lines_with_drops;
  const std::string text = zeko::Utf8LinesToCp437(utf8, &lines_with_drops);
  for (int number : lines_with_drops) report.At(number, "a character with no CP437 form");

  std::vector<zeko::BankProblem> problems;
  auto bank = zeko::ParseQuestionBank(text, &problems);
  for (const auto& problem : problems) report.At(problem.line, problem.reason.English());

  // The checks a person's own file must pass hold for the built-in bank as well.
  std::vector<QuestionPair> checked = bank;
  for (const auto& problem : zeko::CheckQuestionPairs(checked)) {
    report.At(problem.line, problem.reason.English());
  }

  std::map<std::string, int> seen;
  for (const auto& p : bank) {
    CheckPair(report, p);
    auto [it, fresh] = seen.emplace(p.question, p.line);
    if (!fresh) {
      report.At(p.line,
                "question already on line " + std::to_string(it->second) + ": " + Show(p.question));
    }
  }
  for (const auto& [question, answer] : kTellingRows) {
    // The bank is in CP437 by now, so the UTF-8 literals are converted before comparing; an Ä
    // would otherwise be two bytes against one.
    std::string q = zeko::Utf8ToCp437(question), a = zeko::Utf8ToCp437(answer);
    bool found = false;
    for (const auto& p : bank) found = found || (p.question == q && p.answer == a);
    if (!found) report.File("missing the pair " + Show(q) + " / " + Show(a));
  }
  bool modelleerata = false;
  for (const auto& p : bank) modelleerata = modelleerata || p.question == "16MODELLEERATA";
  if (!modelleerata) report.File("missing the question \"16MODELLEERATA\"");
  CheckCounts(report, bank);
  for (const zeko::Giveaway& g : zeko::FindGiveaways(bank)) report.At(g.line, g.message);

  // The checks above do not stop at a fault, so one run lists the problems together.
  if (report.count() != 0) {
    std::cerr << argv[1] << ": " << report.count() << " problem(s) in the question bank\n";
    return 1;
  }
  return 0;
}
