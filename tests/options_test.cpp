// The programs' command lines read through the one table of options.
#include "launchers/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeko {
namespace {

ProgramOptions Parse(ProgramKind kind, std::vector<std::string> words) {
  words.insert(words.begin(), "program");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), kind);
}

TEST(Options, EachProgramReadsItsOwnAndHandsOnWhatKysmainNeeds) {
  const ProgramOptions o =
      Parse(ProgramKind::Launcher, {"--mute", "--phosphor", "amber", "--scores", "t.txt",
                                    "--window", "--future", "-h", "--screen-reader"});
  EXPECT_TRUE(o.mute && o.window && o.help && o.screen_reader);
  EXPECT_EQ(o.phosphor, Phosphor::Amber);
  EXPECT_EQ(o.scores, "t.txt");
  EXPECT_EQ(o.error, "");
  // A launcher hands an option it does not know on for kysmain to judge.
  EXPECT_EQ(o.pass_on, (std::vector<std::string>{"--mute", "--phosphor=amber", "--scores=t.txt",
                                                 "--window", "--future", "--screen-reader"}));

  const ProgramOptions web = Parse(ProgramKind::Web, {"--mono", "--phosphor=white", "--no-blink",
                                                      "--questions=/questions/a.txt"});
  EXPECT_TRUE(web.mono && web.no_blink);
  EXPECT_EQ(web.phosphor, Phosphor::White);
  EXPECT_EQ(web.questions, "/questions/a.txt");  // the page's own set, in its memory files
  EXPECT_EQ(web.error, "");

  const ProgramOptions main = Parse(ProgramKind::Main, {"--block-fd=7", "--lock-fd", "9"});
  EXPECT_EQ(main.block_fd, 7);
  EXPECT_EQ(main.lock_fd, 9);
}

TEST(Options, TheFirstOptionThatCannotBeUsedIsTheOneSaid) {
  const struct {
    ProgramKind kind;
    std::vector<std::string> words;
    std::string error;
  } cases[] = {
      {ProgramKind::Main, {"--bogus", "--phosphor=red"}, "unknown option '--bogus'"},
      {ProgramKind::Main, {"--phosphor=red"}, "bad --phosphor value 'red'"},
      {ProgramKind::Main, {"--phosphor"}, "--phosphor needs green, amber or white"},
      {ProgramKind::Main, {"--scores="}, "--scores needs a file"},
      {ProgramKind::Main, {"--block-fd", "x1"}, "bad --block-fd value 'x1'"},
      {ProgramKind::Main, {"--lock-fd"}, "--lock-fd needs a descriptor number"},
      // Each program knows only its own: the window and the score file are not the
      // browser's, --mono is not kysmain's (the launcher's block says it).
      {ProgramKind::Web, {"--window"}, "unknown option '--window'"},
      {ProgramKind::Main, {"--mono"}, "unknown option '--mono'"},
      {ProgramKind::Web, {"--screen-reader"}, "unknown option '--screen-reader'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.kind, c.words).error, c.error) << c.words[0];
  }
}

}  // namespace
}  // namespace zeko
