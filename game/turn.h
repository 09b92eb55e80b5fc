// One turn: the opening display, the stake or attack with the roulette, the
// question, the verdict, the scoring and the end test.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/answer_check.h"
#include "run/game.h"

namespace zeko {

enum class TurnEnd { NextTurn, GameOver };

TurnEnd PlayTurn(Game& g);

// The winner rule: ten lamps first (contestant 1 before 2), then the higher score.
int ChooseWinner(const State& s);

// The numeric reading of a typed stake: leading blanks, an optional sign, digits and
// an optional decimal part; anything else reads 0. Kept exact rather than as a
// floating value so that a stake a hair above a large score is still refused.
struct StakeValue {
  bool negative = false;
  uint64_t whole = 0;     // saturates at the largest value
  bool fraction = false;  // a nonzero digit after the decimal point
};
StakeValue ReadStakeValue(std::string_view text);

// What the stake prompt makes of InputText for the current contestant.
enum class StakeEntry { Refused, Attack, Stake };
// Sets AttackMode (attack) or Bet (stake) of CurrentPlayer; changes nothing when refused.
StakeEntry JudgeStake(State& s);

// The scoring of a finished turn, from the verdict, AttackMode, Multiplier and Bet.
void ScoreTurn(State& s, Verdict verdict);
// The end test after a turn: ten lamps on either side, then a score below 1.
bool GameEnds(const State& s);

}  // namespace zeko
