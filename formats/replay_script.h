// The kysreplay script language: one command a line, '#' comments, texts in
// double quotes (UTF-8, with \" and \\ escapes) converted to CP437.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zeko {

struct ReplayCommand {
  enum class Kind {
    Wait,
    Until,
    Type,
    Key,
    Answer,
    Expect,
    ExpectAttr,
    Screen,
    Attrs,
    State,
    Notes,
    Png,
    End
  };
  Kind kind = Kind::End;
  int line = 0;
  double seconds = 0;  // wait; until's limit
  int row = 0, column = 0;
  int number = 0;    // expect-attr's value; key's count
  std::string text;  // CP437 (until, type, expect); key: the key itself; png: file name
};

struct ParsedScript {
  std::vector<ReplayCommand> commands;
  std::string error;  // "line N: why" when the script cannot be parsed
};

ParsedScript ParseReplayScript(const std::string& source);

// The key a name stands for (ENTER, F1, UP ...), as ReadKey returns it.
std::optional<std::string> NamedKey(const std::string& name);

}  // namespace zeko
