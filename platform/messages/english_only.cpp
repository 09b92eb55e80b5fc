// The programs' messages where no catalogue can be had (the browser build): English as
// written, with the values filled in.
#include "platform/messages/translation.h"

namespace zeko {

void UseThePlayersLanguage() {}

std::string Tr(const char* english, std::initializer_list<std::string_view> values) {
  return Reason::FillIn(english, std::vector<std::string>(values.begin(), values.end()));
}

std::string Tr(const Reason& reason) { return reason.English(); }

}  // namespace zeko
