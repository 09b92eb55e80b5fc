/*
 * Turns the source of a replay script into a list of commands, stopping at the first line that
 * fails. Each line is wrapped in a Words, ReadCommand looks its first word up in kCommands, and
 * the reader named there takes the arguments from that same Words into one ReplayCommand. Since
 * they share one cursor, arguments must be read in the order they are written, and whatever a
 * reader leaves behind is caught afterwards as unexpected text. Failures travel back as a reason
 * without a place; ParseReplayScript puts the line number in front.
 */
#include "formats/replay_script.h"

#include <charconv>
#include <map>

#include "formats/text_scan.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace zeko {
namespace {

// The words of one command line. Blanks between words are spaces, tabs and carriage
// returns; a word ends at any white space; a '#' where a word would begin ends the line.
class Words {
 public:
  explicit Words(TextLine line) : line_(line) {}

  // Moves past blanks even when it answers false, which costs nothing since the other readers skip
  // them too. Word does not look for '#', so an optional argument needs this check first: in `key
  // UP # twice` it keeps the '#' from being read as a count.
  bool AtEnd() {
    line_.SkipBlanks(kBetween);
    return line_.AtEnd() || line_.Peek() == '#';
  }
  std::optional<std::string> Word() {
    line_.SkipBlanks(kBetween);
    const std::string_view word = line_.TakeWord(kWordEnds);
    if (word.empty()) return std::nullopt;
    return std::string(word);
  }
  // The whole word must be a number, so `5s` is refused. The test !(v >= 0) also turns away NaN,
  // and the 1e7 ceiling turns away infinity and keeps Integer's cast to int within range.
  std::optional<double> Number() {
    auto w = Word();
    if (!w) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(w->data(), w->data() + w->size(), v);
    if (ec != std::errc() || p != w->data() + w->size() || !(v >= 0) || v > 1e7) {
      return std::nullopt;
    }
    return v;
  }
  // Goes through Number, so `3.0` and `1e1` pass as 3 and 10, while 2.5 is refused because its
  // cast gives 2.
  std::optional<int> Integer(int lo, int hi) {
    auto v = Number();
    if (!v || *v != static_cast<double>(static_cast<int>(*v))) return std::nullopt;
    const int i = static_cast<int>(*v);
    if (i < lo || i > hi) return std::nullopt;
    return i;
  }
  // A quoted text, unescaped, still UTF-8.
  std::optional<std::string> Quoted() {
    line_.SkipBlanks(kBetween);
    return line_.TakeQuoted(LineCursor::Escapes::kBackslash);
  }

 private:
  static constexpr std::string_view kBetween = " \t\r";
  // Vertical tab and form feed end a word but are not in kBetween, so nothing skips them: `wait 1`
  // followed by a form feed fails as unexpected text.
  static constexpr std::string_view kWordEnds = " \t\n\v\f\r";
  LineCursor line_;
};

// A quoted text converted to CP437; false when it is missing or has a character
// with no CP437 form.
bool ReadText(Words& r, ReplayCommand& c) {
  auto q = r.Quoted();
  if (!q) return false;
  int dropped = 0;
  c.text = Utf8ToCp437(*q, &dropped);
  return dropped == 0;
}

// The column is tried only after a good row, so one test covers both, and c keeps its old position
// on failure.
bool ReadPosition(Words& r, ReplayCommand& c) {
  auto row = r.Integer(1, 25);
  auto column = row ? r.Integer(1, 80) : std::nullopt;
  if (!column) return false;
  c.row = *row;
  c.column = *column;
  return true;
}

// Each command's reader takes the words after its name.
Status ReadWait(Words& r, ReplayCommand& c) {
  auto s = r.Number();
  if (!s) return Status::Failed("wait needs a number of seconds");
  c.seconds = *s;
  return Status::Done();
}

Status ReadUntil(Words& r, ReplayCommand& c) {
  if (!ReadPosition(r, c)) return Status::Failed("until needs ROW COL \"TEXT\" [S]");
  if (!ReadText(r, c)) return Status::Failed("until needs a quoted text of CP437 characters");
  // The limit stands at 120 seconds unless a number follows the text; a comment there counts as no
  // limit given.
  c.seconds = 120;
  if (!r.AtEnd()) {
    auto s = r.Number();
    if (!s) return Status::Failed("until's time limit must be a number");
    c.seconds = *s;
  }
  return Status::Done();
}

Status ReadType(Words& r, ReplayCommand& c) {
  if (!ReadText(r, c)) return Status::Failed("type needs a quoted text of CP437 characters");
  return Status::Done();
}

Status ReadKey(Words& r, ReplayCommand& c) {
  auto name = r.Word();
  auto key = name ? NamedKey(*name) : std::nullopt;
  if (!key) return Status::Failed("unknown key name");
  c.text = *key;
  c.number = 1;
  if (!r.AtEnd()) {
    auto n = r.Integer(1, 100000);
    if (!n) return Status::Failed("key's count must be a whole number from 1 to 100000");
    c.number = *n;
  }
  return Status::Done();
}

Status ReadExpect(Words& r, ReplayCommand& c) {
  if (!ReadPosition(r, c) || !ReadText(r, c))
    return Status::Failed("expect needs ROW COL \"TEXT\"");
  return Status::Done();
}

Status ReadExpectAttr(Words& r, ReplayCommand& c) {
  if (!ReadPosition(r, c)) return Status::Failed("expect-attr needs ROW COL N");
  auto n = r.Integer(0, 255);
  if (!n) return Status::Failed("expect-attr's value must be 0 to 255");
  c.number = *n;
  return Status::Done();
}

// The name is a bare word: it cannot contain blanks, quotes would become part of it, and it is not
// converted to CP437.
Status ReadFileName(Words& r, ReplayCommand& c) {
  auto file = r.Word();
  if (!file) return Status::Failed("png needs a file name");
  c.text = *file;
  return Status::Done();
}

Status ReadSaid(Words& r, ReplayCommand& c) {
  if (!ReadText(r, c)) return Status::Failed("said needs a quoted text of CP437 characters");
  return Status::Done();
}

struct CommandForm {
  std::string_view name;
  ReplayCommand::Kind kind;
  Status (*read)(Words&, ReplayCommand&);  // nullptr: the command takes nothing
};

using K = ReplayCommand::Kind;
// Names are compared whole, so `expect` does not catch `expect-attr` and the order of the rows is
// free.
constexpr CommandForm kCommands[] = {
    {"wait", K::Wait, ReadWait},
    {"until", K::Until, ReadUntil},
    {"type", K::Type, ReadType},
    {"key", K::Key, ReadKey},
    {"answer", K::Answer, nullptr},
    {"expect", K::Expect, ReadExpect},
    {"expect-attr", K::ExpectAttr, ReadExpectAttr},
    {"screen", K::Screen, nullptr},
    {"attrs", K::Attrs, nullptr},
    {"state", K::State, nullptr},
    {"notes", K::Notes, nullptr},
    {"png", K::Png, ReadFileName},
    {"spoken", K::Spoken, nullptr},
    {"said", K::Said, ReadSaid},
    {"silent", K::Silent, nullptr},
    {"end", K::End, nullptr},
};

// One command from a line that holds one.
Result<ReplayCommand> ReadCommand(Words& r, int line) {
  // A line that starts with a form feed yields no word; the empty string matches no name and ends
  // in the unknown command error.
  const std::string word = r.Word().value_or(std::string());
  for (const CommandForm& form : kCommands) {
    if (form.name != word) continue;
    ReplayCommand c;
    c.kind = form.kind;
    c.line = line;
    if (form.read != nullptr) {
      if (Status read = form.read(r, c); !read) return Result<ReplayCommand>::Failed(read.error);
    }
    // Catches a surplus argument, as in `wait 1 2`, and also one given to a command that has no
    // reader, as in `screen 5`.
    if (!r.AtEnd()) return Result<ReplayCommand>::Failed("unexpected text after the command");
    return Result<ReplayCommand>{std::move(c), {}};
  }
  return Result<ReplayCommand>::Failed("unknown command \"" + word + "\"");
}

}  // namespace

// Case counts: `enter` and `f1` are unknown names.
std::optional<std::string> NamedKey(const std::string& name) {
  static const std::map<std::string, std::string> kKeys = {
      {"ENTER", "\r"},
      {"BACKSPACE", "\b"},
      {"ESC", "\x1B"},
      {"TAB", "\t"},
      {"UP", ExtendedKey(scan::Up)},
      {"DOWN", ExtendedKey(scan::Down)},
      {"LEFT", ExtendedKey(scan::Left)},
      {"RIGHT", ExtendedKey(scan::Right)},
      {"HOME", ExtendedKey(scan::Home)},
      {"END", ExtendedKey(scan::End)},
      {"PGUP", ExtendedKey(scan::PgUp)},
      {"PGDN", ExtendedKey(scan::PgDn)},
      {"INS", ExtendedKey(scan::Ins)},
      {"DEL", ExtendedKey(scan::Del)},
  };
  if (auto it = kKeys.find(name); it != kKeys.end()) return it->second;
  // F1 to F10 are found by counting up from scan::F1, which relies on their codes being
  // consecutive: F5 gives n = 5 and so scan::F1 + 4. F11, a lone F and `F5x` fall through to
  // nullopt.
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    auto [p, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec == std::errc() && p == name.data() + name.size() && n >= 1 && n <= 10) {
      return ExtendedKey(static_cast<uint8_t>(scan::F1 + n - 1));
    }
  }
  return std::nullopt;
}

Result<std::vector<ReplayCommand>> ParseReplayScript(const std::string& source) {
  std::vector<ReplayCommand> commands;
  TextLines lines(source);
  while (const auto line = lines.Next()) {
    Words words(*line);
    // Blank and comment lines give no command but have already been counted, so the numbers in
    // errors still match the file.
    if (words.AtEnd()) continue;
    Result<ReplayCommand> command = ReadCommand(words, line->number);
    if (!command) {
      return Result<std::vector<ReplayCommand>>::Failed("line " + std::to_string(line->number) +
                                                        ": " + command.error);
    }
    commands.push_back(std::move(*command.value));
  }
  return Result<std::vector<ReplayCommand>>{std::move(commands), {}};
}

}  // namespace zeko
