// Placeholder: replaced by the real routines as they land.
#include "screen/input_field.h"

namespace zeko {

void InputField(Game&, int, int, int, int) {}

}  // namespace zeko
