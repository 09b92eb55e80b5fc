/*
 * Checks the high-score table first as bare data and then through the end of a whole game. A new
 * result is put in slot 11, behind the ten shown places, and SortHighScores moves it to its rank.
 * The game-over tests prepare an EndRun with lamps, scores and names, and supply a key because
 * GameOver does not return without one; a tick hook watches the page while the call is still
 * running. Where the table is kept in a file, LoadScores and KeepScores must come before GameOver,
 * which then merges the winner with what the file holds.
 */
#include "game/high_scores.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "launchers/kept_scores.h"
#include "launchers/score_store.h"
#include "platform/text_page.h"
#include "screen/colors.h"
#include "screen/screen_files.h"
#include "show/high_score_screen.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

// Both ends are included, hence the + 1 on the end iterator: Names(b, 1, 3) gives three names.
std::vector<std::string> Names(const SharedBlock& b, int first, int last) {
  return {b.HighScoreNames.begin() + first, b.HighScoreNames.begin() + last + 1};
}

// Slot 11 is overwritten on each call, so whatever the previous sort pushed down there is lost.
void Enter(SharedBlock& b, const std::string& name, double points) {
  b.HighScoreNames[11] = name;
  b.HighScorePoints[11] = points;
  SortHighScores(b);
}

TEST(SortHighScores, NewEntryGoesAboveEqualPointsAndNamesMoveWithPoints) {
  SharedBlock b = LauncherBlock(kColourSegment);
  Enter(b, "A", 150);
  Enter(b, "B", 150);
  EXPECT_EQ(Names(b, 1, 3), (std::vector<std::string>{"B", "A", "ZEKO 7000"}));
  // 90 is below both 150s but above the placeholders' 0, so C lands third and the first
  // placeholder moves to place 4.
  Enter(b, "C", 90);
  EXPECT_EQ(Names(b, 1, 4), (std::vector<std::string>{"A", "B", "C", "ZEKO 7000"}));
  EXPECT_EQ(b.HighScorePoints[1], 150);
  EXPECT_EQ(b.HighScorePoints[3], 90);
  EXPECT_EQ(b.HighScorePoints[4], 0);
}

struct EntryCase {
  const char* name;
  double points;
  int place;  // where the new entry ends; 11 means not shown
};
// Failures name the case instead of dumping its bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

// Runs the same check once for each row of kEntryCases, against a table with no placeholders left.
class FullTable : public ::testing::TestWithParam<EntryCase> {};

TEST_P(FullTable, PlacesTheWinner) {
  const EntryCase& c = GetParam();
  SharedBlock b = LauncherBlock(kColourSegment);
  for (int i = 1; i <= 10; ++i) {
    b.HighScoreNames[i] = "OLD" + std::to_string(i);
    b.HighScorePoints[i] = 1100 - 100 * i;  // 1000 down to 100
  }
  // With 100 points NEW ties with OLD10 and takes place 10, pushing OLD10 to slot 11. With 99 it
  // stays in slot 11 itself.
  Enter(b, "NEW", c.points);
  EXPECT_EQ(b.HighScoreNames[c.place], "NEW");
  EXPECT_EQ(b.HighScorePoints[c.place], c.points);
  // The last pair compared is 10 and 11, so the hidden slot has to be in order too.
  for (int i = 1; i < 11; ++i) EXPECT_GE(b.HighScorePoints[i], b.HighScorePoints[i + 1]);
}

// 16777217 is 2 to the power 24 plus 1, the first whole number a single-precision float cannot
// hold. Stored as one it would become 16777216 and the points check would fail.
const EntryCase kEntryCases[] = {
    {"AboveAll", 5000, 1},
    {"EqualToTenthDisplacesIt", 100, 10},
    {"BelowAllStaysHidden", 99, 11},
    {"PastSinglePrecision", 16777217, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, FullTable, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Game over on the simulated machine ------------------------------------

constexpr uint8_t kRedBlank = 0x40;

// A stand-in high-score background: a plain red page.
void WriteTablePicture(const std::filesystem::path& folder) {
  std::vector<uint8_t> page(kVisibleBytes);
  // The page alternates character and attribute bytes. One known background colour lets the tests
  // see that text printed over the picture keeps it: bright white on it is 0x40 + 15 = 0x4F.
  for (std::size_t i = 0; i < page.size(); i += 2) {
    page[i] = ' ';
    page[i + 1] = kRedBlank;
  }
  const std::vector<uint8_t> file = EncodeScreenFile(0xB800, page.data(), page.size());
  std::ofstream(folder / "SCRR.000", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// A run ready for GameOver: the background picture is in its folder and names, mode and box centre
// are set. Tests still have to fill in Lamps and Score. The clock is given in seconds of the day,
// so the default is noon.
struct EndRun : test::SimRun {
  explicit EndRun(double clock = 43200.0) : SimRun(false, clock) {
    WriteTablePicture(folder);
    State& st = s();
    st.GameMode = 1;
    // Index 0 is a filler, so contestants 1 and 2 index the array directly; Lamps and Score follow
    // the same layout.
    st.PlayerName = {"", "MAIJA", "ZEKO 7000"};
    st.BoxCenter = 30;
  }
  double Seconds() const { return static_cast<double>(machine.Microseconds()) / 1e6; }
};

// Converted to page bytes, where each accented letter takes one cell, so the prompt is 22 cells
// long and can be compared directly with Text.
const std::string kPrompt = test::Cp("PAINA JOTAIN NÄPPÄINTÄ");

// The screen's footer tells the truth of the run: the picture's own line while the
// table lives only as long as the program, another as long in the same colours when
// it is kept in a file.
TEST(HighScoreScreen, TheFooterSaysHowLongTheTableLasts) {
  const std::string lives_while_running =
      test::Cp("TAULUKKO SÄILYY NIIN KAUAN KUIN OHJELMA ON KÄYNNISSÄ");
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept in a file" : "kept while running");
    test::SimRun run;
    // The real pictures are needed here, since one of the two expected footers is part of the
    // picture itself.
    run.CopyScreenFiles();
    run.g().scores_kept = kept;
    ShowHighScores(run.g());
    const std::string footer = run.Text(kKeptFooterRow, kKeptFooterColumn, 52);
    EXPECT_EQ(footer, kept ? std::string(kKeptFooter) : lives_while_running);
    // Equal length matters: a shorter text would leave the end of the picture's line showing, a
    // longer one would run over the blank beside it.
    EXPECT_EQ(kKeptFooter.size(), lives_while_running.size());
    // Framed as before: blanks on either side, the picture's colours kept.
    EXPECT_EQ(run.Text(kKeptFooterRow, kKeptFooterColumn - 1, 1), " ");
    EXPECT_EQ(run.Text(kKeptFooterRow, kKeptFooterColumn + 52, 1), " ");
    for (int column = kKeptFooterColumn; column < kKeptFooterColumn + 52; ++column) {
      ASSERT_EQ(run.Attr(kKeptFooterRow, column), 0x1B) << column;
    }
  }
}

TEST(GameOver, ComputersWinIsEnteredAndAKeyTypedAheadLeavesAtOnce) {
  EndRun run;
  State& s = run.s();
  s.Lamps = {0, 3, 10};
  // Contestant 1 has more points but fewer lamps, so picking the winner by points would give 1
  // instead of 2.
  s.Score = {0, 4000000000.0, 3000000001.0};  // the computer wins on lamps, score past 2^31
  bool announced = false;
  double prompt_at = -1;
  // The announcement is gone from the page by the time GameOver returns, so it has to be caught on
  // a clock tick. The test on prompt_at keeps only the first sighting.
  run.machine.SetTickHook([&] {
    if (run.Text(13, 19, 27) == "P E L I   L O P P U I ! ! !") announced = true;
    if (prompt_at < 0 && run.Text(19, 30, 22) == kPrompt) prompt_at = run.Seconds();
  });
  run.Type("Q");  // typed before the announcement's wait: it must survive it
  GameOver(run.g());
  // The hook refers to locals that are destroyed before run is, so it must not outlive the call.
  run.machine.SetTickHook(nullptr);

  EXPECT_TRUE(announced);
  EXPECT_EQ(s.Winner, 2);
  EXPECT_GE(prompt_at, 7.0);                  // the wait read no key
  EXPECT_LT(run.Seconds() - prompt_at, 0.1);  // and the queued key ended the prompt
  EXPECT_TRUE(run.machine.Keys().Empty());
  EXPECT_EQ(run.Attr(19, 30), 0x80 | kRedBlank | BRIGHTWHITE);  // still blinking
  // First game after a launcher: the winner on row 9, nine placeholder entries below.
  EXPECT_EQ(run.Text(9, 27, 9), "ZEKO 7000");
  EXPECT_EQ(run.Text(9, 45, 12), " 3000000001 ");
  for (int row = 10; row <= 18; ++row) {
    EXPECT_EQ(run.Text(row, 27, 9), "ZEKO 7000") << "row " << row;
    EXPECT_EQ(run.Text(row, 45, 3), " 0 ") << "row " << row;
  }
  EXPECT_EQ(run.Attr(9, 27), kRedBlank | BRIGHTWHITE);
  EXPECT_EQ(s.block.HighScorePoints[1], 3000000001.0);
  EXPECT_EQ(s.block.HighScoreNames[1], "ZEKO 7000");
}

TEST(GameOver, WithoutAKeyThePromptStopsBlinkingAfterSevenSecondsAcrossMidnight) {
  // Only 86400 - 86395 = 5 seconds are left in the day, so the clock drops back to zero during the
  // announcement's wait of seven seconds.
  EndRun run(86395.0);  // both waits span midnight
  State& s = run.s();
  s.GameMode = 2;
  s.PlayerName[2] = "PEKKA";
  s.Lamps = {0, 4, 4};
  s.Score = {0, 0, 250};  // contestant 1 fell below one point
  double blinking_at = -1, steady_at = -1;
  run.machine.SetTickHook([&] {
    if (run.Text(19, 30, 22) != kPrompt) return;
    const uint8_t attr = run.Attr(19, 30);
    if (blinking_at < 0 && attr == (0x80 | kRedBlank | BRIGHTWHITE)) blinking_at = run.Seconds();
    // Only the blink bit separates the two states: 0xCF while blinking, 0x4F once steady.
    if (steady_at < 0 && attr == (kRedBlank | BRIGHTWHITE)) {
      steady_at = run.Seconds();
    }
    // Someone comes back a while after the prompt turned steady.
    if (steady_at >= 0 && run.Seconds() > steady_at + 30 && run.machine.Keys().Empty()) {
      // This key is what lets GameOver return. The hook runs on every tick, and the check for an
      // empty queue stops it from piling up keys.
      run.machine.Keys().PushExact("A");
    }
  });
  GameOver(run.g());
  run.machine.SetTickHook(nullptr);

  ASSERT_GE(blinking_at, 0);
  ASSERT_GE(steady_at, 0);
  EXPECT_NEAR(steady_at - blinking_at, 7.0, 0.05);
  EXPECT_GT(run.Seconds(), steady_at + 30);  // the steady prompt waits without limit
  EXPECT_EQ(s.Winner, 2);
  EXPECT_EQ(run.Text(9, 27, 5), "PEKKA");
  EXPECT_EQ(run.Text(9, 45, 5), " 250 ");
}

TEST(GameOver, AKeptTableShowsAnotherGamesWinnerAndLastsIntoTheNextRun) {
  // Each run has its own folder and memory, so the file in the first one's folder is the only
  // thing the two games share.
  EndRun first;
  EndRun second;
  const std::filesystem::path file = first.folder / "scores";
  // Both games start from the same file, then each enters its winner.
  for (EndRun* run : {&first, &second}) {
    const Result<KeptTable> loaded = LoadScores(file, run->s().block);
    ASSERT_TRUE(loaded) << loaded.error;
    // The loaded table has to replace the game's own before play ends, and KeepScores then ties
    // the game to the same file.
    run->s().block = loaded.value->block;
    KeepScores(run->g(), file, loaded.value->writable);
    run->s().Lamps = {0, 10, 0};
  }
  first.s().Score = {0, 1100, 0};
  second.s().PlayerName[1] = "PEKKA";
  second.s().Score = {0, 900, 0};
  // The order matters: the first game finishes before the second, which loaded its table earlier.
  // MAIJA can therefore reach the second screen only by way of the file, while the first screen
  // cannot show PEKKA yet.
  for (EndRun* run : {&first, &second}) {
    run->Type("Q");
    GameOver(run->g());
  }
  EXPECT_EQ(first.Text(9, 27, 5), "MAIJA");
  EXPECT_EQ(first.Text(10, 27, 9), "ZEKO 7000");
  EXPECT_EQ(second.Text(9, 27, 5), "MAIJA");
  EXPECT_EQ(second.Text(10, 27, 5), "PEKKA");
  EXPECT_EQ(second.Text(10, 45, 5), " 900 ");

  // Starting from a fresh launcher block, as a new program run would, means that the names found
  // below came from the file.
  const Result<KeptTable> loaded = LoadScores(file, LauncherBlock(kColourSegment));
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.value->notice, "");
  const SharedBlock& next = loaded.value->block;
  EXPECT_EQ(next.HighScoreNames[1], "MAIJA");
  EXPECT_EQ(next.HighScorePoints[1], 1100);
  EXPECT_EQ(next.HighScoreNames[2], "PEKKA");
  EXPECT_EQ(next.HighScoreNames[3], "ZEKO 7000");
}

TEST(GameOver, TheWinnerIsShownAndTheReasonToldWhenTheTableCannotBeKept) {
  const struct {
    const char* what;
    // Called between KeepScores and GameOver, so loading succeeds and the trouble is met only when
    // the winner is to be saved.
    void (*spoil)(const std::filesystem::path& file);  // after the game loaded the file
    const char* reason;
  } cases[] = {
      {"the file became a pipe",
       [](const std::filesystem::path& file) {
         std::filesystem::remove(file);
         // Plainly opening a pipe that has no other end would wait for one, so this case also
         // shows that GameOver does not hang on it.
         mkfifo(file.c_str(), 0644);
       },
       "pipe"},
      {"its lock became a planted link",
       [](const std::filesystem::path& file) {
         // Creating a link fails if the name is taken, so an existing lock file is removed first;
         // removing one that is not there is no error.
         std::filesystem::remove(file.string() + ".lock");
         std::filesystem::create_symlink("/nowhere", file.string() + ".lock");
       },
       "lock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EndRun run;
    const std::filesystem::path file = run.folder / "scores";
    const Result<KeptTable> loaded = LoadScores(file, run.s().block);
    ASSERT_TRUE(loaded) << loaded.error;
    run.s().block = loaded.value->block;
    KeepScores(run.g(), file, loaded.value->writable);
    c.spoil(file);
    run.s().Lamps = {0, 10, 0};
    run.s().Score = {0, 1100, 0};
    run.Type("Q");
    GameOver(run.g());
    // The screen must still show the winner with its points, although saving failed.
    EXPECT_EQ(run.Text(9, 27, 5), "MAIJA");
    EXPECT_EQ(run.Text(9, 45, 6), " 1100 ");
    // Exactly one message is expected, and the checks below index it, so the test stops here if
    // there is none.
    ASSERT_EQ(run.machine.Told().size(), 1u);
    EXPECT_NE(run.machine.Told()[0].find("MAIJA"), std::string::npos) << run.machine.Told()[0];
    EXPECT_NE(run.machine.Told()[0].find(c.reason), std::string::npos) << run.machine.Told()[0];
  }
}

}  // namespace
}  // namespace zeko
