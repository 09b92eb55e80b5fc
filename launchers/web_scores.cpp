#include "launchers/web_scores.h"

#include <string>

#include "formats/score_file.h"
#include "game/high_scores.h"
#include "platform/messages/translation.h"
#include "platform/web/web_storage.h"

namespace zeko {
namespace {

void Tell(const std::string& why) {
  if (!why.empty()) TellUnderThePicture("Parhaita pisteitä ei voi tallentaa: " + why);
}

// Reads the stored table into *block; a missing one is stored from the block, a
// damaged one kept aside under KEY.damaged and replaced by the block's table.
void ReadOrRepair(SharedBlock* block, const std::string& key) {
  const std::optional<std::string> text = StoredText(key);
  if (!text) {
    Tell(StoreText(key, FormatScoreFile(*block)));
    return;
  }
  Result<ReadScores, Reason> table = ParseScoreFile(*text, *block);
  if (table) {
    *block = table.value->block;
    return;
  }
  const std::string why = Tr(table.error);
  const std::string aside = StoreText(key + ".damaged", *text);
  TellUnderThePicture("Tallennetut parhaat pisteet olivat vioittuneet (" + why +
                      "); lista aloitettiin alusta" +
                      (aside.empty() ? ", vanha tallessa nimellä " + key + ".damaged." : "."));
  Tell(StoreText(key, FormatScoreFile(*block)));
}

}  // namespace

std::string StoredScoresKey(const std::string& set_suffix) {
  return "zeko7000.scores" + set_suffix;
}

void LoadStoredScores(SharedBlock* block, const std::string& key) { ReadOrRepair(block, key); }

void KeepStoredScores(Game& game, const std::string& key) {
  // What this run knew before each entry: a missing or damaged table starts from it.
  game.high_score_entered = [key, known = game.state.block](SharedBlock& block,
                                                            const std::string& name,
                                                            double points) mutable {
    ReadOrRepair(&known, key);
    const SharedBlock before = known;
    known.HighScoreNames[kScorePlaces + 1] = name;
    known.HighScorePoints[kScorePlaces + 1] = points;
    SortHighScores(known);
    bool changed = false;
    for (std::size_t i = 1; i <= kScorePlaces; ++i) {
      changed = changed || known.HighScoreNames[i] != before.HighScoreNames[i] ||
                known.HighScorePoints[i] != before.HighScorePoints[i];
    }
    if (changed) Tell(StoreText(key, FormatScoreFile(known)));
    block.HighScoreNames = known.HighScoreNames;
    block.HighScorePoints = known.HighScorePoints;
  };
}

}  // namespace zeko
