// The steps every reader of a line-based text takes: cutting it into numbered lines,
// trimming blanks, and reading words and quoted items off a line while knowing the
// column each one began at, so a message can point at the very place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zeko {

inline constexpr std::string_view kBlanks = " \t";

std::string_view TrimLeft(std::string_view s, std::string_view blanks = kBlanks);
std::string_view TrimRight(std::string_view s, std::string_view blanks = kBlanks);
std::string_view Trim(std::string_view s, std::string_view blanks = kBlanks);

// A place in a text: line and column, both counted from 1, the column in bytes.
struct TextPosition {
  int line = 0;
  int column = 0;
  bool operator==(const TextPosition&) const = default;
};

// One line of a text, without its '\n' nor a '\r' just before it.
struct TextLine {
  std::string_view text;
  int number = 0;
};

// The lines of a text in order. Each ends at '\n' or at the end of the text; a text
// ending in '\n' has no empty line after it, and an empty text has no lines.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : rest_(text) {}
  std::optional<TextLine> Next();
  // Lines given so far: after the last one, the number of the text's last line.
  int Count() const { return number_; }

 private:
  std::string_view rest_;
  int number_ = 0;
};

// Reads one line from left to right, knowing the column it has reached.
class LineCursor {
 public:
  explicit LineCursor(TextLine line) : text_(line.text), line_(line.number) {}

  TextPosition Where() const { return {line_, static_cast<int>(at_) + 1}; }
  // Where the byte `offset` bytes into `part` (a piece of this line) stands.
  TextPosition WhereIn(std::string_view part, std::size_t offset) const;
  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
  std::string_view Rest() const { return text_.substr(at_); }

  void SkipBlanks(std::string_view blanks = kBlanks);
  // Passes `c` when it comes next.
  bool Skip(char c);
  // Everything up to `stop` or the end of the line; `stop` itself is left.
  std::string_view TakeUntil(char stop);
  // The run of bytes up to the next of `ends` (empty when one comes next).
  std::string_view TakeWord(std::string_view ends = kBlanks);

  enum class Escapes { kNone, kBackslash };
  // The text between the double quote that comes next and the one that closes it,
  // without the quotes. kBackslash: \" and \\ stand for " and \, any other escape
  // refuses the item. nullopt when no quote comes next, none closes it, or an escape
  // is refused; the cursor then stays where it was.
  std::optional<std::string> TakeQuoted(Escapes escapes);

 private:
  std::string_view text_;
  int line_ = 0;
  std::size_t at_ = 0;
};

}  // namespace zeko
