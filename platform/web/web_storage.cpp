#include "platform/web/web_storage.h"

#include <emscripten.h>

#include <cstdlib>

namespace zeko {
namespace {

// clang-format off
// A copy of the stored text in the program's memory (freed by the caller), or null.
EM_JS(char*, zeko_storage_get, (const char* key), {
  let text = null;
  try { text = localStorage.getItem(UTF8ToString(key)); } catch (e) { return 0; }
  return text === null ? 0 : allocateUTF8(text);
});

// Null when kept, else the reason as a new string.
EM_JS(char*, zeko_storage_set, (const char* key, const char* text), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 0;
  } catch (e) {
    return allocateUTF8(String(e && e.message || e));
  }
});

EM_JS(void, zeko_tell, (const char* line), {
  Module.zekoTell(UTF8ToString(line));
});
// clang-format on

std::string Taken(char* text) {
  std::string out(text);
  std::free(text);
  return out;
}

}  // namespace

std::optional<std::string> StoredText(const std::string& key) {
  char* text = zeko_storage_get(key.c_str());
  if (text == nullptr) return std::nullopt;
  return Taken(text);
}

std::string StoreText(const std::string& key, const std::string& text) {
  char* why = zeko_storage_set(key.c_str(), text.c_str());
  return why == nullptr ? "" : Taken(why);
}

void TellUnderThePicture(const std::string& line) { zeko_tell(line.c_str()); }

}  // namespace zeko
