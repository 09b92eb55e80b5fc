#include "launchers/web_questions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/question_files_fixture.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;

// The page's memory file system stands in a folder of the page's choosing: the player
// reads the file by the name it had on their own machine.
using WebQuestions = QuestionFilesFixture;

// A set with problems: each at its line and column, with the notes and the last line
// that says it is not played; a good set: named, with the native programs' own table.
TEST_F(WebQuestions, ReportsEachProblemAndPlaysAGoodSet) {
  const CheckedQuestions bad = CheckQuestionsForPage(
      Write("5b.txt", "# Luokka 5B\nonko hauki kala, kyllä\nmikä on €, euro\n"));
  EXPECT_FALSE(bad.loaded);
  EXPECT_EQ(
      bad.json,
      "{\"file\":\"5b.txt\",\"playable\":false,\"problems\":["
      "{\"line\":2,\"column\":18,\"reason\":\"a yes/no question is answered K (yes) or E (no)\"},"
      "{\"line\":3,\"column\":9,\"reason\":\"the character '€' (U+20AC) cannot be shown or "
      "typed in the game\"}],"
      "\"notes\":[\"note: 28 small letters were taken as capitals, as players type answers in "
      "capitals\",\"2 problem(s): mend them and check again; the set is not played before\"]}");

  const fs::path file = Write("5b.txt", "# Luokka 5B\nOnko hauki kala, k\nKuka, minä\n");
  const CheckedQuestions good = CheckQuestionsForPage(file);
  ASSERT_TRUE(good.loaded) << good.json;
  EXPECT_EQ(
      good.json,
      "{\"file\":\"5b.txt\",\"playable\":true,\"name\":\"Luokka 5B\",\"problems\":[],"
      "\"notes\":[\"note: 20 small letters were taken as capitals, as players type answers in "
      "capitals\",\"2 questions, ready to play\"]}");
  EXPECT_EQ(good.loaded->set->pairs.size(), 2u);
  // The same file played natively keeps its winners under the same name.
  const Result<LoadedQuestions> native = LoadQuestionFile(file);
  ASSERT_TRUE(native);
  EXPECT_EQ(good.loaded->scores_suffix, native.value->scores_suffix);
}

// What is no question file at all is one notice, named by the file alone.
TEST_F(WebQuestions, NoQuestionFileIsOneNotice) {
  struct Case {
    fs::path file;
    std::string notice;
  };
  const Case cases[] = {
      {Write("kuva.gif", std::string("GIF89a\x01\0\0", 9)),
       "kuva.gif: this is not a text file (a zero byte)"},
      {Write("latin1.txt", "Mik\xe4 on, A\n"),
       "latin1.txt: this is not UTF-8 text (save the file as UTF-8)"},
      {Write("huge.txt", std::string(kMostQuestionFileBytes + 1, 'A')),
       "huge.txt: is larger than 4 MB: no question file"},
      {dir_ / "gone.txt", "gone.txt: no such file"},
  };
  for (const Case& c : cases) {
    const CheckedQuestions checked = CheckQuestionsForPage(c.file);
    EXPECT_FALSE(checked.loaded) << c.file;
    EXPECT_EQ(checked.json, "{\"file\":\"" + c.file.filename().string() +
                                "\",\"playable\":false,\"notice\":\"" + c.notice + "\"}");
  }
}

}  // namespace
}  // namespace zeko
