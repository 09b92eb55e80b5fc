// The question bank's text format and the pure steps of a question's life:
// reading the bank, expanding the answer and the prefix code, and cutting the
// expanded question into the lines of the question box. No screen, no state, so
// the build-time bank checker uses exactly what the game uses.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/result.h"

namespace zeko {

struct QuestionPair {
  std::string question;  // CP437, as stored (possibly with a two-digit prefix code)
  std::string answer;    // CP437, as stored ("K"/"E" for yes/no)
  int line = 0;          // source line, for messages
  int question_column = 0;  // where each item begins on that line
  int answer_column = 0;
};

// Where a bank line cannot be read and why (in English until the program says it).
struct BankProblem {
  int line = 0;
  int column = 0;  // of the byte the problem begins at; 1 for the line as a whole
  Reason reason;
};

// Reads the bank: lines of one to three pairs, items separated by commas, blanks
// around an item dropped, double quotes around an item (not part of it). Empty
// lines and lines whose first character is '#' are skipped. Lines that cannot be
// read are left out and reported in *problems (when given).
std::vector<QuestionPair> ParseQuestionBank(std::string_view text,
                                            std::vector<BankProblem>* problems = nullptr);

// The 23 prefixes, CP437, element k for code k (element 0 is empty).
const std::array<std::string, 24>& QuestionPrefixes();

// What the yes/no letters of the bank stand for (CP437).
inline constexpr std::string_view kYesWord = "KYLL\x8E";
inline constexpr std::string_view kNoWord = "EI";

// "K" -> "KYLLÄ", "E" -> "EI", anything else unchanged.
std::string ExpandAnswer(std::string_view answer);

// The first two characters read as a decimal number, rounded to a whole number;
// a text that does not begin with a number reads 0.
int PrefixCode(std::string_view question);

// Prefix of codes 1..23 + one blank + the rest, then the question mark.
std::string ExpandQuestion(std::string_view question, const std::array<std::string, 24>& prefixes);

// Texts of 21 or more characters are cut one line at a time: the line is the
// first C characters, C the last blank or hyphen within the first 30, else 30.
inline constexpr std::size_t kLastLineLimit = 21;  // shorter than this: the last line
inline constexpr std::size_t kLineWidth = 30;
// Takes the next line off the front of `text` (which must be 21 or more long).
std::string CutQuestionLine(std::string& text);
// All lines of an expanded question as the question box shows them.
std::vector<std::string> WrapQuestion(std::string text);

}  // namespace zeko
