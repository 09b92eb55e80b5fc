// The main program in a browser tab: the launcher's block, the game on the web
// machine and, on menu choice 3, a fresh run with the block, in-process as there is
// no other program to start. The page passes its query as the programs' options:
// --mono (as the mono launcher), --phosphor=green|amber|white, --aspect, --no-blink,
// and --questions FILE for a player's own questions it has put in the memory file system.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "formats/json_text.h"
#include "game/main_flow.h"
#include "launchers/options.h"
#include "launchers/web_questions.h"
#include "launchers/web_scores.h"
#include "platform/cp437.h"
#include "platform/web/web_machine.h"
#include "run/game.h"
#include "shared/shared_block.h"

namespace {

// What the page's callbacks reach while the game sleeps between its steps.
struct Session {
  zeko::WebMachine* machine = nullptr;
  const zeko::Game* game = nullptr;
  std::string dump;
  std::string checked;
};
Session session;

// clang-format off
// What came of the question set the page started the program with (see web_questions.h).
EM_JS(void, zeko_page_questions_at_start, (const char* json), {
  if (Module.zekoQuestionsAtStart) Module.zekoQuestionsAtStart(UTF8ToString(json));
});
// clang-format on

}  // namespace

extern "C" {

// The page's audio callback: `count` samples at `rate`, mono, -1..1.
EMSCRIPTEN_KEEPALIVE const float* zeko_web_audio(int count, int rate) {
  return session.machine ? session.machine->RenderAudio(count, rate) : nullptr;
}

// 1 when the sound has nothing to play now or later: its clock stops until the next
// render, and the page may suspend its output.
EMSCRIPTEN_KEEPALIVE int zeko_web_audio_rest() {
  return session.machine == nullptr || session.machine->RestAudio() ? 1 : 0;
}

// The page and the question as JSON (UTF-8), for tests and tools driving the page:
// {"rows":[25 texts],"question":...,"answer":...,"scores":[p1,p2],
//  "hiscores":[[name,points] x 10]}.
EMSCRIPTEN_KEEPALIVE const char* zeko_web_dump() {
  std::string& out = session.dump;
  out = "{\"rows\":[";
  if (session.machine) {
    const zeko::TextPage& page = session.machine->Page();
    for (int row = 1; row <= zeko::kRows; ++row) {
      std::string line;
      for (int column = 1; column <= zeko::kColumns; ++column) {
        line += zeko::GlyphUtf8(page.Char(row, column));
      }
      if (row > 1) out += ',';
      out += zeko::JsonString(line);
    }
  }
  out += "]";
  if (session.game) {
    const zeko::State& s = session.game->state;
    out += ",\"question\":";
    out += zeko::JsonString(zeko::Cp437ToUtf8(s.QuestionText));
    out += ",\"answer\":";
    out += zeko::JsonString(zeko::Cp437ToUtf8(s.CorrectAnswer));
    out += ",\"scores\":[" + std::to_string(static_cast<long long>(s.Score[1])) + "," +
           std::to_string(static_cast<long long>(s.Score[2])) + "]";
    out += ",\"hiscores\":[";
    for (std::size_t i = 1; i <= 10; ++i) {
      if (i > 1) out += ',';
      out += "[" + zeko::JsonString(zeko::Cp437ToUtf8(s.block.HighScoreNames[i])) + "," +
             std::to_string(static_cast<long long>(s.block.HighScorePoints[i])) + "]";
    }
    out += "]";
  }
  out += "}";
  return out.c_str();
}

// Checks a question file the page has put in the memory file system, while the game
// plays on: the page starts the game anew with a set that can be played.
EMSCRIPTEN_KEEPALIVE const char* zeko_web_check_questions(const char* path) {
  session.checked = zeko::CheckQuestionsForPage(path).json;
  return session.checked.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  // The page hands its query over as options; a bad one is said on the console and
  // the rest still taken.
  const zeko::ProgramOptions options = zeko::ParseOptions(argc, argv, zeko::ProgramKind::Web);
  if (!options.error.empty()) std::fprintf(stderr, "zeko7000: %s\n", options.error.c_str());
  zeko::FrontEndOptions front;
  front.mono = options.mono;
  front.no_blink = options.no_blink;
  front.aspect = options.aspect;
  front.phosphor = options.phosphor;
  // Emscripten's C library starts with a umask of 0777, under which every file the game
  // writes (the screen snapshots) could not be read back: the usual mask instead.
  umask(022);
  // A set that cannot be played is reported on the page, and the game keeps the
  // built-in questions; each set keeps a table of its own.
  std::shared_ptr<const zeko::QuestionSet> questions;
  std::string scores = zeko::StoredScoresKey("");
  if (!options.questions.empty()) {
    zeko::CheckedQuestions checked = zeko::CheckQuestionsForPage(options.questions);
    zeko_page_questions_at_start(checked.json.c_str());
    if (checked.loaded) {
      questions = checked.loaded->set;
      scores = zeko::StoredScoresKey(checked.loaded->scores_suffix);
    }
  }
  zeko::OpenedMachine opened = zeko::OpenWebMachine(front);
  // The page's callbacks need the browser's own side of the machine (its audio).
  session.machine = static_cast<zeko::WebMachine*>(opened.value->get());
  // No exception is caught here: the browser build leaves C++ exception catching out,
  // as its landing pads cannot be unwound by Asyncify. A fatal error (a file of the
  // preloaded data missing) stops the program, and the page reports it.
  zeko::RunInProcess(**opened.value,
                     zeko::LauncherBlock(options.mono ? zeko::kMonoSegment : zeko::kColourSegment),
                     [&questions, &scores](zeko::Game* game) {
                       session.game = game;
                       if (game == nullptr) return;
                       game->questions = questions;
                       // The table as this and other tabs left it in the browser's storage.
                       zeko::LoadStoredScores(&game->state.block, scores);
                       zeko::KeepStoredScores(*game, scores);
                     });
}
