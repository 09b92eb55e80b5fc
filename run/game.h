// The context every routine of the main program takes: the run's state, the
// console (cursor and colour over the machine's page), the keyboard traps, the
// tone generator and the random numbers.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "formats/question_set.h"
#include "platform/machine.h"
#include "platform/random.h"
#include "platform/tone_generator.h"
#include "run/state.h"

namespace zeko {

struct Game;
using Routine = std::function<void(Game&)>;

struct ConsoleState {
  int row = 1;
  int column = 1;
  bool cursor_visible = true;
  int foreground = 7;  // 0..31; 16..31 blink
  int background = 0;  // 0..7
};

struct Traps {
  Routine key_routine;  // run by F1
  int music_threshold = 1;
  Routine music_routine;
  bool music_on = false;
  int music_last_queued = 0;  // what the queue held at the last step boundary
  bool serving = false;       // a trap's routine is running: no other trap now
};

struct Game {
  explicit Game(Machine& m, const SharedBlock& block) : machine(m), tones(m) {
    state.block = block;
  }
  Machine& machine;
  State state;
  ConsoleState console;
  Traps traps;
  ToneGenerator tones;
  Random rng;
  // Where the screen image files are read and the snapshots written.
  std::filesystem::path folder = ".";
  // The question set the draw takes its pairs from; none: the built-in bank.
  std::shared_ptr<const QuestionSet> questions;
  // The high-score table is kept in a file between runs, not only while the program
  // runs: the high-score screen says so.
  bool scores_kept = false;
  // Told of each winner's entry once it is sorted into the table; a front end that
  // keeps the table beyond this run may bring in other games' entries here.
  std::function<void(SharedBlock& block, const std::string& name, double points)>
      high_score_entered;
};

// A file that cannot be loaded or saved: the program ends with this one line.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zeko
