// The outcome of something that can fail in a way the caller expects and reports: a
// value, or one line saying why not. Exceptions are kept for what ends the run (a file
// the game cannot load or save) and for a malformed text fixed in the program itself.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace zeko {

template <class T>
struct Result {
  std::optional<T> value;  // set on success
  std::string error;       // one line, set when there is no value

  static Result Failed(std::string why) { return Result{std::nullopt, std::move(why)}; }
  explicit operator bool() const { return value.has_value(); }
};

}  // namespace zeko
