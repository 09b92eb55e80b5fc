// Placeholder: replaced by the real routines as they land.
#include "game/question_bank.h"

namespace zeko {

const std::vector<QuestionPair>& QuestionBank() {
  static const std::vector<QuestionPair> bank;
  return bank;
}
void FillPrefixTable(Game&) {}
void DrawQuestion(Game&) {}
void ShowQuestion(Game&) {}

}  // namespace zeko
