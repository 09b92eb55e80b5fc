#include "formats/question_set.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "game/question_bank.h"
#include "platform/cp437.h"

namespace zeko {
namespace {

using namespace std::string_view_literals;

std::string Cp(const char* utf8) { return Utf8ToCp437(utf8); }

std::string Listed(const QuestionSetReport& r) {
  std::string out;
  for (const BankProblem& p : r.problems) {
    out +=
        std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + p.reason.English() + "\n";
  }
  return out;
}

// Each small file has one fault; a good pair in front shows that the fault is found
// where it is, not only in a file's first line.
TEST(QuestionSet, EachFaultIsFoundAtItsLineAndColumn) {
  struct Case {
    std::string_view file;
    int line;
    int column;
    const char* reason;
  };
  const Case cases[] = {
      {"Q, A\nMIKÄ ON €, EURO", 2, 9,
       "the character '€' (U+20AC) cannot be shown or typed in the game"},
      {"Q, A\nKUKA; MINÄ, X", 2, 5,
       "the character ';' (U+003B) cannot be shown or typed in the game"},
      {"Q, A\nKUKA\x01, X", 2, 5, "the character U+0001 cannot be shown or typed in the game"},
      {"Q, A\nMIKÄ ON PITKÄ KYSYMYS JOKA EI MAHDU MITENKÄÄN KOLMELLE RIVILLE TÄSSÄ LAATIKOSSA, A",
       2, 1, "the question is 5 characters too long for the question box"},
      {"Q, A\nMIKÄ ON KOLMIULOTTEISKUVAUSLAITE, A", 2, 1,
       "the word KOLMIULOTTEISKUVAUSLAITE? is longer than 20 characters"},
      {"Q, A\nX, Y, KYSYMYS, ABCDEFGHIJKLMNOPQRSTUVWXYZA", 2, 16,
       "the answer is 27 characters long, the answer field holds 26"},
      {"Q, A\nX, Y,  , Z", 2, 8, "an empty item"},
      {"Q, A\nX, \"Y: Z", 2, 4, "a double quote is not closed"},
      {"Q, A\nX, Y, KYSYMYS", 2, 7, "a question without an answer"},
      {"Q, A\nONKO HAUKI KALA, KYLLÄ", 2, 18, "a yes/no question is answered K (yes) or E (no)"},
      {"Q, A\nPESIIKÖ JÄNIS PUUSSA, ei kai", 2, 23,
       "a yes/no question is answered K (yes) or E (no)"},
      {"10ALBA, A\nMIKÄ ON ALBA, B", 2, 1, "the same question as on line 1"},
      {"Q, A\n5 + 3, 8", 2, 1,
       "a question beginning with 5 is read as the prefix \"LOMAKOHTEEN MAA\": begin it with a "
       "word"},
      {"# vain kommentti\n\n", 1, 1, "the file holds no questions"},
      {"Q, A\nX, \xE4ITI", 2, 4, "this is not UTF-8 text (save the file as UTF-8)"},
      {"Q, A\n#\0zero"sv, 2, 2, "this is not a text file (a zero byte)"},
  };
  for (const Case& c : cases) {
    const QuestionSetReport r = ReadQuestionSet(c.file);
    ASSERT_EQ(r.problems.size(), 1u) << c.file << "\n" << Listed(r);
    EXPECT_FALSE(r.Playable());
    EXPECT_EQ(r.problems[0].line, c.line) << c.file;
    EXPECT_EQ(r.problems[0].column, c.column) << c.file;
    EXPECT_EQ(r.problems[0].reason.English(), c.reason) << c.file;
    // Only bytes that are no text at all make the whole file one notice.
    EXPECT_EQ(r.not_text, std::string_view(c.reason).starts_with("this is not")) << c.file;
  }
}

// A person's file as an editor saves it: BOM, CRLF, small letters, a question mark,
// a name in the first comment; everything becomes the CP437 capitals the game types.
TEST(QuestionSet, ReadsWhatAnEditorWrites) {
  const QuestionSetReport r = ReadQuestionSet(
      "\xEF\xBB\xBF#  Luokan 5B historia  \r\n# toinen kommentti\r\n"
      "mikä on Åbo?, turku, onko helsinki pääkaupunki, k\r\n\r\n\"kuka: minä\", sinä\r\n");
  EXPECT_TRUE(r.Playable()) << Listed(r);
  EXPECT_EQ(r.set.name, Cp("Luokan 5B historia"));
  ASSERT_EQ(r.set.pairs.size(), 3u);
  EXPECT_EQ(r.set.pairs[0].question, Cp("MIKÄ ON ÅBO"));
  EXPECT_EQ(r.set.pairs[0].answer, "TURKU");
  EXPECT_EQ(r.set.pairs[1].answer, "K");
  EXPECT_EQ(r.set.pairs[2].question, Cp("KUKA: MINÄ"));
  EXPECT_EQ(r.set.pairs[2].line, 5);
  EXPECT_EQ(r.question_marks, 1);
  EXPECT_EQ(r.lowered, 49);
}

// Every problem of a file is listed at once, in line order, up to a limit.
TEST(QuestionSet, ListsAllProblemsUpToTheLimit) {
  const QuestionSetReport few = ReadQuestionSet("ONKO A, KYLLÄ\nB\nC, \"D\nE, F, G");
  EXPECT_EQ(Listed(few),
            "1:9: a yes/no question is answered K (yes) or E (no)\n"
            "2:1: a question without an answer\n"
            "3:4: a double quote is not closed\n"
            "4:7: a question without an answer\n");
  std::string many;
  for (int k = 0; k < 60; ++k) many += "K" + std::to_string(k) + "€, Y\n";
  const QuestionSetReport r = ReadQuestionSet(many);
  EXPECT_EQ(r.problems.size(), kMaxListedProblems);
  EXPECT_EQ(r.unlisted, 60 - static_cast<int>(kMaxListedProblems));
  EXPECT_EQ(r.problems.back().line, static_cast<int>(kMaxListedProblems));
}

TEST(QuestionSet, TellsYesOrNoQuestions) {
  EXPECT_TRUE(AsksYesOrNo(Cp("ONKO HAUKI KALA?")));
  EXPECT_TRUE(AsksYesOrNo(Cp("PESIIKÖ JÄNIS MAALUOLASSA?")));
  EXPECT_FALSE(AsksYesOrNo(Cp("MONTAKO JALKAA ON HÄMÄHÄKILLÄ?")));
  EXPECT_FALSE(AsksYesOrNo(Cp("ONKO SE HAUKI VAI AHVEN?")));
  EXPECT_FALSE(AsksYesOrNo(Cp("MIKÄ ON ALBA?")));
}

// The built-in bank passes the same pair checks: what a person's file must meet is
// no stricter than what the game itself ships.
TEST(QuestionSet, TheBuiltInBankPassesThePairChecks) {
  std::vector<QuestionPair> bank = QuestionBank();
  int marks = 0;
  const std::vector<BankProblem> problems = CheckQuestionPairs(bank, &marks);
  for (const BankProblem& p : problems) ADD_FAILURE() << p.line << ": " << p.reason.English();
  EXPECT_EQ(marks, 0);
}

TEST(QuestionSet, TheExampleSetIsPlayable) {
  std::ifstream in(ZEKO_SOURCE_DIR "/data/questions/aurinkokunta.txt", std::ios::binary);
  ASSERT_TRUE(in);
  const QuestionSetReport r = ReadQuestionSet(std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_TRUE(r.Playable()) << Listed(r);
  EXPECT_GE(r.set.pairs.size(), 40u);
  EXPECT_FALSE(r.set.name.empty());
}

}  // namespace
}  // namespace zeko
