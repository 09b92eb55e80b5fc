// A UTF-8 text as a JSON string, for the state dumps kysreplay prints and the
// browser page reads.
#pragma once

#include <string>
#include <string_view>

namespace zeko {

// Quoted, with '"', '\' and control characters escaped.
std::string JsonString(std::string_view utf8);

}  // namespace zeko
