// The tune's text form: one fragment a line, blank lines and '#' lines left out.
// Pure, so the build-time tune checker reads the tune exactly as the game does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zeko {

inline constexpr const char* kTuneEndMarker = "*";

std::vector<std::string> ReadTuneFragments(std::string_view data);

}  // namespace zeko
