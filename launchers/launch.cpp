#include "launchers/launch.h"

#include <cstdio>
#include <string>
#include <vector>

#include "launchers/hand_over.h"
#include "launchers/main_program.h"
#include "launchers/options.h"
#include "launchers/question_file.h"
#include "platform/messages/translation.h"
#include "shared/shared_block.h"

namespace zeko {
namespace {

// The options kysmain would have been handed: read as kysmain reads them.
ProgramOptions MainProgramOptions(const ProgramOptions& launcher) {
  std::vector<std::string> words = {"kysmain"};
  words.insert(words.end(), launcher.pass_on.begin(), launcher.pass_on.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return ParseOptions(static_cast<int>(words.size()), argv.data(), ProgramKind::Main);
}

}  // namespace

int Launch(int argc, char** argv, const char* name, float video_segment) {
  ProgramOptions options = ParseOptions(argc, argv, ProgramKind::Launcher);
  // Said in the player's language: the options are read again once it is known.
  if (options.help || options.version || !options.error.empty()) {
    UseThePlayersLanguage();
    options = ParseOptions(argc, argv, ProgramKind::Launcher);
  }
  const bool mono = video_segment == kMonoSegment;
  if (options.help) {
    std::fputs(UsageText(name, mono ? Tr("Starts ZEKO 7000 on a monochrome display.")
                                    : Tr("Starts ZEKO 7000 on a colour display."))
                   .c_str(),
               stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(VersionText(name).c_str(), stdout);
    return 0;
  }
  if (!options.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", name, options.error.c_str());
    return 2;
  }
  UseThePlayersLanguage();
  if (!options.check_questions.empty()) return CheckQuestionFile(options.check_questions, stdout);
  // The game runs here, with the block in memory: starting kysmain would cost the
  // title page a second exec and dynamic loading.
  MainProgramStart start;
  start.options = MainProgramOptions(options);
  start.name = CommandName(name);
  if (!start.options.error.empty()) {
    return Fail(start.name, 2, Tr("{1} (see --help)", {start.options.error}));
  }
  start.block = LauncherBlock(video_segment);
  return RunMainProgram(start);
}

}  // namespace zeko
