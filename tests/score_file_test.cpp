// The high-score file: its text format read strictly (but as editors and newer versions
// write it), and the file on disk replaced whole, never through a link, never when it is
// no table of ours, with damaged ones kept aside and games that merge at the same time
// keeping each other's entries; every way of failing to keep it said in one line.
#include "formats/score_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "game/high_scores.h"
#include "launchers/score_store.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;

// Entries fill the places from index 1 in the order given. Nothing sorts them, so callers list the
// best first; later places keep what LauncherBlock put there.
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

// Reads in binary, so a carriage return or a broken UTF-8 byte arrives unchanged. A file that
// cannot be opened gives an empty string.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller's next step. An existing file is cut to zero length first.
void Put(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(ScoreFile, WritesOneLinePerPlaceAndReadsItBack) {
  // CP437 letters and the PC's pictures come out as UTF-8; points up to the twelve
  // digits the table's column holds stay exact.
  const SharedBlock b = Table(
      {{"MAIJA \x8E\x01", 999999999999}, {"0123456789ABCDEF", 16777217}, {"PEKKA", 1100}, {"", 0}});
  const std::string text = FormatScoreFile(b);
  // The inner find stops at the first line break and the outer one at the second, so the first two
  // places are compared. 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold:
  // points passing through single precision would come out as 16777216.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
            "MAIJA Ä☺\t999999999999\n0123456789ABCDEF\t16777217\n");
  // The text came from a colour block but is read into a mono one, so the VideoSegment check below
  // can tell whether parsing touched more than the table.
  const auto parsed = ParseScoreFile(text, LauncherBlock(kMonoSegment));
  ASSERT_TRUE(parsed) << parsed.error.English();
  EXPECT_FALSE(parsed.value->newer);
  const SharedBlock& read = parsed.value->block;
  for (std::size_t i = 1; i <= 10; ++i) {
    EXPECT_EQ(read.HighScoreNames[i], b.HighScoreNames[i]) << i;
    EXPECT_EQ(read.HighScorePoints[i], b.HighScorePoints[i]) << i;
  }
  EXPECT_EQ(read.VideoSegment, kMonoSegment);  // only the table is read
  // The limit lies between these two: 999999999999 has twelve digits, and 1e12 is the first value
  // with thirteen.
  EXPECT_TRUE(FitsScoreFile(999999999999));
  EXPECT_FALSE(FitsScoreFile(1e12));
  EXPECT_FALSE(FitsScoreFile(-1));
}

TEST(ScoreFile, ReadsWhatAnEditorOrANewerVersionSavedAndSaysWhichIsNewer) {
  const SharedBlock table = Table({{"A", 30}, {"B", 20}});
  const std::string good = FormatScoreFile(table);
  std::string crlf;
  for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string columns;  // a third column on every place
  // Each round takes one line from `at` up to its line break and adds a tab and a third field, so
  // the place "A\t30" gets a field after the 30. The loop ends when no line break is left, which
  // loses nothing because the formatted text ends in one.
  for (std::size_t at = 0, end; (end = good.find('\n', at)) != std::string::npos; at = end + 1) {
    columns += good.substr(at, end - at) + "\t2026-12-18\n";
  }
  // `newer` is false for what an editor may change when it saves: line ends, a byte-order mark,
  // the last line break. It is true for a header or a third column, which FormatScoreFile does not
  // write. Several changes at once must still read as the same table.
  const struct {
    const char* what;
    std::string text;
    bool newer;
  } cases[] = {
      {"CRLF line ends", crlf, false},
      {"a byte-order mark", "\xEF\xBB\xBF" + good, false},
      {"no final line break", good.substr(0, good.size() - 1), false},
      {"all three", "\xEF\xBB\xBF" + crlf.substr(0, crlf.size() - 2), false},
      {"a comment as header", "# ZEKO 7000 high scores, version 2\n" + good, true},
      {"column names as header", "NAME\tPOINTS\tDATE\n" + good, true},
      {"a third column", columns, true},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseScoreFile(c.text, LauncherBlock(kColourSegment));
    ASSERT_TRUE(parsed) << c.what << ": " << parsed.error.English();
    // Whole blocks are compared, not just the ten places. That works because Table and this call
    // both start from the colour LauncherBlock.
    EXPECT_EQ(parsed.value->block, table) << c.what;
    EXPECT_EQ(parsed.value->newer, c.newer) << c.what;
    EXPECT_TRUE(LooksLikeScoreFile(c.text)) << c.what;
  }
  // A winner named "#1" is a place, not a comment: the table reads back as written.
  const SharedBlock hash = Table({{"#1", 30}});
  const auto read = ParseScoreFile(FormatScoreFile(hash), LauncherBlock(kColourSegment));
  ASSERT_TRUE(read) << read.error.English();
  // Had the line been taken for a header, `newer` would be set, as in the comment header case
  // above.
  EXPECT_FALSE(read.value->newer);
  EXPECT_EQ(read.value->block, hash);
}

TEST(ScoreFile, RefusesWhatItCannotUseAndTellsATableFromOtherText) {
  const std::string good = FormatScoreFile(Table({{"A", 30}, {"B", 20}}));
  // Most of the damaged cases put their own first line before these nine places, so one fault is
  // tested at a time. B with 20 points is then place 2: a first line with 30 keeps the order and
  // fails for its own reason, while "A\t10" fails because 10 is below 20.
  const std::string tail = good.substr(good.find('\n') + 1);  // places 2 to 10
  // Both kinds fail to parse, but the difference decides what the store does with the file. As the
  // ScoreStore tests below show, a damaged table is moved aside and a new one written, while other
  // text is left where it is and reported as an error.
  const struct {
    const char* what;
    std::string text;
    bool like_a_table;  // a damaged table rather than some other file
  } cases[] = {
      {"empty", "", false},
      {"notes", "notes\n", false},
      {"nine places", tail, true},
      {"eleven places", good + "C\t0\n", true},
      {"a header and nine places", "NAME\tPOINTS\n" + tail, true},
      {"no tab", "A 30\n" + tail, true},
      {"negative", "A\t-30\n" + tail, true},
      {"decimal", "A\t30.5\n" + tail, true},
      {"exponent", "A\t3e1\n" + tail, true},
      {"leading zero", "A\t030\n" + tail, true},
      {"no points", "A\t\n" + tail, true},
      {"thirteen digits, wider than the table", "A\t1000000000000\n" + tail, true},
      {"309 digits", "A\t1" + std::string(308, '0') + "\n" + tail, true},
      {"worse than the place below", "A\t10\n" + tail, true},
      {"seventeen characters", "0123456789ABCDEFG\t30\n" + tail, true},
      {"a character the game cannot show", "日本\t30\n" + tail, true},
      {"broken UTF-8", "A\xC3\t30\n" + tail, true},
      {"a control character", "A\r\t30\n" + tail, true},
      {"a carriage return alone between lines", "A\t30\r" + tail, true},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseScoreFile(c.text, LauncherBlock(kColourSegment));
    EXPECT_FALSE(parsed) << c.what;
    // A refusal must come with a message, since the result has nothing else to tell the caller.
    EXPECT_NE(parsed.error.English(), "") << c.what;
    EXPECT_EQ(LooksLikeScoreFile(c.text), c.like_a_table) << c.what;
  }
}

// Runs `body` in a child process (for what must not touch the test process: its own
// mount namespace, a file-size limit) and gives back what it returned.
std::string InChild(const std::function<std::string()>& body) {
  int ends[2];
  if (pipe(ends) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    // The child only writes and the parent only reads, so each closes the end it does not use.
    close(ends[0]);
    const std::string out = body();
    ssize_t unused = write(ends[1], out.data(), out.size());
    (void)unused;
    // _exit ends the child without running the destructors and buffered output it inherited from
    // the test program; returning would carry on with the remaining tests in a second process.
    _exit(0);
  }
  // The parent's copy of the write end must go before the loop below. While it is open, read never
  // reports the end of the data and the parent would wait forever.
  close(ends[1]);
  std::string out;
  char buffer[4096];
  // Reads until the child's end closes, at its exit. Waiting for the child first could deadlock,
  // since a child with more output than the pipe holds cannot exit until someone reads. A child
  // that dies before writing gives an empty string.
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

// A private mount namespace in which `folder` is a fresh tmpfs; false where that is not
// allowed (not root, or a container without the right).
bool MountTmpfs(const fs::path& folder, const char* options) {
  // The calling process cannot simply step back out of the new namespace, so this belongs in a
  // body run by InChild. The mount then disappears with the child.
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Where the root mount is shared, a mount made in the new namespace would spread back to the
  // original one. Making the whole tree private stops that, so it has to come before the tmpfs.
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  // The mount hides what the folder held until now, so callers create their files after it.
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
}

// Gives each test an empty folder of its own and the path of a score file in it. The file itself
// is not created, so a test starts from a missing table unless it puts something there.
class ScoreStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart. Ids are reused, so a
    // folder left by an earlier run is removed before this one is made.
    folder_ = fs::temp_directory_path() / ("zeko-scores-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    file_ = folder_ / "scores";
  }
  void TearDown() override { fs::remove_all(folder_); }

  static KeptTable Load(const fs::path& file) {
    const Result<KeptTable> loaded = LoadScores(file, LauncherBlock(kColourSegment));
    // EXPECT rather than ASSERT, because gtest's fatal checks work only in functions returning
    // void. After a failure the caller gets a default KeptTable and its own checks go on.
    EXPECT_TRUE(loaded) << loaded.error;
    return loaded ? *loaded.value : KeptTable{};
  }
  // What a game that started from `start` sees after merging one winner.
  static SharedBlock Merge(const fs::path& file, const std::string& name, double points,
                           const SharedBlock& start) {
    // SortHighScores is handed to the store, which gets the order of the places from its caller.
    const Result<KeptTable> merged = MergeScore(file, name, points, start, SortHighScores);
    EXPECT_TRUE(merged) << merged.error;
    if (!merged) return start;
    // An empty notice is required, so this helper suits merges that reach the disk. Tests that
    // expect a warning or an error call MergeScore themselves.
    EXPECT_EQ(merged.value->notice, "");
    return merged.value->block;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  fs::path file_;
};

TEST_F(ScoreStore, AMissingFileIsWrittenAndEntriesOfGamesRunningAtOnceAreAllKept) {
  const KeptTable start = Load(file_);
  EXPECT_TRUE(start.writable);
  EXPECT_EQ(start.notice, "");
  // Loading has already written the file: with none there, LoadScores puts down the launcher's own
  // table.
  EXPECT_EQ(Slurp(file_), FormatScoreFile(LauncherBlock(kColourSegment)));

  // Both games loaded the same empty table; the second still keeps the first's entry.
  const SharedBlock first = Merge(file_, "MATTI", 1100, start.block);
  const SharedBlock second = Merge(file_, "LIISA", 900, start.block);
  EXPECT_EQ(first.HighScoreNames[1], "MATTI");
  // start.block knows nothing of MATTI, so this entry can only have come from the file. Merging
  // into the caller's table alone would have lost it.
  EXPECT_EQ(second.HighScoreNames[1], "MATTI");
  EXPECT_EQ(second.HighScoreNames[2], "LIISA");
  EXPECT_EQ(second.HighScorePoints[2], 900);

  // A restart reads both.
  const KeptTable again = Load(file_);
  EXPECT_EQ(again.block.HighScoreNames[1], "MATTI");
  EXPECT_EQ(again.block.HighScoreNames[2], "LIISA");
  // Nothing but the table and its lock is left in the folder.
  EXPECT_EQ(Files(), (std::vector<std::string>{"scores", "scores.lock"}));
}

TEST_F(ScoreStore, ManyProcessesMergingAtOnceLoseNoEntry) {
  // Fewer than the ten places of the table, so no entry can drop off the end and a missing one
  // means a lost update.
  constexpr int kGames = 8;
  const SharedBlock start = LauncherBlock(kColourSegment);
  std::vector<pid_t> children;
  for (int i = 0; i < kGames; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const Result<KeptTable> merged =
          MergeScore(file_, "P" + std::to_string(i), 100 + i, start, SortHighScores);
      // The exit status carries the outcome, since a gtest failure recorded in the child would
      // never reach the parent. A save that worked but left a notice counts as a failure too.
      _exit(merged && merged.value->notice.empty() ? 0 : 1);
    }
    children.push_back(pid);
  }
  // All children are waited for before the table is loaded, so no merge is still under way when it
  // is checked.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const KeptTable table = Load(file_);
  for (int i = 0; i < kGames; ++i) {
    // Points rise with i, so the places run the other way: i = 7 with 107 points is place 1, and i
    // = 0 with 100 points is place 8. The order in which the processes finished does not matter.
    const auto place = static_cast<std::size_t>(kGames - i);
    EXPECT_EQ(table.block.HighScoreNames[place], "P" + std::to_string(i));
    EXPECT_EQ(table.block.HighScorePoints[place], 100 + i);
  }
}

TEST_F(ScoreStore, DamagedTablesAreKeptAsideUnderNamesNeverOverwritten) {
  // The first name for a damaged table is already taken, so the two rounds below must move on to
  // .2 and then .3.
  Put(folder_ / "scores.damaged", "older");
  for (const char* kept : {"scores.damaged.2", "scores.damaged.3"}) {
    SCOPED_TRACE(kept);
    // One place instead of ten: too few to be read, yet enough like a table to be kept aside
    // rather than refused.
    Put(file_, "MATTI\t1100\n");
    const KeptTable table = Load(file_);
    EXPECT_NE(table.notice.find((folder_ / kept).string()), std::string::npos) << table.notice;
    EXPECT_EQ(table.notice.find('\n'), std::string::npos) << table.notice;
    EXPECT_EQ(table.block, LauncherBlock(kColourSegment));
    EXPECT_TRUE(table.writable);
    // The damaged bytes are kept unchanged under the new name, while the usual name now holds a
    // fresh table that can be written.
    EXPECT_EQ(Slurp(folder_ / kept), "MATTI\t1100\n");
    EXPECT_EQ(Slurp(file_), FormatScoreFile(LauncherBlock(kColourSegment)));
  }
  EXPECT_EQ(Slurp(folder_ / "scores.damaged"), "older");
}

TEST_F(ScoreStore, WhatIsNoTableOfOursIsNeverReplacedNorGivenALock) {
  // Making a device node needs root; without it that case is skipped.
  const bool root = geteuid() == 0;
  const struct {
    const char* what;
    std::function<bool(const fs::path&)> make;  // false: cannot be made here
    const char* reason;
  } cases[] = {
      {"a pipe", [](const fs::path& f) { return mkfifo(f.c_str(), 0644) == 0; }, "pipe"},
      {"a folder", [](const fs::path& f) { return fs::create_directory(f); }, "folder"},
      {"a link to /dev/null",
       [](const fs::path& f) {
         fs::create_symlink("/dev/null", f);
         return true;
       },
       "device"},
      {"a null device of its own",
       [root](const fs::path& f) {
         return root && mknod(f.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       },
       "device"},
      {"a link to nothing",
       [this](const fs::path& f) {
         // A check that follows the link finds no file, just as when the table is missing, and a
         // missing table gets written. The link itself has to be noticed, or "nowhere" would be
         // created.
         fs::create_symlink(folder_ / "nowhere", f);
         return true;
       },
       "link"},
      {"notes",
       [](const fs::path& f) {
         Put(f, "notes\n");
         return true;
       },
       "not a high-score table"},
      {"a picture",
       [](const fs::path& f) {
         // The length of 10 keeps the two zero bytes at the end, which a plain literal would lose.
         Put(f, std::string("\x89PNG\r\n\x1a\n\0\0", 10));
         return true;
       },
       "not a high-score table"},
      {"a big log",
       [](const fs::path& f) {
         Put(f, std::string(100000, 'x'));
         return true;
       },
       "not a high-score table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so the file list at the end shows what this case
    // alone left behind.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    if (!c.make(file_)) {
      std::cout << "skipped (needs root): " << c.what << "\n";
      continue;
    }
    // symlink_status looks at the link itself, so a link replaced by a file shows up as a changed
    // type.
    const auto before = fs::symlink_status(file_).type();
    // Content is read from regular files alone: opening the pipe would block, as nobody writes to
    // it.
    const std::string content = fs::is_regular_file(file_) ? Slurp(file_) : "";
    // Called directly because the Load helper treats an error as a test failure.
    const Result<KeptTable> loaded = LoadScores(file_, LauncherBlock(kColourSegment));
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find(file_.string()), std::string::npos) << loaded.error;
    const Result<KeptTable> merged =
        MergeScore(file_, "MATTI", 1100, LauncherBlock(kColourSegment), SortHighScores);
    EXPECT_FALSE(merged);
    // The winner's name must be in the message, since this result was not saved.
    EXPECT_NE(merged.error.find("MATTI"), std::string::npos) << merged.error;
    EXPECT_EQ(fs::symlink_status(file_).type(), before);
    if (!content.empty()) {
      EXPECT_EQ(Slurp(file_), content);
    }
    // No lock, no temporary file and no copy kept aside may appear next to a file that is not
    // ours.
    EXPECT_EQ(Files(), std::vector<std::string>{"scores"});
  }
}

TEST_F(ScoreStore, ALinkToATableIsReadAndReplacedByAFileNeverWrittenThrough) {
  const fs::path target = folder_ / "elsewhere";
  const std::string table = FormatScoreFile(Table({{"LIISA", 500}}));
  Put(target, table);
  fs::create_symlink(target, file_);
  const KeptTable loaded = Load(file_);
  EXPECT_EQ(loaded.block.HighScoreNames[1], "LIISA");
  Merge(file_, "MATTI", 1100, loaded.block);
  // The old target keeps its bytes: the save put a new file at the link's name instead of writing
  // through it.
  EXPECT_EQ(Slurp(target), table);
  EXPECT_FALSE(fs::is_symlink(file_));
  // 23 characters are 11 for MATTI's line, 10 for LIISA's and the first two of place 3, which
  // comes from the launcher's table. LIISA, known only from the target, is thus carried into the
  // new file.
  EXPECT_EQ(Slurp(file_).substr(0, 23), "MATTI\t1100\nLIISA\t500\nZE");
}

TEST_F(ScoreStore, ANewerVersionsFileIsShownButNeverRewritten) {
  // The header line alone marks the file as newer; the places below it are in the present format.
  const std::string newer = "NAME\tPOINTS\tDATE\n" + FormatScoreFile(Table({{"LIISA", 500}}));
  Put(file_, newer);
  const KeptTable loaded = Load(file_);
  EXPECT_EQ(loaded.block.HighScoreNames[1], "LIISA");
  EXPECT_FALSE(loaded.writable);
  EXPECT_NE(loaded.notice.find("newer"), std::string::npos) << loaded.notice;
  // The merge still succeeds although the file may not be written. It is called directly because
  // the Merge helper would insist on an empty notice.
  const Result<KeptTable> merged = MergeScore(file_, "MATTI", 1100, loaded.block, SortHighScores);
  ASSERT_TRUE(merged) << merged.error;
  EXPECT_EQ(merged.value->block.HighScoreNames[1], "MATTI");  // shown in this game
  EXPECT_EQ(merged.value->block.HighScoreNames[2], "LIISA");
  EXPECT_EQ(Slurp(file_), newer);
}

TEST_F(ScoreStore, WithoutItsLockAReadableTableIsStillShownAndNothingCreated) {
  const std::string table = FormatScoreFile(Table({{"LIISA", 500}}));
  const struct {
    const char* what;
    std::function<void()> make;
    bool held;  // another program holds the lock: a later merge may still have it
  } cases[] = {
      {"the lock planted as a link",
       [&] { fs::create_symlink(folder_ / "planted", folder_ / "scores.lock"); }, false},
      {"the lock a folder", [&] { fs::create_directory(folder_ / "scores.lock"); }, false},
      {"the lock held by another program", [] {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Put(file_, table);
    c.make();
    pid_t holder = -1;
    // Carries one byte from the holder to the test, to say that the lock is taken.
    int ready[2] = {-1, -1};
    if (c.held) {
      ASSERT_EQ(pipe(ready), 0);
      holder = fork();
      if (holder == 0) {
        const int fd = open((folder_ / "scores.lock").c_str(), O_RDWR | O_CREAT, 0644);
        // The lock is taken before the byte is sent. The other way round, the test could load the
        // table before the lock is held and find it free.
        flock(fd, LOCK_EX);
        ssize_t unused = write(ready[1], "x", 1);
        (void)unused;
        // Keeps the process, and with it the descriptor and its lock, alive until the test kills
        // it.
        pause();
        _exit(0);
      }
      char byte;
      // Blocks until the holder has its lock.
      ASSERT_EQ(read(ready[0], &byte, 1), 1);
    }
    const KeptTable loaded = Load(file_);
    EXPECT_EQ(loaded.block.HighScoreNames[1], "LIISA");
    // A lock in use may be free by the next merge, so the table stays writable. A link or a folder
    // in the lock's place will not clear by itself, so there it does not.
    EXPECT_EQ(loaded.writable, c.held);
    EXPECT_NE(loaded.notice.find("lock"), std::string::npos) << loaded.notice;
    const Result<KeptTable> merged = MergeScore(file_, "MATTI", 1100, loaded.block, SortHighScores);
    // The holder is still running here, so even the case that stays writable cannot save yet.
    EXPECT_FALSE(merged);
    EXPECT_NE(merged.error.find("MATTI"), std::string::npos) << merged.error;
    EXPECT_EQ(Slurp(file_), table);
    // Opening the lock through the planted link would have created this file.
    EXPECT_FALSE(fs::exists(folder_ / "planted"));
    if (holder > 0) {
      // The holder sits in pause and does not end by itself. Its death frees the lock, and waitpid
      // collects it before the next case clears the folder.
      kill(holder, SIGKILL);
      waitpid(holder, nullptr, 0);
      close(ready[0]);
      close(ready[1]);
    }
  }
}

TEST_F(ScoreStore, ATableOutOfReachIsSaidInOneLine) {
  // With the parent folder missing, neither the table nor a lock beside it can be created.
  const fs::path gone = folder_ / "no-such-folder" / "scores";
  // Not an error: the game gets the launcher's table, marked as not writable, with the reason in
  // the notice.
  const KeptTable loaded = Load(gone);
  EXPECT_FALSE(loaded.writable);
  EXPECT_NE(loaded.notice.find(gone.string()), std::string::npos) << loaded.notice;
  EXPECT_NE(loaded.notice.find("No such file"), std::string::npos) << loaded.notice;
  EXPECT_EQ(loaded.block, LauncherBlock(kColourSegment));
  // The missing folder is not made on the player's behalf.
  EXPECT_FALSE(fs::exists(gone.parent_path()));
}

// Saves that fail at game over: the file keeps its table, the game shows the merged
// table with its winner and says why in one line.
TEST_F(ScoreStore, AFailedSaveKeepsTheOldTableAndSaysWhy) {
  const std::string table = FormatScoreFile(Table({{"LIISA", 500}}));
  const struct {
    const char* what;
    std::function<bool()> limit;  // in the child, before the merge; false: not here
    const char* reason;
  } cases[] = {
      {"a full file system",
       [&] {
         if (!MountTmpfs(folder_, "size=64k")) return false;
         // Both files go in after the mount, which would hide earlier ones, and before the space
         // runs out. With the lock already there, what fails is the save and not the making of the
         // lock.
         Put(file_, table);
         Put(folder_ / "scores.lock", "");
         // Fill it to the last block.
         std::ofstream fill(folder_ / "fill", std::ios::binary);
         // The loop flushes after each block, so a full file system shows up as a stream error and
         // ends it. Without the flush the error could stay in the buffer for a while.
         const std::string block(4096, 'x');
         while (fill.write(block.data(), block.size())) fill.flush();
         return true;
       },
       "No space left"},
      {"a read-only file system",
       [&] {
         if (!MountTmpfs(folder_, "size=64k")) return false;
         Put(file_, table);
         Put(folder_ / "scores.lock", "");
         // Remounted read-only as the last step, once the table and its lock are in place.
         return mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
       },
       "Read-only"},
      {"a file-size limit",
       [&] {
         Put(file_, table);
         // By default this signal kills a process that writes past the limit. Ignored, it lets the
         // write fail with an error that the save can report.
         std::signal(SIGXFSZ, SIG_IGN);
         // A soft limit of 0 makes the first byte written to a file fail, so the table had to be
         // put down before. The result still gets out, as the limit does not apply to pipes.
         const rlimit none{0, RLIM_INFINITY};
         return setrlimit(RLIMIT_FSIZE, &none) == 0;
       },
       "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Limits and mounts are set inside the child, so they end with it and the next case starts
    // without them.
    const std::string out = InChild([&]() -> std::string {
      if (!c.limit()) return "skip";
      const Result<KeptTable> merged =
          MergeScore(file_, "MATTI", 1100, LauncherBlock(kColourSegment), SortHighScores);
      if (!merged) return "error: " + merged.error;
      // The file is read in the child because the parent cannot see its tmpfs. Name, notice and
      // file content travel as one string with bars between them.
      return merged.value->block.HighScoreNames[1] + "|" + merged.value->notice + "|" +
             Slurp(file_);
    });
    if (out == "skip") {
      std::cout << "skipped (needs root and a mount namespace): " << c.what << "\n";
      continue;
    }
    const std::size_t bar = out.find('|');
    // A merge that failed outright comes back as "error: ..." without these bars, and stops here
    // with its message shown.
    ASSERT_NE(bar, std::string::npos) << out;
    EXPECT_EQ(out.substr(0, bar), "MATTI");  // the game's table has its winner
    // The notice lies between the first and the last bar, so "MATTI|why|table" gives "why".
    const std::string notice = out.substr(bar + 1, out.rfind('|') - bar - 1);
    EXPECT_NE(notice.find("MATTI"), std::string::npos) << notice;
    EXPECT_NE(notice.find(c.reason), std::string::npos) << notice;
    EXPECT_EQ(out.substr(out.rfind('|') + 1), table);  // the file keeps the old table
  }
}

TEST_F(ScoreStore, OnAReadOnlyFileSystemTheTableIsShownWithTheRealReason) {
  const std::string table = FormatScoreFile(Table({{"LIISA", 500}}));
  const std::string out = InChild([&]() -> std::string {
    // The child cannot skip the test itself, so it returns a word that the parent acts on.
    if (!MountTmpfs(folder_, "size=64k")) return "skip";
    Put(file_, table);  // no lock beside it, and none can be made
    if (mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      return "skip";
    }
    const Result<KeptTable> loaded = LoadScores(file_, LauncherBlock(kColourSegment));
    if (!loaded) return "error: " + loaded.error;
    return loaded.value->block.HighScoreNames[1] + "|" + loaded.value->notice;
  });
  // GTEST_SKIP returns from the function it stands in, so it has to be here in the test body.
  if (out == "skip") GTEST_SKIP() << "needs root and a mount namespace";
  EXPECT_EQ(out.substr(0, out.find('|')), "LIISA");
  // The notice must give the system's own text for a read-only file system, not merely say that
  // there is no lock.
  EXPECT_NE(out.find(std::strerror(EROFS)), std::string::npos) << out;
}

TEST_F(ScoreStore, PointsTooWideForTheTableAreShownButNotWritten) {
  const KeptTable start = Load(file_);
  // 1e12 is the smallest whole number of points that FitsScoreFile refuses.
  const Result<KeptTable> merged = MergeScore(file_, "MATTI", 1e12, start.block, SortHighScores);
  ASSERT_TRUE(merged) << merged.error;
  EXPECT_EQ(merged.value->block.HighScoreNames[1], "MATTI");
  EXPECT_NE(merged.value->notice.find("MATTI"), std::string::npos);
  // The file still holds the launcher's table that Load wrote at the start.
  EXPECT_EQ(Slurp(file_), FormatScoreFile(LauncherBlock(kColourSegment)));
}

}  // namespace
}  // namespace zeko
