// The programs' messages where no catalogue can be looked up (the browser build): in
// Finnish, as the page around the game is, from po/fi.po built into the program. A
// message the catalogue lacks stays English.
#include <string_view>

#include "platform/messages/po_catalogue.h"
#include "platform/messages/translated.h"
#include "platform/messages/translation.h"

namespace zeko {
namespace {

constexpr std::string_view kFinnishCatalogue =
#include "finnish_po.inc"
    ;

}  // namespace

const char* Translated(const char* english) {
  static const std::unordered_map<std::string, std::string> kTable =
      ReadPoCatalogue(kFinnishCatalogue);
  const auto found = kTable.find(english);
  return found == kTable.end() ? english : found->second.c_str();
}

void UseThePlayersLanguage() {}

}  // namespace zeko
