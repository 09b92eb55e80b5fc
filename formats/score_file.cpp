#include "formats/score_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/messages/translation.h"

namespace zeko {
namespace {

// More digits than the largest double has: a longer number is not a score.
constexpr std::size_t kMaxDigits = 310;

std::string LineError(int line, const char* what) {
  return Tr("line {1}: {2}", {std::to_string(line), Tr(what)});
}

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

std::string ParseScoreFile(std::string_view text, SharedBlock* block) {
  SharedBlock read = *block;
  std::size_t pos = 0;
  for (int i = 1; i <= kScorePlaces; ++i) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      return pos == text.size() ? Tr("{1} of the 10 places", {std::to_string(i - 1)})
                                : LineError(i, "does not end in a line break");
    }
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return LineError(i, "no tab between name and points");
    const std::string_view name = line.substr(0, tab);
    const std::string_view digits = line.substr(tab + 1);

    for (unsigned char c : name) {
      if (IsControl(c)) return LineError(i, "a control character in the name");
    }
    int dropped = 0;
    std::string cp437 = Utf8ToCp437(name, &dropped);
    if (dropped != 0) return LineError(i, "the name has characters the game cannot show");
    if (cp437.size() > kMaxEncodedName)
      return LineError(i, "the name is longer than 16 characters");

    if (digits.empty() || digits.size() > kMaxDigits) return LineError(i, "no points");
    for (char c : digits) {
      if (c < '0' || c > '9') return LineError(i, "the points are not a whole number");
    }
    if (digits.size() > 1 && digits[0] == '0') return LineError(i, "the points begin with 0");
    double points = 0;
    const auto [at, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), points);
    if (ec != std::errc() || at != digits.data() + digits.size() || !std::isfinite(points)) {
      return LineError(i, "the points are too large");
    }
    if (i > 1 && points > read.HighScorePoints[static_cast<std::size_t>(i - 1)]) {
      return LineError(i, "more points than the place above");
    }
    read.HighScoreNames[static_cast<std::size_t>(i)] = std::move(cp437);
    read.HighScorePoints[static_cast<std::size_t>(i)] = points;
  }
  if (pos != text.size()) return Tr("more than 10 places");
  *block = read;
  return "";
}

}  // namespace zeko
