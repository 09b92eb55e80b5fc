#include "formats/score_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"

namespace zeko {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The text's lines without their line ends (LF or CRLF); a last line without a break
// counts as a line, and the BOM an editor may put first is dropped.
std::vector<std::string_view> SplitLines(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

// A place's line: a name, a tab and whole points (more columns may follow).
bool IsPlace(std::string_view line) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  std::string_view points = line.substr(tab + 1);
  return IsDigits(points.substr(0, points.find('\t')));
}

// A newer version's first line: a comment, or column names ("NAME<TAB>POINTS..."). A
// place whose name begins with "#" is a place, not a comment.
bool IsHeader(std::string_view line) {
  if (IsPlace(line)) return false;
  if (!line.empty() && line[0] == '#') return true;
  const std::size_t tab = line.find('\t');
  return tab != std::string_view::npos && tab + 1 < line.size() && IsLetter(line[tab + 1]);
}

}  // namespace

bool FitsScoreFile(double points) {
  // As written ("%.0f"): rounded to whole points, no sign, at most 12 digits.
  static_assert(kMaxScoreDigits == 12);
  return points > -0.5 && points < 1e12 - 0.5;
}

std::string FormatScoreFile(const SharedBlock& block) {
  std::string out;
  for (int i = 1; i <= kScorePlaces; ++i) {
    const auto at = static_cast<std::size_t>(i);
    char points[400];
    std::snprintf(points, sizeof points, "%.0f", block.HighScorePoints[at]);
    out += Cp437ToUtf8(block.HighScoreNames[at]) + "\t" + points + "\n";
  }
  return out;
}

bool LooksLikeScoreFile(std::string_view text) {
  for (std::string_view line : SplitLines(text)) {
    if (IsPlace(line)) return true;
  }
  return false;
}

Result<ReadScores, Reason> ParseScoreFile(std::string_view text, const SharedBlock& base) {
  using Read = Result<ReadScores, Reason>;
  ReadScores read{base, false};
  std::vector<std::string_view> lines = SplitLines(text);
  // Line numbers as an editor shows them, the header counted.
  int first_number = 1;
  if (!lines.empty() && IsHeader(lines[0])) {
    read.newer = true;
    lines.erase(lines.begin());
    first_number = 2;
  }
  if (lines.size() < static_cast<std::size_t>(kScorePlaces))
    return Read::Failed(Because("{1} of the 10 places", {std::to_string(lines.size())}));
  if (lines.size() > static_cast<std::size_t>(kScorePlaces))
    return Read::Failed(Because("more than 10 places"));
  for (int i = 1; i <= kScorePlaces; ++i) {
    const std::string number = std::to_string(i - 1 + first_number);
    const std::string_view line = lines[static_cast<std::size_t>(i - 1)];
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
      return Read::Failed(Because("line {1}: no tab between name and points", {number}));
    const std::string_view name = line.substr(0, tab);
    std::string_view digits = line.substr(tab + 1);
    if (const std::size_t more = digits.find('\t'); more != std::string_view::npos) {
      read.newer = true;  // columns this version does not know
      digits = digits.substr(0, more);
    }

    for (unsigned char c : name) {
      if (IsControl(c))
        return Read::Failed(Because("line {1}: a control character in the name", {number}));
    }
    int dropped = 0;
    std::string cp437 = Utf8ToCp437(name, &dropped);
    if (dropped != 0)
      return Read::Failed(
          Because("line {1}: the name has characters the game cannot show", {number}));
    if (cp437.size() > kMaxEncodedName)
      return Read::Failed(Because("line {1}: the name is longer than 16 characters", {number}));

    if (digits.empty()) return Read::Failed(Because("line {1}: no points", {number}));
    if (!IsDigits(digits))
      return Read::Failed(Because("line {1}: the points are not a whole number", {number}));
    if (digits.size() > 1 && digits[0] == '0')
      return Read::Failed(Because("line {1}: the points begin with 0", {number}));
    if (digits.size() > kMaxScoreDigits) {
      return Read::Failed(Because("line {1}: the points have more than {2} digits",
                                  {number, std::to_string(kMaxScoreDigits)}));
    }
    // strtod rather than from_chars, which the browser build's C++ library lacks for
    // doubles; only digits were let through above, so the locale plays no part.
    const std::string copy(digits);
    const double points = std::strtod(copy.c_str(), nullptr);
    if (i > 1 && points > read.block.HighScorePoints[static_cast<std::size_t>(i - 1)])
      return Read::Failed(Because("line {1}: more points than the place above", {number}));
    read.block.HighScoreNames[static_cast<std::size_t>(i)] = std::move(cp437);
    read.block.HighScorePoints[static_cast<std::size_t>(i)] = points;
  }
  return Read{read, {}};
}

}  // namespace zeko
