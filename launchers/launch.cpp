#include "launchers/launch.h"

#include <cstdio>

#include "launchers/hand_over.h"
#include "launchers/options.h"
#include "launchers/question_file.h"
#include "platform/messages/translation.h"
#include "shared/shared_block.h"

namespace zeko {

int Launch(int argc, char** argv, const char* name, float video_segment) {
  ProgramOptions options = ParseOptions(argc, argv, ProgramKind::Launcher);
  // The player's language is looked up (the locale files) only when there is something
  // to say: the usual start hands over to kysmain without it.
  if (options.help || options.version || !options.error.empty()) {
    UseThePlayersLanguage();
    options = ParseOptions(argc, argv, ProgramKind::Launcher);
  }
  const bool mono = video_segment == kMonoSegment;
  if (options.help) {
    std::fputs(UsageText(name, mono ? Tr("Starts ZEKO 7000 on a monochrome display (kysmain, from "
                                         "this program's folder).\n"
                                         "Other options are handed on to kysmain.")
                                    : Tr("Starts ZEKO 7000 on a colour display (kysmain, from this "
                                         "program's folder).\n"
                                         "Other options are handed on to kysmain."))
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
  if (!options.check_questions.empty()) return CheckQuestionFile(options.check_questions, stdout);
  // Only from this launcher's own folder: never a kysmain found on PATH or in the
  // current folder.
  const std::filesystem::path self = SelfExecutable();
  if (self.empty()) {
    UseThePlayersLanguage();
    std::fprintf(stderr, "%s: %s\n", name,
                 Tr("cannot tell where this program lies, so kysmain cannot be found").c_str());
    return 1;
  }
  const std::filesystem::path main = self.parent_path() / "kysmain";
  std::string why = ExecWithBlock(main, LauncherBlock(video_segment), options.pass_on);
  // Only a start that failed has something to say: in the player's language, the
  // start is tried once more for its reason.
  UseThePlayersLanguage();
  why = ExecWithBlock(main, LauncherBlock(video_segment), options.pass_on);
  std::fprintf(stderr, "%s: %s\n", name, why.c_str());
  return 1;
}

}  // namespace zeko
