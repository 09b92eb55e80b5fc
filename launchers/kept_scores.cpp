#include "launchers/kept_scores.h"

#include "game/high_scores.h"
#include "launchers/score_store.h"

namespace zeko {

void KeepScores(Game& game, const std::filesystem::path& file) {
  // What this run knew before each entry: a missing or damaged file starts from it.
  game.high_score_entered = [file, known = game.state.block](SharedBlock& block,
                                                             const std::string& name,
                                                             double points) mutable {
    MergeScore(file, name, points, &known, SortHighScores);
    block.HighScoreNames = known.HighScoreNames;
    block.HighScorePoints = known.HighScorePoints;
  };
}

}  // namespace zeko
