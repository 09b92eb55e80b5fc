#include "platform/messages/translation.h"

#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <mutex>

namespace zeko {
namespace {

constexpr const char* kDomain = "zeko7000";

// Installed, the catalogues lie in share/locale beside games/; in the build tree in
// locale/ beside game/. Found from the program itself, never from the current folder.
void BindCatalogues() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  for (const char* relative : {"../share/locale", "../locale"}) {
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

std::string Tr(const char* english, std::initializer_list<std::string_view> values) {
  static std::once_flag bound;
  std::call_once(bound, BindCatalogues);
  const std::string text = dgettext(kDomain, english);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t n = i + 2 < text.size() && text[i] == '{' && text[i + 2] == '}'
                              ? static_cast<std::size_t>(text[i + 1] - '1')
                              : values.size();
    if (n < values.size()) {
      out += values.begin()[n];
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace zeko
