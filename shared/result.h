// The outcome of something that can fail in a way the caller expects and reports: a
// value (Result) or nothing (Status), or one line saying why not. Exceptions are kept
// for what ends the run (a file the game cannot load or save) and for a malformed text
// fixed in the program itself. Both are [[nodiscard]]: a failure is always looked at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeko {

// Why something did not happen, before it is put into the player's language: an English
// text with {1}, {2}... and the values that go in them. The readers of outside bytes
// (formats/) know no language and give these; the programs say them through Tr, so a
// message keeps one catalogue entry whatever values it carries.
struct Reason {
  const char* english = "";
  std::vector<std::string> values;

  // The English text with the values filled in: for logs, tests and fuzzers.
  std::string English() const { return FillIn(english, values); }

  // Replaces {1}, {2}... in `text` by `values` in order; an unknown number stays as written.
  static std::string FillIn(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' &&
          text[i + 1] <= '9') {
        const auto at = static_cast<std::size_t>(text[i + 1] - '1');
        if (at < values.size()) {
          out += values[at];
          i += 2;
          continue;
        }
      }
      out += text[i];
    }
    return out;
  }
};

// A reason from its English text and values. The programs' catalogue is gathered from
// the texts given here (xgettext's keyword Because).
inline Reason Because(const char* english, std::vector<std::string> values = {}) {
  return Reason{english, std::move(values)};
}

template <class T, class Why = std::string>
struct [[nodiscard]] Result {
  std::optional<T> value;  // set on success
  Why error{};             // set when there is no value

  static Result Failed(Why why) { return Result{std::nullopt, std::move(why)}; }
  explicit operator bool() const { return value.has_value(); }
};

// Success with nothing to give back, or why not.
template <class Why = std::string>
struct [[nodiscard]] StatusOf {
  bool ok = true;
  Why error{};  // set when !ok

  static StatusOf Done() { return StatusOf{}; }
  static StatusOf Failed(Why why) { return StatusOf{false, std::move(why)}; }
  explicit operator bool() const { return ok; }
};
using Status = StatusOf<std::string>;

}  // namespace zeko
