// The main program: takes the shared block over, runs the game on a front end and,
// on menu choice 3, starts itself anew with the block.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "game/main_flow.h"
#include "launchers/hand_over.h"
#include "launchers/kept_scores.h"
#include "launchers/options.h"
#include "launchers/question_file.h"
#include "launchers/pictures_folder.h"
#include "launchers/score_store.h"
#include "platform/audio/alsa_audio.h"
#include "platform/audio/audio_relay.h"
#include "platform/audio/sound_device.h"
#include "platform/audio_output.h"
#include "platform/messages/translation.h"
#include "platform/sdl_module/sdl_back_end.h"
#include "platform/terminal/terminal_machine.h"
#include "run/game.h"
#include "shared/shared_block.h"

namespace {

using zeko::AudioOutput;
using zeko::Machine;

constexpr const char* kName = "kysmain";

// `name`: what the player started the game by (zeko7000, ./play, kyscolor...).
int Fail(const std::string& name, int status, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", name.c_str(), line.c_str());
  return status;
}

// The sound device opens on its own thread once the first frame is out: the title
// page never waits for a sound system to be found, nor shares the start with it, and
// SDL's video start-up never runs while the audio device is being opened.
// Both front ends play through ALSA's own library when it has a device: in the
// terminal SDL and the libraries it brings would double the game's memory for one
// square wave, and in either SDL's PulseAudio driver wakes some 130 times a second
// even in silence, where the ALSA output rests. SDL plays when the player named one of
// SDL's drivers in SDL_AUDIODRIVER, or when ALSA cannot but a sound server answers;
// with neither, SDL would find no more than ALSA did, and the game is silent as it is
// without a sound card.
void OpenAudio(zeko::AudioRelay& relay) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const bool alsa_first = driver == nullptr || *driver == '\0';
  relay.OpenInBackground([alsa_first]() -> std::unique_ptr<AudioOutput> {
    if (alsa_first) {
      if (std::unique_ptr<AudioOutput> alsa = zeko::OpenAlsaAudio(zeko::SteadySeconds)) return alsa;
      if (!zeko::SoundServerThere()) return nullptr;
    }
    const auto sdl = zeko::LoadSdlBackEnd();
    return sdl ? (*sdl.value)->open_audio(zeko::SteadySeconds) : nullptr;
  });
}

// The one place a front end is chosen: the terminal, or the window from the SDL module.
zeko::OpenedMachine OpenFrontEnd(const zeko::ProgramOptions& options,
                                 const zeko::SharedBlock& block, zeko::AudioRelay& audio,
                                 const std::string& name) {
  zeko::FrontEndOptions front;
  front.mono = zeko::IsMono(block);
  // A screen reader is asked for on the command line or once for all in the environment;
  // a reader would hear blinking text come and go, so nothing blinks.
  const char* reader = std::getenv("ZEKO_SCREEN_READER");
  front.screen_reader =
      options.screen_reader || (reader != nullptr && std::string_view(reader) == "1");
  front.no_blink = options.no_blink || front.screen_reader;
  front.audio = &audio;
  front.program = name;
  if (!options.mute) {
    front.after_first_frame = [&audio] { OpenAudio(audio); };
  }
  front.aspect = options.aspect;
  front.phosphor = options.phosphor;
  if (!options.window) return zeko::OpenTerminal(front);
  front.screenshot_folder = zeko::PicturesFolder();
  const auto sdl = zeko::LoadSdlBackEnd();
  if (!sdl) {
    return zeko::OpenedMachine::Failed(zeko::Tr("this kysmain has no window front end") + " (" +
                                       zeko::Tr(sdl.error) + ")");
  }
  return (*sdl.value)->open_window(front);
}

}  // namespace

int main(int argc, char** argv) {
  // Over the file-size limit a write then fails with EFBIG and the save is reported as
  // any failed save is, instead of the program dying without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  zeko::UseThePlayersLanguage();
  const zeko::ProgramOptions options = zeko::ParseOptions(argc, argv, zeko::ProgramKind::Main);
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
  std::string name = zeko::CommandName(kName);
  if (!options.error.empty()) return Fail(name, 2, zeko::Tr("{1} (see --help)", {options.error}));
  if (!options.check_questions.empty()) {
    return zeko::CheckQuestionFile(options.check_questions, stdout);
  }
  // A set that cannot be played never starts the game; each set keeps its own table,
  // so a class quiz never pushes the built-in game's winners out.
  std::shared_ptr<const zeko::QuestionSet> questions;
  std::string scores = options.scores;
  if (!options.questions.empty()) {
    zeko::Result<zeko::LoadedQuestions> loaded = zeko::LoadQuestionFile(options.questions);
    if (!loaded) {
      if (loaded.error.ends_with('\n')) {
        std::fputs(loaded.error.c_str(), stderr);
        return 1;
      }
      return Fail(name, 1, loaded.error);
    }
    questions = loaded.value->set;
    if (!scores.empty()) scores += loaded.value->scores_suffix;
  }

  zeko::SharedBlock block = zeko::LauncherBlock(zeko::kColourSegment);
  if (options.block_fd >= 0) {
    const zeko::DecodeResult handed = zeko::ReadBlockFromFd(options.block_fd);
    if (!handed.value) return Fail(name, 2, handed.error);
    block = *handed.value;
    if (!zeko::FolderChosenForPlayer()) name = zeko::IsMono(block) ? "kysmono" : "kyscolor";
  }
  // Held from the start, so menu choice 3 starts this very program even after the file
  // on disk has been replaced.
  const int self = zeko::OpenSelfExecutable();
  const zeko::Result<zeko::FolderLock> locked =
      zeko::LockGameFolder(".", options.lock_fd, zeko::FolderChosenForPlayer());
  if (!locked) return Fail(name, 1, locked.error);
  const int lock = locked.value->fd;

  // Whatever keeps the table from being kept is said once the display is given back
  // (and in the window's title): said now, the game's screen would cover it.
  std::string score_notice;
  bool keep_scores = false;
  bool scores_writable = false;
  if (!scores.empty()) {
    const zeko::Result<zeko::KeptTable> loaded = zeko::LoadScores(scores, block);
    if (loaded) {
      block = loaded.value->block;
      keep_scores = true;
      scores_writable = loaded.value->writable;
      score_notice = loaded.value->notice;
    } else {
      score_notice = loaded.error;
    }
  }

  zeko::AudioRelay audio;
  zeko::OpenedMachine opened = OpenFrontEnd(options, block, audio, name);
  if (!opened) {
    if (!locked.value->notice.empty()) Fail(name, 1, locked.value->notice);
    if (!score_notice.empty()) Fail(name, 1, score_notice);
    return Fail(name, 1, opened.error);
  }
  std::unique_ptr<Machine> machine = std::move(*opened.value);
  if (!locked.value->notice.empty()) machine->Tell(locked.value->notice);
  if (!score_notice.empty()) machine->Tell(score_notice);

  zeko::SharedBlock next;
  try {
    auto game = std::make_unique<zeko::Game>(*machine, block);
    if (keep_scores) zeko::KeepScores(*game, scores, scores_writable);
    game->questions = questions;
    // Only a table that can be written lasts beyond this run.
    if (keep_scores) game->scores_kept = scores_writable;
    zeko::RunMain(*game);
    next = game->state.block;
  } catch (const zeko::FatalError& e) {
    machine.reset();  // gives the display back before the line is written
    return Fail(name, 1, e.what());
  } catch (const std::exception& e) {
    machine.reset();
    return Fail(name, 1, zeko::Tr("internal error: {1}", {e.what()}));
  }
  // Menu choice 3: a fresh run of this same program with the block.
  machine.reset();
  audio.Close();
  return Fail(name, 1, zeko::ExecWithBlock(self, argv[0], next, options.pass_on, lock));
}
