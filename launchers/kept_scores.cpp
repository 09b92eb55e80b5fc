#include "launchers/kept_scores.h"

#include "game/high_scores.h"
#include "launchers/score_store.h"

namespace zeko {

void KeepScores(Game& game, const std::filesystem::path& file, bool writable) {
  // What this run knew before each entry: a missing or damaged file starts from it.
  game.high_score_entered = [&machine = game.machine, file, writable, known = game.state.block](
                                SharedBlock& block, const std::string& name,
                                double points) mutable {
    // `block` comes with the entry already sorted into this game's own table: shown as
    // it is when the file's table cannot be had.
    if (writable) {
      const Result<KeptTable> merged = MergeScore(file, name, points, known, SortHighScores);
      if (!merged) {
        machine.Tell(merged.error);
      } else {
        if (!merged.value->notice.empty()) machine.Tell(merged.value->notice);
        writable = merged.value->writable;
        block.HighScoreNames = merged.value->block.HighScoreNames;
        block.HighScorePoints = merged.value->block.HighScorePoints;
      }
    }
    known = block;
  };
}

}  // namespace zeko
