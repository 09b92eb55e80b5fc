/*
 * Looks a message up by its English template, placeholders still in it, and only then fills in the
 * values, which stay untranslated.
 */
#include <string>
#include <vector>

#include "platform/messages/translated.h"
#include "platform/messages/translation.h"

namespace zeko {

std::string Tr(const char* english, std::initializer_list<std::string_view> values) {
  return Reason::FillIn(Translated(english),
                        std::vector<std::string>(values.begin(), values.end()));
}

std::string Tr(const Reason& reason) {
  return Reason::FillIn(Translated(reason.english), reason.values);
}

}  // namespace zeko
