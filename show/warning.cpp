// Placeholder: replaced by the real routines as they land.
#include "show/warning.h"

namespace zeko {

void ShowLanguageWarning(Game&) {}

}  // namespace zeko
