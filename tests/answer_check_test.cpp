/*
 * Drives CheckAnswer from start to finish on a simulated machine: the correct answer is put in the
 * game state, the keys are queued, and the call then reads them and returns a verdict. The order
 * matters, since the answer and the keys must both be in place before the call. A table covers
 * ordinary answers, and separate tests cover the special codes and the field's length limit.
 */
#include "game/answer_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/test_support.h"

namespace zeko {
namespace {

using test::Cp;

struct Case {
  const char* name;
  std::string correct;  // CorrectAnswer as the draw leaves it (UTF-8 here)
  std::string typed;    // keys, Enter included where the field needs it
  Verdict verdict;
  // Independent of the verdict: PIRU is judged correct when it is the answer, yet still brings up
  // the warning.
  bool warning;
};
// Failures name the case instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AnswerCheck : public ::testing::TestWithParam<Case> {};

TEST_P(AnswerCheck, JudgesTheTypedAnswer) {
  const Case& c = GetParam();
  test::SimRun run;
  run.s().CorrectAnswer = Cp(c.correct);
  run.Type(Cp(c.typed));
  EXPECT_EQ(CheckAnswer(run.g()), c.verdict);
  // The warning screen saves the page in its own snapshot slot while it is up.
  EXPECT_EQ(std::filesystem::exists(run.folder / "SCRBC 5"), c.warning);
  // Leftover keys would mean the field ended early or the warning waited for no key it was given.
  EXPECT_TRUE(run.machine.Keys().Empty()) << "keys left after the answer field";
}

// A lone K or E stands for yes or no only when the answer itself is KYLLÄ or EI, so K is wrong for
// KOIRA. Blanks and letter case count: "PORI " fails, and lower-case hullu raises no warning.
const Case kCases[] = {
    {"YesLetter", "KYLLÄ", "K\r", Verdict::Correct, false},
    {"YesWord", "KYLLÄ", "KYLLÄ\r", Verdict::Correct, false},
    {"YesQuestionNoLetter", "KYLLÄ", "E\r", Verdict::Wrong, false},
    {"YesQuestionNoWord", "KYLLÄ", "EI\r", Verdict::Wrong, false},
    {"NoLetter", "EI", "E\r", Verdict::Correct, false},
    {"NoWord", "EI", "EI\r", Verdict::Correct, false},
    {"NoQuestionYesLetter", "EI", "K\r", Verdict::Wrong, false},
    {"OneLetterAnswer", "O", "O\r", Verdict::Correct, false},
    {"KIsNotYesForOtherAnswers", "KOIRA", "K\r", Verdict::Wrong, false},
    {"CheatPlain", "PORI", "=Q!+\r", Verdict::Correct, false},
    {"CheatYes", "KYLLÄ", "=Q!+\r", Verdict::Correct, false},
    {"CheatNo", "EI", "=Q!+\r", Verdict::Correct, false},
    {"RudeWordIsWrong", "PORI", "HULLU\r", Verdict::Wrong, true},
    {"RudeWordSecondGroup", "PORI", "HELVETTI\r", Verdict::Wrong, true},
    {"RudeWordLowerCaseIsOrdinary", "PORI", "hullu\r", Verdict::Wrong, false},
    {"RudeWordThatIsTheAnswer", "PIRU", "PIRU\r", Verdict::Correct, true},
    {"TrailingBlank", "PORI", "PORI \r", Verdict::Wrong, false},
    {"LeadingBlank", "PORI", " PORI\r", Verdict::Wrong, false},
    {"Empty", "PORI", "\r", Verdict::Wrong, false},
    {"PlainMatch", "PORI", "PORI\r", Verdict::Correct, false},
};

// GoogleTest needs these names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AnswerCheck, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnswerCheckSpecial, CheatAnswerBecomesTheCorrectAnswer) {
  test::SimRun run;
  run.s().CorrectAnswer = "MESSUPAITA";
  run.Type("=Q!+\r");
  CheckAnswer(run.g());
  // The typed code must be gone from InputText, replaced by the real answer.
  EXPECT_EQ(run.s().InputText, "MESSUPAITA");
}

TEST(AnswerCheckSpecial, MasterCodeGreetsBlinkingOnRow25) {
  test::SimRun run;
  run.s().CorrectAnswer = "PORI";
  run.Type(std::string(ZEKO_MASTER_CODE) + "\r");
  EXPECT_EQ(CheckAnswer(run.g()), Verdict::Correct);
  // The greeting is 26 characters, filling columns 30 to 55, so the attribute checks below look at
  // its first and last cells.
  EXPECT_EQ(run.Text(25, 30, 26), "* H E L L O  M A S T E R *");
  EXPECT_EQ(run.Attr(25, 30), 0x82);  // blinking green on black
  EXPECT_EQ(run.Attr(25, 55), 0x82);
}

TEST(AnswerCheckSpecial, NearMissOfTheMasterCodeIsAnOrdinaryWrongAnswer) {
  std::string almost = ZEKO_MASTER_CODE;
  // Swaps the last character for one that surely differs, keeping the length the same whatever the
  // code is.
  almost.back() = almost.back() == 'A' ? 'B' : 'A';
  test::SimRun run;
  run.s().CorrectAnswer = "PORI";
  run.Type(almost + "\r");
  EXPECT_EQ(CheckAnswer(run.g()), Verdict::Wrong);
  EXPECT_NE(run.Text(25, 30, 26), "* H E L L O  M A S T E R *");
}

// The answer is exactly as long as the field, so it is judged without Enter.
TEST(AnswerCheckSpecial, TwentySeventhCharacterEndsTheField) {
  const std::string answer = "ABCDEFGHIJKLMNOPQRSTUVWXYZA";  // 27 characters
  test::SimRun run;
  run.s().CorrectAnswer = answer;
  run.Type(answer + "\r");
  EXPECT_EQ(CheckAnswer(run.g()), Verdict::Correct);
  // The field ended by itself: the Enter is still waiting.
  EXPECT_EQ(run.machine.Keys().Waiting(), 1u);
}

}  // namespace
}  // namespace zeko
