// One turn: the opening display, the stake or attack with the roulette, the
// question, the verdict, the scoring and the end test.
#pragma once

#include "game/game.h"

namespace zeko {

enum class TurnEnd { NextTurn, GameOver };

TurnEnd PlayTurn(Game& g);

// The winner rule: ten lamps first (contestant 1 before 2), then the higher score.
int ChooseWinner(const State& s);

}  // namespace zeko
