// The high-score file: its text format read strictly, and the file on disk replaced
// whole, never through a link, with a damaged one kept aside and games that merge at
// the same time keeping each other's entries.
#include "formats/score_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/high_scores.h"
#include "launchers/score_store.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;

SharedBlock Table(std::initializer_list<std::pair<const char*, double>> entries) {
  SharedBlock b = LauncherBlock(kColourSegment);
  int i = 1;
  for (const auto& [name, points] : entries) {
    b.HighScoreNames[static_cast<std::size_t>(i)] = name;
    b.HighScorePoints[static_cast<std::size_t>(i)] = points;
    ++i;
  }
  return b;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Put(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(ScoreFile, WritesOneLinePerPlaceAndReadsItBack) {
  // CP437 letters and the PC's pictures come out as UTF-8; scores past 2^53 and far
  // past 2^64 stay exact.
  const SharedBlock b = Table({{"MAIJA \x8E\x01", 1e22},
                               {"0123456789ABCDEF", 18446744073709551616.0},
                               {"PEKKA", 9007199254740993.0 - 1},
                               {"", 1100}});
  const std::string text = FormatScoreFile(b);
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
            "MAIJA Ä☺\t1" + std::string(22, '0') + "\n0123456789ABCDEF\t18446744073709551616\n");
  const auto parsed = ParseScoreFile(text, LauncherBlock(kMonoSegment));
  ASSERT_TRUE(parsed) << parsed.error.English();
  const SharedBlock& read = *parsed.value;
  for (std::size_t i = 1; i <= 10; ++i) {
    EXPECT_EQ(read.HighScoreNames[i], b.HighScoreNames[i]) << i;
    EXPECT_EQ(read.HighScorePoints[i], b.HighScorePoints[i]) << i;
  }
  EXPECT_EQ(read.VideoSegment, kMonoSegment);  // only the table is read
}

TEST(ScoreFile, RefusesWhatItCouldNotHaveWrittenAndLeavesTheTableAlone) {
  const std::string good = FormatScoreFile(Table({{"A", 30}, {"B", 20}}));
  const std::string tail = good.substr(good.find('\n') + 1);  // places 2 to 10
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"nine places", tail},
      {"eleven places", good + "C\t0\n"},
      {"no final line break", good.substr(0, good.size() - 1)},
      {"no tab", "A 30\n" + tail},
      {"negative", "A\t-30\n" + tail},
      {"decimal", "A\t30.5\n" + tail},
      {"exponent", "A\t3e1\n" + tail},
      {"leading zero", "A\t030\n" + tail},
      {"no points", "A\t\n" + tail},
      {"beyond any double", "A\t1" + std::string(309, '0') + "\n" + tail},
      {"worse than the place below", "A\t10\n" + tail},
      {"seventeen characters", "0123456789ABCDEFG\t30\n" + tail},
      {"a character the game cannot show", "日本\t30\n" + tail},
      {"broken UTF-8", "A\xC3\t30\n" + tail},
      {"a control character", "A\r\t30\n" + tail},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseScoreFile(c.text, LauncherBlock(kColourSegment));
    EXPECT_FALSE(parsed) << c.what;
    EXPECT_NE(parsed.error.English(), "") << c.what;
  }
}

class ScoreStore : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zeko-scores-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    file_ = folder_ / "scores";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // What a game that started from `start` sees after merging one winner.
  SharedBlock Merge(const std::string& name, double points, SharedBlock start) {
    EXPECT_EQ(MergeScore(file_, name, points, &start, SortHighScores), "");
    return start;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  fs::path file_;
};

TEST_F(ScoreStore, AMissingFileIsWrittenAndEntriesOfGamesRunningAtOnceAreAllKept) {
  SharedBlock start = LauncherBlock(kColourSegment);
  ASSERT_EQ(LoadScores(file_, &start), "");
  EXPECT_EQ(Slurp(file_), FormatScoreFile(LauncherBlock(kColourSegment)));

  // Both games loaded the same empty table; the second still keeps the first's entry.
  const SharedBlock first = Merge("MATTI", 1100, start);
  const SharedBlock second = Merge("LIISA", 900, start);
  EXPECT_EQ(first.HighScoreNames[1], "MATTI");
  EXPECT_EQ(second.HighScoreNames[1], "MATTI");
  EXPECT_EQ(second.HighScoreNames[2], "LIISA");
  EXPECT_EQ(second.HighScorePoints[2], 900);

  // A restart reads both.
  SharedBlock again = LauncherBlock(kColourSegment);
  ASSERT_EQ(LoadScores(file_, &again), "");
  EXPECT_EQ(again.HighScoreNames[1], "MATTI");
  EXPECT_EQ(again.HighScoreNames[2], "LIISA");
  // Nothing but the table and its lock is left in the folder.
  EXPECT_EQ(Files(), (std::vector<std::string>{"scores", "scores.lock"}));
}

TEST_F(ScoreStore, ManyProcessesMergingAtOnceLoseNoEntry) {
  constexpr int kGames = 8;
  const SharedBlock start = LauncherBlock(kColourSegment);
  std::vector<pid_t> children;
  for (int i = 0; i < kGames; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      SharedBlock table = start;
      const std::string error =
          MergeScore(file_, "P" + std::to_string(i), 100 + i, &table, SortHighScores);
      _exit(error.empty() ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  SharedBlock table = LauncherBlock(kColourSegment);
  ASSERT_EQ(LoadScores(file_, &table), "");
  for (int i = 0; i < kGames; ++i) {
    const auto place = static_cast<std::size_t>(kGames - i);
    EXPECT_EQ(table.HighScoreNames[place], "P" + std::to_string(i));
    EXPECT_EQ(table.HighScorePoints[place], 100 + i);
  }
}

TEST_F(ScoreStore, ADamagedFileIsKeptAsideAndReplacedByTheDefaultTable) {
  Put(file_, "MATTI\t1100\n");
  SharedBlock table = LauncherBlock(kColourSegment);
  const std::string notice = LoadScores(file_, &table);
  EXPECT_NE(notice.find("damaged"), std::string::npos) << notice;
  EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
  EXPECT_EQ(table, LauncherBlock(kColourSegment));
  EXPECT_EQ(Slurp(folder_ / "scores.damaged"), "MATTI\t1100\n");
  EXPECT_EQ(Slurp(file_), FormatScoreFile(LauncherBlock(kColourSegment)));
}

TEST_F(ScoreStore, NeverWritesThroughALink) {
  const fs::path target = folder_ / "elsewhere";
  Put(target, "untouched");
  fs::create_symlink(target, file_);
  SharedBlock table = LauncherBlock(kColourSegment);
  EXPECT_NE(LoadScores(file_, &table), "");  // what it points to is no table
  Merge("MATTI", 1100, table);
  EXPECT_EQ(Slurp(target), "untouched");
  EXPECT_FALSE(fs::is_symlink(file_));
  EXPECT_EQ(Slurp(file_).substr(0, 11), "MATTI\t1100\n");
}

}  // namespace
}  // namespace zeko
