/*
 * Closes a game and enters its winner in the shared block's table. GameOver writes the winner over
 * element 11, the spare place below the ten, and SortHighScores then lifts the entry to its rank.
 * The sort therefore has to come after the entry and before the table is shown; whatever sinks to
 * 11 is overwritten at the next game over.
 */
#include "game/high_scores.h"

#include <string>
#include <utility>

#include "game/turn.h"
#include "screen/announce.h"
#include "screen/colors.h"
#include "screen/console.h"
#include "screen/draw_box.h"
#include "screen/text_effects.h"
#include "show/high_score_screen.h"
#include "show/music.h"

namespace zeko {
namespace {

constexpr const char* kGameOverText = "P E L I   L O P P U I ! ! !";
constexpr const char* kPressAnyKey =
    "PAINA JOTAIN N\x8EPP\x8E"
    "INT\x8E";  // CP437 Ä

void PrintPrompt(Game& g, int foreground) {
  SetColor(g, foreground, RED);
  SetCursor(g, 19, 30);
  PrintText(g, kPressAnyKey, true);
}

}  // namespace

void SortHighScores(SharedBlock& block) {
  auto& names = block.HighScoreNames;
  auto& points = block.HighScorePoints;
  // Ties exchange too: a new entry ends above older ones with the same points.
  for (std::size_t i = 1; i <= 10; ++i) {
    for (std::size_t j = i; j <= 11; ++j) {
      // With 90, 70, lower scores and a new 70 in element 11, the pass for i = 2 swaps 2 with 11.
      if (points[i] <= points[j]) {
        std::swap(points[i], points[j]);
        std::swap(names[i], names[j]);
      }
    }
  }
}

void GameOver(Game& g) {
  State& s = g.state;
  DrawBox(g, 16, 11, 3, RED, 0);
  SetColor(g, BRIGHTWHITE, RED);
  TypeText(g, 13, 19, kGameOverText);
  Announce(g, "PELI LOPPUI!");
  StartMusic(g);

  // Keys typed now stay queued for the prompt below.
  WaitSeconds(g, 7.0);

  s.Winner = static_cast<int16_t>(ChooseWinner(s));
  s.block.HighScorePoints[11] = s.Score[s.Winner];
  s.block.HighScoreNames[11] = s.PlayerName[s.Winner];
  SortHighScores(s.block);
  if (g.high_score_entered) {
    g.high_score_entered(s.block, s.PlayerName[s.Winner], s.Score[s.Winner]);
  }
  ShowHighScores(g);

  PrintPrompt(g, BRIGHTWHITE + BLINK);
  Announce(g, kPressAnyKey);
  const double prompt_end = Deadline(g, 7.0);
  // A key ends the wait at once; after seven seconds the prompt is redrawn without blinking and
  // the wait has no limit.
  while (!ClockReached(g, prompt_end)) {
    if (!ReadKey(g, prompt_end).empty()) return;
  }
  PrintPrompt(g, BRIGHTWHITE);
  while (ReadKey(g).empty()) {
  }
}

}  // namespace zeko
