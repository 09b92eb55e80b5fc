#include "formats/replay_script.h"

#include <cctype>
#include <charconv>
#include <map>
#include <sstream>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace zeko {
namespace {

class LineReader {
 public:
  explicit LineReader(const std::string& line) : s_(line) {}

  void SkipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r')) ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= s_.size() || s_[pos_] == '#';
  }
  std::optional<std::string> Word() {
    SkipBlanks();
    const std::size_t from = pos_;
    while (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    if (pos_ == from) return std::nullopt;
    return s_.substr(from, pos_ - from);
  }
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
  std::optional<int> Integer(int lo, int hi) {
    auto v = Number();
    if (!v || *v != static_cast<double>(static_cast<int>(*v))) return std::nullopt;
    const int i = static_cast<int>(*v);
    if (i < lo || i > hi) return std::nullopt;
    return i;
  }
  // A quoted text, unescaped, still UTF-8.
  std::optional<std::string> Quoted() {
    SkipBlanks();
    if (pos_ >= s_.size() || s_[pos_] != '"') return std::nullopt;
    ++pos_;
    std::string out;
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == '"') return out;
      if (c == '\\') {
        if (pos_ >= s_.size()) return std::nullopt;
        const char e = s_[pos_++];
        if (e != '"' && e != '\\') return std::nullopt;
        out.push_back(e);
      } else {
        out.push_back(c);
      }
    }
    return std::nullopt;  // no closing quote
  }

 private:
  const std::string& s_;
  std::size_t pos_ = 0;
};

}  // namespace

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
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    auto [p, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec == std::errc() && p == name.data() + name.size() && n >= 1 && n <= 10) {
      return ExtendedKey(static_cast<uint8_t>(scan::F1 + n - 1));
    }
  }
  return std::nullopt;
}

ParsedScript ParseReplayScript(const std::string& source) {
  ParsedScript out;
  std::istringstream in(source);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    out.commands.clear();
    out.error = "line " + std::to_string(number) + ": " + why;
    return out;
  };
  while (std::getline(in, line)) {
    ++number;
    LineReader r(line);
    if (r.AtEnd()) continue;
    const std::string word = r.Word().value_or(std::string());
    ReplayCommand c;
    c.line = number;
    using K = ReplayCommand::Kind;
    auto text = [&]() -> bool {
      auto q = r.Quoted();
      if (!q) return false;
      int dropped = 0;
      c.text = Utf8ToCp437(*q, &dropped);
      return dropped == 0;
    };
    auto position = [&]() -> bool {
      auto row = r.Integer(1, 25);
      auto column = row ? r.Integer(1, 80) : std::nullopt;
      if (!column) return false;
      c.row = *row;
      c.column = *column;
      return true;
    };
    if (word == "wait") {
      c.kind = K::Wait;
      auto s = r.Number();
      if (!s) return fail("wait needs a number of seconds");
      c.seconds = *s;
    } else if (word == "until") {
      c.kind = K::Until;
      if (!position()) return fail("until needs ROW COL \"TEXT\" [S]");
      if (!text()) return fail("until needs a quoted text of CP437 characters");
      c.seconds = 120;
      if (!r.AtEnd()) {
        auto s = r.Number();
        if (!s) return fail("until's time limit must be a number");
        c.seconds = *s;
      }
    } else if (word == "type") {
      c.kind = K::Type;
      if (!text()) return fail("type needs a quoted text of CP437 characters");
    } else if (word == "key") {
      c.kind = K::Key;
      auto name = r.Word();
      auto key = name ? NamedKey(*name) : std::nullopt;
      if (!key) return fail("unknown key name");
      c.text = *key;
      c.number = 1;
      if (!r.AtEnd()) {
        auto n = r.Integer(1, 100000);
        if (!n) return fail("key's count must be a whole number from 1 to 100000");
        c.number = *n;
      }
    } else if (word == "answer") {
      c.kind = K::Answer;
    } else if (word == "expect") {
      c.kind = K::Expect;
      if (!position() || !text()) return fail("expect needs ROW COL \"TEXT\"");
    } else if (word == "expect-attr") {
      c.kind = K::ExpectAttr;
      if (!position()) return fail("expect-attr needs ROW COL N");
      auto n = r.Integer(0, 255);
      if (!n) return fail("expect-attr's value must be 0 to 255");
      c.number = *n;
    } else if (word == "screen") {
      c.kind = K::Screen;
    } else if (word == "attrs") {
      c.kind = K::Attrs;
    } else if (word == "state") {
      c.kind = K::State;
    } else if (word == "notes") {
      c.kind = K::Notes;
    } else if (word == "png") {
      c.kind = K::Png;
      auto file = r.Word();
      if (!file) return fail("png needs a file name");
      c.text = *file;
    } else if (word == "end") {
      c.kind = K::End;
    } else {
      return fail("unknown command \"" + word + "\"");
    }
    if (!r.AtEnd()) return fail("unexpected text after the command");
    out.commands.push_back(std::move(c));
  }
  return out;
}

}  // namespace zeko
