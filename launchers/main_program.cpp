#include "launchers/main_program.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>

#include "game/main_flow.h"
#include "launchers/hand_over.h"
#include "launchers/kept_scores.h"
#include "launchers/pictures_folder.h"
#include "launchers/question_file.h"
#include "launchers/score_store.h"
#include "platform/audio/alsa_audio.h"
#include "platform/audio/audio_relay.h"
#include "platform/audio/sound_device.h"
#include "platform/audio_output.h"
#include "platform/messages/translation.h"
#include "platform/real_clock.h"
#include "platform/sdl_module/sdl_back_end.h"
#include "platform/terminal/terminal_machine.h"
#include "run/game.h"

namespace zeko {
namespace {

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
void OpenAudio(AudioRelay& relay) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const bool alsa_first = driver == nullptr || *driver == '\0';
  relay.OpenInBackground([alsa_first]() -> std::unique_ptr<AudioOutput> {
    if (alsa_first) {
      if (std::unique_ptr<AudioOutput> alsa = OpenAlsaAudio(SteadySeconds)) return alsa;
      if (!SoundServerThere()) return nullptr;
    }
    const auto sdl = LoadSdlBackEnd();
    return sdl ? (*sdl.value)->open_audio(SteadySeconds) : nullptr;
  });
}

// The one place a front end is chosen: the terminal, or the window from the SDL module.
OpenedMachine OpenFrontEnd(const ProgramOptions& options, const SharedBlock& block,
                           AudioRelay& audio, const std::string& name) {
  FrontEndOptions front;
  front.mono = IsMono(block);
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
  if (!options.window) return OpenTerminal(front);
  front.screenshot_folder = PicturesFolder();
  const auto sdl = LoadSdlBackEnd();
  if (!sdl) {
    return OpenedMachine::Failed(Tr("this kysmain has no window front end") + " (" + Tr(sdl.error) +
                                 ")");
  }
  return (*sdl.value)->open_window(front);
}

}  // namespace

int Fail(const std::string& name, int status, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", name.c_str(), line.c_str());
  return status;
}

int RunMainProgram(const MainProgramStart& start) {
  const ProgramOptions& options = start.options;
  const std::string& name = start.name;
  // A set that cannot be played never starts the game; each set keeps its own table,
  // so a class quiz never pushes the built-in game's winners out.
  std::shared_ptr<const QuestionSet> questions;
  std::string scores = options.scores;
  if (!options.questions.empty()) {
    Result<LoadedQuestions> loaded = LoadQuestionFile(options.questions);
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

  SharedBlock block = start.block;
  const Result<FolderLock> locked = LockGameFolder(".", options.lock_fd, FolderChosenForPlayer());
  if (!locked) return Fail(name, 1, locked.error);
  const int lock = locked.value->fd;

  // Whatever keeps the table from being kept is said once the display is given back
  // (and in the window's title): said now, the game's screen would cover it.
  std::string score_notice;
  bool keep_scores = false;
  bool scores_writable = false;
  if (!scores.empty()) {
    const Result<KeptTable> loaded = LoadScores(scores, block);
    if (loaded) {
      block = loaded.value->block;
      keep_scores = true;
      scores_writable = loaded.value->writable;
      score_notice = loaded.value->notice;
    } else {
      score_notice = loaded.error;
    }
  }

  AudioRelay audio;
  OpenedMachine opened = OpenFrontEnd(options, block, audio, name);
  if (!opened) {
    if (!locked.value->notice.empty()) Fail(name, 1, locked.value->notice);
    if (!score_notice.empty()) Fail(name, 1, score_notice);
    return Fail(name, 1, opened.error);
  }
  std::unique_ptr<Machine> machine = std::move(*opened.value);
  if (!locked.value->notice.empty()) machine->Tell(locked.value->notice);
  if (!score_notice.empty()) machine->Tell(score_notice);

  SharedBlock next;
  try {
    auto game = std::make_unique<Game>(*machine, block);
    if (keep_scores) KeepScores(*game, scores, scores_writable);
    game->questions = questions;
    // Only a table that can be written lasts beyond this run.
    if (keep_scores) game->scores_kept = scores_writable;
    RunMain(*game);
    next = game->state.block;
  } catch (const FatalError& e) {
    machine.reset();  // gives the display back before the line is written
    return Fail(name, 1, e.what());
  } catch (const std::exception& e) {
    machine.reset();
    return Fail(name, 1, Tr("internal error: {1}", {e.what()}));
  }
  // Menu choice 3: a fresh run of the main program with the block.
  machine.reset();
  audio.Close();
  if (start.restart_self) {
    return Fail(name, 1,
                ExecWithBlock(start.self_fd, start.self_name, next, options.pass_on, lock));
  }
  // Only from this launcher's own folder: never a kysmain found on PATH or in the
  // current folder.
  const std::filesystem::path self = SelfExecutable();
  return Fail(name, 1,
              ExecWithBlock(self.empty() ? self : self.parent_path() / "kysmain", next,
                            options.pass_on, lock));
}

}  // namespace zeko
