#pragma once

namespace zeko {

// `english` as the chosen catalogue has it, else as written; both Tr overloads fill in
// the values after it. Each build links the one source that knows its catalogues.
const char* Translated(const char* english);

}  // namespace zeko
