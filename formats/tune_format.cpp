#include "formats/tune_format.h"

namespace zeko {

std::vector<std::string> ReadTuneFragments(std::string_view data) {
  std::vector<std::string> fragments;
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t end = data.find('\n', at);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    fragments.emplace_back(line);
  }
  return fragments;
}

}  // namespace zeko
