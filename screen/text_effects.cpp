// Placeholder: replaced by the real routines as they land.
#include "screen/text_effects.h"

namespace zeko {

void CenterField(Game&, std::string&) {}
void TypeText(Game&, int, int, std::string_view) {}
void SlowText(Game&, int, int, std::string_view) {}

}  // namespace zeko
