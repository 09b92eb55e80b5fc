#include "formats/score_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"

namespace zeko {
namespace {

// More digits than the largest double has: a longer number is not a score.
constexpr std::size_t kMaxDigits = 310;

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string FormatScoreFile(const SharedBlock& block) {
  std::string out;
  for (int i = 1; i <= kScorePlaces; ++i) {
    const auto at = static_cast<std::size_t>(i);
    char points[kMaxDigits + 8];
    std::snprintf(points, sizeof points, "%.0f", block.HighScorePoints[at]);
    out += Cp437ToUtf8(block.HighScoreNames[at]) + "\t" + points + "\n";
  }
  return out;
}

Result<SharedBlock, Reason> ParseScoreFile(std::string_view text, const SharedBlock& base) {
  using Read = Result<SharedBlock, Reason>;
  SharedBlock read = base;
  std::size_t pos = 0;
  for (int i = 1; i <= kScorePlaces; ++i) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      return Read::Failed(
          pos == text.size()
              ? Because("{1} of the 10 places", {std::to_string(i - 1)})
              : Because("line {1}: does not end in a line break", {std::to_string(i)}));
    }
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
      return Read::Failed(Because("line {1}: no tab between name and points", {std::to_string(i)}));
    const std::string_view name = line.substr(0, tab);
    const std::string_view digits = line.substr(tab + 1);

    for (unsigned char c : name) {
      if (IsControl(c))
        return Read::Failed(
            Because("line {1}: a control character in the name", {std::to_string(i)}));
    }
    int dropped = 0;
    std::string cp437 = Utf8ToCp437(name, &dropped);
    if (dropped != 0)
      return Read::Failed(
          Because("line {1}: the name has characters the game cannot show", {std::to_string(i)}));
    if (cp437.size() > kMaxEncodedName)
      return Read::Failed(
          Because("line {1}: the name is longer than 16 characters", {std::to_string(i)}));

    if (digits.empty() || digits.size() > kMaxDigits)
      return Read::Failed(Because("line {1}: no points", {std::to_string(i)}));
    for (char c : digits) {
      if (c < '0' || c > '9')
        return Read::Failed(
            Because("line {1}: the points are not a whole number", {std::to_string(i)}));
    }
    if (digits.size() > 1 && digits[0] == '0')
      return Read::Failed(Because("line {1}: the points begin with 0", {std::to_string(i)}));
    // strtod rather than from_chars, which the browser build's C++ library lacks for
    // doubles; only digits were let through above, so the locale plays no part.
    const std::string copy(digits);
    char* stop = nullptr;
    const double points = std::strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size() || !std::isfinite(points)) {
      return Read::Failed(Because("line {1}: the points are too large", {std::to_string(i)}));
    }
    if (i > 1 && points > read.HighScorePoints[static_cast<std::size_t>(i - 1)]) {
      return Read::Failed(
          Because("line {1}: more points than the place above", {std::to_string(i)}));
    }
    read.HighScoreNames[static_cast<std::size_t>(i)] = std::move(cp437);
    read.HighScorePoints[static_cast<std::size_t>(i)] = points;
  }
  if (pos != text.size()) return Read::Failed(Because("more than 10 places"));
  return Read{read, {}};
}

}  // namespace zeko
