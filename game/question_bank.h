// The question bank built into the program, the prefix table, the draw that
// avoids the last 20 questions, and the question box the question is typed into.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/question_format.h"
#include "run/game.h"

namespace zeko {

// The bank as built into the program (CP437), in order: pair 1 is element 0.
const std::vector<QuestionPair>& QuestionBank();

// The pairs this run draws from: the run's own question set, else the built-in bank.
const std::vector<QuestionPair>& PairsInPlay(const Game& g);
// How many of them the draw chooses among (the built-in bank's last pair is never asked).
int16_t BankSizeInPlay(const Game& g);

void FillPrefixTable(Game& g);
void DrawQuestion(Game& g);
void ShowQuestion(Game& g);

}  // namespace zeko
