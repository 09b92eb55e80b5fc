// Placeholder: replaced by the real routines as they land.
#include "game/turn.h"

namespace zeko {

TurnEnd PlayTurn(Game&) { return TurnEnd::GameOver; }
int ChooseWinner(const State&) { return 1; }

}  // namespace zeko
