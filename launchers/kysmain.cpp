// The main program: takes the shared block over, runs the game on a front end and,
// on menu choice 3, starts itself anew with the block.
#include <csignal>
#include <cstdio>
#include <string>

#include "launchers/hand_over.h"
#include "launchers/main_program.h"
#include "launchers/options.h"
#include "launchers/question_file.h"
#include "platform/messages/translation.h"
#include "shared/shared_block.h"

namespace {

constexpr const char* kName = "kysmain";

}  // namespace

int main(int argc, char** argv) {
  // Over the file-size limit a write then fails with EFBIG and the save is reported as
  // any failed save is, instead of the program dying without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  zeko::UseThePlayersLanguage();
  zeko::MainProgramStart start;
  start.options = zeko::ParseOptions(argc, argv, zeko::ProgramKind::Main);
  const zeko::ProgramOptions& options = start.options;
  if (options.help) {
    std::fputs(zeko::UsageText(kName, zeko::Tr("The ZEKO 7000 quiz game. Start it with kyscolor or "
                                               "kysmono;\n"
                                               "started alone it runs as on a colour display."))
                   .c_str(),
               stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(zeko::VersionText(kName).c_str(), stdout);
    return 0;
  }
  // Lines begin with what the player typed: the zeko7000 command or ./play name
  // themselves; a launcher's game is known by the launcher's name.
  start.name = zeko::CommandName(kName);
  if (!options.error.empty()) {
    return zeko::Fail(start.name, 2, zeko::Tr("{1} (see --help)", {options.error}));
  }
  if (!options.check_questions.empty()) {
    return zeko::CheckQuestionFile(options.check_questions, stdout);
  }
  start.block = zeko::LauncherBlock(zeko::kColourSegment);
  if (options.block_fd >= 0) {
    const zeko::DecodeResult handed = zeko::ReadBlockFromFd(options.block_fd);
    if (!handed.value) return zeko::Fail(start.name, 2, handed.error);
    start.block = *handed.value;
    if (!zeko::FolderChosenForPlayer()) {
      start.name = zeko::IsMono(start.block) ? "kysmono" : "kyscolor";
    }
  }
  // Held from the start, so menu choice 3 starts this very program even after the file
  // on disk has been replaced.
  start.restart_self = true;
  start.self_fd = zeko::OpenSelfExecutable();
  start.self_name = argv[0];
  return zeko::RunMainProgram(start);
}
