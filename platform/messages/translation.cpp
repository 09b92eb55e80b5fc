#include "platform/messages/translation.h"

#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <mutex>

#include "platform/messages/translated.h"

namespace zeko {
namespace {

constexpr const char* kDomain = "zeko7000";

// Installed, the catalogues lie where the install layout put them (share/locale beside
// games/ in a player's own install); in the build tree in locale/ beside game/. Found
// from the program itself, never from the current folder.
void BindCatalogues() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  for (const char* relative : {ZEKO_LOCALE_INSTALLED, "../locale"}) {
    const std::filesystem::path dir = self.parent_path() / relative;
    if (std::filesystem::is_directory(dir, ec)) {
      bindtextdomain(kDomain, std::filesystem::weakly_canonical(dir, ec).c_str());
      // UTF-8 whatever LC_CTYPE says: see UseThePlayersLanguage.
      bind_textdomain_codeset(kDomain, "UTF-8");
      return;
    }
  }
}

}  // namespace

// Only the messages' language: the rest of the locale stays "C" until a front end
// takes what it needs (the terminal takes it all). Xlib in a "C.UTF-8" character
// locale labels the window's title in an encoding other X clients cannot read.
void UseThePlayersLanguage() { std::setlocale(LC_MESSAGES, ""); }

const char* Translated(const char* english) {
  static std::once_flag bound;
  std::call_once(bound, BindCatalogues);
  return dgettext(kDomain, english);
}

}  // namespace zeko
