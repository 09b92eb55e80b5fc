// Pairs of the question bank that give each other away. The draw keeps only the
// last 20 questions apart, so any two pairs can meet in one game, and the verdict
// shows each answer: a later question must not be answered by an earlier one.
#pragma once

#include <string>
#include <vector>

#include "formats/question_format.h"

namespace zeko {

struct Giveaway {
  int line = 0;         // the pair reported
  int other_line = 0;   // the pair that gives it away, or that it gives away
  std::string message;  // UTF-8
};

// Finds, for every two pairs of `bank`:
//  - two yes/no questions whose texts differ in one word ("ONKO VALAS NISÄKÄS" and
//    "ONKO VALAS KALA"), or that ask about the same subject, their second word
//    ("ONKO KOLI ..." and "SIJAITSEEKO KOLI ...");
//  - any two other questions of five words or more whose own words (those after a
//    code's prefix) differ in one word ("MIKÄ ON MAAILMAN SYVIN JÄRVI" and "MIKÄ ON
//    SUOMEN SYVIN JÄRVI"): in a line that long one changed word goes unseen, and the
//    second reads as the first again. Short families ("MIKÄ ON X:N PÄÄKAUPUNKI")
//    show their one word plainly;
//  - a question text that names another pair's answer, as a word of its own or with a
//    case ending ("BUDAPESTIN" for BUDAPEST, "SIBELIUS-MONUMENTIN" for SIBELIUS);
//  - the same answer for two questions.
// Yes/no answers and numbers are no names: a year in a film's title is no hint.
std::vector<Giveaway> FindGiveaways(const std::vector<QuestionPair>& bank);

}  // namespace zeko
