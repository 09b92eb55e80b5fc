// A gettext catalogue's source (a .po file) read into a table, for the browser build,
// which has no gettext to look the compiled catalogue up with.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace zeko {

// Each translated entry's msgid to its msgstr. The header, untranslated and fuzzy
// entries are left out, and so are entries with a context or plural forms, which
// no message of these programs has.
std::unordered_map<std::string, std::string> ReadPoCatalogue(std::string_view po);

}  // namespace zeko
