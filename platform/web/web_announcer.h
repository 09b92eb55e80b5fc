// The browser's ear for the game's announcements: each one goes to the page, which says
// it in its live region, and the page learns when a field opens and closes, so that
// what the player types is echoed by the page's own text field.
#pragma once

#include <string_view>

#include "platform/announcer.h"

namespace zeko {

class WebAnnouncer : public Announcer {
 public:
  void Announce(std::string_view cp437_text) override;
  void TypingAt(int row, int column) override;

 private:
  int row_ = 0;  // as last told to the page
  int column_ = 0;
};

}  // namespace zeko
