// The question bank built into the program, the prefix table, the draw that
// avoids the last 20 questions, and the question box the question is typed into.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/game.h"
#include "formats/question_format.h"

namespace zeko {

// The bank as built into the program (CP437), in order: pair 1 is element 0.
const std::vector<QuestionPair>& QuestionBank();

void FillPrefixTable(Game& g);
void DrawQuestion(Game& g);
void ShowQuestion(Game& g);

}  // namespace zeko
