// A question set in the bank's own format, as a person writes it in a text editor:
// UTF-8 (a BOM and CRLF line ends accepted), small letters taken as capitals, and
// every pair checked against what the draw, the question box and the answer field
// can handle. The built-in bank's pairs go through the same pair checks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/question_format.h"

namespace zeko {

// What the question box and the answer field hold.
inline constexpr std::size_t kQuestionBoxLines = 3;
inline constexpr std::size_t kAnswerFieldWidth = 26;
// A file with more problems than this lists these and counts the rest.
inline constexpr std::size_t kMaxListedProblems = 50;
// The draw numbers its pairs in 16 bits.
inline constexpr std::size_t kMostPairs = 32767;

struct QuestionSet {
  std::string name;  // CP437: the first comment line's text; empty when there is none
  std::vector<QuestionPair> pairs;
};

struct QuestionSetReport {
  QuestionSet set;
  std::vector<BankProblem> problems;  // in line and column order, at most kMaxListedProblems
  int unlisted = 0;                   // problems found beyond those listed
  int lowered = 0;                    // small letters taken as capitals
  int question_marks = 0;             // question marks dropped from question ends
  bool not_text = false;              // not UTF-8 text at all: its one problem says why

  bool Playable() const { return problems.empty() && unlisted == 0; }
};

// Reads and checks a whole file. A file that is not UTF-8 text (a zero byte, a
// malformed sequence) gives that one problem and no pairs.
QuestionSetReport ReadQuestionSet(std::string_view utf8);

// The checks every pair must pass, whatever its source: the question fits the box,
// the answer the field, a yes/no question has K or E, no question comes twice.
// `pairs` are CP437 with capitals; a question's trailing '?' is taken off (counted).
std::vector<BankProblem> CheckQuestionPairs(std::vector<QuestionPair>& pairs,
                                            int* question_marks = nullptr);

// Whether a question (CP437, expanded) asks yes or no: its first word ends in the
// question suffix -KO/-KÖ and is no question word ("MONTAKO"), and it offers no choice.
bool AsksYesOrNo(std::string_view expanded_question);

}  // namespace zeko
