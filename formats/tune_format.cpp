#include "formats/tune_format.h"

#include "formats/text_scan.h"

namespace zeko {

std::vector<std::string> ReadTuneFragments(std::string_view data) {
  std::vector<std::string> fragments;
  TextLines lines(data);
  while (const auto line = lines.Next()) {
    // Stray carriage returns at the end count as blanks, as an editor shows them.
    const std::string_view text = TrimLeft(TrimRight(line->text, " \t\r"));
    if (text.empty() || text.front() == '#') continue;
    fragments.emplace_back(text);
  }
  return fragments;
}

}  // namespace zeko
