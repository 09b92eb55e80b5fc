// Texts built into the program from data/ (CP437).
#pragma once

#include <string_view>

namespace zeko {

std::string_view EmbeddedQuestionBank();
std::string_view EmbeddedTune();

}  // namespace zeko
