#include "game/question_bank.h"

#include <algorithm>

#include "data/embedded.h"
#include "screen/announce.h"
#include "screen/colors.h"
#include "screen/console.h"
#include "screen/draw_box.h"
#include "screen/text_effects.h"

namespace zeko {

const std::vector<QuestionPair>& QuestionBank() {
  // The build checks the bank before embedding it, so nothing is reported here.
  static const std::vector<QuestionPair> bank = ParseQuestionBank(EmbeddedQuestionBank());
  return bank;
}

const std::vector<QuestionPair>& PairsInPlay(const Game& g) {
  return g.questions ? g.questions->pairs : QuestionBank();
}

int16_t BankSizeInPlay(const Game& g) {
  if (!g.questions) return 475;
  return static_cast<int16_t>(std::min(g.questions->pairs.size(), kMostPairs));
}

void FillPrefixTable(Game& g) {
  const auto& prefixes = QuestionPrefixes();
  for (std::size_t k = 1; k <= 23; ++k) g.state.PrefixTable[k] = prefixes[k];
}

void DrawQuestion(Game& g) {
  State& s = g.state;
  const auto& bank = PairsInPlay(g);

  DrawBox(g, 16, 11, 3, RED, 0);
  SetCursor(g, 13, 19);
  PrintText(g, "KYSYMYKSEN ARVONTA K\x8EYNNISS\x8E", true);

  // Never read past the bank, whatever BankSize says.
  const int pool = std::min<int>(s.BankSize, static_cast<int>(bank.size()));
  if (pool < 1) return;
  // The last 20 draws are avoided; a smaller set avoids all but one of its questions,
  // so that a free one is always left and a one-pair set asks its question each time.
  const auto recent_end = s.History.begin() + 1 + std::min(20, pool - 1);
  auto in_history = [&s, recent_end](int r) {
    return std::find(s.History.begin() + 1, recent_end, r) != recent_end;
  };
  // History from another pool could still fill the window: then take any rather than spin.
  bool any_free = false;
  for (int k = 1; k <= pool && !any_free; ++k) any_free = !in_history(k);
  int r = 0;
  do {
    r = std::min(static_cast<int>(g.rng.Next() * pool) + 1, pool);
  } while (any_free && in_history(r));

  for (std::size_t k = 20; k >= 2; --k) s.History[k] = s.History[k - 1];
  s.History[1] = static_cast<int16_t>(r);

  const QuestionPair& pair = bank[static_cast<std::size_t>(r - 1)];
  s.CorrectAnswer = ExpandAnswer(pair.answer);
  s.QuestionText = ExpandQuestion(pair.question, s.PrefixTable);
}

void ShowQuestion(Game& g) {
  State& s = g.state;
  DrawBox(g, 10, 10, 6, BLUE, 1);
  const std::string whole = s.QuestionText;  // the lines below are cut from it
  int row = 12;
  while (s.QuestionText.size() >= kLastLineLimit) {
    std::string line = CutQuestionLine(s.QuestionText);
    TypeText(g, row, 14, line);
    ++row;
  }
  TypeText(g, row, 14, s.QuestionText);
  // Said once it has been typed out, whole, never letter by letter.
  Announce(g, whole);
}

}  // namespace zeko
