#include "launchers/question_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/question_files_fixture.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;

using QuestionFile = QuestionFilesFixture;

// Whatever a player names instead of a question file ends in one line, and the game
// does not start with it.
TEST_F(QuestionFile, BadInputIsOneLine) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path unreadable = Write("secret.txt", "Q, A\n");
  fs::permissions(unreadable, fs::perms::none);
  const fs::path huge = Write("huge.txt", std::string(kMostQuestionFileBytes + 1, 'A'));
  struct Case {
    fs::path file;
    const char* says;
  };
  const Case cases[] = {
      {dir_ / "missing.txt", "no such file"},
      {dir_, "is a folder, not a question file"},
      {fifo, "is not an ordinary file (a pipe or a device?)"},
      {huge, "is larger than 4 MB: no question file"},
  };
  for (const Case& c : cases) {
    const Result<LoadedQuestions> loaded = LoadQuestionFile(c.file);
    ASSERT_FALSE(loaded) << c.file;
    EXPECT_EQ(loaded.error, c.file.string() + ": " + c.says);
  }
  if (::geteuid() != 0) {  // root reads any file
    const Result<LoadedQuestions> loaded = LoadQuestionFile(unreadable);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error.find("cannot be read"), std::string::npos) << loaded.error;
  }
}

// A set with problems is not played: the whole report comes back, the last line
// saying so; a good one is named and gets a score file of its own.
TEST_F(QuestionFile, ReportsProblemsAndNamesGoodSets) {
  const fs::path bad = Write("bad.txt", "onko hauki kala, kyllä\nmikä on €, euro\n");
  const Result<LoadedQuestions> refused = LoadQuestionFile(bad);
  ASSERT_FALSE(refused);
  EXPECT_EQ(
      refused.error,
      bad.string() + ":1:18: a yes/no question is answered K (yes) or E (no)\n" + bad.string() +
          ":2:9: the character '€' (U+20AC) cannot be shown or typed in the game\n" + bad.string() +
          ": note: 28 small letters were taken as capitals, as players type answers in capitals\n" +
          bad.string() +
          ": 2 problem(s): mend them and check again; the set is not played before\n");

  const Result<LoadedQuestions> unnamed = LoadQuestionFile(Write("quiz.txt", "A, B\n"));
  ASSERT_TRUE(unnamed) << unnamed.error;
  EXPECT_EQ(unnamed.value->set->name, "quiz.txt");
  const Result<LoadedQuestions> named = LoadQuestionFile(Write("quiz2.txt", "# Luokka 5B\nA, B\n"));
  ASSERT_TRUE(named);
  EXPECT_EQ(named.value->set->name, "Luokka 5B");
  // Another name or other content: another table.
  EXPECT_NE(unnamed.value->scores_suffix, named.value->scores_suffix);
  const Result<LoadedQuestions> changed = LoadQuestionFile(Write("quiz.txt", "A, C\n"));
  ASSERT_TRUE(changed);
  EXPECT_NE(unnamed.value->scores_suffix, changed.value->scores_suffix);
  EXPECT_EQ(changed.value->scores_suffix.size(), 17u);
}

}  // namespace
}  // namespace zeko
