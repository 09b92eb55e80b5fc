/*
 * Checks a turn of the game at two levels. The rules JudgeStake, ScoreTurn, GameEnds and
 * ChooseWinner run on a bare State filled from tables, with no machine behind it. PlayTurn runs
 * whole on a simulated machine: the keys for the entire turn are queued beforehand, and afterwards
 * the State and the screen are compared with what the rules give. Contestants are numbered 1 and
 * 2, so element 0 of the per-contestant arrays is filler.
 */
#include "game/turn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "game/question_bank.h"
#include "screen/colors.h"
#include "screen/console.h"
#include "show/board.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

// ---- The stake entry -------------------------------------------------------

struct StakeCase {
  const char* name;
  double score;
  int lamps1, lamps2;
  std::string typed;
  StakeEntry entry;
  double bet;  // Bet of the contestant afterwards (starts at 5)
};
// Failures name the case instead of dumping its bytes.
void PrintTo(const StakeCase& c, std::ostream* os) { *os << c.name; }

class Stake : public ::testing::TestWithParam<StakeCase> {};

// JudgeStake reads InputText and writes Bet and AttackMode of the State. The bet starts at 5, a
// value no accepted stake in the table has, so a refusal or an attack that touched it would show.
TEST_P(Stake, IsJudgedAgainstTheScore) {
  const StakeCase& c = GetParam();
  State s;
  s.GameMode = 2;
  s.CurrentPlayer = 1;
  s.Score[1] = c.score;
  s.Lamps[1] = static_cast<int16_t>(c.lamps1);
  s.Lamps[2] = static_cast<int16_t>(c.lamps2);
  s.Bet[1] = 5;
  s.InputText = c.typed;
  EXPECT_EQ(JudgeStake(s), c.entry);
  EXPECT_EQ(s.Bet[1], c.bet);
  EXPECT_EQ(s.AttackMode, c.entry == StakeEntry::Attack ? 1 : 0);
}

// 2 to the power 53. Below it a double holds every whole number exactly, so the score one less is
// the largest that can still be told from its upper neighbour.
constexpr double k2p53 = 9007199254740992.0;

// The comparison uses the number as typed and the bet its whole part: 100.5 is refused at a score
// of 100, while 7.9 becomes 7. An attack needs a capital X and at least one lamp on both sides. In
// the last case no double lies between 9007199254740991 and 9007199254740992; the typed half
// rounds up to the latter and must still be refused.
const StakeCase kStakeCases[] = {
    {"WholeScore", 100, 0, 0, "100", StakeEntry::Stake, 100},
    {"AboveScore", 100, 0, 0, "101", StakeEntry::Refused, 5},
    {"FractionAboveScore", 100, 0, 0, "100.5", StakeEntry::Refused, 5},
    {"Zero", 100, 0, 0, "0", StakeEntry::Refused, 5},
    {"BelowOne", 100, 0, 0, "0.9", StakeEntry::Refused, 5},
    {"Negative", 100, 0, 0, "-5", StakeEntry::Refused, 5},
    {"LettersOnly", 100, 0, 0, "ABC", StakeEntry::Refused, 5},
    {"Empty", 100, 0, 0, "", StakeEntry::Refused, 5},
    {"DigitsThenLetters", 100, 0, 0, "12AB", StakeEntry::Stake, 12},
    {"DecimalTakesWholePart", 100, 0, 0, "7.9", StakeEntry::Stake, 7},
    {"LeadingBlanksAndSign", 100, 0, 0, "  +40", StakeEntry::Stake, 40},
    {"BlankInsideEndsTheNumber", 100, 0, 0, "1 2", StakeEntry::Stake, 1},
    {"LowerCaseXIsZero", 100, 1, 1, "x", StakeEntry::Refused, 5},
    {"AttackOnFirstTurn", 100, 0, 0, "X", StakeEntry::Refused, 5},
    {"AttackWithoutOwnLamp", 100, 0, 3, "X", StakeEntry::Refused, 5},
    {"AttackWithoutOpponentLamp", 100, 3, 0, "X", StakeEntry::Refused, 5},
    {"AttackKeepsOldBet", 100, 1, 1, "X", StakeEntry::Attack, 5},
    {"HugeScoreAllIn", k2p53 - 1, 0, 0, "9007199254740991", StakeEntry::Stake, k2p53 - 1},
    {"HugeScoreOneAbove", k2p53 - 1, 0, 0, "9007199254740992", StakeEntry::Refused, 5},
    {"HugeScoreFractionAbove", k2p53 - 1, 0, 0, "9007199254740991.5", StakeEntry::Refused, 5},
};

// The name becomes part of the test's name, so it must be unique in its table and made of letters,
// digits or underscores, without blanks.
INSTANTIATE_TEST_SUITE_P(Cases, Stake, ::testing::ValuesIn(kStakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The scoring -----------------------------------------------------------

struct ScoreCase {
  // The stake is 30 and the multiplier 4 in every row, and both scores start at 100. A correct
  // stake gives 100 + 30 * 4 = 220 and a lamp; a wrong one leaves 70, and in mode 1 the computer
  // gets the 120 and the lamp instead. An attack moves no points: it puts out one lamp, the
  // opponent's when correct and the player's own when wrong.
  const char* name;
  int mode, player;
  Verdict verdict;
  int attack;
  int lamps1, lamps2;  // before
  double score1, score2;
  int after_lamps1, after_lamps2;
};
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class Scoring : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(Scoring, FollowsTheTable) {
  const ScoreCase& c = GetParam();
  State s;
  s.GameMode = static_cast<int16_t>(c.mode);
  s.CurrentPlayer = static_cast<int16_t>(c.player);
  s.Score = {0, 100, 100};
  s.Lamps = {0, static_cast<int16_t>(c.lamps1), static_cast<int16_t>(c.lamps2)};
  s.Bet = {0, 7, 7};
  // Reading the other contestant's 7 would give 128 instead of 220.
  s.Bet[c.player] = 30;  // only the current contestant's stake may count
  s.Multiplier = 4;
  s.AttackMode = static_cast<int16_t>(c.attack);
  ScoreTurn(s, c.verdict);
  EXPECT_EQ(s.Score[1], c.score1);
  EXPECT_EQ(s.Score[2], c.score2);
  EXPECT_EQ(s.Lamps[1], c.after_lamps1);
  EXPECT_EQ(s.Lamps[2], c.after_lamps2);
}

const ScoreCase kScoreCases[] = {
    // Against the computer: contestant 1 plays every turn.
    {"M1CorrectStake", 1, 1, Verdict::Correct, 0, 3, 2, 220, 100, 4, 2},
    {"M1CorrectAttack", 1, 1, Verdict::Correct, 1, 3, 2, 100, 100, 3, 1},
    {"M1WrongStakeFeedsComputer", 1, 1, Verdict::Wrong, 0, 3, 2, 70, 220, 3, 3},
    {"M1WrongAttackGivesComputerNothing", 1, 1, Verdict::Wrong, 1, 3, 2, 100, 100, 2, 2},
    // Two contestants: contestant 2 on turn.
    {"M2CorrectStake", 2, 2, Verdict::Correct, 0, 3, 2, 100, 220, 3, 3},
    {"M2CorrectAttack", 2, 2, Verdict::Correct, 1, 3, 2, 100, 100, 2, 2},
    {"M2WrongStake", 2, 2, Verdict::Wrong, 0, 3, 2, 100, 70, 3, 2},
    {"M2WrongAttack", 2, 2, Verdict::Wrong, 1, 3, 2, 100, 100, 3, 1},
    {"M2AttackPutsOutTheLastLamp", 2, 1, Verdict::Correct, 1, 4, 1, 100, 100, 4, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Scoring, ::testing::ValuesIn(kScoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Single precision could not add these stakes exactly; the scores must stay whole and exact.
TEST(ScoringExact, LargeAllInStakesStayExact) {
  // 16777217 is 2^24 + 1, the first whole number single precision cannot hold, and 2147483649 is
  // just past 2^31. The last one times 5, the largest factor here, is 9007199254740990, still
  // below 2^53.
  for (uint64_t score : {uint64_t{16777217}, uint64_t{2147483649}, uint64_t{3000000001},
                         uint64_t{1801439850948198}}) {
    for (int multiplier = 2; multiplier <= 4; ++multiplier) {
      SCOPED_TRACE(std::to_string(score) + " x" + std::to_string(multiplier));
      State s;
      s.GameMode = 1;
      s.CurrentPlayer = 1;
      s.Score = {0, static_cast<double>(score), static_cast<double>(score)};
      s.Multiplier = static_cast<int16_t>(multiplier);
      s.InputText = std::to_string(score);
      ASSERT_EQ(JudgeStake(s), StakeEntry::Stake);
      // Copied after the stake is judged and before it is scored, so both verdicts start from the
      // same bet.
      State wrong = s;
      ScoreTurn(s, Verdict::Correct);
      // With everything staked the score grows to itself plus multiplier times itself: 16777217 at
      // x2 becomes 50331651.
      EXPECT_EQ(static_cast<uint64_t>(s.Score[1]), score * (1 + multiplier));
      // NumberText puts a blank before a number that is not negative.
      EXPECT_EQ(NumberText(s.Score[1]), " " + std::to_string(score * (1 + multiplier)));
      ScoreTurn(wrong, Verdict::Wrong);
      EXPECT_EQ(wrong.Score[1], 0);
      EXPECT_EQ(static_cast<uint64_t>(wrong.Score[2]), score * (1 + multiplier));
    }
  }
}

// ---- End of game and winner ------------------------------------------------

struct EndCase {
  const char* name;
  int lamps1, lamps2;
  double score1, score2;
  bool ends;
  int winner;  // when it ends
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndTest : public ::testing::TestWithParam<EndCase> {};

// A game ends when a contestant has ten lamps or a score below one. Lamps are looked at first: in
// LampsBeforeScore contestant 2 has no points left and still wins with ten lamps. The winner is
// not asked for while the game goes on.
TEST_P(EndTest, EndsAndPicksTheWinner) {
  const EndCase& c = GetParam();
  State s;
  s.Lamps = {0, static_cast<int16_t>(c.lamps1), static_cast<int16_t>(c.lamps2)};
  s.Score = {0, c.score1, c.score2};
  EXPECT_EQ(GameEnds(s), c.ends);
  if (c.ends) {
    EXPECT_EQ(ChooseWinner(s), c.winner);
  }
}

const EndCase kEndCases[] = {
    {"GoesOn", 9, 9, 1, 1, false, 0},
    {"TenLampsWinsWithLowerScore", 10, 4, 50, 900, true, 1},
    {"SecondTenLampsWinsWithLowerScore", 4, 10, 900, 50, true, 2},
    {"LampsBeforeScore", 0, 10, 500, 0, true, 2},
    {"FirstBelowOne", 5, 5, 0, 300, true, 2},
    {"SecondBelowOne", 5, 5, 300, 0, true, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, EndTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Whole turns on the simulated machine ----------------------------------

struct TurnRun : test::SimRun {
  // Sets up what PlayTurn expects to find: names, scores, the contestant on turn, the question
  // prefixes and a drawn board. Tests change single State fields after this, so the board on
  // screen may still show the values set here until the turn redraws them.
  explicit TurnRun(int mode) {
    State& st = s();
    st.GameMode = static_cast<int16_t>(mode);
    st.PlayerName = {"", "MAIJA", mode == 1 ? "ZEKO 7000" : "PEKKA"};
    st.Score = {0, 100, 100};
    st.BankSize = 475;
    st.CurrentPlayer = 1;
    FillPrefixTable(g());
    DrawBoard(g());
  }
  std::string Row(int row) const { return Text(row, 1, 80); }
};

TEST(PlayTurn, RefusedStakesAskAgainAndTheTurnGoesOn) {
  // 101 is above the score of 100, X needs lamps, and 12AB gives 12. The last Enter is an empty
  // answer, which is wrong, so 100 - 12 = 88 remains and, in mode 2, the opponent gains nothing.
  TurnRun run(2);
  // Above the score, an attack with no lamps, then a stake read from its leading digits.
  run.Type("101\rX\r12AB\r\r");
  EXPECT_EQ(PlayTurn(run.g()), TurnEnd::NextTurn);
  const State& s = run.s();
  EXPECT_EQ(s.Bet[1], 12);
  EXPECT_EQ(s.Score[1], 88);
  EXPECT_EQ(s.Score[2], 100);
  EXPECT_EQ(s.QuestionCount[1], 1);  // turns, not prompts
  EXPECT_EQ(s.RouletteOn, 0);
  // A prompt too few would leave keys in the queue.
  EXPECT_TRUE(run.machine.Keys().Empty());
  // The question box and the verdict picture are gone.
  for (int row = 10; row <= 17; ++row) {
    // The box covers columns 9 to 54, which makes 46 cells.
    EXPECT_EQ(run.Text(row, 9, 46), std::string(46, ' ')) << "row " << row;
    EXPECT_EQ(run.Attr(row, 9), BLUE);
    EXPECT_EQ(run.Attr(row, 54), BLUE);
  }
  for (int row = 6; row <= 9; ++row) EXPECT_EQ(run.Attr(row, 61), 0) << "row " << row;
  // The blanks around the number keep 88 from matching inside a longer one such as 188.
  EXPECT_NE(run.Row(4).find(" 88 "), std::string::npos) << run.Row(4);
}

TEST(PlayTurn, ComputersTenthLampEndsTheGameWithTheQuestionBoxShown) {
  TurnRun run(1);
  // A wrong stake against the computer gives it a lamp, so nine become ten and the game ends.
  run.s().Lamps[2] = 9;
  run.Type("30\r\r");  // a stake of 30, then a wrong (empty) answer
  EXPECT_EQ(PlayTurn(run.g()), TurnEnd::GameOver);
  const State& s = run.s();
  // The turn picks the multiplier itself, so the expected scores are worked out from it: with 3
  // the computer gets 100 + 30 * 3 = 190.
  const int m = s.Multiplier;
  ASSERT_TRUE(m >= 2 && m <= 4);
  EXPECT_EQ(run.Text(7, 44, 1), std::to_string(m));  // the value on screen scored
  EXPECT_EQ(s.Score[1], 70);
  EXPECT_EQ(s.Score[2], 100 + 30 * m);
  EXPECT_EQ(s.Lamps[2], 10);
  EXPECT_EQ(ChooseWinner(s), 2);
  // The answer field of the question box is still there; the verdict picture is erased.
  EXPECT_EQ(run.Attr(16, 14) & 0x70, BLUE << 4);
  for (int row = 6; row <= 10; ++row) {
    EXPECT_EQ(run.Text(row, 55, 7), std::string(7, ' '));
    EXPECT_EQ(run.Attr(row, 55), 0);
  }
  EXPECT_NE(run.Row(23).find(" " + std::to_string(100 + 30 * m) + " "), std::string::npos);
}

TEST(PlayTurn, AllInAtScoreOfHundredThenWrongEndsAtZero) {
  TurnRun run(2);
  run.s().CurrentPlayer = 2;
  // The whole score is staked and the empty answer loses it; zero is below one, so the game ends
  // and the other contestant wins.
  run.Type("100\r\r");
  EXPECT_EQ(PlayTurn(run.g()), TurnEnd::GameOver);
  EXPECT_EQ(run.s().Score[2], 0);
  EXPECT_NE(run.Row(23).find(" 0 "), std::string::npos) << run.Row(23);
  EXPECT_EQ(ChooseWinner(run.s()), 1);
}

TEST(PlayTurn, OpeningDisplayThenACorrectAttack) {
  TurnRun run(2);
  State& s = run.s();
  s.CurrentPlayer = 2;
  // Four questions so far, so this turn must announce the fifth.
  s.QuestionCount[2] = 4;
  s.Lamps = {0, 1, 2};
  s.Bet = {0, 0, 60};
  // What the screen shows while the turn runs, watched as virtual time passes.
  bool numbered = false, named = false, prompt_with_highlight = false;
  // These displays are replaced before PlayTurn returns, so they can be caught only while it runs.
  // The flags are never cleared: one sighting is enough.
  run.machine.SetTickHook([&] {
    if (run.Text(12, 25, 11) == " 5. KYSYMYS") numbered = true;
    if (run.Text(14, 25, 5) == "PEKKA") named = true;
    // The prompt, the bonus and the highlighted name of contestant 2 must be on the screen at the
    // same moment, hence a single condition.
    if (run.Text(12, 24, 15) == test::Cp("ANNA PISTEMÄÄRÄ") &&
        run.Text(13, 24, 18) == test::Cp("TAI X-HYÖKKÄYSPELI") && run.Text(7, 35, 5) == "BONUS" &&
        run.Attr(21, 2) == WHITE && run.Attr(21, 34) == WHITE && run.Attr(21, 9) == WHITE << 4 &&
        run.Text(21, 9, 18).find("PEKKA") != std::string::npos) {
      prompt_with_highlight = true;
    }
  });
  run.Type("X\r=Q!+\r");  // attack, answered with the cheat
  EXPECT_EQ(PlayTurn(run.g()), TurnEnd::NextTurn);
  // The hook refers to the local flags, which are destroyed before the machine, so it is taken off
  // as soon as the turn is over.
  run.machine.SetTickHook(nullptr);
  EXPECT_TRUE(numbered);
  EXPECT_TRUE(named);
  EXPECT_TRUE(prompt_with_highlight);
  EXPECT_EQ(s.QuestionCount[2], 5);
  // The correct attack put out the opponent's only lamp; the attacker's lamps, both scores and the
  // old bet of 60 stay.
  EXPECT_EQ(s.Lamps[1], 0);
  EXPECT_EQ(s.Lamps[2], 2);
  EXPECT_EQ(s.Score[1], 100);
  EXPECT_EQ(s.Score[2], 100);
  EXPECT_EQ(s.Bet[2], 60);
  EXPECT_EQ(s.AttackMode, 1);
  // The scoreboard redraw took the highlight away again.
  EXPECT_NE(run.Attr(21, 9), WHITE << 4);
}

// Past 2^31 the stake field grows with the score and the scoreboard shows every digit.
TEST(PlayTurn, LargeScoresStayExactOnTheScoreboard) {
  for (uint64_t score : {uint64_t{3000000001}, uint64_t{1801439850948198}}) {
    SCOPED_TRACE(score);
    TurnRun run(2);
    run.s().Score[1] = static_cast<double>(score);
    // Everything is staked and answered correctly, so the new score is the old one times 1 +
    // multiplier.
    run.Type(std::to_string(score) + "\r=Q!+\r");
    EXPECT_EQ(PlayTurn(run.g()), TurnEnd::NextTurn);
    const uint64_t expected = score * (1 + static_cast<uint64_t>(run.s().Multiplier));
    EXPECT_EQ(static_cast<uint64_t>(run.s().Score[1]), expected);
    // A stake field too short for the 10 or 16 digits would have cut the bet.
    EXPECT_EQ(run.s().Bet[1], static_cast<double>(score));
    EXPECT_NE(run.Row(4).find(" " + std::to_string(expected) + " "), std::string::npos)
        << run.Row(4);
    EXPECT_TRUE(run.machine.Keys().Empty());
  }
}

}  // namespace
}  // namespace zeko
