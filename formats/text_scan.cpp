/*
 * Cuts text into views without copying, except for quoted items, which are built as new strings
 * because escapes change them. The caller's text must therefore outlive the lines and words taken
 * from it. TextLines::Next hands out numbered lines, and a LineCursor built on one advances
 * through its Skip and Take methods.
 */
#include "formats/text_scan.h"

#include <algorithm>

namespace zeko {

std::string_view TrimLeft(std::string_view s, std::string_view blanks) {
  const std::size_t first = s.find_first_not_of(blanks);
  return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

std::string_view TrimRight(std::string_view s, std::string_view blanks) {
  const std::size_t last = s.find_last_not_of(blanks);
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

std::string_view Trim(std::string_view s, std::string_view blanks) {
  return TrimRight(TrimLeft(s, blanks), blanks);
}

std::optional<TextLine> TextLines::Next() {
  if (rest_.empty()) return std::nullopt;
  const std::size_t end = rest_.find('\n');
  // With no '\n' left, end is npos and substr takes the whole rest.
  std::string_view line = rest_.substr(0, end);
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return TextLine{line, ++number_};
}

// Works by pointer distance, so part must be a view into this line, not a copy of it.
TextPosition LineCursor::WhereIn(std::string_view part, std::size_t offset) const {
  const auto start = static_cast<std::size_t>(part.data() - text_.data());
  return {line_, static_cast<int>(start + offset) + 1};
}

void LineCursor::SkipBlanks(std::string_view blanks) {
  while (!AtEnd() && blanks.find(text_[at_]) != std::string_view::npos) ++at_;
}

bool LineCursor::Skip(char c) {
  if (AtEnd() || text_[at_] != c) return false;
  ++at_;
  return true;
}

std::string_view LineCursor::TakeUntil(char stop) {
  // npos is the largest size_t, so min turns a failed search into the end of the line.
  const std::size_t end = std::min(text_.find(stop, at_), text_.size());
  const std::string_view taken = text_.substr(at_, end - at_);
  at_ = end;
  return taken;
}

std::string_view LineCursor::TakeWord(std::string_view ends) {
  const std::size_t end = std::min(text_.find_first_of(ends, at_), text_.size());
  const std::string_view taken = text_.substr(at_, end - at_);
  at_ = end;
  return taken;
}

std::optional<std::string> LineCursor::TakeQuoted(Escapes escapes) {
  if (Peek() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = at_ + 1; i < text_.size(); ++i) {
    const char c = text_[i];
    if (c == '"') {
      // The cursor moves only here, so a refused item leaves it at the opening quote.
      at_ = i + 1;
      return out;
    }
    if (c == '\\' && escapes == Escapes::kBackslash) {
      // The size test must precede the read, for a backslash may be the line's last byte.
      if (++i == text_.size() || (text_[i] != '"' && text_[i] != '\\')) return std::nullopt;
      out.push_back(text_[i]);
    } else {
      out.push_back(c);
    }
  }
  return std::nullopt;
}

}  // namespace zeko
