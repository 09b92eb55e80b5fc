#include "platform/web/web_announcer.h"

#include <emscripten.h>

#include <string>

#include "platform/cp437.h"

namespace zeko {
namespace {

EM_JS(void, zeko_page_announce, (const char* text), {
  if (Module.zekoAnnounce) Module.zekoAnnounce(UTF8ToString(text));
});

EM_JS(void, zeko_page_typing, (int row, int column), {
  if (Module.zekoTyping) Module.zekoTyping(row, column);
});

}  // namespace

void WebAnnouncer::Announce(std::string_view cp437_text) {
  zeko_page_announce(Cp437ToUtf8(cp437_text).c_str());
}

void WebAnnouncer::TypingAt(int row, int column) {
  // The star is redrawn on every pass of a spinning field: only a move is news.
  if (row == row_ && column == column_) return;
  row_ = row;
  column_ = column;
  zeko_page_typing(row, column);
}

}  // namespace zeko
