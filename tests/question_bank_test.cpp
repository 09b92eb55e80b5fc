#include "game/question_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <set>

#include "data/embedded.h"
#include "formats/question_format.h"
#include "platform/cp437.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

using test::Cp;
using test::SimRun;

TEST(QuestionBank, PrefixTableHoldsTheTwentyThreePrefixes) {
  const char* want[24] = {"",
                          "MIKÄ MERI",
                          "MIKÄ MAA:",
                          "SUOMENNA:",
                          "MIKÄ KAUPUNKI:",
                          "LOMAKOHTEEN MAA",
                          "MIKÄ KUNTA:",
                          "KUKA KIRJOITTI",
                          "KUKA LOI ROMAANIHENKILÖN",
                          "MILLOIN",
                          "MIKÄ ON",
                          "KUKA ON",
                          "MISSÄ",
                          "KUKA OLI",
                          "MIKÄ LAJI:",
                          "MONTAKO",
                          "MITÄ ON",
                          "KUKA OHJASI ELOKUVAN",
                          "MIESPÄÄOSA",
                          "MITÄ TARKOITTAA",
                          "ONKO",
                          "MIKÄ ALKUAINE ON",
                          "MIKÄ ELÄINROTU ON",
                          "OLIKO"};
  SimRun run;
  FillPrefixTable(run.g());
  for (int k = 1; k <= 23; ++k) EXPECT_EQ(run.s().PrefixTable[k], Cp(want[k])) << "code " << k;
}

// Stored pair -> the lines the question box shows and the expected answer.
TEST(QuestionBank, ExpansionAndWrap) {
  struct Case {
    const char* question;
    const char* answer;
    std::vector<const char*> lines;
    const char* correct;
  };
  const Case cases[] = {
      {"10ALBA", "MESSUPAITA", {"MIKÄ ON ALBA?"}, "MESSUPAITA"},
      {"04SATAKUNNAN MUSEO", "PORI", {"MIKÄ KAUPUNKI: SATAKUNNAN ", "MUSEO?"}, "PORI"},
      {"20LENTÄVÄKOIRA LEPAKKO", "K", {"ONKO LENTÄVÄKOIRA ", "LEPAKKO?"}, "KYLLÄ"},
      {"PESIIKÖ JÄNIS MAALUOLASSA", "E", {"PESIIKÖ JÄNIS ", "MAALUOLASSA?"}, "EI"},
      {"MIKÄ PERSPEKT.: ESINEET KUV. VIISTOSTI YLHÄÄLTÄ",
       "LINTUPERSPEKTIIVI",
       {"MIKÄ PERSPEKT.: ESINEET KUV. ", "VIISTOSTI YLHÄÄLTÄ?"},
       "LINTUPERSPEKTIIVI"},
      {"16MODELLEERATA", "MUOVAILLA", {"MITÄ ON ", "MODELLEERATA?"}, "MUOVAILLA"},
      // 20 characters with the question mark: one line; 21: split at the last blank.
      {"ONKO SUSI KOTIELÄIN", "O", {"ONKO SUSI KOTIELÄIN?"}, "O"},
      {"ONKO KISSA KOTIELÄIN", "KK", {"ONKO KISSA ", "KOTIELÄIN?"}, "KK"},
      // A hyphen ends its line; a break needs no blank.
      {"KUKA VOITTI HIIHDON VIESTI-MM-KULLAN",
       "SUOMI",
       {"KUKA VOITTI HIIHDON VIESTI-MM-", "KULLAN?"},
       "SUOMI"},
      // Codes outside 1..23 are left as digits.
      {"00NOLLA", "X", {"00NOLLA?"}, "X"},
      {"24KOODI", "X", {"24KOODI?"}, "X"},
      {"99KOODI", "X", {"99KOODI?"}, "X"},
      // One digit and a blank still read as a number: code 5.
      {"5 KERTAA", "X", {"LOMAKOHTEEN MAA ", "KERTAA?"}, "X"},
      // A lone digit is a code with nothing after it.
      {"1", "X", {"MIKÄ MERI ?"}, "X"},
  };
  SimRun run;
  FillPrefixTable(run.g());
  for (const Case& c : cases) {
    std::string expanded = ExpandQuestion(Cp(c.question), run.s().PrefixTable);
    std::vector<std::string> want;
    for (const char* line : c.lines) want.push_back(Cp(line));
    EXPECT_EQ(WrapQuestion(expanded), want) << c.question;
    EXPECT_EQ(ExpandAnswer(Cp(c.answer)), Cp(c.correct)) << c.answer;
  }
}

TEST(QuestionBank, PrefixCodeReadsTheFirstTwoCharactersAsANumber) {
  struct Case {
    const char* text;
    int code;
  };
  const Case cases[] = {{"10ALBA", 10}, {"04X", 4}, {"00X", 0}, {"99", 99}, {"ALBA", 0},
                        {"'X", 0},      {"7X", 7},  {" 7X", 7}, {"", 0},    {"-3", -3}};
  for (const Case& c : cases) EXPECT_EQ(PrefixCode(c.text), c.code) << c.text;
}

TEST(QuestionBank, ParserReadsQuotesBlanksAndCommentsAndNamesBadLines) {
  const std::string text =
      "# a comment, with: anything\n"
      "  A , B ,\"C, D: E\",F,G,H\r\n"
      "\n"
      "ODD, ITEMS, HERE\n"
      "\"OPEN, X\n"
      "COLON: BARE, X\n"
      "Q1,A1,Q2,A2,Q3,A3,Q4,A4\n"
      "EMPTY,,X,Y\n"
      "\"Q\" TAIL, X\n"
      "LAST, ONE";
  std::vector<BankProblem> problems;
  auto bank = ParseQuestionBank(text, &problems);
  ASSERT_EQ(bank.size(), 4u);
  EXPECT_EQ(bank[0].question, "A");
  EXPECT_EQ(bank[0].answer, "B");
  EXPECT_EQ(bank[1].question, "C, D: E");
  EXPECT_EQ(bank[1].answer, "F");
  EXPECT_EQ(bank[2].answer, "H");
  EXPECT_EQ(bank[2].line, 2);
  EXPECT_EQ(bank[3].question, "LAST");
  EXPECT_EQ(bank[3].line, 10);
  std::vector<int> lines;
  for (const auto& p : problems) lines.push_back(p.line);
  EXPECT_EQ(lines, (std::vector<int>{4, 5, 6, 7, 8, 9}));
}

// A player's own file is checked with these: each problem points at its column.
TEST(QuestionBank, ProblemsPointAtTheirColumn) {
  struct Case {
    const char* line;
    int column;
    const char* reason;
  };
  const Case cases[] = {
      {"A, \"OPEN, X", 4, "a double quote is not closed"},
      {"A, \"Q\"  TAIL, X", 9, "text after a closing double quote"},
      {"A, B\"C, D", 5, "a double quote inside an item"},
      {"A,  B: C, D", 6, "an item with a colon must be in double quotes"},
      {"A, B,  , D", 8, "an empty item"},
      {"A, B,  C", 8, "a question without an answer"},
      {"A, B, C, D, E, F, G, H", 19, "a line holds one to three pairs, found 4"},
  };
  for (const Case& c : cases) {
    std::vector<BankProblem> problems;
    EXPECT_TRUE(ParseQuestionBank(std::string("Q, A\n") + c.line, &problems).size() == 1);
    ASSERT_EQ(problems.size(), 1u) << c.line;
    EXPECT_EQ(problems[0].line, 2) << c.line;
    EXPECT_EQ(problems[0].column, c.column) << c.line;
    EXPECT_EQ(problems[0].reason.English(), c.reason) << c.line;
  }
}

TEST(QuestionBank, DrawShowsTheNoticeAndExpandsTheDrawnPair) {
  SimRun run;
  Game& g = run.g();
  run.s().BankSize = 475;
  run.s().BoxCenter = 30;
  FillPrefixTable(g);
  g.rng.Seed(7);
  DrawQuestion(g);
  EXPECT_EQ(run.Text(13, 19, 28), Cp("KYSYMYKSEN ARVONTA KÄYNNISSÄ"));
  int r = run.s().History[1];
  ASSERT_GE(r, 1);
  for (int k = 2; k <= 20; ++k) EXPECT_EQ(run.s().History[k], 0);
  const QuestionPair& pair = QuestionBank()[static_cast<std::size_t>(r - 1)];
  EXPECT_EQ(run.s().QuestionText, ExpandQuestion(pair.question, run.s().PrefixTable));
  EXPECT_EQ(run.s().CorrectAnswer, ExpandAnswer(pair.answer));
}

// Many draws with a fixed seed: always in range, never one of the last 20, and
// History is exactly the last 20 draws, newest first.
TEST(QuestionBank, DrawAvoidsTheLastTwentyAndKeepsHistoryNewestFirst) {
  SimRun run;
  Game& g = run.g();
  State& s = run.s();
  s.BankSize = 475;
  s.BoxCenter = 30;
  FillPrefixTable(g);
  g.rng.Seed(12345);
  std::deque<int> recent;  // newest first
  int biggest = 0;
  for (int n = 0; n < 3000; ++n) {
    DrawQuestion(g);
    int r = s.History[1];
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 475);
    ASSERT_EQ(std::count(recent.begin(), recent.end(), r), 0) << "draw " << n;
    biggest = std::max(biggest, r);
    recent.push_front(r);
    if (recent.size() > 20) recent.pop_back();
    for (std::size_t k = 0; k < 20; ++k) {
      ASSERT_EQ(s.History[k + 1], k < recent.size() ? recent[k] : 0);
    }
  }
  EXPECT_GT(biggest, 470) << "the draw reaches the top of the range";
}

// The question numbers of `count` draws from a bank cut to `bank_size` questions.
std::vector<int> DrawMany(int bank_size, uint64_t seed, int count) {
  SimRun run;
  Game& g = run.g();
  State& s = run.s();
  s.BankSize = bank_size;
  s.BoxCenter = 30;
  FillPrefixTable(g);
  g.rng.Seed(seed);
  std::vector<int> drawn;
  for (int n = 0; n < count; ++n) {
    DrawQuestion(g);
    drawn.push_back(s.History[1]);
  }
  return drawn;
}

// With 21 questions in play every draw is forced once History is full: the
// 22nd draw brings back the first.
TEST(QuestionBank, AfterTwentyOneDrawsTheFirstComesBack) {
  const std::vector<int> drawn = DrawMany(21, 99, 44);
  std::vector<int> first21(drawn.begin(), drawn.begin() + 21);
  std::sort(first21.begin(), first21.end());
  for (int k = 0; k < 21; ++k) EXPECT_EQ(first21[static_cast<std::size_t>(k)], k + 1);
  for (std::size_t n = 21; n < drawn.size(); ++n) EXPECT_EQ(drawn[n], drawn[n - 21]) << n;
}

// Fewer than 21 questions in play (a person's small set): every draw avoids all but
// one of them, so each is asked once before any comes back, and one pair is asked
// every time; the draw never spins.
TEST(QuestionBank, SmallPoolAvoidsAllButOne) {
  for (int size : {1, 2, 5, 20}) {
    const std::vector<int> drawn = DrawMany(size, 3, 3 * size + 2);
    for (std::size_t n = 0; n < drawn.size(); ++n) {
      ASSERT_TRUE(drawn[n] >= 1 && drawn[n] <= size) << drawn[n];
      for (std::size_t back = 1; back < static_cast<std::size_t>(size) && back <= n; ++back) {
        ASSERT_NE(drawn[n], drawn[n - back]) << "size " << size << ", draw " << n;
      }
    }
  }
}

TEST(QuestionBank, ShowQuestionTypesTheLinesFromRowTwelve) {
  SimRun run;
  Game& g = run.g();
  run.s().BoxCenter = 30;
  run.s().QuestionText = Cp("MIKÄ KAUPUNKI: SATAKUNNAN MUSEO?");
  ShowQuestion(g);
  EXPECT_EQ(run.Text(12, 14, 26), Cp("MIKÄ KAUPUNKI: SATAKUNNAN "));
  EXPECT_EQ(run.Text(13, 14, 6), Cp("MUSEO?"));
  // Rows 11 and 14 get no text: they hold only what the box drew.
  EXPECT_EQ(run.Text(14, 14, 30), run.Text(11, 14, 30));
  EXPECT_EQ(run.Text(13, 20, 24), run.Text(11, 20, 24));
  EXPECT_EQ(run.Attr(12, 14), 0x1F) << "bright white on blue";
  EXPECT_EQ(run.s().QuestionText, Cp("MUSEO?")) << "only the last line is left";
}

// The bank as built into the program: every question fits the box and no line
// is broken inside a word.
TEST(QuestionBank, ShippedBankFitsTheQuestionBox) {
  std::vector<BankProblem> problems;
  auto bank = ParseQuestionBank(EmbeddedQuestionBank(), &problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(bank.size(), 476u);
  EXPECT_EQ(QuestionBank().size(), 476u);
  for (const QuestionPair& p : bank) {
    std::string expanded = ExpandQuestion(p.question, QuestionPrefixes());
    auto lines = WrapQuestion(expanded);
    std::string shown = Cp437ToUtf8(expanded);
    ASSERT_LE(lines.size(), 3u) << shown;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
      EXPECT_LE(lines[k].size(), 30u) << shown;
      char last = lines[k].back();
      EXPECT_TRUE(last == ' ' || last == '-') << "broken inside a word: " << shown;
    }
    EXPECT_LE(lines.back().size(), 20u) << shown;
    EXPECT_FALSE(p.answer.empty());
    EXPECT_LE(p.answer.size(), 20u) << Cp437ToUtf8(p.answer);
  }
}

}  // namespace
// A run given its own set draws from it alone, every pair of it, and not the bank.
TEST(QuestionBank, ARunWithItsOwnSetDrawsFromIt) {
  SimRun run;
  Game& g = run.g();
  auto set = std::make_shared<QuestionSet>();
  set->pairs = {{"ONKO A", "K", 1, 1, 9}, {"MIK\x8E B", "C", 2, 1, 9}};
  g.questions = set;
  run.s().BankSize = BankSizeInPlay(g);
  run.s().BoxCenter = 30;
  FillPrefixTable(g);
  std::set<std::string> answers;
  for (int n = 0; n < 6; ++n) {
    DrawQuestion(g);
    answers.insert(run.s().CorrectAnswer);
  }
  EXPECT_EQ(answers, (std::set<std::string>{std::string(kYesWord), "C"}));
}

}  // namespace zeko
