// Placeholder: replaced by the real routines as they land.
#include "game/answer_check.h"

namespace zeko {

Verdict CheckAnswer(Game&) { return Verdict::Wrong; }

}  // namespace zeko
