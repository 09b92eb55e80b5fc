// The browser's storage for this site (localStorage) and the line under the picture.
// Every call is synchronous: the page's other tabs see a value as soon as it is set.
#pragma once

#include <optional>
#include <string>

namespace zeko {

// The text kept under `key`, or nothing when there is none or storage is refused
// (a private window with storage turned off).
std::optional<std::string> StoredText(const std::string& key);
// Keeps `text` under `key`; "" or one line saying why not (storage full or refused).
std::string StoreText(const std::string& key, const std::string& text);
// One line for the player under the picture (UTF-8), until the page is reloaded.
void TellUnderThePicture(const std::string& line);

}  // namespace zeko
